// The registration of the project-database initialisation, the object
// dialog and property text commands: their message names for the
// interpreter and the class names the information layer's menus run.
#include "CmdSystem.h"
#include "cm_InitProjectDb.h"
#include "zel_CmdInterpreter.h"
#include "zel_NewDefaultsCmd.h"
#include "zel_ObjectDialogCmd.h"
#include "zel_PropertyTextCmd.h"

namespace cm_register_dbinit_cpp {

// The menus pass the project to initialise (the tree view) or nothing (the
// main view: the user chooses the databases).
zel_Command* makeInitProjectDb(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*)
{
    return object != nullptr ? new cm_InitProjectDb(object) : new cm_InitProjectDb();
}

zel_Command* makeObjectDialogCmd(zel_CmdInterpreter* interpreter)
{
    return new zel_ObjectDialogCmd(interpreter);
}

zel_Command* makePropertyTextCmd(zel_CmdInterpreter* interpreter)
{
    return new zel_PropertyTextCmd(interpreter);
}

// The CAD application's initialisation of the definition database; it runs
// without a current project.
zel_Command* makeNewDefaults(zel_CmdInterpreter* /*interpreter*/)
{
    return new zel_NewDefaultsCmd();
}

}  // namespace cm_register_dbinit_cpp

void cm_registerDbinit()
{
    CmdSystem::registerCommandClass("cm_InitProjectDb", cm_register_dbinit_cpp::makeInitProjectDb);
    zel_CmdInterpreter::registerMessage("ObjectDialogCmd", cm_register_dbinit_cpp::makeObjectDialogCmd);
    zel_CmdInterpreter::registerMessage("PropertyTextCmd", cm_register_dbinit_cpp::makePropertyTextCmd);
    zel_CmdInterpreter::registerMessage("NewDefaultsCmd", cm_register_dbinit_cpp::makeNewDefaults);
}
