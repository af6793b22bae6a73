// The pipe-line connection search ("PLINECONNECTION", "PLINEDNINFO") on a
// stored pipe line: what the line runs into from a point of an object, in the
// P&ID drawings or the 3-D model, the order in which a point's neighbours are
// tried, the records and routes it keeps, the texts made of them, and that a
// search registers no type code and writes no type number.

#include "pipe_line_test_world.h"

#include "PipeLineConnectionCheck.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_UcTokenString.h"

#include <map>
#include <string>
#include <vector>

using namespace pipelinetest;

namespace {

// The main line, in the P&ID:
//   S -1/a- A -b/a- R -b/a- B -b/in- V (tag V-1)
// with a dead end D off A's point c that is tried first, and in the model a
// valve W (tag "999999999") at S's point 2 only. A loop of pipes T -1/a- C1
// -b/a- C2 -b/c- C1 without a target, and a pipe E joined to a nozzle whose
// equipment TK (tag TK-1, point "1") is the target off the line.
class PipeLineSearchTest : public PipeLineWorld {
protected:
    void SetUp() override
    {
        PipeLineWorld::SetUp();
        scheme = drawingOf("ZELEPID");
        model = drawingOf("ZODIDOZO");
        line = make("ZEL-PLIN", L"PL");
        s = member(line, "ZEL-PIPE", L"S", L"100", scheme);
        a = member(line, "ZEL-PIPE", L"A", L"100", scheme);
        r = member(line, "ZEL-REDU", L"R", L"80", scheme);
        b = member(line, "ZEL-PIPE", L"B", L"80", scheme);
        d = member(line, "ZEL-PIPE", L"D", L"100", scheme);
        v = member(line, "ZEL-VALV", L"V", L"80", scheme);
        set(v, "PLANT_BMK", L"V-1");
        join(s, L"1", a, L"a", scheme);
        join(a, L"c", d, L"a", scheme);
        join(a, L"b", r, L"a", scheme);
        join(r, L"b", b, L"a", scheme);
        join(b, L"b", v, L"in", scheme);
        w = member(line, "ZEL-VALV", L"W", L"80", model);
        set(w, "PLANT_BMK", L"999999999");
        join(s, L"2", w, L"x", model);

        t = member(line, "ZEL-PIPE", L"T", L"50", scheme);
        zel_WorldObject* c1 = member(line, "ZEL-PIPE", L"C1", L"50", scheme);
        zel_WorldObject* c2 = member(line, "ZEL-PIPE", L"C2", L"40", scheme);
        join(t, L"1", c1, L"a", scheme);
        join(c1, L"b", c2, L"a", scheme);
        join(c2, L"b", c1, L"c", scheme);

        e = member(line, "ZEL-PIPE", L"E", L"25", scheme);
        zel_WorldObject* nozzle = make("ZEL-NOZZ", L"N");
        zel_WorldObject* tank = make("ZEL-TANK", L"TK");
        link(tank, nozzle, ow_LinkKind::COMPOSITE);
        at(tank, L"1");
        set(tank, "PLANT_BMK", L"TK-1");
        join(e, L"1", nozzle, L"n", scheme);
        commit();
    }

