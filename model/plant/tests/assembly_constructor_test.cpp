// The assembly constructor on the simulated CAD host: which rule fits a graphic, how the docking list
// becomes dockings (their order from the assembly graphic, reversed and repeated ones), what the host is
// asked to dock and group, which part graphics are deleted, the messages, a host without entity interface,
// and the whole assembly step of an object whose graphic is placed (golden call log and drawing).

#include "property_store_fixture.h"

#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_UtilityContext.h"
#include "owu_Constructor.h"
#include "vc_Collection.h"
#include "zel_Angle.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManagerRules.h"
#include "zel_Point.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include "FakeCadHost.h"

#include "cad_DrawingDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace storetest {
namespace assembly_constructor_test {

// The report the constructor prints for a message.
std::string report(const std::string& message)
{
    return "\n" + std::string(zel_LangInterface::langStr(vc_String(L"INFO_CONSTRUCTOR_ERROR")).asChar()) + "\n" +
           message + "\n\n";
}

std::string text(const char* key)
{
    return zel_LangInterface::langStr(vc_String(key)).asChar();
}

class AssemblyConstructorTest : public PropertyStoreTest {
protected:
    void SetUp() override
    {
        PropertyStoreTest::SetUp();
        // Every block has the connection points 1 at (-1, 0, 0) and 2 at (1, 0, 0).
        for (const wchar_t* block : {L"BODY", L"PART", L"MOTOR", L"COUPLING"})
            host.defineBlock(block, {{{-1, 0, 0}, {-1, 0, 0}, L"CONNECT", 1}, {{1, 0, 0}, {1, 0, 0}, L"CONNECT", 2}});
        host.attach();
        // The graphics lie in the current drawing, which lets them read their origins from the host.
        auto* drawing = makeIn<zel_CadDrawing>(project());
        drawing->setCurrentScale(1.0);
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
    }
    void TearDown() override
    {
        host.detach();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        PropertyStoreTest::TearDown();
    }

    ow_GraphicEntryManager* entries() { return db->accessData(project())->graphicEntryManager; }

    // The project's shared entry of the file for view type and reality.
    ow_GraphicEntry* sharedEntry(const wchar_t* file, const char* viewType = "V1", const wchar_t* reality = L"3D")
    {
        zel_GraphicKey key;
        key.setRealityName(zel_UcString(reality));
        key.setViewType(zel_String(viewType));
        const vc_Collection<zel_TokenString> none;
        ow_GraphicEntry local(key, zel_UcString(file), zel_String("ZEL-PART"), 0, zel_UcString(L""), 1.0, 1.0, 1.0,
                              none, zel_String(""));
        ow_GraphicEntry* entry = entries()->graphicEntryFor(&local);
        EXPECT_NE(entry, nullptr);
        return entry;
    }
    zel_WorldObject* plant(const char* type, const wchar_t* id)
    {
        auto* o = makeIn<zel_WorldObject>(project());
        o->setType(type);
        o->setKindCode(2);
        o->setName(zel_UcString(id));
        if (*id)
            o->setPropertyText(vc_String(L"ASSEMBLY_ID"), vc_String(id), false);
        return o;
    }
    // A graphic of the object placed by the host, its two points renamed P1 and P2.
    zel_XObjectGraphic* place(zel_WorldObject* object, const wchar_t* file, double x = 0, const char* viewType = "V1",
                              const wchar_t* reality = L"3D")
    {
        zel_GraphicEntry handle(sharedEntry(file, viewType, reality), entries(), object);
        const zel_Point at(x, 0.0, 0.0);
        const zel_Angle upright(0.0);
        zel_XObjectGraphic* graphic = object->insertGraphic(&handle, &at, 1.0, 1.0, &upright);
        EXPECT_NE(graphic, nullptr);
        if (!graphic)
            return nullptr;
        vc_Collection<zel_XConnectionMarker> markers;
        graphic->getConnectionMarkers(markers);
        for (std::uint32_t i = 0; i < markers.count(); ++i)
            markers.at(i)->setName(zel_UcString(i == 0 ? L"P1" : L"P2"));
        return graphic;
    }
    static std::string handleOf(zel_XObjectGraphic* graphic)
    {
        return graphic ? graphic->getHandles().word(0).asChar() : std::string();
    }

