// The table text commands: the class names the information layer's tree
// dialogs, the project tree window and the table view run.
#include "CmdSystem.h"
#include "cmd_DataVerification.h"
#include "cmd_ExportTableData.h"
#include "zel_CSVImport.h"

namespace cm_register_csv_cpp {

template <class C>
zel_Command* commandClass(zel_PropertyObject* /*object*/, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new C();
}

}  // namespace cm_register_csv_cpp

void cm_registerCsv()
{
    using namespace cm_register_csv_cpp;
    CmdSystem::registerCommandClass("zel_CSVImport", &commandClass<zel_CSVImport>);
}
