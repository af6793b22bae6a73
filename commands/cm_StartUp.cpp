// The command layer's start-up: installs the command system, so that the
// layers below reach the commands through ow_GlobalContext::cmdSystem, and
// registers the commands' message names and class names. Each package of
// commands has its own registration function, called here in turn.
#include "cm_StartUp.h"

#include "CmdSystem.h"

void cm_registerPurge();
void cm_registerHighlight();
void cm_registerDbinit();
void cm_registerPrjsel();
void cm_registerTransl();
void cm_registerDrawG();
void cm_registerDrawH();
void cm_registerEd1();
void cm_registerEd2();
void cm_registerEd3();
void cm_registerEd4();
void cm_registerSrch();
void cm_registerArtf();
void cm_registerPchk();
void cm_registerPath();
void cm_registerNtrf();
void cm_registerJet();
void cm_registerCsv();
void cm_registerAsbt();
void cm_registerXml();

void zel_startUpCommands()
{
    CmdSystem::instance();
    cm_registerPurge();
    cm_registerHighlight();
    cm_registerDbinit();
    cm_registerPrjsel();
    cm_registerTransl();
    cm_registerDrawG();
    cm_registerDrawH();
    cm_registerEd1();
    cm_registerEd2();
    cm_registerEd3();
    cm_registerEd4();
    cm_registerSrch();
    cm_registerArtf();
    cm_registerPchk();
    cm_registerPath();
    cm_registerNtrf();
    cm_registerJet();
    cm_registerCsv();
    cm_registerAsbt();
    cm_registerXml();
}
