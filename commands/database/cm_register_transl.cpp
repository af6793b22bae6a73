// The translation and settings commands, by the class names the project
// tree runs them under.
#include "CmdSystem.h"
#include "zel_ProjectTranslator.h"
#include "zel_SettingsCommands.h"

void cm_registerTransl()
{
    CmdSystem::registerCommandClass(
        "zel_ProjectTranslator",
        [](zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*) -> zel_Command* {
            return object != nullptr ? new zel_ProjectTranslator(object) : nullptr;
        });
    CmdSystem::registerCommandClass("CSetFonts", [](zel_PropertyObject*, vc_Collection<zel_PropertyObject>*)
                                                     -> zel_Command* { return new CSetFonts(); });
    CmdSystem::registerCommandClass("CPdfConfig", [](zel_PropertyObject*, vc_Collection<zel_PropertyObject>*)
                                                      -> zel_Command* { return new CPdfConfig(); });
    CmdSystem::registerCommandClass("CContextConfig", [](zel_PropertyObject*, vc_Collection<zel_PropertyObject>*)
                                                          -> zel_Command* { return new CContextConfig(); });
}
