#pragma once
// Small helpers every unit of the centre-line overlay uses: the CAD host's
// two interfaces, type and property tests, and the overlay's tolerances.
// Objects taken from collections and links are tested with the database
// manager's isValid.

#include "CadEntityInterface.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cstring>

namespace owu_overlay {

// Stations, lengths and angles.
constexpr double kTolerance = 1e-8;
// A point on a segment.
constexpr double kPointTolerance = 1e-4;
// Equal points, per coordinate.
constexpr double kEqualPoint = 1.1e-10;
// The source unit of the controller's reports.
constexpr const char* kUnit = "owu_MLController";

// The attached CAD host's event interface, or null.
inline zel_XCadEvent* host()
{
    return ow_UtilityContext::instance().cadApplication();
}

// The attached CAD host's entity interface, or null.
inline CadEntityInterface* entities()
{
    return ow_UtilityContext::instance().cadEntityInterface();
}

// The direction facing the other way (without negative zeros, which the host would write as "-0").
// The type code of the bending points that mark where a straight piece may bend.
constexpr const char* kBendingPoint = "QBR-BNDP";

// The marker's direction (out of its part); the zero vector for none.
inline zel_Vector directionOf(zel_XConnectionMarker* marker)
{
    zel_Vector direction;
    if (isValid(marker))
        marker->getDirection(direction);
    return direction;
}

inline zel_Vector against(const zel_Vector& v)
{
    return zel_Vector(0.0 - v.x(), 0.0 - v.y(), 0.0 - v.z());
}

// After the host moved or turned a graphic's entity, the graphic and its markers read their origins back
// from the host, so that the next record of the line, the next part chained to this one and its joints see
// where the part stands now, not where it was inserted. (A marker's direction is kept in its entity's own
// coordinates and turned with the entity as it is read.)
inline void refreshPlacedMarkers(zel_XObjectGraphic* graphic)
{
    if (!isValid(graphic) || !host())
        return;
    graphic->setOriginValid(false);
    graphic->updateOrigin();
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    for (uint32_t i = 0; i < markers.count(); ++i) {
        zel_XConnectionMarker* marker = markers.at(i);
        if (!isValid(marker))
            continue;
        marker->setOriginValid(false);
        marker->updateOrigin();
    }
}

}  // namespace owu_overlay
