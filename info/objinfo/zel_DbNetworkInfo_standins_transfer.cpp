// Stand-ins: the handlers of the network popup for database import, copy and
// export, network entries, folders and the recycle bin, documents and
// drawings, the engineering module and new projects are not part of the
// system yet. Each entry is offered with its enabling rule; choosing it does
// nothing until its command is built.
#include "zel_DbNetworkInfo.h"

void zel_DbNetworkInfo::startEngineeringModule(VMenuItem&) {}
void zel_DbNetworkInfo::addHost(VMenuItem&) {}
void zel_DbNetworkInfo::searchObjects(VMenuItem&) {}
void zel_DbNetworkInfo::addDatabaseGroup(VMenuItem&) {}
void zel_DbNetworkInfo::importDatabase(VMenuItem&) {}
void zel_DbNetworkInfo::addProject(VMenuItem&) {}
void zel_DbNetworkInfo::exportDatabase(VMenuItem&) {}
void zel_DbNetworkInfo::copyDatabase(VMenuItem&) {}
void zel_DbNetworkInfo::changeDatabasePath(VMenuItem&) {}
void zel_DbNetworkInfo::moveToRecycleBin(VMenuItem&) {}
void zel_DbNetworkInfo::openDocument(VMenuItem&) {}
void zel_DbNetworkInfo::openDrawing(VMenuItem&) {}
void zel_DbNetworkInfo::addDrawing(VMenuItem&) {}
void zel_DbNetworkInfo::cutEntries(VMenuItem&) {}
void zel_DbNetworkInfo::copyEntries(VMenuItem&) {}
void zel_DbNetworkInfo::pasteEntries(VMenuItem&) {}
