// The merge by rules files on a stored project database: which new objects
// are merged into which existing ones for the rules files of the fixtures
// (key properties, "*" lines, left-out types, the user's choice, the new
// objects as candidates), what moves with them and what is deleted (golden
// dumps), the runs that must change nothing, and the seam through which the
// check-out reaches the merge.
#include "merge_world.h"

#include "CmdSystem.h"
#include "PClass.h"
#include "gi_CheckOutMerge.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "owu_PropertyObjectMerge.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "vc_FileReader.h"
#include "win_test_support.h"
#include "zel_ClipBoardManager.h"
#include "zel_ObjectManager.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace merge_rules_test_cpp {

using mergetest::narrow;

class MergeRulesTest : public mergetest::MergeWorld {
protected:
    // The world of one case, told apart by the suffix:
    //   Plant:  Pump (TAG A), Valve                      the existing objects
    //           Pump (TAG B) with a Motor below it and a 2-D graphic   new
    //           Valve with a Tank as composite sub object               new
    //           Lone pump                                               new, matches nothing
    //   Other:  Pump                                     another project's: never a candidate
    void build(const std::wstring& caseSuffix)
    {
        suffix = caseSuffix;
        oldPump = make(plant, "ZEL-PUMP", L"Pump");
        oldPump->setPropertyText(vc_String(L"TAG"), vc_String(L"A"), false);
        oldValve = make(plant, "ZEL-VALV", L"Valve");
        newPump = make(plant, "ZEL-PUMP", L"Pump");
        newPump->setPropertyText(vc_String(L"TAG"), vc_String(L"B"), false);
        below(newPump, "ZEL-MOTR", L"Motor", ow_LinkKind::STRUCTURE);
        giveGraphic(newPump, twoD, nullptr);
        newValve = make(plant, "ZEL-VALV", L"Valve");
        below(newValve, "ZEL-TANK", L"Tank", ow_LinkKind::COMPOSITE);
        lone = make(plant, "ZEL-PUMP", L"Lone pump");
        make(other, "ZEL-PUMP", L"Pump");
        db->commit();
    }
    vc_Collection<zel_PropertyObject> newObjects()
    {
        vc_Collection<zel_PropertyObject> list;
        list.append(newPump);
        list.append(newValve);
        list.append(lone);
        return list;
    }
    std::unique_ptr<vc_EnvironmentScope> configIn(const std::string& folder)
    {
        return std::make_unique<vc_EnvironmentScope>(vc_String(L"CONFIG_PATH"),
                                                     vc_String(wintest::TempDir::widen(fixture(folder)).c_str()));
    }

    zel_WorldObject* oldPump = nullptr;
    zel_WorldObject* oldValve = nullptr;
    zel_WorldObject* newPump = nullptr;
    zel_WorldObject* newValve = nullptr;
    zel_WorldObject* lone = nullptr;
};

