// The spreadsheet XML import: its class name for the project tree window,
// and the CSV import's hand-over of a ".xml" file.
#include "CmdSystem.h"
#include "cmd_ExcelXmlImport.h"
#include "zel_CSVImport.h"

namespace cm_register_xml_cpp {

zel_Command* excelXmlImport(zel_PropertyObject* /*object*/, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new cmd_ExcelXmlImport();
}

}  // namespace cm_register_xml_cpp

void cm_registerXml()
{
    CmdSystem::registerCommandClass("cmd_ExcelXmlImport", &cm_register_xml_cpp::excelXmlImport);
    zel_CSVImport::setXmlImportFactory([](const vc_String& file) -> zel_Command* { return new cmd_ExcelXmlImport(file); });
}
