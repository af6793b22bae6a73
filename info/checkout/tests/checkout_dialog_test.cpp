// The check-out dialog on the headless core: the guard against checking a
// work copy out again, the controls after set-up, the exclusive document
// choices, the option bits read from the boxes, the list of target
// databases for each server setting, the protocol in the editor and the
// switch to the work copy.

#include "checkout_world.h"

#include "QBRDatabaseMgr.h"
#include "gi_CheckOut.h"
#include "giu_CheckDialogs.h"
#include "giu_GuiContext.h"
#include "giu_PopupUtil.h"
#include "kit.h"
#include "ow_Database.h"
#include "ow_UserManager.h"
#include "win_hostprobe.h"
#include "zel_CmdInfoManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyValueBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace checkout_dialog_test {

namespace opt = gi_CheckOutOption;

class CheckOutDialogTest : public cotest::CheckOutWorldTest {
protected:
    void load(gi_CheckOut& dialog, bool copy)
    {
        dialog.copyMode = copy;
        dialog.loadDialog(vc_String(L"igendlgf.vrf"), vc_String(copy ? L"CheckCopy" : L"CheckOut"));
        ASSERT_NE(dialog.loadedDialog(), nullptr);
        dialog.setUpControls();
    }
    static bool checked(gi_CheckOut& dialog, const wchar_t* name)
    {
        auto* box = kit_cast<VCheckBox>(dialog.findControl(vc_String(name)));
        return box != nullptr && box->isChecked();
    }
    static bool enabled(gi_CheckOut& dialog, const wchar_t* name)
    {
        VWindow* control = dialog.findControl(vc_String(name));
        return control != nullptr && control->isEnabled();
    }
    static bool hidden(gi_CheckOut& dialog, const wchar_t* name)
    {
        VWindow* control = dialog.findControl(vc_String(name));
        return control == nullptr || control->isHidden();
    }
    static std::vector<std::wstring> listed(gi_CheckOut& dialog, const wchar_t* name)
    {
        auto* list = kit_cast<zel_PropertyValueBox>(dialog.findControl(vc_String(name)));
        return list != nullptr ? list->entries() : std::vector<std::wstring>{};
    }
    std::string script(const char* name, const std::string& log)
    {
        const std::string path = dir.file(name);
        wintest::writeBytes(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + log + "'\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
    std::string waitForFile(const std::string& path)
    {
        for (int i = 0; i < 300; ++i) {
            if (std::filesystem::exists(path)) {
                const std::string text = wintest::readBytes(path);
                if (!text.empty() && text.back() == '\n')
                    return text;
            }
            ::usleep(10000);
        }
        return std::string();
    }
};

TEST_F(CheckOutDialogTest, AWorkCopyIsNotCheckedOutAgain)
{
    zel_WorldObject* pump = named("ZEL-PUMP", L"P-1");
    struct Case {
        const char* what;
        bool workCopy;
        bool several;
    };
    const Case cases[] = {
        {"plain project, one object", false, false},
        {"plain project, a selection", false, true},
        {"work copy, one object", true, false},
        {"work copy, a selection", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.workCopy) {
            ow_CheckPrjManager* manager = project->getCheckPrjManager();
            ASSERT_NE(manager, nullptr);
            ow_OutSession* session = manager->createTargetSession(zel_UcString(L"from server"), zel_UcString(L"anna"),
                                                                  zel_String("plant.prj"));
            ASSERT_NE(session, nullptr);
            session->addCheckObject(pump);
        }
        EXPECT_EQ(gi_CheckOut::hasCheckSession(project), c.workCopy);
        cotest::ShownMessages shown;
        gi_CheckOut dialog;
        bool ran = false;
        core.script().then([&] {
            ran = true;
            dialog.close();
        });
        if (c.several) {
            vc_Collection<zel_PropertyObject> selection;
            selection.append(pump);
            selection.append(named("ZEL-PIPE", L"X-1"));
            dialog.openForObjects(selection, false);
        } else {
            dialog.open(pump, false);
        }
        core.script().clear();
        EXPECT_EQ(ran, !c.workCopy);
        EXPECT_EQ(dialog.loadedDialog() != nullptr, !c.workCopy);
        EXPECT_EQ(dialog.objects.count(), c.workCopy ? 0u : (c.several ? 2u : 1u));
        const std::vector<std::wstring> expected =
            c.workCopy
                ? std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"INFO_ALREADYCHECKEDOUT")).wstr()}
                : std::vector<std::wstring>{};
        EXPECT_EQ(shown.messages, expected);
    }
    // Nothing for no object.
    gi_CheckOut dialog;
    dialog.open(nullptr, false);
    dialog.openForObjects(vc_Collection<zel_PropertyObject>(), true);
    EXPECT_EQ(dialog.loadedDialog(), nullptr);
    EXPECT_FALSE(gi_CheckOut::hasCheckSession(nullptr));
}

