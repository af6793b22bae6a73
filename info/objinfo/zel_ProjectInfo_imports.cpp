// The project's import commands: the command layer's CSV import and Access
// table import, run by class name through the command system (nothing runs
// where none is installed, as in the layers' own tests).
#include "zel_ProjectInfo.h"

#include "VirtualCmdSystem.h"
#include "kit_Menu.h"
#include "ow_GlobalContext.h"

namespace zel_ProjectInfo_imports_cpp {

void runImport(const char* command)
{
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand(command, nullptr, nullptr);
}

}  // namespace zel_ProjectInfo_imports_cpp

// The CSV import is the command layer's zel_CSVImport, registered under its
// class name.
void zel_ProjectInfo::onImportCsv(VMenuItem&)
{
    zel_ProjectInfo_imports_cpp::runImport("zel_CSVImport");
}

// The command asks for the Access file and its table and imports it; this
// side only starts it.
void zel_ProjectInfo::onImportAccess(VMenuItem&)
{
    zel_ProjectInfo_imports_cpp::runImport("zel_ImportAccessCmd");
}
