// The start dialog on the database network: the tree rooted at the domain,
// opened at the last project; the accepted run hands back the database, the
// entry's LOID and the file path and remembers the project; a cancelled run
// hands back nothing and remembers nothing; the host check waits briefly
// and names the hosts whose names do not resolve.

#include "start_dialog_world.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "mi_MFCInfoSystem.h"
#include "win_fake_resolver.h"
#include "zel_ErrorManager.h"
#include "zel_InfoSystemManager.h"
#include "zel_TreeControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace start_dialog_test {

using start_dialog_test::StartDialogTest;

TEST_F(StartDialogTest, TheTreeOpensAtTheLastProjectAndAnAcceptedRunHandsBackItsDatabase)
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_PROJECT"), vc_String(loidOf(other)));
    gi_SelectStartObjectDialog dialog;
    bool sawTree = false;
    core.script().then([&] {
        ASSERT_NE(dialog.tree(), nullptr);
        EXPECT_EQ(dialog.tree()->rootObject(), domain);
        EXPECT_EQ(dialog.tree()->selectedObject(), other) << "opened along the network at the last project";
        ASSERT_NE(dialog.okButton(), nullptr);
        EXPECT_TRUE(dialog.okButton()->isEnabled()) << "a project can be confirmed without a CAD program";
        dialog.tree()->treeControl()->selectHandle(dialog.tree()->treeControl()->handleOfObject(project));
        EXPECT_EQ(dialog.tree()->selectedObject(), project);
        sawTree = true;
        // The base OK: opening the project's own database is not this test's.
        dialog.zel_InfoObject::okPressed();
    });
    vc_String name;
    zel_String loid;
    core.script().answer(ui::kAnswerOk);
    EXPECT_TRUE(dialog.run(name, loid));
    EXPECT_TRUE(sawTree) << errorFile();
    EXPECT_EQ(name.wstr(), L"plantdb");
    EXPECT_STREQ(loid.asChar(), "1.0.100");
    EXPECT_EQ(std::wstring(dialog.dbFilePath().asWChar()), L"/srv/db/plantdb");
    EXPECT_EQ(userValue(L"LAST_PROJECT"), loidOf(project));
    EXPECT_EQ(dialog.tree(), nullptr);
    EXPECT_STREQ(ow_GlobalContext::instance().applicationName().asChar(), "notdefined")
        << "the project manager's name only while the dialog runs";
}

TEST_F(StartDialogTest, EntriesThatCannotBeConfirmedDisableOk)
{
    gi_SelectStartObjectDialog dialog;
    core.script().then([&] {
        for (ow_DbNetwork* shown : {static_cast<ow_DbNetwork*>(domain), hostEntry, database}) {
            dialog.tree()->treeControl()->selectHandle(dialog.tree()->treeControl()->handleOfObject(shown));
            EXPECT_FALSE(dialog.okButton()->isEnabled()) << vc_String(shown->name().asWChar()).copyAsUTF8();
            EXPECT_FALSE(dialog.canAccept());
        }
        dialog.close();
    });
    vc_String name(L"kept?");
    zel_String loid("kept?");
    EXPECT_FALSE(dialog.run(name, loid));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_STREQ(loid.asChar(), "");
}

TEST_F(StartDialogTest, ACancelledRunHandsBackNothingAndRemembersNothing)
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_PROJECT"), vc_String(L"9.9.9"));
    gi_SelectStartObjectDialog dialog;
    core.script().then([&] {
        EXPECT_EQ(dialog.tree()->selectedObject(), domain) << "a LOID naming no object opens nothing";
        core.click(dialog.cancelButton()->handle());
    });
    vc_String name;
    zel_String loid;
    EXPECT_FALSE(dialog.run(name, loid));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(std::wstring(dialog.dbFilePath().asWChar()).empty());
    EXPECT_EQ(userValue(L"LAST_PROJECT"), L"9.9.9");
}

// The outside user interface with a visibility and a rights dialog open
// beside the views: each records the objects it was handed and whether it
// was closed.
struct OpenDialog : mi_ObjectDialog {
    void setObject(zel_PropertyObject* object) override { shown.push_back(object); }
    std::vector<zel_PropertyObject*> shown;
    bool closed = false;
};

class OutsideWithOpenDialogs : public mi_MFCInfoSystem {
public:
    OutsideWithOpenDialogs(OpenDialog& visibility, OpenDialog& rights) : m_visibility(visibility), m_rights(rights) {}
    int registerMfcWindow(std::uintptr_t, int) override { return 1; }
    void* findOpenVisibilityDialog() override { return m_visibility.closed ? nullptr : &m_visibility; }
    void closeFoundVisibilityDialog(void* dialog) override { static_cast<OpenDialog*>(dialog)->closed = true; }
    void* findOpenRightsDialog() override
    {
        return m_rights.closed ? nullptr : static_cast<mi_ObjectDialog*>(&m_rights);
    }
    void closeFoundRightsDialog(void* dialog) override
    {
        static_cast<OpenDialog*>(static_cast<mi_ObjectDialog*>(dialog))->closed = true;
    }

private:
    OpenDialog& m_visibility;
    OpenDialog& m_rights;
};