TEST_F(CheckOutDialogTest, SetUpGivesTheBoxesTheirDefaultsAndTheButtonsTheirStates)
{
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy);
        gi_CheckOut dialog;
        load(dialog, copy);
        for (const wchar_t* off : {L"subobj", L"resetobjrev", L"resetdocurev", L"resetcreator", L"resetpacl",
                                   L"automerge", L"nodrawingsub", L"docuread"})
            EXPECT_FALSE(checked(dialog, off)) << vc_String(off).copyAsUTF8();
        EXPECT_TRUE(checked(dialog, L"connections"));
        EXPECT_TRUE(checked(dialog, L"docuedit"));
        EXPECT_FALSE(enabled(dialog, L"resetcount"));
        EXPECT_FALSE(enabled(dialog, L"abortimport"));
        EXPECT_TRUE(enabled(dialog, L"docuedit"));
        EXPECT_EQ(dialog.findControl(vc_String(L"changework")) != nullptr, !copy);
        EXPECT_FALSE(enabled(dialog, L"changework"));
    }
}

TEST_F(CheckOutDialogTest, QuintarControlsStayHiddenUnlessSwitchedOn)
{
    for (const char* quintar : {"OFF", "ON"}) {
        SCOPED_TRACE(quintar);
        wintest::ScopedEnv setting("QUINTAR", std::string(quintar));
        const bool on = std::string(quintar) == "ON";
        gi_CheckOut dialog;
        load(dialog, false);
        for (const wchar_t* name : {L"QUINTAR_SFB", L"QUINTAR_TXT", L"QUINTAR"})
            EXPECT_EQ(hidden(dialog, name), !on);
        // Another sheet and back: still hidden.
        dialog.selectSheet(1);
        dialog.selectSheet0();
        for (const wchar_t* name : {L"QUINTAR_SFB", L"QUINTAR_TXT", L"QUINTAR"})
            EXPECT_EQ(hidden(dialog, name), !on);
        EXPECT_FALSE(hidden(dialog, L"subobj"));
    }
}

TEST_F(CheckOutDialogTest, DocumentChoicesEndOppositeAfterAClickOnEither)
{
    gi_CheckOut dialog;
    load(dialog, false);
    auto* edit = kit_cast<VCheckBox>(dialog.findControl(vc_String(L"docuedit")));
    auto* read = kit_cast<VCheckBox>(dialog.findControl(vc_String(L"docuread")));
    ASSERT_TRUE(edit && read);
    for (int round = 0; round < 2; ++round) {
        edit->clicked();
        EXPECT_NE(edit->isChecked(), read->isChecked());
        read->clicked();
        EXPECT_NE(edit->isChecked(), read->isChecked());
        // Both set by the program: one click sets them apart again.
        edit->setChecked(true);
        read->setChecked(true);
        read->clicked();
        EXPECT_NE(edit->isChecked(), read->isChecked());
    }

    // The derived dialogs switch the choice off.
    gi_CheckOut disabled;
    disabled.documentChoiceEnabled = false;
    load(disabled, false);
    EXPECT_FALSE(enabled(disabled, L"docuedit"));
    EXPECT_FALSE(enabled(disabled, L"docuread"));
}

