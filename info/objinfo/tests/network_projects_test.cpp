// New projects of a database (only through the object manager, with its
// right to create), the folder of the project files, the recycle bin and
// the start of the engineering module, on a project database of the network.

#include "database_transfer_world.h"
#include "network_entries_world.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_InfoObject.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"

namespace network_projects_test {

using nettest::Lines;

class ProjectCommandsTest : public nettest::EntriesTest {
protected:
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        EntriesTest::TearDown();
    }
    // An object manager whose default object "Project" is a project.
    void installObjectManager(bool asProject = true)
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(db->definitionDbName());
        auto* manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        zel_WorldObject* prototype = asProject ? new (PClassObject<zel_Project>::Pointer()) zel_Project()
                                               : new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
        prototype->setName(zel_UcString(L"Project"));
        manager->addDefaultObject(prototype);
        db->commit();
        db->setDefaultDatabase(previous);
        ow_GlobalContext::instance().setObjectManager(manager);
    }
    void run(ow_DbNetwork* shown, void (zel_DbNetworkInfo::*handler)(VMenuItem&))
    {
        nettest::runHandler(shown, handler);
        EXPECT_TRUE(core().script().empty()) << "every scripted answer was asked for";
        core().script().clear();
        EXPECT_FALSE(core().isBusy()) << "the wait state ends";
        EXPECT_FALSE(db->isConnected(full)) << "the database is disconnected again";
    }
    // The projects below the root project, by name.
    Lines projects()
    {
        Lines names;
        inDatabase(full, [&] {
            PLinkVstr found = PClassObject<zel_Project>::Pointer()->select(full.asChar(), 1, PPredicate());
            for (std::size_t i = 0; i < found.size(); ++i)
                names.push_back(vc_String(static_cast<zel_Project*>(found[i].get())->name().asWChar()).asChar());
        });
        return names;
    }
    std::string rootPath()
    {
        std::string path;
        inDatabase(full, [&] {
            path = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(rootLoid.c_str())))
                       ->getPropertyValue(L"P_path")
                       .asChar();
        });
        return path;
    }
};

TEST_F(ProjectCommandsTest, ANewProjectFromTheDefaultObjectOrAPlainOne)
{
    makeProject();
    // Without an object manager a plain project is made.
    run(databaseEntry, &zel_DbNetworkInfo::newProject);
    EXPECT_EQ(projects().size(), 1u) << "made below the root project";
    EXPECT_EQ(std::string(databaseEntry->loid().asChar()), rootLoid);

    installObjectManager();
    run(databaseEntry, &zel_DbNetworkInfo::newProject);
    EXPECT_EQ(projects().size(), 2u) << "the default object's copy";

    // A default object that makes no project: a plain project instead.
    installObjectManager(false);
    run(databaseEntry, &zel_DbNetworkInfo::newProject);
    EXPECT_EQ(projects().size(), 3u);
    installObjectManager();

    // The editor (the layer's project dialog: no outside implementation is
    // installed) cancelled: the project goes again.
    setSettings("SHOW_OBJECTEDITOR_ON_NEW=ON\n");
    const wintest::ScopedEnv layouts{"VRF_PATH", infotest::layerLayouts()};
    bool edited = false;
    core().script().then([&] {
        auto* dialog = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
        edited = dialog != nullptr;
        if (dialog != nullptr)
            dialog->close();
    });
    run(databaseEntry, &zel_DbNetworkInfo::newProject);
    EXPECT_TRUE(edited) << "the project dialog was shown";
    EXPECT_EQ(projects().size(), 3u);
    EXPECT_EQ(std::string(databaseEntry->loid().asChar()), rootLoid);
}