    zel_CadDrawing* scheme = nullptr;
    zel_CadDrawing* model = nullptr;
    zel_WorldObject* line = nullptr;
    zel_WorldObject *s = nullptr, *a = nullptr, *r = nullptr, *b = nullptr, *d = nullptr, *v = nullptr;
    zel_WorldObject *w = nullptr, *t = nullptr, *e = nullptr;
};

TEST_F(PipeLineSearchTest, TheLineRunsIntoItsTargetAndPassesItsSizes)
{
    const struct {
        const char* what;
        zel_WorldObject* object;
        const wchar_t* formula;
        std::wstring expected;
    } cases[] = {
        {"the valve at the end of the line", s, L"PLINECONNECTION=ZEL-VALV,ZELEPID,1", L"V-1/in"},
        {"each size change once, past a dead end", s, L"PLINEDNINFO=ZEL-VALV,ZELEPID,1", L"100 - 80"},
        {"an empty model kind searches the P&ID", s, L"PLINECONNECTION=ZEL-VALV,,1", L"V-1/in"},
        {"the point * gives nothing", s, L"PLINECONNECTION=ZEL-VALV,ZELEPID,*", L""},
        {"sizes for the point * neither", s, L"PLINEDNINFO=ZEL-VALV,ZELEPID,*", L""},
        {"two words: no value", s, L"PLINECONNECTION=ZEL-VALV,ZELEPID", L"<null>:unset"},
        {"two words of sizes: no value", s, L"PLINEDNINFO=ZEL-VALV,ZELEPID", L"<null>:unset"},
        {"a point the object lacks: an empty value", s, L"PLINECONNECTION=ZEL-VALV,ZELEPID,9", L""},
        {"an excluded target is never entered", s, L"PLINECONNECTION=ZEL-VALV,ZELEPID,1,ZEL-VALV", L""},
        {"an excluded type on the way stops it", s, L"PLINECONNECTION=ZEL-VALV,ZELEPID,1,ZEL-REDU", L""},
        {"sizes up to the excluded reducer", s, L"PLINEDNINFO=ZEL-VALV,ZELEPID,1,ZEL-REDU", L"100"},
        {"one of several target types", s, L"PLINECONNECTION=ZEL-NONE:ZEL-VALV,ZELEPID,1", L"V-1/in"},
        {"a failing condition", s, L"PLINECONNECTION=ZEL-VALV,ZELEPID,1,,PLANT_BMK:EQUAL:value.V-2", L""},
        {"either condition may hold", s,
         L"PLINECONNECTION=ZEL-VALV,ZELEPID,1,,PLANT_BMK:EQUAL:value.V-2,PLANT_BMK:EQUAL:value.V-1", L"V-1/in"},
        {"the P&ID connection is not in the model", s, L"PLINECONNECTION=ZEL-VALV,ZODIDOZO,1", L""},
        {"a model connection with an empty tag", s, L"PLINECONNECTION=ZEL-VALV,ZODIDOZO,2", L"---/x"},
        {"the model's sizes", s, L"PLINEDNINFO=ZEL-VALV,ZODIDOZO,2", L"100 - 80"},
        {"the model connection is not in the P&ID", s, L"PLINECONNECTION=ZEL-VALV,ZELEPID,2", L""},
        {"a loop without a target", t, L"PLINECONNECTION=ZEL-VALV,ZELEPID,1", L""},
        {"the sizes around the loop", t, L"PLINEDNINFO=ZEL-VALV,ZELEPID,1", L"50 - 40"},
        {"the equipment above a nozzle", e, L"PLINECONNECTION=ZEL-TANK,ZELEPID,1", L"TK-1/1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calculated(c.object, c.formula), c.expected) << c.what;

    // Called with a formula that does not begin with its keyword, the
    // calculation takes the whole formula as its arguments.
    define(s, "PLINE", formulatest::TEXT, ow_PropertyAccessType::CALCULATE, L"ZEL-VALV,ZELEPID,1");
    auto* value = new zel_Property("PLINE", L"unset", s);
    EXPECT_EQ(engine().plineConnection(s, zel_String("PLINE"), value), value);
    EXPECT_EQ(std::wstring(value->value().asWChar()), L"V-1/in");
    s->deleteProperty(value);
}

TEST_F(PipeLineSearchTest, TargetTypesFromTheConfiguration)
{
    {
        wintest::ScopedEnv targets("NOMSIZEMAPPING_TARGET_OBJECTS", std::string("ZEL-NONE:ZEL-VALV"));
        EXPECT_EQ(calculated(s, L"PLINECONNECTION=*.ignored,ZELEPID,1"), L"V-1/in");
        EXPECT_EQ(calculated(s, L"PLINECONNECTION=*,ZELEPID,1"), L"V-1/in");
        // Only a "*" before the "." reads the configuration.
        EXPECT_EQ(calculated(s, L"PLINECONNECTION=ZEL-NONE.*,ZELEPID,1"), L"");
    }
    wintest::ScopedEnv empty("NOMSIZEMAPPING_TARGET_OBJECTS", std::string(""));
    EXPECT_EQ(calculated(s, L"PLINECONNECTION=*,ZELEPID,1"), L"");
}

TEST_F(PipeLineSearchTest, RecordsKeepTheRoutesOfTheStartPointsAndTheirTargets)
{
    PipeLineConnectionCheck check(&engine());
    check.setObject(s);
    ASSERT_TRUE(check.parseArguments(zel_UcTokenString(L"ZEL-VALV,ZELEPID,1", L",")));
    ASSERT_TRUE(check.parseProcessTypes(L"ZEL-REDU"));
    check.addObject(s);
    check.addObject(s);
    ASSERT_TRUE(check.preparePipeLine());
    EXPECT_EQ(check.getPipeLine(), line);
    EXPECT_FALSE(check.isIn3d());
    // The line's objects shown in the P&ID; the model is not collected for
    // the model kind ZELEPID.
    EXPECT_EQ(check.lineObjects(false).size(), 10u);
    EXPECT_TRUE(check.lineObjects(true).empty());
    // The object once, then the reducer of the process types.
    ASSERT_EQ(check.processObjects().size(), 2u);
    EXPECT_EQ(check.processObjects()[1], r);

    check.searchRoutes(false);
    ASSERT_EQ(check.recordCount(false), 2u);
    EXPECT_EQ(check.recordCount(true), 0u);
    EXPECT_EQ(check.connectionText(0, false), L"V-1/in");
    // The reducer has no point "1": its record has no route.
    EXPECT_EQ(check.record(1, false)->getObject(), r);
    EXPECT_EQ(check.record(1, false)->routeCount(), 0u);
    EXPECT_EQ(check.connectionText(1, false), L"");
    EXPECT_EQ(check.connectionText(2, false), L"");
    EXPECT_EQ(check.connectionText(0, true), L"");

    // The route keeps the dead end it tried first.
    vc_Collection<zel_PropertyObject> targets;
    check.collectTargets(0, false, targets);
    EXPECT_EQ(namesOf(targets), L"A D R B V");
    vc_Collection<zel_PropertyObject> none;
    check.collectTargets(0, true, none);
    check.collectTargets(5, false, none);
    EXPECT_EQ(none.count(), 0u);
}

TEST_F(PipeLineSearchTest, EveryPointIsSearchedForTheName)
{
    // Three points of two type codes: the first route of a code stays.
    zel_WorldObject* start = member(line, "ZEL-PIPE", L"Y", L"100", scheme);
    at(start, L"1", "VCS-CPX1");
    at(start, L"1b", "VCS-CPX1");
    at(start, L"2", "VCS-CPX2");
    join(start, L"1", v, L"out", scheme);
    join(start, L"1b", d, L"b", scheme);
    join(start, L"2", t, L"2", scheme);
    commit();

    PipeLineConnectionCheck check(&engine());
    check.setObject(start);
    ASSERT_TRUE(check.parseArguments(zel_UcTokenString(L"ZEL-VALV,ZELEPID,*", L",")));
    check.addObject(start);
    check.preparePipeLine();
    check.searchRoutes(false);
    const NominalSizeDataWithCP* record = check.record(0, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->routeCount(), 2u);
    ASSERT_NE(record->route(L"VCS-CPX1"), nullptr);
    ASSERT_EQ(record->route(L"VCS-CPX1")->size(), 1u);
    EXPECT_EQ(record->route(L"VCS-CPX1")->front().getTarget(), v);
    // T's loop has no target: the route is stored all the same.
    ASSERT_NE(record->route(L"VCS-CPX2"), nullptr);
    EXPECT_EQ(record->route(L"VCS-CPX2")->front().getTarget(), t);
    EXPECT_EQ(record->connectionText(L"VCS-CPX2", PipeLineTypeNumbers()), L"");
    // The point name "*" chooses no route for the texts.
    EXPECT_EQ(check.connectionText(0, false), L"");
    EXPECT_EQ(check.nominalSizeText(0, false), L"");
}

TEST_F(PipeLineSearchTest, WithoutATypeManagerNothingIsTakenOver)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    const vc_String name = db->projectDbName();
    db->setProjectDbName(vc_String());
    PipeLineConnectionCheck check(&engine());
    check.setObject(s);
    EXPECT_FALSE(check.parseArguments(zel_UcTokenString(L"ZEL-VALV,ZODIDOZO,1", L",")));
    EXPECT_FALSE(check.parseProcessTypes(L"ZEL-REDU"));
    db->setProjectDbName(name);
    EXPECT_EQ(check.getPointName(), L"*");
    EXPECT_EQ(check.getModelKind(), L"");
    EXPECT_FALSE(PipeLineConnectionCheck(&engine()).preparePipeLine());
}

TEST_F(PipeLineSearchTest, TheModelKindSettlesTheModelOfTheObject)
{
    // Shown only in the model: an empty model kind takes the object to lie
    // there, and collects both models' objects.
    zel_WorldObject* modelled = member(line, "ZEL-PIPE", L"M", L"100", model);
    const struct {
        zel_WorldObject* object;
        const wchar_t* modelKind;
        bool in3d;
        std::size_t pidObjects;
        std::size_t objects3d;
    } cases[] = {
        {s, L"", false, 10, 2},       {modelled, L"", true, 10, 2}, {modelled, L"ZELEPID", false, 10, 0},
        {s, L"ZODIDOZO", true, 0, 2}, {s, L"OTHER", false, 10, 0},
    };
    for (const auto& c : cases) {
        PipeLineConnectionCheck check(&engine());
        check.setObject(c.object);
        check.parseArguments(zel_UcTokenString((std::wstring(L"ZEL-VALV,") + c.modelKind + L",1").c_str(), L","));
        check.preparePipeLine();
        EXPECT_EQ(check.isIn3d(), c.in3d) << c.modelKind;
        EXPECT_EQ(check.lineObjects(false).size(), c.pidObjects) << c.modelKind;
        EXPECT_EQ(check.lineObjects(true).size(), c.objects3d) << c.modelKind;
    }
}

TEST_F(PipeLineSearchTest, ASearchRegistersNoTypeCodeAndWritesNoTypeNumber)
{
    ow_TypeManager* types = typeManager();
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->registeredTypeNumber(zel_String("ZEL-NEVR")), 0);
    ASSERT_EQ(types->registeredTypeNumber(zel_String("ZEL-NOTE")), 0);
    // The valve without a stored number is found by its code's number and
    // keeps none.
    const o_2b valve = managerstest::storedNumber(v);
    ASSERT_NE(valve, 0);
    managerstest::storedNumber(v) = 0;
    EXPECT_EQ(calculated(s, L"PLINECONNECTION=ZEL-NEVR:ZEL-VALV,ZELEPID,1,ZEL-NOTE"), L"V-1/in");
    EXPECT_EQ(managerstest::storedNumber(v), 0);
    EXPECT_EQ(types->registeredTypeNumber(zel_String("ZEL-NEVR")), 0);
    EXPECT_EQ(types->registeredTypeNumber(zel_String("ZEL-NOTE")), 0);
    managerstest::storedNumber(v) = valve;

    // An object of a code the manager has never numbered is matched by its
    // code, as if the search had numbered it.
    m_dom->set_default_db("plant.prj");
    auto* fresh = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
    m_dom->set_default_db("plant.sys");
    fresh->setType("ZEL-FRSH");
    fresh->setName(zel_UcString(L"F"));
    set(fresh, "PLANT_BMK", L"F-1");
    symbol(fresh, scheme);
    join(e, L"2", fresh, L"f", scheme);
    ASSERT_EQ(types->registeredTypeNumber(zel_String("ZEL-FRSH")), 0);
    ASSERT_EQ(managerstest::storedNumber(fresh), 0);
    EXPECT_EQ(calculated(e, L"PLINECONNECTION=ZEL-FRSH,ZELEPID,2"), L"F-1/f");
    EXPECT_EQ(calculated(e, L"PLINECONNECTION=ZEL-VALV,ZELEPID,2,ZEL-FRSH"), L"");
    EXPECT_EQ(types->registeredTypeNumber(zel_String("ZEL-FRSH")), 0);
    EXPECT_EQ(managerstest::storedNumber(fresh), 0);
}

// The order in which a point's neighbours are tried: each case a start
// object of the line whose point "1" leads into a small world of its own.
class PipeLineOrderTest : public PipeLineWorld {
protected:
    void SetUp() override
    {
        PipeLineWorld::SetUp();
        scheme = drawingOf("ZELEPID");
        model = drawingOf("ZODIDOZO");
        line = make("ZEL-PLIN", L"PL");
    }
    zel_WorldObject* on(const char* type, const wchar_t* name, const wchar_t* tag = nullptr)
    {
        zel_WorldObject* made = member(line, type, name, nullptr, scheme);
        if (tag)
            set(made, "PLANT_BMK", tag);
        return made;
    }
    zel_WorldObject* off(const char* type, const wchar_t* name, const wchar_t* tag = nullptr)
    {
        zel_WorldObject* made = make(type, name);
        symbol(made, scheme);
        if (tag)
            set(made, "PLANT_BMK", tag);
        return made;
    }
    // The text and the route's targets from the object's point "1".
    std::wstring search(zel_WorldObject* start, const wchar_t* arguments, std::wstring& route)
    {
        PipeLineConnectionCheck check(&engine());
        check.setObject(start);
        check.parseArguments(zel_UcTokenString(arguments, L","));
        check.addObject(start);
        check.preparePipeLine();
        check.searchRoutes(false);
        vc_Collection<zel_PropertyObject> targets;
        check.collectTargets(0, false, targets);
        route = namesOf(targets);
        return check.connectionText(0, false);
    }