TEST_F(MergeRulesTest, RulesFilesChooseWhatIsMergedAndTheMergedObjectsGo)
{
    struct Case {
        const char* what;
        const char* folder;
        bool withParent;
        std::vector<int> rows;  // the rows chosen in the choice dialog
        const char* golden;
        std::vector<std::string> offered;  // the candidates the dialog shows
    };
    const Case cases[] = {
        {"a typed line: the pump goes over with its motor and graphic", "keyed", false, {}, "keyed.txt", {}},
        {"a \"*\" line covers every type", "star", false, {}, "star.txt", {}},
        {"a type that its own line leaves out is not merged", "excluded", false, {}, "unchanged.txt", {}},
        {"only comment lines: nothing merged", "comments", false, {}, "unchanged.txt", {}},
        {"lines without key properties never match", "nokeys", false, {}, "unchanged.txt", {}},
        {"lines that are no rules match nothing", "garbage", false, {}, "unchanged.txt", {}},
        {"two keys: the tags differ, so nothing is merged", "twokeys", false, {}, "unchanged.txt", {}},
        {"the user decides: without a window nothing is merged", "ask", false, {}, "unchanged.txt", {}},
        {"the user decides: the pump chosen, the valve not", "ask", true, {0}, "keyed.txt", {"Pump", "Valve"}},
        {"the user decides: cancelled", "ask", true, {}, "unchanged.txt", {"Pump", "Valve"}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(L"-" + std::to_wstring(++round));
        auto config = configIn(c.folder);
        std::vector<std::string> offered;
        if (c.withParent)
            answerTable(c.rows, &offered);
        owu_PropertyObjectMerge merge;
        ASSERT_TRUE(merge.mergeObjects(newObjects(), vc_String(L"\\PRJCOPY.MRG"),
                                       c.withParent ? giu_GuiContext::instance().dialogParent() : nullptr, true, true,
                                       true, true));
        EXPECT_TRUE(core.script().empty());
        std::vector<std::string> wanted;
        for (const std::string& name : c.offered)
            wanted.push_back(name + "-" + std::to_string(round));
        EXPECT_EQ(offered, wanted);
        suffix = L"-" + std::to_wstring(round);
        expectGolden(c.golden);
        // The pair map and the list describe the run.
        vc_Collection<zel_PropertyObject> merged;
        merge.getMergedObjects(merged);
        const bool pumpMerged = std::string(c.golden) != "unchanged.txt";
        EXPECT_EQ(merged.count(), pumpMerged ? (std::string(c.golden) == "star.txt" ? 2u : 1u) : 0u);
        EXPECT_EQ(merge.mergedInto(newPump), pumpMerged ? oldPump : nullptr);
        EXPECT_EQ(merge.mergedInto(lone), nullptr);
    }
    if (!tableColumns.empty()) {
        EXPECT_EQ(tableColumns.front(), "P_loid;P_translatedtype;P_name") << "the key properties join the columns";
    }
}

// The command system's paste: each paste of the clipboard below the project
// is merged by the rules file, so a copy of the pump goes into the pump of
// its name; a valve, which no rule names, stays; without a rules file
// nothing is merged.
TEST_F(MergeRulesTest, ThePasteCommandMergesEachPasteByTheRulesFile)
{
    build(L"-p");
    auto config = configIn("keyed");
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ClipBoardManager* before = context.clipBoardManager();
    auto* clipBoards = new (PClassObject<zel_ClipBoardManager>::Pointer()) zel_ClipBoardManager;
    context.setClipBoardManager(clipBoards);
    const zel_UcString user(vc_Environment::userName().asWChar());
    const auto run = [&](zel_WorldObject* object, const wchar_t* rules) {
        vc_Collection<zel_PropertyObject> list;
        list.append(object);
        EXPECT_TRUE(clipBoards->copy(user, list, vc_String(), nullptr));
        vc_Collection<zel_PropertyObject> pasted;
        EXPECT_EQ(CmdSystem::instance().pasteClipboard(plant, 2, vc_String(rules), nullptr, pasted), 2);
        return pasted.count();
    };
    EXPECT_EQ(run(oldPump, L"\\PRJCOPY.MRG"), 0u) << "both copies of the pump merged into it";
    EXPECT_EQ(run(oldValve, L"\\PRJCOPY.MRG"), 2u) << "no rule for valves";
    EXPECT_EQ(run(oldPump, L""), 2u) << "no rules file, no merge";
    context.setClipBoardManager(before);
}

TEST_F(MergeRulesTest, NewObjectsAreCandidatesOnlyWhenTheLineSaysSo)
{
    // Two new pumps of one name and no existing one.
    for (const char* folder : {"keyed", "self"}) {
        SCOPED_TRACE(folder);
        suffix = std::wstring(L"-") + (folder[0] == 'k' ? L"k" : L"s");
        zel_WorldObject* first = make(plant, "ZEL-PUMP", L"Twin");
        below(first, "ZEL-MOTR", L"First motor", ow_LinkKind::STRUCTURE);
        zel_WorldObject* second = make(plant, "ZEL-PUMP", L"Twin");
        db->commit();
        auto config = configIn(folder);
        vc_Collection<zel_PropertyObject> list;
        list.append(first);
        list.append(second);
        owu_PropertyObjectMerge merge;
        ASSERT_TRUE(merge.mergeObjects(list, vc_String(L"\\PRJCOPY.MRG"), nullptr, true, true, true, false));
        if (std::string(folder) == "keyed") {
            EXPECT_EQ(merge.mergedInto(first), nullptr);
            EXPECT_EQ(merge.mergedInto(second), nullptr);
        } else {
            // The first is merged into the second; the second then does not
            // take the merged-away first.
            EXPECT_EQ(merge.mergedInto(first), second);
            EXPECT_EQ(merge.mergedInto(second), nullptr);
            EXPECT_EQ(names(second, ow_LinkKind::STRUCTURE, false), "First motor-s");
        }
    }
}

TEST_F(MergeRulesTest, RunsThatCannotStartChangeNothing)
{
    build(L"-x");
    const std::string before = dump();
    wintest::TempDir empty;
    struct Case {
        const char* what;
        std::string config;
        std::string global;
        bool emptyList;
        bool noProject;
        const wchar_t* file;
    };
    const Case cases[] = {
        {"no rules file in either folder", empty.path(), empty.path(), false, false, L"\\PRJCOPY.MRG"},
        {"an empty list", fixture("keyed"), empty.path(), true, false, L"\\PRJCOPY.MRG"},
        {"no current project", fixture("keyed"), empty.path(), false, true, L"\\PRJCOPY.MRG"},
        {"a name that leaves the configuration folder", fixture("keyed"), empty.path(), false, false,
         L"\\..\\keyed\\PRJCOPY.MRG"},
        {"a folder in place of the rules file", fixture(""), empty.path(), false, false, L"\\keyed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vc_EnvironmentScope config(vc_String(L"CONFIG_PATH"), vc_String(wintest::TempDir::widen(c.config).c_str()));
        vc_EnvironmentScope global(vc_String(L"GLOBAL_CFG_PATH"), vc_String(wintest::TempDir::widen(c.global).c_str()));
        if (c.noProject)
            ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        owu_PropertyObjectMerge merge;
        EXPECT_FALSE(merge.mergeObjects(c.emptyList ? vc_Collection<zel_PropertyObject>() : newObjects(),
                                        vc_String(c.file), nullptr, true, true, true, true));
        ow_GlobalContext::instance().setCurrentProject(plant, false);
        EXPECT_EQ(dump(), before);
    }
}

TEST_F(MergeRulesTest, TheGlobalFolderAndTheStandardNameAreUsed)
{
    build(L"-g");
    wintest::TempDir empty;
    {
        // Only the global folder has the file: its valve rule is used.
        vc_EnvironmentScope config(vc_String(L"CONFIG_PATH"), vc_String(empty.wpath().c_str()));
        vc_EnvironmentScope global(vc_String(L"GLOBAL_CFG_PATH"),
                                   vc_String(wintest::TempDir::widen(fixture("global")).c_str()));
        owu_PropertyObjectMerge merge;
        ASSERT_TRUE(merge.mergeObjects(newObjects(), vc_String(L"\\PRJCOPY.MRG"), nullptr, true, true, true, false));
        EXPECT_EQ(merge.mergedInto(newValve), oldValve);
        EXPECT_EQ(merge.mergedInto(newPump), nullptr);
    }
    {
        // An empty name is "\STANDARD.MRG".
        auto config = configIn("standard_only");
        owu_PropertyObjectMerge merge;
        ASSERT_TRUE(merge.mergeObjects(newObjects(), vc_String(L""), nullptr, true, true, true, false));
        EXPECT_EQ(merge.mergedInto(newPump), oldPump);
        EXPECT_EQ(merge.mergedInto(newValve), nullptr) << "the last run alone is described";
    }
}

TEST_F(MergeRulesTest, ACandidateThatLacksTheKeyValueNeverMatches)
{
    build(L"-t");
    // The key TAG: the existing pump's differs, a second existing one has none.
    zel_WorldObject* untagged = make(plant, "ZEL-PUMP", L"Spare");
    zel_WorldObject* newSpare = make(plant, "ZEL-PUMP", L"Spare");
    newSpare->setPropertyText(vc_String(L"TAG"), vc_String(L"C"), false);
    zel_WorldObject* tagged = make(plant, "ZEL-PUMP", L"Spare");
    tagged->setPropertyText(vc_String(L"TAG"), vc_String(L"C"), false);
    db->commit();
    auto config = configIn("twokeys");
    vc_Collection<zel_PropertyObject> list;
    list.append(newSpare);
    owu_PropertyObjectMerge merge;
    ASSERT_TRUE(merge.mergeObjects(list, vc_String(L"\\PRJCOPY.MRG"), nullptr, true, true, true, false));
    EXPECT_EQ(merge.mergedInto(newSpare), tagged) << "the untagged spare is passed over";
    (void)untagged;
}

TEST_F(MergeRulesTest, AChosenCandidateTakesInEveryObjectPairedWithIt)
{
    suffix = L"-d";
    zel_WorldObject* existing = make(plant, "ZEL-PUMP", L"Pump");
    zel_WorldObject* first = make(plant, "ZEL-PUMP", L"Pump");
    zel_WorldObject* second = make(plant, "ZEL-PUMP", L"Pump");
    below(second, "ZEL-MOTR", L"Motor", ow_LinkKind::STRUCTURE);
    db->commit();
    auto config = configIn("askpump");
    std::vector<std::string> offered;
    answerTable({0}, &offered);
    vc_Collection<zel_PropertyObject> list;
    list.append(first);
    list.append(second);
    owu_PropertyObjectMerge merge;
    ASSERT_TRUE(merge.mergeObjects(list, vc_String(L"\\PRJCOPY.MRG"), giu_GuiContext::instance().dialogParent(), false,
                                   true, true, true));
    EXPECT_EQ(offered, std::vector<std::string>({"Pump-d"})) << "one row per candidate";
    EXPECT_EQ(merge.mergedInto(first), existing);
    EXPECT_EQ(merge.mergedInto(second), existing);
    EXPECT_EQ(names(existing, ow_LinkKind::STRUCTURE, false), "Motor-d");
    // Without deleting at once the merged-away objects go to the waste basket.
    db->commit();
    EXPECT_TRUE(db->isValidObject(first, false));
    EXPECT_FALSE(db->isValidObject(first, true));
}

TEST_F(MergeRulesTest, NumberKeysCompareAsNumbers)
{
    newDefinition(project(), "SIZE", "ZEL-PUMP")->setDataType(ow_PropertyDataType::INTEGER);
    suffix = L"-n";
    struct Case {
        const wchar_t* existing;
        const wchar_t* pasted;
        bool merged;
    };
    const Case cases[] = {{L"10", L"10", true}, {L"10", L"11", false}, {L"0", L"0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(std::wstring(c.existing) + L"/" + c.pasted));
        zel_WorldObject* existing = make(plant, "ZEL-PUMP", L"Sized");
        existing->setPropertyText(vc_String(L"SIZE"), vc_String(c.existing), false);
        zel_WorldObject* pasted = make(plant, "ZEL-PUMP", L"Pasted");
        pasted->setPropertyText(vc_String(L"SIZE"), vc_String(c.pasted), false);
        db->commit();
        auto config = configIn("sized");
        vc_Collection<zel_PropertyObject> list;
        list.append(pasted);
        owu_PropertyObjectMerge merge;
        ASSERT_TRUE(merge.mergeObjects(list, vc_String(L"\\PRJCOPY.MRG"), nullptr, true, true, true, false));
        EXPECT_EQ(merge.mergedInto(pasted), c.merged ? existing : nullptr);
        // The next case's objects must not meet this one's.
        existing->setPropertyText(vc_String(L"SIZE"), vc_String(L"999"), false);
        pasted->setPropertyText(vc_String(L"SIZE"), vc_String(L"998"), false);
    }
}

TEST_F(MergeRulesTest, AConstructionSetTakesTheMovedChildrenUnlessItRemovesMajors)
{
    struct Case {
        const wchar_t* removeMajors;
        const wchar_t* addAlways;
        bool added;
    };
    const Case cases[] = {{L"", L"", true}, {L"1", L"", false}, {L"1", L"ALWAYS", true}, {L"0", L"", true}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(std::wstring(L"REMOVEMAJORS=") + c.removeMajors + L" ADD=" + c.addAlways));
        build(L"-s" + std::to_wstring(++round));
        zel_WorldObject* set = make(plant, "ZEL-CSET", L"Set");
        if (*c.removeMajors != 0)
            set->setPropertyText(vc_String(L"REMOVEMAJORS"), vc_String(c.removeMajors), false);
        db->commit();
        auto config = configIn("keyed");
        vc_EnvironmentScope always(vc_String(L"ADD_MERGED_CHILDS_TO_CS"), vc_String(c.addAlways));
        vc_Collection<zel_PropertyObject> list;
        list.append(set);
        list.appendAll(newObjects());
        owu_PropertyObjectMerge merge;
        ASSERT_TRUE(merge.mergeObjects(list, vc_String(L"\\PRJCOPY.MRG"), nullptr, true, true, true, false));
        EXPECT_EQ(merge.mergedInto(newPump), oldPump);
        EXPECT_EQ(names(set, ow_LinkKind::STRUCTURE, false), c.added ? "Motor" + narrow(suffix) : "-");
    }
}

// Under a rule that lets a motor have one owner of the listed types, the
// construction set taking the moved motor must not take it from the pump it
// was merged into: while the links move, a child keeps its other owners.
TEST_F(MergeRulesTest, AMovedChildKeepsTheObjectItWasMergedIntoWhenTheConstructionSetTakesIt)
{
    build(L"-rule");
    zel_WorldObject* set = make(plant, "ZEL-CSET", L"Set");
    db->commit();
    auto* objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
    ow_GlobalContext::instance().setObjectManager(objects);
    objects->addLinkType(zel_TokenString("ZEL-PUMP,ZEL-CSET;ZEL-MOTR;1:n;STRUCTURE;", ";"));
    zel_ObjectManager::discardSessionTables();
    auto config = configIn("keyed");
    vc_Collection<zel_PropertyObject> list;
    list.append(set);
    list.appendAll(newObjects());
    owu_PropertyObjectMerge merge;
    const bool merged = merge.mergeObjects(list, vc_String(L"\\PRJCOPY.MRG"), nullptr, true, true, true, false);
    ow_GlobalContext::instance().setObjectManager(nullptr);
    zel_ObjectManager::discardSessionTables();
    ASSERT_TRUE(merged);
    EXPECT_EQ(merge.mergedInto(newPump), oldPump);
    EXPECT_EQ(names(set, ow_LinkKind::STRUCTURE, false), "Motor" + narrow(suffix));
    EXPECT_EQ(names(oldPump, ow_LinkKind::STRUCTURE, false), "Motor" + narrow(suffix)) << "the pump keeps its motor";
    EXPECT_FALSE(ow_KernelState::instance().isCopyingLinks()) << "the switch is given back";
}

// The failures written to the error file.
class RecordedReports : public purgetest::ConsoleLines {
public:
    void report(const zel_UcString& text) override { reports.push_back(narrow(text.asWChar())); }
    std::vector<std::string> reports;
};

TEST_F(MergeRulesTest, FaultsOfARulesFileAreReportedAndChangeNothing)
{
    build(L"-f");
    const std::string before = dump();
    RecordedReports recorded;
    ow_GlobalContext::instance().setErrorManager(&recorded);
    {
        // Lines without a type or key: told, skipped; the run itself goes through.
        auto config = configIn("nokeys");
        owu_PropertyObjectMerge merge;
        EXPECT_TRUE(merge.mergeObjects(newObjects(), vc_String(L"\\PRJCOPY.MRG"), nullptr, true, true, true, true));
        EXPECT_EQ(dump(), before);
        ASSERT_EQ(recorded.reports.size(), 2u);
        EXPECT_NE(recorded.reports[0].find("owu_PropertyObjectUtils (line "), std::string::npos);
        EXPECT_NE(recorded.reports[0].find("ERROR_MERGERULES_BADLINE"), std::string::npos);
        EXPECT_NE(recorded.reports[0].find("PRJCOPY.MRG:1"), std::string::npos);
        EXPECT_NE(recorded.reports[1].find("PRJCOPY.MRG:2"), std::string::npos);
    }
    recorded.reports.clear();
    {
        // A file that cannot be read to its end: a good first line, then a
        // line past the reader's limit. Nothing of it is used.
        wintest::TempDir folder;
        wintest::writeBytes(folder.file("PRJCOPY.MRG"),
                            "ZEL-PUMP;P_name\n" + std::string(vc_FileReader::kMaxLineBytes + (1 << 20), 'x') + "\n");
        vc_EnvironmentScope config(vc_String(L"CONFIG_PATH"), vc_String(folder.wpath().c_str()));
        owu_PropertyObjectMerge merge;
        EXPECT_FALSE(merge.mergeObjects(newObjects(), vc_String(L"\\PRJCOPY.MRG"), nullptr, true, true, true, true));
        EXPECT_EQ(dump(), before);
        ASSERT_EQ(recorded.reports.size(), 1u);
        EXPECT_NE(recorded.reports[0].find("ERROR_MERGERULES_UNREADABLE"), std::string::npos);
        EXPECT_NE(recorded.reports[0].find(folder.file("PRJCOPY.MRG")), std::string::npos);
    }
    ow_GlobalContext::instance().setErrorManager(&console);
}

TEST_F(MergeRulesTest, TheCheckOutReachesTheMergeThroughTheSeam)
{
    build(L"-c");
    auto config = configIn("keyed");
    // The command layer's start-up installed the merge.
    ASSERT_TRUE(
        gi_CheckOutMerge::mergeObjects(newObjects(), vc_String(L"\\PRJCOPY.MRG"), nullptr, true, true, true, true));
    expectGolden("seam.txt");
}

}  // namespace merge_rules_test_cpp
