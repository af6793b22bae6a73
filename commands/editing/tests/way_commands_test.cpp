// The way search and way tools commands on the electrical test world with a
// scripted double of the way dialogs: one way (details dialog), several
// ways (results dialog), none, each dialog cancelled, and the tools' modes.
#include "electric_test_world.h"

#include "CmdSystem.h"
#include "PClass.h"
#include "cm_WayDialogs.h"
#include "ow_GlobalContext.h"
#include "qbr_OjmWaySearch.h"
#include "qbr_OjmWaySearchCmd.h"
#include "qbr_OjmWayToolsCmd.h"
#include "vc_EnvironmentScope.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectManagerRules.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace way_commands_test_cpp {

std::wstring text(const vc_String& s)
{
    return s.wstr();
}

class ShownTexts : public zel_ErrorManager {
public:
    void showText(const wchar_t* t) override { shown.push_back(t != nullptr ? t : L""); }
    void showMessage(const wchar_t* t) override { messages.push_back(t != nullptr ? t : L""); }
    std::vector<std::wstring> shown;
    std::vector<std::wstring> messages;
};

// Answers the dialogs from a script and records what each was shown.
class ScriptedWayDialogs : public cm_WayDialogs {
public:
    int waydetailsdialog(const vc_String& name, Table& table) override
    {
        calls.push_back(L"details " + text(name) + L" " + std::to_wstring(table.count()));
        return detailsAnswer;
    }
    int wayresultsdialog(vc_Collection<vc_String>& names, vc_Collection<vc_String>& numbers,
                         vc_Collection<Table>& tables, int& chosen) override
    {
        std::wstring line = L"results";
        for (std::uint32_t i = 0; i < names.count(); ++i)
            line +=
                L" " + text(*names.at(i)) + L":" + text(*numbers.at(i)) + L":" + std::to_wstring(tables.at(i)->count());
        line += L" from " + std::to_wstring(chosen);
        calls.push_back(line);
        chosen = resultsChoice;
        return resultsAnswer;
    }
    int waySelectdialog(vc_String& name) override
    {
        calls.push_back(L"select '" + text(name) + L"'");
        name = vc_String(plantNumber.c_str());
        return selectAnswer;
    }
    int detailsAnswer = 1;
    int resultsAnswer = 1;
    int resultsChoice = 1;
    int selectAnswer = 1;
    std::wstring plantNumber = L"W-1";
    std::vector<std::wstring> calls;
};

class WayCommandTest : public electrictest::ElectricTest {
protected:
    void SetUp() override
    {
        ElectricTest::SetUp();
        ow_GlobalContext& context = ow_GlobalContext::instance();
        previousErrors = context.errorManager();
        context.setErrorManager(&errors);
        previousObjects = context.objectManager();
        previousRules = zel_ObjectManagerRules::installed();
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
        context.setObjectManager(objects);
        for (const char* rule :
             {"ZEL-NDSW;ZEL-TERM;;STRUCTURE", "ZEL-NDSW;ZEL-ENDD;;STRUCTURE", "VCE-RCAB;ZEL-WIRE;;STRUCTURE"})
            objects->addLinkType(zel_TokenString(rule, ";"));
        quintar.emplace(vc_String(L"QUINTAR"), vc_String(L"ON"));
        zel_WorldObject* way = make("ZEL-NDSW", L"");
        way->setKindCode(1);
        set(way, "OJM_PLANTNO", L"");
        objects->addDefinitionObject(way);
        zel_WorldObject* wireDefinition = make("ZEL-WIRE", L"");
        set(wireDefinition, "WIRE_NUM", L"");
        objects->addDefinitionObject(wireDefinition);
        cm_WayDialogs::install(&dialogs);
    }
    void TearDown() override
    {
        cm_WayDialogs::install(nullptr);
        ow_GlobalContext& context = ow_GlobalContext::instance();
        zel_ObjectManager::discardSessionTables();
        quintar.reset();
        context.setObjectManager(previousObjects);
        zel_ObjectManagerRules::install(previousRules);
        context.setErrorManager(previousErrors);
        ElectricTest::TearDown();
    }

