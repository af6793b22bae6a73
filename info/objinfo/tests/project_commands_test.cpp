// The project's further commands: editing, the tree dialog, the imports, the
// deletion of the structure tree and the SAP runs for the whole project.
#include "project_info_world.h"

#include "ErpInterface.h"
#include "PClass.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_SuiteDialogs.h"
#include "kit_Menu.h"
#include "kit_Notifier.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "zel_FilingPasses.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_TreeDialog.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace project_commands_test_cpp {

using Names = std::vector<std::string>;

class CommandRecorder : public VirtualCmdSystem {
public:
    bool runCommand(const char* className, zel_PropertyObject*, vc_Collection<zel_PropertyObject>*) override
    {
        runs.emplace_back(className);
        return true;
    }
    Names runs;
};

class ProjectCommandTest : public projectinfotest::ProjectInfoTest {
protected:
    void TearDown() override
    {
        ow_GlobalContext::instance().setCmdSystem(nullptr);
        ProjectInfoTest::TearDown();
    }
    zel_WorldObject* named(const char* name, zel_PropertyObject* parent, int kind = ow_LinkKind::STRUCTURE)
    {
        zel_WorldObject* made = object("ZEL-PUMP");
        made->setName(zel_UcString(vc_String(name).wstr().c_str()));
        if (parent != nullptr)
            parent->addSubObject(made, kind);
        return made;
    }
    // The names of the plant objects stored in the project's database.
    Names storedNames()
    {
        Names names;
        PLinkVstr all =
            PClassObject<zel_WorldObject>::Pointer()->select(prj->databaseName().asAsciiChar(), 1, PPredicate());
        for (std::size_t i = 0; i < all.size(); ++i)
            if (auto* o = static_cast<zel_WorldObject*>(all[i].get());
                o != nullptr && o->type() == zel_String("ZEL-PUMP"))
                names.push_back(vc_String(o->name().asWChar()).asChar());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ProjectCommandTest, EditProjectOpensTheProjectInTheEditor)
{
    runOnProject(&zel_ProjectInfo::onEditProject);
    EXPECT_EQ(view->edited, std::vector<zel_PropertyObject*>{prj});

    giu_GuiContext::instance().setMainView(nullptr);
    runOnProject(&zel_ProjectInfo::onEditProject);  // no information manager: nothing
    zel_ProjectInfo empty;
    VMenuItem item(L"edit", nullptr, -1);
    giu_GuiContext::instance().setMainView(view.get());
    empty.onEditProject(item);
    EXPECT_EQ(view->edited.size(), 1u) << "no project, no editor";
}

TEST_F(ProjectCommandTest, ProjectTreeRunsTheTreeDialogForTheProject)
{
    zel_PropertyObject* root = nullptr;
    core.script().then([&] {
        auto* tree = dynamic_cast<zel_TreeDialog*>(VNotifier::instance().modalTop());
        ASSERT_NE(tree, nullptr);
        root = tree->rootObject();
        tree->close();
    });
    runOnProject(&zel_ProjectInfo::onShowProjectTree);
    EXPECT_EQ(root, prj);
    EXPECT_EQ(VNotifier::instance().modalTop(), nullptr) << "the tree dialog is gone afterwards";
}

TEST_F(ProjectCommandTest, ImportsRunTheirCommands)
{
    runOnProject(&zel_ProjectInfo::onImportCsv);  // no command system: nothing
    CommandRecorder commands;
    ow_GlobalContext::instance().setCmdSystem(&commands);
    runOnProject(&zel_ProjectInfo::onImportCsv);
    runOnProject(&zel_ProjectInfo::onImportAccess);
    EXPECT_EQ(commands.runs, (Names{"zel_CSVImport", "zel_ImportAccessCmd"}));
}

TEST_F(ProjectCommandTest, StructureTreeIsDeletedEachObjectOnce)
{
    // area: pump-1, pump-2 below it, pump-2 also below pump-1 (reached
    // twice), and pump-2 linking back to area (a circle); a composite part
    // and an object outside the tree stay.
    zel_WorldObject* area = named("area", prj);
    zel_WorldObject* pump1 = named("pump-1", area);
    zel_WorldObject* pump2 = named("pump-2", area);
    pump1->addSubObject(pump2, ow_LinkKind::STRUCTURE);
    pump2->addSubObject(area, ow_LinkKind::STRUCTURE);
    named("part", pump1, ow_LinkKind::COMPOSITE);
    named("outside", nullptr);
    zel_WorldObject* deep = pump2;
    // A chain deeper than any call stack would carry as a recursion. Made as
    // a maker of many objects makes it: each filing's recalculation of the
    // majors above it waits until the chain is complete and then visits
    // each object once, where one by one the 2,000 filings climbed the
    // whole chain each.
    {
        const zel_filing::DeferredPasses passes(zel_filing::passesMayWait());
        for (int i = 0; i < 2000; ++i)
            deep = named("chain", deep);
    }

    ow_KernelState::instance().setReadOnly(true);
    zel_ProjectInfo info;
    info.setProject(prj);
    info.deleteStructureTree(prj);
    EXPECT_EQ(storedNames().size(), 2005u) << "a read-only session deletes nothing";
    ow_KernelState::instance().setReadOnly(false);

    info.deleteStructureTree(nullptr);
    info.deleteStructureTree(prj);
    EXPECT_EQ(storedNames(), (Names{"outside", "part"}));
    EXPECT_TRUE(console.reports.empty());
}

TEST_F(ProjectCommandTest, StructureTreeBelowAnObjectKeepsTheObject)
{
    zel_WorldObject* area = named("area", prj);
    named("pump", area);
    zel_ProjectInfo info;
    info.deleteStructureTree(area);
    EXPECT_EQ(storedNames(), Names{"area"});
}

// The SAP runs, seen through a bridge script that records the run (its
// parameter file's name) it was started for.
class ProjectSapTest : public ProjectCommandTest {
protected:
    void SetUp() override
    {
        ProjectCommandTest::SetUp();
        for (const char* sub : {"sap", "calls", "requests"})
            std::filesystem::create_directories(dir.file(sub));
        write(dir.file("bridge.sh"),
              "#!/bin/sh\n"
              "for a in \"$@\"; do case \"$a\" in INIFILE=*) ini=\"${a#INIFILE=}\";; esac; done\n"
              "name=$(basename \"$ini\" .ini)\n"
              "echo \"$@\" > \"" +
                  dir.file("calls") +
                  "/$name.txt\"\n"
                  "cp \"" +
                  dir.file("sap") + "/$name-request.txt\" \"" + dir.file("requests") +
                  "/$name.txt\" 2>/dev/null\n"
                  ": > \"" +
                  dir.file("sap") + "/$name-result.txt\"\n");
        std::filesystem::permissions(dir.file("bridge.sh"), std::filesystem::perms::owner_all);
        write(dir.file("sap/assign.txt"), "P_loid;LOID\r\nSAP_MATNO;MATNR\r\n");
        // The material runs take the exchange files' paths as they are, the
        // requisition runs join them to the SAP folder.
        for (const char* run : {"mat", "res", "clean", "loe"})
            write(dir.file(std::string("sap/") + run + ".ini"),
                  std::string("FIELDS=LOID;MATNR\r\nCAEFILE=") + folderOf(run) + run +
                      "-request.txt\r\nSAPFILE=" + folderOf(run) + run +
                      "-result.txt\r\nASSIGNFILE=assign.txt\r\nKONFIGFILE=config.txt\r\nDEFAULTFILE=default.txt\r\n"
                      "FILTER=\r\n");
        ErpInterface::forgetCustomCommands();
    }
    std::string folderOf(const std::string& run) const { return run == "loe" ? "" : dir.file("sap/"); }
    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void configure(const std::string& system)
    {
        rewriteIni("SAP_BRIDGE_PROGRAM=" + dir.file("bridge.sh") + "\n[SAP-INITIALISIERUNG]\nSAP_SYSTEM=" + system +
                   "\nSAP_DEFAULT_PATH=" + dir.file("sap") +
                   "/\nSAP_LOGIN=!!!\nSAP_PWD=QRSTUV\nSAPINI_EXPORT=mat.ini\nSAPINI_RESERVE=res.ini\n"
                   "SAPINI_CLEAN=clean.ini\nSAP_BANF_LOE=loe.ini\n");
    }
    // The runs started since the last call, by parameter file.
    Names runs()
    {
        Names found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("calls")))
            found.push_back(entry.path().stem().string());
        std::sort(found.begin(), found.end());
        std::filesystem::remove_all(dir.file("calls"));
        std::filesystem::create_directories(dir.file("calls"));
        return found;
    }
};

