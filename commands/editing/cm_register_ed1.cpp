// The delete command's class name, which the information layer's trees,
// tables and network entries start with the chosen object or objects.
#include "CmdSystem.h"
#include "zel_DeleteCmd.h"

namespace cm_register_ed1_cpp {

// The objects when a list is given, else the one object.
zel_Command* makeDelete(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects)
{
    if (objects != nullptr)
        return new zel_DeleteCmd(*objects, false, false, false);
    return new zel_DeleteCmd(object, false);
}

}  // namespace cm_register_ed1_cpp

void cm_registerEd1()
{
    CmdSystem::registerCommandClass("zel_DeleteCmd", &cm_register_ed1_cpp::makeDelete);
}
