// Objects with graphics on stored data: the update stamp once per transaction, dependents, the clean-up of
// owned link lists, the walks over connected objects, graphics, graphic entries and drawings, connecting by
// point names, and what goes with an object when it is deleted.

#include "schema_fixture.h"

#include "PBiLink.h"
#include "PError.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "vc_DateTime.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PlantLinkAccess.h"
#include "zel_WorldObject.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"

#include "model_test_util.h"

#include <gmock/gmock.h>

#include <vector>

using namespace schematest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const auto kWOptions = SCHEMA_MEMBER(zel_ObjectWithGraphic, pWOptions);
const auto kUpdateTime = SCHEMA_MEMBER(zel_ObjectWithGraphic, pUpdateDateTime);
const auto kPoints = SCHEMA_MEMBER(zel_ObjectWithGraphic, pConnectionPoints);
const auto kGraphics = SCHEMA_MEMBER(zel_ObjectWithGraphic, pObjGraphics);
const auto kLayouts = SCHEMA_MEMBER(zel_ObjectWithGraphic, pLayoutGraphics);
const auto kGraphicEntries = SCHEMA_MEMBER(zel_ObjectWithGraphic, pGraphicEntry);
const auto kGraphicTypeNr = SCHEMA_MEMBER(zel_PropertyObject, pTypeNr);

using Objects = std::vector<zel_PropertyObject*>;
using modeltest::objectsOf;
using modeltest::typesOf;

class GraphicObjectTest : public SchemaDbTest {
protected:
    void TearDown() override
    {
        vc_DateTime::clearTestTime();
        SchemaDbTest::TearDown();
    }

    zel_ObjectWithGraphic* object(int typeNumber = 0)
    {
        auto* o = newPersistent<zel_ObjectWithGraphic>();
        o->*kGraphicTypeNr = o_2b(typeNumber);
        return o;
    }
    zel_ConnectionPoint* point(zel_ObjectWithGraphic* owner, const char* name)
    {
        auto* p = newPersistent<zel_ConnectionPoint>();
        p->setName(zel_UcString(name));
        if (owner)
            owner->addConnectionPoint(p);
        return p;
    }
    static void join(zel_ConnectionPoint* a, zel_ConnectionPoint* b) { plantlinks::partnersOf(a).add(b); }

    Objects subs(zel_ObjectWithGraphic* o, int kinds, const zel_TypeNumberList& listB = {},
                 vc_Collection<zel_PropertyObject>* start = nullptr)
    {
        vc_Collection<zel_PropertyObject> result;
        if (start)
            result = *start;
        o->collectSubObjects(result, kinds, zel_TypeNumberList(), listB);
        return objectsOf(result);
    }
    Objects majors(zel_ObjectWithGraphic* o, int kinds, const zel_TypeNumberList& listB = {})
    {
        vc_Collection<zel_PropertyObject> result;
        o->collectMajorObjects(result, kinds, zel_TypeNumberList(), listB);
        return objectsOf(result);
    }
};

// --- stamps and option bits ---------------------------------------------------------------------------

TEST_F(GraphicObjectTest, UpdateStampIsWrittenOncePerTransactionAndTheTimeMovesOnEachChange)
{
    zel_ObjectWithGraphic* o = object();
    commit();
    EXPECT_FALSE(o->is_dirty());

    vc_DateTime::setTestTime(1000);
    ASSERT_TRUE(o->prepareChange());
    EXPECT_TRUE(o->hasOptionBits(0x40));
    EXPECT_EQ(o->updateDateTime(), 1000);
    vc_DateTime::setTestTime(1005);
    ASSERT_TRUE(o->prepareChange());
    EXPECT_EQ(o->updateDateTime(), 1005);

    // The next transaction starts with the object clean: its first change clears the mark and stamps again.
    commit();
    vc_DateTime::setTestTime(2000);
    ASSERT_TRUE(o->prepareChange());
    EXPECT_TRUE(o->hasOptionBits(0x40));
    EXPECT_EQ(o->updateDateTime(), 2000);
}

