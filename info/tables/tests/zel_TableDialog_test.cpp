// The general table dialog on stored objects, headless with scripted runs:
// what OK and cancel give back, in which order, preselection, rows that
// vanish on a delete notice, the CSV export and the CAD buttons.

#include "info_test_support.h"

#include "vc_Action.h"
#include "win_file.h"
#include "win_system.h"
#include "zel_Table.h"
#include "zel_TableDialog.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using infotest::InfoProjectTest;
using Objects = zel_TableDialog::Objects;

class TableDialogTest : public InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        temp = std::make_unique<wintest::ScopedEnv>("TEMP_PATH", dir.file("tmp"));
        std::filesystem::create_directories(dir.file("tmp"));
        viewer = std::make_unique<wintest::ScopedEnv>("CSV_VIEWER", "true");
        for (const wchar_t* name : {L"P1", L"P2", L"P3", L"P4"}) {
            zel_WorldObject* pipe = world("ZEL-PIPE");
            pipe->setName(zel_UcString(name));
            pipes.push_back(pipe);
            objects.append(pipe);
        }
    }
    void TearDown() override
    {
        viewer.reset();
        temp.reset();
        layouts.reset();
        InfoProjectTest::TearDown();
    }

    // Runs the dialog's main form; during the run, act works on the dialog
    // and then OK or cancel ends it.
    Objects run(zel_TableDialog& dialog, int mode, int startRow, bool ok,
                const std::function<void(zel_TableDialog&)>& act)
    {
        core.script().then([&] {
            act(dialog);
            core.click(ok ? dialog.okButton()->handle() : dialog.cancelButton()->handle());
        });
        Objects result;
        dialog.runSelection(result, L"Pipes", objects, zel_UcTokenString(L"", L";"), zel_TokenString("P_name", ";"),
                            mode, startRow, false, false);
        return result;
    }
    std::vector<zel_PropertyObject*> listOf(const Objects& list)
    {
        std::vector<zel_PropertyObject*> v;
        for (std::uint32_t i = 0; i < list.count(); ++i)
            v.push_back(list.at(i));
        return v;
    }
    std::vector<zel_PropertyObject*> pipesAt(std::initializer_list<int> at)
    {
        std::vector<zel_PropertyObject*> v;
        for (int i : at)
            v.push_back(pipes[static_cast<std::size_t>(i)]);
        return v;
    }

    std::unique_ptr<wintest::ScopedEnv> layouts, temp, viewer;
    std::vector<zel_WorldObject*> pipes;
    Objects objects;
};

TEST_F(TableDialogTest, WhatOkAndCancelGiveBack)
{
    const struct {
        const char* what;
        int mode;
        int startRow;
        bool ok;
        std::function<void(zel_TableDialog&)> act;
        std::vector<int> result;
    } cases[] = {
        {"OK without selection: the current row's object", 0, 2, true, [](zel_TableDialog&) {}, {2}},
        {"a start row of -1 makes row 0 current", 0, -1, true, [](zel_TableDialog&) {}, {0}},
        {"OK in multiple selection: row order, not the order of clicking",
         1,
         3,
         true,
         [&](zel_TableDialog& d) {
             d.tableView()->selectObject(pipes[0], true, true);
             d.tableView()->selectObject(pipes[2], true, true);
         },
         {0, 2, 3}},
        {"cancel gives nothing, also with rows selected",
         1,
         0,
         false,
         [&](zel_TableDialog& d) { d.tableView()->selectObject(pipes[1], true, true); },
         {}},
        {"the close box is cancel", 0, 1, true, [&](zel_TableDialog& d) { core.requestClose(d.handle()); }, {}},
    };
    for (const auto& c : cases) {
        zel_TableDialog dialog;
        const Objects result = run(dialog, c.mode, c.startRow, c.ok, c.act);
        std::vector<zel_PropertyObject*> expected;
        for (int i : c.result)
            expected.push_back(pipes[static_cast<std::size_t>(i)]);
        EXPECT_EQ(listOf(result), expected) << c.what;
        EXPECT_EQ(std::wstring(dialog.text()), L"Pipes") << c.what;
        EXPECT_EQ(objects.count(), 4u) << "the caller's objects stay: " << c.what;
    }
}

