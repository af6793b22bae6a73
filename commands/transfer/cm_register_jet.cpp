// The Access and MK exchange commands: the class names the information
// layer's menus run them by.
#include "CmdSystem.h"
#include "vc_Environment.h"
#include "zel_AccessTableCmds.h"
#include "zel_MKExchange.h"

namespace cm_register_jet_cpp {

// The mapping files of the MK exchange below the default folder.
vc_String mappingFile(const wchar_t* name)
{
    return vc_String((vc_Environment::defaultPath().wstr() + L"\\zel-et\\" + name).c_str());
}

template <class C>
zel_Command* mkCommand(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new C(object, mappingFile(L"MappingHeader.csv"), mappingFile(L"MappingTable.csv"));
}

zel_Command* importAccess(zel_PropertyObject* /*object*/, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_ImportAccessCmd();
}

}  // namespace cm_register_jet_cpp

bool CmdSystem::exportTable(bool workbook, const vc_Collection<zel_PropertyObject>& objects,
                            const vc_TokenString& titles, const vc_TokenString& properties, vc_String& file)
{
    if (!workbook) {
        zel_ExportToMdb command(objects, titles, properties);
        command.run();
        return false;
    }
    zel_ExportToXls command(objects, titles, properties);
    command.run();
    file = command.file();
    // Nothing to show when no file was chosen (no rows, or cancelled).
    return command.done() && !file.isEmpty();
}

void cm_registerJet()
{
    using namespace cm_register_jet_cpp;
    CmdSystem::registerCommandClass("zel_ImportAccessCmd", &importAccess);
    CmdSystem::registerCommandClass("zel_MKExportCmd", &mkCommand<zel_MKExportCmd>);
    CmdSystem::registerCommandClass("zel_MKImportCmd", &mkCommand<zel_MKImportCmd>);
}
