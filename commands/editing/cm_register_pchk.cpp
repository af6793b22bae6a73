// The property check: its class name for the command system's runCommand,
// which the tree view's menu and the check-in dialog's logic analysis use.
#include "CmdSystem.h"
#include "zel_CheckPropertyCmd.h"

namespace cm_register_pchk_cpp {

// The object to check; a list of objects is not checked by this command.
zel_Command* makeCheck(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_CheckPropertyCmd(object);
}

}  // namespace cm_register_pchk_cpp

void cm_registerPchk()
{
    CmdSystem::registerCommandClass("zel_CheckPropertyCmd", &cm_register_pchk_cpp::makeCheck);
}
