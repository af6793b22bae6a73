// CmdSystem's table export: the table dialogs' export of the shown objects
// to an Access table or a workbook.
#include "CmdSystem.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_AccessTableCmds.h"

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
