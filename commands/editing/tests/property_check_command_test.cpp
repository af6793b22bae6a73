// The property check command's steps: the rule files it offers, the choice
// through the main view, a scripted choice and its own dialog, the old
// table choice, cancelling, the table of findings, the held-back autosave,
// the run by class name, and the check of a logistic container.
#include "property_check_world.h"

#include "CmdSystem.h"
#include "cm_CheckFileDialog.h"
#include "giu_GuiContext.h"
#include "mi_CheckFileChoice.h"
#include "ow_KernelState.h"
#include "ow_LogiContainer.h"
#include "zel_InfoManager.h"
#include "zel_PropertyCheckDialog.h"
#include "zel_TokenString.h"

namespace propertychecktest {
namespace {

// A choice that answers from a script and records what it was offered and
// whether the autosave was held back meanwhile.
class ScriptedChoice : public mi_CheckFileChoice {
public:
    int choose(const vc_Collection<zel_UcTokenString>& files, zel_PropertyObject* object,
               vc_Collection<vc_String>& paths) override
    {
        ++asked;
        offered.clear();
        for (std::uint32_t i = 0; i < files.count(); ++i)
            offered.push_back(narrow(*files.at(i)));
        checked = object;
        heldBack = ow_GlobalContext::instance().kernelState().isOldCheckInOut();
        for (const std::string& path : answer)
            paths.append(new vc_String(path.c_str()));
        return result;
    }
    std::vector<std::string> answer;
    int result = 0;
    int asked = 0;
    std::vector<std::string> offered;
    zel_PropertyObject* checked = nullptr;
    bool heldBack = false;
};

// A main view whose rule-file choice puts its paths in and gives its result.
class ChoosingView : public zel_InfoManager {
public:
    ChoosingView() : zel_InfoManager(false) {}
    void* newLogicAnalyser(std::intptr_t files, std::intptr_t object, std::intptr_t paths) override
    {
        ++asked;
        offeredCount = reinterpret_cast<const vc_Collection<zel_UcTokenString>*>(files)->count();
        checked = reinterpret_cast<zel_PropertyObject*>(object);
        auto* chosen = reinterpret_cast<vc_Collection<vc_String>*>(paths);
        for (const std::string& path : answer)
            chosen->append(new vc_String(path.c_str()));
        return reinterpret_cast<void*>(static_cast<std::intptr_t>(result));
    }
    // The result table of the main view: our table, on no parent (this view
    // is no window of its own).
    void* newCheckTableDialog(int kind) override
    {
        kinds.push_back(kind);
        table = new zel_PropertyCheckDialog(nullptr);
        return table;
    }
    void deleteTableDialog(void* dialog) override
    {
        EXPECT_EQ(dialog, table);
        delete static_cast<zel_PropertyCheckDialog*>(dialog);
        table = nullptr;
        ++givenBack;
    }
    zel_PropertyCheckDialog* table = nullptr;
    std::vector<int> kinds;
    int givenBack = 0;
    std::vector<std::string> answer;
    int result = 0;
    int asked = 0;
    std::uint32_t offeredCount = 0;
    zel_PropertyObject* checked = nullptr;
};

class CommandTest : public CheckWorld {
protected:
    void SetUp() override
    {
        CheckWorld::SetUp();
        // A main view is registered only where a case asks for it: the
        // command's own dialogs are parented on it, and this one is no window.
        previousView = giu_GuiContext::instance().mainView();
        giu_GuiContext::instance().setMainView(nullptr);
        previousChoice = zel_CheckPropertyCmd::installFileChoice(&choice);
        standard = writeRules("standard.chk", "ZEL-PUMP;;DN;=;100;ERROR;standard size\n"
                                              "ZEL-VALV;;DN;<;100;WARNING;small valve;PN\n");
        writeRules("b_pipes.chk", "ZEL-PLIN;;PN;>;10;TIP;high rating\n");
        writeRules("sub/c_more.chk", "");
        writeRules("ENGLISH/!Online_CHK/online.chk", "ZEL-PUMP;;DN;=;100;ERROR;online\n");
        writeRules("notes.txt", "no rule file");
    }
    void TearDown() override
    {
        zel_CheckPropertyCmd::installFileChoice(previousChoice);
        giu_GuiContext::instance().setMainView(previousView);
        CheckWorld::TearDown();
    }

