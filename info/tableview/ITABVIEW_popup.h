#pragma once
// What the table view's object menu and its commands share: the session
// questions, the selection as the commands read it, and the services that
// other layers build later (the article utility, the data sheets,
// the connection propagation), reached through an interface whose default
// (ITABVIEW_popup_standins.cpp) does nothing; the new graphic entry is the
// graphic entry dialog's.

#include "vc_Collection.h"

#include <functional>
#include <string>

class VMenuItem;
class zel_PropertyObject;
class zel_TableView;

namespace ITABVIEW_popup_h {

bool readOnly();
bool userAdministration();
// The entries' key text.
std::wstring text(const wchar_t* key);
// The selected objects that are plant objects, in selection order.
vc_Collection<zel_PropertyObject> plantObjects(zel_TableView& view);

}  // namespace ITABVIEW_popup_h


// The services of the object menu that belong to layers above this one.
// The default is a stand-in that does nothing; the application (or a test)
// installs its own.
class zel_TableObjectServices {
public:
    virtual ~zel_TableObjectServices() = default;
    // The article of the plant objects: from the catalogue selector or from
    // the article database (owner is the view's parent window).
    virtual void chooseArticleBySelector(vc_Collection<zel_PropertyObject>& /*objects*/) {}
    virtual void chooseArticle(vc_Collection<zel_PropertyObject>& /*objects*/, zel_TableView& /*owner*/) {}
    // Takes the articles of the plant objects away, asking whether the
    // article values stay.
    virtual void removeArticles(vc_Collection<zel_PropertyObject>& /*objects*/) {}
    virtual void addSpecSheets(vc_Collection<zel_PropertyObject>& /*objects*/) {}
    virtual void propagateConnections(vc_Collection<zel_PropertyObject>& /*objects*/) {}
    // A new graphic entry for the objects with graphics: made in the first
    // one's database, edited in the graphic entry dialog and, when that is
    // accepted, added to every object.
    // (The graphic entry dialog's own: zel_GraphicEntryInfo_table.cpp.)
    virtual void addGraphicEntry(vc_Collection<zel_PropertyObject>& objects, zel_TableView& owner);

    static zel_TableObjectServices& current();
    // Null puts the default back; the caller keeps the services alive while
    // installed.
    static void install(zel_TableObjectServices* services);
};
