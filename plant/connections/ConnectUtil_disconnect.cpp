// Disconnecting: marker pairs taken apart, their connection points with them
// when no other pair links the points, the structure links and connection
// locks the connection had brought, and the pseudo point of a connection to an
// outside system once nothing is connected to it.

#include "ConnectUtil.h"
#include "owu_ConnectionSupport.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManagerRules.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cstring>
#include <cwchar>

namespace {

using owu_connect::kUnit;
using owu_connections::kReportMode;

// Link kind of a connection point's markers in its sub-object walk.
constexpr int kPointMarkers = 0x400;

bool isLocation(zel_ConnectionPoint* point)
{
    return std::strcmp(point->type().asChar(), "VCS-CPLC") == 0;
}

bool isExternal(zel_ConnectionPoint* point)
{
    const wchar_t* name = point->name().asWChar();
    return name && std::wcsncmp(name, L"EXTERNAL_", 9) == 0;
}

zel_ObjectWithGraphic* plantObjectOf(zel_XConnectionMarker* marker)
{
    zel_XObjectGraphic* graphic = marker ? marker->objectGraphic() : nullptr;
    return graphic ? graphic->graphicObject() : nullptr;
}

bool hasPipeLine(const vc_Collection<zel_PropertyObject>& candidates)
{
    for (std::uint32_t i = 0; i < candidates.count(); ++i)
        if (zel_PropertyObject* candidate = candidates.at(i);
            isValid(candidate) && std::strcmp(candidate->type().asChar(), "ZEL-PLIN") == 0)
            return true;
    return false;
}

}  // namespace

int ConnectUtil::disconnectGraphic(zel_XObjectGraphic* graphic)
{
    if (!isValid(graphic))
        return 0;
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    for (std::uint32_t i = markers.count(); i-- > 0;) {
        zel_XConnectionMarker* marker = markers.at(i);
        ow_model::guardAccess(
            graphic, kUnit, __LINE__,
            [&] {
                if (isValid(marker))
                    disconnectMarker(marker);
            },
            kReportMode);
    }
    return 1;
}

int ConnectUtil::disconnectMarker(zel_XConnectionMarker* marker)
{
    if (!isValid(marker))
        return 0;
    vc_Collection<zel_XConnectionMarker> partners;
    marker->getIndependentMarkers(partners);
    for (std::uint32_t i = 0; i < partners.count(); ++i) {
        zel_XConnectionMarker* partner = partners.at(i);
        ow_model::guardAccess(
            marker, kUnit, __LINE__,
            [&] {
                // The external point's marker goes with its last partner, so each turn asks again.
                if (!isValid(marker) || !isValid(partner))
                    return;
                unlinkMarkers(marker, partner);
                removeExternalConnectionPoint(marker, partner);
            },
            kReportMode);
    }
    return 1;
}

int ConnectUtil::unlinkMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    if (!a || !b)
        return 0;
    zel_ConnectionPoint* p = a->getConnectionPoint();
    zel_ConnectionPoint* q = b->getConnectionPoint();
    int result = 1;
    // Counted before the pair goes: this pair alone links the two points.
    if (countMarkerLinks(p, q) == 1) {
        p->disconnect(q);
        result = 2;
    }
    a->removeIndependentMarker(b);
    b->removeIndependentMarker(a);
    zel_XObjectGraphic* graphicA = a->objectGraphic();
    zel_XObjectGraphic* graphicB = b->objectGraphic();
    if (result == 1 || (graphicA && graphicA->isBeingPooled()) || (graphicB && graphicB->isBeingPooled()))
        return result;

    vc_Collection<zel_PropertyObject> aroundA;
    vc_Collection<zel_PropertyObject> aroundB;
    vc_Collection<zel_PropertyObject> connected;
    collectConnectedStructure(graphicA, aroundA, connected, true);
    collectConnectedStructure(graphicB, aroundB, connected, true);
    zel_ObjectWithGraphic* objectA = plantObjectOf(a);
    zel_ObjectWithGraphic* objectB = plantObjectOf(b);
    if (aroundA.count() == 0)
        releaseStructureMajors(objectA, objectB);
    if (aroundB.count() == 0)
        releaseStructureMajors(objectB, objectA);
    if (autoLock) {
        if (!hasPipeLine(aroundA))
            releaseConnectionLock(a);
        if (!hasPipeLine(aroundB))
            releaseConnectionLock(b);
    }
    return 2;
}

