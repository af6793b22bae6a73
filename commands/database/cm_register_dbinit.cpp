// The registration of the project-database initialisation, the object
// dialog and property text commands: their message names for the
// interpreter and the class names the information layer's menus run.
#include "CmdSystem.h"
#include "cm_InitProjectDb.h"

namespace cm_register_dbinit_cpp {

// The menus pass the project to initialise (the tree view) or nothing (the
// main view: the user chooses the databases).
zel_Command* makeInitProjectDb(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*)
{
    return object != nullptr ? new cm_InitProjectDb(object) : new cm_InitProjectDb();
}

}  // namespace cm_register_dbinit_cpp

void cm_registerDbinit()
{
    CmdSystem::registerCommandClass("cm_InitProjectDb", cm_register_dbinit_cpp::makeInitProjectDb);
}
