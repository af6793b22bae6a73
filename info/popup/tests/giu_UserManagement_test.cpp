// The rights of the popup commands on real objects of a stored project and
// the system database: the key tables as one case table, the re-check when
// a command is chosen, and what an evaluation leaves behind in the session.

#include "admin_test_support.h"
#include "popup_test_world.h"

#include "giu_UserManagement.h"
#include "ow_DbNetwork.h"
#include "zel_CadDrawing.h"
#include "zel_Project.h"
#include "zel_RootProject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace giu_UserManagement_test_cpp {

using popuptest::Account;

class MenuRightsTest : public popuptest::PopupWorld {
protected:
    // A user without named rights who may read and change pipes but neither
    // create, delete nor link them; every other type has every right.
    void asPipeReader() { asUser({}, L"31", {{"ZEL-PIPE", L"3"}}); }
    // A user without named rights who has every right on pipes.
    void asPipeMaker() { asUser({}, L"31", {{"ZEL-PIPE", L"31"}}); }
    void asShowPropertiesUser() { asUser({"ADDUSERS"}, L"31", {}); }

    bool allowed(zel_PropertyObject* object, const wchar_t* key)
    {
        giu_UserManagement rights(object);
        return rights.isMenuAllowed(key);
    }
};

TEST_F(MenuRightsTest, KeyTables)
{
    zel_WorldObject* pipe = world("ZEL-PIPE");
    zel_WorldObject* session = world("VCS-CISS");
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    ow_DbNetwork* database = inSystem<ow_DbNetwork>();
    database->setType("VCS-DB");
    database->setName(zel_UcString(L"plant.prj"));
    ow_KernelState& kernel = ow_KernelState::instance();

    const auto admin = [&] { asAdministrator(); };
    const auto reader = [&] { asPipeReader(); };
    const auto maker = [&] { asPipeMaker(); };
    const auto readOnlyAdmin = [&] {
        asAdministrator();
        kernel.setReadOnly(true);
    };
    const auto lockFreeAdmin = [&] {
        asAdministrator();
        kernel.setLockFree(true);
    };
    const auto currentDrawing = [&] {
        asAdministrator();
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
    };

    const struct {
        const char* what;
        std::function<void()> before;
        zel_PropertyObject* object;
        const wchar_t* key;
        bool allowed;
    } cases[] = {
        {"a key no table lists", admin, pipe, L"MENU_WHATEVER", false},
        {"copying a work copy needs no right", reader, pipe, L"MENU_CHECK_COPY", true},
        {"copying a work copy without object", reader, nullptr, L"MENU_CHECK_COPY", true},
        {"a session is no work copy", admin, session, L"MENU_CHECK_COPY", false},
        {"lock-free: no check-out key", lockFreeAdmin, pipe, L"MENU_CHECK_COPY", false},
        {"lock-free: not even the administrator's lock keys", lockFreeAdmin, pipe, L"MENU_DEL_LOCKS", false},
        {"lock-free: the other tables stay", lockFreeAdmin, pipe, L"MENU_COPY", true},
        {"lock keys for the administrator", admin, nullptr, L"MENU_SET_LOCKS", true},
        {"lock keys refused to a user", reader, pipe, L"MENU_DEL_ACTIVECHECKOUT", false},
        {"checking in is for projects", admin, pipe, L"MENU_CHECK_IN", false},
        {"a session is deleted by who may check in", admin, session, L"MENU_DEL_SESSION", true},
        {"import needs the create right", reader, pipe, L"MENU_CSVIMPORT", false},
        {"import with the create right", maker, pipe, L"MENU_EXCELXMLIMPORT", true},
        {"import of a project only into a project", admin, pipe, L"MENU_VORMAKIMPORT", false},
        {"import into a project", admin, project, L"MENU_VORMAKIMPORT", true},
        {"cut needs the delete right", reader, pipe, L"MENU_CUT", false},
        {"cut with the delete right", maker, pipe, L"MENU_CUT", true},
        {"a project is not cut", admin, project, L"MENU_CUT", false},
        {"a project may be copied", admin, project, L"MENU_COPY", true},
        {"a project is not deleted", admin, project, L"MENU_DELETE", false},
        {"a drawing is not copied", admin, drawing, L"MENU_COPY", false},
        {"a drawing is not pasted into", admin, drawing, L"MENU_PASTE", false},
        {"the drawing open in the CAD host is not cut", currentDrawing, pipe, L"MENU_CUT", true},
        {"the root project is not copied", admin, root, L"MENU_COPY", false},
        {"paste needs the create right", reader, pipe, L"MENU_PASTE", false},
        {"paste without clipboard manager: the create right", maker, pipe, L"MENU_PASTE", true},
        {"paste in a read-only session", readOnlyAdmin, pipe, L"MENU_PASTE", false},
        {"several pastes as one paste", maker, pipe, L"MENU_PASTEMULTI", true},
        {"projects pasted into the root project in a read-only session", readOnlyAdmin, root, L"MENU_PASTEMULTI",
         false},
        {"no projects on the clipboard", admin, root, L"MENU_PASTEMULTI", false},
        {"delete needs the delete right", reader, pipe, L"MENU_DELETE", false},
        {"delete in a read-only session", readOnlyAdmin, pipe, L"MENU_DELETE", false},
        {"a database entry is deleted by who may delete databases", admin, database, L"MENU_DELETE", true},
        {"a database entry: a user without that right", maker, database, L"MENU_CUT", false},
        {"system copy in a writable session, without object", reader, nullptr, L"MENU_SYSTEMCOPY", true},
        {"system paste needs the create right", reader, nullptr, L"MENU_SYSTEMPASTE", false},
        {"removing from the owner needs the link right", reader, pipe, L"MENU_REMOVEFROMMAJOR", false},
        {"removing from the owner with the link right", maker, pipe, L"MENU_ASSIGNOBJECTS", true},
        {"merging needs the delete right", reader, pipe, L"MENU_MERGETABSELOBJS_TEXT1", false},
        {"graphics need the create right", maker, pipe, L"MENU_ADDGRAPHICS", true},
        {"units for the administrator", admin, pipe, L"MENU_EDITUNITS", true},
        {"units in a read-only session", readOnlyAdmin, pipe, L"MENU_EDITUNITS", false},
        {"show-properties files for who may add users", [&] { asShowPropertiesUser(); }, pipe,
         L"MENU_SELECTSHOWPROPERTIES", true},
        {"show-properties files refused to a user", reader, pipe, L"MENU_SAVESHOWPROPS", false},
        {"show-properties files in a read-only session", readOnlyAdmin, pipe, L"MENU_EDITSHOWPROPS", false},
        {"show-properties files in a read-only session, without object", readOnlyAdmin, nullptr,
         L"MENU_DELETESHOWPROPS", false},
        {"the project database re-initialised by the administrator", admin, nullptr, L"MENU_REINITPROJECTDATABASE",
         true},
        {"re-initialising in a read-only session", readOnlyAdmin, project, L"MENU_REINITPROJECTDATABASE", false},
        {"the dictionary needs its right", reader, pipe, L"MENU_IMPORTXMLTODICT", false},
        {"automatic merge marks for the administrator", admin, pipe, L"MENU_REMOVE_AUTOMERGE", true},
        {"resetting in a writable session", reader, nullptr, L"MENU_RESETOBJECTS", true},
        {"resetting in a read-only session", readOnlyAdmin, pipe, L"MENU_RESETOBJECTS", false},
        {"a type right without object", admin, nullptr, L"MENU_CSVIMPORT", false},
    };
    for (const auto& c : cases) {
        kernel.setReadOnly(false);
        kernel.setLockFree(false);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        c.before();
        EXPECT_EQ(allowed(c.object, c.key), c.allowed) << c.what;
    }
}

