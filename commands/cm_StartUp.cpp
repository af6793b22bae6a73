// The command layer's start-up: installs the command system, so that the
// layers below reach the commands through ow_GlobalContext::cmdSystem, and
// registers the commands' message names and class names. Each package of
// commands has its own registration function, called here in turn.
#include "CmdSystem.h"

void cm_registerPurge();
void cm_registerHighlight();
void cm_registerEd4();

void zel_startUpCommands()
{
    CmdSystem::instance();
    cm_registerPurge();
    cm_registerHighlight();
    cm_registerEd4();
}
