// A new database from an XML description on the real engine, the batch
// after it as an argument vector (the outside names never reach a shell and
// keep their case), and the project-defaults files a new project takes.

#include "network_entries_world.h"

#include "vc_Environment.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace network_xml_database_test_cpp {

using nettest::EntriesTest;

class XmlImportTest : public EntriesTest {
protected:
    void SetUp() override
    {
        EntriesTest::SetUp();
        group = entry("VCS-DBGP", L"engineering", hostEntry);
        db->commit();
        ::mkdir(dir.file("In Put").c_str(), 0755);
    }
    std::string xmlFile(const std::string& name, const std::string& text)
    {
        const std::string path = dir.file("In Put") + "/" + name;
        dbtest::writeBytes(path, text);
        return path;
    }
    std::vector<std::string> argumentsOf(const std::string& log) { return lines(waitForFile(log)); }
    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> result;
        std::size_t from = 0;
        while (from < text.size()) {
            std::size_t end = text.find('\n', from);
            if (end == std::string::npos)
                end = text.size();
            result.push_back(text.substr(from, end - from));
            from = end + 1;
        }
        return result;
    }
    ow_DbNetwork* group = nullptr;
};

TEST_F(XmlImportTest, TheBatchGetsTheNamesAsArgumentsOfTheirOwnInTheirOwnCase)
{
    const std::string log = dir.file("batch.log");
    const std::string script = recordingScript("batch.sh", log);
    const struct {
        const char* what;
        std::string line;
        std::vector<std::wstring> words;
    } cases[] = {
        {"placeholders in lower case, each twice",
         script + " %fullxml% -p %XmlPath% %dbname% %DBNAME%",
         {vc_String(script.c_str()).wstr(), L"/data/My Plant/Db.xml", L"-p", L"/data/My Plant/", L"Plant.prj@Srv",
          L"Plant.prj@Srv"}},
        {"quoted words and a name inside a word",
         "\"" + script + "\" \"--file=%XMLNAME%\" x%DBNAME%y",
         {vc_String(script.c_str()).wstr(), L"--file=Db.xml", L"xPlant.prj@Srvy"}},
        {"no batch", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setSettings("PRJ_XML_BATCH_AFTER_IMPORT=" + c.line + "\n");
        EXPECT_EQ(zel_DbNetworkInfo::batchAfterImport(vc_String(L"/data/My Plant/Db.xml"), vc_String(L"Plant.prj@Srv")),
                  c.words);
    }
}

TEST_F(XmlImportTest, ADatabaseIsMadeFromTheFileAndTheBatchRunsOnIt)
{
    const std::string log = dir.file("batch.log");
    setSettings("PRJ_XML_BATCH_AFTER_IMPORT=" + recordingScript("batch.sh", log) + " %FULLXML% %XMLNAME% %DBNAME%\n");
    // A name from the file that a shell would take for commands.
    const std::string xml = xmlFile("Plant;rm.xml", "<DATABASE name=\"plant.prj\"/>");
    zel_DbNetworkInfo info;
    info.setPopupEntry(group);
    VMenuItem item;
    core().script().answerText(1, vc_String(xml.c_str()).wstr().c_str()).answerText(1, L"plant");
    info.importDatabaseFromXml(item);

    EXPECT_TRUE(exists("plant.prj"));
    ASSERT_GE(core().questions().size(), 1u);
    EXPECT_EQ(core().questions().back().question.initialText, L"plant") << "proposed: the part before \".prj\"";
    EXPECT_EQ(argumentsOf(log), (std::vector<std::string>{xml, "Plant;rm.xml", local("plant.prj")}));
}

TEST_F(XmlImportTest, AFileThatCannotBeReadOrACancelMakesNothing)
{
    const std::string log = dir.file("batch.log");
    setSettings("PRJ_XML_BATCH_AFTER_IMPORT=" + recordingScript("batch.sh", log) + " %DBNAME%\n");
    zel_DbNetworkInfo info;
    info.setPopupEntry(group);
    VMenuItem item;

    core().script().answer(0);
    info.importDatabaseFromXml(item);
    const std::string broken = xmlFile("broken.xml", "<PROJECT name='x'/>");
    core().script().answerText(1, vc_String(broken.c_str()).wstr().c_str());
    info.importDatabaseFromXml(item);
    EXPECT_TRUE(core().script().empty());

    // A user who may not create databases is not even asked for the file.
    asUser({"CREATEPROJECTS"});
    info.importDatabaseFromXml(item);
    ::usleep(100000);
    EXPECT_NE(::access(log.c_str(), F_OK), 0) << "no batch ran";
}

// ===== project defaults =====

std::vector<std::string> g_imported;

TEST_F(EntriesTest, OnlyTheDefaultsFilesThatExistAreImportedInListOrder)
{
    const std::string folder = dir.file("config/ProjectDefaults");
    ::mkdir(dir.file("config").c_str(), 0755);
    ::mkdir(folder.c_str(), 0755);
    setSettings("GLOBAL_CFG_PATH=" + dir.file("config") + "\n");
    const std::string language = vc_Environment::language().asChar();
    for (const char* name : {"valves", "pumps"})
        dbtest::writeBytes(folder + "/" + name + language + ".xml", "<x/>");
    dbtest::writeBytes(dir.file("config") + "/outside" + language + ".xml", "<x/>");
    const auto saved = zel_DbNetworkInfo::projectDefaultsImporter;
    zel_DbNetworkInfo::projectDefaultsImporter = [](zel_InfoObject*, zel_Project*, const vc_String& file) {
        g_imported.push_back(file.asChar());
    };
    g_imported.clear();
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ObjectManager* previous = context.objectManager();

    makeProject();
    inDatabase(full, [&] {
        // A project of the database, taken in by its root project.
        auto* root = static_cast<zel_RootProject*>(db->objectFromLoid(zel_String(rootLoid.c_str())));
        auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project(root);
        context.setObjectManager(nullptr);
        zel_DbNetworkInfo::loadProjectDefaults(nullptr, project);
        EXPECT_TRUE(g_imported.empty()) << "no object manager: nothing";

        auto* manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        manager->setPropertyText(vc_String(L"P_objm"), vc_String(L"pumps;cables;;../outside;valves"), false);
        context.setObjectManager(manager);
        zel_DbNetworkInfo::loadProjectDefaults(nullptr, nullptr);
        EXPECT_TRUE(g_imported.empty()) << "no project: nothing";
        zel_DbNetworkInfo::loadProjectDefaults(nullptr, project);
    });
    context.setObjectManager(previous);
    zel_DbNetworkInfo::projectDefaultsImporter = saved;
    EXPECT_EQ(g_imported,
              (std::vector<std::string>{folder + "/pumps" + language + ".xml", folder + "/valves" + language + ".xml"}))
        << "the list's order; missing files and names leading elsewhere are skipped";
}

}  // namespace network_xml_database_test_cpp