TEST_F(MenuRightsTest, TheDrawingOpenInTheCadHostIsNotCut)
{
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    auto* other = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    giu_UserManagement rights(drawing);
    giu_UserManagement otherRights(other);
    // Drawings are never cut; what tells them apart is only the open one.
    EXPECT_FALSE(rights.isMenuAllowed(L"MENU_CUT"));
    EXPECT_FALSE(otherRights.isMenuAllowed(L"MENU_CUT"));
    EXPECT_TRUE(rights.hasObject());
}

TEST_F(MenuRightsTest, AChosenCommandIsRefusedWhenTheRightIsGone)
{
    zel_WorldObject* pipe = world("ZEL-PIPE");
    int runs = 0;
    VPopupMenu menu;
    VMenuItem* cut = menu.addItem(L"cut", giu_UserManagement::guarded(pipe, L"MENU_CUT", [&](VMenuItem&) { ++runs; }));
    asPipeMaker();
    cut->choose();
    EXPECT_EQ(runs, 1);
    // The entry was enabled when the menu was built; the right is taken away
    // before it is chosen.
    asPipeReader();
    cut->choose();
    ow_KernelState::instance().setReadOnly(true);
    asPipeMaker();
    cut->choose();
    EXPECT_EQ(runs, 1);
}

TEST_F(MenuRightsTest, ProjectRightsEvaluatedForAMenuDoNotOutliveIt)
{
    // The project states the rights of its users on their links: this one
    // makes the logged-in user an administrator inside the project.
    ow_UserManager& users = *ow_UserManager::instance();
    asUser({}, L"31", {});
    users.setCurrentUser(zel_String("1.0.1"), zel_UcString(L"anna"), L"u-anna");
    zel_WorldObject* link = world("VCS-ULNK");
    link->setName(zel_UcString(L"anna"));
    set(link, "P_uid", L"u-anna");
    set(link, "ADMINISTRATOR", L"1");
    zel_WorldObject* pipe = world("ZEL-PIPE");
    ASSERT_EQ(pipe->project(), project);
    ASSERT_EQ(ow_GlobalContext::instance().currentProject(), nullptr);
    ASSERT_EQ(users.isAdministrator(), 0);
    const int memberBefore = users.isProjectMember();
    const std::string namesBefore = users.projectUserNames().asChar();
    {
        giu_UserManagement rights(pipe);
        EXPECT_TRUE(rights.isMenuAllowed(L"MENU_DEL_LOCKS"));
        EXPECT_EQ(users.isProjectMember(), 1);
        EXPECT_EQ(std::string(users.projectUserNames().asChar()), "anna");
    }
    EXPECT_EQ(users.isAdministrator(), 0);
    EXPECT_EQ(users.isProjectMember(), memberBefore);
    EXPECT_EQ(std::string(users.projectUserNames().asChar()), namesBefore);
}

