// Stand-ins: the commands of the user structure and the general entries of
// plant objects (documents, orders, reports, files, terminals, articles, the
// base entries of property objects, ERP and isometric submenus) are not part
// of the system yet. The popup offers the user-structure entries; choosing
// one does nothing until its command is built, and the general entries add
// nothing.
#include "zel_WorldObjectInfo.h"

void zel_WorldObjectInfo::addEntriesBeforeBase(VMenu*) {}
void zel_WorldObjectInfo::addBaseEntries(int, int, VMenu*, int) {}
void zel_WorldObjectInfo::addEntriesAfterBase(VMenu*) {}
void zel_WorldObjectInfo::addErpEntries(VMenu*) {}

void zel_WorldObjectInfo::addUser(VMenuItem&) {}
void zel_WorldObjectInfo::addUserGroup(VMenuItem&) {}
void zel_WorldObjectInfo::addRole(VMenuItem&) {}
void zel_WorldObjectInfo::writeUserData(VMenuItem&) {}
void zel_WorldObjectInfo::readUserData(VMenuItem&) {}
void zel_WorldObjectInfo::addState(VMenuItem&) {}
void zel_WorldObjectInfo::changePassword(VMenuItem&) {}
void zel_WorldObjectInfo::removeFromRoles(VMenuItem&) {}
void zel_WorldObjectInfo::removeFromUserGroups(VMenuItem&) {}
void zel_WorldObjectInfo::setStandardState(VMenuItem&) {}
void zel_WorldObjectInfo::addClassAccess(VMenuItem&) {}
void zel_WorldObjectInfo::addPropertyGroupAccess(VMenuItem&) {}
