// The plant-numbering export and the way commands on a stored project: the
// four passes of the ".toe" file against a golden file, the objects that no
// pass takes, and the end object of the way search.

#include "popup_command_dialogs.h"
#include "popup_test_world.h"

#include "VirtualCmdSystem.h"
#include "giu_OjmExchange.h"
#include "giu_PopupDataCommands.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace giu_PopupCommands_plantexport_test_cpp {

namespace fs = std::filesystem;
using wintest::readBytes;
using wintest::writeBytes;

class PlantExportTest : public popuptest::PopupWorld {
protected:
    void SetUp() override
    {
        PopupWorld::SetUp();
        // The user goes into every line.
        previousUser = vc_Environment::userName();
        vc_Environment::setUserName(vc_String(L"tester"));
        previousCommands = ow_GlobalContext::instance().cmdSystem();
        ow_GlobalContext::instance().setCmdSystem(&commands);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCmdSystem(previousCommands);
        vc_Environment::setUserName(previousUser);
        PopupWorld::TearDown();
    }
    zel_WorldObject* plant(const char* type, const wchar_t* name, const wchar_t* mark, const wchar_t* aggregate,
                           const wchar_t* ident)
    {
        zel_WorldObject* object = world(type);
        set(object, "P_name", name);
        set(object, "OJM_MODIFY", mark);
        if (aggregate != nullptr)
            set(object, "OJM_AGGREGATE", aggregate);
        if (ident != nullptr)
            set(object, "IDENT_NO", ident);
        return object;
    }
    // The names field of each line of the file.
    static std::vector<std::string> names(const std::string& bytes)
    {
        std::vector<std::string> result;
        for (std::size_t at = 0; at + 149 <= bytes.size(); at += 149) {
            std::string name = bytes.substr(at + 32, 30);
            name.erase(name.find_last_not_of(' ') + 1);
            result.push_back(name);
        }
        return result;
    }
    void exportFrom(zel_PropertyObject* object)
    {
        util.setObject(object);
        VMenuItem item(L"x", nullptr);
        util.onExportToToe(item);
    }

    vc_String previousUser;
    popuptest::ScriptedCommandDialogs dialogs;
    // The command layer's way commands, as the popup hands them over: the
    // search with its start and end as the list, the tools with the object.
    class RecordingCommands : public VirtualCmdSystem {
    public:
        explicit RecordingCommands(PlantExportTest& test) : m_test(test) {}
        bool runCommand(const char* className, zel_PropertyObject* object,
                        vc_Collection<zel_PropertyObject>* objects) override
        {
            const std::string name = className != nullptr ? className : "";
            if (name == "qbr_OjmWaySearchCmd" && objects != nullptr && objects->count() == 2 && object == nullptr)
                m_test.searches.emplace_back(objects->at(0), objects->at(1));
            else if (name == "qbr_OjmWayToolsCmd" && objects == nullptr)
                m_test.tools.emplace_back(object, 0);
            else
                ADD_FAILURE() << "unexpected command " << name;
            return true;
        }

    private:
        PlantExportTest& m_test;
    };

    std::vector<std::pair<zel_PropertyObject*, zel_PropertyObject*>> searches;
    std::vector<std::pair<zel_PropertyObject*, int>> tools;
    RecordingCommands commands{*this};
    VirtualCmdSystem* previousCommands = nullptr;
};

