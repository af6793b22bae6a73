// The roll import, the KKS list import and the project XML import: their
// class names for the command system's runCommand, and the project-defaults
// import the database-network information runs for a new project.
#include "CmdSystem.h"
#include "cmd_PrjXmlImport.h"
#include "vc_Collection.h"
#include "zel_DbNetworkInfo.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_RollImportCmd.h"
#include "zel_VORMAKImport.h"

namespace cm_register_ntrf_cpp {

zel_Command* makeRollImport(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_RollImportCmd(object);
}

zel_Command* makeKksImport(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_VORMAKImport(object);
}

void importProjectDefaults(zel_InfoObject* /*caller*/, zel_Project* project, const vc_String& file)
{
    cmd_PrjXmlImport command(project, file);
    command.run();
}

}  // namespace cm_register_ntrf_cpp

void cm_registerNtrf()
{
    using namespace cm_register_ntrf_cpp;
    CmdSystem::registerCommandClass("zel_RollImportCmd", &makeRollImport);
    CmdSystem::registerCommandClass("zel_VORMAKImport", &makeKksImport);
    zel_DbNetworkInfo::projectDefaultsImporter = &importProjectDefaults;
}
