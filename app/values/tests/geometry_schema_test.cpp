// The stored layouts of the geometry values, and geometry through a commit
// and back.

#include "geometry_test_support.h"
#include "values_test_support.h"

#include "PLink.h"
#include "engine/registry.h"
#include "ow_GlobalContext.h"
#include "schema_layout_support.h"
#include "zel_Arc.h"
#include "zel_ErrorManager.h"
#include "zel_UnitVector.h"
#include "zel_Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

using geomtest::near;
using valuestest::Attr;
using valuestest::layoutOf;
using valuestest::superNames;

namespace {

std::vector<Attr> pointAttrs(const std::string& prefix)
{
    return {{prefix + "zel_PersistentObject::pPersOptions", "char", 1, 1},
            {prefix + "zel_Point::pXValue", "o_double", 8, 1},
            {prefix + "zel_Point::pYValue", "o_double", 8, 1},
            {prefix + "zel_Point::pZValue", "o_double", 8, 1}};
}

std::vector<Attr> curveAttrs()
{
    std::vector<Attr> out = {{"zel_PersistentObject::pPersOptions", "char", 1, 1},
                             {"zel_GeoObject::pType", "o_4b", 4, 1}};
    for (const Attr& a : pointAttrs("zel_GeoObject::pStartP."))
        out.push_back(a);
    for (const Attr& a : pointAttrs("zel_GeoObject::pEndP."))
        out.push_back(a);
    return out;
}

using GeometrySchemaTest = valuestest::ValuesDbTest;

zel_Line* newLine(double x1, double y1, double x2, double y2)
{
    return new (PClassObject<zel_Line>::Pointer()) zel_Line(zel_Point(x1, y1, 0), zel_Point(x2, y2, 0));
}

}  // namespace

TEST_F(GeometrySchemaTest, PointsAndVectorsShareOneLayout)
{
    const std::vector<std::string> pointSupers = {"PObject", "zel_PersistentObject"};
    EXPECT_EQ(layoutOf(PClassObject<zel_Point>::Pointer()), pointAttrs(""));
    EXPECT_EQ(odb::classInfo(PClassObject<zel_Point>::Pointer()).attrCount, 5);
    EXPECT_EQ(superNames(PClassObject<zel_Point>::Pointer()), pointSupers);

    EXPECT_EQ(layoutOf(PClassObject<zel_Vector>::Pointer()), pointAttrs(""));
    EXPECT_EQ(odb::classInfo(PClassObject<zel_Vector>::Pointer()).attrCount, 5);
    EXPECT_EQ(superNames(PClassObject<zel_Vector>::Pointer()),
              (std::vector<std::string>{"PObject", "zel_PersistentObject", "zel_Point"}));

    EXPECT_EQ(layoutOf(PClassObject<zel_UnitVector>::Pointer()), pointAttrs(""));
    EXPECT_EQ(odb::classInfo(PClassObject<zel_UnitVector>::Pointer()).attrCount, 5);
    EXPECT_EQ(superNames(PClassObject<zel_UnitVector>::Pointer()),
              (std::vector<std::string>{"PObject", "zel_PersistentObject", "zel_Point", "zel_Vector"}));
}

TEST_F(GeometrySchemaTest, CurveLayouts)
{
    const std::vector<std::string> curveSupers = {"PObject", "zel_PersistentObject", "zel_GeoObject"};
    PClass* line = PClassObject<zel_Line>::Pointer();
    EXPECT_EQ(layoutOf(line), curveAttrs());
    EXPECT_EQ(odb::classInfo(line).attrCount, 13);
    EXPECT_EQ(superNames(line), curveSupers);

    std::vector<Attr> arcAttrs = curveAttrs();
    arcAttrs.push_back({"zel_Arc::isClw", "char", 1, 1});
    for (const Attr& a : pointAttrs("zel_Arc::pMidP."))
        arcAttrs.push_back(a);
    for (const Attr& a : pointAttrs("zel_Arc::pOnArcP."))
        arcAttrs.push_back(a);
    PClass* arc = PClassObject<zel_Arc>::Pointer();
    EXPECT_EQ(layoutOf(arc), arcAttrs);
    EXPECT_EQ(odb::classInfo(arc).attrCount, 24);
    EXPECT_EQ(superNames(arc), curveSupers);

    std::vector<Attr> polylineAttrs = curveAttrs();
    polylineAttrs.push_back({"zel_PolyLine::vertex", "zel_GeoObject", 8, -1});
    PClass* polyline = PClassObject<zel_PolyLine>::Pointer();
    EXPECT_EQ(layoutOf(polyline), polylineAttrs);
    EXPECT_EQ(odb::classInfo(polyline).attrCount, 14);
    EXPECT_EQ(superNames(polyline), curveSupers);
}