TEST_F(ProjectSapTest, ReservationModeChoosesTheRuns)
{
    configure("");
    named("pump", named("area", prj));
    const struct {
        int mode;
        Names runs;
    } cases[] = {
        {1, {"mat"}}, {2, {"res"}}, {0, {"mat", "res"}}, {3, {}}, {-1, {}},
    };
    for (const auto& c : cases) {
        runOnProject(&zel_ProjectInfo::onSapReservation, c.mode);
        EXPECT_EQ(runs(), c.runs) << "mode " << c.mode;
    }
    EXPECT_FALSE(VNotifier::instance().isBusy()) << "the wait cursor ends";

    ow_KernelState::instance().setReadOnly(true);
    runOnProject(&zel_ProjectInfo::onSapReservation, 0);
    runOnProject(&zel_ProjectInfo::onSapCleanup);
    EXPECT_EQ(runs(), Names{}) << "a read-only session starts no run";
}

TEST_F(ProjectSapTest, CleanupFollowsTheSapSystem)
{
    zel_WorldObject* pump = named("pump", named("area", prj));
    // Both variants' own runs send only objects with a requisition or a
    // reservation number.
    pump->setPropertyText(vc_String(L"SAP_RESNO"), vc_String(L"17"), false);
    pump->setPropertyText(vc_String(L"SAP_BANFN"), vc_String(L"18"), false);
    const struct {
        const char* system;
        Names runs;
    } cases[] = {
        {"", {"clean"}}, {"YOK_TH", {"clean"}}, {"yok_ws", {"loe"}}, {"WUB_TARNEL", {"loe"}}, {"other", {"clean"}},
    };
    for (const auto& c : cases) {
        configure(c.system);
        runOnProject(&zel_ProjectInfo::onSapCleanup);
        EXPECT_EQ(runs(), c.runs) << c.system;
    }
}

