// Stand-ins: the handlers of the network popup whose commands are not part
// of the system yet, and the opening of an entry's object, which needs the
// network's project opening. Each entry is offered with its enabling rule;
// choosing it does nothing until its command is built.
#include "zel_DbNetworkInfo.h"

zel_PersistentObject* zel_DbNetworkInfo::openEntryObject()
{
    return nullptr;
}

void zel_DbNetworkInfo::closeEntryObject() {}

void zel_DbNetworkInfo::startEngineeringModule(VMenuItem&) {}
void zel_DbNetworkInfo::addHost(VMenuItem&) {}
void zel_DbNetworkInfo::searchObjects(VMenuItem&) {}
void zel_DbNetworkInfo::deleteEntry(VMenuItem&) {}
void zel_DbNetworkInfo::addDatabaseGroup(VMenuItem&) {}
void zel_DbNetworkInfo::importDatabase(VMenuItem&) {}
void zel_DbNetworkInfo::importDatabaseFromXml(VMenuItem&) {}
void zel_DbNetworkInfo::restoreFromArchive(VMenuItem&) {}
void zel_DbNetworkInfo::restoreYokArchive(VMenuItem&) {}
void zel_DbNetworkInfo::addProject(VMenuItem&) {}
void zel_DbNetworkInfo::exportDatabase(VMenuItem&) {}
void zel_DbNetworkInfo::copyDatabase(VMenuItem&) {}
void zel_DbNetworkInfo::changeDatabasePath(VMenuItem&) {}
void zel_DbNetworkInfo::moveToRecycleBin(VMenuItem&) {}
void zel_DbNetworkInfo::archiveDatabase(VMenuItem&) {}
void zel_DbNetworkInfo::toggleNoAutoArchive(VMenuItem&) {}
void zel_DbNetworkInfo::changeStandards(VMenuItem&) {}
void zel_DbNetworkInfo::selectCatalogs(VMenuItem&) {}
void zel_DbNetworkInfo::checkCatalogRevision(VMenuItem&) {}
void zel_DbNetworkInfo::addDocumentGroup(VMenuItem&) {}
void zel_DbNetworkInfo::openDocument(VMenuItem&) {}
void zel_DbNetworkInfo::viewDocument(VMenuItem&) {}
void zel_DbNetworkInfo::openDrawing(VMenuItem&) {}
void zel_DbNetworkInfo::addDrawing(VMenuItem&) {}
void zel_DbNetworkInfo::unlinkFromParent(VMenuItem&) {}
void zel_DbNetworkInfo::workCopy(VMenuItem&) {}
void zel_DbNetworkInfo::cutEntries(VMenuItem&) {}
void zel_DbNetworkInfo::copyEntries(VMenuItem&) {}
void zel_DbNetworkInfo::pasteEntries(VMenuItem&) {}
void zel_DbNetworkInfo::reloadEntry(VMenuItem&) {}
