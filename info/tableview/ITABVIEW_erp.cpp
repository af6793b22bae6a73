// The table view's ERP data commands: the selected objects handed to the
// SAP, Movex and PDV-A exchanges.
#include "zel_TableView.h"

void zel_TableView::onErpCommand(VMenuItem&) {}
void zel_TableView::onErpMenuCommand(VMenuItem&) {}
