// The merge commands: the merge by rules files, installed where the
// information layer's check-out and pastes reach it, and the command
// system's mergeObjects, through which the object merge dialogs run the
// merge object command.
#include "CmdSystem.h"
#include "gi_CheckOutMerge.h"
#include "owu_PropertyObjectMerge.h"
#include "zel_MergeObjectCmd.h"

void cm_registerEd3()
{
    gi_CheckOutMerge::setMerge([](const vc_Collection<zel_PropertyObject>& objects, const vc_String& ruleFile,
                                  VWindow* parent, bool deleterOption, bool moveGraphics, bool moveConnections,
                                  bool deleteMerged) {
        owu_PropertyObjectMerge merge;
        return merge.mergeObjects(objects, ruleFile, parent, deleterOption, moveGraphics, moveConnections,
                                  deleteMerged);
    });
}

bool CmdSystem::mergeObjects(zel_PropertyObject* source, zel_PropertyObject* target, int structures,
                             int components, int graphics, bool deleteSource)
{
    if (source == nullptr || target == nullptr)
        return false;
    zel_MergeObjectCmd command(&CmdSystem::interpreter());
    command.setObjects(source, target);
    command.setStructureSwitches(structures);
    command.setCompositeSwitches(components);
    command.setGraphicSwitches(graphics);
    command.setDeleteSource(deleteSource);
    command.run();
    return true;
}
