// Cross-reference markers on real databases: the markers of a project grouped by name and scope, OUT markers
// joined to the IN marker that follows them by drawing number, sheet and x position, the index filled anew
// for another current project, and the update callback meeting deleted markers without reading them.

#include "formula_test_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_CrossRefIndex.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_Point.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class CrossReferenceTest : public formulatest::FormulaTest {
protected:
    void SetUp() override
    {
        FormulaTest::SetUp();
        ow_GlobalContext::instance().setCurrentProject(project, false);
    }
    void TearDown() override
    {
        index.reset();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        FormulaTest::TearDown();
    }

    // A drawing of the project with its sheet and drawing number.
    zel_CadDrawing* sheet(int number, const wchar_t* drawingNumber = L"d-100")
    {
        m_dom->set_default_db("plant.prj");
        auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        m_dom->set_default_db("plant.sys");
        drawing->setPropertyText(vc_String("SHEET"), vc_String(std::to_wstring(number).c_str()), false);
        drawing->setPropertyText(vc_String("INT_DRAWINGNO"), vc_String(drawingNumber), false);
        return drawing;
    }
    // A marker named "MARKERNAME" with an "OUT" or "IN" point, shown at x on the drawing (none: no graphic).
    zel_WorldObject* marker(const wchar_t* label, const wchar_t* name, const char* point, zel_CadDrawing* drawing,
                            double x = 0, const wchar_t* mode = nullptr)
    {
        zel_WorldObject* object = make("ZEL-CREF", label);
        object->setPropertyText(vc_String("MARKERNAME"), vc_String(name), false);
        if (mode)
            object->setPropertyText(vc_String("CREFMODE"), vc_String(mode), false);
        object->createConnectionPoint(zel_String(point), zel_String(""));
        if (drawing) {
            m_dom->set_default_db("plant.prj");
            auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
            m_dom->set_default_db("plant.sys");
            object->addObjectGraphic(graphic);
            drawing->addXCadObject(graphic);
            graphic->setOrigin(zel_Point(x, 0, 0));
        }
        labels[object] = label;
        return object;
    }
    // "label-label" for every connection between the points of the markers, each once, in marker order.
    std::vector<std::string> pairs(const std::vector<zel_WorldObject*>& markers)
    {
        std::vector<std::string> found;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            vc_Collection<zel_ConnectionPoint> points;
            markers[i]->getConnectionPoints(points);
            for (std::uint32_t p = 0; p < points.count(); ++p) {
                vc_Collection<zel_ConnectionPoint> partners;
                points.at(p)->getConnectedPoints(partners);
                for (std::uint32_t q = 0; q < partners.count(); ++q) {
                    auto* other = dynamic_cast<zel_WorldObject*>(partners.at(q)->getGraphicObject());
                    for (std::size_t j = i + 1; j < markers.size(); ++j)
                        if (markers[j] == other)
                            found.push_back(name(markers[i]) + "-" + name(other));
                }
            }
        }
        return found;
    }
    std::string name(zel_PropertyObject* object) { return vc_String(labels[object].c_str()).asChar(); }
    void connectGroupOf(const wchar_t* key)
    {
        vc_Collection<zel_ObjectWithGraphic> group;
        index.groupByKey(vc_String(key), group);
        EXPECT_TRUE(index.connectGroup(group));
    }

    ow_CrossRefIndex index;
    std::map<zel_PropertyObject*, std::wstring> labels;
};

using Pairs = std::vector<std::string>;

// The table of connections after the group of each case was connected.
TEST_F(CrossReferenceTest, OutMarkersAreJoinedToTheInMarkerThatFollowsThem)
{
    struct Spec {
        const wchar_t* label;
        const char* point;
        int sheet;
        double x;
    };
    struct Case {
        const char* title;
        std::vector<Spec> markers;
        Pairs expected;
    };
    const std::vector<Case> cases = {
        {"OUT, IN, IN on sheets 1 to 3",
         {{L"out1", "OUT", 1, 0}, {L"in2", "IN", 2, 0}, {L"in3", "IN", 3, 0}},
         {"out1-in2"}},
        {"the order is by sheet, not by creation",
         {{L"in3", "IN", 3, 0}, {L"out1", "OUT", 1, 0}, {L"in2", "IN", 2, 0}},
         {"out1-in2"}},
        {"two OUT markers are joined", {{L"outA", "OUT", 1, 0}, {L"outB", "OUT", 2, 0}}, {"outA-outB"}},
        {"on one sheet by x", {{L"inR", "IN", 1, 50}, {L"out", "OUT", 1, 10}, {L"inL", "IN", 1, 20}}, {"out-inL"}},
        {"two runs",
         {{L"o1", "OUT", 1, 0}, {L"i2", "IN", 2, 0}, {L"o3", "OUT", 3, 0}, {L"i4", "IN", 4, 0}},
         {"o1-i2", "o3-i4"}},
        {"alone", {{L"single", "OUT", 1, 0}}, {}},
    };
    int group = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::wstring key = L"K" + std::to_wstring(++group);
        std::vector<zel_WorldObject*> made;
        for (const Spec& s : c.markers)
            made.push_back(marker(s.label, key.c_str(), s.point, sheet(s.sheet), s.x));
        index.reset();
        connectGroupOf(key.c_str());
        EXPECT_EQ(pairs(made), c.expected);
    }
}

