// The as-built export and the lighting calculation: their class names for
// the command system's runCommand.
#include "CmdSystem.h"
#include "cm_AsBuildExportToDocmentum.h"
#include "vc_Collection.h"
#include "zel_CalculateLightCmd.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"

namespace cm_register_asbt_cpp {

// What remains to run once a single document's meta file is written.
class HandedOver : public zel_Command {
public:
    int step() override { return 1; }
};

// With a document (the tree view's hand-over of one file, already copied
// into the import folder): its meta file straight into the import folder;
// no command when that failed, so that the caller knows. With a project:
// the export of its database; without anything: of the databases chosen.
zel_Command* makeAsBuiltExport(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    if (auto* project = dynamic_cast<zel_Project*>(object))
        return new cm_AsBuildExportToDocmentum(project);
    if (object == nullptr)
        return new cm_AsBuildExportToDocmentum();
    cm_AsBuildExportToDocmentum names;
    names.takeProjectPaths();
    names.setTransferFolder(vc_String());
    if (!names.writeMetaReport(object))
        return nullptr;
    return new HandedOver;
}

// The room whose lighting is calculated.
zel_Command* makeCalculateLight(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_CalculateLightCmd(object);
}

}  // namespace cm_register_asbt_cpp

void cm_registerAsbt()
{
    using namespace cm_register_asbt_cpp;
    CmdSystem::registerCommandClass("cm_AsBuildExportToDocmentum", &makeAsBuiltExport);
    CmdSystem::registerCommandClass("zel_CalculateLightCmd", &makeCalculateLight);
}
