// The outside exchange's dialogs on this layer: the file choice handed to
// the system's file dialog (start folder, filter, title, the answer), the
// folder dialog, and the Aucotec selection table with its preselection and
// what OK and cancel give back. Headless, scripted as a user works them.

#include "info_test_support.h"

#include "giu_ExchangeDialogs.h"
#include "giu_GuiContext.h"
#include "giu_SuiteDialogs_kit.h"
#include "kit_Notifier.h"
#include "ui_Presenter.h"
#include "vc_TokenString.h"
#include "zel_LangInterface.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace exchange_dialogs_test_cpp {

using infotest::InfoProjectTest;
using Objects = giu_ExchangeDialogs::Objects;

// A screen that only answers file choices: it notes what was asked and
// answers with the path it holds (none: cancelled).
class FileChoosingScreen : public ui::Presenter {
public:
    void windowChanged(ui::Handle, ui::Change) override {}
    void timersChanged() override {}
    void wake() override {}
    void runModalLoop(ui::Handle) override {}
    void modalEnded(ui::Handle) override {}
    int messageBox(ui::Handle, const std::wstring&, const std::wstring&, std::uint32_t) override { return 0; }
    bool chooseFile(ui::Handle, const ui::FileChoice& choice, std::wstring& path) override
    {
        asked.push_back(choice);
        busyWhileAsked.push_back(VNotifier::instance().isBusy());
        if (!answer)
            return false;
        path = *answer;
        return true;
    }
    std::vector<ui::FileChoice> asked;
    std::vector<bool> busyWhileAsked;
    std::optional<std::wstring> answer;
};

class ExchangeDialogsTest : public InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        // The titles are the program's own texts.
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
    }
    void TearDown() override
    {
        core.setPresenter(nullptr);
        layouts.reset();
        InfoProjectTest::TearDown();
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;
    giu_ExchangeDialogs dialogs;
};

TEST_F(ExchangeDialogsTest, AFileChoiceStartsInTheFolderOfTheStartPathWithItsPattern)
{
    const std::string out = dir.file("out");
    const std::wstring outW = std::filesystem::path(out).wstring();
    std::filesystem::create_directories(out);
    dbtest::writeBytes(out + "/in.vaz", "there");
    const struct {
        const char* what;
        int mode;
        std::wstring startPath;
        std::optional<std::wstring> answer;
        bool open;
        std::wstring folder;
        const wchar_t* titleKey;
    } cases[] = {
        {"a file to write, the folder written the system's other way", 0, outW + L"\\*.vaz", outW + L"/list.vaz", false,
         outW + L"/", L"TITLE_EXCHANGEFILE_WRITE"},
        {"a file to read; a start path without a pattern is the folder", 1, outW, outW + L"/in.vaz", true, outW,
         L"TITLE_EXCHANGEFILE_OPEN"},
        {"a file to read that is not there is none", 1, outW, outW + L"/gone.vaz", true, outW,
         L"TITLE_EXCHANGEFILE_OPEN"},
        {"cancelled", 0, outW + L"/*.vaz", std::nullopt, false, outW + L"/", L"TITLE_EXCHANGEFILE_WRITE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileChoosingScreen screen;
        screen.answer = c.answer;
        core.setPresenter(&screen);
        vc_TokenString result(vc_String(L"before"));
        const int chosen =
            dialogs.getFileName(c.mode, vc_String(c.startPath.c_str()), vc_String(L"*.vaz"), 0, 0, result);
        core.setPresenter(nullptr);
        ASSERT_EQ(screen.asked.size(), 1u);
        const ui::FileChoice& asked = screen.asked[0];
        EXPECT_EQ(asked.open, c.open);
        EXPECT_EQ(asked.initialPath, c.folder);
        EXPECT_EQ(asked.filter, L"*.vaz|*.vaz||");
        const std::wstring title = zel_LangInterface::langStr(vc_String(c.titleKey)).wstr();
        EXPECT_EQ(asked.title, title);
        EXPECT_NE(title, c.titleKey) << "a text of the language file, not its key";
        if (c.answer && (!c.open || std::filesystem::exists(std::filesystem::path(*c.answer)))) {
            EXPECT_EQ(chosen, 1);
            EXPECT_EQ(result.wstr(), *c.answer) << "the whole path is the result's text";
        } else {
            EXPECT_EQ(chosen, 0);
            EXPECT_EQ(result.wstr(), L"before");
        }
    }
}

TEST_F(ExchangeDialogsTest, TheFolderDialogShowsTheTitleAndStartFolderAndAnswersTheChoice)
{
    const std::wstring start = std::filesystem::path(dir.file("prj")).wstring();
    const std::wstring typed = std::filesystem::path(dir.file("prj")).wstring() + L"/aucotec";
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "cancel");
        std::wstring caption, shown;
        core.script().then([&] {
            auto* dialog = dynamic_cast<giu_FolderDialog*>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            caption = dialog->text();
            shown = dialog->folderLine()->text();
            core.type(dialog->folderLine()->handle(), typed);
            core.click(ok ? dialog->okButton()->handle() : dialog->cancelButton()->handle());
        });
        vc_String folder(L"unchanged");
        const int chosen = dialogs.getDirectory(vc_String(L"Exchange folder"), vc_String(start.c_str()), folder);
        EXPECT_EQ(caption, L"Exchange folder");
        EXPECT_EQ(shown, start);
        EXPECT_EQ(chosen, ok ? 1 : 0);
        EXPECT_EQ(folder.wstr(), ok ? typed : std::wstring(L"unchanged"));
    }
}

