// Stand-ins: the object menu's entries whose commands the table view's
// editing, terminal and ERP shares build (numbering, terminals, wires and
// bridges, property values, the ERP commands, starting and ending a data
// transfer, ending an edit line). Each entry is offered as its rules say;
// choosing one does nothing yet.
#include "ITABVIEW_popup.h"

#include "kit_Menu.h"
#include "zel_TableView.h"

namespace ITABVIEW_popup_standins {


Command numberSelectedRows(zel_TableView*) { return [](VMenuItem&) {}; }
Command deleteTerminals(zel_TableView*) { return [](VMenuItem&) {}; }
Command moveTerminals(zel_TableView*) { return [](VMenuItem&) {}; }
Command disconnectWire(zel_TableView*) { return [](VMenuItem&) {}; }
Command moveWire(zel_TableView*) { return [](VMenuItem&) {}; }
Command addBridge(zel_TableView*) { return [](VMenuItem&) {}; }
Command deleteBridge(zel_TableView*) { return [](VMenuItem&) {}; }
Command editObjectProperty(zel_TableView*) { return [](VMenuItem&) {}; }
Command clearAndUnlockProperty(zel_TableView*) { return [](VMenuItem&) {}; }
Command setToDefaultValue(zel_TableView*) { return [](VMenuItem&) {}; }
Command erpCommand(zel_TableView*) { return [](VMenuItem&) {}; }
Command erpMenuCommand(zel_TableView*) { return [](VMenuItem&) {}; }
void cancelTransfer(zel_TableView*) {}
void startTransfer(zel_TableView*, int) {}
void endCellEdit(zel_TableView*) {}

}  // namespace ITABVIEW_popup_standins
