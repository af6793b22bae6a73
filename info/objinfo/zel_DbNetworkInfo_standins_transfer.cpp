// Stand-ins: the handlers of the network popup for network entries, folders
// and the recycle bin, documents and drawings, the engineering module and
// new projects are not part of the system yet. Each entry is offered with
// its enabling rule; choosing it does nothing until its command is built.
#include "zel_DbNetworkInfo.h"

void zel_DbNetworkInfo::startKovel(VMenuItem&) {}
void zel_DbNetworkInfo::addHost(VMenuItem&) {}
void zel_DbNetworkInfo::searchObjects(VMenuItem&) {}
void zel_DbNetworkInfo::addDatabaseGroup(VMenuItem&) {}
void zel_DbNetworkInfo::newProject(VMenuItem&) {}
void zel_DbNetworkInfo::copyDatabase(VMenuItem&) {}
void zel_DbNetworkInfo::changeDatabaseFolder(VMenuItem&) {}
void zel_DbNetworkInfo::moveToRecycleBin(VMenuItem&) {}
void zel_DbNetworkInfo::openDocument(VMenuItem&) {}
void zel_DbNetworkInfo::assignDrawingFile(VMenuItem&) {}
void zel_DbNetworkInfo::cutObject(VMenuItem&) {}
void zel_DbNetworkInfo::copyObject(VMenuItem&) {}
void zel_DbNetworkInfo::pasteObjects(VMenuItem&) {}
void zel_DbNetworkInfo::copyDroppedDatabase(ow_DbNetwork*, ow_DbNetwork*) {}
void zel_DbNetworkInfo::resetCopiedObjects(const vc_String&) {}
void zel_DbNetworkInfo::copyWithTool(const vc_String&, ow_DbNetwork*) {}
void zel_DbNetworkInfo::copyThroughStream(const vc_String&, ow_DbNetwork*) {}
void zel_DbNetworkInfo::finishCopy(const vc_String&, ow_DbNetwork*) {}
void zel_DbNetworkInfo::addNetworkEntry(const char*, const wchar_t*, const wchar_t*) {}
void zel_DbNetworkInfo::copyEntryObject(bool) {}
