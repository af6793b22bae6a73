// The purge package's command classes: the purge of graphics without a
// drawing, which the project tree's menu starts by its class name, and the
// copy of one object's graphic entries to others, which an object's popup
// menu starts with its targets.
#include "CmdSystem.h"
#include "cmd_MergeGraphicEntries.h"
#include "zel_DelXCadCmd.h"

namespace cm_register_purge_cpp {

zel_Command* makeDelXCad(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*)
{
    return new zel_DelXCadCmd(object);
}

// The targets are the collection when one is given, else the one object.
zel_Command* makeMergeGraphicEntries(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects)
{
    auto* command = new cmd_MergeGraphicEntries;
    if (objects != nullptr) {
        command->setObjects(*objects);
    } else if (object != nullptr) {
        vc_Collection<zel_PropertyObject> one;
        one.append(object);
        command->setObjects(one);
    }
    return command;
}

}  // namespace cm_register_purge_cpp

void cm_registerPurge()
{
    using namespace cm_register_purge_cpp;
    CmdSystem::registerCommandClass("zel_DelXCadCmd", &makeDelXCad);
    CmdSystem::registerCommandClass("cmd_MergeGraphicEntries", &makeMergeGraphicEntries);
}