TEST_F(CheckOutDialogTest, OptionBitsComeFromTheBoxes)
{
    struct Case {
        const char* what;
        bool copy;
        std::vector<const wchar_t*> on;
        int bits;
    };
    const Case cases[] = {
        {"nothing checked", false, {}, opt::MajorObjects | opt::Connections},
        {"copy, nothing checked", true, {}, opt::MajorObjects},
        {"copy, connections", true, {L"connections"}, opt::MajorObjects | opt::Connections},
        {"every box",
         true,
         {L"subobj", L"lockobj", L"docuedit", L"connections", L"resetpacl", L"resetobjrev", L"resetdocurev",
          L"resetcreator", L"noreport", L"automerge", L"nodrawingsub"},
         0x7fa7},
        {"the counter box is not read",
         false,
         {L"resetcount", L"lockobj"},
         opt::MajorObjects | opt::Connections | opt::LockObjects},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gi_CheckOut dialog;
        load(dialog, c.copy);
        for (const wchar_t* name :
             {L"subobj", L"lockobj", L"docuedit", L"docuread", L"connections", L"resetpacl", L"resetobjrev",
              L"resetdocurev", L"resetcreator", L"noreport", L"automerge", L"nodrawingsub", L"resetcount"})
            if (auto* box = kit_cast<VCheckBox>(dialog.findControl(vc_String(name))))
                box->setChecked(false);
        for (const wchar_t* name : c.on)
            kit_cast<VCheckBox>(dialog.findControl(vc_String(name)))->setChecked(true);
        EXPECT_EQ(dialog.readOptions(), c.bits);
        EXPECT_EQ(dialog.options, c.bits);
    }
    // Without a layout every box counts unchecked.
    gi_CheckOut bare;
    EXPECT_EQ(bare.readOptions(), opt::MajorObjects | opt::Connections);
}

// A server that answers or not, without the network.
class FixedProbe : public win::HostProbe {
public:
    explicit FixedProbe(bool answers) : m_answers(answers) {}
    bool reachable(const std::string& host, uint32_t) override
    {
        asked.push_back(host);
        return m_answers;
    }
    std::vector<std::string> asked;

private:
    bool m_answers;
};