TEST_F(TableDialogTest, AnEmptyTableGivesNothingOnOk)
{
    zel_TableDialog dialog;
    Objects none;
    core.script().then([&] { core.click(dialog.okButton()->handle()); });
    Objects result;
    dialog.runSelection(result, none, zel_UcTokenString(L"", L";"), zel_TokenString("P_name", ";"), 0);
    EXPECT_TRUE(dialog.wasAccepted());
    EXPECT_EQ(result.count(), 0u);
}

TEST_F(TableDialogTest, ColumnsAndTitles)
{
    const struct {
        const wchar_t* titles;
        const char* properties;
        std::vector<std::wstring> shown;
    } cases[] = {
        {L"", "P_name;P_type", {L"P_name", L"P_type"}},  // the property names become the titles
        {L"COL_NAME;COL_TYPE", "P_name;P_type", {L"Name", L"Type"}},
        {L"", "", {L"P_name"}},  // the view's own columns: the label "Default", titled by the property's label
    };
    for (const auto& c : cases) {
        zel_TableDialog dialog;
        std::vector<std::wstring> titles;
        std::string columns;
        core.script().then([&] {
            for (int i = 0; i < dialog.tableView()->columnCount(); ++i)
                titles.push_back(dialog.tableView()->columnTitle(i).asWChar());
            columns = dialog.tableView()->columnProperties().asChar();
            core.click(dialog.okButton()->handle());
        });
        Objects result;
        dialog.runSelection(result, objects, zel_UcTokenString(c.titles, L";"), zel_TokenString(c.properties, ";"), 0);
        EXPECT_EQ(titles, c.shown) << c.properties;
        EXPECT_EQ(columns, *c.properties ? std::string(c.properties) : std::string("P_name"));
    }
}

TEST_F(TableDialogTest, Preselection)
{
    const struct {
        int mode;
        std::vector<int> preselected;
        std::vector<int> result;
    } cases[] = {
        {1, {3, 1}, {1, 3}},  // all selected, in row order
        {0, {3, 1}, {1}},     // one row: the last preselected is current
        {1, {}, {}},          // nothing preselected: no current row, nothing selected
    };
    for (const auto& c : cases) {
        zel_TableDialog dialog;
        Objects preselected;
        for (int i : c.preselected)
            preselected.append(pipes[static_cast<std::size_t>(i)]);
        core.script().then([&] { core.click(dialog.okButton()->handle()); });
        Objects result;
        dialog.runSelection(result, L"Pick", objects, zel_TokenString("P_name", ";"), c.mode, preselected);
        std::vector<zel_PropertyObject*> expected;
        for (int i : c.result)
            expected.push_back(pipes[static_cast<std::size_t>(i)]);
        EXPECT_EQ(listOf(result), expected) << "mode " << c.mode;
    }
}

TEST_F(TableDialogTest, TheRowOfADeletedObjectVanishesWhileTheDialogIsOpen)
{
    zel_TableDialog dialog;
    int rowsBefore = 0, rowsAfter = 0;
    const Objects result = run(dialog, 1, 0, true, [&](zel_TableDialog& d) {
        rowsBefore = d.tableView()->rowCount();
        d.tableView()->setCurrentRow(3);
        zel_UpdateManagerInfo* manager = zel_UpdateManagerInfo::instance();
        manager->objectDeleted(pipes[1], false, false);
        manager->flush(false);
        rowsAfter = d.tableView()->rowCount();
    });
    EXPECT_EQ(rowsBefore, 4);
    EXPECT_EQ(rowsAfter, 3);
    EXPECT_EQ(listOf(result), pipesAt({3}));
    EXPECT_EQ(objects.count(), 3u) << "the row's object left the shown collection";

    // After the dialog is gone its rows hear nothing more.
    zel_UpdateManagerInfo::instance()->objectDeleted(pipes[0], false, false);
    zel_UpdateManagerInfo::instance()->flush(false);
}

