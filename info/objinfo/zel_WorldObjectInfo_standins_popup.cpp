// Stand-ins: the general entries of plant objects (documents and orders, the
// base entries of property objects, files, terminals and articles, the ERP
// and isometric submenus) are not part of the system yet; they add nothing.
#include "zel_WorldObjectInfo.h"

void zel_WorldObjectInfo::addEntriesBeforeBase(VMenu*) {}
void zel_WorldObjectInfo::addBaseEntries(int, int, VMenu*, int) {}
void zel_WorldObjectInfo::addEntriesAfterBase(VMenu*) {}
void zel_WorldObjectInfo::addErpEntries(VMenu*) {}
void zel_WorldObjectInfo::removeConnectionsWithoutWire(VMenuItem&) {}