    // Answers the next result table: its title and findings recorded, then OK.
    void answerFindings()
    {
        core.script().then([this] {
            auto* dialog = dynamic_cast<zel_PropertyCheckDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr) << "no result table";
            shownTitle = narrow(zel_UcString(dialog->text().c_str()));
            vc_Collection<zel_PropertyObject> rows;
            dialog->tableView()->shownObjects(rows);
            shown.clear();
            for (std::uint32_t i = 0; i < rows.count(); ++i)
                shown.push_back(findingText(rows.at(i)));
            core.click(dialog->okButton()->handle());
        });
    }
    bool heldBack() const { return ow_GlobalContext::instance().kernelState().isOldCheckInOut(); }

    ChoosingView view;
    ScriptedChoice choice;
    std::string standard;
    std::string shownTitle;
    std::vector<std::string> shown;

private:
    zel_InfoManager* previousView = nullptr;
    mi_CheckFileChoice* previousChoice = nullptr;
};

TEST_F(CommandTest, TheRuleFilesOfTheConfigurationAreOfferedByNameButNotTheOnlineChecks)
{
    zel_CheckPropertyCmd command(area);
    command.listCheckFiles();
    std::vector<std::string> entries;
    for (std::uint32_t i = 0; i < command.checkFiles().count(); ++i)
        entries.push_back(narrow(*command.checkFiles().at(i)));
    const std::string folder = dir.file("cfg");
    EXPECT_EQ(entries, (std::vector<std::string>{"AUTOCHECK;b_pipes;" + folder + "\\b_pipes.chk",
                                                 "AUTOCHECK;c_more;" + folder + "\\sub\\c_more.chk",
                                                 "AUTOCHECK;standard;" + folder + "\\standard.chk"}));
}

TEST_F(CommandTest, AScriptedChoiceRunsTheChosenFilesAndShowsTheFindings)
{
    choice.answer = {standard};
    answerFindings();
    zel_CheckPropertyCmd command(area);
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(choice.asked, 1);
    EXPECT_EQ(choice.checked, area);
    EXPECT_EQ(choice.offered.size(), 3u);
    EXPECT_TRUE(choice.heldBack) << "the autosave is held back while the command runs";
    EXPECT_FALSE(heldBack()) << "and given free at its end";
    EXPECT_EQ(shownTitle, "Property check");
    EXPECT_EQ(shown, (std::vector<std::string>{"Error | Pump | Nominal size = 100 | standard size",
                                               "Warning | Valve | Nominal size < 100 | small valve | PN=10"}));
    vc_Collection<zel_UcString> selected;
    command.getSelectedFiles(selected);
    ASSERT_EQ(selected.count(), 1u);
    EXPECT_EQ(narrow(*selected.at(0)), standard);
}

TEST_F(CommandTest, TheMainViewsChoiceIsTakenAndItsAnswerEndsOrGoesOn)
{
    giu_GuiContext::instance().setMainView(&view);
    const struct {
        const char* what;
        std::vector<std::string> answer;
        int result;
        int runResult;
        int findings;
        int ours;  // whether our choice is asked
    } cases[] = {
        {"go on", {standard}, 0, 1, 2, 0}, {"end", {standard}, 4, 4, 0, 0}, {"nothing chosen", {}, 0, 1, 2, 1}};
    choice.answer = {standard};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view.answer = c.answer;
        view.result = c.result;
        view.asked = 0;
        view.kinds.clear();
        choice.asked = 0;
        if (c.result == 0)
            answerFindings();
        zel_CheckPropertyCmd command(area);
        EXPECT_EQ(command.run(), c.runResult);
        EXPECT_EQ(view.asked, 1) << "the main view is asked first";
        EXPECT_EQ(view.checked, area);
        EXPECT_EQ(view.offeredCount, 3u);
        EXPECT_EQ(choice.asked, c.ours) << "ours only when the main view chose nothing";
        EXPECT_EQ(command.findingCount(), c.findings);
        EXPECT_EQ(view.kinds, c.result == 0 ? std::vector<int>{3127} : std::vector<int>{})
            << "the main view's result table";
        EXPECT_EQ(shown.size(), std::size_t(c.findings));
        EXPECT_FALSE(heldBack());
        shown.clear();
    }
    EXPECT_EQ(view.givenBack, 2);
    giu_GuiContext::instance().setMainView(nullptr);
}