TEST_F(GraphicObjectTest, NestedChangesWriteNoStampUntilTheCounterIsBackAtZero)
{
    zel_ObjectWithGraphic* o = object();
    commit();
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    vc_DateTime::setTestTime(3000);
    state.countNesting(true);
    EXPECT_TRUE(o->prepareChange());
    EXPECT_FALSE(o->hasOptionBits(0x40));
    EXPECT_NE(o->updateDateTime(), 3000);
    EXPECT_TRUE(o->prepareChange());
    state.countNesting(false);
    // Same transaction, but the mark is still clear: this change stamps.
    EXPECT_TRUE(o->prepareChange());
    EXPECT_TRUE(o->hasOptionBits(0x40));
    EXPECT_EQ(o->updateDateTime(), 3000);
}

TEST_F(GraphicObjectTest, TransferRunSetsTheMarkAndTheGraphicsButNoTime)
{
    zel_ObjectWithGraphic* o = object();
    auto* graphic = newPersistent<zel_XObjectGraphic>();
    o->addObjectGraphic(graphic);
    plantlinks::xOptionsOf(graphic) = 0;
    const int32_t before = o->updateDateTime();
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    vc_DateTime::setTestTime(before + 500);
    state.setTransferRun(true);
    o->stampUpdate(true);
    state.setTransferRun(false);
    EXPECT_TRUE(o->hasOptionBits(0x40));
    EXPECT_EQ(o->updateDateTime(), before);
    EXPECT_EQ(plantlinks::xOptionsOf(graphic) & 0x8, 0x8);
}

// Taking another object's update time goes around the change protocol: no stamp of now, no lock, no mark.
TEST_F(GraphicObjectTest, TakingTheUpdateTimeOfAnotherObjectStampsNothing)
{
    vc_DateTime::setTestTime(1000);
    zel_ObjectWithGraphic* target = object();
    vc_DateTime::setTestTime(5000);
    zel_ObjectWithGraphic* source = object();
    ASSERT_TRUE(source->prepareChange());
    ASSERT_EQ(source->updateDateTime(), 5000);
    commit();
    vc_DateTime::setTestTime(9000);
    target->takeUpdateDateTime(*source);
    EXPECT_EQ(target->updateDateTime(), 5000);
    EXPECT_FALSE(target->is_dirty());
    EXPECT_EQ(source->updateDateTime(), 5000);
}

TEST_F(GraphicObjectTest, StoredTimeIsTheLowWordOfTheClock)
{
    // 19 January 2038, 03:14:08 UTC does not fit: it reads back negative.
    vc_DateTime::setTestTime(int64_t(1) << 31);
    zel_ObjectWithGraphic* o = object();
    EXPECT_EQ(o->creationDateTime(), INT32_MIN);
    zel_String text;
    EXPECT_EQ(std::string(o->getCreationDateText(text).asChar()), "1901-12-13");
}

// --- dependents ------------------------------------------------------------------------------------------

TEST_F(GraphicObjectTest, OnlyObjectGraphicsAndConnectionPointsAreDependents)
{
    zel_ObjectWithGraphic* bare = object();
    EXPECT_FALSE(bare->hasDependents());

    zel_ObjectWithGraphic* withLayout = object();
    (withLayout->*kLayouts).add(newPersistent<zel_XLayoutGraphic>());
    (withLayout->*kGraphicEntries).add(newPersistent<ow_GraphicEntry>());
    EXPECT_FALSE(withLayout->hasDependents());

    zel_ObjectWithGraphic* withPoint = object();
    point(withPoint, "A");
    EXPECT_TRUE(withPoint->hasDependents());

    zel_ObjectWithGraphic* withGraphic = object();
    withGraphic->addObjectGraphic(newPersistent<zel_XObjectGraphic>());
    EXPECT_TRUE(withGraphic->hasDependents());
}

// --- clean-up -----------------------------------------------------------------------------------------------

