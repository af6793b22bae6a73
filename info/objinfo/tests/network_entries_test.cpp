// Network entries on a real system database and a project database: opening
// the object an entry stands for, the domain change's machine-wide settings,
// unlinking from the parent, the work-copy course and the name rules of new
// databases.

#include "network_entries_world.h"

#include "VirtualCmdSystem.h"
#include "gi_CheckDialogs.h"
#include "giu_GuiContext.h"
#include "kit_Notifier.h"
#include "ow_UserManager.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_RootProject.h"

#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "zel_ErrorManager.h"
#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace network_entries_test_cpp {

using nettest::EntriesTest;

TEST_F(EntriesTest, TheEntryObjectIsOpenedAndClosedThroughItsEntry)
{
    makeProject();
    zel_DbNetworkInfo info;
    EXPECT_EQ(info.openEntryObject(), nullptr) << "no shown entry";
    info.closeEntryObject();

    info.setPopupEntry(projectEntry);
    zel_PersistentObject* opened = info.openEntryObject();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(db->loidText(opened).asChar(), rootLoid);
    EXPECT_TRUE(db->isConnected(full));
    EXPECT_FALSE(VNotifier::instance().isBusy()) << "the busy phase ends with the open";
    info.closeEntryObject();
    EXPECT_FALSE(db->isConnected(full)) << "the close undoes what the open connected";

    hostEntry->setStatus(2);
    EXPECT_EQ(info.openEntryObject(), nullptr) << "a host that does not answer";
    info.closeEntryObject();
    EXPECT_FALSE(db->isConnected(full));
}

TEST_F(EntriesTest, UnlinkingTakesTheObjectOutOfBothLinksOfItsParent)
{
    makeProject();
    const std::string groupLoid = makeObject("VCS-DGRP", L"docs", rootLoid);
    const std::string both = makeObject("ZEL-RDOC", L"both", groupLoid, true);
    ow_DbNetwork* groupEntry = objectEntry("VCS-DGRP", L"docs", groupLoid, projectEntry);
    ow_DbNetwork* bothEntry = objectEntry("ZEL-RDOC", L"both", both, groupEntry);

    zel_DbNetworkInfo info;
    info.setPopupEntry(bothEntry);
    VMenuItem item;
    const std::size_t records = ow_DbNetwork::connectionCount();
    info.unlinkFromParent(item);
    EXPECT_FALSE(db->isConnected(full)) << "closed again";
    EXPECT_EQ(ow_DbNetwork::connectionCount(), records) << "and its record gone, though the entry went with the commit";

    inDatabase(full, [&] {
        auto* group = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(groupLoid.c_str())));
        vc_Collection<zel_PropertyObject> subs;
        group->collectSubObjects(subs, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                 zel_TypeNumberList());
        EXPECT_EQ(subs.count(), 0u) << "out of the structure and the composite link";
        EXPECT_NE(db->objectFromLoid(zel_String(both.c_str())), nullptr) << "unlinked, not deleted";
    });

    // Without a parent entry nothing happens.
    zel_DbNetworkInfo top;
    top.setPopupEntry(domain);
    top.unlinkFromParent(item);
}

// A check-out dialog that records what it was given and names a target.
struct RecordedRun {
    std::string kind;
    zel_PersistentObject* object = nullptr;
    int mode = -1;
    zel_PersistentObject* ofInterest = nullptr;
    bool oldCheckInOut = false;
};
std::vector<RecordedRun> g_runs;
vc_String g_target;

class RecordingCheckOut : public gi_CheckOut {
public:
    using gi_CheckOut::gi_CheckOut;
    void open(zel_PropertyObject* object, bool copy) override
    {
        g_runs.push_back(
            {copy ? "copy" : "out", object, copy ? 1 : 0, nullptr, ow_KernelState::instance().isOldCheckInOut()});
        clientDbName = g_target;
    }
};
class RecordingCheckIn : public gi_CheckIn {
public:
    using gi_CheckIn::gi_CheckIn;
    void open(zel_PropertyObject* object, bool keep, zel_PropertyObject* ofInterest) override
    {
        g_runs.push_back({"in", object, keep ? 1 : 0, ofInterest, ow_KernelState::instance().isOldCheckInOut()});
    }
};

