// Stand-ins: the handlers of the network popup for XML import,
// the viewer and catalogues are not part of the system yet. Each entry is
// offered with its enabling rule; choosing it does nothing until its command
// is built.
#include "zel_DbNetworkInfo.h"

void zel_DbNetworkInfo::importDatabaseFromXml(VMenuItem&) {}
void zel_DbNetworkInfo::changeStandards(VMenuItem&) {}
void zel_DbNetworkInfo::selectCatalogs(VMenuItem&) {}
void zel_DbNetworkInfo::checkCatalogRevision(VMenuItem&) {}
void zel_DbNetworkInfo::viewDocument(VMenuItem&) {}
void zel_DbNetworkInfo::loadProjectDefaults(zel_InfoObject*, zel_Project*) {}
void zel_DbNetworkInfo::importProjectDefaultsFile(zel_InfoObject*, zel_Project*, const vc_String&) {}
