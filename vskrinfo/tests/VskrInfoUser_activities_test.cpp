// The user's activities, walked as the user takes them: started as its main
// starts it over the demo, a right click below the table's rows, Save
// activity with a typed name (the file written in the configuration
// folder), then Select activity with a file of the folder (the table's
// columns follow the file's "Default" line) and with the saved one again.

#include "VskrInfoUser_run.h"

#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "win_path.h"
#include "zel_MdiTreeDialog.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vskrinfo_user_activities_test {

using namespace vskrinfo_user;

class InfoActivityTest : public InfoUserRun {};

// A file of the configuration folder, as the system names it on disk.
std::string configFile(const std::wstring& name)
{
    return win::ToOsPath(win::JoinPath(vc_Environment::configPath().wstr(), name));
}

// The lines of an activity file as the system reads them.
std::vector<std::wstring> linesOf(const std::wstring& name)
{
    std::vector<std::wstring> lines;
    std::error_code error;
    if (!std::filesystem::is_regular_file(configFile(name), error))
        return lines;
    vc_FileReader reader(vc_String(win::JoinPath(vc_Environment::configPath().wstr(), name)));
    while (!reader.eof())
        lines.push_back(reader.getLine().wstr());
    return lines;
}

// The columns the tree window's table shows, as its label lists them.
std::string tableColumns(World& world)
{
    zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
    if (table == nullptr)
        return "(no table)";
    const char* columns = table->columnProperties().asChar();
    return columns != nullptr ? columns : "";
}

// A label's columns without their widths ("P_name.160:P_type" ->
// "P_name:P_type"), as the table lists the columns it shows.
std::wstring withoutWidths(const std::wstring& columns)
{
    std::wstring names;
    bool inWidth = false;
    for (wchar_t ch : columns) {
        if (ch == L':')
            inWidth = false;
        else if (ch == L'.')
            inWidth = true;
        if (!inWidth)
            names += ch;
    }
    return names;
}

void rightClickBelowTheTableRows(World& world)
{
    QTableView* grid = tableGrid(world);
    if (grid != nullptr)
        rightClickAt(grid->viewport(), QPoint(40, grid->viewport()->height() - 6));
}

std::string shownColumns;  // the table's columns when the activity was saved

Case saveActivity()
{
    Case c;
    c.name = "table space popup: Save activity, the name typed";
    c.via = Via::Run;
    c.run = rightClickBelowTheTableRows;
    c.popupPath = {L"MENU_SAVEACTIVITY"};
    c.textAnswer = L"mine";
    c.before = [](World& world) { shownColumns = tableColumns(world); };
    c.expected = [] { return "text:" + utf8(shown(L"TEXT_SAVEACTIVITY")); };
    c.effect = [](World&) -> std::string {
        const std::vector<std::wstring> lines = linesOf(L"mine.cac");
        if (lines.empty())
            return "no mine.cac in the configuration folder " + configFile(L"");
        if (lines.front() != L"#TABLELABELID;TABLELABELCONFIG")
            return "the file begins with '" + vc_String(lines.front()).copyAsUTF8() + "'";
        const std::wstring wanted = L"Default;" + vc_String(shownColumns.c_str()).wstr();
        for (const std::wstring& line : lines)
            if (withoutWidths(line) == wanted)
                return std::string();
        std::string all;
        for (const std::wstring& line : lines)
            all += vc_String(line).copyAsUTF8() + "|";
        return "no line '" + vc_String(wanted).copyAsUTF8() + "' in " + all;
    };
    return c;
}

Case selectActivity(const char* name, const wchar_t* entry, std::function<std::string()> columns)
{
    Case c;
    c.name = name;
    c.via = Via::Run;
    c.run = rightClickBelowTheTableRows;
    c.popupPath = {L"MENU_SELECTACTIVITY", entry};
    c.effect = [columns](World& world) -> std::string {
        const std::string shows = tableColumns(world);
        return shows == columns() ? std::string() : "the table shows '" + shows + "', not '" + columns() + "'";
    };
    return c;
}

TEST_F(InfoActivityTest, ASavedActivityIsWrittenAndChosenAgainItGivesTheTableItsColumns)
{
    makeDemo(12);
    // A narrower activity lies in the configuration folder beside the one
    // the user saves, as another user left it there.
    const std::string folder = configFile(L"");
    std::filesystem::create_directories(folder);
    {
        std::ofstream narrow(configFile(L"narrow.cac"), std::ios::binary);
        const std::u16string text = u"\xFEFF#TABLELABELID;TABLELABELCONFIG\r\nDefault;P_name\r\n";
        narrow.write(reinterpret_cast<const char*>(text.data()), std::streamsize(text.size() * sizeof(char16_t)));
    }
    const std::vector<Case> cases{
        saveActivity(),
        selectActivity("table space popup: Select activity > narrow", L"narrow", [] { return std::string("P_name"); }),
        selectActivity("table space popup: Select activity > mine, the saved one", L"mine",
                       [] { return shownColumns; }),
    };
    expectWalked(run(cases), cases);
    EXPECT_NE(shownColumns, "P_name") << "the demo's table must show more than the narrow activity";
}

}  // namespace vskrinfo_user_activities_test