TEST_F(ProjectSapTest, ObjectsAreTheProjectAndItsTreeEachOnce)
{
    zel_WorldObject* area = named("area", prj);
    zel_WorldObject* pump = named("pump", area);
    zel_WorldObject* part = named("part", pump, ow_LinkKind::COMPOSITE);
    prj->addSubObject(pump, ow_LinkKind::STRUCTURE);  // reached twice
    zel_WorldObject* outside = named("outside", nullptr);
    for (zel_PropertyObject* o : std::vector<zel_PropertyObject*>{prj, area, pump, part, outside})
        o->setPropertyText(vc_String(L"SAP_MATNO"), vc_String(o->name().asWChar()), false);
    configure("");
    runOnProject(&zel_ProjectInfo::onSapCleanup);
    // The clean-up request: the header, then one line per object sent.
    std::string request = dbtest::readBytes(dir.file("sap/clean-request.txt"));
    Names lines;
    for (std::size_t at = 0, end; (end = request.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(request.substr(at, end - at));
    ASSERT_FALSE(lines.empty()) << request;
    lines.erase(lines.begin());
    for (std::string& line : lines) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ';'))
            line.pop_back();
        line = line.substr(line.rfind(';') + 1);
    }
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (Names{"Plant", "area", "part", "pump"})) << request;
}

}  // namespace project_commands_test_cpp

namespace project_commands_test_cpp {

// The folder of the project's dialog comes from the suite's folder dialog.
class ScriptedFolders : public giu_SuiteDialogs {
public:
    int selectDirectory(const vc_String& title, const vc_String& start, vc_String& result) override
    {
        asked.push_back(title.wstr() + L"|" + start.wstr());
        if (answer.empty())
            return 0;
        result = vc_String(answer.c_str());
        return 1;
    }
    std::wstring answer;
    std::vector<std::wstring> asked;
};

TEST_F(ProjectCommandTest, ProjectFolderIsChosenInTheSuiteFolderDialog)
{
    ScriptedFolders folders;
    giu_SuiteDialogs::install(&folders);
    zel_ProjectInfo info;
    info.setProject(prj);
    const std::wstring before = prj->getFolderName().asWChar();
    info.onSelectFolder();  // cancelled
    EXPECT_EQ(std::wstring(prj->getFolderName().asWChar()), before);
    ASSERT_EQ(folders.asked.size(), 1u);
    EXPECT_EQ(folders.asked[0], zel_LangInterface::langStr(L"TITLE_SELDIR").wstr() + L"|" +
                                    std::wstring(prj->getProjectPath().asWChar()));
    // The project keeps the chosen folder's name.
    folders.answer = L"/plants/new/";
    info.onSelectFolder();
    EXPECT_EQ(std::wstring(prj->getFolderName().asWChar()), L"new");
    ow_KernelState::instance().setReadOnly(true);
    info.onSelectFolder();
    EXPECT_EQ(folders.asked.size(), 2u) << "a read-only session asks nothing";
    giu_SuiteDialogs::install(nullptr);
}

}  // namespace project_commands_test_cpp
