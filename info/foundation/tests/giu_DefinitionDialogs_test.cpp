// The dialogs of the definition-file commands on the headless core: the
// option words of the initialisation dialog for its check boxes, cancel and
// a layout that cannot be loaded, the boxes it opens with, the questions and
// information boxes with and without a main view, the start-up's
// installation, and an initialisation run that takes its options from the
// dialog.

#include "info_test_support.h"

#include "giu_DefinitionDialogs.h"
#include "giu_StartUp.h"
#include "kit.h"
#include "mfc_initdialog.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_UserManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "win_test_support.h"
#include "zel_DefinitionDialogs.h"
#include "zel_LangInterface.h"
#include "zel_NewDefaultsCmd.h"
#include "zel_UnitElement.h"
#include "zel_UpdateManagerInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace giu_definitiondialogs_test {

using infotest::InfoTest;

class DefinitionDialogsTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
    }
    static mfc_InitDialog* dialog()
    {
        return kit_cast<mfc_InitDialog>(VWindow::fromHandle(ui::Core::instance().topModal()));
    }
    static VCheckBox* box(const wchar_t* name) { return kit_cast<VCheckBox>(dialog()->findControl(vc_String(name))); }
    // The boxes as the dialog shows them, "1"/"0" in option order.
    static std::wstring shown()
    {
        std::wstring states;
        for (const wchar_t* name : mfc_InitDialog::kBoxNames)
            states += box(name) != nullptr && box(name)->isChecked() ? L'1' : L'0';
        return states;
    }
    // Runs the initialisation question: act on the open dialog, then end it
    // with OK (or cancel).
    int ask(vc_TokenString& options, const std::function<void()>& act, bool ok = true)
    {
        core.script().then([this, act, ok] {
            act();
            core.click((ok ? dialog()->okButton() : dialog()->cancelButton())->handle());
        });
        return dialogs.initDialog(options);
    }

    giu_DefinitionDialogs dialogs;
};

