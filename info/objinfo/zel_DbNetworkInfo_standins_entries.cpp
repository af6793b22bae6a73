// Stand-ins: the handlers of the network popup for the viewer and the
// catalogues are not part of the system yet. Each entry is offered with its
// enabling rule; choosing it does nothing until its command is built.
#include "zel_DbNetworkInfo.h"

void zel_DbNetworkInfo::changeStandards(VMenuItem&) {}
void zel_DbNetworkInfo::selectCatalogs(VMenuItem&) {}
void zel_DbNetworkInfo::checkCatalogRevision(VMenuItem&) {}
void zel_DbNetworkInfo::viewDocument(VMenuItem&) {}

// The project XML import command is not part of the system yet: the
// project-defaults files are found and handed here, and nothing is imported.
namespace zel_DbNetworkInfo_standins_entries_cpp {
void importNothing(zel_InfoObject*, zel_Project*, const vc_String&) {}
} // namespace zel_DbNetworkInfo_standins_entries_cpp

zel_DbNetworkInfo::ProjectDefaultsImporter zel_DbNetworkInfo::projectDefaultsImporter =
    &zel_DbNetworkInfo_standins_entries_cpp::importNothing;