    struct Area {
        zel_WorldObject* group = nullptr;
        zel_WorldObject* area = nullptr;
    };
    Area area(const wchar_t* name, const wchar_t* number)
    {
        Area a;
        zel_WorldObject* cabinet = make("ZEL-CABI", (std::wstring(L"C") + name).c_str());
        a.group = make("VCE-RCAB", L"RCAB");
        a.group->setKindCode(1);
        link(cabinet, a.group);
        a.area = make("ZEL-AREA", name);
        set(a.area, "AREA_NO", number);
        link(cabinet, a.area);
        return a;
    }
    zel_WorldObject* row(const Area& a, const wchar_t* device)
    {
        zel_WorldObject* r = make("ZEL-TROW", device);
        set(r, "DEVICE", device);
        link(a.area, r);
        return r;
    }
    zel_WorldObject* endDevice(const wchar_t* plantNumber)
    {
        zel_WorldObject* d = make("ZEL-ENDD", plantNumber);
        set(d, "OJM_CALCPLANTNO", plantNumber);
        point(d, L"1");
        return d;
    }
    // From end device E1 through A1 and A2 to the row Z1 of A3: one way.
    void oneWay()
    {
        const Area a1 = area(L"A1", L"1");
        const Area a2 = area(L"A2", L"2");
        const Area a3 = area(L"A3", L"3");
        zel_WorldObject* x1 = row(a1, L"X1");
        zel_WorldObject* y1 = row(a2, L"Y1");
        zel_WorldObject* y2 = row(a2, L"Y2");
        goal = row(a3, L"Z1");
        zel_WorldObject* x1t1 = terminal(x1, L"001");
        zel_WorldObject* x1t2 = terminal(x1, L"002");
        zel_WorldObject* y1t1 = terminal(y1, L"001");
        zel_WorldObject* y2t1 = terminal(y2, L"001");
        zel_WorldObject* z1t1 = terminal(goal, L"001");
        start = endDevice(L"=E1");
        wire(nullptr, L"W", start, L"1", x1t1, L"A");
        wire(nullptr, L"W", x1t2, L"E", y1t1, L"A");
        wire(nullptr, L"W", y2t1, L"E", z1t1, L"A");
    }
    // Rows N0 to N3, N0 reaching N3 directly and through N1 and N2: two ways.
    void twoWays()
    {
        std::vector<zel_WorldObject*> rows;
        for (int i = 0; i < 4; ++i) {
            const std::wstring name = L"N" + std::to_wstring(i);
            rows.push_back(row(area(name.c_str(), std::to_wstring(i).c_str()), name.c_str()));
        }
        for (const auto& [a, b] : std::vector<std::pair<int, int>>{{0, 1}, {0, 3}, {1, 2}, {2, 3}}) {
            const std::wstring id = std::to_wstring(a) + L">" + std::to_wstring(b);
            wire(nullptr, L"W", terminal(rows[a], id.c_str()), L"A", terminal(rows[b], id.c_str()), L"E");
        }
        start = rows.front();
        goal = rows.back();
    }
    // The network way objects above the object.
    // The ways the member belongs to.
    static std::vector<zel_PropertyObject*> wayObjectsAbove(zel_PropertyObject* member)
    {
        vc_Collection<zel_PropertyObject> majors;
        member->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> ways;
        for (std::uint32_t i = 0; i < majors.count(); ++i)
            if (typeIs(majors.at(i), "ZEL-NDSW"))
                ways.push_back(majors.at(i));
        return ways;
    }
    static std::vector<std::wstring> waysAbove(zel_PropertyObject* member)
    {
        std::vector<std::wstring> result;
        for (zel_PropertyObject* way : wayObjectsAbove(member))
            result.push_back(valueOf(way, "OJM_PLANTNO"));
        return result;
    }
    std::wstring noWay() const { return zel_LangInterface::langStr(vc_String(L"INFO_NDS_NO_WAY_FOUND")).wstr(); }