class WorkCopyTest : public EntriesTest {
protected:
    void SetUp() override
    {
        EntriesTest::SetUp();
        g_runs.clear();
        g_target = vc_String();
        gi_CheckDialogs::checkOutMaker = [](VWindow* parent) -> gi_CheckOut* { return new RecordingCheckOut(parent); };
        gi_CheckDialogs::checkInMaker = [](VWindow* parent) -> gi_CheckIn* { return new RecordingCheckIn(parent); };
    }
    void TearDown() override
    {
        gi_CheckDialogs::checkOutMaker = savedOut;
        gi_CheckDialogs::checkInMaker = savedIn;
        EntriesTest::TearDown();
    }
    gi_CheckDialogs::CheckOutMaker savedOut = gi_CheckDialogs::checkOutMaker;
    gi_CheckDialogs::CheckInMaker savedIn = gi_CheckDialogs::checkInMaker;
};

TEST_F(WorkCopyTest, EachEntryRunsItsDialogWithItsModeAndClosesTheEntry)
{
    makeProject();
    zel_DbNetworkInfo info;
    info.setPopupEntry(projectEntry);
    const struct {
        const char* what;
        int (zel_DbNetworkInfo::*handler)();
        const char* kind;
        int mode;
    } cases[] = {
        {"check-in", &zel_DbNetworkInfo::checkInProject, "in", 0},
        {"synchronisation", &zel_DbNetworkInfo::synchronizeProject, "in", 1},
        {"copy", &zel_DbNetworkInfo::checkCopyProject, "copy", 1},
        {"check-out", &zel_DbNetworkInfo::checkOutProject, "out", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_runs.clear();
        EXPECT_EQ((info.*c.handler)(), 1);
        ASSERT_EQ(g_runs.size(), 1u);
        EXPECT_EQ(g_runs[0].kind, c.kind);
        EXPECT_EQ(g_runs[0].mode, c.mode);
        ASSERT_NE(g_runs[0].object, nullptr);
        EXPECT_TRUE(g_runs[0].oldCheckInOut) << "the old check-in bit is set for the dialog";
        EXPECT_FALSE(ow_KernelState::instance().isOldCheckInOut()) << "and cleared after it";
        EXPECT_FALSE(db->isConnected(full)) << "the entry is closed";
        EXPECT_EQ(info.entry(), projectEntry);
    }

    // The drawings' check-in: the project of the object, the object of interest.
    const std::string groupLoid = makeObject("VCS-DGRP", L"docs", rootLoid);
    ow_DbNetwork* groupEntry = objectEntry("VCS-DGRP", L"docs", groupLoid, projectEntry);
    info.setPopupEntry(groupEntry);
    g_runs.clear();
    EXPECT_EQ(info.checkInDrawings(), 1);
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0].mode, 1);
    ASSERT_NE(g_runs[0].ofInterest, nullptr);
    EXPECT_NE(g_runs[0].object, g_runs[0].ofInterest);
}

TEST_F(WorkCopyTest, AnEntryWhoseObjectCannotBeOpenedRunsNothing)
{
    makeProject();
    hostEntry->setStatus(2);
    zel_DbNetworkInfo info;
    info.setPopupEntry(projectEntry);
    const std::size_t records = ow_DbNetwork::connectionCount();
    for (int (zel_DbNetworkInfo::*handler)() :
         {&zel_DbNetworkInfo::checkOutProject, &zel_DbNetworkInfo::checkInProject,
          &zel_DbNetworkInfo::synchronizeProject, &zel_DbNetworkInfo::checkInDrawings,
          &zel_DbNetworkInfo::checkCopyProject})
        EXPECT_EQ((info.*handler)(), 0);
    EXPECT_TRUE(g_runs.empty());
    EXPECT_EQ(ow_DbNetwork::connectionCount(), records);
    EXPECT_FALSE(db->isConnected(full));
}

