// Stand-ins: the commands of the user structure, of change orders, articles
// and the ERP interfaces are not part of the system yet. The popup offers
// their entries; choosing one does nothing until its command is built.
#include "zel_WorldObjectInfo.h"

void zel_WorldObjectInfo::runErpCommand(VMenuItem&) {}
void zel_WorldObjectInfo::runCustomErpCommand(VMenuItem&) {}
