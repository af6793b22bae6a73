// The overlay tests' world itself: a centre line and its markers stand in the current drawing, and a part
// that the object manager creates and the catalogue fills gets its block's graphic from the host.

#include "overlay_test_world.h"

#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"

namespace overlaytest {
namespace {

class OverlayWorld : public OverlayTest {};

TEST_F(OverlayWorld, CentreLineStandsInTheDrawingWithBothEndMarkers)
{
    zel_WorldObject* object = nullptr;
    zel_XConnection* line =
        centreLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0), zel_Point(10, 5, 0)}, "ZEL-3DCL", "100", &object);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getPolyline().segmentCount(), 2);
    ASSERT_NE(line->getStartMarker(), nullptr);
    ASSERT_NE(line->getEndMarker(), nullptr);
    EXPECT_EQ(line->getStartMarker()->getLineEnd(), 1);
    EXPECT_EQ(line->getEndMarker()->getLineEnd(), 2);
    EXPECT_EQ(valueOf(object, "DN"), "100");
    vc_Collection<zel_XCadObject> inDrawing;
    drawing->getXCadObjects(inDrawing);
    EXPECT_EQ(inDrawing.count(), 3u);
}

TEST_F(OverlayWorld, CatalogueFillsACreatedPartAndTheHostInsertsItsBlock)
{
    definePipingParts();
    fillPipeCatalogue();
    zel_WorldObject* part = objectManager->createObject(L"ZEL-PELB");
    ASSERT_NE(part, nullptr);
    vc_Collection<vc_TokenString> selections;
    selections.append(new vc_TokenString(vc_String(L"0;1;DN;=;100;ANGLE;=;45.0")));
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    ASSERT_NE(errors, nullptr);
    EXPECT_TRUE(errors->fillFromCatalog(part, selections, vc_String(kCatalog)));
    selections.clearAndDestroy();
    EXPECT_EQ(valueOf(part, "NAME"), "ELB-45.0");
    EXPECT_EQ(recorder.count("select ZEL-PELB"), 1);
    zel_XObjectGraphic* graphic = part->placeDefaultGraphic();
    ASSERT_NE(graphic, nullptr);
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    EXPECT_EQ(markers.count(), 2u);
}

}  // namespace
}  // namespace overlaytest