TEST_F(GeometrySchemaTest, AbstractCurveHasNoLayoutOfItsOwn)
{
    PClass* geo = PClassObject<zel_GeoObject>::Pointer();
    EXPECT_STREQ(geo->name(), "zel_GeoObject");
    o_classlayout* layout = geo->layoutFn()();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->attrcount, 0);
    std::free(layout);
    alignas(16) unsigned char memory[64] = {7};
    EXPECT_EQ(geo->constructFn()(memory), memory);
    EXPECT_EQ(memory[0], 7);
    EXPECT_TRUE(PClassObject<zel_Arc>::Pointer()->isSubclassOf(geo));
}

TEST_F(GeometrySchemaTest, ClassObjectFunctionsTakeNull)
{
    for (PClass* cls :
         {PClassObject<zel_Point>::Pointer(), PClassObject<zel_Vector>::Pointer(),
          PClassObject<zel_UnitVector>::Pointer(), PClassObject<zel_GeoObject>::Pointer(),
          PClassObject<zel_Line>::Pointer(), PClassObject<zel_Arc>::Pointer(), PClassObject<zel_PolyLine>::Pointer()}) {
        cls->destroyFn()(nullptr);
        EXPECT_EQ(cls->constructFn()(nullptr), nullptr) << cls->name();
        EXPECT_EQ(cls->adjustFn()(nullptr), nullptr) << cls->name();
    }
}

TEST_F(GeometrySchemaTest, StoredPointsAndArcsComeBackAsTheyWere)
{
    zel_Point* point = valuestest::newPersistent<zel_Point>();
    point->setX(1.0 / 3.0);
    point->setY(-2);
    point->setZ(1e-300);
    zel_Arc* arc = new (PClassObject<zel_Arc>::Pointer())
        zel_Arc(zel_Point(1, 0, 0), zel_Point(0, 1, 0), zel_Point(0, 0, 0), true);
    const PLink pointLink(point);
    const PLink arcLink(arc);

    reopen();

    const zel_Point* readPoint = pointLink.as<zel_Point>();
    ASSERT_NE(readPoint, nullptr);
    EXPECT_EQ(readPoint->x(), 1.0 / 3.0);
    EXPECT_EQ(readPoint->y(), -2);
    EXPECT_EQ(readPoint->z(), 1e-300);
    const zel_Arc* readArc = arcLink.as<zel_Arc>();
    ASSERT_NE(readArc, nullptr);
    EXPECT_EQ(readArc->getType(), zel_GeoObject::kArc);
    EXPECT_TRUE(readArc->isClockwise());
    EXPECT_TRUE(near(readArc->getMidPoint(), {0, 0, 0}, 0));
    EXPECT_NEAR(readArc->getBulge(), std::tan(std::numbers::pi / 8), 1e-12);
}

TEST_F(GeometrySchemaTest, StoredPolylineLinksItsSegments)
{
    zel_PolyLine* polyline = valuestest::newPersistent<zel_PolyLine>();
    polyline->append(newLine(0, 0, 2, 0));
    polyline->append(newLine(2, 0, 2, 2));
    polyline->append(new (PClassObject<zel_Arc>::Pointer())
                         zel_Arc(zel_Point(2, 2, 0), zel_Point(0, 0, 0), zel_Point(1, 1, 0), false));
    const PLink link(polyline);
    const PLink firstSegment(polyline->firstSegment());

    reopen();

    zel_PolyLine* read = link.as<zel_PolyLine>();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->segmentCount(), 3);
    EXPECT_EQ(read->segment(2)->getType(), zel_GeoObject::kArc);
    EXPECT_TRUE(read->isClosed());
    EXPECT_NEAR(read->getLength(), 4 + std::numbers::pi * std::sqrt(2.0), 1e-12);
    EXPECT_EQ(read->indexOf(firstSegment.as<zel_GeoObject>()), 0);

    // A stored copy gets stored segments of its own.
    zel_PolyLine* copy = valuestest::newPersistent<zel_PolyLine>();
    *copy = *read;
    ASSERT_EQ(copy->segmentCount(), 3);
    EXPECT_TRUE(copy->segment(0)->is_persistent());
    EXPECT_NE(PLink(copy->segment(0)), PLink(read->segment(0)));
    // A transient copy holds transient clones.
    {
        const zel_PolyLine transient(*read);
        ASSERT_EQ(transient.segmentCount(), 3);
        EXPECT_FALSE(transient.segment(0)->is_persistent());
        EXPECT_TRUE(transient == *read);
    }
    const PLink copyLink(copy);
    reopen();
    EXPECT_EQ(copyLink.as<zel_PolyLine>()->segmentCount(), 3);
    EXPECT_EQ(link.as<zel_PolyLine>()->segmentCount(), 3);
    EXPECT_FALSE(firstSegment.is_deleted());

    // The polyline deletes its segments with itself.
    delete link.as<zel_PolyLine>();
    reopen();
    EXPECT_TRUE(firstSegment.is_deleted());
    EXPECT_EQ(copyLink.as<zel_PolyLine>()->segmentCount(), 3);
}