TEST_F(CommandTest, ACancelledChoiceEndsTheCommandBeforeAnyCheck)
{
    choice.answer = {standard};
    choice.result = 1;
    zel_CheckPropertyCmd command(area);
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(command.findingCount(), 0);
    EXPECT_EQ(command.checkRules().count(), 0u) << "nothing is read after a cancel";
    EXPECT_FALSE(heldBack());
    EXPECT_TRUE(core.script().empty()) << "no table is shown";
}

TEST_F(CommandTest, OnlyListingTheChosenFilesReadsNone)
{
    choice.answer = {standard};
    zel_CheckPropertyCmd command(area);
    command.setSelectOnly(true);
    command.listCheckFiles();
    EXPECT_EQ(command.chooseCheckFiles(), 0);
    EXPECT_EQ(command.checkRules().count(), 0u);
    vc_Collection<zel_UcString> selected;
    command.getSelectedFiles(selected);
    ASSERT_EQ(selected.count(), 1u);
    EXPECT_EQ(narrow(*selected.at(0)), standard);
    ow_GlobalContext::instance().kernelState().setOldCheckInOut(false);
}

TEST_F(CommandTest, TheOldChoiceIsATableOfTheRuleFiles)
{
    wintest::ScopedEnv old("INVOKE_OLD_LOGIC_ANALYSER", "1");
    vc_Environment::reload();
    // The rows are named by the paths as the configuration lists them.
    const std::string listed = dir.file("cfg") + "\\standard.chk";
    chooseRows({listed});
    answerFindings();
    zel_CheckPropertyCmd command(area);
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(view.asked, 0);
    EXPECT_EQ(choice.asked, 0);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].size(), 3u) << "one row per rule file";
    EXPECT_EQ(shown.size(), 2u);

    chooseRows({listed}, false);
    zel_CheckPropertyCmd cancelled(area);
    EXPECT_EQ(cancelled.run(), 1);
    EXPECT_EQ(cancelled.findingCount(), 0);
    EXPECT_FALSE(heldBack());
    vc_Environment::reload();
}

