// The table view's terminal commands: wires disconnected and moved,
// terminals deleted, moved between strips and bridged.
#include "zel_TableView.h"

void zel_TableView::onDisconnectWire(VMenuItem&) {}
void zel_TableView::onMoveWire(VMenuItem&) {}
void zel_TableView::onDeleteTerminals() {}
void zel_TableView::onMoveTerminals() {}
void zel_TableView::onAddBridge() {}
void zel_TableView::onDeleteBridge() {}
void zel_TableView::completeWireMove(int, int) {}
void zel_TableView::completeTerminalMove() {}
vc_Collection<zel_PropertyObject>& zel_TableView::pendingTerminals()
{
    static vc_Collection<zel_PropertyObject> terminals;
    return terminals;
}
