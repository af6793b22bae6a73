// STAND-IN: the project XML import command is not part of the system yet.
// The project-defaults files of a new project are found and handed to this
// importer, which imports nothing until the command is built.
#include "zel_DbNetworkInfo.h"

namespace zel_DbNetworkInfo_projectdefaults_standin_cpp {
void importNothing(zel_InfoObject*, zel_Project*, const vc_String&) {}
} // namespace zel_DbNetworkInfo_projectdefaults_standin_cpp

zel_DbNetworkInfo::ProjectDefaultsImporter zel_DbNetworkInfo::projectDefaultsImporter =
    &zel_DbNetworkInfo_projectdefaults_standin_cpp::importNothing;
