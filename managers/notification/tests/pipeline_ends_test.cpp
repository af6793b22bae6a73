// The start and end objects of pipelines on real databases: which objects the
// pipe runs' flow-side connections make ends, the pairs a command system joins
// inside the runs' drawings, the connection point names, and the start and end
// markers that recalculating and setting the ends create, reuse and re-link.

#include "formula_test_support.h"

#include "FakeCadHost.h"

#include "PClass.h"
#include "VirtualCmdSystem.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectManager.h"
#include "zel_PlantLinkAccess.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace formulatest;
using managerstest::ScopedEnv;

namespace {

constexpr int START = 1;  // the point's flow direction as its connection marker gives it
constexpr int END = 2;
constexpr int OPEN = 0;

using Objects = std::vector<zel_PropertyObject*>;

// A command system that answers the connection paths it was given for a
// pair and records what it was asked.
class PathCommands : public VirtualCmdSystem {
public:
    void searchConnectionPath(zel_PropertyObject* start, zel_PropertyObject* end, const vc_TokenString& types,
                              vc_Collection<vc_Collection<zel_PropertyObject>>& paths) override
    {
        asked.emplace_back(start, end);
        typeTexts.push_back(types.asWChar());
        auto found = answers.find({start, end});
        if (found == answers.end())
            return;
        for (const Objects& path : found->second) {
            auto* list = new vc_Collection<zel_PropertyObject>;
            for (zel_PropertyObject* o : path)
                list->append(o);
            paths.append(list);
        }
    }
    std::map<std::pair<zel_PropertyObject*, zel_PropertyObject*>, std::vector<Objects>> answers;
    std::vector<std::pair<zel_PropertyObject*, zel_PropertyObject*>> asked;
    std::vector<std::wstring> typeTexts;
};

class PipelineEndsTest : public FormulaTest {
protected:
    void SetUp() override
    {
        FormulaTest::SetUp();
        m_dom->set_default_db("plant.def");
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
        m_dom->set_default_db("plant.sys");
        ow_GlobalContext::instance().setObjectManager(objects);
        for (const char* type : {"QBR-FROM", "QBR-TO"}) {
            zel_WorldObject* definition = make(type, L"");
            set(definition, "CPNO", L"-");
            objects->addDefinitionObject(definition);
        }
        drawing = inProject<zel_CadDrawing>();
        otherDrawing = inProject<zel_CadDrawing>();
        pipeline = make("ZEL-PLIN", L"PL-1");
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCmdSystem(nullptr);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        FormulaTest::TearDown();
    }

    template <class T>
    T* inProject()
    {
        m_dom->set_default_db("plant.prj");
        T* object = new (PClassObject<T>::Pointer()) T();
        m_dom->set_default_db("plant.sys");
        return object;
    }
    // A pipe run of the pipeline, drawn in the drawing.
    zel_WorldObject* run(const wchar_t* name, zel_CadDrawing* in = nullptr)
    {
        zel_WorldObject* r = make("ZEL-PRUN", name);
        EXPECT_EQ(pipeline->addSubObject(r, ow_LinkKind::COMPOSITE), 1);
        drawIn(r, in ? in : drawing);
        return r;
    }
    void drawIn(zel_ObjectWithGraphic* object, zel_CadDrawing* in)
    {
        ow_GlobalContext::instance().setCurrentDrawing(in);
        object->addObjectGraphic(inProject<zel_XObjectGraphic>());
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    }
    // A connection point whose flow direction a marker at a line's start
    // (START) or end (END) gives, or none (OPEN).
    zel_ConnectionPoint* point(zel_ObjectWithGraphic* owner, const char* name, int flow)
    {
        auto* p = inProject<zel_ConnectionPoint>();
        p->setName(zel_UcString(name));
        owner->addConnectionPoint(p);
        if (flow != OPEN) {
            auto* marker = inProject<zel_XConnectionMarker>();
            plantlinks::xOptionsOf(marker) = flow == START ? 0x10 : 0x20;
            EXPECT_EQ(p->addSubObject(marker, 0x400), 1);
        }
        return p;
    }
    // Joins a's point of a's name and direction with b's.
    void join(zel_ObjectWithGraphic* a, const char* aName, int aFlow, zel_ObjectWithGraphic* b, const char* bName,
              int bFlow)
    {
        point(a, aName, aFlow)->connect(point(b, bName, bFlow));
    }

