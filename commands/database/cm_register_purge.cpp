// The purge package's command classes: the purge of graphics without a
// drawing, which the project tree's menu starts by its class name.
#include "CmdSystem.h"
#include "zel_DelXCadCmd.h"

namespace cm_register_purge_cpp {

zel_Command* makeDelXCad(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*)
{
    return new zel_DelXCadCmd(object);
}

}  // namespace cm_register_purge_cpp

void cm_registerPurge()
{
    using namespace cm_register_purge_cpp;
    CmdSystem::registerCommandClass("zel_DelXCadCmd", &makeDelXCad);
}
