// The inverse pairs of the two-way links of the plant, document and CAD-side
// classes at work: linking from either side shows on the other, for the
// declaring classes and for classes derived from them; and the destroy
// callback of a base class deletes a derived object whole.

#include "schema_fixture.h"

#include "PBiLink.h"

#include "ow_CheckPrjManager.h"
#include "ow_TypeMaster.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_WorldObject.h"
#include "zel_XCadObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <ostream>

using schematest::newPersistent;

namespace {

bool refersTo(const PBiLink& link, const PObject* object)
{
    return link.link() == PLink(object);
}
bool refersTo(const PBiLinkVstr& links, const PObject* object)
{
    return links.contains(object);
}
bool isEmpty(const PBiLink& link)
{
    return link.is_null();
}
bool isEmpty(const PBiLinkVstr& links)
{
    return links.is_empty();
}
void linkTo(PBiLink& link, const PObject* object)
{
    link.set(object);
}
void linkTo(PBiLinkVstr& links, const PObject* object)
{
    links.add(object);
}
void unlinkFrom(PBiLink& link, const PObject* object)
{
    link.remove_link_to(object);
}
void unlinkFrom(PBiLinkVstr& links, const PObject* object)
{
    links.remove(object);
}

// One inverse pair, tried with objects of the classes A and B (which may be
// derived from the classes that declare the attributes): linking from either
// side shows on the other, and so does unlinking.
template <class A, class B, class LA, class DA, class LB, class DB>
void checkPair(LA DA::*attrA, LB DB::*attrB)
{
    A* a = newPersistent<A>();
    B* b = newPersistent<B>();
    linkTo(a->*attrA, b);
    EXPECT_TRUE(refersTo(b->*attrB, a));
    unlinkFrom(a->*attrA, b);
    EXPECT_TRUE(isEmpty(b->*attrB));

    linkTo(b->*attrB, a);
    EXPECT_TRUE(refersTo(a->*attrA, b));
    unlinkFrom(b->*attrB, a);
    EXPECT_TRUE(isEmpty(a->*attrA));
}

struct PairCase {
    const char* name;
    void (*run)();
};

void PrintTo(const PairCase& c, std::ostream* os)
{
    *os << c.name;
}

const PairCase kPairs[] = {
    {"ProjectTypeMasters",
     [] {
         checkPair<zel_Project, ow_TypeMaster>(SCHEMA_MEMBER(zel_Project, pTypeMasters),
                                               SCHEMA_MEMBER(ow_TypeMaster, pProject));
     }},
    {"ProjectCheckPrjMgr",
     [] {
         checkPair<zel_Project, ow_CheckPrjManager>(SCHEMA_MEMBER(zel_Project, pCheckPrjMgr),
                                                    SCHEMA_MEMBER(ow_CheckPrjManager, pProject));
     }},
    {"ObjGraphics",
     [] {
         checkPair<zel_ObjectWithGraphic, zel_XObjectGraphic>(SCHEMA_MEMBER(zel_ObjectWithGraphic, pObjGraphics),
                                                              SCHEMA_MEMBER(zel_XObjectGraphic, pGraphicObj));
     }},
    // Derived classes carry the attributes of the pair at the same places.
    {"ObjGraphicsOfDerivedClasses",
     [] {
         checkPair<zel_Project, zel_XLayoutGraphic>(SCHEMA_MEMBER(zel_ObjectWithGraphic, pObjGraphics),
                                                    SCHEMA_MEMBER(zel_XObjectGraphic, pGraphicObj));
     }},
    {"ConnectionPoints",
     [] {
         checkPair<zel_WorldObject, zel_ConnectionPoint>(SCHEMA_MEMBER(zel_ObjectWithGraphic, pConnectionPoints),
                                                         SCHEMA_MEMBER(zel_ConnectionPoint, pGraphicObj));
     }},
    {"LayoutGraphics",
     [] {
         checkPair<zel_ObjectWithGraphic, zel_XLayoutGraphic>(SCHEMA_MEMBER(zel_ObjectWithGraphic, pLayoutGraphics),
                                                              SCHEMA_MEMBER(zel_XLayoutGraphic, pViewportObj));
     }},
    {"ConnectionMarker",
     [] {
         checkPair<zel_XObjectGraphic, zel_XConnectionMarker>(SCHEMA_MEMBER(zel_XObjectGraphic, pConnectionMarker),
                                                              SCHEMA_MEMBER(zel_XConnectionMarker, pObjectGraphic));
     }},
    {"PropertyTexts",
     [] {
         checkPair<zel_XObjectGraphic, zel_XPropertyText>(SCHEMA_MEMBER(zel_XObjectGraphic, pPropertyTexts),
                                                          SCHEMA_MEMBER(zel_XPropertyText, pObjGra));
     }},
    {"XCadObjects",
     [] {
         checkPair<zel_CadDrawing, zel_XPropertyText>(SCHEMA_MEMBER(zel_CadDrawing, pXCadObjects),
                                                      SCHEMA_MEMBER(zel_XCadObject, pDrawing));
     }},
    {"ConMarks",
     [] {
         checkPair<zel_ConnectionPoint, zel_XConnectionMarker>(SCHEMA_MEMBER(zel_ConnectionPoint, pConMarks),
                                                               SCHEMA_MEMBER(zel_XConnectionMarker, pConPnt));
     }},
    {"ConPoints",
     [] {
         checkPair<zel_ConnectionPoint, zel_ConnectionPoint>(SCHEMA_MEMBER(zel_ConnectionPoint, pConPoints),
                                                             SCHEMA_MEMBER(zel_ConnectionPoint, pConPoints));
     }},
    {"CompositeObjects",
     [] {
         checkPair<zel_WorldObject, zel_WorldObject>(SCHEMA_MEMBER(zel_WorldObject, pCompositeSubObjects),
                                                     SCHEMA_MEMBER(zel_WorldObject, pCompositeMajorObjects));
     }},
    {"StructureObjects",
     [] {
         checkPair<zel_RootProject, zel_Project>(SCHEMA_MEMBER(zel_WorldObject, pStructureObjects),
                                                 SCHEMA_MEMBER(zel_WorldObject, pWorldObjects));
     }},
    {"TypeMasterWorldObjects",
     [] {
         checkPair<ow_TypeMaster, zel_WorldObject>(SCHEMA_MEMBER(ow_TypeMaster, pWorldObjects),
                                                   SCHEMA_MEMBER(zel_WorldObject, pTypeMaster));
     }},
};

class PlantInversePairTest : public schematest::SchemaDbTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PlantInversePairTest, BothSidesFollow)
{
    GetParam().run();
}