    ShownTexts errors;
    ScriptedWayDialogs dialogs;
    zel_ObjectManager* objects = nullptr;
    zel_WorldObject* start = nullptr;
    zel_WorldObject* goal = nullptr;

private:
    std::optional<vc_EnvironmentScope> quintar;
    zel_ErrorManager* previousErrors = nullptr;
    zel_ObjectManager* previousObjects = nullptr;
    zel_ObjectManagerRules* previousRules = nullptr;
};

TEST_F(WayCommandTest, OneWayConfirmedAndNamedBecomesANetworkWay)
{
    oneWay();
    qbr_OjmWaySearchCmd command(start, goal);
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(dialogs.calls, (std::vector<std::wstring>{L"details Weg 1 5", L"select ''"}));
    EXPECT_EQ(waysAbove(start), std::vector<std::wstring>{L"W-1"});
    EXPECT_TRUE(errors.shown.empty());
}

// A session in which nothing has needed the object manager yet (the
// information program registers one only on some roads): the way search and
// the way tools take the one stored in the definition database.
TEST_F(WayCommandTest, TheCommandsFindTheStoredObjectManager)
{
    oneWay();
    ow_GlobalContext& context = ow_GlobalContext::instance();
    context.setObjectManager(nullptr);
    {
        qbr_OjmWaySearchCmd command(start, goal);
        EXPECT_EQ(command.run(), 1);
    }
    EXPECT_EQ(waysAbove(start), std::vector<std::wstring>{L"W-1"});
    EXPECT_EQ(context.objectManager(), objects);

    const std::vector<zel_PropertyObject*> ways = wayObjectsAbove(start);
    ASSERT_EQ(ways.size(), 1u);
    zel_PropertyObject* way = ways.front();
    context.setObjectManager(nullptr);
    {
        qbr_OjmWayToolsCmd command(way, 0);
        EXPECT_EQ(command.run(), 1);
    }
    EXPECT_TRUE(errors.shown.empty()) << "the way was rebuilt, not refused";
    EXPECT_EQ(context.objectManager(), objects);
}

TEST_F(WayCommandTest, CancellingADialogCreatesNothing)
{
    struct Case {
        const char* what;
        bool several;
        int details, results, choice, select;
        std::size_t calls;
    };
    const Case cases[] = {
        {"the details cancelled", false, 2, 1, 1, 1, 1},
        {"the name cancelled", false, 1, 1, 1, 0, 2},
        {"the results cancelled", true, 1, 0, 1, 1, 1},
        {"the results without a choice", true, 1, 1, -1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.several)
            twoWays();
        else
            oneWay();
        dialogs = ScriptedWayDialogs{};
        dialogs.detailsAnswer = c.details;
        dialogs.resultsAnswer = c.results;
        dialogs.resultsChoice = c.choice;
        dialogs.selectAnswer = c.select;
        qbr_OjmWaySearchCmd command(start, goal);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(dialogs.calls.size(), c.calls);
        EXPECT_TRUE(waysAbove(start).empty());
        vc_Collection<zel_PropertyObject> terminals;
        start->collectSubObjects(terminals, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        for (std::uint32_t i = 0; i < terminals.count(); ++i)
            EXPECT_TRUE(waysAbove(terminals.at(i)).empty());
    }
}

TEST_F(WayCommandTest, SeveralWaysGoToTheResultsDialogWhoseChoiceDecides)
{
    twoWays();
    dialogs.resultsChoice = 2;
    dialogs.plantNumber = L"W-2";
    qbr_OjmWaySearchCmd command(start, goal);
    EXPECT_EQ(command.run(), 1);
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0], L"results Weg 1:0:4 Weg 2:0:2 from -1");
    EXPECT_EQ(dialogs.calls[1], L"select ''");
    // The second (direct) way: its members are the first terminals of N0 and N3.
    vc_Collection<zel_PropertyObject> atStart;
    start->collectSubObjects(atStart, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    ASSERT_GE(atStart.count(), 1u);
    EXPECT_EQ(waysAbove(atStart.at(0)), std::vector<std::wstring>{L"W-2"});
}