TEST_F(WorkCopyTest, ACheckOutIntoADatabaseWithoutEntryStillAnswersOne)
{
    makeProject();
    g_target = vc_String(L"nowhere.prj@elsewhere");
    zel_DbNetworkInfo info;
    info.setPopupEntry(projectEntry);
    EXPECT_EQ(info.checkOutProject(), 1);
    EXPECT_EQ(info.entry(), projectEntry) << "the shown entry is restored";

    // Without a domain above, the check-out answers 0 after its dialog.
    ow_DbNetwork* loose = entry("VCS-NODE", L"loose", nullptr);
    ow_DbNetwork* looseDb = entry("VCS-DB", full.wstr().c_str(), loose);
    ow_DbNetwork* looseProject = objectEntry("Project", L"P-100", rootLoid, looseDb);
    info.setPopupEntry(looseProject);
    EXPECT_EQ(info.checkOutProject(), 0);
    EXPECT_FALSE(db->isConnected(full));
}

TEST_F(EntriesTest, TheReloadRebuildsAMirrorEntryAndEndsItsBusyPhase)
{
    makeProject();
    // The entry mirrors a project of the database, which its root project took in.
    std::string unitLoid;
    inDatabase(full, [&] {
        auto* root = static_cast<zel_RootProject*>(db->objectFromLoid(zel_String(rootLoid.c_str())));
        auto* unit = new (PClassObject<zel_Project>::Pointer()) zel_Project(root);
        unit->setName(zel_UcString(L"P-100"));
        unitLoid = db->loidText(unit).asChar();
    });
    projectEntry->setLoid(zel_String(unitLoid.c_str()));
    db->commit();
    makeObject("VCS-DGRP", L"docs", unitLoid);
    zel_DbNetworkInfo info;
    info.setPopupEntry(projectEntry);
    VMenuItem item(L"MENU_RELOAD", nullptr, 2);
    info.reloadEntry(item);
    EXPECT_FALSE(VNotifier::instance().isBusy());
    EXPECT_FALSE(db->isConnected(full));
    vc_Collection<zel_PropertyObject> below;
    projectEntry->subEntries(below);
    bool found = false;
    for (std::uint32_t i = 0; i < below.count(); ++i)
        found = found || vc_String(below.at(i)->name().asWChar()) == vc_String(L"docs");
    EXPECT_TRUE(found) << "the document group shows below the project entry";

    // A session entry has no refresh of its own: nothing but the end.
    ow_DbNetwork* session = entry("VCS-SESS", L"session", databaseEntry);
    info.setPopupEntry(session);
    info.reloadEntry(item);
    EXPECT_FALSE(VNotifier::instance().isBusy());
}

// What the network tells the user during a reload, with the calculate-always
// switch as it read at that moment.
class SwitchAtMessage : public zel_ErrorManager {
public:
    void showText(const wchar_t* text) override
    {
        told.emplace_back(text);
        calculateAlways.push_back(vc_Environment::isCalcAlways());
    }
    std::vector<std::wstring> told;
    std::vector<bool> calculateAlways;
};

// The reload switches calculate-always off while it runs and back to what it
// was afterwards, also when the entry's project cannot be opened (here: the
// user is no member; the network says so while the reload runs) and for
// entries without a refresh of their own.
TEST_F(EntriesTest, TheReloadSwitchesCalculateAlwaysOffWhileItRunsAndBackAfterwards)
{
    makeProject();
    makeObject("VCS-DGRP", L"docs", rootLoid);
    SwitchAtMessage messages;
    // The fixture's own manager comes back afterwards (its tear-down deletes it).
    zel_ErrorManager* const fixtureManager = ow_GlobalContext::instance().errorManager();
    ow_GlobalContext::instance().setErrorManager(&messages);
    zel_DbNetworkInfo info;
    VMenuItem item(L"MENU_RELOAD", nullptr, 2);
    for (const wchar_t* before : {L"ON", L"OFF"}) {
        SCOPED_TRACE(vc_String(before).copyAsUTF8());
        const vc_EnvironmentScope configured(vc_String(L"CALC_ALWAYS"), vc_String(before));
        const bool was = vc_Environment::isCalcAlways();

        info.setPopupEntry(projectEntry);
        info.reloadEntry(item);
        EXPECT_EQ(vc_Environment::isCalcAlways(), was) << "after a reload that rebuilt the entry";

        // Another user, no member of the project and no administrator (who
        // would be a member through anna's link): the open fails.
        ow_UserManager::instance()->setCurrentUser(zel_String("0.0.2"), zel_UcString(L"bert"),
                                                   L"{00000000-0000-0000-0000-000000000002}");
        const auto rights = ow_UserManager::instance()->saveRightsState();
        ow_UserManager::instance()->setBasicRights(false, false, false, false, false, false, false, false, false, false,
                                                   false, false, false);
        messages.told.clear();
        messages.calculateAlways.clear();
        info.reloadEntry(item);
        EXPECT_EQ(messages.told.size(), 1u) << "the network says the user is no member";
        EXPECT_EQ(messages.calculateAlways, std::vector<bool>(messages.told.size(), false))
            << "off while the reload runs";
        EXPECT_EQ(vc_Environment::isCalcAlways(), was) << "after a reload whose project could not be opened";
        EXPECT_FALSE(VNotifier::instance().isBusy());
        ow_UserManager::instance()->restoreRightsState(*rights);
        ow_UserManager::instance()->setCurrentUser(zel_String("0.0.1"), zel_UcString(L"anna"), nettest::kMemberUid);

        info.setPopupEntry(entry("VCS-SESS", L"session", databaseEntry));
        info.reloadEntry(item);
        EXPECT_EQ(vc_Environment::isCalcAlways(), was) << "after an entry without a refresh";
    }
    ow_GlobalContext::instance().setErrorManager(fixtureManager);
}

