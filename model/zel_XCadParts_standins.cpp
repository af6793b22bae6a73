// STAND-IN: the least of the layout graphics and assignment areas that the plant objects need for their
// connection points, graphics and assembly rules. The schematic graphics build these whole; when they do,
// these definitions move there and this file goes.

#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "CadEntityInterface.h"
#include "ow_UtilityContext.h"
#include "zel_CadDrawing.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PlantLinkAccess.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_XAssignArea.h"
#include "zel_XConnection.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"

// --- layout graphics -----------------------------------------------------------------------------------------

zel_ObjectWithGraphic* zel_XLayoutGraphic::viewportObject()
{
    zel_ObjectWithGraphic* viewport = nullptr;
    ow_model::guardAccess(this, "XOBJGRA", __LINE__, [&] { viewport = pViewportObj.get(); });
    return viewport;
}

// --- assignment areas ----------------------------------------------------------------------------------------

bool zel_XAssignArea::containsGraphic(zel_XObjectGraphic*)
{
    return false;
}