TEST_F(MenuRightsTest, UserManagementTypes)
{
    giu_UserManagement plain;
    EXPECT_FALSE(plain.hasObject());
    for (const char* type :
         {"VCS-USER", "VCS-UGRP", "VCS-ROLE", "VCS-SACC", "VCS-CACC", "VCS-GACC", "VCS-ULNK", "VCS-RLNK"})
        EXPECT_TRUE(plain.isUserManagementType(type)) << type;
    for (const char* type : {"VCS-UMGR", "VCS-USE", "ZEL-PIPE", ""})
        EXPECT_FALSE(plain.isUserManagementType(type)) << type;
    EXPECT_FALSE(plain.isUserManagementType(nullptr));
}

}  // namespace giu_UserManagement_test_cpp

namespace giu_UserManagement_test_cpp {

const wchar_t kUid[] = L"{6F1C2A3B-0D4E-4F5A-8B9C-0123456789AB}";

// The database network on real database files: a project database whose
// root project links the logged-in user, and its entry in the system
// database.
class NetworkMenuRightsTest : public dbtest::AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        foundRights = ow_UserManager::instance()->saveRightsState();
        openSession();
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
        ow_UserManager::instance()->setCurrentUser(zel_String("0.0.1"), zel_UcString(L"anna"), kUid);
        ow_DbNetwork* domain = ow_DbNetwork::createEntry(zel_String("VCS-DOM"), zel_UcString(L"plant"));
        host = ow_DbNetwork::createEntry(zel_String("VCS-NODE"), zel_UcString(L"srv1"));
        domain->addSubObject(host, ow_LinkKind::STRUCTURE);

        makeAdministeredDatabase("member.prj");
        full = name(local("member.prj"));
        ASSERT_TRUE(db->connectDatabase(full));
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(full);
        auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject();
        root->setName(zel_UcString(L"root"));
        auto* link = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
        link->setType("VCS-ULNK");
        link->setPropertyText(vc_String(L"P_uid"), vc_String(kUid), false);
        rootLoid = db->loidText(root).asChar();
        db->setDefaultDatabase(previous);
        db->commit();
        ASSERT_TRUE(db->disconnectDatabase(full));