// A lone marker, and a marker whose name became "no value", lose every IN and OUT connection.
TEST_F(CrossReferenceTest, AMarkerLeavingItsGroupIsDisconnected)
{
    zel_WorldObject* out = marker(L"out", L"A", "OUT", sheet(1));
    zel_WorldObject* in = marker(L"in", L"A", "IN", sheet(2));
    connectGroupOf(L"A");
    ASSERT_EQ(pairs({out, in}), Pairs{"out-in"});

    out->setPropertyText(vc_String("MARKERNAME"), vc_String("999999999"), false);
    index.propertyChanged(out, vc_String(L"MARKERNAME"), vc_String(L"A"), vc_String(L"999999999"));
    EXPECT_EQ(pairs({out, in}), Pairs{});
    EXPECT_EQ(index.positionOf(out), -1);
    EXPECT_GE(index.positionOf(in), 0);
}

TEST_F(CrossReferenceTest, KeysByNameAndScope)
{
    zel_CadDrawing* drawing = sheet(1);
    struct Case {
        const char* title;
        const wchar_t* mode;
        bool empty;
        bool plain;
    };
    const Case cases[] = {
        {"no mode: the name", nullptr, false, true},
        {"no value: the name", L"999999999", false, true},
        {"a type none of the majors has: no key", L"ZEL-PLNT", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_WorldObject* m = marker(L"m", L"NAME", "OUT", drawing, 0, c.mode);
        const vc_String key = ow_CrossRefIndex::markerKey(m);
        EXPECT_EQ(key.length() == 0, c.empty);
        EXPECT_EQ(key == vc_String(L"NAME"), c.plain);
    }
}

// A mode names the type of the scope: the first major of that type, over structure and composite links at any
// depth ("CadDrawing": only the direct majors), gives its LOID text after the name.
TEST_F(CrossReferenceTest, AScopeModeKeysTheMarkerByTheMajorOfThatType)
{
    zel_WorldObject* plant = make("ZEL-PLNT", L"plant");
    zel_WorldObject* unit = make("ZEL-UNIT", L"unit");
    ASSERT_NE(plant->addSubObject(unit, 8), 0);
    const std::string plantLoid = theDatabase().loidText(plant).asChar();
    const std::string unitLoid = theDatabase().loidText(unit).asChar();
    struct Case {
        const char* title;
        const wchar_t* mode;
        zel_WorldObject* major;  // the marker's direct major
        int linkKind;
        std::string expected;
    };
    const Case cases[] = {
        {"the direct major of the type", L"ZEL-UNIT", unit, 8, "NAME" + unitLoid},
        {"a composite major counts as well", L"ZEL-UNIT", unit, 4, "NAME" + unitLoid},
        {"the major of the major", L"ZEL-PLNT", unit, 8, "NAME" + plantLoid},
        {"no major of the type: no key", L"ZEL-AREA", unit, 8, ""},
        {"a connected major is no scope", L"ZEL-UNIT", unit, 32, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_WorldObject* m = marker(L"m", L"NAME", "OUT", nullptr, 0, c.mode);
        ASSERT_NE(c.major->addSubObject(m, c.linkKind), 0);
        EXPECT_EQ(std::string(ow_CrossRefIndex::markerKey(m).asChar()), c.expected);
    }

    // Two markers of one name pair only within their scope.
    zel_WorldObject* otherUnit = make("ZEL-UNIT", L"other unit");
    zel_WorldObject* out = marker(L"out", L"S", "OUT", sheet(1), 0, L"ZEL-UNIT");
    zel_WorldObject* inSame = marker(L"inSame", L"S", "IN", sheet(2), 0, L"ZEL-UNIT");
    zel_WorldObject* inOther = marker(L"inOther", L"S", "IN", sheet(2), 0, L"ZEL-UNIT");
    unit->addSubObject(out, 8);
    unit->addSubObject(inSame, 8);
    otherUnit->addSubObject(inOther, 8);
    index.reset();
    index.reconnectGroupOf(out);
    EXPECT_EQ(pairs({out, inSame, inOther}), Pairs{"out-inSame"});
    index.reconnectGroupOf(inOther);
    EXPECT_EQ(pairs({out, inSame, inOther}), Pairs{"out-inSame"});
}

// A changed sheet or drawing number reorders every group while a drawing is current; the same value, or no
// current drawing, changes nothing.
TEST_F(CrossReferenceTest, ASheetChangeReordersTheGroups)
{
    struct Case {
        const char* title;
        const wchar_t* name;
        const wchar_t* oldValue;
        const wchar_t* newValue;
        bool current;
        Pairs expected;
    };
    const Case cases[] = {
        {"a new sheet", L"SHEET", L"2", L"4", true, {"out-in3"}},
        {"a new drawing number", L"INT_DRAWINGNO", L"d-100", L"e-100", true, {"out-in3"}},
        {"the same sheet", L"SHEET", L"2", L"2", true, {"out-in2"}},
        {"no current drawing", L"SHEET", L"2", L"4", false, {"out-in2"}},
        {"another property", L"P_name", L"2", L"4", true, {"out-in2"}},
    };
    int group = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::wstring key = L"R" + std::to_wstring(++group);
        zel_CadDrawing* first = sheet(1);
        zel_CadDrawing* second = sheet(2);
        zel_WorldObject* out = marker(L"out", key.c_str(), "OUT", first);
        zel_WorldObject* in2 = marker(L"in2", key.c_str(), "IN", second);
        zel_WorldObject* in3 = marker(L"in3", key.c_str(), "IN", sheet(3));
        index.reset();
        connectGroupOf(key.c_str());
        ASSERT_EQ(pairs({out, in2, in3}), Pairs{"out-in2"});
        // The second sheet now comes after the third (a later sheet, or a drawing number after "D-100").
        if (std::wstring(c.name) == L"SHEET")
            second->setPropertyText(vc_String("SHEET"), vc_String(c.newValue), false);
        else if (std::wstring(c.name) == L"INT_DRAWINGNO")
            second->setPropertyText(vc_String("INT_DRAWINGNO"), vc_String(c.newValue), false);
        ow_GlobalContext::instance().setCurrentDrawing(c.current ? first : nullptr);
        index.propertyChanged(second, vc_String(c.name), vc_String(c.oldValue), vc_String(c.newValue));
        EXPECT_EQ(pairs({out, in2, in3}), c.expected);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        // Whatever the case left, the markers leave the next case's groups alone.
        for (zel_WorldObject* m : {out, in2, in3})
            m->setPropertyText(vc_String("MARKERNAME"), vc_String("999999999"), false);
    }
}

// A marker deleted while the index was not told is passed over: the rest of its group is joined without it.
TEST_F(CrossReferenceTest, AMarkerDeletedUnnoticedLeavesItsGroupJoinedWithoutIt)
{
    zel_WorldObject* out = marker(L"out", L"A", "OUT", sheet(1));
    zel_WorldObject* gone = marker(L"gone", L"A", "IN", sheet(2));
    zel_WorldObject* in = marker(L"in", L"A", "IN", sheet(3));
    connectGroupOf(L"A");
    ASSERT_EQ(pairs({out, gone, in}), Pairs{"out-gone"});
    ASSERT_EQ(index.count(), 3u);

    gone->deleteObject();
    commit();
    index.reconnectGroupOf(out);
    EXPECT_EQ(pairs({out, in}), Pairs{"out-in"});
    vc_Collection<zel_ObjectWithGraphic> group;
    index.groupByKey(vc_String(L"A"), group);
    EXPECT_EQ(group.count(), 2u);
}

// The index belongs to the current project: after another project became current its groups are that
// project's markers, not the first project's.
TEST_F(CrossReferenceTest, TheIndexIsFilledAnewForAnotherProject)
{
    zel_WorldObject* first = marker(L"first", L"A", "OUT", sheet(1));
    vc_Collection<zel_ObjectWithGraphic> group;
    index.groupByKey(vc_String(L"A"), group);
    ASSERT_EQ(group.count(), 1u);
    EXPECT_EQ(group.at(0), first);

    zel_Project* other = newProject();
    zel_Project* before = project;
    project = other;
    zel_WorldObject* second = marker(L"second", L"A", "OUT", sheet(1));
    ow_GlobalContext::instance().setCurrentProject(other, false);
    index.groupByKey(vc_String(L"A"), group);
    ASSERT_EQ(group.count(), 1u);
    EXPECT_EQ(group.at(0), second);

    ow_GlobalContext::instance().setCurrentProject(before, false);
    index.groupByKey(vc_String(L"A"), group);
    ASSERT_EQ(group.count(), 1u);
    EXPECT_EQ(group.at(0), first);

    // Without a current project there is nothing to group.
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    index.groupByKey(vc_String(L"A"), group);
    EXPECT_EQ(group.count(), 0u);
}

// A deletion notice arrives after the marker is gone: the index drops it and reconnects the rest of its
// group, reading neither the deleted marker nor its record's object.
TEST_F(CrossReferenceTest, TheUpdateCallbackNeverReadsADeletedMarker)
{
    zel_WorldObject* out = marker(L"out", L"A", "OUT", sheet(1));
    zel_WorldObject* in = marker(L"in", L"A", "IN", sheet(2));
    zel_WorldObject* gone = marker(L"gone", L"A", "IN", sheet(3));
    connectGroupOf(L"A");
    ASSERT_EQ(pairs({out, in, gone}), Pairs{"out-in"});
    ASSERT_EQ(index.count(), 3u);

    vc_Collection<vc_DeleteAction> deletes;
    deletes.append(new vc_DeleteAction(gone));
    gone->deleteObject();
    commit();  // the deleted marker's memory is given back: reading it now would be caught

    const vc_Collection<vc_LinkAction> links;
    const vc_Collection<vc_ChangeAction> changes;
    const vc_Collection<vc_Action> created;
    EXPECT_TRUE(vskr_XRefMarkerList::onUpdate(&index, links, changes, created, deletes));
    EXPECT_EQ(index.count(), 2u);
    EXPECT_EQ(index.positionOf(gone), -1);
    EXPECT_EQ(pairs({out, in}), Pairs{"out-in"});
    deletes.clearAndDestroy();
}

// Reconnecting everything leaves the markers without a name and the groups with a marker that cannot be
// grouped as they are, like every other reconnection.
TEST_F(CrossReferenceTest, ReconnectingAllPassesOverUnnamedAndUngroupableMarkers)
{
    zel_WorldObject* a = marker(L"a", L"999999999", "OUT", sheet(1));
    zel_WorldObject* b = marker(L"b", L"999999999", "IN", sheet(2));
    zel_WorldObject* c = marker(L"c", L"B", "OUT", sheet(1));
    zel_WorldObject* d = marker(L"d", L"B", "IN", nullptr);
    // d's graphic lies in no drawing and came from elsewhere: its group may not be touched.
    m_dom->set_default_db("plant.prj");
    auto* loose = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
    m_dom->set_default_db("plant.sys");
    loose->setLoids(17, 0);
    d->addObjectGraphic(loose);
    ASSERT_FALSE(ow_CrossRefIndex::isGroupable(d));
    zel_CadDrawing* drawing = sheet(1);
    ow_GlobalContext::instance().setCurrentDrawing(drawing);

    EXPECT_TRUE(index.refresh());
    EXPECT_EQ(pairs({a, b}), Pairs{});
    EXPECT_EQ(pairs({c, d}), Pairs{});

    // Once d lies in a drawing its group is joined.
    drawing->addXCadObject(loose);
    EXPECT_TRUE(index.refresh());
    EXPECT_EQ(pairs({c, d}), Pairs{"c-d"});

    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    EXPECT_FALSE(index.refresh());
}

// Notices of the update manager: a renamed marker moves to its new group, a new graphic of a marker enters
// it into the index.
TEST_F(CrossReferenceTest, NoticesMoveMarkersBetweenGroups)
{
    zel_WorldObject* out = marker(L"out", L"A", "OUT", sheet(1));
    zel_WorldObject* in = marker(L"in", L"A", "IN", sheet(2));
    zel_WorldObject* other = marker(L"other", L"B", "IN", sheet(2));
    connectGroupOf(L"A");
    ASSERT_EQ(pairs({out, in, other}), Pairs{"out-in"});

    out->setPropertyText(vc_String("MARKERNAME"), vc_String("B"), false);
    vc_Collection<vc_ChangeAction> changes;
    changes.append(new vc_ChangeAction(out, "MARKERNAME", L"A", L"B", 0));
    const vc_Collection<vc_LinkAction> links;
    const vc_Collection<vc_Action> none;
    const vc_Collection<vc_DeleteAction> deletes;
    EXPECT_TRUE(index.handleUpdate(links, changes, none, deletes));
    changes.clearAndDestroy();
    EXPECT_EQ(pairs({out, in, other}), Pairs{"out-other"});

    // A marker placed after the index was filled comes in with its graphic.
    zel_WorldObject* late = marker(L"late", L"C", "OUT", nullptr);
    EXPECT_EQ(index.positionOf(late), -1);
    m_dom->set_default_db("plant.prj");
    auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
    m_dom->set_default_db("plant.sys");
    late->addObjectGraphic(graphic);
    vc_Collection<vc_Action> created;
    created.append(new vc_Action(graphic));
    EXPECT_TRUE(index.handleUpdate(links, vc_Collection<vc_ChangeAction>(), created, deletes));
    created.clearAndDestroy();
    EXPECT_GE(index.positionOf(late), 0);
}

TEST_F(CrossReferenceTest, MarkersTurnBetweenIncomingAndOutgoing)
{
    zel_WorldObject* m = marker(L"m", L"A", "OUT", nullptr);
    int direction = 0;
    ASSERT_TRUE(ow_CrossRefIndex::hasDirection(m, direction));
    EXPECT_EQ(direction, 1);
    ow_CrossRefIndex::makeIncoming(m);
    ASSERT_TRUE(ow_CrossRefIndex::hasDirection(m, direction));
    EXPECT_EQ(direction, -1);
    EXPECT_EQ(m->findConnectionPoint(zel_String("OUT")), nullptr);
    ow_CrossRefIndex::makeOutgoing(m);
    ASSERT_TRUE(ow_CrossRefIndex::hasDirection(m, direction));
    EXPECT_EQ(direction, 1);
    EXPECT_EQ(m->findConnectionPoint(zel_String("IN")), nullptr);

    ow_CrossRefIndex::clearMarkerName(m, zel_String("ZEL-CREF"));
    EXPECT_EQ(m->getPropertyValue(L"MARKERNAME").length(), 0);
}

// The drawing command reconnects the groups of the markers shown in the current drawing.
TEST_F(CrossReferenceTest, TheMarkersOfTheCurrentDrawingAreReconnected)
{
    zel_CadDrawing* first = sheet(1);
    zel_WorldObject* out = marker(L"out", L"A", "OUT", first);
    zel_WorldObject* in = marker(L"in", L"A", "IN", sheet(2));
    EXPECT_FALSE(index.reconnectDrawing());
    EXPECT_EQ(pairs({out, in}), Pairs{});
    ow_GlobalContext::instance().setCurrentDrawing(first);
    EXPECT_TRUE(index.reconnectDrawing());
    EXPECT_EQ(pairs({out, in}), Pairs{"out-in"});
}

// The update after the drawing changed: the two markers the current drawing shows were renamed while the
// index was not told; each is indexed under its name as it is now and joined to the partner of that name,
// and the stale groups are joined again without them. Without a current drawing nothing changes.
TEST_F(CrossReferenceTest, TheCurrentDrawingsMarkersFindThePartnersOfTheirNamesAsTheyAreNow)
{
    zel_CadDrawing* first = sheet(1);
    zel_CadDrawing* second = sheet(2);
    zel_WorldObject* outA = marker(L"outA", L"A", "OUT", first, 0);
    zel_WorldObject* outB = marker(L"outB", L"B", "OUT", first, 10);
    zel_WorldObject* inA = marker(L"inA", L"A", "IN", second);
    zel_WorldObject* inB = marker(L"inB", L"B", "IN", second);
    ASSERT_TRUE(index.load());
    outA->setPropertyText(vc_String("MARKERNAME"), vc_String(L"B"), false);
    outB->setPropertyText(vc_String("MARKERNAME"), vc_String(L"A"), false);

    EXPECT_FALSE(index.updateDrawingCrossReferences());
    EXPECT_EQ(pairs({outA, outB, inA, inB}), Pairs{});
    ow_GlobalContext::instance().setCurrentDrawing(first);
    EXPECT_TRUE(index.updateDrawingCrossReferences());
    EXPECT_EQ(pairs({outA, outB, inA, inB}), (Pairs{"outA-inB", "outB-inA"}));
    EXPECT_EQ(ow_CrossRefIndex::markerKey(outA), vc_String(L"B"));
    vc_Collection<zel_ObjectWithGraphic> group;
    index.groupByKey(vc_String(L"B"), group);
    EXPECT_EQ(group.count(), 2u);
    EXPECT_GE(group.indexOf(outA), 0) << "indexed under its name as it is now";
}

TEST_F(CrossReferenceTest, TheUtilityContextHandsOutTheIndex)
{
    EXPECT_EQ(static_cast<vskr_XRefMarkerList*>(ow_CrossRefIndex::instance()),
              ow_UtilityContext::instance().crossRefMarkers());
}

}  // namespace