    static Objects listOf(const vc_Collection<zel_PropertyObject>& list)
    {
        Objects out;
        for (uint32_t i = 0; i < list.count(); ++i)
            out.push_back(list.at(i));
        return out;
    }
    static vc_Collection<zel_PropertyObject> collection(const Objects& objects)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_PropertyObject* o : objects)
            list.append(o);
        return list;
    }
    static Objects subs(zel_PropertyObject* o, int kind, const char* type = nullptr)
    {
        vc_Collection<zel_PropertyObject> found;
        o->collectSubObjects(found, kind, zel_TypeNumberList(), zel_TypeNumberList());
        Objects out;
        for (zel_PropertyObject* s : listOf(found))
            if (!type || s->type() == type)
                out.push_back(s);
        return out;
    }
    static Objects structureMajors(zel_PropertyObject* marker)
    {
        vc_Collection<zel_PropertyObject> found;
        marker->collectMajorObjects(found, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        return listOf(found);
    }
    // The pipeline's marker of the type; null when it has none, a failure when it has several.
    zel_PropertyObject* marker(const char* type)
    {
        Objects found = subs(pipeline, ow_LinkKind::COMPOSITE, type);
        EXPECT_LE(found.size(), 1u) << type;
        return found.empty() ? nullptr : found.front();
    }
    std::wstring cpno(zel_PropertyObject* m) { return property(m, L"CPNO"); }

    struct Ends {
        Objects start;
        Objects end;
        std::wstring startPoint;
        std::wstring endPoint;
    };
    Ends ends()
    {
        vc_Collection<zel_PropertyObject> start;
        vc_Collection<zel_PropertyObject> end;
        vc_String startPoint(L"stale");
        vc_String endPoint(L"stale");
        host.findPipelineEnds(pipeline, start, end, startPoint, endPoint);
        return {listOf(start), listOf(end), startPoint.asWChar(), endPoint.asWChar()};
    }

    cadtest::FakeCadHost host;
    zel_ObjectManager* objects = nullptr;
    zel_CadDrawing* drawing = nullptr;
    zel_CadDrawing* otherDrawing = nullptr;
    zel_WorldObject* pipeline = nullptr;
};

// --- the ends ------------------------------------------------------------------------------------------------