TEST_F(ExchangeDialogsTest, TheSelectionTableMarksThePreselectedAndAppendsTheChosenOnOk)
{
    std::vector<zel_WorldObject*> pipes;
    Objects rows;
    for (const wchar_t* name : {L"P1", L"P2", L"P3"}) {
        zel_WorldObject* pipe = world("ZEL-PIPE");
        pipe->setName(zel_UcString(name));
        pipes.push_back(pipe);
        rows.append(pipe);
    }
    const struct {
        const char* what;
        bool ok;
        bool answer;
        std::vector<zel_PropertyObject*> chosen;
    } cases[] = {
        // The one kept from before stays first.
        {"OK: the preselected rows are chosen", true, true, {pipes[0], pipes[1], pipes[2]}},
        {"cancel: nothing is chosen", false, false, {pipes[0]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Objects preselected;
        preselected.append(pipes[2]);
        preselected.append(pipes[1]);
        Objects chosen;
        chosen.append(pipes[0]);
        std::wstring caption;
        std::vector<zel_PropertyObject*> selected;
        core.script().then([&] {
            auto* dialog = dynamic_cast<zel_TableDialog*>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            caption = dialog->text();
            for (zel_PropertyObject* pipe : {pipes[0], pipes[1], pipes[2]})
                if (dialog->tableView()->isSelected(pipe))
                    selected.push_back(pipe);
            core.click(c.ok ? dialog->okButton()->handle() : dialog->cancelButton()->handle());
        });
        const bool accepted = dialogs.runSelection(vc_String(L"Pipes to write"), rows, zel_UcTokenString(L"", L";"),
                                                   zel_TokenString("P_name", ";"), 1, preselected, chosen);
        EXPECT_EQ(accepted, c.answer);
        EXPECT_EQ(caption, L"Pipes to write");
        EXPECT_EQ(selected, (std::vector<zel_PropertyObject*>{pipes[1], pipes[2]}));
        std::vector<zel_PropertyObject*> got;
        for (std::uint32_t i = 0; i < chosen.count(); ++i)
            got.push_back(chosen.at(i));
        EXPECT_EQ(got, c.chosen);
        EXPECT_EQ(rows.count(), 3u) << "the rows stay the caller's";
    }
}

// The program's start-up gives the ERP runs' wait for a bridge's answer the
// layer's wait cursor and file dialog: when no result file came, the user
// picks one (an existing file, offered from the folder it was awaited in),
// unless the run asked to go on quietly.
TEST_F(ExchangeDialogsTest, AnAnswerThatDoesNotComeIsPickedInTheFileDialog)
{
    ErpInterface::WaitHost* installed = ErpInterface::setWaitHost(nullptr);
    ErpInterface::setWaitHost(installed);
    ASSERT_NE(dynamic_cast<giu_ErpWaitHost*>(installed), nullptr) << "the start-up installs the layer's wait";

    const std::string in = dir.file("in");
    std::filesystem::create_directories(in);
    const std::wstring inW = std::filesystem::path(in).wstring();
    dbtest::writeBytes(in + "/picked.tmp", "answer");
    const struct {
        const char* what;
        bool quiet;
        bool outerBusy;
        std::optional<std::wstring> answer;
        bool result;
        std::wstring path;
        std::size_t questions;
    } cases[] = {
        {"no answer: the user picks one", false, false, inW + L"/picked.tmp", true, inW + L"/picked.tmp", 1},
        {"the user cancels", false, false, std::nullopt, false, inW + L"/ANSWER_*.tmp", 1},
        {"a picked name that is no file is none", false, false, inW + L"/gone.tmp", false, inW + L"/ANSWER_*.tmp", 1},
        {"quiet: nobody is asked", true, false, inW + L"/picked.tmp", false, inW + L"/ANSWER_*.tmp", 0},
        {"inside its caller's busy phase", false, true, inW + L"/picked.tmp", true, inW + L"/picked.tmp", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileChoosingScreen screen;
        screen.answer = c.answer;
        core.setPresenter(&screen);
        if (c.outerBusy)
            giu_GuiContext::instance().beginBusy();
        ErpInterface erp;
        erp.resultWaitTime = 0;
        vc_String path((inW + L"/ANSWER_*.tmp").c_str());
        const bool found = erp.waitForResultFile(path, c.quiet);
        const bool busyAfter = VNotifier::instance().isBusy();
        if (c.outerBusy)
            giu_GuiContext::instance().endBusy();
        core.setPresenter(nullptr);
        EXPECT_EQ(found, c.result);
        EXPECT_EQ(path.wstr(), c.path);
        EXPECT_EQ(busyAfter, c.outerBusy) << "the cursor the wait replaced is back";
        ASSERT_EQ(screen.asked.size(), c.questions);
        if (c.questions == 0)
            continue;
        const ui::FileChoice& asked = screen.asked[0];
        EXPECT_TRUE(asked.open) << "an existing file";
        EXPECT_EQ(asked.initialPath, inW + L"/");
        EXPECT_EQ(asked.filter, L"*.tmp|*.tmp;*.*||");
        const std::wstring title = zel_LangInterface::langStr(vc_String(L"TITLE_SELECTIMPORTFILE")).wstr();
        EXPECT_EQ(asked.title, title);
        EXPECT_NE(title, L"TITLE_SELECTIMPORTFILE") << "a text of the language file, not its key";
        EXPECT_FALSE(screen.busyWhileAsked[0]) << "the user is asked under the plain cursor";
    }
}

}  // namespace exchange_dialogs_test_cpp
