#include "qbr_OjmWaySearchCmd.h"

#include "cm_WayDialogs.h"
#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "owu_DefaultObjectUtil.h"
#include "qbr_OjmWaySearch.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_ValueCollection.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <string>

namespace qbr_OjmWaySearchCmd_cpp {

void noWayFound()
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showText(zel_LangInterface::langStr(vc_String(L"INFO_NDS_NO_WAY_FOUND")).wstr().c_str());
}

// The result lists of the search, released with the command's step.
struct Results {
    vc_Collection<vc_String> names;
    vc_ValueCollection<int> jumpers;
    vc_Collection<cm_WayDialogs::Table> tables;
    vc_Collection<vc_String> numbers;
    ~Results()
    {
        names.clearAndDestroy();
        numbers.clearAndDestroy();
        for (std::uint32_t w = 0; w < tables.count(); ++w) {
            for (std::uint32_t r = 0; tables.at(w) != nullptr && r < tables.at(w)->count(); ++r)
                tables.at(w)->at(r)->clearAndDestroy();
            tables.at(w)->clearAndDestroy();
        }
        tables.clearAndDestroy();
    }
};

}  // namespace qbr_OjmWaySearchCmd_cpp

namespace wsc = qbr_OjmWaySearchCmd_cpp;

qbr_OjmWaySearchCmd::~qbr_OjmWaySearchCmd() = default;

int qbr_OjmWaySearchCmd::step()
{
    giu_GuiContext& gui = giu_GuiContext::instance();
    qbr_OjmWaySearch search;
    gui.beginBusy();
    search.start = m_start;
    search.goal = m_end;
    const bool found = search.search();
    if (!found)
        wsc::noWayFound();
    gui.endBusy();
    if (!found)
        return 1;

    wsc::Results results;
    const std::int64_t count = search.buildResultLists(results.names, results.jumpers, results.tables);
    if (count <= 0)
        return 1;
    cm_WayDialogs& dialogs = cm_WayDialogs::current();
    int chosen = -1;
    int answer = 0;
    if (count == 1) {
        answer = dialogs.waydetailsdialog(*results.names.at(0), *results.tables.at(0));
        if (answer == 1)
            chosen = 1;
    } else {
        for (std::uint32_t i = 0; i < results.jumpers.count(); ++i)
            results.numbers.append(new vc_String(std::to_wstring(results.jumpers.at(i)).c_str()));
        answer = dialogs.wayresultsdialog(results.names, results.numbers, results.tables, chosen);
    }
    if (answer != 1 || chosen < 0)
        return 1;
    vc_String name;
    if (dialogs.waySelectdialog(name) == 1) {
        // The way is made through the session's object manager, which the
        // program registers on some roads only: the one stored in the
        // definition database is taken when none is registered yet.
        owu_DefaultObjectUtil::ensureObjectManager();
        search.applyWay(chosen, name);
    }
    return 1;
}