TEST_F(PipelineEndsTest, TheEndsAreTheObjectsMetOnlyAtOneSideOfTheRuns)
{
    struct Case {
        const char* name;
        // Builds the pipeline's runs and neighbours; gives the expected ends.
        std::function<Ends()> build;
    };
    const std::vector<Case> cases = {
        {"a pump, two runs, a tank",
         [this] {
             zel_WorldObject* pump = make("ZEL-PUMP", L"P");
             zel_WorldObject* tank = make("ZEL-TANK", L"T");
             zel_WorldObject* r1 = run(L"R1");
             zel_WorldObject* r2 = run(L"R2");
             join(pump, "A", OPEN, r1, "1", START);
             join(r1, "2", END, r2, "1", START);
             join(r2, "2", END, tank, "B", OPEN);
             return Ends{{pump}, {tank}, L"A", L"B"};
         }},
        {"a valve met at both sides lies inside",
         [this] {
             zel_WorldObject* pump = make("ZEL-PUMP", L"P");
             zel_WorldObject* valve = make("ZEL-VALV", L"V");
             zel_WorldObject* tank = make("ZEL-TANK", L"T");
             zel_WorldObject* r1 = run(L"R1");
             zel_WorldObject* r2 = run(L"R2");
             join(pump, "A", OPEN, r1, "1", START);
             join(r1, "2", END, valve, "IN", OPEN);
             join(valve, "OUT", OPEN, r2, "1", START);
             join(r2, "2", END, tank, "B", OPEN);
             return Ends{{pump}, {tank}, L"A", L"B"};
         }},
        {"cross references and connection objects are never ends",
         [this] {
             zel_WorldObject* reference = make("ZEL-CREF", L"X");
             zel_WorldObject* pump = make("ZEL-PUMP", L"P");
             zel_WorldObject* connection = make("ZEL-MCNS", L"M");
             zel_WorldObject* r1 = run(L"R1");
             join(reference, "A", OPEN, r1, "1", START);
             join(pump, "A", OPEN, r1, "3", START);
             join(r1, "2", END, connection, "B", OPEN);
             return Ends{{pump}, {}, L"A", L""};
         }},
        {"a start object whose own point flows away names no point",
         [this] {
             zel_WorldObject* pump = make("ZEL-PUMP", L"P");
             zel_WorldObject* r1 = run(L"R1");
             join(pump, "A", END, r1, "1", START);
             return Ends{{pump}, {}, L"", L""};
         }},
        {"runs of an open start never become ends",
         [this] {
             zel_WorldObject* tank = make("ZEL-TANK", L"T");
             zel_WorldObject* r1 = run(L"R1");
             zel_WorldObject* r2 = run(L"R2");
             zel_WorldObject* r3 = run(L"R3");
             join(r1, "2", END, r2, "1", START);
             join(r2, "2", END, r3, "1", START);
             join(r3, "2", END, tank, "B", OPEN);
             return Ends{{}, {tank}, L"", L"B"};
         }},
        {"no runs: no ends",
         [] {
             return Ends{{}, {}, L"", L""};
         }},
    };
    // A command system that knows no path changes nothing.
    PathCommands noPaths;
    for (VirtualCmdSystem* commands :
         {static_cast<VirtualCmdSystem*>(nullptr), static_cast<VirtualCmdSystem*>(&noPaths)}) {
        SCOPED_TRACE(commands ? "with a command system" : "without a command system");
        ow_GlobalContext::instance().setCmdSystem(commands);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            pipeline = make("ZEL-PLIN", L"PL");
            const Ends expected = c.build();
            const Ends found = ends();
            EXPECT_EQ(found.start, expected.start);
            EXPECT_EQ(found.end, expected.end);
            EXPECT_EQ(found.startPoint, expected.startPoint);
            EXPECT_EQ(found.endPoint, expected.endPoint);
        }
    }
}