TEST_F(PlantExportTest, TheFourPassesWriteNewThenRemovedWithAggregatesOutside)
{
    zel_WorldObject* unit = plant("ZEL-PLNT", L"unit", L"", nullptr, nullptr);
    // Below the unit in an order that is not the pass order.
    const std::vector<zel_WorldObject*> below = {
        plant("VCS-AKSA", L"aggregate removed", L"S", L"12345", nullptr),
        plant("ZEL-PUMP", L"pump new", L"N", nullptr, L"-P 100"),
        plant("ZEL-VALV", L"valve removed", L"S", nullptr, L"-V7"),
        plant("VCS-AKSA", L"aggregate changed", L"A", L"54321", nullptr),
        // Never written: four or six characters, no ident, a mark in lower
        // case, no mark.
        plant("VCS-AKSA", L"aggregate four", L"N", L"1234", nullptr),
        plant("VCS-AKSA", L"aggregate six", L"S", L"123456", nullptr),
        plant("ZEL-PUMP", L"pump without ident", L"A", nullptr, nullptr),
        plant("ZEL-PUMP", L"pump lower case", L"n", nullptr, L"-P 3"),
        plant("ZEL-PUMP", L"pump unmarked", L"", nullptr, L"-P 4"),
    };
    for (zel_WorldObject* object : below)
        unit->addSubObject(object, ow_LinkKind::STRUCTURE);
    // Deeper, through a composite link.
    zel_WorldObject* motor = plant("ZEL-MOTR", L"motor changed", L"A", nullptr, L"-M 1");
    below[1]->addSubObject(motor, ow_LinkKind::COMPOSITE);

    const std::string path = dir.file("plant.toe");
    dialogs.file = vc_String(path.c_str()).wstr();
    exportFrom(unit);
    EXPECT_EQ(dialogs.calls, (std::vector<std::wstring>{L"file ASK_EXPORTTOE *.toe *.toe|*.toe|*.*|*.*||"}));
    const std::string bytes = readBytes(path);
    EXPECT_EQ(names(bytes), (std::vector<std::string>{"aggregate changed", "pump new", "motor changed", "valve removed",
                                                      "aggregate removed"}));
    // Byte for byte, the date of writing aside.
    std::string dated = bytes;
    for (std::size_t at = 0; at + 149 <= dated.size(); at += 149)
        dated.replace(at, 8, "DDMMYYYY");
    popuptest::expectGolden("ojm/passes.toe", dated);
    // The date of writing, "DDMMYYYY".
    EXPECT_EQ(bytes.substr(0, 8).find_first_not_of("0123456789"), std::string::npos);
}

TEST_F(PlantExportTest, NoFileNoExportAndAnObjectThatIsNoPlantObjectGivesAnEmptyFile)
{
    zel_WorldObject* unit = plant("ZEL-PLNT", L"unit", L"", nullptr, nullptr);
    unit->addSubObject(plant("ZEL-PUMP", L"pump", L"N", nullptr, L"-P 1"), ow_LinkKind::STRUCTURE);
    dialogs.file.clear();
    exportFrom(unit);
    EXPECT_EQ(dialogs.calls.size(), 1u);
    EXPECT_FALSE(fs::exists(dir.file("plant.toe")));

    const std::string path = dir.file("line.toe");
    writeBytes(path, "old contents\r\n");
    dialogs.file = vc_String(path.c_str()).wstr();
    zel_TableLine line;
    exportFrom(&line);
    EXPECT_EQ(readBytes(path), "");
}

TEST_F(PlantExportTest, TheEntryExportsFromTheMenuWhenTheSwitchIsOn)
{
    vc_EnvironmentScope quintar(vc_String(L"QUINTAR"), vc_String(L"ON"));
    zel_WorldObject* unit = plant("ZEL-PLNT", L"unit", L"", nullptr, nullptr);
    unit->addSubObject(plant("ZEL-PUMP", L"pump", L"N", nullptr, L"-P 1"), ow_LinkKind::STRUCTURE);
    const std::string path = dir.file("menu.toe");
    dialogs.file = vc_String(path.c_str()).wstr();
    VPopupMenu menu;
    util.fillPopupMenu(window.get(), 0, 0, &menu, unit);
    VMenuItem* entry = menu.itemLabelled(L"MENU_EXPORT2TOE");
    ASSERT_NE(entry, nullptr) << giu_menuDump(menu);
    entry->choose();
    EXPECT_EQ(names(readBytes(path)), (std::vector<std::string>{"pump"}));
}