INSTANTIATE_TEST_SUITE_P(Pairs, PlantInversePairTest, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

using PlantTwoWayTest = schematest::SchemaDbTest;

// A layout graphic has two links to objects with graphics; each list of the
// object fills its own one.
TEST_F(PlantTwoWayTest, LayoutGraphicKeepsItsTwoLinksApart)
{
    zel_ObjectWithGraphic* shown = newPersistent<zel_ObjectWithGraphic>();
    zel_ObjectWithGraphic* viewport = newPersistent<zel_ObjectWithGraphic>();
    zel_XLayoutGraphic* layout = newPersistent<zel_XLayoutGraphic>();
    linkTo(shown->*SCHEMA_MEMBER(zel_ObjectWithGraphic, pObjGraphics), layout);
    linkTo(viewport->*SCHEMA_MEMBER(zel_ObjectWithGraphic, pLayoutGraphics), layout);
    EXPECT_TRUE(refersTo(layout->*SCHEMA_MEMBER(zel_XObjectGraphic, pGraphicObj), shown));
    EXPECT_TRUE(refersTo(layout->*SCHEMA_MEMBER(zel_XLayoutGraphic, pViewportObj), viewport));
    EXPECT_TRUE(isEmpty(shown->*SCHEMA_MEMBER(zel_ObjectWithGraphic, pLayoutGraphics)));
    EXPECT_TRUE(isEmpty(viewport->*SCHEMA_MEMBER(zel_ObjectWithGraphic, pObjGraphics)));
}

// The destroy callback of a base class deletes an object of a derived class
// whole: the derived class's two-way links are taken out of their partners.
TEST_F(PlantTwoWayTest, DestroyCallbackRunsTheDerivedDestructor)
{
    zel_ObjectWithGraphic* viewport = newPersistent<zel_ObjectWithGraphic>();
    zel_XLayoutGraphic* layout = newPersistent<zel_XLayoutGraphic>();
    linkTo(layout->*SCHEMA_MEMBER(zel_XLayoutGraphic, pViewportObj), viewport);
    ASSERT_TRUE(refersTo(viewport->*SCHEMA_MEMBER(zel_ObjectWithGraphic, pLayoutGraphics), layout));

    const PLink stored(layout);
    PClassObject<zel_XCadObject>::Pointer()->destroyFn()(static_cast<zel_XCadObject*>(layout));
    EXPECT_TRUE(isEmpty(viewport->*SCHEMA_MEMBER(zel_ObjectWithGraphic, pLayoutGraphics)));
    EXPECT_TRUE(stored.is_deleted());
}

}  // namespace
