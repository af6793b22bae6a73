// Connection-line ends at generated joints: after a run placed flanges, gaskets and other parts between
// two run parts, the lines that met there still end where the run parts met. The ends at the two outer
// nodes of the chain move onto the nearest inner markers, so that each line ends at the face of the joint
// part next to it. 3D connection lines and 2D pipes always follow; a 3D pipe only at an end without a wall
// parameter ("PARAMETER_WA" at its start, "PARAMETER_WE" at its end), since such an end is drawn to size.

#include "owu_ConnectionManager.h"
#include "owu_PipingSupport.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "vc_String.h"
#include "zel_Point.h"
#include "zel_PropertyObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cmath>
#include <cstring>

namespace {

using owu_piping::kReportMode;
using owu_piping::kUnit;

// A pipe-end parameter below this (in absolute value) counts as none.
constexpr double kZero = 1.1e-10;

bool isLine(zel_XObjectGraphic* graphic)
{
    return graphic->is_instance_of(PClassObject<zel_XConnection>::Pointer());
}

// Whether the pipe has no value (or zero) for the end parameter.
bool noEndParameter(zel_PropertyObject* pipe, const wchar_t* name)
{
    const vc_String value = pipe->getPropertyValue(name);
    vc_String text = value;
    if (text.trim().isEmpty())
        return true;
    return std::fabs(text.asDouble()) < kZero;
}

// Moves the line end at the marker onto the point: its start at line end 1, else its end.
void moveLineEndAt(zel_XConnectionMarker* marker, const zel_Point& point)
{
    auto* line = static_cast<zel_XConnection*>(marker->objectGraphic());
    if (marker->getLineEnd() == 1)
        line->moveStartPoint(point);
    else
        line->moveEndPoint(point);
}

}  // namespace

bool owu_ConnectionManager::lineEndFollowsJoint(zel_XConnectionMarker* marker)
{
    if (!isValid(marker))
        return false;
    bool follows = false;
    ow_model::guardAccess(
        marker, kUnit, __LINE__,
        [&] {
            zel_XObjectGraphic* graphic = marker->objectGraphic();
            if (!isValid(graphic))
                return;
            zel_PropertyObject* owner = marker->getGraphicObject();
            if (!isValid(owner))
                return;
            zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
            if (!current || graphic->getDrawing() != current)
                return;
            if (!isLine(graphic))
                return;
            if (typeIs(owner, "ZEL-3DCL") || typeIs(owner, "QBR-3DDL") || typeIs(owner, "QBR-3DCL") ||
                typeIs(owner, "QBR-3DTL")) {
                follows = true;
                return;
            }
            if (!typeIs(owner, "ZEL-PIPE"))
                return;
            if (!graphic->is3d()) {
                follows = true;
                return;
            }
            switch (marker->getLineEnd()) {
            case 1:
                follows = noEndParameter(owner, L"PARAMETER_WA");
                break;
            case 2:
                follows = noEndParameter(owner, L"PARAMETER_WE");
                break;
            default:
                break;
            }
        },
        kReportMode);
    return follows;
}

zel_XConnectionMarker* owu_ConnectionManager::firstInnerMarker()
{
    if (!pStartCPX)
        return nullptr;
    for (ConnectionChainNode* node = pStartCPX->next; node; node = node->next)
        if (node->marker1)
            return node->marker1;
    return nullptr;
}

zel_XConnectionMarker* owu_ConnectionManager::lastInnerMarker()
{
    if (!pEndCPX)
        return nullptr;
    for (ConnectionChainNode* node = pEndCPX->prev; node; node = node->prev)
        if (node->marker2)
            return node->marker2;
    return nullptr;
}

int owu_ConnectionManager::adjustConnectionLineEnds()
{
    if (!pStartCPX || !isValid(pStartCPX->marker2) || !pEndCPX || !isValid(pEndCPX->marker1))
        return 0;
    zel_XConnectionMarker* startSide = pStartCPX->marker2;
    zel_XConnectionMarker* endSide = pEndCPX->marker1;
    bool withLines = false;
    const bool done = ow_model::guardAccess(
        startSide, kUnit, __LINE__,
        [&] {
            if (!isValid(startSide->objectGraphic()) || !isValid(endSide->objectGraphic()))
                return;
            withLines = true;
            zel_XConnectionMarker* inner = firstInnerMarker();
            zel_Point at;
            if (isValid(inner) && inner != endSide && inner->getValidOrigin(at) && lineEndFollowsJoint(startSide))
                moveLineEndAt(startSide, at);
            inner = lastInnerMarker();
            if (isValid(inner) && inner != startSide && inner->getValidOrigin(at) && lineEndFollowsJoint(endSide))
                moveLineEndAt(endSide, at);
        },
        kReportMode);
    return done && withLines ? 1 : 0;
}
