// The command system facade: its registration with the application context,
// the process-wide state it keeps, the commands it runs by class name, the
// default-object read the layers below ask of it, and the copy report of
// command classes that cannot be copied.
#include "info_test_support.h"

#include "CmdSystem.h"
#include "PClass.h"
#include "VirtualCmdSystem.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_String.h"
#include "win_test_support.h"
#include "zel_CmdInterpreter.h"
#include "zel_Command.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace cmd_system_test {

using Lines = std::vector<std::string>;

Lines g_runs;

class Reports : public zel_ErrorManager {
public:
    Reports() : before(ow_GlobalContext::instance().errorManager())
    {
        ow_GlobalContext::instance().setErrorManager(this);
    }
    ~Reports() override { ow_GlobalContext::instance().setErrorManager(before); }
    void report(const zel_UcString& text) override
    {
        std::string line;
        for (const wchar_t* c = text.asWChar(); c && *c; ++c)
            line += char(*c);
        reported.push_back(line);
    }
    Lines reported;
    zel_ErrorManager* before;
};

// A command as the menus run it: it notes its object, the size of its
// collection and its end.
class MenuCmd : public zel_Command {
public:
    MenuCmd(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects, bool throws)
        : m_object(object), m_objects(objects), m_throws(throws)
    {}
    ~MenuCmd() override { g_runs.push_back("deleted"); }
    int step() override
    {
        g_runs.push_back(std::string("step ") + (m_object ? "object" : "no object") + " " +
                         (m_objects ? std::to_string(m_objects->count()) : "no collection"));
        if (m_throws)
            throw std::runtime_error("menu command failed");
        return 1;
    }

private:
    zel_PropertyObject* m_object;
    vc_Collection<zel_PropertyObject>* m_objects;
    bool m_throws;
};

zel_Command* makeMenuCmd(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects)
{
    return new MenuCmd(object, objects, false);
}
zel_Command* makeThrowingMenuCmd(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects)
{
    return new MenuCmd(object, objects, true);
}
zel_Command* makeNothing(zel_PropertyObject*, vc_Collection<zel_PropertyObject>*)
{
    return nullptr;
}

TEST(CmdSystemTest, TheStartUpRegisteredTheOneFacadeWithTheContext)
{
    CmdSystem& system = CmdSystem::instance();
    EXPECT_EQ(&CmdSystem::instance(), &system);
    ow_GlobalContext& context = ow_GlobalContext::instance();
    ASSERT_EQ(context.cmdSystem(), static_cast<VirtualCmdSystem*>(&system))
        << "a test that replaces the command system must put it back";
    // The registration is the first construction's: the facade is built
    // once, so later calls do not register it again.
    context.setCmdSystem(nullptr);
    CmdSystem::instance();
    EXPECT_EQ(context.cmdSystem(), nullptr);
    context.setCmdSystem(&system);
}

TEST(CmdSystemTest, TheProcessWideStateStartsEmptyAndKeepsWhatItIsGiven)
{
    // Nothing in this program's tests changes these before.
    EXPECT_TRUE(CmdSystem::generate3D());
    EXPECT_EQ(CmdSystem::treeWindow(), nullptr);
    EXPECT_EQ(CmdSystem::outsideTreeDialog(), nullptr);

    CmdSystem::setGenerate3D(false);
    EXPECT_FALSE(CmdSystem::generate3D());
    CmdSystem::setGenerate3D(true);
    int dialog = 0;
    CmdSystem::setOutsideTreeDialog(&dialog);
    EXPECT_EQ(CmdSystem::outsideTreeDialog(), &dialog);
    CmdSystem::setOutsideTreeDialog(nullptr);

    zel_CmdInterpreter& interpreter = CmdSystem::interpreter();
    EXPECT_EQ(&CmdSystem::interpreter(), &interpreter);
    EXPECT_EQ(interpreter.currentCommand(), nullptr);
    EXPECT_FALSE(interpreter.childFlag());
}

TEST(CmdSystemTest, TheInitFlagIsSetThroughTheInterface)
{
    CmdSystem& system = CmdSystem::instance();
    VirtualCmdSystem& asBelow = system;
    EXPECT_FALSE(system.initFlag());
    asBelow.setInitFlag(true);
    EXPECT_TRUE(system.initFlag());
    asBelow.setInitFlag(false);
    EXPECT_FALSE(system.initFlag());
}