// A main view whose object editor answers as told and records what it got.
class EditingView : public zel_InfoSystemManager {
public:
    EditingView() : zel_InfoSystemManager(false) {}
    bool editObject(zel_PropertyObject* object, int, int) override
    {
        edited.push_back(object);
        return accept;
    }
    int infoBox(const wchar_t*, const wchar_t* format, const zel_MessageArgs& args) override
    {
        zel_UcString text;
        formatMessage(format, args, text);
        infos.push_back(text.asWChar());
        return 0;
    }
    bool accept = true;
    std::vector<zel_PropertyObject*> edited;
    std::vector<std::wstring> infos;
};

TEST_F(EntriesTest, ANewDocumentGroupOutsideAProjectKeepsItsDefaultFolderAndGoesAgainAfterACancel)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ObjectManager* previous = context.objectManager();
    auto* manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
    auto* model = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
    model->setType("VCS-DGRP");
    model->setName(zel_UcString(L"VCS-DGRP"));
    model->setPropertyText(vc_String(L"FOLDER"), vc_String(L"from default"), false);
    ASSERT_EQ(manager->addDefaultObject(model), model);
    context.setObjectManager(manager);
    makeProject();
    EditingView editor;
    giu_GuiContext::instance().setMainView(&editor);

    const auto groupsOfRoot = [&] {
        std::vector<std::string> folders;
        inDatabase(full, [&] {
            auto* root = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(rootLoid.c_str())));
            // The groups hang in the root project's own structure links, which
            // its walk leaves out (it gives its projects alone).
            vc_Collection<zel_PropertyObject> subs;
            static_cast<zel_RootProject*>(root)->zel_WorldObject::collectSubObjects(
                subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
            for (std::uint32_t i = 0; i < subs.count(); ++i)
                if (subs.at(i)->type() == zel_String("VCS-DGRP"))
                    folders.push_back(subs.at(i)->getPropertyValue(L"FOLDER").asChar());
        });
        return folders;
    };
    zel_DbNetworkInfo info;
    info.setPopupEntry(projectEntry);
    VMenuItem item;
    info.addDocumentGroup(item);
    info.addDocumentGroup(item);
    editor.accept = false;
    info.addDocumentGroup(item);

    // Without the right to create document groups the user is told so, once,
    // and nothing is made or edited.
    ow_UserManager* users = ow_UserManager::instance();
    users->setDefaultRightsReadOnly();
    const std::size_t boxes = core().messageBoxes().size();
    info.addDocumentGroup(item);
    EXPECT_EQ(core().messageBoxes().size(), boxes) << "no box of a missing definition";
    ASSERT_EQ(editor.infos.size(), 1u);
    EXPECT_NE(editor.infos[0].find(zel_LangInterface::langStr(vc_String(L"SYSWARNING_NO_CREATE_RIGHT")).wstr()),
              std::wstring::npos)
        << vc_String(editor.infos[0]).copyAsUTF8();
    EXPECT_EQ(editor.edited.size(), 3u) << "nothing made to edit";
    users->restoreDefaultRights();
    users->evaluateRights(nullptr, nullptr);

    giu_GuiContext::instance().setMainView(&view->view());
    context.setObjectManager(previous);
    EXPECT_EQ(editor.edited.size(), 3u);
    std::vector<std::string> folders = groupsOfRoot();
    std::sort(folders.begin(), folders.end());
    // The root of the database is no project: the default's folder stays.
    EXPECT_EQ(folders, (std::vector<std::string>{"from default", "from default"})) << "the cancelled one went again";
    EXPECT_FALSE(db->isConnected(full));
    EXPECT_FALSE(VNotifier::instance().isBusy());
}

