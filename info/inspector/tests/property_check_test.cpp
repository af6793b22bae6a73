// The table of the property check's findings: what OK and cancel give
// back, the subject of a row (also one that stands at several rows), the
// CSV export (byte for byte), the highlight button without a CAD host, and
// the double click and row menu through the main view.
#include "catalog_check_world.h"

#include "win_file.h"
#include "win_test_support.h"
#include "zel_PropertyCheckDialog.h"
#include "zel_TableLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace catalogchecktest {
namespace {

// A main view that records what it is asked to open and which objects'
// menus it fills.
class RecordingView : public articleattachtest::ScriptedView {
public:
    bool editObject(zel_PropertyObject* object, int, int) override
    {
        edited.push_back(object);
        return true;
    }
    void fillPopupMenu(VWindow*, VPopupMenu*, zel_PropertyObject* object) override { menus.push_back(object); }
    std::vector<zel_PropertyObject*> edited;
    std::vector<zel_PropertyObject*> menus;
};

class PropertyCheckTest : public CatalogCheckTest {
protected:
    void SetUp() override
    {
        CatalogCheckTest::SetUp();
        std::filesystem::create_directories(dir.file("tmp"));
        temp = std::make_unique<wintest::ScopedEnv>("TEMP_PATH", dir.file("tmp"));
        csvViewer = std::make_unique<wintest::ScopedEnv>("CSV_VIEWER", "true");
        giu_GuiContext::instance().setMainView(&recordingView);
        const wchar_t* findings[][4] = {
            {L"P-1", L"missing", L"=", L"Diameter must be given"},
            {L"P-2", L"wrong value", L"<", L"Pressure \"PN\" below 10"},
            {L"P-1", L"wrong value", L">", L"Length; over 12 m"},
        };
        for (const auto& f : findings) {
            auto* line = new zel_TableLine(zel_UcString(L"finding"));
            line->setPropertyText(vc_String(L"Check_name"), vc_String(f[0]), false);
            line->setPropertyText(vc_String(L"Check_checktype"), vc_String(f[1]), false);
            line->setPropertyText(vc_String(L"Check_checkequal"), vc_String(f[2]), false);
            line->setPropertyText(vc_String(L"Check_checktext"), vc_String(f[3]), false);
            lines.push_back(std::unique_ptr<zel_TableLine>(line));
            rowList.append(line);
        }
        first = object("ZEL-PUMP");
        second = object("ZEL-PUMP");
        // The first pump is the subject of rows 0 and 2.
        subjects.append(first);
        subjects.append(second);
        subjects.append(first);
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(viewHolder.get());
        csvViewer.reset();
        temp.reset();
        CatalogCheckTest::TearDown();
    }
    zel_PropertyCheckDialog::Objects runDialog(zel_PropertyCheckDialog& dialog, int mode, bool ok,
                                               const std::function<void(zel_PropertyCheckDialog&)>& act)
    {
        dialog.setSubjects(&subjects);
        core.script().then([&] {
            act(dialog);
            core.click(ok ? dialog.okButton()->handle() : dialog.cancelButton()->handle());
        });
        return dialog.runSelection(L"Property check", &rowList, zel_UcTokenString(L"Kind;Object;Rule;Text", L";"),
                                   zel_TokenString("Check_checktype;Check_name;Check_checkequal;Check_checktext", ";"),
                                   mode);
    }
    std::vector<zel_PropertyObject*> listOf(const zel_PropertyCheckDialog::Objects& list)
    {
        std::vector<zel_PropertyObject*> v;
        for (std::uint32_t i = 0; i < list.count(); ++i)
            v.push_back(list.at(i));
        return v;
    }
    zel_PropertyObject* row(int i) { return rowList.at(static_cast<std::uint32_t>(i)); }