TEST_F(DefinitionDialogsTest, TheOptionWordsFollowTheCheckBoxesTheUserLeaves)
{
    struct Case {
        const char* what;
        std::vector<const wchar_t*> clicked;
        const wchar_t* words;
    };
    const Case cases[] = {
        {"as it opens", {}, L"1;1;0;0;0;0;0"},
        {"no module files, the article database", {L"modulefiles", L"articledatabase"}, L"0;1;0;0;0;0;1"},
        {"default objects written first, from the library folder",
         {L"writedefaultfiles", L"libraryfolder"},
         L"1;1;1;1;0;0;0"},
        {"only the databases brought up to date",
         {L"modulefiles", L"defaultobjects", L"projectdatabases", L"systemdatabase", L"articledatabase"},
         L"0;0;0;0;1;1;1"},
        {"everything",
         {L"writedefaultfiles", L"libraryfolder", L"projectdatabases", L"systemdatabase", L"articledatabase"},
         L"1;1;1;1;1;1;1"},
        {"nothing", {L"modulefiles", L"defaultobjects"}, L"0;0;0;0;0;0;0"},
        {"a box clicked twice is as it was", {L"systemdatabase", L"systemdatabase"}, L"1;1;0;0;0;0;0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vc_TokenString options(vc_String(L""), vc_String(L";"));
        ASSERT_EQ(ask(options,
                      [&] {
                          for (const wchar_t* name : c.clicked)
                              EXPECT_TRUE(core.click(box(name)->handle())) << vc_String(name).copyAsUTF8();
                      }),
                  0);
        EXPECT_EQ(options.wstr(), c.words);
        EXPECT_EQ(options.wordNumber(), 7);
    }
}

// The changes made before the initialisation reach the views and the
// database before its dialog shows: nothing is pending while it asks.
TEST_F(DefinitionDialogsTest, PendingChangesAreFlushedBeforeTheDialogShows)
{
    zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance();
    updates->changeStarting();
    ASSERT_TRUE(updates->isPending());
    bool pendingWhileShown = true;
    vc_TokenString options(vc_String(L""), vc_String(L";"));
    ask(options, [&] { pendingWhileShown = updates->isPending(); });
    EXPECT_FALSE(pendingWhileShown);
}

TEST_F(DefinitionDialogsTest, ItOpensOnTheHeadlessDefaultsWithItsTexts)
{
    vc_TokenString headless(vc_String(L""), vc_String(L";"));
    zel_DefinitionDialogs().initDialog(headless);
    std::wstring opened;
    std::wstring caption;
    std::wstring moduleText;
    vc_TokenString options(vc_String(L""), vc_String(L";"));
    ask(options, [&] {
        opened = shown();
        caption = dialog()->loadedDialog()->text();
        moduleText = box(L"modulefiles")->text();
    });
    std::wstring expected;
    for (int i = 0; i < mfc_InitDialog::kOptions; ++i)
        expected += headless.word(i).wstr() == L"1" ? L'1' : L'0';
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(opened, L"1100000");
    EXPECT_EQ(caption, zel_LangInterface::langStr(L"INFO_INITDB").wstr());
    EXPECT_EQ(moduleText, zel_LangInterface::langStr(L"TEXT_INITDB_MODULEFILES").wstr());
}

TEST_F(DefinitionDialogsTest, TheDialogOpensOnTheWordsItIsGiven)
{
    // The dialog itself shows the words it is handed; a missing word is off.
    for (const wchar_t* given : {L"0;0;1;0;1;0;1", L"1;0;0;1", L""}) {
        SCOPED_TRACE(vc_String(given).copyAsUTF8());
        vc_TokenString options(vc_String(given), vc_String(L";"));
        std::wstring opened;
        core.script().then([&] {
            opened = shown();
            core.click(dialog()->okButton()->handle());
        });
        ASSERT_EQ(mfc_initdialog(options), 0);
        vc_TokenString expected(vc_String(given), vc_String(L";"));
        std::wstring states;
        for (int i = 0; i < mfc_InitDialog::kOptions; ++i)
            states += expected.wordNumber() > i && expected.word(i).wstr() == L"1" ? L'1' : L'0';
        EXPECT_EQ(opened, states);
    }
}

TEST_F(DefinitionDialogsTest, CancelClosingAndAMissingLayoutAreCancellations)
{
    struct Case {
        const char* what;
        std::function<void(ui::Script&)> script;
        bool layouts;
    };
    const Case cases[] = {
        {"cancel after changes",
         [](ui::Script& script) {
             script.then([] {
                 ui::Core::instance().click(box(L"articledatabase")->handle());
                 ui::Core::instance().click(dialog()->cancelButton()->handle());
             });
         },
         true},
        {"closed by its close box", [](ui::Script& script) { script.close(); }, true},
        // The user is told that the dialog cannot be shown.
        {"no layout to show", [](ui::Script& script) { script.answer(1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core.reset();
        useLayouts(c.layouts ? infotest::layerLayouts() : infotest::testLayouts());
        c.script(core.script());
        vc_TokenString options(vc_String(L""), vc_String(L";"));
        EXPECT_NE(dialogs.initDialog(options), 0);
        EXPECT_EQ(options.wstr(), L"") << "nothing chosen";
        EXPECT_TRUE(core.script().empty());
        EXPECT_EQ(core.messageBoxes().size(), c.layouts ? 0u : 1u);
    }
}

// The questions keep their texts as they come ("%" and all) and go to the
// main view's message boxes when there is one, else to the layer's
// information dialog.
TEST_F(DefinitionDialogsTest, QuestionsAndInformationsGoToTheMainViewWhenThereIsOne)
{
    {
        infotest::MainViewScope mainView;
        struct Case {
            bool defaultYes;
            int answer;
            bool expected;
        };
        // The message box answers: 6 yes, 7 no, 1 OK.
        for (const Case c : {Case{false, 6, true}, Case{false, 7, false}, Case{true, 6, true}, Case{true, 7, false}}) {
            core.script().answer(c.answer);
            EXPECT_EQ(dialogs.askYesNo(vc_String(L"Write"), vc_String(L"100% sure?"), c.defaultYes), c.expected);
        }
        core.script().answer(1);
        dialogs.infoBox(vc_String(L"Initialise"), vc_String(L"The file C:\\a%sb.uni does not exist."));
        const auto& boxes = core.messageBoxes();
        ASSERT_EQ(boxes.size(), 5u);
        EXPECT_EQ(boxes[0].caption, L"Write");
        EXPECT_EQ(boxes[0].text, L"100% sure?");
        EXPECT_NE(boxes[0].flags, boxes[2].flags) << "the default button follows the default answer";
        EXPECT_EQ(boxes[4].caption, L"Initialise");
        EXPECT_EQ(boxes[4].text, L"The file C:\\a%sb.uni does not exist.");
        EXPECT_TRUE(core.questions().empty());
    }

    // Without a main view: Yes, No, and closed without a button.
    struct Case {
        int button;
        bool defaultYes;
        bool expected;
    };
    for (const Case c : {Case{1, false, true}, Case{2, true, false}, Case{0, true, true}, Case{0, false, false}}) {
        core.script().answer(c.button);
        EXPECT_EQ(dialogs.askYesNo(vc_String(L"Articles"), vc_String(L"Delete?"), c.defaultYes), c.expected)
            << "button " << c.button;
    }
    ASSERT_EQ(core.questions().size(), 4u);
    EXPECT_EQ(core.questions()[0].question.caption, L"Articles");
    EXPECT_EQ(core.questions()[0].question.text, L"Delete?");
    EXPECT_EQ(core.questions()[0].question.buttons,
              (std::vector<std::wstring>{zel_LangInterface::langStr(L"BUTTON_YES").wstr(),
                                         zel_LangInterface::langStr(L"BUTTON_NO").wstr()}));
    EXPECT_EQ(core.messageBoxes().size(), 5u) << "no message box without a main view";
}

TEST_F(DefinitionDialogsTest, TheStartUpInstallsTheLayersDialogsOnce)
{
    zel_DefinitionDialogs* before = zel_DefinitionDialogs::install(nullptr);
    zel_startUpInfo();
    zel_DefinitionDialogs* first = &zel_DefinitionDialogs::instance();
    zel_startUpInfo();
    EXPECT_NE(dynamic_cast<giu_DefinitionDialogs*>(first), nullptr);
    EXPECT_EQ(&zel_DefinitionDialogs::instance(), first) << "the same dialogs, not a new set per start-up";
    zel_DefinitionDialogs::install(before);
}

// The initialisation command with the layer's dialogs on a stored project:
// what the user leaves checked decides what is read.
class InitialisationRunTest : public infotest::InfoProjectTest {
protected:
    std::string extraIni() const override { return "DEFAULT_PATH=" + dir.file("modules") + "\n"; }
    void SetUp() override
    {
        std::filesystem::create_directories(dir.file("modules"));
        wintest::writeBytes(dir.file("modules/plant.uni"), "BASEUNIT;UNIT;FACTOR;ADDEND\nm;mm;0.001;0\n");
        InfoProjectTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        previous = zel_DefinitionDialogs::install(&dialogs);
        administrator(true);
    }
    void TearDown() override
    {
        administrator(false);
        zel_DefinitionDialogs::install(previous);
        layouts.reset();
        InfoProjectTest::TearDown();
    }
    static void administrator(bool on)
    {
        ow_UserManager::instance()->setBasicRights(on, false, false, false, false, false, false, false, false, false,
                                                   false, false, false);
    }
    int units() const
    {
        ow_accessData* data = db->accessData(db->definitionDbName());
        vc_Collection<zel_UnitElement> all;
        if (data != nullptr && data->globalElements != nullptr)
            data->globalElements->unitElements(vc_String(L""), all);
        return static_cast<int>(all.count());
    }

    giu_DefinitionDialogs dialogs;
    zel_DefinitionDialogs* previous = nullptr;
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

TEST_F(InitialisationRunTest, TheBoxesTheUserLeavesCheckedChooseWhatIsRead)
{
    struct Case {
        const char* what;
        const wchar_t* clicked;  // null: none
        bool ok;
        int units;
    };
    const Case cases[] = {
        {"module files unchecked", L"modulefiles", true, 0},
        {"cancelled", nullptr, false, 0},
        {"as it opens", nullptr, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int shown = 0;
        core.script().then([&] {
            auto* dialog = kit_cast<mfc_InitDialog>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            ++shown;
            if (c.clicked != nullptr)
                core.click(dialog->findControl(vc_String(c.clicked))->handle());
            core.click((c.ok ? dialog->okButton() : dialog->cancelButton())->handle());
        });
        zel_NewDefaultsCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(core.script().empty());
        EXPECT_EQ(units(), c.units);
    }
}

}  // namespace giu_definitiondialogs_test