    // The calls the host was asked of one operation.
    std::vector<std::string> callsOf(const std::string& operation) const
    {
        std::vector<std::string> found;
        for (const std::string& line : host.calls())
            if (line.rfind(operation + " ", 0) == 0)
                found.push_back(line);
        return found;
    }
    // What the host's message area received, joined.
    std::string messages() const
    {
        std::string all;
        for (const std::string& line : host.calls())
            if (line.rfind("message ", 0) == 0)
                all += line.substr(8);
        return all;
    }

    cadtest::FakeCadHost host;
};

// Replaces "{ID}" by the handle of the graphic of that identifier.
std::string withHandles(std::string line, const std::map<std::string, std::string>& handles)
{
    for (const auto& [id, handle] : handles) {
        const std::string mark = "{" + id + "}";
        for (std::size_t at = line.find(mark); at != std::string::npos; at = line.find(mark))
            line.replace(at, mark.size(), handle);
    }
    return line;
}

// --- which rule fits ---------------------------------------------------------------------------------------

TEST_F(AssemblyConstructorTest, CanConstructNeedsAnIdentifierAndARuleThatDocksSomething)
{
    const struct {
        const char* name;
        const wchar_t* id;
        const wchar_t* rules;
        bool expected;
    } cases[] = {
        {"a fitting rule", L"A", L"V1*3D*A,P1,B,P2,90", true},
        {"the first fitting rule wins", L"A", L"V1*3D*|V1*3D*A,P1,B,P2,90", false},
        {"another view type", L"A", L"V2*3D*A,P1,B,P2,90", false},
        {"another reality", L"A", L"V1*SYMBOL*A,P1,B,P2,90", false},
        {"fields in the wrong order", L"A", L"3D*V1*A,P1,B,P2,90", false},
        {"no rules", L"A", L"", false},
        {"no assembly identifier", L"", L"V1*3D*A,P1,B,P2,90", false},
        {"a later rule fits", L"A", L"V2*3D*X|V1*3D*A,P1,B,P2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel_XObjectGraphic* graphic = place(plant("ZEL-BODY", c.id), L"body.sld");
        owu_Constructor constructor;
        EXPECT_EQ(constructor.canConstruct(graphic, vc_String(c.rules)), c.expected);
    }
    owu_Constructor constructor;
    EXPECT_FALSE(constructor.canConstruct(nullptr, vc_String(L"V1*3D*A,P1,B,P2,90")));
}

TEST_F(AssemblyConstructorTest, RulesOfOnlyTheViewTypeOrOfViewTypeAndRealityAreReportedAndPassedOver)
{
    zel_XObjectGraphic* graphic = place(plant("ZEL-BODY", L"A"), L"body.sld");
    owu_Constructor constructor;
    host.clearCalls();
    const vc_TokenString list = constructor.ruleFor(graphic, vc_String(L"V1|V2*3D|V1*3D|V1*3D*A*P1,B*P2*90"));
    EXPECT_EQ(std::string(list.asChar()), "A,P1,B,P2,90");
    EXPECT_EQ(list.wordNumber(), 5);
    EXPECT_EQ(messages(),
              report(text("INFO_WRONG_ASSEMBY_RULES") + ": V1") + report(text("INFO_WRONG_ASSEMBY_RULES") + ": V1*3D"));
}

// --- constructions -------------------------------------------------------------------------------------------

TEST_F(AssemblyConstructorTest, TheDockingListDecidesWhatIsDockedGroupedAndDeleted)
{
    const std::string rules = text("INFO_WRONG_ASSEMBY_RULES");
    const std::string point = text("INFO_WRONG_ASSEMBY_CP_ID");
    const struct {
        const char* name;
        const wchar_t* rules;
        std::vector<const wchar_t*> parts;  // identifiers of the part graphics, in list order
        int result;
        std::vector<std::string> docks;  // the host's dockEntity calls
        std::string group;               // its groupEntities call, "" for none
        std::vector<std::string> kept;   // identifiers of the part graphics left in the list (and drawing)
        std::string messages;            // the constructor's messages, each reported
        const char* failing = nullptr;   // an operation the host refuses
    } cases[] = {
        {"B docks at P2 onto P1 of A, turned by pi/2",
         L"V1*3D*A,P1,B,P2,90",
         {L"B"},
         1,
         {"dockEntity {B} {A} 2 1 1.5708 1"},
         "groupEntities {A},{B} \"$ASSEMBLY$_{A}{B}\" 1",
         {"B"},
         ""},
        {"the entries may be separated by *",
         L"V1*3D*A*P1*B*P2*90",
         {L"B"},
         1,
         {"dockEntity {B} {A} 2 1 1.5708 1"},
         "groupEntities {A},{B} \"$ASSEMBLY$_{A}{B}\" 1",
         {"B"},
         ""},
        {"identifiers and point names compare upper-cased",
         L"V1*3D*a,p1,b,p2,",
         {L"B"},
         1,
         {"dockEntity {B} {A} 2 1 0 1"},
         "groupEntities {A},{B} \"$ASSEMBLY$_{A}{B}\" 1",
         {"B"},
         ""},
        {"a two-field rule is reported and passed over",
         L"V1*3D|V1*3D*A,P1,B,P2,90",
         {L"B"},
         1,
         {"dockEntity {B} {A} 2 1 1.5708 1"},
         "groupEntities {A},{B} \"$ASSEMBLY$_{A}{B}\" 1",
         {"B"},
         report(rules + ": V1*3D")},
        {"no rule for the graphic: nothing happens", L"V1*2D*A,P1,B,P2,90", {L"B"}, 0, {}, "", {"B"}, ""},
        {"seven words are refused and every part graphic goes",
         L"V1*3D*A,P1,B,P2,90,A,P2",
         {L"B", L"C"},
         0,
         {},
         "",
         {},
         report(rules + ": A,P1,B,P2,90,A,P2")},
        {"a docking written from the moving side is reversed",
         L"V1*3D*B,P2,A,P1,90",
         {L"B"},
         1,
         {"dockEntity {B} {A} 2 1 -1.5708 1"},
         "groupEntities {A},{B} \"$ASSEMBLY$_{A}{B}\" 1",
         {"B"},
         ""},
        {"of two dockings moving the same graphic only the first in docking order",
         L"V1*3D*A,P1,B,P1,0,A,P2,B,P2,0",
         {L"B"},
         1,
         {"dockEntity {B} {A} 2 2 0 1"},
         "groupEntities {A},{B} \"$ASSEMBLY$_{A}{B}\" 1",
         {"B"},
         ""},
        {"a chain is docked from the assembly outwards",
         L"V1*3D*B,P1,C,P2,0,A,P2,B,P1,45",
         {L"C", L"B"},
         1,
         {"dockEntity {B} {A} 1 2 0.785398 1", "dockEntity {C} {B} 2 1 0 1"},
         "groupEntities {A},{B},{B},{C} \"$ASSEMBLY$_{A}{B}\" 1",
         {"C", "B"},
         ""},
        {"a part no docking touches is deleted",
         L"V1*3D*A,P1,B,P2,0",
         {L"B", L"C"},
         1,
         {"dockEntity {B} {A} 2 1 0 1"},
         "groupEntities {A},{B} \"$ASSEMBLY$_{A}{B}\" 1",
         {"B"},
         ""},
        {"a missing fixed point stops the construction",
         L"V1*3D*A,P9,B,P2,0",
         {L"B"},
         0,
         {},
         "",
         {},
         report(point + ": A/P9")},
        {"a missing moving point", L"V1*3D*A,P1,B,P8,0", {L"B"}, 0, {}, "", {}, report(point + ": B/P8")},
        {"both points missing", L"V1*3D*A,P9,B,P8,0", {L"B"}, 0, {}, "", {}, report(point + ": A/P9, B/P8")},
        {"no graphic for an identifier: no docking, all parts go", L"V1*3D*A,P1,X,P2,0", {L"B"}, 0, {}, "", {}, ""},
        {"a docking the host refuses is reported and left out",
         L"V1*3D*A,P1,B,P2,0",
         {L"B"},
         1,
         {"dockEntity {B} {A} 2 1 0 1"},
         "",
         {"B"},
         report(text("INFO_GRAPHIC_NOT_DOCKED")),
         "dockEntity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.failing.clear();
        if (c.failing)
            host.failing.insert(c.failing);
        std::map<std::string, std::string> handles;
        zel_XObjectGraphic* assembly = place(plant("ZEL-BODY", L"A"), L"body.sld");
        handles["A"] = handleOf(assembly);
        vc_Collection<zel_XObjectGraphic> parts;
        std::map<zel_XObjectGraphic*, std::string> idOf;
        for (const wchar_t* id : c.parts) {
            zel_XObjectGraphic* part = place(plant("ZEL-PART", id), L"part.sld");
            parts.append(part);
            const std::string narrowId = vc_String(id).asChar();
            handles[narrowId] = handleOf(part);
            idOf[part] = narrowId;
        }
        host.clearCalls();
        owu_Constructor constructor;
        EXPECT_EQ(constructor.construct(assembly, parts, vc_String(c.rules)), c.result);

        std::vector<std::string> docks;
        for (const std::string& line : c.docks)
            docks.push_back(withHandles(line, handles));
        EXPECT_EQ(callsOf("dockEntity"), docks) << host.transcript();
        const std::vector<std::string> groups = callsOf("groupEntities");
        EXPECT_EQ(groups, c.group.empty() ? std::vector<std::string>{}
                                          : std::vector<std::string>{withHandles(c.group, handles)});
        EXPECT_EQ(std::string(assembly->getPropertyValue(L"MADE_BY").asChar()), c.group.empty() ? "" : "CONSTRUCTOR");
        std::vector<std::string> kept;
        for (std::uint32_t i = 0; i < parts.count(); ++i)
            kept.push_back(idOf[parts.at(i)]);
        EXPECT_EQ(kept, c.kept);
        // A part graphic is in the drawing exactly when it was kept.
        for (const auto& [id, handle] : handles) {
            const bool wasKept = id == "A" || std::find(c.kept.begin(), c.kept.end(), id) != c.kept.end();
            EXPECT_EQ(cadtest::exists(host, handle), wasKept) << id;
        }
        EXPECT_EQ(messages(), c.messages);
    }
}

TEST_F(AssemblyConstructorTest, ASecondGraphicOfTheAssemblysRoleGoesUnlessTheConnectionManagerPlacedItElsewhere)
{
    const struct {
        const char* name;
        const wchar_t* madeBy;
        double x;
        bool leftAlone;
    } cases[] = {
        {"made by the connection manager away from the origin", L"CCM", 5.0, true},
        {"made by the connection manager at the origin", L"CCM", 0.0, false},
        {"made otherwise away from the origin", L"USER", 5.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel_XObjectGraphic* assembly = place(plant("ZEL-BODY", L"A"), L"body.sld");
        zel_WorldObject* twin = plant("ZEL-BODY", L"A");
        twin->setPropertyText(vc_String(L"MADE_BY"), vc_String(c.madeBy), false);
        zel_XObjectGraphic* second = place(twin, L"body.sld", c.x);
        const std::string secondHandle = handleOf(second);
        zel_XObjectGraphic* part = place(plant("ZEL-PART", L"B"), L"part.sld");
        vc_Collection<zel_XObjectGraphic> parts;
        parts.append(second);
        parts.append(part);
        host.clearCalls();
        owu_Constructor constructor;
        EXPECT_EQ(constructor.construct(assembly, parts, vc_String(L"V1*3D*A,P1,B,P2,90")), 1);
        // Either way the second graphic takes no part: B docks onto the assembly graphic.
        EXPECT_EQ(callsOf("dockEntity"), std::vector<std::string>{"dockEntity " + handleOf(part) + " " +
                                                                  handleOf(assembly) + " 2 1 1.5708 1"});
        ASSERT_EQ(parts.count(), 1u);
        EXPECT_EQ(parts.at(0), part);
        EXPECT_EQ(cadtest::exists(host, secondHandle), c.leftAlone);
    }
}

TEST_F(AssemblyConstructorTest, WithoutEntityInterfaceNothingIsDockedAndNothingBreaks)
{
    const struct {
        const char* name;
        bool events;  // the host's event interface stays attached
        const wchar_t* rules;
        int result;
        std::string messages;
        bool partKept;
    } cases[] = {
        {"events only: each docking is reported as not docked", true, L"V1*3D*A,P1,B,P2,90", 1,
         report(text("INFO_GRAPHIC_NOT_DOCKED")), true},
        {"no host at all: silent", false, L"V1*3D*A,P1,B,P2,90", 1, "", true},
        {"events only, a refused list: the parts go", true, L"V1*3D*A,P1,B,P2", 0,
         report(text("INFO_WRONG_ASSEMBY_RULES") + ": A,P1,B,P2"), false},
        {"no host, a refused list: the parts go silently", false, L"V1*3D*A,P1,B,P2", 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.attach();
        zel_XObjectGraphic* assembly = place(plant("ZEL-BODY", L"A"), L"body.sld");
        zel_XObjectGraphic* part = place(plant("ZEL-PART", L"B"), L"part.sld");
        const std::string partHandle = handleOf(part);
        vc_Collection<zel_XObjectGraphic> parts;
        parts.append(part);
        ow_UtilityContext::instance().setCadEntityInterface(nullptr);
        if (!c.events)
            ow_UtilityContext::instance().setCadApplication(nullptr);
        host.clearCalls();
        owu_Constructor constructor;
        EXPECT_EQ(constructor.construct(assembly, parts, vc_String(c.rules)), c.result);
        EXPECT_TRUE(callsOf("dockEntity").empty());
        EXPECT_TRUE(callsOf("groupEntities").empty());
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(parts.count(), c.partKept ? 1u : 0u);
        EXPECT_EQ(std::string(assembly->getPropertyValue(L"MADE_BY").asChar()), "");
        host.detach();
    }
}

// --- the docking order walk ---------------------------------------------------------------------------------------

TEST_F(AssemblyConstructorTest, TheDockingOrderWalkHandlesLoopsAndLongChainsWithoutRecursion)
{
    // The walk compares graphics only: stand-ins that are never read do for the graphics.
    std::vector<double> slots(200001);
    const auto g = [&](std::size_t i) { return reinterpret_cast<zel_XObjectGraphic*>(&slots[i]); };
    owu_Constructor constructor;

    {
        SCOPED_TRACE("a loop of three graphics");
        vc_Collection<zel_XObjectGraphic> fixed;
        vc_Collection<zel_XObjectGraphic> moving;
        for (auto [f, m] : {std::pair{0, 1}, {1, 2}, {2, 0}}) {
            fixed.append(g(f));
            moving.append(g(m));
        }
        std::vector<std::uint32_t> order;
        std::vector<bool> reversed;
        ASSERT_TRUE(constructor.collectDockingOrder(g(0), fixed, moving, order, reversed));
        // From 0 the last docking (2 onto 0) is met first from its moving side, then from 2 the docking 1-2.
        EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 1, 0}));
        EXPECT_EQ(reversed, (std::vector<bool>{true, true, true}));
    }
    {
        SCOPED_TRACE("a chain of 200000 dockings, each onto the one before");
        const std::size_t n = 200000;
        vc_Collection<zel_XObjectGraphic> fixed(n);
        vc_Collection<zel_XObjectGraphic> moving(n);
        for (std::size_t i = 0; i < n; ++i) {
            fixed.append(g(i));
            moving.append(g(i + 1));
        }
        std::vector<std::uint32_t> order;
        std::vector<bool> reversed;
        ASSERT_TRUE(constructor.collectDockingOrder(g(0), fixed, moving, order, reversed));
        ASSERT_EQ(order.size(), n);
        EXPECT_EQ(order.front(), 0u);
        EXPECT_EQ(order.back(), n - 1);
        EXPECT_EQ(std::count(reversed.begin(), reversed.end(), true), 0);
    }
    {
        SCOPED_TRACE("a graphic docked onto itself spoils the walk");
        vc_Collection<zel_XObjectGraphic> fixed;
        vc_Collection<zel_XObjectGraphic> moving;
        fixed.append(g(0));
        moving.append(g(1));
        fixed.append(g(5));
        moving.append(g(5));
        std::vector<std::uint32_t> order;
        std::vector<bool> reversed;
        host.clearCalls();
        EXPECT_FALSE(constructor.collectDockingOrder(g(0), fixed, moving, order, reversed));
        EXPECT_EQ(messages(), report(text("INFO_WRONG_ASSEMBY_GRAPHICS")));
    }
}

// --- the assembly step of an object whose graphic is placed --------------------------------------------------

TEST_F(AssemblyConstructorTest, PlacingAnAssemblysGraphicPlacesAndDocksItsParts)
{
    zel_WorldObject* pump = plant("ZEL-PUMP", L"PUMP");
    pump->setPropertyText(vc_String(L"ASSEMBLY_RULES"), vc_String(L"V1*3D*PUMP,2,COUPLING,1,0,COUPLING,2,MOTOR,1,180"),
                          false);
    zel_WorldObject* motor = plant("ZEL-MOTR", L"MOTOR");
    zel_WorldObject* coupling = plant("ZEL-COUP", L"COUPLING");
    zel_WorldObject* plate = plant("ZEL-PLAT", L"");  // no identifier: no part of the assembly
    ASSERT_EQ(pump->addSubObject(motor, ow_LinkKind::COMPOSITE), 1);
    ASSERT_EQ(pump->addSubObject(coupling, ow_LinkKind::COMPOSITE), 1);
    ASSERT_EQ(pump->addSubObject(plate, ow_LinkKind::COMPOSITE), 1);
    motor->linkGraphicEntry(sharedEntry(L"motor.sld"));
    coupling->linkGraphicEntry(sharedEntry(L"coupling.sld"));
    plate->linkGraphicEntry(sharedEntry(L"part.sld"));

    zel_GraphicEntry handle(sharedEntry(L"body.sld"), entries(), pump);
    const zel_Point at(10.0, 0.0, 0.0);
    const zel_Angle upright(0.0);
    host.clearCalls();
    zel_XObjectGraphic* placed = pump->insertGraphic(&handle, &at, 1.0, 1.0, &upright);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(std::string(placed->getPropertyValue(L"MADE_BY").asChar()), "CONSTRUCTOR");
    cadtest::expectGoldenFile(std::string(MODEL_PLANT_TEST_FIXTURES) + "/assembly_pump_calls.txt", host.transcript());
    // The drawing without the LOIDs the host keeps on the entities (they count the objects of the database).
    std::string drawing;
    std::istringstream lines(cad::dumpDrawing(host.drawing()));
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"data:LOID\"") == std::string::npos)
            drawing += line + "\n";
    cadtest::expectGoldenFile(std::string(MODEL_PLANT_TEST_FIXTURES) + "/assembly_pump_drawing.txt", drawing);
}

}  // namespace assembly_constructor_test
}  // namespace storetest