TEST_F(TableDialogTest, TheCsvButtonWritesANewFileEveryTime)
{
    // Whatever waits at the first name in the temporary folder is not
    // written through: neither a file nor a link to one elsewhere.
    const std::string victim = dir.file("victim.txt");
    {
        std::ofstream(victim) << "keep me";
    }
    const std::string first =
        dir.file("tmp") + "/voskare_table_" + std::to_string(win::GetCurrentProcessId()) + "_0.csv";
    std::filesystem::create_symlink(victim, first);

    zel_TableDialog dialog;
    std::vector<std::string> files;
    run(dialog, 0, 0, true, [&](zel_TableDialog& d) {
        d.tableView()->setColumnProperties(zel_TokenString("P_name;P_type;NOTHERE", ";"));
        d.tableView()->setColumnTitles(zel_UcTokenString(L"COL_NAME;COL_TYPE;X", L";"));
        for (int i = 0; i < 2; ++i)
            files.push_back(vc_String(d.tableView()->exportCsv()).asChar());
        core.click(kit_cast<VWindow>(d.findControl(L"exporttocsv"))->handle());
    });
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0], files[1]);
    EXPECT_NE(files[0], first);
    std::string bytes;
    ASSERT_TRUE(win::ReadFileBytes(std::wstring(files[0].begin(), files[0].end()), bytes));
    // Each line leads with the object's identity, for the CSV import.
    std::string shown;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        const std::string line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        EXPECT_EQ(line.rfind(at == 0 ? "P_loid (P_loid);" : "\"'", 0), 0u) << line;
        shown += line.substr(line.find(';') + 1) + "\r\n";
        at = end == std::string::npos ? bytes.size() : end + 2;
    }
    EXPECT_EQ(shown, "Name (P_name);Type (P_type);X (NOTHERE)\r\n"
                     "\"'P1\";\"'ZEL-PIPE\";\r\n"
                     "\"'P2\";\"'ZEL-PIPE\";\r\n"
                     "\"'P3\";\"'ZEL-PIPE\";\r\n"
                     "\"'P4\";\"'ZEL-PIPE\";\r\n");
    std::ifstream kept(victim);
    std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "keep me");
    int csvFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("tmp")))
        csvFiles += entry.path().extension() == ".csv" && !entry.is_symlink();
    EXPECT_EQ(csvFiles, 3) << "the button wrote a third file";
}

TEST_F(TableDialogTest, WithoutACadHostTheCadButtonsAreDisabled)
{
    zel_TableDialog dialog;
    std::vector<bool> enabled;
    run(dialog, 0, 0, true, [&](zel_TableDialog& d) {
        for (const wchar_t* name : {L"highlightobjects", L"zoomobject", L"panobject", L"exporttocsv"})
            enabled.push_back(d.findControl(name)->isEnabled());
    });
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(dialog.minimumSize().first, dialog.frame().width);
}

TEST_F(TableDialogTest, SwitchesAndFixedColumns)
{
    const struct {
        const char* names;
        const char* widths;
        int nameCount;
        int widthCount;
    } cases[] = {
        {"A", nullptr, 1, 0},  // a single name with no width is kept
        {"A:B", "100", 0, 0},  // two names and one width: both cleared
        {"A:B", "100:200", 2, 2},
        {nullptr, "50", 0, 0},  // the names stay as they were (none), one width: cleared
    };
    for (const auto& c : cases) {
        zel_TableDialog dialog;
        dialog.setFixedColumns(c.names, c.widths);
        EXPECT_EQ(dialog.fixedColumns().wordNumber(), c.nameCount) << (c.names ? c.names : "null");
        EXPECT_EQ(dialog.fixedWidths().wordNumber(), c.widthCount);
    }

    // No cell editing and no double click.
    zel_TableDialog dialog;
    dialog.setCellEditingDisabled(true);
    dialog.setDoubleClickDisabled(true);
    int flags = -1;
    run(dialog, 0, 0, true, [&](zel_TableDialog& d) { flags = d.tableView()->flags(); });
    EXPECT_EQ(flags & 2, 0);
}

}  // namespace
