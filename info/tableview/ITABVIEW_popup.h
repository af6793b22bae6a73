#pragma once
// What the table view's object menu and its commands share: the session
// questions, the selection as the commands read it, and the services that
// other layers build later (the article utility, the specification sheets,
// the connection propagation), reached through an interface that does
// nothing until one is installed.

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

// The entries whose commands the view's editing, terminal and ERP shares
// give: bound here, in one place (ITABVIEW_popup_standins.cpp), and doing
// nothing until those commands are there.
namespace ITABVIEW_popup_standins {

using Command = std::function<void(VMenuItem&)>;

Command numberSelectedRows(zel_TableView* view);
Command deleteTerminals(zel_TableView* view);
Command moveTerminals(zel_TableView* view);
Command disconnectWire(zel_TableView* view);
Command moveWire(zel_TableView* view);
Command addBridge(zel_TableView* view);
Command deleteBridge(zel_TableView* view);
Command editObjectProperty(zel_TableView* view);
Command clearAndUnlockProperty(zel_TableView* view);
Command setToDefaultValue(zel_TableView* view);
// The ERP commands: the entry's datum is the command code or, for the
// configured commands, the command's number.
Command erpCommand(zel_TableView* view);
Command erpMenuCommand(zel_TableView* view);
// Ends a data transfer that waits for its target; closes and commits an
// open edit line.
void cancelTransfer(zel_TableView* view);
// The shared data-transfer mode (1 data from, 2 data to) and the view's
// transfer cursor.
void startTransfer(zel_TableView* view, int mode);
void endCellEdit(zel_TableView* view);

}  // namespace ITABVIEW_popup_standins

// The services of the object menu that belong to layers above this one.
// The default does nothing; the application (or a test) installs its own.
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
    virtual void addGraphicEntry(vc_Collection<zel_PropertyObject>& /*objects*/, zel_TableView& /*owner*/) {}

    static zel_TableObjectServices& current();
    // Null puts the default back; the caller keeps the services alive while
    // installed.
    static void install(zel_TableObjectServices* services);
};