TEST(CmdSystemTest, RunCommandRunsARegisteredClassOnceAndDeletesIt)
{
    CmdSystem::registerCommandClass("cmd_system_test_Menu", &makeMenuCmd);
    CmdSystem::registerCommandClass("cmd_system_test_Throwing", &makeThrowingMenuCmd);
    CmdSystem::registerCommandClass("cmd_system_test_Nothing", &makeNothing);
    VirtualCmdSystem* system = ow_GlobalContext::instance().cmdSystem();
    ASSERT_NE(system, nullptr);
    vc_Collection<zel_PropertyObject> objects;

    struct Case {
        const char* name;
        vc_Collection<zel_PropertyObject>* objects;
        bool ran;
        Lines runs;
    };
    const std::vector<Case> cases = {
        {"cmd_system_test_Menu", &objects, true, {"step no object 0", "deleted"}},
        {"cmd_system_test_Menu", nullptr, true, {"step no object no collection", "deleted"}},
        {"cmd_system_test_Nothing", nullptr, false, {}},
        {"cmd_system_test_Unknown", nullptr, false, {}},
        {"", nullptr, false, {}},
        {nullptr, nullptr, false, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name ? row.name : "(null)");
        g_runs.clear();
        EXPECT_EQ(system->runCommand(row.name, nullptr, row.objects), row.ran);
        EXPECT_EQ(g_runs, row.runs);
    }

    // A command that throws is deleted all the same; the caller sees the exception.
    g_runs.clear();
    EXPECT_THROW(system->runCommand("cmd_system_test_Throwing", nullptr, nullptr), std::runtime_error);
    EXPECT_EQ(g_runs, (Lines{"step no object no collection", "deleted"}));

    CmdSystem::registerCommandClass("cmd_system_test_Menu", nullptr);
    EXPECT_FALSE(system->runCommand("cmd_system_test_Menu", nullptr, nullptr));
}

// A command class that cannot be copied, as the system's are written.
class UncopyableCmd : public zel_Command {
public:
    UncopyableCmd() = default;
    explicit UncopyableCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    UncopyableCmd(const UncopyableCmd&) : zel_Command() { reportNotCopyable("zel_UncopyableCmd"); }
    UncopyableCmd& operator=(const UncopyableCmd&) = delete;
    int step() override { return 1; }
};

TEST(CmdSystemTest, ACopyOfACommandThatCannotBeCopiedIsEmptyAndReported)
{
    Reports reports;
    zel_CmdInterpreter interpreter;
    UncopyableCmd source(&interpreter);
    UncopyableCmd copy(source);
    EXPECT_EQ(copy.interpreter(), nullptr) << "an empty command";
    EXPECT_EQ(copy.child(), nullptr);
    EXPECT_EQ(reports.reported, Lines{"zel_UncopyableCmd operator= not implemented"});
}

// The default objects the layers below read through the facade, on a stored
// project with an object manager holding the type's template.
class ReadDefaultObjectTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(db->definitionDbName());
        manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
        ow_GlobalContext::instance().setObjectManager(manager);
        auto* pump = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-PUMP"), 3);
        manager->addDefinitionObject(pump);
        db->setDefaultDatabase(previous);
        std::filesystem::create_directories(dir.file("sets"));
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        zel_ObjectManager::discardSessionTables();
        ow_GlobalContext::instance().setObjectManager(nullptr);
        InfoProjectTest::TearDown();
    }
    std::string file(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir.file("sets/" + name);
        wintest::writeBytes(path, bytes);
        return path;
    }
    zel_ObjectManager* manager = nullptr;
};

TEST_F(ReadDefaultObjectTest, TheObjectOfAFileTransientOrInTheCurrentProjectsDatabase)
{
    VirtualCmdSystem* system = ow_GlobalContext::instance().cmdSystem();
    ASSERT_NE(system, nullptr);
    const std::string path = file("PUMP.cons", "OBJECT;ZEL-PUMP;P1;;Insertcmd;1.0.1\n");
    const std::wstring defaultDb = db->defaultDatabaseName().wstr();

    // Transient, with or without a current project: the default database stays.
    for (bool withProject : {false, true}) {
        SCOPED_TRACE(withProject ? "with a current project" : "without a project");
        ow_GlobalContext::instance().setCurrentProject(withProject ? project : nullptr, false);
        zel_PropertyObject* read = system->readDefaultObject(vc_String(path.c_str()), false);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(std::string(read->type().asChar()), "ZEL-PUMP");
        EXPECT_EQ(db->defaultDatabaseName().wstr(), defaultDb);
        delete read;
    }

    // Persistent with a current project: in the project's database, and the
    // default database is given back.
    ow_GlobalContext::instance().setCurrentProject(project, false);
    zel_PropertyObject* stored = system->readDefaultObject(vc_String(path.c_str()), true);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->databaseName().wstr(), project->databaseName().wstr());
    EXPECT_EQ(db->defaultDatabaseName().wstr(), defaultDb);

    // A file that is missing or names an unknown type gives nothing.
    EXPECT_EQ(system->readDefaultObject(vc_String(dir.file("sets/NONE.cons").c_str()), false), nullptr);
    const std::string unknown = file("UNKNOWN.cons", "OBJECT;ZEL-NONE;X;;Insertcmd;1.0.1\n");
    EXPECT_EQ(system->readDefaultObject(vc_String(unknown.c_str()), false), nullptr);
    EXPECT_EQ(db->defaultDatabaseName().wstr(), defaultDb);
}

}  // namespace cmd_system_test
