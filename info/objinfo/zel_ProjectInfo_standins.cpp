// The project's import commands. Both are commands of the command layer and
// run through the command system; until a command system is installed (the
// command layer is not built yet) they are stand-ins that do nothing.
#include "zel_ProjectInfo.h"

#include "VirtualCmdSystem.h"
#include "kit_Menu.h"
#include "ow_GlobalContext.h"

namespace zel_ProjectInfo_standins_cpp {

void runImport(const char* command)
{
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand(command, nullptr, nullptr);
}

}  // namespace zel_ProjectInfo_standins_cpp

// The CSV import is the command layer's zel_CSVImport, registered under its
// class name.
void zel_ProjectInfo::onImportCsv(VMenuItem&) { zel_ProjectInfo_standins_cpp::runImport("zel_CSVImport"); }

// The command asks for the Access file and its table and imports it; this
// side only starts it.
void zel_ProjectInfo::onImportAccess(VMenuItem&) { zel_ProjectInfo_standins_cpp::runImport("zel_ImportAccessCmd"); }