        entry = ow_DbNetwork::createEntry(zel_String("VCS-DB"), zel_UcString(full.wstr().c_str()));
        host->addSubObject(entry, ow_LinkKind::STRUCTURE);
        entry->setLoid(zel_String(rootLoid.c_str()));
    }
    void TearDown() override
    {
        ow_DbNetwork::closeProject(entry);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        // The tests after these find the rights as these found them.
        ow_UserManager::instance()->restoreRightsState(*foundRights);
        AdminTest::TearDown();
    }

    std::shared_ptr<const ow_UserManager::RightsState> foundRights;
    ow_DbNetwork* host = nullptr;
    ow_DbNetwork* entry = nullptr;
    vc_String full;
    std::string rootLoid;
};

TEST_F(NetworkMenuRightsTest, TheMenuOfANetworkEntryLeavesTheSessionAsItWas)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    // The project the user works in, in the system database here.
    auto* working = new (PClassObject<zel_Project>::Pointer()) zel_Project;
    context.setCurrentProject(working, false);
    const vc_String defaultBefore = db->defaultDatabaseName();
    const vc_String projectDbBefore = db->projectDbName();
    ASSERT_FALSE(db->isConnected(full));
    {
        giu_UserManagement rights(entry);
        EXPECT_TRUE(rights.hasObject());
        // The evaluation ran on the entry's object, opened for the menu.
        EXPECT_TRUE(db->isConnected(full));
    }
    EXPECT_EQ(context.currentProject(), working);
    EXPECT_EQ(db->defaultDatabaseName(), defaultBefore);
    EXPECT_EQ(db->projectDbName(), projectDbBefore);
    // Nothing was committed or disconnected for the menu: the database stays
    // under the entry's record until the entry's own close.
    EXPECT_TRUE(db->isConnected(full));
    EXPECT_EQ(ow_DbNetwork::connectedDatabaseOf(entry), std::string(full.asChar()));
    ow_DbNetwork::closeProject(entry);
    EXPECT_FALSE(db->isConnected(full));
}

// A project database closed while an evaluation lives (an entry's command
// that closes it, a delete that was cancelled) frees the project that was
// current before: the evaluation's end must not make the freed object
// current again, and a database opened again gives the project back as the
// object read anew.
TEST_F(NetworkMenuRightsTest, TheProjectBeforeTheMenuComesBackOnlyWhileItsDatabaseIsOpen)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    // A project stored in the entry's database, current before the menu.
    ASSERT_NE(ow_DbNetwork::openProject(entry), nullptr);
    auto* stored = new (PClassObject<zel_Project>::Pointer()) zel_Project;
    const zel_String projectLoid = db->loidText(stored);
    ASSERT_EQ(db->databaseNameOf(stored), full);
    db->commit();
    ow_DbNetwork::closeProject(entry);
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "database opened again" : "database closed");
        ASSERT_NE(ow_DbNetwork::openProject(entry), nullptr);
        auto* before = dynamic_cast<zel_PropertyObject*>(db->objectFromLoid(projectLoid));
        ASSERT_NE(before, nullptr);
        context.setCurrentProject(before, false);
        {
            giu_UserManagement rights(entry);
            ASSERT_TRUE(rights.hasObject());
            ow_DbNetwork::closeProject(entry);
            ASSERT_FALSE(db->isConnected(full));
            if (reopened) {
                ASSERT_NE(ow_DbNetwork::openProject(entry), nullptr);
            }
        }
        if (reopened) {
            EXPECT_EQ(context.currentProject(), db->objectFromLoid(projectLoid));
        } else {
            EXPECT_EQ(context.currentProject(), nullptr);
        }
        ow_DbNetwork::closeProject(entry);
        context.setCurrentProject(nullptr, false);
    }
}

TEST_F(NetworkMenuRightsTest, AnEntryThatCannotBeOpenedIsEvaluatedWithoutObject)
{
    entry->setLoid(zel_String("1.0.999999"));
    giu_UserManagement rights(entry);
    EXPECT_FALSE(rights.hasObject());
    EXPECT_TRUE(rights.isMenuAllowed(L"MENU_CHECK_COPY"));
    EXPECT_TRUE(rights.isMenuAllowed(L"MENU_COPY"));
    EXPECT_FALSE(rights.isMenuAllowed(L"MENU_PASTE"));
}

}  // namespace giu_UserManagement_test_cpp