TEST_F(CommandTest, OurDialogMarksFilesByDoubleClickAllAndNone)
{
    zel_CheckPropertyCmd::installFileChoice(nullptr);
    const struct {
        const char* what;
        std::vector<int> toggled;  // rows whose mark is turned, in order
        bool all;
        bool ok;
        std::vector<int> result;  // rows whose paths come back
    } cases[] = {
        {"two marked", {2, 0}, false, true, {0, 2}},
        {"marked twice is unmarked", {1, 1}, false, true, {1}},
        {"all", {}, true, true, {0, 1, 2}},
        {"cancel", {0}, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_CheckPropertyCmd command(area);
        command.listCheckFiles();
        cm_CheckFileDialog dialog;
        core.script().then([&] {
            ASSERT_EQ(dialog.fileList()->rowCount(), 3);
            // The files' paths as the system writes them, each that of its row.
            const ui::WindowInfo* list = core.info(dialog.fileList()->handle());
            ASSERT_NE(list, nullptr);
            for (std::size_t row = 0; row < list->rows.size(); ++row) {
                const std::wstring shownPath = list->rows[row].at(2);
                EXPECT_EQ(shownPath.find(L'\\'), std::wstring::npos) << narrow(zel_UcString(shownPath.c_str()));
                EXPECT_TRUE(std::filesystem::exists(narrow(zel_UcString(shownPath.c_str()))))
                    << narrow(zel_UcString(shownPath.c_str()));
            }
            for (int row : c.toggled) {
                dialog.fileList()->setChosenRow(row);
                core.leftButtonDoubleClick(dialog.fileList()->handle(), 0, 0);
            }
            if (c.all)
                core.click(dialog.findControl(vc_String(L"allbutton"))->handle());
            core.click(c.ok ? dialog.okButton()->handle() : dialog.cancelButton()->handle());
        });
        vc_Collection<vc_String> paths;
        EXPECT_EQ(dialog.choose(command.checkFiles(), area, paths), c.ok ? 0 : 1);
        std::vector<std::string> got;
        for (std::uint32_t i = 0; i < paths.count(); ++i)
            got.push_back(narrow(zel_UcString(paths.at(i)->asWChar())));
        std::vector<std::string> wanted;
        for (int row : c.result)
            wanted.push_back(narrow(zel_UcString(command.checkFiles().at(std::uint32_t(row))->word(2))));
        EXPECT_EQ(got, wanted);
        paths.clearAndDestroy();
    }
}

TEST_F(CommandTest, TheCommandRunsByItsClassName)
{
    choice.answer = {standard};
    answerFindings();
    EXPECT_TRUE(CmdSystem::instance().runCommand("zel_CheckPropertyCmd", unit2, nullptr));
    EXPECT_EQ(shown, (std::vector<std::string>{"Warning | Valve | Nominal size < 100 | small valve | PN=10"}));
    EXPECT_FALSE(heldBack());
}

TEST_F(CommandTest, WithoutAnObjectNothingIsCheckedAndTheTableIsEmpty)
{
    choice.answer = {standard};
    answerFindings();
    zel_CheckPropertyCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(shown.empty());
    zel_CheckPropertyCmd tree;
    tree.checkObjectTree();
    EXPECT_EQ(tree.findingCount(), 0);
}

TEST_F(CommandTest, AProjectIsCheckedWithItsWorldObjects)
{
    const std::string path = writeRules("project.chk", "ZEL-PUMP;;DN;=;100;ERROR;pump\n"
                                                       "*;;PN;=;16;TIP;rating 16\n");
    EXPECT_EQ(check(plant, readFile(path)), "Error | Pump | Nominal size = 100 | pump\n"
                                            "Tip | PL1 | Pressure rating = 16 | rating 16\n")
        << "the pipeline is a world object of the project, below no area";
}

TEST_F(CommandTest, AContainerKeepsTheFindingsOfItsObject)
{
    auto* container = makeIn<ow_LogiContainer>(project());
    container->setCheckObject(area);
    set(container, "CHECK_FILEPATH", vc_String(standard.c_str()).asWChar());
    set(container, "COUNT", L"7");
    container->addObject(motor);
    zel_CheckPropertyCmd command;
    command.checkContainer(container);
    EXPECT_EQ(narrow(zel_UcString(container->getPropertyValue(L"COUNT").asWChar())), "2");
    vc_Collection<zel_TokenString> entries;
    container->collectErrors(entries);
    ASSERT_EQ(entries.count(), 2u);
    EXPECT_EQ(std::string(entries.at(0)->asChar()), "Error;Nominal size = 100;standard size");
    EXPECT_EQ(std::string(entries.at(1)->asChar()), "Warning;Nominal size < 100;small valve");
    vc_Collection<zel_PropertyObject> held;
    container->collectObjects(held);
    EXPECT_EQ(nptest::names(held), (std::vector<std::string>{"Pump", "Valve"})) << "the motor was taken out";

    auto* empty = makeIn<ow_LogiContainer>(project());
    zel_CheckPropertyCmd none;
    none.checkContainer(empty);
    EXPECT_EQ(none.findingCount(), 0) << "a container without object checks nothing";
}

}  // namespace
}  // namespace propertychecktest