TEST_F(PipelineEndsTest, APairJoinedByRunsInThePipelinesDrawingsLiesInside)
{
    // Two stretches: pump -> R1 -> x and y -> R2 -> tank; the command system
    // may know a path from y to x.
    zel_WorldObject* pump = make("ZEL-PUMP", L"P");
    zel_WorldObject* x = make("ZEL-FLAN", L"X");
    zel_WorldObject* y = make("ZEL-FLAN", L"Y");
    zel_WorldObject* tank = make("ZEL-TANK", L"T");
    zel_WorldObject* r1 = run(L"R1");
    zel_WorldObject* r2 = run(L"R2");
    join(pump, "A", OPEN, r1, "1", START);
    join(r1, "2", END, x, "A", OPEN);
    join(y, "B", OPEN, r2, "1", START);
    join(r2, "2", END, tank, "B", OPEN);
    zel_WorldObject* here = make("ZEL-PRUN", L"HERE");  // another pipeline's run in the same drawing
    drawIn(here, drawing);
    zel_WorldObject* there = make("ZEL-PRUN", L"THERE");  // one in another drawing
    drawIn(there, otherDrawing);
    zel_WorldObject* undrawn = make("ZEL-PRUN", L"UNDRAWN");
    zel_PropertyObject* plain = newObject("plant.prj");  // no object with graphics: always in

    struct Case {
        const char* name;
        bool withCommands;
        std::vector<Objects> paths;  // the answer for (y, x)
        Objects start;
        Objects end;
    };
    const std::vector<Case> cases = {
        {"no command system: every pair kept", false, {}, {pump, y}, {x, tank}},
        {"no path", true, {}, {pump, y}, {x, tank}},
        {"a path in the drawing", true, {{here, plain}}, {pump}, {tank}},
        {"a path leaving the drawings", true, {{here, there}}, {pump, y}, {x, tank}},
        {"a path through an undrawn run", true, {{undrawn}}, {pump, y}, {x, tank}},
        {"the second path is in the drawing", true, {{there}, {here}}, {pump}, {tank}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathCommands commands;
        commands.answers[{y, x}] = c.paths;
        ow_GlobalContext::instance().setCmdSystem(c.withCommands ? &commands : nullptr);
        const Ends found = ends();
        EXPECT_EQ(found.start, c.start);
        EXPECT_EQ(found.end, c.end);
        ow_GlobalContext::instance().setCmdSystem(nullptr);
        if (!c.withCommands)
            continue;
        // Each start-side object is asked about each end-side one, over pipe runs.
        const std::vector<std::pair<zel_PropertyObject*, zel_PropertyObject*>> asked = {
            {pump, x}, {pump, tank}, {y, x}};
        std::vector<std::pair<zel_PropertyObject*, zel_PropertyObject*>> expectedAsked = asked;
        if (c.start.size() == 2)
            expectedAsked.push_back({y, tank});
        EXPECT_EQ(commands.asked, expectedAsked);
        for (const std::wstring& types : commands.typeTexts)
            EXPECT_EQ(types, L"ZEL-PRUN");
    }
}

TEST_F(PipelineEndsTest, KeepInDrawingsDropsObjectsWithGraphicsElsewhere)
{
    zel_WorldObject* here = make("ZEL-PRUN", L"HERE");
    drawIn(here, drawing);
    zel_WorldObject* both = make("ZEL-PRUN", L"BOTH");
    drawIn(both, otherDrawing);
    drawIn(both, drawing);
    zel_WorldObject* there = make("ZEL-PRUN", L"THERE");
    drawIn(there, otherDrawing);
    zel_WorldObject* undrawn = make("ZEL-PRUN", L"UNDRAWN");
    zel_PropertyObject* plain = newObject("plant.prj");
    vc_Collection<zel_PropertyObject> path = collection({there, here, plain, undrawn, both});
    vc_Collection<zel_PropertyObject> drawings = collection({drawing});
    EXPECT_EQ(host.keepInDrawings(path, drawings), 2u);
    EXPECT_EQ(listOf(path), (Objects{here, plain, both}));
    EXPECT_EQ(host.keepInDrawings(path, drawings), 0u);
}

TEST_F(PipelineEndsTest, EachConnectionGivesItsPartnerAndItsPointNamesInStep)
{
    zel_WorldObject* valve = make("ZEL-VALV", L"V");
    zel_WorldObject* a = make("ZEL-PRUN", L"A");
    zel_WorldObject* b = make("ZEL-PRUN", L"B");
    zel_ConnectionPoint* in = point(valve, "1", OPEN);
    point(valve, "3", OPEN);  // not connected: nothing
    zel_ConnectionPoint* out = point(valve, "2", OPEN);
    in->connect(point(a, "X", OPEN));
    in->connect(point(b, "Y", OPEN));
    out->connect(point(a, "Z", OPEN));

    vc_Collection<zel_PropertyObject> partners;
    vc_Collection<vc_TokenString> texts;
    valve->connectedObjects(partners, texts);
    EXPECT_EQ(listOf(partners), (Objects{a, b, a}));
    std::vector<std::wstring> lines;
    for (uint32_t i = 0; i < texts.count(); ++i)
        lines.push_back(texts.at(i)->asWChar());
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"1;X", L"1;Y", L"2;Z"}));
    ASSERT_EQ(texts.count(), 3u);
    EXPECT_EQ(std::wstring(texts.at(2)->word(1).asWChar()), L"Z");
    texts.clearAndDestroy();

    // A point without a name still gives its partner's as the second word.
    zel_WorldObject* unnamed = make("ZEL-VALV", L"U");
    point(unnamed, "", OPEN)->connect(point(b, "W", OPEN));
    unnamed->connectedObjects(partners, texts);
    ASSERT_EQ(texts.count(), 1u);
    EXPECT_EQ(std::wstring(texts.at(0)->word(0).asWChar()), L"");
    EXPECT_EQ(std::wstring(texts.at(0)->word(1).asWChar()), L"W");
    texts.clearAndDestroy();
}