    zel_CadDrawing* scheme = nullptr;
    zel_CadDrawing* model = nullptr;
    zel_WorldObject* line = nullptr;
};

TEST_F(PipeLineOrderTest, NeighboursAreTriedTargetsFirstThenTheFirstObjectOfTheLine)
{
    std::map<std::string, zel_WorldObject*> starts;
    // Targets before the line, those on the line first, the one connected
    // last at the front.
    zel_WorldObject* s1 = starts["targets"] = on("ZEL-PIPE", L"S1");
    join(s1, L"1", off("ZEL-VALV", L"X1", L"OFF"), L"a", scheme);
    join(s1, L"1", on("ZEL-PIPE", L"P1"), L"a", scheme);
    join(s1, L"1", on("ZEL-VALV", L"L1", L"ON-1"), L"a", scheme);
    join(s1, L"1", on("ZEL-VALV", L"L2", L"ON-2"), L"a", scheme);
    // Of two objects of the line only the first is followed, here a dead end.
    zel_WorldObject* deadEnd = on("ZEL-PIPE", L"A2");
    zel_WorldObject* through = on("ZEL-PIPE", L"B2");
    join(through, L"b", on("ZEL-VALV", L"V2", L"V-2"), L"in", scheme);
    zel_WorldObject* s2 = starts["dead end first"] = on("ZEL-PIPE", L"S2");
    join(s2, L"1", deadEnd, L"a", scheme);
    join(s2, L"1", through, L"a", scheme);
    zel_WorldObject* s2b = starts["through first"] = on("ZEL-PIPE", L"S2B");
    join(s2b, L"1", through, L"a", scheme);
    join(s2b, L"1", deadEnd, L"a", scheme);
    // A tee: its other points in order, the first branch's objects stay.
    zel_WorldObject* tee = on("ZEL-PIPE", L"T3");
    zel_WorldObject* s3 = starts["tee"] = on("ZEL-PIPE", L"S3");
    join(s3, L"1", tee, L"a", scheme);
    join(tee, L"b", on("ZEL-PIPE", L"D3"), L"a", scheme);
    zel_WorldObject* e3 = on("ZEL-PIPE", L"E3");
    join(tee, L"c", e3, L"a", scheme);
    join(e3, L"b", on("ZEL-VALV", L"V3", L"V-3"), L"in", scheme);
    // A cross reference is left through its entry point too; a pipe is not.
    for (const char* type : {"ZEL-CREF", "ZEL-PIPE"}) {
        zel_WorldObject* start = starts[type] = on("ZEL-PIPE", L"S4");
        zel_WorldObject* reference = on(type, L"R4");
        join(start, L"1", reference, L"x", scheme);
        join(reference, L"x", off("ZEL-VALV", L"V4", L"V-4"), L"in", scheme);
    }
    // Off the line: the first major of a target type (composite before
    // structure) that meets the conditions, arriving at its point "1", or at
    // the connected point when it has none.
    zel_WorldObject* s5 = starts["equipment"] = on("ZEL-PIPE", L"S5");
    zel_WorldObject* nozzle = off("ZEL-NOZZ", L"N5");
    zel_WorldObject* vessel = make("ZEL-TANK", L"TK5");
    set(vessel, "PLANT_BMK", L"NO");
    at(vessel, L"1");
    zel_WorldObject* column = make("ZEL-TANK", L"TK6");
    set(column, "PLANT_BMK", L"YES");
    link(vessel, nozzle, ow_LinkKind::COMPOSITE);
    link(column, nozzle);
    join(s5, L"1", nozzle, L"n", scheme);
    // The drawing above a symbol's object is no target, whatever its type.
    scheme->setName(zel_UcString(L"SHEET"));
    zel_WorldObject* s7 = starts["drawing"] = on("ZEL-PIPE", L"S7");
    join(s7, L"1", off("ZEL-NOZZ", L"N7"), L"n", scheme);
    const std::wstring drawingTargets =
        L"ZEL-NONE:" + std::wstring(vc_String(scheme->type().asChar()).wstr()) + L",ZELEPID,1";
    // A point whose partner lies in the model only is passed over.
    zel_WorldObject* s6 = starts["other model"] = on("ZEL-PIPE", L"S6");
    join(s6, L"1", on("ZEL-VALV", L"V6", L"V-6"), L"in", model);
    commit();

    const struct {
        const char* start;
        const wchar_t* arguments;
        std::wstring text;
        std::wstring route;
    } cases[] = {
        {"targets", L"ZEL-VALV,ZELEPID,1", L"ON-2/a", L"L2"},
        {"dead end first", L"ZEL-VALV,ZELEPID,1", L"", L"A2"},
        {"through first", L"ZEL-VALV,ZELEPID,1", L"V-2/in", L"B2 V2"},
        {"tee", L"ZEL-VALV,ZELEPID,1", L"V-3/in", L"T3 D3 E3 V3"},
        {"ZEL-CREF", L"ZEL-VALV,ZELEPID,1", L"V-4/in", L"R4 V4"},
        {"ZEL-PIPE", L"ZEL-VALV,ZELEPID,1", L"", L"R4"},
        {"equipment", L"ZEL-TANK,ZELEPID,1", L"NO/1", L"TK5"},
        {"equipment", L"ZEL-TANK,ZELEPID,1,,PLANT_BMK:EQUAL:value.YES", L"YES/n", L"TK6"},
        {"equipment", L"ZEL-TANK,ZELEPID,1,ZEL-NOZZ", L"", L""},
        {"drawing", drawingTargets.c_str(), L"", L""},
        {"other model", L"ZEL-VALV,ZELEPID,1", L"", L""},
    };
    ASSERT_FALSE(scheme->type().length() == 0);
    for (const auto& c : cases) {
        std::wstring route;
        EXPECT_EQ(search(starts.at(c.start), c.arguments, route), c.text) << c.start;
        EXPECT_EQ(route, c.route) << c.start;
    }
}

// One line of 10,000 pipes ending at a valve: the search walks it to its end.
TEST_F(PipeLineOrderTest, ALineOfTenThousandSegmentsIsSearchedToItsEnd)
{
    constexpr int kSegments = 10000;
    zel_WorldObject* first = on("ZEL-PIPE", L"P0");
    set(first, "DN", L"100");
    zel_WorldObject* previous = first;
    for (int i = 1; i < kSegments; ++i) {
        zel_WorldObject* next = on("ZEL-PIPE", (L"P" + std::to_wstring(i)).c_str());
        join(previous, L"2", next, L"1", scheme);
        previous = next;
    }
    zel_WorldObject* valve = on("ZEL-VALV", L"V", L"V-END");
    join(previous, L"2", valve, L"in", scheme);
    // The search starts at the first pipe's far end.
    at(first, L"1");
    zel_WorldObject* start = on("ZEL-PIPE", L"S");
    join(start, L"1", first, L"1", scheme);
    commit();

    PipeLineConnectionCheck check(&engine());
    check.setObject(start);
    ASSERT_TRUE(check.parseArguments(zel_UcTokenString(L"ZEL-VALV,ZELEPID,1", L",")));
    check.addObject(start);
    check.preparePipeLine();
    check.searchRoutes(false);
    EXPECT_EQ(check.connectionText(0, false), L"V-END/in");
    EXPECT_EQ(check.nominalSizeText(0, false), L"100");
    vc_Collection<zel_PropertyObject> targets;
    check.collectTargets(0, false, targets);
    ASSERT_EQ(targets.count(), uint32_t(kSegments + 1));
    EXPECT_EQ(targets.at(0), first);
    EXPECT_EQ(targets.at(kSegments), valve);
}

// --- the texts ---------------------------------------------------------------------------------------------

// The nominal-size text of a point, answered by the connection manager for
// points of its kinds.
class FakeEndSizes : public PipeEndNominalSizes {
public:
    bool isConnectionPointType(zel_ConnectionPoint* point) override { return point->type() == zel_String("VCS-CPX1"); }
    std::wstring getEndNominalSize(zel_ConnectionPoint*) override { return L"DN65"; }
};

// An exchange that reads the tag as "TAG" and hides "SECRET".
class FakeExchange : public ReportAttributeExchange {
public:
    zel_PropertyObject* project() override { return attached; }
    void setProject(zel_PropertyObject* project) override
    {
        attached = project;
        ++attachments;
    }
    std::wstring exchangeName(const std::wstring& property, const zel_String& typeCode, const std::wstring& pattern,
                              Kind kind) override
    {
        asked =
            property + L"@" + vc_String(typeCode.asChar()).wstr() + L"#" + pattern + L"#" + std::to_wstring(int(kind));
        if (property == L"PLANT_BMK")
            return L"TAG";
        return property == L"SECRET" ? std::wstring() : property;
    }
    zel_PropertyObject* attached = nullptr;
    int attachments = 0;
    std::wstring asked;
};

class PipeLineTextTest : public PipeLineWorld {};

TEST_F(PipeLineTextTest, NominalSizesAlongARouteWriteEachChangeOnce)
{
    // One object per size; the stored empty number counts as no size.
    std::map<std::wstring, zel_ConnectionPoint*> sized;
    for (const wchar_t* size : {L"100", L"80", L"50", L"999999999"}) {
        zel_WorldObject* made = make("ZEL-PIPE", (std::wstring(L"DN") + size).c_str());
        set(made, "DN", size);
        sized[size] = at(made, L"1");
    }
    commit();
    const std::wstring none = L"999999999";
    const struct {
        const char* what;
        std::vector<std::pair<std::wstring, std::wstring>> steps;  // departure, arrival
        std::wstring expected;
    } cases[] = {
        {"a change once", {{L"100", L"100"}, {L"100", L"80"}, {L"80", L"80"}}, L"100 - 80"},
        {"a change within the first element", {{L"100", L"80"}}, L"100 - 80"},
        {"an empty start takes the arrival", {{none, L"50"}}, L"50"},
        {"an empty departure repeats the arrival", {{L"50", L"50"}, {none, L"50"}}, L"50 - 50"},
        {"both first sizes empty", {{none, none}, {L"80", none}}, L" - 80"},
        {"a departure differing from the arrival before", {{L"100", L"100"}, {L"80", L"80"}}, L"100 - 80"},
        {"back and forth", {{L"100", L"80"}, {L"80", L"100"}, {L"100", L"100"}}, L"100 - 80 - 100"},
        {"an empty arrival keeps the last size", {{L"100", none}, {L"100", L"80"}}, L"100 - 100 - 80"},
        {"an empty route", {}, L""},
    };
    for (const auto& c : cases) {
        PipingRoute route;
        for (const auto& [departure, arrival] : c.steps) {
            PipingRouteWithCP element;
            element.setDeparturePoint(sized.at(departure));
            element.setArrivalPoint(sized.at(arrival));
            element.setTarget(sized.at(arrival)->getGraphicObject());
            route.push_back(element);
        }
        NominalSizeDataWithCP record;
        EXPECT_TRUE(record.insertRoute(L"key", route)) << c.what;
        EXPECT_EQ(record.nominalSizeText(L"key"), c.expected) << c.what;
        EXPECT_EQ(record.nominalSizeText(L"other"), L"") << c.what;
    }
}

TEST_F(PipeLineTextTest, TheConnectionTextIsTheTagAndPointOfATargetAtTheRoutesEnd)
{
    zel_WorldObject* valve = make("ZEL-VALV", L"V");
    set(valve, "PLANT_BMK", L"V-1");
    zel_WorldObject* unnamed = make("ZEL-VALV", L"U");
    set(unnamed, "PLANT_BMK", L"999999999");
    zel_WorldObject* blank = make("ZEL-VALV", L"B");
    set(blank, "PLANT_BMK", L"");
    zel_WorldObject* untagged = make("ZEL-VALV", L"N");
    zel_WorldObject* pipe = make("ZEL-PIPE", L"P");
    set(pipe, "PLANT_BMK", L"P-1");
    commit();
    PipeLineTypeNumbers valves;
    valves.appendCodes(typeManager(), L"ZEL-VALV");

    const struct {
        const char* what;
        std::vector<zel_WorldObject*> targets;
        std::wstring expected;
    } cases[] = {
        {"tag and arrival point", {pipe, valve}, L"V-1/in"},
        {"an empty tag value", {unnamed}, L"---/in"},
        {"a tag of empty text", {blank}, L""},
        {"no tag property", {untagged}, L""},
        {"the last element is no target", {valve, pipe}, L""},
        {"no target", {nullptr}, L""},
        {"an empty route", {}, L""},
    };
    for (const auto& c : cases) {
        PipingRoute route;
        for (zel_WorldObject* target : c.targets) {
            PipingRouteWithCP element;
            element.setTarget(target);
            if (target)
                element.setArrivalPoint(at(target, L"in"));
            route.push_back(element);
        }
        NominalSizeDataWithCP record;
        record.insertRoute(L"VCS-CPX1", route);
        EXPECT_EQ(record.connectionText(L"VCS-CPX1", valves), c.expected) << c.what;
        EXPECT_EQ(record.connectionText(L"VCS-CPX2", valves), L"") << c.what;
        // The first route stored under a key stays.
        EXPECT_FALSE(record.insertRoute(L"VCS-CPX1", PipingRoute())) << c.what;
        EXPECT_EQ(record.connectionText(L"VCS-CPX1", valves), c.expected) << c.what;
    }
}

TEST_F(PipeLineTextTest, PointSizesComeFromTheConnectionManagerOrTheOwner)
{
    zel_WorldObject* pipe = make("ZEL-PIPE", L"P");
    set(pipe, "DN", L"80");
    zel_WorldObject* empty = make("ZEL-PIPE", L"E");
    set(empty, "DN", L"999999999");
    zel_ConnectionPoint* end = at(pipe, L"1", "VCS-CPX1");
    zel_ConnectionPoint* other = at(pipe, L"2", "VCS-CPX2");
    zel_ConnectionPoint* none = at(empty, L"1", "VCS-CPX2");
    m_dom->set_default_db("plant.prj");
    auto* loose = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
    m_dom->set_default_db("plant.sys");

    EXPECT_EQ(pointNominalSize(end), L"80");
    EXPECT_EQ(pointNominalSize(none), L"");
    EXPECT_EQ(pointNominalSize(loose), L"");
    EXPECT_EQ(pointNominalSize(nullptr), L"");
    FakeEndSizes sizes;
    PipeEndNominalSizes::install(&sizes);
    EXPECT_EQ(pointNominalSize(end), L"DN65");
    EXPECT_EQ(pointNominalSize(other), L"80");
}

TEST_F(PipeLineTextTest, TagsAreReadUnderTheirReportNames)
{
    zel_WorldObject* valve = make("ZEL-VALV", L"V");
    set(valve, "PLANT_BMK", L"V-1");
    set(valve, "TAG", L"V-REPORT");
    set(valve, "SECRET", L"S");
    PipingRouteWithCP element;
    element.setTarget(valve);
    element.setArrivalPoint(at(valve, L"in"));
    EXPECT_EQ(element.targetText(), L"V-1/in");
    EXPECT_EQ(reportPropertyText(valve, L"SECRET"), L"S");

    FakeExchange exchange;
    ReportAttributeExchange::install(&exchange);
    EXPECT_EQ(element.targetText(), L"V-REPORT/in");
    EXPECT_EQ(exchange.asked, L"PLANT_BMK@ZEL-VALV##1");
    EXPECT_EQ(reportPropertyText(valve, L"SECRET"), L"");
    EXPECT_EQ(reportPropertyText(valve, L"NOPE"), L"");
    EXPECT_EQ(reportPropertyText(nullptr, L"TAG"), L"");

    // A check attaches the exchange to the current project once.
    PipeLineConnectionCheck detached(&engine());
    EXPECT_EQ(exchange.attachments, 0);
    ow_GlobalContext::instance().setCurrentProject(project, false);
    PipeLineConnectionCheck first(&engine());
    PipeLineConnectionCheck second(&engine());
    EXPECT_EQ(exchange.attached, project);
    EXPECT_EQ(exchange.attachments, 1);
}

}  // namespace
