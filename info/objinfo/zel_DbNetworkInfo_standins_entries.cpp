// Stand-ins: the handlers of the network popup for archives, XML import,
// the viewer and catalogues are not part of the system yet. Each entry is
// offered with its enabling rule; choosing it does nothing until its command
// is built.
#include "zel_DbNetworkInfo.h"

void zel_DbNetworkInfo::importDatabaseFromXml(VMenuItem&) {}
void zel_DbNetworkInfo::restoreFromArchive(VMenuItem&) {}
void zel_DbNetworkInfo::restoreYokArchive(VMenuItem&) {}
void zel_DbNetworkInfo::archiveDatabase(VMenuItem&) {}
void zel_DbNetworkInfo::toggleNoAutoArchive(VMenuItem&) {}
void zel_DbNetworkInfo::changeStandards(VMenuItem&) {}
void zel_DbNetworkInfo::selectCatalogs(VMenuItem&) {}
void zel_DbNetworkInfo::checkCatalogRevision(VMenuItem&) {}
void zel_DbNetworkInfo::viewDocument(VMenuItem&) {}
bool zel_DbNetworkInfo::restoreArchivedDatabase(owu_QbrArchiv&, const vc_String&) { return false; }
void zel_DbNetworkInfo::loadProjectDefaults(zel_InfoObject*, zel_Project*) {}
void zel_DbNetworkInfo::importProjectDefaultsFile(zel_InfoObject*, zel_Project*, const vc_String&) {}