// --- the markers -----------------------------------------------------------------------------------------------

class PipelineMarkersTest : public PipelineEndsTest {
protected:
    void SetUp() override
    {
        PipelineEndsTest::SetUp();
        pump = make("ZEL-PUMP", L"P");
        tank = make("ZEL-TANK", L"T");
        r1 = run(L"R1");
        r2 = run(L"R2");
        join(pump, "A", OPEN, r1, "1", START);
        join(r1, "2", END, r2, "1", START);
        join(r2, "2", END, tank, "B", OPEN);
    }
    // New markers are made in the session's default database: the project's,
    // as in a session working on it.
    template <class F>
    auto inProjectDatabase(F&& work)
    {
        m_dom->set_default_db("plant.prj");
        auto result = work();
        m_dom->set_default_db("plant.sys");
        return result;
    }
    bool recalculate(zel_PropertyObject* object)
    {
        return inProjectDatabase([&] { return host.recalculatePipelineEnds(object); });
    }
    bool setEnds(zel_PropertyObject* line, const Objects& start, const Objects& end)
    {
        return inProjectDatabase([&] { return host.setPipelineEnds(line, collection(start), collection(end)); });
    }
    bool attach(const Objects& list, bool isStart)
    {
        return inProjectDatabase([&] { return host.attachEndObjects(collection(list), pipeline, nullptr, isStart); });
    }

    zel_WorldObject* pump = nullptr;
    zel_WorldObject* tank = nullptr;
    zel_WorldObject* r1 = nullptr;
    zel_WorldObject* r2 = nullptr;
};

TEST_F(PipelineMarkersTest, RecalculatingMakesEachMarkerOnceWithItsConnectionPoint)
{
    ASSERT_TRUE(recalculate(r2));
    zel_PropertyObject* from = marker("QBR-FROM");
    zel_PropertyObject* to = marker("QBR-TO");
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(structureMajors(from), (Objects{pump}));
    EXPECT_EQ(structureMajors(to), (Objects{tank}));
    EXPECT_EQ(cpno(from), L"A");
    EXPECT_EQ(cpno(to), L"B");

    // Again, from the other run: the markers are reused, nothing is linked twice.
    ASSERT_TRUE(recalculate(r1));
    EXPECT_EQ(marker("QBR-FROM"), from);
    EXPECT_EQ(marker("QBR-TO"), to);
    EXPECT_EQ(structureMajors(from), (Objects{pump}));
    EXPECT_EQ(subs(pump, ow_LinkKind::STRUCTURE, "QBR-FROM"), (Objects{from}));
}

