// Stand-ins: the opening of an entry's object, and the handlers of the
// network popup for entries, work copies, documents, archives, XML import
// and catalogues, are not part of the system yet. Each entry is offered with
// its enabling rule; choosing it does nothing until its command is built.
#include "zel_DbNetworkInfo.h"

zel_PersistentObject* zel_DbNetworkInfo::openEntryObject()
{
    return nullptr;
}

void zel_DbNetworkInfo::closeEntryObject() {}

void zel_DbNetworkInfo::deleteEntry(VMenuItem&) {}
void zel_DbNetworkInfo::importDatabaseFromXml(VMenuItem&) {}
void zel_DbNetworkInfo::restoreFromArchive(VMenuItem&) {}
void zel_DbNetworkInfo::restoreYokArchive(VMenuItem&) {}
void zel_DbNetworkInfo::archiveDatabase(VMenuItem&) {}
void zel_DbNetworkInfo::toggleNoAutoArchive(VMenuItem&) {}
void zel_DbNetworkInfo::changeStandards(VMenuItem&) {}
void zel_DbNetworkInfo::selectCatalogs(VMenuItem&) {}
void zel_DbNetworkInfo::checkCatalogRevision(VMenuItem&) {}
void zel_DbNetworkInfo::addDocumentGroup(VMenuItem&) {}
void zel_DbNetworkInfo::viewDocument(VMenuItem&) {}
void zel_DbNetworkInfo::unlinkFromParent(VMenuItem&) {}
void zel_DbNetworkInfo::workCopy(VMenuItem&) {}
void zel_DbNetworkInfo::reloadEntry(VMenuItem&) {}
