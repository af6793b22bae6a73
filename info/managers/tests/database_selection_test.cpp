// The choice of databases of the database network: by kind, by a list of
// names, with one or several rows, on a server with databases of every kind.
#include "../../objinfo/tests/network_test_world.h"

#include "kit_Window.h"
#include "win_test_support.h"
#include "zel_SelectDbInfo.h"
#include "zel_Table.h"
#include "zel_TableLine.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace database_selection_test_cpp {

using Names = std::vector<std::string>;

class DbSelectTest : public nettest::NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        layoutFolder = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        // The session made plant.def, parts.art and net.sys; "prjlib.art" and
        // "alpha.prjx" only look like project databases.
        for (const char* database : {"alpha.prj", "beta.prj", "gamma.prj", "stock.art", "prjlib.art", "alpha.prjx"})
            makeDatabase(database);
    }
    void TearDown() override
    {
        layoutFolder.reset();
        NetworkTest::TearDown();
    }

    // The names the dialog's table shows, in row order.
    static Names rows(zel_SelectDbInfo& dialog)
    {
        Names names;
        const zel_TableModel* model = dialog.tableView()->tableModel();
        for (std::uint32_t i = 0; i < dialog.entries().count(); ++i)
            names.emplace_back(vc_String(dialog.entries().at(i)->name().asWChar()).asChar());
        EXPECT_EQ(model->rowCount(), static_cast<int>(names.size()));
        return names;
    }
    static Names sorted(Names names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }
    // What the user does in the running dialog, then OK (or cancel).
    void whenShown(std::function<void(zel_SelectDbInfo&)> user, bool ok)
    {
        core().script().then([this, user, ok] {
            auto* dialog = dynamic_cast<zel_SelectDbInfo*>(VWindow::fromHandle(core().topModal()));
            ASSERT_NE(dialog, nullptr);
            ASSERT_NE(dialog->tableView(), nullptr);
            user(*dialog);
            if (VWindow::fromHandle(core().topModal()) != dialog)
                return;
            core().click((ok ? dialog->okButton() : dialog->cancelButton())->handle());
        });
    }
    static int rowOf(zel_SelectDbInfo& dialog, const std::string& name)
    {
        for (std::uint32_t i = 0; i < dialog.entries().count(); ++i)
            if (vc_String(dialog.entries().at(i)->name().asWChar()).asChar() == name)
                return static_cast<int>(i);
        ADD_FAILURE() << "no row " << name;
        return -1;
    }
    static void selectRows(zel_SelectDbInfo& dialog, const std::vector<std::string>& names)
    {
        zel_TableView* table = dialog.tableView();
        for (const std::string& name : names)
            table->selectObject(dialog.entries().at(static_cast<std::uint32_t>(rowOf(dialog, name))), true, false);
    }
    static std::string text(const zel_UcString& value) { return vc_String(value.asWChar()).asChar(); }

    std::unique_ptr<wintest::ScopedEnv> layoutFolder;
};