// A command system that records the commands it is asked to run.
class RecordingCommands : public VirtualCmdSystem {
public:
    bool runCommand(const char* className, zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*) override
    {
        ran.push_back({className, object});
        return true;
    }
    std::vector<std::pair<std::string, zel_PropertyObject*>> ran;
};

TEST_F(EntriesTest, DeletingHandsTheNetworkEntryItselfToTheDeleteCommand)
{
    makeProject();
    RecordingCommands commands;
    ow_GlobalContext::instance().setCmdSystem(&commands);
    VMenuItem item;
    for (ow_DbNetwork* shown : {databaseEntry, hostEntry, projectEntry}) {
        zel_DbNetworkInfo info;
        info.setPopupEntry(shown);
        info.deleteEntry(item);
    }
    ow_GlobalContext::instance().setCmdSystem(nullptr);
    ASSERT_EQ(commands.ran.size(), 3u);
    EXPECT_EQ(commands.ran[0],
              std::make_pair(std::string("zel_DeleteCmd"), static_cast<zel_PropertyObject*>(databaseEntry)));
    EXPECT_EQ(commands.ran[1].second, hostEntry);
    EXPECT_EQ(commands.ran[2].second, projectEntry) << "the entry, not the project it stands for";
    EXPECT_FALSE(db->isConnected(full)) << "nothing is opened for it";
    EXPECT_FALSE(VNotifier::instance().isBusy());

    // Without a command system nothing is deleted.
    zel_DbNetworkInfo info;
    info.setPopupEntry(databaseEntry);
    info.deleteEntry(item);
    EXPECT_NE(db->objectFromLoid(db->loidText(databaseEntry)), nullptr);
}

// ===== the domain change =====

