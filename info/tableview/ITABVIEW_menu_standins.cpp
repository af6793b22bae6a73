// Stand-ins of the context menu: the numbering of all rows and the SAP
// transfer entry are commands of the view that other parts of it build.
// Until they are joined to the menu these entries do nothing.
#include "zel_TableView.h"

// Stand-in: numbering all rows does nothing yet.
void zel_TableView::numberAllRowsStandIn() {}

// Stand-in: the ERP command of the SAP entry does nothing yet.
void zel_TableView::erpCommandStandIn(int) {}
