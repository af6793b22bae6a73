// The command layer's start-up: installs the command system, so that the
// layers below reach the commands through ow_GlobalContext::cmdSystem, and
// registers every package's table of commands and its services
// (framework/cm_Registration.h).
#include "cm_StartUp.h"

#include "CmdSystem.h"
#include "cm_Registration.h"

void zel_startUpCommands()
{
    CmdSystem::instance();
    for (const cm_CommandPackage* package : cm_commandPackages())
        cm_registerPackage(*package);
}
