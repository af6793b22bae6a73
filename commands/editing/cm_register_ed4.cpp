// The assign-all, propagate-connection and interactive copy commands: their
// class names for the command system's runCommand and the interpreter's
// "AssignCmd" message.
#include "CmdSystem.h"
#include "cm_CopyInteractiveCmd.h"
#include "cm_PropagateConnection.h"
#include "vc_Collection.h"
#include "zel_AssignAllCmd.h"
#include "zel_CmdInterpreter.h"
#include "zel_PropertyObject.h"

namespace cm_register_ed4_cpp {

// The objects of the list, else the one object.
zel_Command* makePropagate(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects)
{
    if (objects != nullptr)
        return new cm_PropagateConnection(*objects);
    vc_Collection<zel_PropertyObject> one;
    if (object != nullptr)
        one.append(object);
    return new cm_PropagateConnection(one);
}

// The object to attach; the parent is asked for.
zel_Command* makeAssign(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_AssignAllCmd(nullptr, object, false);
}

zel_Command* makeAssignMessage(zel_CmdInterpreter* interpreter)
{
    return new zel_AssignAllCmd(interpreter);
}

// The objects of the list (else the one object) into the clipboard.
zel_Command* makeCopy(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects)
{
    vc_Collection<zel_PropertyObject> list;
    if (objects != nullptr)
        list.appendAllIfAbsent(*objects);
    else if (object != nullptr)
        list.append(object);
    return new cm_CopyInteractiveCmd(list, nullptr, false, false, false);
}

}  // namespace cm_register_ed4_cpp

void cm_registerEd4()
{
    using namespace cm_register_ed4_cpp;
    CmdSystem::registerCommandClass("cm_PropagateConnection", &makePropagate);
    CmdSystem::registerCommandClass("zel_AssignAllCmd", &makeAssign);
    CmdSystem::registerCommandClass("cm_CopyInteractiveCmd", &makeCopy);
    zel_CmdInterpreter::registerMessage("AssignCmd", &makeAssignMessage);
}
