// The transfer package's commands, run by the information layer's menus by
// class name: the roll and KKS list imports, the Access and MK exchange,
// the CSV and spreadsheet XML imports, the as-built export and the lighting
// calculation. Also the package's services: the project-defaults import the
// database-network information runs for a new project and the CSV import's
// hand-over of a ".xml" file. The command system's table export is in
// CmdSystem_transfer.cpp.
#include "CmdSystem.h"
#include "cm_AsBuildExportToDocmentum.h"
#include "cm_Registration.h"
#include "cmd_ExcelXmlImport.h"
#include "cmd_PrjXmlImport.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_AccessTableCmds.h"
#include "zel_CSVImport.h"
#include "zel_CalculateLightCmd.h"
#include "zel_DbNetworkInfo.h"
#include "zel_MKExchange.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_RollImportCmd.h"
#include "zel_VORMAKImport.h"

namespace transfer_commands_cpp {

zel_Command* makeRollImport(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_RollImportCmd(object);
}

zel_Command* makeKksImport(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_VORMAKImport(object);
}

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

// What remains to run once a single document's meta file is written.
class HandedOver : public zel_Command {
public:
    int step() override { return 1; }
};

// With a document (the tree view's hand-over of one file, already copied
// into the import folder): its meta file straight into the import folder;
// no command when that failed, so that the caller knows. With a project:
// the export of its database; without anything: of the databases chosen.
zel_Command* makeAsBuiltExport(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    if (auto* project = dynamic_cast<zel_Project*>(object))
        return new cm_AsBuildExportToDocmentum(project);
    if (object == nullptr)
        return new cm_AsBuildExportToDocmentum();
    cm_AsBuildExportToDocmentum names;
    names.takeProjectPaths();
    names.setTransferFolder(vc_String());
    if (!names.writeMetaReport(object))
        return nullptr;
    return new HandedOver;
}

// The room whose lighting is calculated.
zel_Command* makeCalculateLight(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_CalculateLightCmd(object);
}

const cm_CommandRow kCommands[] = {
    {.className = "zel_RollImportCmd", .build = &makeRollImport},
    {.className = "zel_VORMAKImport", .build = &makeKksImport},
    {.className = "zel_ImportAccessCmd", .build = &cm_newCommand<zel_ImportAccessCmd>},
    {.className = "zel_MKExportCmd", .build = &mkCommand<zel_MKExportCmd>},
    {.className = "zel_MKImportCmd", .build = &mkCommand<zel_MKImportCmd>},
    {.className = "zel_CSVImport", .build = &cm_newCommand<zel_CSVImport>},
    {.className = "cm_AsBuildExportToDocmentum", .build = &makeAsBuiltExport},
    {.className = "zel_CalculateLightCmd", .build = &makeCalculateLight},
    {.className = "cmd_ExcelXmlImport", .build = &cm_newCommand<cmd_ExcelXmlImport>},
};

void importProjectDefaults(zel_InfoObject* /*caller*/, zel_Project* project, const vc_String& file)
{
    cmd_PrjXmlImport command(project, file);
    command.run();
}

void installServices()
{
    zel_DbNetworkInfo::projectDefaultsImporter = &importProjectDefaults;
    zel_CSVImport::setXmlImportFactory(
        [](const vc_String& file) -> zel_Command* { return new cmd_ExcelXmlImport(file); });
}

}  // namespace transfer_commands_cpp

const cm_CommandPackage& cm_transferPackage()
{
    static const cm_CommandPackage package{.folder = "transfer",
                                           .commands = transfer_commands_cpp::kCommands,
                                           .installServices = &transfer_commands_cpp::installServices};
    return package;
}
