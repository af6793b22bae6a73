// The selection and project commands: their message names for the
// interpreter and the class names the information layer's menus run.
#include "CmdSystem.h"
#include "zel_ChangeArticleDb.h"
#include "zel_CmdInterpreter.h"
#include "zel_SelectNotPlacedCmd.h"
#include "zel_SelectProjectCmd.h"
#include "zel_SelectProjectDbCmd.h"
#include "zel_SelectSpecialObjectCmd.h"
#include "zel_UpdateProjectDBs.h"

namespace cm_register_prjsel_cpp {

template <class C>
zel_Command* message(zel_CmdInterpreter* interpreter)
{
    return new C(interpreter);
}

template <class C>
zel_Command* commandClass(zel_PropertyObject* /*object*/, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new C();
}

}  // namespace cm_register_prjsel_cpp

void cm_registerPrjsel()
{
    using namespace cm_register_prjsel_cpp;
    zel_CmdInterpreter::registerMessage("SelectProjectCmd", &message<zel_SelectProjectCmd>);
    zel_CmdInterpreter::registerMessage("ProjectTreeCmd", &message<zel_ProjectTreeCmd>);
    zel_CmdInterpreter::registerMessage("OpenTree", &message<zel_OpenTreeCmd>);
    zel_CmdInterpreter::registerMessage("NonplacedCmd", &message<zel_NonplacedCmd>);
    zel_CmdInterpreter::registerMessage("SelectSpecialCmd", &message<zel_SelectSpecialObjectCmd>);

    CmdSystem::registerCommandClass("zel_SelectProjectDbCmd", &commandClass<zel_SelectProjectDbCmd>);
    CmdSystem::registerCommandClass("zel_ChangeArticleDb", &commandClass<zel_ChangeArticleDb>);
    CmdSystem::registerCommandClass("zel_UpdateProjectDBs", &commandClass<zel_UpdateProjectDBs>);
}