TEST_F(CheckOutDialogTest, DatabaseListFollowsTheServerSettings)
{
    for (const char* name : {"alpha.prj", "beta.prj", "gamma.prj"})
        makeDatabase(name);
    ow_Database& database = theDatabase();
    // The project database open in this process is beta.prj.
    const vc_String previous = database.projectDbName();
    database.setProjectDbName(vc_String(L"beta.prj"));
    std::vector<std::wstring> environment;
    {
        const vc_TokenString all(database.projectDatabaseNames(), vc_String(L";"));
        for (int i = 0; i < all.wordNumber(); ++i)
            environment.push_back(all.word(i).wstr());
    }
    ASSERT_EQ(environment.size(), 3u);
    std::vector<std::wstring> withoutCurrent;
    for (const std::wstring& n : environment)
        if (!database.sameDatabase(vc_String(n.c_str()), database.projectDbName()))
            withoutCurrent.push_back(n);
    std::vector<std::wstring> local;
    {
        const vc_TokenString all(database.localProjectDatabases(), vc_String(L";"));
        for (int i = 0; i < all.wordNumber(); ++i)
            if (!all.word(i).isEmpty())
                local.push_back(all.word(i).wstr());
    }
    ASSERT_EQ(withoutCurrent.size(), 2u);
    auto join = [](std::vector<std::wstring> a, const std::vector<std::wstring>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::string host = database.localHostName().copyAsUTF8();
    const std::string chosen = vc_String(environment.back().c_str()).copyAsUTF8();
    struct Case {
        const char* what;
        bool copy;
        std::optional<std::string> defaultServer;
        std::optional<std::string> checkoutServer;
        std::optional<std::string> checkDb;
        bool answers;
        std::vector<std::wstring> entries;
        bool local;
        bool remote;
        bool fromSetting;
    };
    const Case cases[] = {
        {"no server", false, std::nullopt, std::nullopt, chosen, true, withoutCurrent, false, false, false},
        {"default server is this host", false, host, std::nullopt, chosen, true, join(withoutCurrent, local), true,
         false, false},
        {"the setting names this host", false, std::nullopt, host, chosen, true, environment, true, false, true},
        {"copies do not read the setting", true, std::nullopt, host, chosen, true, withoutCurrent, false, false, false},
        {"another host that does not answer", false, std::string("far-away"), std::nullopt, chosen, false,
         withoutCurrent, false, true, false},
        {"no default database", false, std::nullopt, std::nullopt, std::nullopt, true, withoutCurrent, false, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wintest::ScopedEnv server("DEFAULT_SERVER", c.defaultServer);
        wintest::ScopedEnv setting("CHECKOUT_SERVER", c.checkoutServer);
        wintest::ScopedEnv checkDb("DEFAULT_CHECKDB", c.checkDb);
        FixedProbe probe(c.answers);
        gi_CheckOut::setHostProbe(&probe);
        gi_CheckOut dialog;
        load(dialog, c.copy);
        gi_CheckOut::setHostProbe(nullptr);
        EXPECT_EQ(listed(dialog, L"dblist"), c.entries);
        EXPECT_EQ(dialog.serverIsLocal, c.local);
        EXPECT_EQ(dialog.serverIsRemote, c.remote);
        EXPECT_EQ(dialog.serverFromSetting, c.fromSetting);
        EXPECT_EQ(probe.asked, c.remote ? std::vector<std::string>{"far-away"} : std::vector<std::string>{});
        auto* list = kit_cast<zel_PropertyValueBox>(dialog.findControl(vc_String(L"dblist")));
        if (c.checkDb) {
            ASSERT_GE(list->selection(), 0);
            EXPECT_EQ(list->entries()[std::size_t(list->selection())], environment.back());
            EXPECT_EQ(dialog.getClientDbName().wstr(), environment.back());
            EXPECT_TRUE(enabled(dialog, L"startcheck"));
        } else {
            // Without a default the list's first entry, which it shows, is
            // the target, and Start takes it.
            ASSERT_FALSE(c.entries.empty());
            EXPECT_EQ(list->selection(), 0);
            EXPECT_EQ(dialog.getClientDbName().wstr(), c.entries.front());
            EXPECT_TRUE(enabled(dialog, L"startcheck"));
        }
    }
    database.setProjectDbName(previous);
}

TEST_F(CheckOutDialogTest, ChoosingADatabaseEnablesTheStart)
{
    makeDatabase("alpha.prj");
    wintest::ScopedEnv checkDb("DEFAULT_CHECKDB", std::nullopt);
    gi_CheckOut dialog;
    load(dialog, true);
    auto* list = kit_cast<zel_PropertyValueBox>(dialog.findControl(vc_String(L"dblist")));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 0);
    // The first entry shows, and is the target Start takes.
    EXPECT_EQ(dialog.getClientDbName().wstr(), list->entries()[0]);
    EXPECT_TRUE(enabled(dialog, L"startcheck"));
    list->choose(list->count() - 1);
    EXPECT_EQ(dialog.getClientDbName().wstr(), list->entries()[std::size_t(list->count() - 1)]);
    EXPECT_TRUE(enabled(dialog, L"startcheck"));
    EXPECT_FALSE(core.isBusy());
}

TEST_F(CheckOutDialogTest, TheProtocolOpensInTheEditorOfTheSettings)
{
    const std::string log = dir.file("editor.log");
    wintest::ScopedEnv editor("PROTOCOL_EDITOR", script("editor", log));
    gi_CheckOut dialog;
    load(dialog, false);
    dialog.appendProtocol(vc_String(L"first"));
    dialog.appendProtocol(vc_String(L"second"));
    auto* button = kit_cast<VButton>(dialog.findControl(vc_String(L"editor")));
    ASSERT_NE(button, nullptr);
    button->clicked();
    const std::string path = gi_CheckOut::protocolFilePath().copyAsUTF8();
    EXPECT_EQ(std::filesystem::path(path).filename(), "protocol.txt");
    EXPECT_EQ(wintest::readBytes(path), "\r\nfirst\r\nsecond\r\n");
    EXPECT_EQ(waitForFile(log), path + "\n");
}

TEST_F(CheckOutDialogTest, TheWorkCopyOpensWithoutTheUserOnTheCommandLine)
{
    const std::string log = dir.file("kovel.log");
    wintest::ScopedEnv program("KOVEL_PROGRAM", script("kovel", log));
    giu_GuiContext::instance().setAppMode(1);
    gi_CheckOut dialog;
    load(dialog, false);
    dialog.clientDbName = vc_String(L"work.prj@host");
    dialog.exitValue = vc_String(L"1.2.3");
    dialog.onChangeWork();
    giu_GuiContext::instance().setAppMode(0);
    const std::string args = waitForFile(log);
    const std::string flag = "-UIDFILE:";
    ASSERT_EQ(args.rfind(flag, 0), 0u) << args;
    const std::string userFile = args.substr(flag.size(), args.find('\n') - flag.size());
    EXPECT_EQ(args.substr(args.find('\n') + 1), "MDI\nwork.prj@host\n1.2.3\n");
    EXPECT_EQ(wintest::readBytes(userFile), std::string(ow_UserManager::instance()->currentUserLoid().asChar()));
    struct stat info {};
    ASSERT_EQ(::stat(userFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Outside the project-manager program the work copy takes the place of this
// program: the main view's frame is asked to close, again and again until it
// has gone.
TEST_F(CheckOutDialogTest, ChangingToTheWorkCopyAsksTheFrameToClose)
{
    const std::string log = dir.file("kovel.log");
    wintest::ScopedEnv program("KOVEL_PROGRAM", script("kovel", log));
    zel_CmdInfoManager frame;
    zel_InfoManager* previous = giu_GuiContext::instance().mainView();
    giu_GuiContext::instance().setMainView(&frame);
    gi_CheckOut dialog;
    load(dialog, false);
    dialog.clientDbName = vc_String(L"work.prj@host");
    dialog.exitValue = vc_String(L"1.2.3");
    dialog.onChangeWork();
    waitForFile(log);
    EXPECT_TRUE(zel_CmdInfoManager::isClosePending(frame.handle()));
    EXPECT_FALSE(frame.isHidden()) << "asked, not closed at once";
    core.processMessages();
    EXPECT_TRUE(frame.isHidden());
    core.advance(std::chrono::milliseconds(zel_CmdInfoManager::kClosePeriodMs));
    core.processMessages();
    EXPECT_FALSE(zel_CmdInfoManager::isClosePending(frame.handle()));
    giu_GuiContext::instance().setMainView(previous);
}

// The popup's copy entry opens the copy dialog, also when the configuration
// does not ask for the old dialogs (the main view has no check dialog).
TEST_F(CheckOutDialogTest, PopupCommandsOpenTheCheckOutDialog)
{
    zel_WorldObject* pump = named("ZEL-PUMP", L"P-1");
    for (const char* old : {"ON", "OFF"}) {
        SCOPED_TRACE(old);
        wintest::ScopedEnv setting("USE_OLD_CHECK_IN_CHECK_OUT", std::string(old));
        std::wstring shownLayout;
        core.script().then([&] {
            if (VWindow* top = VNotifier::instance().modalTop()) {
                shownLayout = top->name();
                top->close();
            }
        });
        giu_PopupUtil util;
        EXPECT_EQ(util.checkCopy(pump), 1);
        core.script().clear();
        EXPECT_EQ(shownLayout.rfind(L"CheckCopy;", 0), 0u) << vc_String(shownLayout).asChar();
    }
}

}  // namespace checkout_dialog_test