TEST_F(WayCommandTest, NoWayOrAMissingEndGivesTheMessageAndNoDialog)
{
    const Area a1 = area(L"A1", L"1");
    const Area a2 = area(L"A2", L"2");
    zel_WorldObject* lonely = row(a1, L"X1");
    zel_WorldObject* other = row(a2, L"X2");
    struct Case {
        const char* what;
        zel_PropertyObject* from;
        zel_PropertyObject* to;
    };
    const Case cases[] = {
        {"no wire between the areas", lonely, other},
        {"no end", lonely, nullptr},
        {"no start", nullptr, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.shown.clear();
        qbr_OjmWaySearchCmd command(c.from, c.to);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(errors.shown, std::vector<std::wstring>{noWay()});
    }
    EXPECT_TRUE(dialogs.calls.empty());
    // The popup's class name takes the ends as its list.
    vc_Collection<zel_PropertyObject> ends;
    ends.append(lonely);
    ends.append(other);
    errors.shown.clear();
    EXPECT_TRUE(CmdSystem::instance().runCommand("qbr_OjmWaySearchCmd", nullptr, &ends));
    EXPECT_EQ(errors.shown, std::vector<std::wstring>{noWay()});
}

TEST_F(WayCommandTest, TheToolsRebuildOneWayOrAllWaysBelowAnObject)
{
    oneWay();
    {
        qbr_OjmWaySearchCmd command(start, goal);
        command.run();
    }
    ASSERT_EQ(waysAbove(start), std::vector<std::wstring>{L"W-1"});
    const std::vector<zel_PropertyObject*> ways = wayObjectsAbove(start);
    ASSERT_EQ(ways.size(), 1u);
    zel_PropertyObject* way = ways.front();
    const auto members = [way] {
        vc_Collection<zel_PropertyObject> subs;
        way->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        return subs.count();
    };
    ASSERT_EQ(members(), 5u) << "the end device and the four terminals";
    // Mode 1 reaches the way below the object: retraced from the end device,
    // the wire ends at X1 001, which has no other wire.
    zel_WorldObject* holder = make("ZEL-AREA", L"holder");
    link(holder, way);
    {
        qbr_OjmWayToolsCmd command(holder, 1);
        EXPECT_EQ(command.run(), 1);
    }
    EXPECT_EQ(members(), 2u);
    EXPECT_TRUE(errors.shown.empty());
    zel_WorldObject* empty = make("ZEL-AREA", L"empty");
    struct Case {
        const char* what;
        zel_PropertyObject* object;
        int mode;
        bool message;
    };
    const Case cases[] = {
        {"mode 0 on the way", way, 0, false},     {"mode 0 on no way", goal, 0, true},
        {"mode 0 on nothing", nullptr, 0, true},  {"mode 1 on an object without ways", empty, 1, false},
        {"mode 1 on nothing", nullptr, 1, false}, {"another mode", way, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.shown.clear();
        qbr_OjmWayToolsCmd command(c.object, c.mode);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(errors.shown, c.message ? std::vector<std::wstring>{noWay()} : std::vector<std::wstring>{});
    }
    // The popup's class name rebuilds the one object it is given.
    errors.shown.clear();
    EXPECT_TRUE(CmdSystem::instance().runCommand("qbr_OjmWayToolsCmd", goal, nullptr));
    EXPECT_EQ(errors.shown, std::vector<std::wstring>{noWay()});
    EXPECT_EQ(waysAbove(start), std::vector<std::wstring>{L"W-1"}) << "the way stays";
}

}  // namespace way_commands_test_cpp
