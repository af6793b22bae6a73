#pragma once
// What the table view's object menu and its commands share: the session
// questions, the selection as the commands read it, and the services of the
// article utility, the data sheets and the connection propagation
// (ITABVIEW_popup_services.cpp), reached through an interface so that a
// test can see which was asked; the new graphic entry is the graphic entry
// dialog's.

#include "giu_ReportUtil.h"
#include "kit.h"
#include "vc_Collection.h"
#include "zel_TableView.h"

#include <functional>
#include <memory>
#include <string>

class VMenuItem;
class zel_PropertyObject;

// What a view keeps of its last object menu: the menu (until the next click
// or the view's end) and the report utility that fills its reports submenu
// and runs the report commands.
struct zel_TableView::PopupState {
    std::unique_ptr<VPopupMenu> menu;
    giu_ReportUtil reportUtil;
};

namespace ITABVIEW_popup_h {

bool readOnly();
bool userAdministration();
// The entries' key text.
std::wstring text(const wchar_t* key);
// The selected objects that are plant objects, in selection order.
vc_Collection<zel_PropertyObject> plantObjects(zel_TableView& view);

}  // namespace ITABVIEW_popup_h

// The services of the object menu on plant objects. The program's start-up
// installs zel_TableWorldObjectServices; while none is installed, a built-in
// one of that class answers.
class zel_TableObjectServices {
public:
    virtual ~zel_TableObjectServices() = default;
    // The article of the plant objects: from the catalogue selector or from
    // the article database (on the view's parent window).
    virtual void chooseArticleBySelector(vc_Collection<zel_PropertyObject>& objects) = 0;
    virtual void chooseArticle(vc_Collection<zel_PropertyObject>& objects, zel_TableView& owner) = 0;
    // Takes the articles of the plant objects away, asking whether the
    // article values stay.
    virtual void removeArticles(vc_Collection<zel_PropertyObject>& objects) = 0;
    // A data sheet chosen in the catalogue selector written into the objects.
    virtual void addSpecSheets(vc_Collection<zel_PropertyObject>& objects) = 0;
    // The connection propagation command run on the objects.
    virtual void propagateConnections(vc_Collection<zel_PropertyObject>& objects) = 0;
    // A new graphic entry for the objects with graphics: made in the first
    // one's database, edited in the graphic entry dialog and, when that is
    // accepted, added to every object.
    // (The graphic entry dialog's own: zel_GraphicEntryInfo_table.cpp.)
    virtual void addGraphicEntry(vc_Collection<zel_PropertyObject>& objects, zel_TableView& owner);

    static zel_TableObjectServices& current();
    // Null puts the built-in services back; the caller keeps the services
    // alive while installed. Answers the installed ones it replaces (null:
    // none was).
    static zel_TableObjectServices* install(zel_TableObjectServices* services);
};

// The services over the article utility (giu_WorldObjectUtil) and the
// connection propagation command (cm_PropagateConnection).
class zel_TableWorldObjectServices : public zel_TableObjectServices {
public:
    void chooseArticleBySelector(vc_Collection<zel_PropertyObject>& objects) override;
    void chooseArticle(vc_Collection<zel_PropertyObject>& objects, zel_TableView& owner) override;
    void removeArticles(vc_Collection<zel_PropertyObject>& objects) override;
    void addSpecSheets(vc_Collection<zel_PropertyObject>& objects) override;
    void propagateConnections(vc_Collection<zel_PropertyObject>& objects) override;
};