TEST_F(ProjectCommandsTest, TheFolderOfTheProjectFiles)
{
    makeProject();
    const std::string before = "plant_prj_" + host();
    // A name that is no folder name is refused and the old one stays.
    core().script().answerText(1, L"plant/2");
    run(databaseEntry, &zel_DbNetworkInfo::changeDatabaseFolder);
    EXPECT_EQ(rootPath(), before);
    ASSERT_FALSE(core().questions().empty());
    EXPECT_EQ(core().questions().back().question.initialText, vc_String(before.c_str()).wstr());

    core().script().answerText(0, L"ignored");
    run(databaseEntry, &zel_DbNetworkInfo::changeDatabaseFolder);
    EXPECT_EQ(rootPath(), before);

    core().script().answerText(1, L"plant_files");
    run(databaseEntry, &zel_DbNetworkInfo::changeDatabaseFolder);
    EXPECT_EQ(rootPath(), "plant_files");
    EXPECT_TRUE(db->projectDbName().isEmpty());
}

TEST_F(ProjectCommandsTest, TheRecycleBinIsAGroupOfItsOwn)
{
    makeProject();
    ow_DbNetwork* bin = entry("VCS-DBGP", L"Bin", hostEntry);
    db->commit();
    setSettings("RecycleBinFolder=Bin\n");
    zel_DbNetworkInfo info;
    info.setPopupEntry(databaseEntry);
    VPopupMenu menu;
    info.moveToRecycleBin(*menu.addItem(L"chosen", [](VMenuItem&) {}));
    vc_Collection<zel_PropertyObject> inBin;
    bin->subEntries(inBin);
    ASSERT_EQ(inBin.count(), 1u);
    EXPECT_EQ(inBin.at(0), databaseEntry);

    // A group that does not exist: the archiving's error text is shown.
    setSettings("RecycleBinFolder=Nowhere\n");
    core().script().answer(1);
    info.moveToRecycleBin(*menu.itemAt(0));
    EXPECT_TRUE(core().script().empty());
    ASSERT_FALSE(core().messageBoxes().empty());
    EXPECT_FALSE(core().messageBoxes().back().text.empty());
}

TEST_F(ProjectCommandsTest, TheEngineeringModuleGetsUserDatabaseAndProject)
{
    makeProject();
    ow_DbNetwork* task = objectEntry("CTN-TASK", L"task", makeObject("CTN-TASK", L"task", rootLoid), projectEntry);
    const std::string log = dir.file("kovel.log");
    setSettings("KOVEL_PROGRAM=" + recordingScript("kovel", log) + "\n");
    const std::string uid = ow_UserManager::instance()->currentUserLoid().asChar();
    for (ow_DbNetwork* shown : {projectEntry, task}) {
        ::unlink(log.c_str());
        run(shown, &zel_DbNetworkInfo::startKovel);
        EXPECT_EQ(waitForFile(log), "-UID:" + uid + "\nMDI\n" + std::string(full.asChar()) + "\n" + rootLoid + "\n")
            << "a task starts the module for its project";
    }
    // Without the setting nothing is started, and the user is told why;
    // a module that cannot start is told with its name.
    struct Case {
        std::string settings;
        const wchar_t* key;
    };
    const Case cases[] = {
        {"", L"INFO_NO_ENGINEERING_PROGRAM"},
        {"KOVEL_PROGRAM=" + dir.file("no such module") + "\n", L"INFO_ENGINEERING_PROGRAM_NOT_STARTED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        setSettings(c.settings);
        ::unlink(log.c_str());
        const std::size_t before = core().messageBoxes().size();
        core().script().answer(1);
        run(projectEntry, &zel_DbNetworkInfo::startKovel);
        EXPECT_TRUE(core().script().empty()) << "one box";
        ASSERT_EQ(core().messageBoxes().size(), before + 1);
        const std::wstring told = core().messageBoxes().back().text;
        EXPECT_EQ(told.rfind(zel_LangInterface::langStr(vc_String(c.key)).wstr(), 0), 0u)
            << vc_String(told).copyAsUTF8();
        ::usleep(200000);
        EXPECT_TRUE(dbtest::readBytes(log).empty());
    }
}

}  // namespace network_projects_test