TEST_F(GeometrySchemaTest, StoredPolylineReordersAndTakesOverLinks)
{
    zel_PolyLine* a = valuestest::newPersistent<zel_PolyLine>();
    a->append(newLine(0, 0, 1, 0));
    a->append(newLine(1, 0, 1, 1));
    zel_PolyLine* b = valuestest::newPersistent<zel_PolyLine>();
    b->append(newLine(3, 1, 2, 1));
    b->append(newLine(2, 1, 1, 1));
    a->join(*b);  // b's end meets a's end: reversed and appended
    a->reverse();
    const PLink aLink(a), bLink(b);
    reopen();
    zel_PolyLine* read = aLink.as<zel_PolyLine>();
    ASSERT_EQ(read->segmentCount(), 4);
    EXPECT_TRUE(near(read->getStartPoint(), {0, 0, 0}) == false);
    EXPECT_TRUE(near(read->getStartPoint(), {3, 1, 0}));
    EXPECT_TRUE(near(read->getEndPoint(), {0, 0, 0}));
    EXPECT_TRUE(near(read->segment(1)->getStartPoint(), {2, 1, 0}));
    EXPECT_EQ(bLink.as<zel_PolyLine>()->segmentCount(), 0);
    read->mergeCollinear();
    EXPECT_EQ(read->segmentCount(), 3);
    reopen();
    EXPECT_EQ(aLink.as<zel_PolyLine>()->segmentCount(), 3);
}

TEST_F(GeometrySchemaTest, DanglingSegmentLinksAreReportedAndCleaned)
{
    zel_PolyLine* polyline = valuestest::newPersistent<zel_PolyLine>();
    polyline->append(newLine(0, 0, 1, 0));
    zel_Line* lost = newLine(1, 0, 2, 0);
    polyline->append(lost);
    polyline->append(newLine(2, 0, 3, 0));
    const PLink link(polyline);
    reopen();
    zel_PolyLine* read = link.as<zel_PolyLine>();
    read->segment(1)->remove();  // deleted behind the polyline's back
    reopen();
    read = link.as<zel_PolyLine>();

    EXPECT_EQ(read->segment(1), nullptr);
    EXPECT_EQ(errorLines("  ( POLIN / 1107 )"), 1);
    EXPECT_EQ(read->segmentCount(), 3);
    EXPECT_DOUBLE_EQ(read->getLength(), 2);  // the walk passes over it

    EXPECT_TRUE(read->clean(false, 0));
    EXPECT_EQ(read->segmentCount(), 3);
    EXPECT_TRUE(read->clean(true, 0));
    EXPECT_EQ(read->segmentCount(), 2);
    EXPECT_FALSE(read->clean(true, 0));
    reopen();
    EXPECT_EQ(link.as<zel_PolyLine>()->segmentCount(), 2);
}

TEST_F(GeometrySchemaTest, PersistentCopiesOfVectors)
{
    const zel_Vector v(1, 2, 3);
    zel_Vector* copy = v.persistentCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_persistent());
    EXPECT_TRUE(near(*copy, {1, 2, 3}, 0));

    zel_UnitVector raw;
    raw = zel_Point(3, 4, 0);  // not normalised
    zel_UnitVector* unitCopy = raw.persistentCopy();
    ASSERT_NE(unitCopy, nullptr);
    EXPECT_TRUE(near(*unitCopy, {3, 4, 0}, 0));
    const PLink link(unitCopy);
    reopen();
    EXPECT_TRUE(near(*link.as<zel_UnitVector>(), {3, 4, 0}, 0));
}

// Without a session the database refuses new stored objects.
class GeometryNoSessionTest : public valuestest::ValuesWorld {};

TEST_F(GeometryNoSessionTest, PersistentCopyFailuresAreReportedAsOneLine)
{
    zel_ErrorManager manager;
    ow_GlobalContext::instance().setErrorManager(&manager);
    EXPECT_EQ(zel_Vector(1, 2, 3).persistentCopy(), nullptr);
    EXPECT_EQ(errorLines("   OVECTOR(159)caught database exception: "), 1);
    EXPECT_EQ(zel_UnitVector(1, 0, 0).persistentCopy(), nullptr);
    EXPECT_EQ(errorLines("   OUNITVEC(118)caught database exception: "), 1);
    EXPECT_EQ(zel_Line().copyPersistent(), nullptr);
    EXPECT_EQ(zel_Arc().copyPersistent(), nullptr);
    ow_GlobalContext::instance().setErrorManager(nullptr);
}