class DomainChangeTest : public EntriesTest {
protected:
    void SetUp() override
    {
        EntriesTest::SetUp();
        machineFile = dir.file("machine.env");
        dbtest::writeBytes(machineFile, "LANG=C\nVERSANT_DBID=/old/ids\nZEL_INI=/old/ini\n");
        ended = -1;
        zel_DbNetworkInfo::endProgram = [](int code) { ended = code; };
    }
    void TearDown() override
    {
        zel_DbNetworkInfo::endProgram = savedEnd;
        EntriesTest::TearDown();
    }
    // Runs the change on the entry; the database session is opened again
    // after a change that closed it.
    void change(ow_DbNetwork* shown, int answer)
    {
        zel_DbNetworkInfo info;
        info.setPopupEntry(shown);
        core().script().answer(answer != 0 ? 6 : 7);
        dbtest::ScopedEnv dbid("VERSANT_DBID", std::string(std::getenv("VERSANT_DBID")));
        info.changeDomain();
        afterDbid = std::getenv("VERSANT_DBID") ? std::getenv("VERSANT_DBID") : "(unset)";
        afterIni = std::getenv("ZEL_INI") ? std::getenv("ZEL_INI") : "(unset)";
        afterNode = std::getenv("VERSANT_DBID_NODE") ? std::getenv("VERSANT_DBID_NODE") : "(unset)";
    }
    std::string machine(const char* variable)
    {
        vc_String value;
        vc_Environment::getRegLocalVar(vc_String(L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment"),
                                       vc_String(variable), value);
        return value.asChar();
    }

    std::string machineFile;
    dbtest::ScopedEnv machineEnv{"VOSKARE_SYSTEM_ENVIRONMENT", dir.file("machine.env")};
    dbtest::ScopedEnv iniEnv{"ZEL_INI", std::nullopt};
    dbtest::ScopedEnv nodeEnv{"VERSANT_DBID_NODE", std::nullopt};
    dbtest::ScopedEnv configDirs{"XDG_CONFIG_DIRS", std::string("/etc/site")};
    static int ended;
    void (*savedEnd)(int) = zel_DbNetworkInfo::endProgram;
    std::string afterDbid, afterIni, afterNode;
};
int DomainChangeTest::ended = -1;

TEST_F(DomainChangeTest, AnotherHostsDomainIsWrittenMachineWideAndTheProjectManagerStarts)
{
    const std::string log = dir.file("manager.log");
    setSettings("PROJECT_MANAGER_PROGRAM=" + recordingScript("manager.sh", log) + "\n");
    vc_Environment::reload();
    ow_DbNetwork* other = entry("VCS-NODE", L"srv9", domain);
    change(other, 1);
    EXPECT_EQ(ended, 0) << "the program ends";
    EXPECT_EQ(machine("ZEL_INI"), "/etc/site/Quellenbruck/VOSKARE/Settings/Voskare.srv9");
    EXPECT_EQ(machine("VERSANT_DBID_NODE"), "srv9");
    EXPECT_EQ(machine("LANG"), "C") << "other machine values stay";
    EXPECT_EQ(afterIni, "/etc/site/Quellenbruck/VOSKARE/Settings/Voskare.srv9");
    EXPECT_EQ(afterNode, "srv9");
    EXPECT_EQ(waitForFile(log), "") << "started without arguments";
    db->openSession();
}

TEST_F(DomainChangeTest, TheOwnHostClearsTheValuesAndANoChangesNothing)
{
    change(hostEntry, 0);
    EXPECT_EQ(ended, -1);
    EXPECT_EQ(machine("ZEL_INI"), "/old/ini") << "no: nothing written";

    change(hostEntry, 1);
    EXPECT_EQ(ended, 0);
    for (const char* variable : {"VERSANT_DBID", "ZEL_INI", "VERSANT_DBID_NODE"})
        EXPECT_EQ(machine(variable), "") << variable;
    EXPECT_EQ(afterDbid, "(unset)");
    EXPECT_EQ(afterIni, "(unset)");
    EXPECT_EQ(dbtest::readBytes(machineFile), "LANG=C\n");
    db->openSession();
}

TEST_F(DomainChangeTest, AHostNameThatIsNoNetworkNameWritesNothing)
{
    for (const wchar_t* name : {L"srv9\nLD_PRELOAD=/tmp/x.so", L"../../etc", L"a b"}) {
        ow_DbNetwork* odd = entry("VCS-NODE", name, domain);
        change(odd, 1);
        EXPECT_EQ(ended, -1);
        EXPECT_EQ(dbtest::readBytes(machineFile), "LANG=C\nVERSANT_DBID=/old/ids\nZEL_INI=/old/ini\n");
        EXPECT_EQ(afterIni, "(unset)");
    }
}

// ===== database names =====

TEST_F(EntriesTest, DatabaseNamesAreCompletedOnceAndCheckedAfterCompletion)
{
    ow_DbNetwork* group = entry("VCS-DBGP", L"engineering", hostEntry);
    const std::wstring at = L"@" + vc_String(host().c_str()).wstr();
    const struct {
        const wchar_t* typed;
        bool valid;
        std::wstring after;
    } cases[] = {
        {L"plant.PRJ", true, L"plant.PRJ" + at},
        {L"a.b-c_d", true, L"a.b-c_d.prj" + at},
        {L"ab.prj.prj", true, L"ab.prj.prj" + at},
        {L"abcdefghijklmnopqrstuvwxyz.prj", true, L"abcdefghijklmnopqrstuvwxyz.prj" + at},
        {L"abcdefghijklmnopqrstuvwxyz12.prj", false, L"abcdefghijklmnopqrstuvwxyz12.prj" + at},
        {L"plant/../x", false, L"plant/../x.prj" + at},
    };
    for (const auto& c : cases) {
        zel_DbNetworkInfo info;
        info.setPopupEntry(group);
        vc_String typed(c.typed);
        if (!c.valid)
            core().script().answer(1);
        EXPECT_EQ(info.checkDatabaseName(typed), c.valid) << vc_String(c.typed).asChar();
        EXPECT_EQ(typed.wstr(), c.after);
    }
}

}  // namespace network_entries_test_cpp