TEST_F(StartDialogTest, TheMainViewsOpenDialogsFollowTheTreeAndCloseWhenTheRunEnds)
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_PROJECT"), vc_String(loidOf(other)));
    OpenDialog visibility;
    OpenDialog rights;
    zel_InfoSystemManager view(true);
    view.setMfcInfoSystem(new OutsideWithOpenDialogs(visibility, rights));
    giu_GuiContext::instance().setMainView(&view);
    gi_SelectStartObjectDialog dialog;
    core.script().then([&] {
        // The user's clicks on the entries, as the screen reports them.
        auto* tree = dialog.tree()->treeControl();
        tree->nodes().userSelect(tree->handleOfObject(database));
        tree->nodes().userSelect(tree->handleOfObject(project));
        EXPECT_FALSE(visibility.closed) << "open while the user chooses";
        core.click(dialog.cancelButton()->handle());
    });
    vc_String name;
    zel_String loid;
    EXPECT_FALSE(dialog.run(name, loid));
    giu_GuiContext::instance().setMainView(nullptr);
    for (OpenDialog* open : {&visibility, &rights}) {
        ASSERT_GE(open->shown.size(), 2u);
        EXPECT_EQ(open->shown[open->shown.size() - 2], database) << "each current entry is handed on";
        EXPECT_EQ(open->shown.back(), project);
        EXPECT_TRUE(open->closed) << "a run ended without a choice closes it";
    }
}

// What the dialog tells the user while no main view is there; in for the
// manager the world registered while it lives.
class ShownMessages : public zel_ErrorManager {
public:
    ShownMessages() : m_before(ow_GlobalContext::instance().errorManager())
    {
        ow_GlobalContext::instance().setErrorManager(this);
    }
    ~ShownMessages() override { ow_GlobalContext::instance().setErrorManager(m_before); }
    void showText(const wchar_t* text) override { texts.emplace_back(text != nullptr ? text : L""); }
    void showMessage(const wchar_t* text) override { showText(text); }
    std::vector<std::wstring> texts;

private:
    zel_ErrorManager* m_before;
};

// The host check: this machine's host counts as reachable without a probe
// or a look-up; another host is looked up and probed with a short wait; a
// host whose name does not resolve is not probed and is named in a box.
TEST_F(StartDialogTest, TheHostCheckWaitsBrieflyForEachHostAndNamesTheUnresolvedOnes)
{
    settings("PING_TIMEOUT=3\n");
    wintest::FakeResolver names;  // knows srv2 alone, not even this machine
    names.add("srv2", {10, 0, 0, 2});
    ow_DbNetwork* known = entry("VCS-NODE", L"srv2", domain);
    ow_DbNetwork* unknown = entry("VCS-NODE", L"nowhere", domain);
    hostEntry->setStatus(2);
    theDatabase().commit();
    ShownMessages shown;
    gi_SelectStartObjectDialog dialog;
    core.script().then([&] { dialog.close(); });
    vc_String name;
    zel_String loid;
    dialog.run(name, loid);
    ASSERT_EQ(probe.asked.size(), 1u);
    EXPECT_EQ(probe.asked[0].first, "srv2");
    EXPECT_LE(probe.asked[0].second, gi_SelectStartObjectDialog::kHostWaitMs);
    EXPECT_EQ(known->status(), 2) << "an unreachable host is marked";
    EXPECT_EQ(unknown->status(), 2);
    EXPECT_EQ(hostEntry->status(), 0) << "this machine needs neither a look-up nor an answer";
    EXPECT_EQ(names.forward, 2) << "srv2 and nowhere";
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_EQ(shown.texts[0],
              L"The name service gave no address for the host nowhere (no line in /etc/hosts, no answer from a "
              L"name server in time): the host shows as not reachable and its databases are not listed.");
}

// A host that answers slowly: the check the bound stopped before the
// dialog showed goes on while it shows, one host at a time, and the host
// not resolved is named once the whole check has ended.
class SlowProbe : public win::HostProbe {
public:
    bool reachable(const std::string& host, uint32_t) override
    {
        asked.push_back(host);
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        return true;
    }
    std::vector<std::string> asked;
};

TEST_F(StartDialogTest, HostsTheBoundLeftAreCheckedOnceTheDialogShows)
{
    wintest::FakeResolver names;
    names.add("srv2", {10, 0, 0, 2});
    names.add("srv3", {10, 0, 0, 3});
    ow_DbNetwork* second = entry("VCS-NODE", L"srv2", domain);
    ow_DbNetwork* third = entry("VCS-NODE", L"srv3", domain);
    ow_DbNetwork* unknown = entry("VCS-NODE", L"nowhere", domain);
    for (ow_DbNetwork* host : {hostEntry, second, third, unknown})
        host->setStatus(2);
    theDatabase().commit();
    SlowProbe slow;
    gi_SelectStartObjectDialog::setHostProbe(&slow);
    ShownMessages shown;
    gi_SelectStartObjectDialog dialog;
    bool seenWhileRunning = false;
    core.script().then([&] {
        // The slow hosts took the bound: the last one is not checked yet.
        EXPECT_TRUE(dialog.hostCheckRunning());
        EXPECT_EQ(unknown->status(), 2);
        EXPECT_TRUE(shown.texts.empty()) << "the check has not ended";
        seenWhileRunning = true;
    });
    // A host a turn.
    for (int turn = 0; turn < 4; ++turn)
        core.script().advance(std::chrono::milliseconds(50));
    core.script().then([&] {
        EXPECT_FALSE(dialog.hostCheckRunning());
        ASSERT_EQ(shown.texts.size(), 1u);
        EXPECT_NE(shown.texts[0].find(L"nowhere"), std::wstring::npos);
        dialog.close();
    });
    vc_String name;
    zel_String loid;
    dialog.run(name, loid);
    gi_SelectStartObjectDialog::setHostProbe(&probe);
    EXPECT_TRUE(seenWhileRunning);
    for (ow_DbNetwork* host : {hostEntry, second, third})
        EXPECT_EQ(host->status(), 0) << vc_String(host->name().asWChar()).copyAsUTF8();
    EXPECT_EQ(unknown->status(), 2);
    EXPECT_EQ(slow.asked, (std::vector<std::string>{"srv2", "srv3"})) << "a name without an address is not probed";
}

}  // namespace start_dialog_test
