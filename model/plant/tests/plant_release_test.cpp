// Deleting plant, document and CAD-side objects: the objects on the other
// side of their two-way links lose their references back, in memory and in
// the store; objects reached only through plain links stay untouched; a
// partner that cannot be had raises 40413.

#include "schema_fixture.h"

#include "PBiLink.h"
#include "PError.h"

#include "ow_Document.h"
#include "zel_BinData.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_WorldObject.h"
#include "zel_XCadObject.h"
#include "zel_XPropertyText.h"

#include <gmock/gmock.h>

using namespace schematest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const auto kXCadObjects = SCHEMA_MEMBER(zel_CadDrawing, pXCadObjects);
const auto kDrawing = SCHEMA_MEMBER(zel_XCadObject, pDrawing);
const auto kConPoints = SCHEMA_MEMBER(zel_ConnectionPoint, pConPoints);
const auto kSubObjects = SCHEMA_MEMBER(zel_WorldObject, pCompositeSubObjects);
const auto kMajorObject = SCHEMA_MEMBER(zel_WorldObject, pCompositeMajorObjects);
const auto kStructureObjects = SCHEMA_MEMBER(zel_WorldObject, pStructureObjects);
const auto kWorldObjects = SCHEMA_MEMBER(zel_WorldObject, pWorldObjects);

using PlantReleaseTest = SchemaDbTest;

TEST_F(PlantReleaseTest, DeletedCadObjectLeavesItsDrawing)
{
    zel_CadDrawing* drawing = newPersistent<zel_CadDrawing>();
    zel_XCadObject* first = newPersistent<zel_XCadObject>();
    zel_XPropertyText* second = newPersistent<zel_XPropertyText>();
    (first->*kDrawing) = drawing;
    (second->*kDrawing) = drawing;
    const PLink d(drawing), f(first), s(second);
    commit();

    delete first;
    EXPECT_THAT(loidsOf(drawing->*kXCadObjects), ElementsAre(s.loid()));
    EXPECT_TRUE(f.is_deleted());
    reconnect();
    EXPECT_THAT(loidsOf(load<zel_CadDrawing>(d.loid())->*kXCadObjects), ElementsAre(s.loid()));
}

TEST_F(PlantReleaseTest, DeletedDrawingLeavesItsCadObjects)
{
    zel_CadDrawing* drawing = newPersistent<zel_CadDrawing>();
    zel_XCadObject* first = newPersistent<zel_XCadObject>();
    zel_XPropertyText* second = newPersistent<zel_XPropertyText>();
    (drawing->*kXCadObjects).add(first);
    (drawing->*kXCadObjects).add(second);
    const PLink f(first), s(second);
    commit();

    delete drawing;
    EXPECT_TRUE((first->*kDrawing).is_null());
    EXPECT_TRUE((second->*kDrawing).is_null());
    reconnect();
    EXPECT_TRUE((load<zel_XCadObject>(f.loid())->*kDrawing).is_null());
    EXPECT_TRUE((load<zel_XPropertyText>(s.loid())->*kDrawing).is_null());
}

// pConPoints is its own inverse: a connection is held by both points, and the
// deleted point leaves every point it was connected to.
TEST_F(PlantReleaseTest, DeletedConnectionPointLeavesItsPartners)
{
    zel_ConnectionPoint* point = newPersistent<zel_ConnectionPoint>();
    zel_ConnectionPoint* left = newPersistent<zel_ConnectionPoint>();
    zel_ConnectionPoint* right = newPersistent<zel_ConnectionPoint>();
    (point->*kConPoints).add(left);
    (point->*kConPoints).add(right);
    (left->*kConPoints).add(right);
    const PLink l(left), r(right);
    EXPECT_THAT(loidsOf(left->*kConPoints), ElementsAre(loidOf(point), loidOf(right)));
    commit();

    delete point;
    EXPECT_THAT(loidsOf(left->*kConPoints), ElementsAre(r.loid()));
    EXPECT_THAT(loidsOf(right->*kConPoints), ElementsAre(l.loid()));
    reconnect();
    EXPECT_THAT(loidsOf(load<zel_ConnectionPoint>(l.loid())->*kConPoints), ElementsAre(r.loid()));
    EXPECT_THAT(loidsOf(load<zel_ConnectionPoint>(r.loid())->*kConPoints), ElementsAre(l.loid()));
}

// Both pairs within one class: a composite major object with its sub-objects
// (link with list), a structure object with its members (list with list).
TEST_F(PlantReleaseTest, PairsWithinOneClass)
{
    zel_WorldObject* major = newPersistent<zel_WorldObject>();
    zel_WorldObject* part1 = newPersistent<zel_WorldObject>();
    zel_WorldObject* part2 = newPersistent<zel_WorldObject>();
    zel_WorldObject* member = newPersistent<zel_WorldObject>();
    (part1->*kMajorObject) = major;
    (major->*kSubObjects).add(part2);
    (part1->*kStructureObjects).add(major);
    (member->*kStructureObjects).add(major);
    EXPECT_THAT(loidsOf(major->*kSubObjects), ElementsAre(loidOf(part1), loidOf(part2)));
    EXPECT_THAT(loidsOf(major->*kWorldObjects), ElementsAre(loidOf(part1), loidOf(member)));
    const PLink p2(part2), m(member);
    commit();

    delete part1;
    EXPECT_THAT(loidsOf(major->*kSubObjects), ElementsAre(p2.loid()));
    EXPECT_THAT(loidsOf(major->*kWorldObjects), ElementsAre(m.loid()));
    // The major object owns its parts, not the objects filed under it.
    delete major;
    EXPECT_TRUE(p2.is_deleted());
    EXPECT_THAT(loidsOf(member->*kStructureObjects), IsEmpty());
    reconnect();
    EXPECT_TRUE(PLink::fromLoid(p2.loid()).is_deleted());
    zel_WorldObject* stored = load<zel_WorldObject>(m.loid());
    EXPECT_TRUE((stored->*kMajorObject).is_null());
    EXPECT_THAT(loidsOf(stored->*kStructureObjects), IsEmpty());
}

// A document owns its stored contents: they go with it, through the plain link.
TEST_F(PlantReleaseTest, ADeletedDocumentTakesItsStoredContentsAlong)
{
    ow_Document* document = newPersistent<ow_Document>();
    zel_BinData* contents = newPersistent<zel_BinData>();
    contents->set("abc", 3);
    (document->*SCHEMA_MEMBER(ow_Document, pFileContentsPtr)) = contents;
    const PLink c(contents);
    commit();

    delete document;
    commit();
    reconnect();
    EXPECT_TRUE(c.is_deleted());
}

// The drawing lies in a database that the new session has not connected: the
// CAD-side object's link to it cannot be followed when the object is deleted.
TEST_F(PlantReleaseTest, PartnerThatCannotBeHadRaises40413)
{
    m_dom->connectdb("beta");
    m_dom->set_default_db("beta");
    zel_CadDrawing* drawing = newPersistent<zel_CadDrawing>();
    m_dom->set_default_db("alpha");
    zel_XCadObject* object = newPersistent<zel_XCadObject>();
    (object->*kDrawing) = drawing;
    const PLink o(object);
    reconnect();

    zel_XCadObject* stored = load<zel_XCadObject>(o.loid());
    ASSERT_FALSE((stored->*kDrawing).is_null());
    EXPECT_EQ(errorOf([&] { delete stored; }), PError::LinkTargetMissing);
}

}  // namespace
