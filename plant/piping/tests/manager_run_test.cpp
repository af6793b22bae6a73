// The connection manager's frame: configuration and host switches, the early answers of a run, the end
// of a run that failed or succeeded (what it generated, what waited for deletion, out flag, result list,
// messages, the host command), runs asked for inside a run, the markers that meet at one node, the bolt
// pass of one graphic and the start of the chain.

#include "manager_run_support.h"

#include "vc_EnvironmentScope.h"
#include "zel_XCadEvent.h"

namespace pipingtest {
namespace {

class ManagerRunTest : public ManagerTest {
protected:
    // A pipe with a graphic and its two end markers, at x.
    std::vector<zel_XConnectionMarker*> pipe(double x, zel_WorldObject** object = nullptr,
                                             const char* type = "ZEL-PIPE")
    {
        std::vector<zel_XConnectionMarker*> markers;
        partWithGraphic(type,
                        {{"1", "VCS-CPX1", zel_Point(x, 0, 0), zel_Vector(-1, 0, 0)},
                         {"2", "VCS-CPX2", zel_Point(x + 1, 0, 0), zel_Vector(1, 0, 0)}},
                        &markers, object);
        return markers;
    }
    // The marker of a 3D connection line's end.
    zel_XConnectionMarker* lineEnd(double length, const char* type = "ZEL-3DCL")
    {
        zel_XConnection* l = line(length, nullptr, type);
        vc_Collection<zel_XConnectionMarker> markers;
        l->getConnectionMarkers(markers);
        drawing->addXCadObject(l);
        return markers.at(0);
    }
};

TEST_F(ManagerRunTest, HostSwitchesAreOnOnlyForOnInAnyCase)
{
    host.attach();
    const wchar_t* names[] = {L"ZEL_CONNECTIONCHECK", L"ZEL_CCMDEBUG", L"ZEL_SCREWCHECK", L"ZEL_CCMGENERATEGROUP"};
    const struct {
        const wchar_t* value;  // null: the host does not know the variable
        bool on;
    } cases[] = {{nullptr, false}, {L"ON", true},   {L"on", true},   {L"On", true},
                 {L"1", false},    {L"OFF", false}, {L"YES", false}, {L"", false}};
    owu_ConnectionManager& m = manager();
    for (const auto& c : cases) {
        for (const wchar_t* name : names)
            if (c.value)
                setHostVariable(name, c.value);
            else
                host.drawing().removeVariable(name);
        m.symbolMode = true;
        m.boltDoneObjects.append(world("ZEL-PFLG"));
        owu_ConnectionManager::userMessages() = L"left over";
        SCOPED_TRACE(c.value ? cadtest::narrow(std::wstring(c.value)) : "(unknown)");
        ASSERT_EQ(m.readSettings(), 1);
        EXPECT_EQ(m.connectionCheck, c.on);
        EXPECT_EQ(m.debugOutput, c.on);
        EXPECT_EQ(m.screwCheck, c.on);
        EXPECT_EQ(m.generateGroup, c.on);
        EXPECT_TRUE(m.settingsRead);
        EXPECT_FALSE(m.symbolMode);
        EXPECT_EQ(m.boltDoneObjects.count(), 0u);
        EXPECT_EQ(owu_ConnectionManager::userMessages().length(), 0);
    }
    // Read in this order, each from the current drawing.
    EXPECT_EQ(callsStartingWith("getVariable").size(), 4 * std::size(cases));
    EXPECT_EQ(callsStartingWith("getVariable").at(0), "getVariable 0 ZEL_CONNECTIONCHECK");
    EXPECT_EQ(callsStartingWith("getVariable").at(3), "getVariable 0 ZEL_CCMGENERATEGROUP");
}

TEST_F(ManagerRunTest, WithoutHostNothingIsReadOrRun)
{
    owu_ConnectionManager& m = manager();
    m.connectionCheck = true;
    m.settingsRead = false;
    EXPECT_EQ(m.readSettings(), 0);
    EXPECT_TRUE(m.connectionCheck);
    EXPECT_FALSE(m.settingsRead);

    std::vector<zel_XConnectionMarker*> a = pipe(0);
    std::vector<zel_XConnectionMarker*> b = pipe(1);
    bool out = true;
    EXPECT_EQ(m.generateBetweenMarkers(a[1], b[0], true, nullptr, &out, nullptr), 0);
    EXPECT_FALSE(out);
    zel_XConnectionMarker* both[] = {a[1], b[0]};
    EXPECT_EQ(m.generateAtNode(both, 2, 1), 0);
    EXPECT_FALSE(m.settingsRead);
}

TEST_F(ManagerRunTest, ConfigurationSwitchesAreOnOnlyForOne)
{
    const struct {
        const wchar_t* value;
        bool on;
    } cases[] = {{L"1", true}, {L"ON", false}, {L"YES", false}, {L"0", false}, {L"", false}, {L" 1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(cadtest::narrow(std::wstring(c.value)));
        vc_EnvironmentScope cp(vc_String(L"IGNORE_CP_STANDARD"), vc_String(c.value));
        vc_EnvironmentScope shape(vc_String(L"IGNORE_SHAPE_ON_PBND"), vc_String(c.value));
        vc_EnvironmentScope screw(vc_String(L"SCREW_TO_FLANGE"), vc_String(c.value));
        owu_ConnectionManager m;
        EXPECT_EQ(m.ignoreCpStandard, c.on);
        EXPECT_EQ(m.ignoreShapeOnPbnd, c.on);
        EXPECT_EQ(m.screwToFlange, c.on);
    }
    {
        vc_EnvironmentScope unset(vc_String(L"SELTYPE_PROP"), vc_String(L""));
        EXPECT_EQ(owu_ConnectionManager().selTypeProperty, L"TYPE");
    }
    vc_EnvironmentScope set(vc_String(L"SELTYPE_PROP"), vc_String(L"P_SELTYPE"));
    owu_ConnectionManager m;
    EXPECT_EQ(m.selTypeProperty, L"P_SELTYPE");
    // The initial state of a new manager.
    EXPECT_TRUE(m.cutAllowed && m.screwCheck && m.connectionCheck);
    EXPECT_FALSE(m.settingsRead || m.debugOutput || m.generateGroup || m.symbolMode || m.aliasesLoaded);
    EXPECT_EQ(m.pStartCPX, nullptr);
    EXPECT_FALSE(m.runActive());
}

// Which runs stop before the marker check: the connection check switch, force and markers that are
// connected already.
TEST_F(ManagerRunTest, RunsStopEarlyBySwitchAndConnection)
{
    host.attach();
    const struct {
        const wchar_t* check;  // "ZEL_CONNECTIONCHECK"; null: unknown to the host
        bool force;
        bool connected;
        int result;
    } cases[] = {
        {nullptr, false, true, 0},                           // switched off: even connected markers are not looked at
        {L"1", false, true, 0},    {L"on", false, true, 1},  // already connected: nothing to do
        {L"ON", false, true, 1},   {L"OFF", false, false, 0},
    };
    owu_ConnectionManager& m = manager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check ? cadtest::narrow(std::wstring(c.check)) : "(unknown)");
        if (c.check)
            setHostVariable(L"ZEL_CONNECTIONCHECK", c.check);
        else
            host.drawing().removeVariable(L"ZEL_CONNECTIONCHECK");
        std::vector<zel_XConnectionMarker*> a = pipe(0);
        std::vector<zel_XConnectionMarker*> b = pipe(1);
        if (c.connected) {
            a[1]->addIndependentMarker(b[0]);
            b[0]->addIndependentMarker(a[1]);
        }
        host.clearCalls();
        host.clearEvents();
        bool out = true;
        EXPECT_EQ(m.generateBetweenMarkers(a[1], b[0], c.force, nullptr, &out, nullptr), c.result);
        EXPECT_FALSE(out);
        EXPECT_TRUE(eventsStartingWith("beginBatch").empty());
        EXPECT_TRUE(callsStartingWith("message").empty());
        EXPECT_EQ(m.generatedParts.count(), 0u);
        EXPECT_FALSE(m.runActive());
    }
}

TEST_F(ManagerRunTest, SymbolModeNeedsNameAndList)
{
    host.attach();
    setHostVariable(L"ZEL_CONNECTIONCHECK", L"ON");
    owu_ConnectionManager& m = manager();
    std::vector<zel_XConnectionMarker*> a = pipe(0);
    std::vector<zel_XConnectionMarker*> b = pipe(1);
    a[1]->addIndependentMarker(b[0]);
    const vc_String spec(L"PS-100");
    vc_Collection<zel_XObjectGraphic> list;
    EXPECT_EQ(m.generateBetweenMarkers(a[1], b[0], false, &spec, nullptr, &list), 1);
    EXPECT_TRUE(m.symbolMode);
    EXPECT_EQ(m.generateBetweenMarkers(a[1], b[0], false, &spec, nullptr, nullptr), 1);
    EXPECT_FALSE(m.symbolMode);
    EXPECT_EQ(m.generateBetweenMarkers(a[1], b[0], false, nullptr, nullptr, &list), 1);
    EXPECT_FALSE(m.symbolMode);
    EXPECT_EQ(list.count(), 0u);
}

// A failed run leaves no generated part behind, and what it was to replace stays; the collected
// messages are shown once and the host command is closed.
TEST_F(ManagerRunTest, FailedRunDeletesWhatItGeneratedAndKeepsWhatItReplaced)
{
    host.attach();
    owu_ConnectionManager& m = manager();
    zel_WorldObject* oldGasket = part("ZEL-PGSK", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    zel_WorldObject* flange = nullptr;
    zel_XObjectGraphic* graphic =
        partWithGraphic("ZEL-PFLG", {{"1", "VCS-CPX1", zel_Point(0, 0, 0), zel_Vector(-1, 0, 0)}}, nullptr, &flange);
    host.clearEvents();
    m.beginRun();
    EXPECT_TRUE(m.runActive());
    m.generatedParts.append(flange);
    m.deleteExistingObject(oldGasket);
    EXPECT_TRUE(isValid(oldGasket));
    EXPECT_TRUE(m.isDeletionPending(oldGasket));
    m.addUserMessage(vc_String(L"INFO one"));
    m.addUserMessage(vc_String(L"+two"));

    bool out = true;
    vc_Collection<zel_XObjectGraphic> list;
    EXPECT_EQ(m.finishRun(0, &out, &list), 0);
    EXPECT_FALSE(isValid(flange));
    EXPECT_FALSE(isValid(graphic));
    EXPECT_TRUE(isValid(oldGasket));
    EXPECT_FALSE(m.isDeletionPending(oldGasket));
    EXPECT_FALSE(out);
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(m.generatedParts.count(), 0u);
    EXPECT_FALSE(m.runActive());

    const std::vector<std::string> shown = callsStartingWith("message");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "message " + language("INFO_CCM_ERROR") + language("INFO_CCM_ERROR_INFO") + "INFO one+two\n");
    EXPECT_EQ(eventsStartingWith("beginBatch").size(), 1u);
    EXPECT_EQ(eventsStartingWith("endBatch").size(), 1u);
    EXPECT_EQ(owu_ConnectionManager::userMessages().length(), 0);
}

TEST_F(ManagerRunTest, SuccessfulRunDeletesWhatItReplaced)
{
    host.attach();
    owu_ConnectionManager& m = manager();
    zel_WorldObject* oldGasket = part("ZEL-PGSK", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    zel_WorldObject* oldBolt = part("ZEL-PSCR", {});
    zel_WorldObject* flange = nullptr;
    zel_XObjectGraphic* graphic =
        partWithGraphic("ZEL-PFLG", {{"1", "VCS-CPX1", zel_Point(0, 0, 0), zel_Vector(-1, 0, 0)}}, nullptr, &flange);
    zel_WorldObject* weld = part("ZEL-PWLD", {});
    m.beginRun();
    m.generatedParts.append(flange);
    m.generatedParts.append(weld);
    m.deleteExistingObject(oldGasket);
    m.deleteExistingObject(oldBolt);
    m.deleteExistingObject(oldBolt);
    EXPECT_TRUE(isValid(oldGasket) && isValid(oldBolt));

    bool out = false;
    vc_Collection<zel_XObjectGraphic> list;
    EXPECT_EQ(m.finishRun(2, &out, &list), 2);
    EXPECT_FALSE(isValid(oldGasket));
    EXPECT_FALSE(isValid(oldBolt));
    EXPECT_TRUE(isValid(flange) && isValid(weld));
    EXPECT_TRUE(out);
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list.at(0), graphic);
    EXPECT_TRUE(callsStartingWith("message").empty());
    EXPECT_FALSE(m.runActive());
}

TEST_F(ManagerRunTest, OutsideARunDeletionIsImmediate)
{
    owu_ConnectionManager& m = manager();
    zel_WorldObject* gasket = part("ZEL-PGSK", {{"1", "VCS-CPX1"}});
    const int32_t mode = ow_UtilityContext::instance().operationMode();
    m.deleteExistingObject(gasket);
    EXPECT_FALSE(isValid(gasket));
    EXPECT_FALSE(m.isDeletionPending(gasket));
    EXPECT_EQ(ow_UtilityContext::instance().operationMode(), mode);
    m.deleteExistingObject(nullptr);
}

// Moving a line end during a run can bring the connections up to date and ask for a run again: each
// entry point answers 0 and leaves the run under way as it was.
TEST_F(ManagerRunTest, RunsDoNotNest)
{
    host.attach();
    setHostVariable(L"ZEL_CONNECTIONCHECK", L"ON");
    setHostVariable(L"ZEL_SCREWCHECK", L"ON");
    owu_ConnectionManager& m = manager();
    ASSERT_EQ(m.readSettings(), 1);
    std::vector<zel_XConnectionMarker*> a = pipe(0);
    std::vector<zel_XConnectionMarker*> b = pipe(1);
    zel_XConnectionMarker* l = lineEnd(1);

    m.beginRun();
    ConnectionChainNode* first = node(world("ZEL-PIPE"));
    ConnectionChainNode* last = node(world("ZEL-PIPE"));
    setChain({first, last});
    m.startMarker = a[1];
    m.endMarker = b[0];
    m.lineMarker1 = l;
    m.pipeSpecName = L"PS-1";
    m.generatedParts.append(world("ZEL-PFLG"));
    owu_ConnectionManager::userMessages() = L"collected";
    host.clearCalls();

    zel_XConnectionMarker* atNode[] = {a[1], b[0]};
    bool out = true;
    vc_Collection<zel_XObjectGraphic> list;
    const vc_String spec(L"PS-2");
    EXPECT_EQ(m.generateAtNode(atNode, 2, 1), 0);
    EXPECT_EQ(m.generateBetweenMarkers(a[1], b[0], true, &spec, &out, &list), 0);
    EXPECT_EQ(m.generateBoltsForGraphic(a[1]->objectGraphic(), true), 0);
    vc_Collection<zel_XCadObject> graphics;
    graphics.append(a[1]->objectGraphic());
    EXPECT_EQ(m.generateThroughBolts(graphics, 1), 0);
    EXPECT_EQ(m.generateThroughBoltAt(a[1]->objectGraphic(), true), 0);
    EXPECT_FALSE(out);

    EXPECT_TRUE(m.runActive());
    EXPECT_EQ(m.pStartCPX, first);
    EXPECT_EQ(m.pEndCPX, last);
    EXPECT_EQ(first->next, last);
    EXPECT_EQ(m.startMarker, a[1]);
    EXPECT_EQ(m.endMarker, b[0]);
    EXPECT_EQ(m.lineMarker1, l);
    EXPECT_EQ(m.lineMarker2, nullptr);
    EXPECT_EQ(m.pipeSpecName, L"PS-1");
    EXPECT_EQ(m.generatedParts.count(), 1u);
    EXPECT_EQ(std::wstring(owu_ConnectionManager::userMessages().asWChar()), L"collected");
    EXPECT_TRUE(host.calls().empty());

    owu_ConnectionManager::userMessages() = L"";
    m.generatedParts.clear();
    EXPECT_EQ(m.finishRun(1, nullptr, nullptr), 1);
    EXPECT_FALSE(m.runActive());
    // Once the run is over, runs may start again.
    a[1]->addIndependentMarker(b[0]);
    EXPECT_EQ(m.generateBetweenMarkers(a[1], b[0], false, nullptr, nullptr, nullptr), 1);
}

TEST_F(ManagerRunTest, EndRunReturnsTheRunStateButNotTheSettings)
{
    host.attach();
    owu_ConnectionManager& m = manager();
    std::vector<zel_XConnectionMarker*> a = pipe(0);
    m.settingsRead = true;
    m.debugOutput = true;
    m.cloneKeys.append(new vc_String(L"ZEL-PFLG@PS#q"));
    m.beginRun();
    setChain({node(world("ZEL-PIPE")), node(world("ZEL-PFLG")), node(world("ZEL-PIPE"))});
    m.pipeSpecName = L"PS";
    m.generatedCount = 7;
    m.generatedParts.append(world("ZEL-PFLG"));
    m.boltDoneObjects.append(world("ZEL-PFLG"));
    m.startMarker = m.endMarker = m.lineMarker1 = m.lineMarker2 = a[0];
    m.pipeSpec = world("ZEL-PSPC");
    m.addUserMessage(vc_String(L"x"));
    m.endRun();
    EXPECT_EQ(m.pStartCPX, nullptr);
    EXPECT_EQ(m.pEndCPX, nullptr);
    EXPECT_TRUE(m.pipeSpecName.isEmpty());
    EXPECT_EQ(m.generatedCount, 0);
    EXPECT_EQ(m.generatedParts.count(), 0u);
    EXPECT_EQ(m.boltDoneObjects.count(), 0u);
    EXPECT_EQ(m.startMarker, nullptr);
    EXPECT_EQ(m.endMarker, nullptr);
    EXPECT_EQ(m.lineMarker1, nullptr);
    EXPECT_EQ(m.lineMarker2, nullptr);
    EXPECT_EQ(m.pipeSpec, nullptr);
    EXPECT_EQ(owu_ConnectionManager::userMessages().length(), 0);
    EXPECT_FALSE(m.runActive());
    EXPECT_TRUE(m.settingsRead && m.debugOutput);
    EXPECT_EQ(m.cloneKeys.count(), 1u);
    m.cloneKeys.clearAndDestroy();
}

TEST_F(ManagerRunTest, MessagesAndDebugLines)
{
    owu_ConnectionManager& m = manager();
    m.debugOutput = true;
    m.debugMessage(vc_String(L"without host"));
    m.showUserMessages(zel_UcString(L"without host"));
    host.attach();
    m.showUserMessages(zel_UcString(L""));
    m.debugOutput = false;
    m.debugMessage(vc_String(L"off"));
    EXPECT_TRUE(host.calls().empty());
    m.debugOutput = true;
    m.debugMessage(vc_String(L"Zuwenig CM in einem Knoten !"));
    EXPECT_EQ(debugLines(), std::vector<std::string>{"Zuwenig CM in einem Knoten !"});
    m.addUserMessage(vc_String(L"A"));
    m.addUserMessage(vc_String(L"B"));
    EXPECT_EQ(std::wstring(owu_ConnectionManager::userMessages().asWChar()), L"AB");
    m.showUserMessages(owu_ConnectionManager::userMessages());
    EXPECT_EQ(callsStartingWith("message " + language("INFO_CCM_ERROR")).size(), 1u);
    // Showing does not empty the collected text.
    EXPECT_EQ(std::wstring(owu_ConnectionManager::userMessages().asWChar()), L"AB");
}

// The markers that meet at one node: which are counted as part markers and which as 3D-line markers.
TEST_F(ManagerRunTest, MarkersAtANodeAreSortedAndCounted)
{
    host.attach();
    setHostVariable(L"ZEL_CCMDEBUG", L"ON");
    owu_ConnectionManager& m = manager();
    ASSERT_EQ(m.readSettings(), 1);  // the connection check stays off: only forced runs go on
    std::vector<zel_XConnectionMarker*> p1 = pipe(0), p2 = pipe(2), p3 = pipe(4);
    zel_XConnectionMarker* l1 = lineEnd(1);
    zel_XConnectionMarker* l2 = lineEnd(2, "QBR-3DDL");
    zel_XConnectionMarker* l3 = lineEnd(3, "QBR-3DTL");
    auto* pointless = make<zel_XConnectionMarker>();
    std::vector<zel_XConnectionMarker*> ownerless;
    {
        auto* g = make<zel_XObjectGraphic>();
        auto* mk = make<zel_XConnectionMarker>();
        g->addConnectionMarker(mk, zel_String("1"));
        ownerless.push_back(mk);
    }

    const struct {
        const char* name;
        std::vector<zel_XConnectionMarker*> markers;
        std::vector<std::string> debug;
        bool runAsked;
        zel_XConnectionMarker* line1;
        zel_XConnectionMarker* line2;
    } cases[] = {
        {"one part, two lines", {p1[1], l1, l2}, {"Zuwenig CM in einem Knoten !"}, false, l1, l2},
        {"third part", {p1[1], p2[0], p3[0], l3}, {"Zuviel CM in einem Knotem !"}, false, nullptr, nullptr},
        {"third line", {l1, l2, l3, p1[1], p2[0]}, {"Zuviel 3DCL CM in einem Knotem !"}, false, l1, l2},
        {"not counted", {nullptr, pointless, ownerless[0], p1[1], nullptr, p2[0]}, {}, true, nullptr, nullptr},
        {"two parts and lines", {l1, p1[1], l2, p2[0]}, {}, true, l1, l2},
        {"only uncounted", {nullptr, pointless}, {"Zuwenig CM in einem Knoten !"}, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.clearCalls();
        std::vector<zel_XConnectionMarker*> markers = c.markers;
        EXPECT_EQ(m.generateAtNode(markers.data(), int(markers.size()), 1), 0);
        if (c.runAsked) {
            // The run itself may write debug lines of its own checks; none of the node's.
            for (const std::string& line : debugLines())
                EXPECT_EQ(line.find("CM in einem Knote"), std::string::npos) << line;
        } else {
            EXPECT_EQ(debugLines(), c.debug);
        }
        // A run between the two part markers reads the settings again.
        EXPECT_EQ(!callsStartingWith("getVariable 0 ZEL_CONNECTIONCHECK").empty(), c.runAsked);
        if (!c.runAsked) {
            EXPECT_EQ(m.lineMarker1, c.line1);
            EXPECT_EQ(m.lineMarker2, c.line2);
        }
        m.endRun();
    }

    // Without force and with the connection check off nothing is looked at.
    host.clearCalls();
    zel_XConnectionMarker* one[] = {p1[1]};
    EXPECT_EQ(m.generateAtNode(one, 1, 0), 0);
    EXPECT_TRUE(debugLines().empty());
    EXPECT_EQ(m.generateAtNode(nullptr, 0, 1), 0);

    // The settings are read here only when they never were.
    m.settingsRead = false;
    host.clearCalls();
    EXPECT_EQ(m.generateAtNode(one, 1, 1), 0);
    EXPECT_TRUE(m.settingsRead);
    EXPECT_EQ(callsStartingWith("getVariable").size(), 4u);
    host.clearCalls();
    EXPECT_EQ(m.generateAtNode(one, 1, 1), 0);
    EXPECT_TRUE(callsStartingWith("getVariable").empty());
}

TEST_F(ManagerRunTest, BoltsOfOneGraphic)
{
    owu_ConnectionManager& m = manager();
    std::vector<zel_XConnectionMarker*> p = pipe(0);
    zel_XObjectGraphic* graphic = p[0]->objectGraphic();
    m.settingsRead = false;
    EXPECT_EQ(m.generateBoltsForGraphic(graphic, true), 0);
    m.settingsRead = true;
    m.screwCheck = false;
    EXPECT_EQ(m.generateBoltsForGraphic(nullptr, false), 1);  // not wanted
    EXPECT_EQ(m.generateBoltsForGraphic(nullptr, true), 0);
    EXPECT_EQ(m.generateBoltsForGraphic(make<zel_XObjectGraphic>(), true), 0);  // no plant object
    m.screwCheck = true;
    EXPECT_EQ(m.generateBoltsForGraphic(graphic, false), 1);
    EXPECT_EQ(m.pStartCPX, nullptr);
}

// The start of the chain: which marker the chain starts at, whether parts may be cut into the line,
// and the two end nodes.
TEST_F(ManagerRunTest, StartChainOrdersTheMarkers)
{
    host.attach();
    owu_ConnectionManager& m = manager();
    zel_WorldObject* first = nullptr;
    zel_WorldObject* second = nullptr;
    std::vector<zel_XConnectionMarker*> a = pipe(0, &first, "ZEL-PFLG");
    std::vector<zel_XConnectionMarker*> b = pipe(1, &second, "ZEL-PVLV");
    zel_XConnectionMarker* l = lineEnd(1);
    const vc_String spec(L"PS-100");

    // Neither follows the joint: the chain runs from b to a, and parts are not cut in without a name.
    ASSERT_TRUE(m.startChain(a[1], b[0], &spec));
    EXPECT_EQ(m.startMarker, b[0]);
    EXPECT_EQ(m.endMarker, a[1]);
    EXPECT_TRUE(m.cutAllowed);
    EXPECT_EQ(m.pipeSpecName, L"PS-100");
    ASSERT_NE(m.pStartCPX, nullptr);
    ASSERT_NE(m.pEndCPX, nullptr);
    EXPECT_EQ(m.pStartCPX->part, second);
    EXPECT_EQ(m.pStartCPX->graphic, b[0]->objectGraphic());
    EXPECT_EQ(m.pStartCPX->end1, nullptr);
    EXPECT_EQ(m.pStartCPX->end2, b[0]->getConnectionPoint());
    EXPECT_EQ(m.pEndCPX->part, first);
    EXPECT_EQ(m.pEndCPX->end1, a[1]->getConnectionPoint());
    EXPECT_EQ(m.pEndCPX->end2, nullptr);
    m.endRun();

    // A 3D connection line follows the joint: the chain ends at it.
    ASSERT_TRUE(m.startChain(l, b[0], &spec));
    EXPECT_EQ(m.startMarker, b[0]);
    EXPECT_EQ(m.endMarker, l);
    m.endRun();
    ASSERT_TRUE(m.startChain(a[1], l, &spec));
    EXPECT_EQ(m.startMarker, a[1]);
    EXPECT_EQ(m.endMarker, l);
    EXPECT_TRUE(m.cutAllowed);
    m.endRun();

    // Without a name the pipe specification is looked up; parts without one stop the start.
    m.debugOutput = true;
    host.clearCalls();
    EXPECT_FALSE(m.startChain(a[1], b[0], nullptr));
    EXPECT_FALSE(m.cutAllowed);
    EXPECT_EQ(m.pStartCPX, nullptr);
    const std::vector<std::string> lines = debugLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Katalog nicht gefunden !"), lines.end());
}

// The global manager is the one the connection utilities reach.
TEST_F(ManagerRunTest, TheContextHandsOutTheGlobalManager)
{
    EXPECT_EQ(ow_UtilityContext::instance().connectionManager(), &owu_ConnectionManager::instance());
}

}  // namespace
}  // namespace pipingtest
