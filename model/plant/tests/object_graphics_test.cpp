// Object graphics and layout graphics of objects on real databases: adding, removing and moving graphics with
// their markers (a move never leaves a graphic without owner), the one-main-graphic rule, drawings, update
// marks and the graphics notice; and the plant attach checks and assembly rules.

#include "property_store_fixture.h"

#include "notice_recorder.h"

#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_Angle.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManagerRules.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PlantLinkAccess.h"
#include "zel_Point.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"
#include "zel_XConnectionMarker.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"

#include "win_test_support.h"

#include "FakeCadHost.h"

#include "cad_Geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace storetest {
namespace {

struct GraphicFields : zel_XObjectGraphic {
    using zel_XObjectGraphic::pConnectionMarker;
};
struct EntryFields : ow_GraphicEntry {
    using ow_GraphicEntry::m_sAutoGraphicExchangePropName;
    using ow_GraphicEntry::m_sAutoGraphicExchangePropValue;
    using ow_GraphicEntry::pGraphicKey;
    using ow_GraphicEntry::pGraphicType;
    using ow_GraphicEntry::pIsDefaultEntry;
    using ow_GraphicEntry::pPropertyAssignment;
    using ow_GraphicEntry::pUcGraphicFileName;
};
struct EntryLists : zel_ObjectWithGraphic {
    using zel_ObjectWithGraphic::copyContents;
    using zel_ObjectWithGraphic::pGraphicEntry;
};
struct KeyFields : zel_GraphicKey {
    using zel_GraphicKey::pReal;
    using zel_GraphicKey::pViewType;
};
struct LayoutFields : zel_XLayoutGraphic {
    using zel_XLayoutGraphic::m_lt;
};

using Notice = modeltest::LinkNotice;

// An object that may not be changed now (another session holds it, say).
class RefusingObject : public zel_ObjectWithGraphic {
public:
    bool prepareChange() override { return false; }
};

// The object manager's answer to mayLink, as the test sets it.
class LinkRules : public zel_ObjectManagerRules {
public:
    int mayLink(zel_PropertyObject*, zel_PropertyObject*) override
    {
        ++asked;
        return answer;
    }
    int answer = 8;
    int asked = 0;
};

// A CAD host that answers nothing; its presence is what counts.
class SilentHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
};

class ObjectGraphicsTest : public PropertyStoreTest {
protected:
    void SetUp() override { PropertyStoreTest::SetUp(); }
    void TearDown() override
    {
        zel_ObjectManagerRules::install(nullptr);
        ow_UtilityContext::instance().setCadApplication(nullptr);
        ow_UtilityContext::instance().setGraphicRefreshOnChange(false);
        PropertyStoreTest::TearDown();
    }