    std::unique_ptr<wintest::ScopedEnv> temp, csvViewer;
    RecordingView recordingView;
    std::vector<std::unique_ptr<zel_TableLine>> lines;
    zel_PropertyCheckDialog::Objects rowList;
    zel_PropertyCheckDialog::Objects subjects;
    zel_WorldObject* first = nullptr;
    zel_WorldObject* second = nullptr;
};

TEST_F(PropertyCheckTest, WhatOkAndCancelGiveBack)
{
    const struct {
        const char* what;
        int mode;
        bool ok;
        std::vector<int> marked;
        int current;
        std::vector<int> result;
    } cases[] = {
        {"one row: the current one", 0, true, {}, 1, {1}},
        {"several rows: the current one and the marked ones", 1, true, {2}, 0, {0, 2}},
        {"cancel: nothing", 1, false, {0, 2}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_PropertyCheckDialog dialog;
        const auto result = runDialog(dialog, c.mode, c.ok, [&](zel_PropertyCheckDialog& d) {
            d.tableView()->setCurrentRow(c.current);
            for (int i : c.marked)
                d.tableView()->selectObject(row(i), true, true);
        });
        std::vector<zel_PropertyObject*> expected;
        for (int i : c.result)
            expected.push_back(row(i));
        auto got = listOf(result);
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(std::wstring(dialog.text()), L"Property check");
    }
}

TEST_F(PropertyCheckTest, TheSubjectOfARowIsFoundByTheRowsPosition)
{
    zel_PropertyCheckDialog dialog;
    std::vector<zel_PropertyObject*> found;
    runDialog(dialog, 0, true, [&](zel_PropertyCheckDialog& d) {
        for (int i : {0, 1, 2}) {
            d.tableView()->setCurrentRow(i);
            found.push_back(d.subjectOfCurrentRow());
        }
        d.onRowDoubleClick();
        core.script().answer(0);  // the menu is closed without a choice
        EXPECT_EQ(d.onRowMenu(5, 5), 1);
        // Without a main view no row has a subject and nothing opens.
        giu_GuiContext::instance().setMainView(nullptr);
        found.push_back(d.subjectOfCurrentRow());
        d.onRowDoubleClick();
        EXPECT_EQ(d.onRowMenu(5, 5), 0);
        giu_GuiContext::instance().setMainView(&recordingView);
    });
    EXPECT_EQ(found, (std::vector<zel_PropertyObject*>{first, second, first, nullptr}));
    EXPECT_EQ(recordingView.edited, std::vector<zel_PropertyObject*>{first});
    EXPECT_EQ(recordingView.menus, std::vector<zel_PropertyObject*>{first});
}

TEST_F(PropertyCheckTest, WithoutSubjectsNoRowHasOne)
{
    zel_PropertyCheckDialog dialog;
    zel_PropertyObject* found = first;
    core.script().then([&] {
        found = dialog.subjectOfCurrentRow();
        core.click(dialog.cancelButton()->handle());
    });
    dialog.runSelection(nullptr, &rowList, zel_UcTokenString(L"Object", L";"), zel_TokenString("Check_name", ";"), 0);
    EXPECT_EQ(found, nullptr);
}

TEST_F(PropertyCheckTest, TheExportWritesTheTableAsCsv)
{
    zel_PropertyCheckDialog dialog;
    runDialog(dialog, 0, true, [&](zel_PropertyCheckDialog& d) { core.click(d.exportButton()->handle()); });
    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("tmp")))
        if (entry.path().extension() == ".csv")
            written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    std::string bytes;
    ASSERT_TRUE(win::ReadFileBytes(written[0].wstring(), bytes));
    std::ifstream golden(std::filesystem::path(__FILE__).parent_path() / "fixtures" / "property_check_findings.csv",
                         std::ios::binary);
    ASSERT_TRUE(golden.good());
    std::ostringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(bytes, expected.str());
}

TEST_F(PropertyCheckTest, HighlightNeedsACadHostAndTheMinimumSizeIsTheLoadedOne)
{
    zel_PropertyCheckDialog dialog;
    EXPECT_EQ(dialog.minimumSize(), (std::pair<int, int>{100, 100}));
    bool highlightEnabled = true;
    bool zoomEnabled = false;
    runDialog(dialog, 0, true, [&](zel_PropertyCheckDialog& d) {
        highlightEnabled = d.findControl(L"highlightobjects")->isEnabled();
        zoomEnabled = d.findControl(L"zoomobject")->isEnabled();
    });
    EXPECT_FALSE(highlightEnabled);
    EXPECT_TRUE(zoomEnabled);
    EXPECT_GT(dialog.minimumSize().first, 100);
}

}  // namespace
}  // namespace catalogchecktest
