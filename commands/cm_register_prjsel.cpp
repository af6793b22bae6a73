// The selection and project commands: their message names for the
// interpreter and the class names the information layer's menus run.
#include "CmdSystem.h"
#include "zel_CmdInterpreter.h"

void cm_registerPrjsel()
{
}