TEST_F(PipelineMarkersTest, ExistingMarkersAreReLinkedOnlyWhenAsked)
{
    // The end marker is there already, on an object that is no end any more.
    zel_WorldObject* former = make("ZEL-TANK", L"OLD");
    ASSERT_TRUE(attach({former}, false));
    zel_PropertyObject* to = marker("QBR-TO");
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(cpno(to), L"-");  // no number given: the definition's value stays

    struct Case {
        const char* setting;
        Objects endObjects;
        std::wstring endPoint;
    };
    const std::vector<Case> cases = {
        {"", {former}, L"-"},
        {"0", {former}, L"-"},
        {"1", {tank}, L"B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        ScopedEnv setting("PL_FROMTO_RECALC", std::string(c.setting));
        ASSERT_TRUE(recalculate(r1));
        EXPECT_EQ(marker("QBR-TO"), to);
        EXPECT_EQ(structureMajors(to), c.endObjects);
        EXPECT_EQ(cpno(to), c.endPoint);
        // The missing start marker is made either way.
        ASSERT_NE(marker("QBR-FROM"), nullptr);
        EXPECT_EQ(structureMajors(marker("QBR-FROM")), (Objects{pump}));
    }
}

TEST_F(PipelineMarkersTest, RecalculatingNeedsAPipelineAbove)
{
    zel_WorldObject* loose = make("ZEL-PRUN", L"LOOSE");
    struct Case {
        const char* name;
        zel_PropertyObject* object;
        bool result;
    };
    const std::vector<Case> cases = {
        {"no object", nullptr, false},
        {"a run outside any pipeline", loose, false},
        {"a run of the pipeline", r1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recalculate(c.object), c.result);
    }
}

TEST_F(PipelineMarkersTest, SettingTheEndsLinksTheListsAndUnlinksTheRest)
{
    zel_WorldObject* other = make("ZEL-PUMP", L"P2");
    zel_WorldObject* third = make("ZEL-PUMP", L"P3");
    EXPECT_FALSE(setEnds(nullptr, {pump}, {tank}));

    struct Case {
        const char* name;
        Objects start;
        Objects end;
        Objects startLinked;  // the start marker's structure majors afterwards
        Objects endLinked;
    };
    const std::vector<Case> cases = {
        {"no markers: both made", {pump}, {tank}, {pump}, {tank}},
        {"one kept, one added", {pump, other}, {tank}, {pump, other}, {tank}},
        {"those not listed are unlinked", {third}, {tank}, {third}, {tank}},
        {"empty lists unlink every end object", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(setEnds(pipeline, c.start, c.end));
        ASSERT_NE(marker("QBR-FROM"), nullptr);
        ASSERT_NE(marker("QBR-TO"), nullptr);
        EXPECT_EQ(structureMajors(marker("QBR-FROM")), c.startLinked);
        EXPECT_EQ(structureMajors(marker("QBR-TO")), c.endLinked);
    }
    // Set ends carry no connection point number.
    EXPECT_EQ(cpno(marker("QBR-FROM")), L"-");
}

TEST_F(PipelineMarkersTest, AMarkerOnlyUnderThePipelineTakesTheWholeList)
{
    vc_Collection<zel_PropertyObject> none;
    // A marker below the pipeline alone, as a failed link would leave it.
    zel_WorldObject* from = inProjectDatabase([&] { return objects->createObject(L"QBR-FROM"); });
    ASSERT_NE(from, nullptr);
    ASSERT_EQ(pipeline->addSubObject(from, ow_LinkKind::COMPOSITE), 1);
    ASSERT_TRUE(setEnds(pipeline, {pump, tank}, {}));
    EXPECT_EQ(marker("QBR-FROM"), from);
    EXPECT_EQ(structureMajors(from), (Objects{pump, tank}));
    EXPECT_EQ(marker("QBR-TO"), nullptr);

    EXPECT_FALSE(host.linkToEnd(nullptr, collection({pump})));
    EXPECT_FALSE(host.linkToEnd(from, none));
    EXPECT_FALSE(host.unlinkFromEnd(from, nullptr));
    EXPECT_FALSE(host.attachEndObjects(none, pipeline, nullptr, true));
    EXPECT_FALSE(host.attachEndObjects(collection({pump}), nullptr, nullptr, true));
}

}  // namespace