int ConnectUtil::disconnectMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool structure)
{
    if (!isValid(a) || !isValid(b))
        return 0;
    if (!areMarkersConnected(a, b) || unlinkMarkers(a, b) != 2)
        return 1;
    if (!structure) {
        removeExternalConnectionPoint(a, b);
        return 1;
    }
    zel_XObjectGraphic* graphicA = a->objectGraphic();
    zel_XObjectGraphic* graphicB = b->objectGraphic();
    if (!isValid(graphicA) || !isValid(graphicB))
        return 0;
    const bool done = ow_model::guardAccess(
        a, kUnit, __LINE__,
        [&] {
            zel_ObjectWithGraphic* objectA = graphicA->graphicObject();
            zel_ObjectWithGraphic* objectB = graphicB->graphicObject();
            if (!isValid(objectA) || !isValid(objectB))
                return;
            // The link goes the way connecting made it: under the object that the rule lets take the other, by
            // the kind the rule gives. Asking the rule one way and removing the other way would leave the link.
            zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
            zel_PropertyObject* major = objectA;
            zel_PropertyObject* sub = objectB;
            int kind = rules.mayAssign(objectA, objectB);
            if (kind == 0) {
                major = objectB;
                sub = objectA;
                kind = rules.mayAssign(objectB, objectA);
            }
            if (kind != 0 && countPointLinks(objectA, objectB) == 0)
                major->removeSubObject(sub, kind);
        },
        kReportMode);
    removeExternalConnectionPoint(a, b);
    return done ? 1 : 0;
}

int ConnectUtil::countMarkerLinks(zel_ConnectionPoint* p, zel_ConnectionPoint* q)
{
    if (!p || !q)
        return -1;
    vc_Collection<zel_PropertyObject> markers;
    p->collectSubObjects(markers, kPointMarkers, zel_TypeNumberList(), zel_TypeNumberList());
    int count = 0;
    for (std::uint32_t i = 0; i < markers.count(); ++i) {
        zel_PropertyObject* object = markers.at(i);
        ow_model::guardAccess(
            object, kUnit, __LINE__,
            [&] {
                if (!isValid(object) || !object->is_instance_of(PClassObject<zel_XConnectionMarker>::Pointer(), 1))
                    return;
                vc_Collection<zel_XConnectionMarker> partners;
                static_cast<zel_XConnectionMarker*>(object)->getIndependentMarkers(partners);
                for (std::uint32_t j = 0; j < partners.count(); ++j)
                    if (zel_XConnectionMarker* partner = partners.at(j);
                        isValid(partner) && partner->getConnectionPoint() == q) {
                        ++count;
                        return;
                    }
            },
            kReportMode);
    }
    return count;
}

int ConnectUtil::countPointLinks(zel_PropertyObject* x, zel_PropertyObject* y)
{
    if (!x || !y)
        return -1;
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(x);
    if (!owner)
        return 0;
    vc_Collection<zel_ConnectionPoint> points;
    owner->getConnectionPoints(points);
    int count = 0;
    for (std::uint32_t i = 0; i < points.count(); ++i) {
        zel_ConnectionPoint* point = points.at(i);
        ow_model::guardAccess(
            point, kUnit, __LINE__,
            [&] {
                if (!isValid(point))
                    return;
                vc_Collection<zel_ConnectionPoint> connected;
                point->getConnectedPoints(connected);
                for (std::uint32_t j = 0; j < connected.count(); ++j)
                    if (zel_ConnectionPoint* other = connected.at(j);
                        isValid(other) && other->getGraphicObject() == y) {
                        ++count;
                        return;
                    }
            },
            kReportMode);
    }
    return count;
}

int ConnectUtil::removeExternalConnectionPoint(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    if (!a || !b)
        return 0;
    int result = 0;
    ow_model::guardAccess(
        a, kUnit, __LINE__,
        [&] {
            zel_ConnectionPoint* p = a->getConnectionPoint();
            zel_ConnectionPoint* q = b->getConnectionPoint();
            if (!p || !q)
                return;
            zel_ConnectionPoint* point = nullptr;
            zel_XConnectionMarker* marker = nullptr;
            if (isLocation(p) && isExternal(q)) {
                point = q;
                marker = b;
            } else if (isLocation(q) && isExternal(p)) {
                point = p;
                marker = a;
            } else {
                return;
            }
            if (marker->getIndependentMarkerCount() != 0)
                return;
            zel_ObjectWithGraphic* owner = point->getGraphicObject();
            if (!owner)
                return;
            owner->removeConnectionPoint(point);
            vc_Collection<zel_PropertyObject> gone;
            gone.append(point);
            gone.append(marker);
            zel_ObjectDeleter(true).deleteObjects(gone, 0, false, false, false);
            result = 1;
        },
        kReportMode);
    return result;
}
