// The start dialog on the database network: the tree rooted at the domain,
// opened at the last project; the accepted run hands back the database, the
// entry's LOID and the file path and remembers the project; a cancelled run
// hands back nothing and remembers nothing; the host check waits briefly.

#include "startdlg_world.h"

#include "kit.h"
#include "zel_TreeControl.h"

#include <gtest/gtest.h>

namespace startdlg_dialog_test {

using startdlg_test::StartDialogTest;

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

TEST_F(StartDialogTest, TheHostCheckWaitsBrieflyForEachHost)
{
    settings("PING_TIMEOUT=3\n");
    gi_SelectStartObjectDialog dialog;
    core.script().then([&] { dialog.close(); });
    vc_String name;
    zel_String loid;
    dialog.run(name, loid);
    ASSERT_EQ(probe.asked.size(), 1u);
    EXPECT_EQ(probe.asked[0].first, host());
    EXPECT_LE(probe.asked[0].second, gi_SelectStartObjectDialog::kHostWaitMs);
    EXPECT_EQ(hostEntry->status(), 2) << "an unreachable host is marked";
}

}  // namespace startdlg_dialog_test