TEST_F(DbSelectTest, TheKindOrTheNameListDecidesWhichDatabasesAreOffered)
{
    struct Case {
        const char* kind;
        const char* onlyNames;
        Names offered;
    };
    const Case cases[] = {
        {"prj", "", {"alpha.prj", "beta.prj", "gamma.prj"}},
        {"art", "", {"parts.art", "prjlib.art", "stock.art"}},
        {"",
         "",
         {"alpha.prj", "alpha.prjx", "beta.prj", "gamma.prj", "net.sys", "parts.art", "plant.def", "prjlib.art",
          "stock.art"}},
        // The names on any host and of any kind; the kind is not applied.
        {"prj", "alpha.prj;stock.art", {"alpha.prj", "stock.art"}},
        {"", "beta.prj;nothere.prj", {"beta.prj"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " / " + c.onlyNames);
        Names expected;
        for (const std::string& name : c.offered)
            expected.push_back(local(name));
        Names shown;
        whenShown(
            [&](zel_SelectDbInfo& dialog) {
                shown = rows(dialog);
                // The two columns: the name and the creation time.
                const zel_TableModel* model = dialog.tableView()->tableModel();
                ASSERT_FALSE(shown.empty());
                EXPECT_EQ(vc_String(model->cellText(0, 0).asWChar()).asChar(), shown[0]);
                EXPECT_FALSE(std::wstring(model->cellText(0, 1).asWChar()).empty());
            },
            false);
        zel_SelectDbInfo dialog(nullptr);
        if (std::string(c.onlyNames).empty())
            EXPECT_EQ(text(dialog.selectDatabase(vc_String(c.kind), false)), "");
        else
            EXPECT_EQ(text(dialog.selectDatabasesOf(vc_String(c.kind), vc_String(c.onlyNames), false)), "");
        EXPECT_EQ(sorted(shown), expected);
        EXPECT_TRUE(core().script().empty());
    }
}

TEST_F(DbSelectTest, OkAnswersTheCurrentRowAndCancelOrNoCurrentRowAnswersNothing)
{
    struct Case {
        const char* kind;
        const char* current;  // null: the first row stays current
        bool ok;
        std::string answer;
    };
    const Case cases[] = {
        {"prj", "beta.prj", true, local("beta.prj")},
        {"prj", nullptr, true, local("alpha.prj")},
        {"prj", "beta.prj", false, ""},
        // No database of the kind: no row is current.
        {"xyz", nullptr, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + (c.current ? c.current : "(first)") + (c.ok ? " ok" : " cancel"));
        whenShown(
            [&](zel_SelectDbInfo& dialog) {
                if (dialog.entries().count() == 0) {
                    EXPECT_EQ(dialog.tableView()->currentObject(), nullptr);
                    return;
                }
                // The first row is current when the dialog opens.
                EXPECT_EQ(dialog.tableView()->currentObject(), dialog.entries().at(0));
                if (c.current)
                    dialog.tableView()->setCurrentRow(rowOf(dialog, local(c.current)));
            },
            c.ok);
        zel_SelectDbInfo dialog(nullptr);
        EXPECT_EQ(text(dialog.selectDatabase(vc_String(c.kind), true)), c.answer);
        vc_Collection<vc_String> chosen;
        dialog.selectedNames(chosen);
        // A cancelled run chooses nothing; an accepted one the current row.
        EXPECT_EQ(chosen.count(), c.answer.empty() ? 0u : 1u);
        if (chosen.count() == 1) {
            EXPECT_EQ(chosen.at(0)->asChar(), c.answer);
        }
        chosen.clearAndDestroy();
    }
}

TEST_F(DbSelectTest, SeveralSelectedRowsAreChosenInTheirSelectionOrder)
{
    std::string current;
    whenShown(
        [&](zel_SelectDbInfo& dialog) {
            // The current row starts the selection; ctrl-clicks extend it.
            dialog.tableView()->setCurrentRow(rowOf(dialog, local("gamma.prj")));
            selectRows(dialog, {local("alpha.prj"), local("beta.prj")});
            current = vc_String(dialog.tableView()->currentObject()->name().asWChar()).asChar();
        },
        true);
    zel_SelectDbInfo dialog(nullptr);
    EXPECT_EQ(text(dialog.selectDatabase(vc_String(L"prj"), true)), current);
    vc_Collection<vc_String> chosen;
    dialog.selectedNames(chosen);
    Names names;
    for (std::uint32_t i = 0; i < chosen.count(); ++i)
        names.emplace_back(chosen.at(i)->asChar());
    EXPECT_EQ(names, (Names{local("gamma.prj"), local("alpha.prj"), local("beta.prj")}));
    // The copies are the caller's: a second call gives new ones.
    vc_Collection<vc_String> again;
    dialog.selectedNames(again);
    ASSERT_EQ(again.count(), 3u);
    EXPECT_NE(again.at(0), chosen.at(0));
    chosen.clearAndDestroy();
    again.clearAndDestroy();
}

TEST_F(DbSelectTest, ADoubleClickAcceptsTheDialogWithThatRow)
{
    core().script().then([this] {
        auto* dialog = dynamic_cast<zel_SelectDbInfo*>(VWindow::fromHandle(core().topModal()));
        ASSERT_NE(dialog, nullptr);
        dialog->tableView()->table()->cellDoubleClicked(rowOf(*dialog, local("gamma.prj")), 0);
    });
    zel_SelectDbInfo dialog(nullptr);
    EXPECT_EQ(text(dialog.selectDatabase(vc_String(L"prj"), false)), local("gamma.prj"));
    EXPECT_TRUE(dialog.wasAccepted());
}

TEST_F(DbSelectTest, WithoutItsLayoutTheDialogAnswersNothingAndShowsNothing)
{
    // The scopes end in reverse order, so the earlier value comes back.
    layoutFolder.reset();
    layoutFolder = std::make_unique<wintest::ScopedEnv>("VRF_PATH", dir.file("nolayouts"));
    zel_SelectDbInfo dialog(nullptr);
    EXPECT_EQ(text(dialog.selectDatabase(vc_String(L"prj"), false)), "");
    EXPECT_EQ(dialog.tableView(), nullptr);
    EXPECT_EQ(dialog.entries().count(), 0u);
}

}  // namespace database_selection_test_cpp
