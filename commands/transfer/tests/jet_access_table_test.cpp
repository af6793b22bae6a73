// The Access table import and the table exports: the questions they ask,
// what they hand the table utilities, and what a cancelled question or a
// failed run leaves.

#include "jet_world.h"

#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "ow_Database.h"
#include "zel_AccessTableCmds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace jet_access_table_test {

using jettest::Rows;
using jettest::textOf;
using jettest::widen;

class AccessTables : public jettest::JetWorld {
protected:
    std::string extraIni() const override { return JetWorld::extraIni() + "ADO_PROVIDER=Test.Provider\n"; }

    std::wstring question(const wchar_t* caption, const wchar_t* prompt) const
    {
        return textOf(caption) + L"|VOSKARE|" + textOf(prompt);
    }
    vc_Collection<zel_PropertyObject> plants()
    {
        set(anchor, L"DESCRIPTION", L"Feed");
        set(anchor, L"ORDER", L"12");
        zel_WorldObject* second = plantObject("ZEL-PLNT", L"Plant 2");
        set(second, L"DESCRIPTION", L"Return");
        vc_Collection<zel_PropertyObject> list;
        list.append(anchor);
        list.append(second);
        return list;
    }
    const vc_TokenString labels{vc_String(L"Description;Order")};
    const vc_TokenString names{vc_String(L"DESCRIPTION;ORDER")};
};

TEST_F(AccessTables, TheImportAsksForTheFileAndTheTableAndWritesTheValues)
{
    const std::string path = file("in.mdb");
    const std::wstring loid = vc_String(theDatabase().loidText(anchor).asChar()).wstr();
    writeDatabase(path, {{L"VOSKARE", {{L"P_loid", L"Description (DESCRIPTION)"}, {loid, L"Imported"}}}});
    chooseFile(path);
    view->answers = {L"VOSKARE"};
    zel_ImportAccessCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(view->asked, std::vector<std::wstring>{question(L"TITLE_ASK_ACCESSTABLENAME", L"ASK_ACCESSTABLENAME")});
    EXPECT_EQ(value(anchor, L"DESCRIPTION"), L"Imported");
    EXPECT_TRUE(console.lines.empty());

    // A table that is not there: the failure with the utility's reason.
    chooseFile(path);
    view->answers = {L"MISSING"};
    EXPECT_EQ(command.run(), 1);
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0].rfind(textOf(L"INFO_ERROR_ON_OBJECTIMPORT") + L" ", 0), 0u);
    EXPECT_GT(console.lines[0].size(), textOf(L"INFO_ERROR_ON_OBJECTIMPORT").size() + 1) << "with the reason";

    // Cancelled choices end it without a word.
    console.lines.clear();
    view->asked.clear();
    chooseFile("");
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(view->asked.empty());
    chooseFile(file("missing.mdb"));
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(view->asked.empty()) << "the file to open must exist";
    chooseFile(path);
    EXPECT_EQ(command.run(), 1) << "no table name";
    EXPECT_TRUE(console.lines.empty());
    EXPECT_TRUE(ui::Core::instance().script().empty());
}

TEST_F(AccessTables, TheAccessExportWritesTheObjectsIntoTheNamedTable)
{
    const std::string path = file("out.mdb");
    chooseFile(file("out"));
    view->answers = {L"PLANTS"};
    zel_ExportToMdb command(plants(), labels, names);
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(console.lines.empty()) << vc_String(console.lines.front().c_str()).asChar();
    EXPECT_EQ(view->asked, std::vector<std::wstring>{question(L"TITLE_ASK_ACCESSTABLENAME", L"ASK_ACCESSTABLENAME")});
    std::map<std::wstring, Rows> tables = readDatabase(path);
    const Rows& rows = tables[L"PLANTS"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][0], L"Feed");
    EXPECT_EQ(rows[2][0], L"Return");

    // A cancelled table name writes nothing.
    chooseFile(file("other.mdb"));
    EXPECT_EQ(command.run(), 1);
    EXPECT_FALSE(std::filesystem::exists(file("other.mdb")));
}