    zel_ObjectWithGraphic* object(const char* type = "ZEL-PIPE")
    {
        auto* o = makeIn<zel_ObjectWithGraphic>(project());
        o->setType(type);
        return o;
    }
    zel_WorldObject* plant(const char* type, int kind)
    {
        auto* o = makeIn<zel_WorldObject>(project());
        o->setType(type);
        o->setKindCode(kind);
        return o;
    }
    // An entry of the reality and view type.
    ow_GraphicEntry* entry(int reality, const char* viewType = "PID")
    {
        auto* e = makeIn<ow_GraphicEntry>(project());
        zel_GraphicKey& key = e->*(&EntryFields::pGraphicKey);
        key.*(&KeyFields::pReal) = reality;
        key.*(&KeyFields::pViewType) = zel_String(viewType);
        return e;
    }
    // A graphic of the owner (none when null) with an entry of the reality (none when negative).
    zel_XObjectGraphic* graphic(zel_ObjectWithGraphic* owner, int reality = -1)
    {
        auto* g = makeIn<zel_XObjectGraphic>(project());
        if (reality >= 0)
            g->setGraphicEntry(entry(reality));
        if (owner)
            owner->addObjectGraphic(g);
        return g;
    }
    zel_ConnectionPoint* point(zel_ObjectWithGraphic* owner, const char* name)
    {
        auto* p = makeIn<zel_ConnectionPoint>(project());
        p->setName(zel_UcString(name));
        if (owner)
            owner->addConnectionPoint(p);
        return p;
    }
    zel_XConnectionMarker* marker(zel_XObjectGraphic* on, zel_ConnectionPoint* at, const char* name)
    {
        auto* m = makeIn<zel_XConnectionMarker>(project());
        m->setName(zel_UcString(name));
        (on->*(&GraphicFields::pConnectionMarker)).add(m);
        if (at)
            at->addSubObject(m, 0x400);
        return m;
    }
    static std::vector<zel_XObjectGraphic*> graphicsOf(zel_ObjectWithGraphic* o)
    {
        vc_Collection<zel_XObjectGraphic> graphics;
        o->getObjectGraphics(graphics);
        std::vector<zel_XObjectGraphic*> out;
        for (std::uint32_t i = 0; i < graphics.count(); ++i)
            out.push_back(graphics.at(i));
        return out;
    }
    static std::vector<zel_PropertyObject*> subsOf(zel_PropertyObject* o, int kinds)
    {
        vc_Collection<zel_PropertyObject> result;
        o->collectSubObjects(result, kinds, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> out;
        for (std::uint32_t i = 0; i < result.count(); ++i)
            out.push_back(result.at(i));
        return out;
    }
    std::vector<Notice> notices() { return m_notices.takeLinks(); }

    modeltest::NoticeRecorder m_notices;
};

using Graphics = std::vector<zel_XObjectGraphic*>;

// --- adding, removing, moving --------------------------------------------------------------------------------

TEST_F(ObjectGraphicsTest, AddingAGraphicOfAnotherObjectMovesItWithBothNotices)
{
    zel_ObjectWithGraphic* first = object();
    zel_ObjectWithGraphic* second = object();
    zel_XObjectGraphic* g = graphic(first);
    notices();
    second->addObjectGraphic(g);
    EXPECT_EQ(g->graphicObject(), second);
    EXPECT_TRUE(graphicsOf(first).empty());
    EXPECT_EQ(graphicsOf(second), Graphics{g});
    EXPECT_EQ(notices(),
              (std::vector<Notice>{{first, g, ow_LinkKind::GRAPHIC, false}, {second, g, ow_LinkKind::GRAPHIC, true}}));
    second->addObjectGraphic(nullptr);
    EXPECT_TRUE(notices().empty());
}

TEST_F(ObjectGraphicsTest, RemovingAGraphicTakesItsMarkersOffTheirPoints)
{
    zel_ObjectWithGraphic* o = object();
    zel_XObjectGraphic* g1 = graphic(o);
    zel_XObjectGraphic* g2 = graphic(o);
    zel_ConnectionPoint* p = point(o, "A");
    zel_XConnectionMarker* m = marker(g1, p, "A");
    marker(g1, nullptr, "B");  // a marker without point records nothing

    // Another object's graphic is not removed.
    zel_ObjectWithGraphic* other = object();
    vc_Collection<vc_LinkAction> actions;
    EXPECT_FALSE(other->removeObjectGraphic(g1, &actions));
    EXPECT_EQ(g1->graphicObject(), o);
    EXPECT_FALSE(o->removeObjectGraphic(nullptr, &actions));

    notices();
    EXPECT_FALSE(o->removeObjectGraphic(g1, &actions));
    EXPECT_EQ(m->getConnectionPoint(), nullptr);
    ASSERT_EQ(actions.count(), 1u);
    EXPECT_EQ(actions.at(0)->object(), p);
    EXPECT_EQ(actions.at(0)->linkedObject(), m);
    EXPECT_EQ(actions.at(0)->linkKind(), 0x400);
    EXPECT_EQ(actions.at(0)->removed(), 1);
    EXPECT_EQ(notices(), (std::vector<Notice>{{o, g1, ow_LinkKind::GRAPHIC, false}}));
    EXPECT_EQ(g1->graphicObject(), nullptr);
    EXPECT_TRUE(o->removeObjectGraphic(g2, nullptr));
    actions.clearAndDestroy();
}

TEST_F(ObjectGraphicsTest, AMoveThatCannotGoThroughLeavesTheGraphicWhereItWas)
{
    zel_ObjectWithGraphic* source = object();
    zel_ObjectWithGraphic* elsewhere = object();
    zel_XObjectGraphic* g = graphic(source);
    zel_XObjectGraphic* foreign = graphic(elsewhere);
    RefusingObject refusing;
    const struct {
        const char* name;
        zel_XObjectGraphic* graphic;
        zel_ObjectWithGraphic* target;
    } cases[] = {
        {"no graphic", nullptr, elsewhere},
        {"no target", g, nullptr},
        {"a target that may not change", g, &refusing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notices();
        EXPECT_EQ(source->moveObjectGraphic(c.graphic, c.target), 1);
        EXPECT_EQ(g->graphicObject(), source);
        EXPECT_EQ(graphicsOf(source), Graphics{g});
        EXPECT_EQ(foreign->graphicObject(), elsewhere);
        EXPECT_TRUE(notices().empty());
    }
}

TEST_F(ObjectGraphicsTest, AMovedGraphicTakesItsEntryAndMarkersToTheTarget)
{
    zel_ObjectWithGraphic* source = object();
    zel_ObjectWithGraphic* target = object();
    zel_XObjectGraphic* g = graphic(source, 2);
    zel_ConnectionPoint* a = point(source, "A");
    zel_ConnectionPoint* b = point(source, "B");
    zel_ConnectionPoint* targetB = point(target, "B");
    zel_ConnectionPoint* partner = point(object(), "Z");
    a->connect(partner);
    zel_XConnectionMarker* ma = marker(g, a, "A");
    zel_XConnectionMarker* ma2 = marker(graphic(source), a, "A");  // stays with the old point
    zel_XConnectionMarker* mb = marker(g, b, "B");
    zel_XConnectionMarker* mt = marker(g, targetB, "B");  // already on the target's point

    EXPECT_EQ(source->moveObjectGraphic(g, target), 0);
    EXPECT_EQ(g->graphicObject(), target);
    EXPECT_EQ(graphicsOf(target), Graphics{g});
    EXPECT_EQ(graphicsOf(source).size(), 1u);
    // The target links the shared entry of its database equal to the graphic's.
    const std::vector<zel_PropertyObject*> entries = subsOf(target, ow_LinkKind::GRAPHICENTRYLINK);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(static_cast<ow_GraphicEntry*>(entries[0])->compare(g->graphicEntry()), 0);

    // The target had no point "A": a copy of the old one, connected to the same partner, takes the marker.
    zel_ConnectionPoint* targetA = target->findConnectionPoint(zel_String("A"));
    ASSERT_NE(targetA, nullptr);
    EXPECT_NE(targetA, a);
    EXPECT_TRUE(targetA->isConnectedTo(partner));
    EXPECT_TRUE(a->isConnectedTo(partner));
    EXPECT_EQ(ma->getConnectionPoint(), targetA);
    EXPECT_EQ(ma2->getConnectionPoint(), a);
    EXPECT_EQ(mb->getConnectionPoint(), targetB);
    EXPECT_EQ(mt->getConnectionPoint(), targetB);
}

TEST_F(ObjectGraphicsTest, AnObjectThatMayNotChangeStillMakesANamedPointButKeepsNone)
{
    RefusingObject refusing;
    zel_ConnectionPoint* made = refusing.createConnectionPoint(zel_String("A"), zel_String(""));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::wstring(made->name().asWChar()), L"A");
    EXPECT_EQ(made->getGraphicObject(), nullptr);
    vc_Collection<zel_ConnectionPoint> points;
    refusing.getConnectionPoints(points);
    EXPECT_EQ(points.count(), 0u);
    delete made;
}

// --- the main graphic, drawings, marks ---------------------------------------------------------------------

TEST_F(ObjectGraphicsTest, AnObjectTakesOneMainGraphicBesideTextAndLayoutGraphics)
{
    enum { D3 = 0, D2 = 1, SYMBOL = 2, TEXT = 3, LAYOUT = 4 };
    const struct {
        const char* name;
        std::vector<int> present;
        int offered;
        bool expected;
    } cases[] = {
        {"text on an object without graphics", {}, TEXT, false},
        {"layout on an object without graphics", {}, LAYOUT, false},
        {"symbol on an object without graphics", {}, SYMBOL, true},
        {"2D beside text and layout", {TEXT, LAYOUT}, D2, true},
        {"2D beside a symbol", {SYMBOL}, D2, false},
        {"3D beside a 2D", {D2}, D3, false},
        {"a graphic without entry counts as symbol", {-1}, D2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel_ObjectWithGraphic* o = object();
        for (int reality : c.present)
            graphic(o, reality);
        EXPECT_EQ(o->canAddObjectGraphic(graphic(nullptr, c.offered)), c.expected);
    }
    // The graphic itself does not count against itself.
    zel_ObjectWithGraphic* o = object();
    zel_XObjectGraphic* own = graphic(o, SYMBOL);
    EXPECT_TRUE(o->canAddObjectGraphic(own));
}

TEST_F(ObjectGraphicsTest, DrawingsAreThoseOfTheGraphicsInOrder)
{
    zel_ObjectWithGraphic* o = object();
    EXPECT_TRUE(o->getDrawingName().length() == 0);
    auto* d1 = makeIn<zel_CadDrawing>(project());
    d1->setName(zel_UcString("P&ID 1"));
    auto* d2 = makeIn<zel_CadDrawing>(project());
    zel_XObjectGraphic* g1 = graphic(o);
    zel_XObjectGraphic* g2 = graphic(o);
    zel_XObjectGraphic* g3 = graphic(o);
    EXPECT_TRUE(o->getDrawingName().length() == 0);
    plantlinks::drawingLinkOf(g1) = d1;
    plantlinks::drawingLinkOf(g3) = d1;
    plantlinks::drawingLinkOf(g2) = d2;
    EXPECT_EQ(std::wstring(o->getDrawingName().asWChar()), L"P&ID 1");
    vc_Collection<zel_CadDrawing> drawings;
    o->getDrawings(drawings);
    ASSERT_EQ(drawings.count(), 3u);
    EXPECT_EQ(drawings.at(0), d1);
    EXPECT_EQ(drawings.at(1), d2);
    EXPECT_EQ(drawings.at(2), d1);
}

// A graphic whose drawing cannot be read (its link names an object of a database that is not connected): the
// object's walks over its graphics' drawings ask the graphic, which says so as a failed access of its own, and
// find no drawing.
TEST_F(ObjectGraphicsTest, ADrawingThatCannotBeReadIsSaidByTheGraphicAndLeftOut)
{
    struct Reports : zel_ErrorManager {
        Reports() { ow_GlobalContext::instance().setErrorManager(this); }
        ~Reports() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
        void showFormatted(const wchar_t* format, ...) override
        {
            va_list args;
            va_start(args, format);
            zel_UcString text;
            formatShort(format, args, text);
            va_end(args);
            lines.push_back(text.asWChar());
        }
        std::vector<std::wstring> lines;
    };
    const struct {
        const char* name;
        std::function<bool(zel_ObjectWithGraphic*)> findsADrawing;
    } walks[] = {
        {"the drawing name", [](zel_ObjectWithGraphic* o) { return o->getDrawingName().length() != 0; }},
        {"the drawing names",
         [](zel_ObjectWithGraphic* o) {
             vc_Collection<zel_UcString> names;
             o->getDrawingNames(names);
             const bool found = names.count() != 0;
             names.clearAndDestroy();
             return found;
         }},
        {"the drawings as major objects",
         [](zel_ObjectWithGraphic* o) {
             vc_Collection<zel_PropertyObject> drawings;
             o->collectMajorObjects(drawings, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
             return drawings.count() != 0;
         }},
    };
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.name);
        zel_ObjectWithGraphic* o = object();
        zel_XObjectGraphic* g = graphic(o);
        plantlinks::drawingLinkOf(g).*(&plantlinks::detail::BiLinkAccess::ulink) =
            PLink::fromLoid(odb::makeLoid(4000, 7));
        Reports reports;
        EXPECT_FALSE(walk.findsADrawing(o));
        ASSERT_FALSE(reports.lines.empty());
        for (const std::wstring& line : reports.lines)
            EXPECT_NE(line.find(L"File: XCADOBJ"), std::wstring::npos) << vc_String(line.c_str()).asChar();
    }
}

TEST_F(ObjectGraphicsTest, UpdateMarksAndTheGraphicsNotice)
{
    zel_ObjectWithGraphic* o = object();
    zel_XObjectGraphic* g1 = graphic(o);
    zel_XObjectGraphic* g2 = graphic(o);
    EXPECT_FALSE(o->hasGraphicToUpdate());
    g2->setUpdatePending(true);
    EXPECT_TRUE(o->hasGraphicToUpdate());
    o->markObjectGraphicsForUpdate(false);
    EXPECT_FALSE(o->hasGraphicToUpdate());
    o->markObjectGraphicsForUpdate(true);
    EXPECT_TRUE(g1->isUpdatePending() && g2->isUpdatePending());

    // The notice does nothing while the switch is off; on, each graphic is marked and announced.
    m_notices.changed.clear();
    o->noteGraphicsChanged(true);
    EXPECT_TRUE(m_notices.changed.empty());
    EXPECT_EQ(plantlinks::xOptionsOf(g1) & 0x200, 0);
    ow_UtilityContext::instance().setGraphicRefreshOnChange(true);
    o->noteGraphicsChanged(false);
    EXPECT_EQ(m_notices.changed,
              (std::vector<std::pair<zel_PropertyObject*, std::string>>{{g1, "dummy"}, {g2, "dummy"}}));
    EXPECT_EQ(plantlinks::xOptionsOf(g1) & 0x200, 0x200);
    EXPECT_EQ(plantlinks::xOptionsOf(g2) & 0x208, 0x208);
}

TEST_F(ObjectGraphicsTest, GraphicsInTheOpenDrawingAreBroughtUpToDate)
{
    zel_ObjectWithGraphic* o = object();
    auto* open = makeIn<zel_CadDrawing>(project());
    auto* other = makeIn<zel_CadDrawing>(project());
    zel_XObjectGraphic* inOpen = graphic(o);
    zel_XObjectGraphic* inOther = graphic(o);
    zel_XObjectGraphic* nowhere = graphic(o);
    plantlinks::drawingLinkOf(inOpen) = open;
    plantlinks::drawingLinkOf(inOther) = other;
    o->markObjectGraphicsForUpdate(true);
    ow_GlobalContext::instance().setCurrentDrawing(open);
    EXPECT_EQ(o->updateObjectGraphics(), 3);
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    EXPECT_FALSE(inOpen->isUpdatePending());
    EXPECT_TRUE(inOther->isUpdatePending());
    EXPECT_TRUE(nowhere->isUpdatePending());

    EXPECT_EQ(o->refreshObjectGraphics(), 0);
    SilentHost host;
    ow_UtilityContext::instance().setCadApplication(&host);
    EXPECT_EQ(o->refreshObjectGraphics(), 3);
}

TEST_F(ObjectGraphicsTest, OnlyOneGraphicCarriesAnAssignmentOfAnObjectProperty)
{
    auto assignment = [](const char* text) { return zel_TokenString(zel_String(text), ";"); };
    auto withAssignments = [&](zel_XObjectGraphic* g, std::vector<const char*> texts) {
        auto& list = g->graphicEntry()->*(&EntryFields::pPropertyAssignment);
        for (const char* text : texts) {
            auto* token = makeIn<zel_TokenString>(project(), zel_String(text), ";");
            list.add(token);
        }
    };
    zel_ObjectWithGraphic* o = object();
    zel_XObjectGraphic* asking = graphic(o, 2);
    EXPECT_FALSE(o->hasOtherGraphicAssignment(asking, assignment("TAG;P_name;2")));  // one graphic only
    zel_XObjectGraphic* other = graphic(o, 3);
    withAssignments(other, {"LABEL;P_name;2", "SIZE;DN;1"});
    const struct {
        const char* asked;
        bool expected;
    } cases[] = {
        {"TAG;P_name;2", true},
        {"TAG;P_name;1", false},  // mode 1 shows the object's value: never refused
        {"TAG;DN;2", false},      // the other graphic has DN only in mode 1
        {"TAG;P_type;0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(o->hasOtherGraphicAssignment(asking, assignment(c.asked)), c.expected);
    }
    EXPECT_FALSE(o->hasOtherGraphicAssignment(other, assignment("LABEL;P_name;2")));
}

// --- layout graphics ------------------------------------------------------------------------------------------

TEST_F(ObjectGraphicsTest, LayoutGraphicsMoveBetweenViewportObjects)
{
    zel_ObjectWithGraphic* first = object();
    zel_ObjectWithGraphic* second = object();
    auto* l1 = makeIn<zel_XLayoutGraphic>(project());
    auto* l2 = makeIn<zel_XLayoutGraphic>(project());
    l2->*(&LayoutFields::m_lt) = 5;
    first->addLayoutGraphic(l1);
    first->addLayoutGraphic(l2);
    notices();
    first->addLayoutGraphic(l1);
    EXPECT_TRUE(notices().empty());

    second->addLayoutGraphic(l1);
    EXPECT_EQ(notices(), (std::vector<Notice>{{first, l1, 0x800, false}, {second, l1, 0x800, true}}));
    EXPECT_EQ(l1->getViewportObject(), second);
    vc_Collection<zel_XLayoutGraphic> found;
    EXPECT_EQ(first->getLayoutGraphicsOfType(found, 5), 1);
    ASSERT_EQ(found.count(), 1u);
    EXPECT_EQ(found.at(0), l2);
    found.clear();
    EXPECT_EQ(first->getLayoutGraphicsOfType(found, 0), 1);
    EXPECT_EQ(found.count(), 0u);

    EXPECT_FALSE(first->removeLayoutGraphic(l1));
    EXPECT_EQ(l1->getViewportObject(), second);
    EXPECT_TRUE(first->removeLayoutGraphic(l2));
    EXPECT_EQ(l2->getViewportObject(), nullptr);
    // Layout graphics are not graphics of the object.
    EXPECT_TRUE(graphicsOf(second).empty());
}

// --- attach checks -------------------------------------------------------------------------------------------

TEST_F(ObjectGraphicsTest, AttachingHangsAnObjectByTheKindOfItsNewMajor)
{
    LinkRules rules;
    zel_ObjectManagerRules::install(&rules);
    enum { STRUCTURE_OBJECT = 1, COMPONENT = 2 };
    const struct {
        const char* name;
        int majorKind;
        int objectKind;
        int answer;
        int expectedKind;  // 0: not linked
        bool asked;
    } cases[] = {
        {"a component under a structure object", STRUCTURE_OBJECT, COMPONENT, 8, ow_LinkKind::STRUCTURE, true},
        {"a structure object under a structure object", STRUCTURE_OBJECT, STRUCTURE_OBJECT, 8, ow_LinkKind::STRUCTURE,
         true},
        {"a component under a component, never asked", COMPONENT, COMPONENT, 0, ow_LinkKind::COMPOSITE, false},
        {"the object manager refuses", STRUCTURE_OBJECT, COMPONENT, 0, 0, true},
        {"a structure object under a component", COMPONENT, STRUCTURE_OBJECT, 4, ow_LinkKind::COMPOSITE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel_WorldObject* major = plant("ZEL-AREA", c.majorKind);
        zel_WorldObject* object = plant("ZEL-PUMP", c.objectKind);
        rules.answer = c.answer;
        rules.asked = 0;
        major->attachObject(object);
        EXPECT_EQ(rules.asked > 0, c.asked);
        for (int kind : {ow_LinkKind::STRUCTURE, ow_LinkKind::COMPOSITE}) {
            const std::vector<zel_PropertyObject*> subs = subsOf(major, kind);
            EXPECT_EQ(!subs.empty(), kind == c.expectedKind) << kind;
        }
        // Detaching never changes anything.
        major->detachObject(object, nullptr);
        if (c.expectedKind) {
            EXPECT_EQ(subsOf(major, c.expectedKind).size(), 1u);
        }
    }
    zel_WorldObject* self = plant("ZEL-AREA", STRUCTURE_OBJECT);
    rules.asked = 0;
    self->attachObject(self);
    self->attachObject(nullptr);
    EXPECT_EQ(rules.asked, 0);
}

TEST_F(ObjectGraphicsTest, TheMajorPlantCheckRefusesAnObjectThatHangsUnderTheMajorThroughAnother)
{
    LinkRules rules;
    zel_ObjectManagerRules::install(&rules);
    // New parts do not follow their composite object's structure majors, so that only attach links them.
    wintest::ScopedEnv noFollowing("QUINTAR", "ON");
    const struct {
        const char* name;
        const char* setting;  // null: unset
        int throughKind;      // how the object hangs under the one between (0: it does not)
        int betweenKind;      // how the one between hangs under the major
        bool attached;
    } cases[] = {
        {"unset", nullptr, ow_LinkKind::STRUCTURE, ow_LinkKind::STRUCTURE, true},
        {"off", "OFF", ow_LinkKind::STRUCTURE, ow_LinkKind::STRUCTURE, true},
        {"on, structure under structure", "ON", ow_LinkKind::STRUCTURE, ow_LinkKind::STRUCTURE, false},
        {"on, part of a structure sub", "ON", ow_LinkKind::COMPOSITE, ow_LinkKind::STRUCTURE, false},
        {"on, structure sub of a part", "ON", ow_LinkKind::STRUCTURE, ow_LinkKind::COMPOSITE, false},
        {"on, no object between", "ON", 0, ow_LinkKind::STRUCTURE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<wintest::ScopedEnv> setting;
        if (c.setting)
            setting.emplace("CHECK_MAJOR_PLNT_ATTACH", c.setting);
        zel_WorldObject* major = plant("ZEL-PLNT", 1);
        zel_WorldObject* between = plant("ZEL-AREA", 1);
        zel_WorldObject* object = plant("ZEL-PUMP", 2);
        ASSERT_EQ(major->addSubObject(between, c.betweenKind), 1);
        if (c.throughKind) {
            ASSERT_EQ(between->addSubObject(object, c.throughKind), 1);
        }
        std::vector<zel_PropertyObject*> before = subsOf(major, ow_LinkKind::STRUCTURE);
        ASSERT_EQ(std::find(before.begin(), before.end(), object), before.end());
        major->attachObject(object);
        const std::vector<zel_PropertyObject*> subs = subsOf(major, ow_LinkKind::STRUCTURE);
        EXPECT_EQ(std::find(subs.begin(), subs.end(), object) != subs.end(), c.attached);
    }
}

TEST_F(ObjectGraphicsTest, AssignmentAreasAreAskedOnlyWithACadHost)
{
    zel_ObjectWithGraphic* area = object("ZEL-AREA");
    zel_ObjectWithGraphic* pump = object("ZEL-PUMP");
    zel_XObjectGraphic* placed = graphic(pump);
    EXPECT_FALSE(area->areaContainsGraphic(placed, nullptr));
    EXPECT_FALSE(area->assignByGraphic(placed, true));
    SilentHost host;
    ow_UtilityContext::instance().setCadApplication(&host);
    EXPECT_FALSE(area->assignByGraphic(nullptr, true));
    EXPECT_FALSE(pump->assignByGraphic(placed, true));  // its own graphic
    EXPECT_TRUE(area->assignByGraphic(placed, true));
    EXPECT_FALSE(area->areaContainsGraphic(placed, nullptr));
}

// --- assembly rules ------------------------------------------------------------------------------------------

TEST_F(ObjectGraphicsTest, AssemblyRulesAnswerByWhatTheAssemblyHas)
{
    const struct {
        const char* name;
        const wchar_t* rules;
        const wchar_t* ownId;
        bool withGraphic;
        bool withEntry;
        int expected;
    } cases[] = {
        {"no graphic", L"PID*SYMBOL*E1", L"A1", false, false, 0},
        {"no rules: no assembly", L"", L"A1", true, true, 1},
        {"a graphic without entry", L"PID*SYMBOL*E1", L"A1", true, false, 0},
        {"no own assembly id", L"PID*SYMBOL*E1", L"", true, true, 0},
        {"no rule for the key", L"PID*2D*E1|ISO*SYMBOL*E2", L"A1", true, true, 0},
        {"a rule naming no entry", L"PID*SYMBOL*", L"A1", true, true, 0},
        {"a fitting rule, but no member graphic can be placed", L"PID*2D*E1|PID*SYMBOL*E1", L"A1", true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel_WorldObject* assembly = plant("ZEL-PUMP", 2);
        zel_WorldObject* member = plant("ZEL-MOTR", 2);
        ASSERT_EQ(assembly->addSubObject(member, ow_LinkKind::COMPOSITE), 1);
        assembly->setPropertyText(vc_String(L"ASSEMBLY_RULES"), vc_String(c.rules), false);
        assembly->setPropertyText(vc_String(L"ASSEMBLY_ID"), vc_String(c.ownId), false);
        member->setPropertyText(vc_String(L"ASSEMBLY_ID"), vc_String(L"M1"), false);
        zel_XObjectGraphic* placed = c.withGraphic ? graphic(assembly, c.withEntry ? 2 : -1) : nullptr;
        EXPECT_EQ(assembly->applyAssemblyRules(placed, 1.0, false), c.expected);
        EXPECT_EQ(assembly->applyAssemblyRules(placed, 1.0, true), c.expected);
        EXPECT_TRUE(graphicsOf(member).empty());
    }
    RefusingObject refusing;
    EXPECT_EQ(refusing.applyAssemblyRules(nullptr, 1.0, false), 0);
}

// A copy into another database takes the shared entries of its own database; a link of the source's list that
// leads nowhere is said with its key and left out, and the entries behind it are still taken.
TEST_F(ObjectGraphicsTest, ACopyIntoAnotherDatabaseSaysAndSkipsALinkThatLeadsToNoEntry)
{
    struct Reports : zel_ErrorManager {
        Reports() { ow_GlobalContext::instance().setErrorManager(this); }
        ~Reports() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
        void report(const zel_UcString& text) override { lines.push_back(text.asWChar()); }
        std::vector<std::wstring> lines;
    } reports;
    auto entryIn = [this](const vc_String& database, const wchar_t* file) {
        auto* e = makeIn<ow_GraphicEntry>(database);
        zel_GraphicKey& key = e->*(&EntryFields::pGraphicKey);
        key.*(&KeyFields::pReal) = 2;
        key.*(&KeyFields::pViewType) = zel_String("PID");
        e->*(&EntryFields::pUcGraphicFileName) = zel_UcString(file);
        return e;
    };
    auto* source = makeIn<zel_ObjectWithGraphic>(definitions());
    source->setType("ZEL-PIPE");
    source->linkGraphicEntry(entryIn(definitions(), L"first.sld"));
    (source->*(&EntryLists::pGraphicEntry)).add(PLink());
    source->linkGraphicEntry(entryIn(definitions(), L"last.sld"));
    ASSERT_EQ((source->*(&EntryLists::pGraphicEntry)).size(), 3u);

    zel_ObjectWithGraphic* copy = object();
    (copy->*(&EntryLists::copyContents))(*source);
    std::vector<std::wstring> files;
    for (zel_PropertyObject* e : subsOf(copy, ow_LinkKind::GRAPHICENTRYLINK)) {
        EXPECT_EQ(db->databaseNameOf(e), db->databaseNameOf(copy));
        files.push_back(static_cast<ow_GraphicEntry*>(e)->getGraphicFileName().asWChar());
    }
    EXPECT_EQ(files, (std::vector<std::wstring>{L"first.sld", L"last.sld"}));
    ASSERT_EQ(reports.lines.size(), 1u);
    const std::wstring said = zel_LangInterface::langStr(vc_String(L"GRAPHICENTRY_IS_NULL")).wstr();
    EXPECT_EQ(reports.lines[0].rfind(said + L"  ( OBJWGRA / ", 0), 0u) << reports.lines[0];
}

TEST_F(ObjectGraphicsTest, TheNoGraphicMarkLeavesTheOtherBits)
{
    zel_ObjectWithGraphic* o = object();
    o->setOptionBits(0x81, true);
    o->setNoGraphic(true);
    EXPECT_TRUE(o->hasNoGraphic());
    EXPECT_TRUE(o->hasOptionBits(0x01) && o->hasOptionBits(0x80));
    o->setNoGraphic(false);
    EXPECT_FALSE(o->hasNoGraphic());
    EXPECT_TRUE(o->hasOptionBits(0x01) && o->hasOptionBits(0x80));
}

// --- graphic entries -------------------------------------------------------------------------------------------

class GraphicEntriesTest : public ObjectGraphicsTest {
protected:
    struct Entry {
        const wchar_t* file;
        bool isDefault = false;
        const wchar_t* condition = L"";  // "name=value"
        int reality = 2;
        int type = 0;
    };
    // The shared entry of the project database equal to the description.
    ow_GraphicEntry* shared(const Entry& e)
    {
        ow_GraphicEntry local;
        (local.*(&EntryFields::pGraphicKey)).*(&KeyFields::pReal) = e.reality;
        (local.*(&EntryFields::pGraphicKey)).*(&KeyFields::pViewType) = zel_String("PID");
        local.*(&EntryFields::pUcGraphicFileName) = zel_UcString(e.file);
        local.*(&EntryFields::pIsDefaultEntry) = e.isDefault ? 1 : 0;
        local.*(&EntryFields::pGraphicType) = e.type;
        const std::wstring condition = e.condition;
        if (!condition.empty()) {
            const std::size_t eq = condition.find(L'=');
            local.*(&EntryFields::m_sAutoGraphicExchangePropName) = zel_UcString(condition.substr(0, eq).c_str());
            local.*(&EntryFields::m_sAutoGraphicExchangePropValue) = zel_UcString(condition.substr(eq + 1).c_str());
        }
        ow_GraphicEntry* entry = managerOfProject()->graphicEntryFor(&local);
        EXPECT_NE(entry, nullptr);
        return entry;
    }
    ow_GraphicEntryManager* managerOfProject() { return db->accessData(project())->graphicEntryManager; }
    static void setKey(zel_GraphicKey& key, int reality)
    {
        key.*(&KeyFields::pReal) = reality;
        key.*(&KeyFields::pViewType) = zel_String("PID");
    }
    // "file" or "file*" (default-marked) of each linked entry, in list order.
    static std::vector<std::wstring> listed(zel_ObjectWithGraphic* o)
    {
        std::vector<std::wstring> out;
        for (zel_PropertyObject* e : subsOf(o, ow_LinkKind::GRAPHICENTRYLINK)) {
            auto* entry = static_cast<ow_GraphicEntry*>(e);
            out.push_back(std::wstring(entry->getGraphicFileName().asWChar()) +
                          (entry->*(&EntryFields::pIsDefaultEntry) ? L"*" : L""));
        }
        return out;
    }
    static std::wstring chosenFile(zel_GraphicEntry* handle)
    {
        if (!handle)
            return L"<none>";
        std::wstring file = handle->entry()->getGraphicFileName().asWChar();
        zel_GraphicEntry::deleteEntry(&handle);
        return file;
    }
};

using Files = std::vector<std::wstring>;

TEST_F(GraphicEntriesTest, LinkingAndUnlinkingAnnounceOnlyRealChanges)
{
    zel_ObjectWithGraphic* o = object();
    ow_GraphicEntry* a = shared({L"a"});
    o->linkGraphicEntry(a);
    EXPECT_EQ(notices(), (std::vector<Notice>{{o, a, ow_LinkKind::GRAPHICENTRYLINK, true}}));
    o->linkGraphicEntry(a);
    o->linkGraphicEntry(nullptr);
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(listed(o), Files{L"a"});
    EXPECT_EQ(o->unlinkGraphicEntry(shared({L"b"})), -1);
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(o->unlinkGraphicEntry(a), 0);
    EXPECT_EQ(notices(), (std::vector<Notice>{{o, a, ow_LinkKind::GRAPHICENTRYLINK, false}}));
    // The entry itself stays the manager's.
    EXPECT_EQ(shared({L"a"}), a);
}

TEST_F(GraphicEntriesTest, ANewDefaultEntryTakesTheMarkFromTheOneThatApplied)
{
    zel_ObjectWithGraphic* o = object();
    o->linkGraphicEntry(shared({L"old", true}));
    o->linkGraphicEntry(shared({L"other-key", true, L"", 1}));
    ow_GraphicEntry* fresh = shared({L"new", true});
    o->linkGraphicEntry(fresh);
    EXPECT_EQ(listed(o), (Files{L"other-key*", L"old", L"new*"}));
}

TEST_F(GraphicEntriesTest, TheEntryForAKeyWithoutRepair)
{
    const struct {
        const char* name;
        std::vector<Entry> entries;
        const wchar_t* value;  // the object's KIND
        int reality;
        const wchar_t* expected;
    } cases[] = {
        {"nothing for the key", {{L"a", true, L"", 1}}, L"", 2, L"<none>"},
        {"a wildcard before a default", {{L"w", false, L"KIND=*"}, {L"d", true}}, L"x", 2, L"w"},
        {"the last wildcard", {{L"w1", false, L"KIND=*"}, {L"w2", false, L"KIND=*"}}, L"x", 2, L"w2"},
        {"a matching condition beats an earlier default", {{L"d", true}, {L"m", false, L"KIND=x"}}, L"x", 2, L"m"},
        {"a condition on a missing property counts as none", {{L"c", false, L"OTHER=x"}}, L"x", 2, L"c"},
        {"of two defaults the last", {{L"d1", true}, {L"d2", true}}, L"", 2, L"d2"},
        {"a default before plain ones", {{L"p1"}, {L"d", true}, {L"p2"}}, L"", 2, L"d"},
        {"the last plain one", {{L"p1"}, {L"p2"}}, L"", 2, L"p2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel_ObjectWithGraphic* o = object();
        if (*c.value)
            o->setPropertyText(vc_String(L"KIND"), vc_String(c.value), false);
        // Linked as they are, without the default rule of linkGraphicEntry.
        struct Links : zel_ObjectWithGraphic {
            using zel_ObjectWithGraphic::pGraphicEntry;
        };
        for (const Entry& e : c.entries)
            (o->*(&Links::pGraphicEntry)).add(shared(e));
        const Files before = listed(o);
        zel_GraphicKey key;
        setKey(key, c.reality);
        EXPECT_EQ(chosenFile(o->findGraphicEntry(key, false)), c.expected);
        EXPECT_EQ(listed(o), before);
        // Without a graphic for the key the repair changes nothing; of two defaults the first one wins then.
        const bool twoDefaults = std::string(c.name) == "of two defaults the last";
        EXPECT_EQ(chosenFile(o->findGraphicEntry(key, true)), twoDefaults ? L"d1" : c.expected);
        EXPECT_EQ(listed(o), before);
    }
}

// The entries' conditions read the object's value once per look-up: a value changed between two look-ups
// chooses anew, by key alone and by key and graphic type.
TEST_F(GraphicEntriesTest, EachLookUpReadsTheConditionsValueAnew)
{
    zel_ObjectWithGraphic* o = object();
    struct Links : zel_ObjectWithGraphic {
        using zel_ObjectWithGraphic::pGraphicEntry;
    };
    for (const Entry& e : {Entry{L"x", false, L"KIND=x"}, Entry{L"y", false, L"KIND=y"},
                           Entry{L"line-x", false, L"KIND=x", 2, 3}, Entry{L"line-y", false, L"KIND=y", 2, 3}})
        (o->*(&Links::pGraphicEntry)).add(shared(e));
    zel_GraphicKey key;
    setKey(key, 2);
    for (const wchar_t* kind : {L"x", L"y", L"x"}) {
        SCOPED_TRACE(std::string(kind, kind + 1));
        o->setPropertyText(vc_String(L"KIND"), vc_String(kind), false);
        EXPECT_EQ(chosenFile(o->findGraphicEntry(key, false)), kind);
        EXPECT_EQ(chosenFile(o->findGraphicEntryOfType(key, 3)), std::wstring(L"line-") + kind);
    }
}

TEST_F(GraphicEntriesTest, RepairKeepsTheDefaultThatTheGraphicShows)
{
    struct Links : zel_ObjectWithGraphic {
        using zel_ObjectWithGraphic::pGraphicEntry;
    };
    zel_ObjectWithGraphic* o = object();
    ow_GraphicEntry* first = shared({L"first.dwg", true});
    ow_GraphicEntry* second = shared({L"second.dwg", true});
    (o->*(&Links::pGraphicEntry)).add(first);
    (o->*(&Links::pGraphicEntry)).add(second);
    zel_XObjectGraphic* g = graphic(o);
    g->setGraphicEntry(second);
    g->setPropertyText(vc_String(L"P_blockfilename"), vc_String(L"first.dwg"), false);
    zel_GraphicKey key;
    setKey(key, 2);
    EXPECT_EQ(chosenFile(o->findGraphicEntry(key, true)), L"first.dwg");
    EXPECT_EQ(listed(o), (Files{L"first.dwg*", L"second.dwg"}));
    // The graphic showed another file than its entry's: it takes the chosen entry.
    EXPECT_EQ(g->graphicEntry(), first);
}

TEST_F(GraphicEntriesTest, RepairMarksTheGraphicsEntryAsDefault)
{
    struct Links : zel_ObjectWithGraphic {
        using zel_ObjectWithGraphic::pGraphicEntry;
    };
    zel_ObjectWithGraphic* o = object();
    ow_GraphicEntry* a = shared({L"a"});
    ow_GraphicEntry* b = shared({L"b"});
    (o->*(&Links::pGraphicEntry)).add(a);
    (o->*(&Links::pGraphicEntry)).add(b);
    zel_XObjectGraphic* g = graphic(o);
    g->setGraphicEntry(b);
    zel_GraphicKey key;
    setKey(key, 2);
    EXPECT_EQ(chosenFile(o->findGraphicEntry(key, true)), L"b");
    EXPECT_EQ(listed(o), (Files{L"a", L"b*"}));
    // Chosen once more: the marked twin is the default now and nothing moves.
    EXPECT_EQ(chosenFile(o->findGraphicEntry(key, true)), L"b");
    EXPECT_EQ(listed(o), (Files{L"a", L"b*"}));
}

TEST_F(GraphicEntriesTest, EntriesOfAGraphicTypeAndTheEntryOfANewGraphic)
{
    struct Links : zel_ObjectWithGraphic {
        using zel_ObjectWithGraphic::pGraphicEntry;
    };
    zel_ObjectWithGraphic* o = object();
    (o->*(&Links::pGraphicEntry)).add(shared({L"symbol", true}));
    (o->*(&Links::pGraphicEntry)).add(shared({L"line", false, L"", 2, 3}));
    zel_GraphicKey key;
    setKey(key, 2);
    EXPECT_EQ(chosenFile(o->findGraphicEntryOfType(key, 3)), L"line");
    EXPECT_EQ(chosenFile(o->findGraphicEntryOfType(key, 4)), L"<none>");

    // A graphic added without entry gets the one for the first active key that yields one, by its class.
    vc_Collection<zel_GraphicKey>* active = ow_UtilityContext::instance().entryCollection();
    zel_GraphicKey other;
    setKey(other, 1);
    active->append(&other);
    active->append(&key);
    auto* line = makeIn<zel_XConnection>(project());
    o->addObjectGraphic(line);
    auto* plain = makeIn<zel_XObjectGraphic>(project());
    o->addObjectGraphic(plain);
    active->clear();
    ASSERT_NE(line->graphicEntry(), nullptr);
    EXPECT_EQ(std::wstring(line->graphicEntry()->getGraphicFileName().asWChar()), L"line");
    ASSERT_NE(plain->graphicEntry(), nullptr);
    EXPECT_EQ(std::wstring(plain->graphicEntry()->getGraphicFileName().asWChar()), L"symbol");
}

TEST_F(GraphicEntriesTest, HandlesAreDeletedFromTheLastAndANullCountsAsAFailure)
{
    zel_ObjectWithGraphic* o = object();
    o->linkGraphicEntry(shared({L"a"}));
    o->linkGraphicEntry(shared({L"b"}));
    vc_Collection<zel_GraphicEntry> handles;
    o->getGraphicEntries(&handles);
    ASSERT_EQ(handles.count(), 2u);
    EXPECT_EQ(handles.at(0)->owner(), o);
    EXPECT_TRUE(zel_GraphicEntry::deleteAll(handles));
    EXPECT_EQ(handles.count(), 0u);
    o->getGraphicEntries(&handles);
    handles.append(nullptr);
    EXPECT_FALSE(zel_GraphicEntry::deleteAll(handles));
    EXPECT_EQ(handles.count(), 0u);
    zel_GraphicEntry* none = nullptr;
    EXPECT_FALSE(zel_GraphicEntry::deleteEntry(&none));
    // Removing them all leaves the shared entries alone.
    o->removeAllGraphicEntries();
    EXPECT_TRUE(listed(o).empty());
    EXPECT_NE(shared({L"a"}), nullptr);
}

// --- placing graphics through the CAD host -------------------------------------------------------------------

class PlacingGraphicsTest : public GraphicEntriesTest {
protected:
    void TearDown() override
    {
        host.detach();
        ow_UtilityContext::instance().entryCollection()->clear();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        ow_KernelState::instance().setPasting(false);
        ow_KernelState::instance().setCheckRun(false);
        ow_KernelState::instance().setCheckRunOverride(false);
        GraphicEntriesTest::TearDown();
    }
    // A handle of o for the shared entry of the reality with the default scales.
    zel_GraphicEntry* handleFor(zel_ObjectWithGraphic* o, int reality, double scaleX, double scaleY)
    {
        zel_GraphicKey key;
        setKey(key, reality);
        const vc_Collection<zel_TokenString> none;
        ow_GraphicEntry local(key, zel_UcString(L"valve.sld"), zel_String("ZEL-VALV"), 0, zel_UcString(L""), scaleX,
                              scaleY, 1.0, none, zel_String(""));
        ow_GraphicEntry* entry = managerOfProject()->graphicEntryFor(&local);
        EXPECT_NE(entry, nullptr);
        return new zel_GraphicEntry(entry, managerOfProject(), o);
    }
    zel_CadDrawing* drawingOfScale(double scale)
    {
        auto* drawing = makeIn<zel_CadDrawing>(project());
        drawing->setCurrentScale(scale);
        return drawing;
    }
    // The block path the host is given for "valve.sld".
    static std::string blockPath() { return std::string(vc_Environment::bibPath().asChar()) + "valve.dwg"; }

    cadtest::FakeCadHost host;
};

TEST_F(PlacingGraphicsTest, AnInsertedSymbolTakesTheScaleOfTheCurrentDrawing)
{
    const struct {
        const char* name;
        int reality;
        bool hostScalesSymbols;
        bool withDrawing;
        const char* scales;  // x and y as the host gets them
    } cases[] = {
        {"a symbol in a drawing of scale 50", 2, false, true, "100 150"},
        {"a 2D graphic keeps the entry's scales", 1, false, true, "2 3"},
        {"a host that scales symbols itself", 2, true, true, "2 3"},
        {"no current drawing", 2, false, false, "2 3"},
    };
    zel_ObjectWithGraphic* valve = object("ZEL-VALV");
    valve->setName(zel_UcString(L"V-1"));
    host.attach();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.scalesSymbols = c.hostScalesSymbols;
        ow_GlobalContext::instance().setCurrentDrawing(c.withDrawing ? drawingOfScale(50.0) : nullptr);
        zel_GraphicEntry* entry = handleFor(valve, c.reality, 2.0, 3.0);
        host.clearCalls();
        const zel_Point at(1.0, 2.0, 0.0);
        const zel_Angle turned(0.5);
        zel_XObjectGraphic* made = valve->insertGraphic(entry, &at, 1.0, 1.0, &turned);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->graphicObject(), valve);
        const std::string inserted = "insertBlock valve.sld " + blockPath() + " V-1 (1,2,0) " + c.scales + " 0.5";
        EXPECT_NE(std::find(host.calls().begin(), host.calls().end(), inserted), host.calls().end())
            << host.transcript();
        // The graphic shows a block reference of the valve's block, placed, scaled and turned so.
        const cad::Entity* block =
            host.drawing().entity(std::wstring(zel_UcString(made->getHandles().asChar()).asWChar()));
        ASSERT_NE(block, nullptr) << made->getHandles().asChar();
        EXPECT_EQ(block->blockName, L"VALVE");
        EXPECT_EQ(cad::pointText(block->insertion), "(1.0000, 2.0000, 0.0000)");
        EXPECT_EQ(cad::pointText(block->scale),
                  c.scales == std::string("100 150") ? "(100.0000, 150.0000, 1.0000)" : "(2.0000, 3.0000, 1.0000)");
        EXPECT_EQ(cad::fixedText(block->rotation), cad::fixedText(cad::radiansToDegrees(0.5)));
        EXPECT_NE(entry->entry(), nullptr) << "the handle stays the caller's";
        delete entry;
    }
}

TEST_F(PlacingGraphicsTest, AnInsertedSymbolBringsItsBlocksMarkersAsConnectionMarkers)
{
    zel_ObjectWithGraphic* valve = object("ZEL-VALV");
    host.defineBlock(L"VALVE", {{{-1, 0, 0}, {-1, 0, 0}, L"CONNECT", 1}, {{1, 0, 0}, {1, 0, 0}, L"CONNECT", 2}});
    host.attach();
    ow_GlobalContext::instance().setCurrentDrawing(drawingOfScale(1.0));
    zel_GraphicEntry* entry = handleFor(valve, 1, 1.0, 1.0);
    const zel_Point at(10.0, 20.0, 0.0);
    const zel_Angle upright(M_PI / 2);
    zel_XObjectGraphic* made = valve->insertGraphic(entry, &at, 1.0, 1.0, &upright);
    delete entry;
    ASSERT_NE(made, nullptr);
    vc_Collection<zel_XConnectionMarker> markers;
    made->getConnectionMarkers(markers);
    ASSERT_EQ(markers.count(), 2u);
    const std::string block = made->getHandles().asChar();
    EXPECT_EQ(cadtest::markersOf(host, block),
              std::string(markers.at(0)->getHandles().asChar()) + ";" + markers.at(1)->getHandles().asChar());
    for (std::uint32_t i = 0; i < markers.count(); ++i) {
        SCOPED_TRACE(i);
        zel_XConnectionMarker* m = markers.at(i);
        EXPECT_TRUE(m->isSubGraphic());
        EXPECT_EQ(m->getPositionIndex(), int(i));
        EXPECT_EQ(m->objectGraphic(), made);
        // The marker stands where its entity is: the block turned upright puts the first below the second.
        const std::string entity = m->getHandles().asChar();
        EXPECT_EQ(cadtest::pointOf(host, entity), i == 0 ? "(10,19,0)" : "(10,21,0)");
        EXPECT_TRUE(m->getOrigin() == zel_Point(10.0, i == 0 ? 19.0 : 21.0, 0.0));
    }
}

TEST_F(PlacingGraphicsTest, WithoutAHostOrAChangeNothingIsInserted)
{
    zel_ObjectWithGraphic* valve = object("ZEL-VALV");
    zel_GraphicEntry* entry = handleFor(valve, 2, 1.0, 1.0);
    const zel_Point at;
    const zel_Angle none;
    // No host attached: no graphic, and the assembly rules still run (answering for no graphic).
    EXPECT_EQ(valve->insertGraphic(entry, &at, 1.0, 1.0, &none), nullptr);
    EXPECT_EQ(valve->placeDefaultGraphic(), nullptr);
    // An object that may not change asks no host.
    host.attach();
    RefusingObject refusing;
    EXPECT_EQ(refusing.insertGraphic(entry, &at, 1.0, 1.0, &none), nullptr);
    EXPECT_EQ(refusing.placeDefaultGraphic(), nullptr);
    EXPECT_TRUE(host.calls().empty()) << host.transcript();
    // A host that inserts nothing answers null.
    host.failing.insert("insertBlock");
    EXPECT_EQ(valve->insertGraphic(entry, &at, 1.0, 1.0, &none), nullptr);
    delete entry;
}

TEST_F(PlacingGraphicsTest, TheDefaultGraphicIsTheFirstActiveKeysEntryAtTheOriginUnscaled)
{
    struct Links : zel_ObjectWithGraphic {
        using zel_ObjectWithGraphic::pGraphicEntry;
    };
    zel_ObjectWithGraphic* valve = object("ZEL-VALV");
    valve->setName(zel_UcString(L"V-1"));
    zel_GraphicEntry* entry = handleFor(valve, 2, 2.0, 3.0);
    (valve->*(&Links::pGraphicEntry)).add(entry->entry());
    delete entry;
    zel_GraphicKey twoD;
    setKey(twoD, 1);
    zel_GraphicKey symbol;
    setKey(symbol, 2);
    host.attach();
    ow_GlobalContext::instance().setCurrentDrawing(drawingOfScale(50.0));

    // No active key yields an entry: nothing is inserted.
    ow_UtilityContext::instance().entryCollection()->append(&twoD);
    EXPECT_EQ(valve->placeDefaultGraphic(), nullptr);
    EXPECT_TRUE(host.calls().empty()) << host.transcript();

    ow_UtilityContext::instance().entryCollection()->append(&symbol);
    zel_XObjectGraphic* placed = valve->placeDefaultGraphic();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->graphicObject(), valve);
    EXPECT_EQ(host.calls().front(), "insertBlock valve.sld " + blockPath() + " V-1 (0,0,0) 1 1 0");
    // The rest is the new graphic taking its entity (E1) over.
    cadtest::expectGolden("object_default_graphic.txt", host.transcript());
    EXPECT_EQ(host.drawing().entityCount(), 1u);
    EXPECT_EQ(cadtest::pointOf(host, "E1"), "(0,0,0)");
}

// A recalculated plant object empties its cached tree text; that shows whether adding a graphic recalculated
// the object.
TEST_F(PlacingGraphicsTest, AGraphicThatJoinsItsDrawingRecalculatesACountedObject)
{
    const struct {
        const char* name;
        bool host = true;
        bool handle = true;
        bool project = true;
        const wchar_t* countable = L"";
        bool pasting = false;
        bool checkRun = false;
        bool checkRunOverride = false;
        bool recalculated = true;
    } cases[] = {
        {"joined, counted"},
        {"no host: the graphic does not join", false, true, true, L"", false, false, false, false},
        {"a graphic without entity", true, false, true, L"", false, false, false, false},
        {"no current project", true, true, false, L"", false, false, false, false},
        {"an object that does not count", true, true, true, L"0", false, false, false, false},
        {"while the clipboard pastes", true, true, true, L"", true, false, false, false},
        {"during a check run", true, true, true, L"", false, true, false, false},
        {"during a check run with the switch on", true, true, true, L"", false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel_WorldObject* counted = plant("ZEL-PIPE", 2);
        if (*c.countable)
            counted->setPropertyText(vc_String(L"COUNTABLEFLAG"), vc_String(c.countable), false);
        counted->setPropertyText(vc_String(L"P_viewstring"), vc_String(L"cached"), false);
        ASSERT_EQ(counted->getPropertyValue(L"P_viewstring"), L"cached");
        auto* placed = makeIn<zel_XObjectGraphic>(project());
        // A graphic joins its object's drawing only when it lies in a drawing.
        makeIn<zel_CadDrawing>(project())->addXCadObject(placed);
        if (c.handle)
            placed->appendHandle(zel_UcString(L"E7"));
        if (c.host)
            host.attach();
        ow_GlobalContext::instance().setCurrentProject(c.project ? makeIn<zel_PropertyObject>(project()) : nullptr,
                                                       false);
        ow_KernelState::instance().setPasting(c.pasting);
        ow_KernelState::instance().setCheckRun(c.checkRun);
        ow_KernelState::instance().setCheckRunOverride(c.checkRunOverride);
        host.clearCalls();
        counted->addObjectGraphic(placed);
        ow_KernelState::instance().setPasting(false);
        ow_KernelState::instance().setCheckRun(false);
        ow_KernelState::instance().setCheckRunOverride(false);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        EXPECT_EQ(counted->getPropertyValue(L"P_viewstring"), c.recalculated ? L"$empty$" : L"cached");
        EXPECT_EQ(placed->graphicObject(), counted);
        if (c.host && c.handle) {
            // The object's type goes to the entity first; the layer settings and texts follow.
            ASSERT_FALSE(host.calls().empty());
            EXPECT_EQ(host.calls().front(), "setEntityObjectType E7 ZEL-PIPE") << host.transcript();
        }
        host.detach();
    }
}

TEST_F(PlacingGraphicsTest, HighlightingReachesEveryGraphicsEntitiesOnlyWithAHost)
{
    zel_ObjectWithGraphic* valve = object("ZEL-VALV");
    for (const wchar_t* handles : {L"E1", L"E2"}) {
        zel_XObjectGraphic* placed = graphic(valve);
        placed->appendHandle(zel_UcString(handles));
    }
    valve->highlightObjectGraphics();  // no host: nothing to reach
    host.attach();
    valve->highlightObjectGraphics();
    std::vector<std::string> highlighted;
    for (const std::string& line : host.calls())
        if (line.rfind("highlightEntity", 0) == 0)
            highlighted.push_back(line);
    EXPECT_EQ(highlighted, (std::vector<std::string>{"highlightEntity E1", "highlightEntity E2"}));
}

// The host is told again which entities show which graphics: every handle of every graphic of every world
// object of the project, type master by type master, with the graphic it belongs to.
class HandleRecorder : public cadtest::FakeCadHost {
public:
    void linkEntity(const zel_UcString& handle, zel_XCadObject* object) override
    {
        linked.emplace_back(cadtest::narrow(handle), object);
        FakeCadHost::linkEntity(handle, object);
    }
    std::vector<std::pair<std::string, zel_XCadObject*>> linked;
};

TEST_F(ObjectGraphicsTest, TheProjectsObjectsHandTheirGraphicsHandlesToTheHost)
{
    auto* owner = makeIn<zel_Project>(project());
    zel_WorldObject* pipe = plant("ZEL-PIPE", 2);
    zel_WorldObject* pump = plant("ZEL-PUMP", 2);
    zel_WorldObject* bare = plant("ZEL-PIPE", 2);
    zel_WorldObject* outside = plant("ZEL-PIPE", 2);
    for (zel_WorldObject* o : {pipe, pump, bare})
        owner->addWorldObject(o);
    zel_XObjectGraphic* g1 = graphic(pipe);
    zel_XObjectGraphic* g2 = graphic(pipe);
    zel_XObjectGraphic* g3 = graphic(pump);
    graphic(bare);  // a graphic without entities
    g1->appendHandle(zel_UcString(L"E1"));
    g1->appendHandle(zel_UcString(L"E2"));
    g2->appendHandle(zel_UcString(L"E3"));
    g3->appendHandle(zel_UcString(L"E4"));
    graphic(outside)->appendHandle(zel_UcString(L"E9"));

    // Without a host nothing is handed anywhere; the type masters are counted all the same.
    EXPECT_EQ(owner->updateCadHandles(), 2);
    HandleRecorder recorder;
    recorder.attach();
    EXPECT_EQ(owner->updateCadHandles(), 2);
    using Linked = std::vector<std::pair<std::string, zel_XCadObject*>>;
    EXPECT_EQ(recorder.linked, (Linked{{"E1", g1}, {"E2", g1}, {"E3", g2}, {"E4", g3}}));
    recorder.linked.clear();
    pump->sendGraphicHandles();
    EXPECT_EQ(recorder.linked, (Linked{{"E4", g3}}));
    recorder.detach();
}

// Locking a pipeline's 3D passes the lock to its direct structure and composite subs (drawings aside) and has
// their 3D graphics drawn again as a whole, whether the lock is set or cleared; other graphics and the
// pipeline's own stay as they are.
TEST_F(ObjectGraphicsTest, ThreeDLockingMarksTheThreeDGraphicsOfTheSubs)
{
    constexpr o_4b kMarks = zel_XCadObject::Moved | zel_XCadObject::UpdatePending;
    zel_WorldObject* line = plant("ZEL-PLIN", 1);
    zel_WorldObject* part = plant("ZEL-PIPE", 2);
    zel_WorldObject* filed = plant("ZEL-VALV", 2);
    zel_WorldObject* deeper = plant("ZEL-PIPE", 2);
    auto* drawing = makeIn<zel_CadDrawing>(project());
    ASSERT_EQ(line->addSubObject(part, ow_LinkKind::COMPOSITE), 1);
    ASSERT_EQ(line->addSubObject(filed, ow_LinkKind::STRUCTURE), 1);
    ASSERT_EQ(part->addSubObject(deeper, ow_LinkKind::STRUCTURE), 1);
    ASSERT_EQ(line->addSubObject(drawing, ow_LinkKind::STRUCTURE), 1);
    zel_XObjectGraphic* own3d = graphic(line, zel_GraphicKey::Real3D);
    zel_XObjectGraphic* part3d = graphic(part, zel_GraphicKey::Real3D);
    zel_XObjectGraphic* part2d = graphic(part, zel_GraphicKey::Real2D);
    zel_XObjectGraphic* partNoEntry = graphic(part);
    zel_XObjectGraphic* filed3d = graphic(filed, zel_GraphicKey::Real3D);
    zel_XObjectGraphic* deeper3d = graphic(deeper, zel_GraphicKey::Real3D);
    const std::vector<zel_XObjectGraphic*> all{own3d, part3d, part2d, partNoEntry, filed3d, deeper3d};
    const std::vector<zel_XObjectGraphic*> marked{part3d, filed3d};

    for (const bool lock : {true, false}) {
        SCOPED_TRACE(lock ? "locked" : "unlocked");
        for (zel_XObjectGraphic* g : all)
            plantlinks::xOptionsOf(g) = 0;
        line->set3dLockWithParts(lock);
        EXPECT_EQ(line->is3dLocked(), lock);
        EXPECT_EQ(part->is3dLocked(), lock);
        EXPECT_EQ(filed->is3dLocked(), lock);
        EXPECT_FALSE(deeper->is3dLocked());
        EXPECT_FALSE(drawing->is3dLocked());
        for (zel_XObjectGraphic* g : all) {
            const bool expected = std::find(marked.begin(), marked.end(), g) != marked.end();
            EXPECT_EQ(plantlinks::xOptionsOf(g) & kMarks, expected ? kMarks : 0);
        }
    }
}
}  // namespace
}  // namespace storetest