TEST_F(PlantExportTest, TheWaySearchEndsAtATrayOrEndObjectOnly)
{
    zel_WorldObject* tray = plant("ZEL-TROW", L"tray", L"", nullptr, nullptr);
    zel_WorldObject* end = plant("ZEL-ENDD", L"end", L"", nullptr, nullptr);
    zel_WorldObject* other = plant("ZEL-TROW", L"other tray", L"", nullptr, nullptr);
    zel_WorldObject* pump = plant("ZEL-PUMP", L"pump", L"", nullptr, nullptr);
    struct Case {
        const char* what;
        bool accepted;
        std::vector<zel_PropertyObject*> list;
        zel_PropertyObject* tree;
        zel_WorldObject* expectedEnd;
    };
    const std::vector<Case> cases = {
        {"two in the list: the first of them", true, {end, other}, pump, end},
        {"one in the list: the tree's own", true, {pump}, other, other},
        {"an end object from the tree", true, {}, end, end},
        {"a pump is no end", true, {}, pump, nullptr},
        {"nothing chosen", true, {}, nullptr, nullptr},
        {"cancelled", false, {end, other}, end, nullptr},
    };
    // The setting "1": the command system's tree dialog chooses the end.
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING"), vc_String(L"1"));
    for (const Case& c : cases) {
        searches.clear();
        dialogs.tree.accepted = c.accepted;
        dialogs.tree.listSelection = c.list;
        dialogs.tree.treeSelection = c.tree;
        util.setObject(tray);
        VMenuItem item(L"x", nullptr);
        util.onStartWaySearch(item);
        if (c.expectedEnd == nullptr) {
            EXPECT_TRUE(searches.empty()) << c.what;
        } else {
            ASSERT_EQ(searches.size(), 1u) << c.what;
            EXPECT_EQ(searches[0].first, tray) << c.what;
            EXPECT_EQ(searches[0].second, c.expectedEnd) << c.what;
        }
    }
    EXPECT_EQ(dialogs.calls.back(), L"tree OJM_WAYSEARCH_TITLE_SELECTEND");
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING"), vc_String());

    // Without the setting the main view's own tree dialog chooses it, on the
    // current project, in mode 0.
    struct OwnTrees : giu_AlternativeTreeDialogs, giu_AlternativeTreeDialog {
        giu_AlternativeTreeDialog* newTreeDialog() override { return this; }
        void deleteTreeDialog(giu_AlternativeTreeDialog*) override { ++handedBack; }
        void show(zel_PropertyObject* root, int mode, const zel_UcString&) override
        {
            shownOn = root;
            shownMode = mode;
        }
        bool wasAccepted() override { return accepted; }
        zel_PropertyObject* chosenObject() override { return chosen; }
        void assign(zel_PropertyObject*, zel_PropertyObject*) override {}
        zel_PropertyObject* shownOn = nullptr;
        int shownMode = -1;
        int handedBack = 0;
        bool accepted = true;
        zel_PropertyObject* chosen = nullptr;
    } own;
    giu_AlternativeTreeDialogs::install(&own);
    const std::size_t treeCalls = dialogs.calls.size();
    for (bool accepted : {true, false}) {
        searches.clear();
        own.accepted = accepted;
        own.chosen = end;
        util.setObject(tray);
        VMenuItem item(L"x", nullptr);
        util.onStartWaySearch(item);
        EXPECT_EQ(searches.size(), accepted ? 1u : 0u);
    }
    giu_AlternativeTreeDialogs::install(nullptr);
    EXPECT_EQ(own.shownOn, ow_GlobalContext::instance().currentProject());
    EXPECT_EQ(own.shownMode, 0);
    EXPECT_EQ(own.handedBack, 2);
    EXPECT_EQ(dialogs.calls.size(), treeCalls) << "the command system's tree dialog is not asked";

    // The way tools run on the object with mode 0; read-only runs neither.
    zel_WorldObject* node = plant("ZEL-NDSW", L"node", L"", nullptr, nullptr);
    util.setObject(node);
    VMenuItem item(L"x", nullptr);
    util.onUpdateWay(item);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0], (std::pair<zel_PropertyObject*, int>{node, 0}));
    ow_KernelState::instance().setReadOnly(true);
    util.onUpdateWay(item);
    dialogs.tree = {true, {}, end};
    searches.clear();
    util.setObject(tray);
    util.onStartWaySearch(item);
    EXPECT_EQ(tools.size(), 1u);
    EXPECT_TRUE(searches.empty());
}

}  // namespace giu_PopupCommands_plantexport_test_cpp

namespace giu_PopupCommands_plantexport_test_cpp {

TEST_F(PlantExportTest, TheStandardDialogChoosesTheFileThroughTheCore)
{
    giu_PopupCommandDialogs::install(nullptr);
    zel_WorldObject* unit = plant("ZEL-PLNT", L"unit", L"", nullptr, nullptr);
    unit->addSubObject(plant("ZEL-PUMP", L"pump", L"N", nullptr, L"-P 1"), ow_LinkKind::STRUCTURE);
    const std::string path = dir.file("core.toe");
    core.script().answerText(1, vc_String(path.c_str()).wstr());
    exportFrom(unit);
    EXPECT_EQ(names(readBytes(path)), (std::vector<std::string>{"pump"}));
    core.script().answer(0);
    fs::remove(path);
    exportFrom(unit);
    EXPECT_FALSE(fs::exists(path));
    giu_PopupCommandDialogs::install(&dialogs);
}

}  // namespace giu_PopupCommands_plantexport_test_cpp