TEST_F(AccessTables, TheWorkbookExportWritesAnXlsxFileAndTellsWhetherItRan)
{
    zel_ExportToXls command(plants(), labels, names);
    chooseFile(file("list.txt"));
    view->answers = {L"Sheet"};
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(command.done());
    EXPECT_EQ(command.file().wstr(), widen(file("list.xlsx")));
    // An Office Open XML workbook is a ZIP archive: its name says what it holds.
    std::ifstream written(file("list.xlsx"), std::ios::binary);
    char magic[2] = {};
    written.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "PK");
    EXPECT_EQ(view->asked, std::vector<std::wstring>{question(L"Q1008_TITLE_EXCELTABELLE", L"Q1009_EXCELTABELLE")});
    std::map<std::wstring, Rows> sheets = readDatabase(file("list.xlsx"));
    ASSERT_EQ(sheets[L"Sheet"].size(), 3u);
    EXPECT_EQ(sheets[L"Sheet"][2][0], L"Return");
    EXPECT_TRUE(console.lines.empty());

    struct Case {
        const char* what;
        std::string chosen;
        std::vector<std::wstring> answers;
    };
    const Case cancelled[] = {
        {"no file", "", {}},
        {"no sheet name", file("second.xlsx"), {}},
        {"an empty sheet name", file("second.xlsx"), {L""}},
    };
    for (const Case& c : cancelled) {
        chooseFile(c.chosen);
        view->answers = {c.answers.begin(), c.answers.end()};
        EXPECT_EQ(command.run(), 1);
        EXPECT_FALSE(command.done()) << c.what << ": the table view opens no viewer";
    }
    EXPECT_FALSE(std::filesystem::exists(file("second.xlsx")));
}

TEST_F(AccessTables, AnExportOfNoObjectsAsksNothingAndAFailedOneSaysWhy)
{
    zel_ExportToMdb noRows(vc_Collection<zel_PropertyObject>(), labels, names);
    EXPECT_EQ(noRows.run(), 1);
    zel_ExportToXls noSheet(vc_Collection<zel_PropertyObject>(), labels, names);
    EXPECT_EQ(noSheet.run(), 1);
    EXPECT_TRUE(view->asked.empty());
    EXPECT_TRUE(noSheet.file().isEmpty());

    // A folder in place of the file: the export fails with the reason, and
    // the workbook export's done flag stays set.
    std::filesystem::create_directories(file("taken.xlsx"));
    zel_ExportToXls command(plants(), labels, names);
    chooseFile(file("taken.xlsx"));
    view->answers = {L"Sheet"};
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(command.done());
    // The writer tells its own part first; the command's message ends it.
    ASSERT_FALSE(console.lines.empty());
    EXPECT_EQ(console.lines.back().rfind(textOf(L"INFO_ERROR_ON_OBJECTEXPORT") + L" ", 0), 0u);
    EXPECT_NE(console.lines.back().find(widen(file("taken.xlsx"))), std::wstring::npos) << "with the reason";
}

TEST_F(AccessTables, TheObjectTableReachesTheExportsThroughTheCommandSystem)
{
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    ASSERT_NE(commands, nullptr);
    vc_String written;
    chooseFile(file("table"));
    view->answers = {L"Sheet"};
    EXPECT_TRUE(commands->exportTable(true, plants(), labels, names, written));
    EXPECT_EQ(written.wstr(), widen(file("table.xlsx")));
    EXPECT_TRUE(std::filesystem::exists(file("table.xlsx")));

    // No rows: nothing asked, no file to show.
    vc_String none;
    EXPECT_FALSE(commands->exportTable(true, vc_Collection<zel_PropertyObject>(), labels, names, none));
    chooseFile(file("table.mdb"));
    view->answers = {L"PLANTS"};
    EXPECT_FALSE(commands->exportTable(false, plants(), labels, names, none)) << "an Access table is not shown";
    EXPECT_EQ(readDatabase(file("table.mdb"))[L"PLANTS"].size(), 3u);
    EXPECT_TRUE(ui::Core::instance().script().empty());
}

TEST(AccessTableNames, TheWorkbookPathTakesTheExtensionOfItsContents)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\out\\list.txt", L"C:\\out\\list.xlsx"}, {L"/out/list", L"/out/list.xlsx"},
        {L"/out/list.XLS", L"/out/list.xlsx"},         {L"/out/list.xlsx", L"/out/list.xlsx"},
        {L"/out.d/list.a.b", L"/out.d/list.a.xlsx"},
    };
    for (const auto& [chosen, expected] : cases)
        EXPECT_EQ(zel_ExportToXls::withWorkbookExtension(vc_String(chosen)).wstr(), expected) << chosen;
}

}  // namespace jet_access_table_test