// A point listed by owner whose own link names another object, and a link to an object that does not exist.
struct CleanCase {
    bool repair;
    int linkCheck;
    bool foreignKept;        // the point that belongs elsewhere stays listed
    bool foreignLinkedBack;  // it was taken back, its owner link is owner again
    bool deadKept;           // the link to the missing object stays
};

class GraphicCleanTest : public GraphicObjectTest, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(GraphicCleanTest, OwnedListFollowsRepairAndLinkCheck)
{
    const CleanCase c = GetParam();
    zel_ObjectWithGraphic* owner = object();
    zel_ObjectWithGraphic* elsewhere = object();
    zel_ConnectionPoint* good = point(owner, "good");
    zel_ConnectionPoint* foreign = point(elsewhere, "foreign");
    auto& raw = owner->*kPoints;
    // One-sided entries, as a broken store would hold them.
    const_cast<PLinkVstr&>(raw.links()).add(PLink(foreign));
    const odb::Loid missing = (PLink(good).loid() | 0xfffff);
    const_cast<PLinkVstr&>(raw.links()).add(PLink::fromLoid(missing));

    EXPECT_TRUE(owner->clean(c.repair, c.linkCheck));
    EXPECT_TRUE(raw.contains(good));
    EXPECT_EQ(raw.contains(foreign), c.foreignKept);
    EXPECT_EQ(raw.links().contains(PLink::fromLoid(missing)), c.deadKept);
    EXPECT_EQ(plantlinks::ownerLinkOf(foreign).link() == PLink(owner), c.foreignLinkedBack);
    if (!c.foreignLinkedBack) {
        EXPECT_TRUE((elsewhere->*kPoints).contains(foreign));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, GraphicCleanTest,
                         ::testing::Values(CleanCase{false, 0, true, false, true},   // only finds
                                           CleanCase{true, 0, true, false, false},   // drops the dead link only
                                           CleanCase{false, 1, false, false, true},  // drops the foreign one anyway
                                           CleanCase{false, 2, false, false, true},  // and does not link it back
                                           CleanCase{true, 2, true, true, false}));  // this side wins

TEST_F(GraphicObjectTest, CleanFindsNothingOnAConsistentObject)
{
    zel_ObjectWithGraphic* o = object();
    point(o, "A");
    o->addObjectGraphic(newPersistent<zel_XObjectGraphic>());
    EXPECT_FALSE(o->clean(true, 2));
}

// --- walks --------------------------------------------------------------------------------------------------

TEST_F(GraphicObjectTest, ConnectedObjectsAreListedOnceWithoutTheObjectItself)
{
    zel_ObjectWithGraphic* a = object();
    zel_ObjectWithGraphic* b = object();
    zel_ObjectWithGraphic* c = object();
    zel_ConnectionPoint* a1 = point(a, "1");
    zel_ConnectionPoint* a2 = point(a, "2");
    zel_ConnectionPoint* b1 = point(b, "1");
    zel_ConnectionPoint* c1 = point(c, "1");
    zel_ConnectionPoint* loose = point(nullptr, "loose");
    join(a1, a2);  // within the object
    join(a1, b1);
    join(a2, b1);     // b again, at another point
    join(a1, loose);  // a partner without owner
    join(a2, c1);

    EXPECT_THAT(subs(a, ow_LinkKind::CONNECTED), ElementsAre(b, c));
    EXPECT_THAT(majors(a, ow_LinkKind::CONNECTED), ElementsAre(b, c));
    // What the caller held already is not appended again.
    vc_Collection<zel_PropertyObject> start;
    start.append(c);
    EXPECT_THAT(subs(a, ow_LinkKind::CONNECTED, {}, &start), ElementsAre(c, b));
    // Undecided points flow nowhere.
    EXPECT_THAT(subs(a, ow_LinkKind::CON_OUT | ow_LinkKind::CON_IN), IsEmpty());
}

TEST_F(GraphicObjectTest, GraphicsAndEntriesAreAppendedInLinkOrderAndFilteredByListB)
{
    zel_ObjectWithGraphic* o = object();
    auto* g1 = newPersistent<zel_XObjectGraphic>();
    auto* g2 = newPersistent<zel_XObjectGraphic>();
    g2->*kGraphicTypeNr = 7;
    o->addObjectGraphic(g1);
    o->addObjectGraphic(g2);
    auto* e1 = newPersistent<ow_GraphicEntry>();
    e1->*kGraphicTypeNr = 7;
    (o->*kGraphicEntries).add(e1);
    zel_ObjectWithGraphic* partner = object(9);
    join(point(o, "x"), point(partner, "y"));

    const int all = ow_LinkKind::GRAPHIC | ow_LinkKind::GRAPHICENTRYLINK | ow_LinkKind::CONNECTED;
    EXPECT_THAT(subs(o, all), ElementsAre(partner, g1, g2, e1));
    EXPECT_THAT(subs(o, all, typesOf({7})), ElementsAre(g2, e1));
    EXPECT_THAT(subs(o, all, typesOf({9})), ElementsAre(partner));
    // Graphics come again even when the collection holds them.
    vc_Collection<zel_PropertyObject> start;
    start.append(g1);
    EXPECT_THAT(subs(o, ow_LinkKind::GRAPHIC, {}, &start), ElementsAre(g1, g1, g2));
    // The benchmark's kinds add nothing here.
    EXPECT_THAT(subs(o, ow_LinkKind::PROJECT | ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE), IsEmpty());
}

TEST_F(GraphicObjectTest, StructureMajorsAreTheDrawingsOfTheGraphicsOnce)
{
    zel_ObjectWithGraphic* o = object();
    auto* first = newPersistent<zel_CadDrawing>();
    auto* second = newPersistent<zel_CadDrawing>();
    for (zel_CadDrawing* d : {first, first, second}) {
        auto* g = newPersistent<zel_XObjectGraphic>();
        plantlinks::drawingLinkOf(g) = d;
        o->addObjectGraphic(g);
    }
    o->addObjectGraphic(newPersistent<zel_XObjectGraphic>());  // lies in no drawing
    EXPECT_THAT(majors(o, ow_LinkKind::STRUCTURE), ElementsAre(first, second));

    // A drawing names no drawings, though its graphics lie in one.
    auto* g = newPersistent<zel_XObjectGraphic>();
    plantlinks::drawingLinkOf(g) = second;
    first->addObjectGraphic(g);
    EXPECT_THAT(majors(first, ow_LinkKind::STRUCTURE), IsEmpty());
}

TEST_F(GraphicObjectTest, DanglingGraphicLinkIsDroppedAndItsSuccessorStillExamined)
{
    zel_ObjectWithGraphic* o = object();
    auto* drawing = newPersistent<zel_CadDrawing>();
    auto* g = newPersistent<zel_XObjectGraphic>();
    plantlinks::drawingLinkOf(g) = drawing;
    auto& raw = const_cast<PLinkVstr&>((o->*kGraphics).links());
    raw.add(PLink::fromLoid(PLink(g).loid() | 0xfffff));
    o->addObjectGraphic(g);

    EXPECT_THAT(majors(o, ow_LinkKind::STRUCTURE), ElementsAre(drawing));
    EXPECT_THAT(loidsOf(o->*kGraphics), ElementsAre(PLink(g).loid()));
}

// --- adding and removing ----------------------------------------------------------------------------------

TEST_F(GraphicObjectTest, ConnectingObjectsJoinsNamesakesAndDisconnectingSplitsEveryPair)
{
    zel_ObjectWithGraphic* a = object();
    zel_ObjectWithGraphic* b = object();
    zel_ConnectionPoint* aIn = point(a, "IN");
    zel_ConnectionPoint* aOut = point(a, "OUT");
    zel_ConnectionPoint* bIn = point(b, "IN");
    zel_ConnectionPoint* bSide = point(b, "SIDE");

    EXPECT_EQ(a->addSubObject(b, ow_LinkKind::CONNECTED), 1);
    EXPECT_TRUE(plantlinks::partnersOf(aIn).contains(bIn));
    EXPECT_TRUE(plantlinks::partnersOf(aOut).is_empty());
    EXPECT_TRUE(plantlinks::partnersOf(bSide).is_empty());

    join(aOut, bSide);
    EXPECT_EQ(a->removeSubObject(b, ow_LinkKind::CONNECTED), 1);
    EXPECT_TRUE(plantlinks::partnersOf(aIn).is_empty());
    EXPECT_TRUE(plantlinks::partnersOf(aOut).is_empty());
}

TEST_F(GraphicObjectTest, OnlyTheExactGraphicKindAttachesAGraphic)
{
    zel_ObjectWithGraphic* o = object();
    auto* g = newPersistent<zel_XObjectGraphic>();
    EXPECT_EQ(o->addSubObject(g, ow_LinkKind::GRAPHIC | ow_LinkKind::CONNECTED), 1);
    EXPECT_TRUE((o->*kGraphics).is_empty());
    EXPECT_EQ(o->addSubObject(g, ow_LinkKind::GRAPHIC), 1);
    EXPECT_TRUE((o->*kGraphics).contains(g));

    EXPECT_EQ(o->addSubObject(nullptr, ow_LinkKind::GRAPHIC), 0);
    EXPECT_EQ(o->addSubObject(o, ow_LinkKind::CONNECTED), 0);
    EXPECT_EQ(o->removeSubObject(o, ow_LinkKind::CONNECTED), 0);
}

TEST_F(GraphicObjectTest, ConnectAtNamedPointsMakesMissingPoints)
{
    zel_ObjectWithGraphic* a = object();
    zel_ObjectWithGraphic* b = object();
    zel_ConnectionPoint* existing = point(a, "N1");
    EXPECT_TRUE(zel_ObjectWithGraphic::connectAtNamedPoints(a, zel_String("N1"), b, zel_String("S2")));
    zel_ConnectionPoint* made = b->findConnectionPoint(zel_String("S2"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(plantlinks::partnersOf(existing).contains(made));
    EXPECT_EQ((a->*kPoints).size(), 1u);
}

// --- copies and deletion ----------------------------------------------------------------------------------------

TEST_F(GraphicObjectTest, CopyTakesContentsAndEntriesButNeitherPointsNorGraphics)
{
    zel_ObjectWithGraphic* o = object(12);
    o->setName(zel_UcString("pump"));
    o->setOptionBits(0x08, true);
    auto* entry = newPersistent<ow_GraphicEntry>();
    (o->*kGraphicEntries).add(entry);
    point(o, "A");
    o->addObjectGraphic(newPersistent<zel_XObjectGraphic>());

    zel_ObjectWithGraphic* copy = o->copyPersistent();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->name().asWChar(), L"pump");
    // The copy takes the type code; its number is looked up again from the code (none here).
    EXPECT_STREQ(copy->type().asChar(), o->type().asChar());
    EXPECT_TRUE(copy->hasOptionBits(0x08));
    EXPECT_THAT(loidsOf(copy->*kGraphicEntries), ElementsAre(PLink(entry).loid()));
    EXPECT_FALSE(copy->hasDependents());
}

TEST_F(GraphicObjectTest, DeletionTakesGraphicsAndPointsButNotEntries)
{
    zel_ObjectWithGraphic* o = object();
    auto* entry = newPersistent<ow_GraphicEntry>();
    (o->*kGraphicEntries).add(entry);
    const PLink p(point(o, "A"));
    auto* g = newPersistent<zel_XObjectGraphic>();
    o->addObjectGraphic(g);
    const PLink gl(g);
    auto* layout = newPersistent<zel_XLayoutGraphic>();
    (o->*kLayouts).add(layout);
    const PLink ll(layout), el(entry);
    commit();

    delete o;
    EXPECT_TRUE(p.is_deleted());
    EXPECT_TRUE(gl.is_deleted());
    EXPECT_TRUE(ll.is_deleted());
    EXPECT_FALSE(el.is_deleted());
}

}  // namespace
