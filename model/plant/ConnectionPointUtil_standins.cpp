// STAND-IN: the least of the connection-point utility that the CAD-side objects need when their graphics
// and markers are connected, deleted, moved and checked: joining two markers, their connection points and
// the structure membership of their plant objects; taking a pair of markers apart (and their connection
// points with them when no other pair joins them, and on request the structure link of their objects),
// finding the graphics connected to a graphic, and handing moved graphics their marker upkeep. The
// connection utilities build the rest (re-routing of connection lines, the external points, shared
// structure owners, bringing the connected objects up to date); this file goes then.

#include "ConnectionPointUtil.h"

#include "CadConnectionInterface.h"
#include "CadEntityInterface.h"
#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectManagerRules.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_XCadEvent.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

namespace {

constexpr const char* kUtilUnit = "CONNUTIL";

struct PointMarkers : zel_ConnectionPoint {
    using zel_ConnectionPoint::pConMarks;
};

bool bothInterfaces()
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    return context.cadEntityInterface() && context.cadConnectionInterface();
}

// Whether a pair of markers other than (first, second) joins the two points.
bool otherPairJoins(zel_ConnectionPoint* a, zel_ConnectionPoint* b, zel_XConnectionMarker* first,
                    zel_XConnectionMarker* second)
{
    auto& markers = a->*(&PointMarkers::pConMarks);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        auto* x = markers[i].template as<zel_XConnectionMarker>();
        if (!x)
            continue;
        vc_Collection<zel_XConnectionMarker> partners;
        x->getIndependentMarkers(partners);
        for (std::uint32_t j = 0; j < partners.count(); ++j) {
            zel_XConnectionMarker* y = partners.at(j);
            if ((x == first && y == second) || (x == second && y == first))
                continue;
            if (y && y->getConnectionPoint() == b)
                return true;
        }
    }
    return false;
}

// True when the two points were disconnected as well.
bool separate(zel_XConnectionMarker* marker, zel_XConnectionMarker* partner)
{
    zel_ConnectionPoint* a = marker->getConnectionPoint();
    zel_ConnectionPoint* b = partner->getConnectionPoint();
    bool pointsToo = false;
    if (a && b && a != b && !otherPairJoins(a, b, marker, partner)) {
        a->disconnect(b);
        pointsToo = true;
    }
    marker->removeIndependentMarker(partner);
    partner->removeIndependentMarker(marker);
    return pointsToo;
}

// Whether a connection point of first is still connected to a point of second.
bool pointsStillJoin(zel_ObjectWithGraphic* first, zel_ObjectWithGraphic* second)
{
    vc_Collection<zel_ConnectionPoint> points;
    first->getConnectionPoints(points);
    for (std::uint32_t i = 0; i < points.count(); ++i) {
        vc_Collection<zel_ConnectionPoint> partners;
        if (zel_ConnectionPoint* point = points.at(i))
            point->getConnectedPoints(partners);
        for (std::uint32_t j = 0; j < partners.count(); ++j)
            if (partners.at(j) && partners.at(j)->getGraphicObject() == second)
                return true;
    }
    return false;
}

// The plant object of the marker's graphic, or null.
zel_ObjectWithGraphic* plantObjectOf(zel_XConnectionMarker* marker)
{
    zel_XObjectGraphic* graphic = marker->objectGraphic();
    return graphic ? graphic->graphicObject() : nullptr;
}

constexpr int kStructureLink = 8;

bool isStructureObject(zel_PropertyObject* object)
{
    return object->kindCode() == 1;
}

}  // namespace

ConnectionPointUtil* ow_UtilityContext::connectUtility() const
{
    static ConnectionPointUtil utility;
    return &utility;
}

ConnectionPointUtil::ConnectionPointUtil()
    : m_checkIfAlreadyConnected(vc_Environment::getEnvironment(vc_String(L"CHECK_IF_ALREADY_CONNECTED")) != L"OFF")
{}

int ConnectionPointUtil::checkGraphic(zel_XObjectGraphic* graphic, int, bool)
{
    ow_GlobalContext& global = ow_GlobalContext::instance();
    ow_UtilityContext& context = ow_UtilityContext::instance();
    if (!global.currentDrawing() || !global.currentProject() || !context.cadApplication() ||
        !context.cadEntityInterface() || !graphic)
        return 0;
    // The re-routing of the lines that end at the graphic belongs to the connection utilities.
    return 1;
}

int ConnectionPointUtil::disconnectMarker(zel_XConnectionMarker* marker)
{
    if (!marker)
        return 0;
    vc_Collection<zel_XConnectionMarker> partners;
    marker->getIndependentMarkers(partners);
    for (std::uint32_t i = 0; i < partners.count(); ++i)
        ow_model::guardAccess(marker, kUtilUnit, __LINE__, [&] {
            if (zel_XConnectionMarker* partner = partners.at(i))
                separate(marker, partner);
        });
    return 1;
}

int ConnectionPointUtil::disconnectGraphicMarkers(zel_XObjectGraphic* graphic)
{
    if (!graphic)
        return 0;
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    int disconnected = 0;
    for (std::uint32_t i = 0; i < markers.count(); ++i) {
        zel_XConnectionMarker* marker = markers.at(i);
        ow_model::guardAccess(marker, kUtilUnit, __LINE__, [&] {
            vc_Collection<zel_XConnectionMarker> partners;
            marker->getIndependentMarkers(partners);
            if (partners.count() == 0)
                return;
            disconnectMarker(marker);
            ++disconnected;
        });
    }
    return disconnected;
}

int ConnectionPointUtil::disconnectMarkers(zel_XConnectionMarker* first, zel_XConnectionMarker* second,
                                           bool alsoObjects)
{
    if (!first || !second)
        return 0;
    if (!areMarkersConnected(first, second))
        return 1;
    bool pointsToo = false;
    if (!ow_model::guardAccess(first, kUtilUnit, __LINE__, [&] { pointsToo = separate(first, second); }))
        return 0;
    if (!alsoObjects || !pointsToo)
        return 1;
    // The structure link goes with the last connection between the two objects, in the direction the
    // assignment rule allows it.
    int result = 1;
    if (!ow_model::guardAccess(first, kUtilUnit, __LINE__, [&] {
            zel_ObjectWithGraphic* a = plantObjectOf(first);
            zel_ObjectWithGraphic* b = plantObjectOf(second);
            if (!a || !b || a == b)
                return;
            zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
            zel_ObjectWithGraphic* major = a;
            zel_ObjectWithGraphic* sub = b;
            if (!rules.mayAssign(a, b)) {
                major = b;
                sub = a;
                if (!rules.mayAssign(b, a))
                    return;
            }
            if (!pointsStillJoin(a, b))
                major->removeSubObject(sub, kStructureLink);
        }))
        result = 0;
    return result;
}

int ConnectionPointUtil::areMarkersConnected(zel_XConnectionMarker* first, zel_XConnectionMarker* second)
{
    if (!first || !second)
        return 0;
    vc_Collection<zel_XConnectionMarker> partners;
    first->getIndependentMarkers(partners);
    return partners.indexOf(second) >= 0 ? 1 : 0;
}

int ConnectionPointUtil::connectMarkers(zel_XConnectionMarker* first, zel_XConnectionMarker* second, bool)
{
    if (!first || !second || first == second)
        return 0;
    int result = 0;
    ow_model::guardAccess(first, kUtilUnit, __LINE__, [&] {
        if (!first->objectGraphic() || !second->objectGraphic())
            return;
        if (areMarkersConnected(first, second)) {
            result = 1;
            return;
        }
        first->addIndependentMarker(second);
        second->addIndependentMarker(first);
        bool alreadyConnected = false;
        zel_ConnectionPoint* a = first->getConnectionPoint();
        zel_ConnectionPoint* b = second->getConnectionPoint();
        if (a && b) {
            alreadyConnected = m_checkIfAlreadyConnected && a->isConnectedTo(b);
            if (!alreadyConnected)
                a->connect(b);
        }
        zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
        if (!rules.hasObjectManager())
            return;
        zel_ObjectWithGraphic* objectA = plantObjectOf(first);
        zel_ObjectWithGraphic* objectB = plantObjectOf(second);
        if (!objectA || !objectB)
            return;
        result = 1;
        if (objectA == objectB)
            return;
        // The object that is no structure object joins the structure object it is connected to; a pair of
        // structure objects, or a construction set on the structure side, joins nothing.
        const bool structureA = isStructureObject(objectA);
        const bool structureB = isStructureObject(objectB);
        zel_ObjectWithGraphic* major = nullptr;
        zel_ObjectWithGraphic* member = nullptr;
        if (structureA && !structureB && objectA->type() != "ZEL-CSET") {
            major = objectA;
            member = objectB;
        } else if (structureB && !structureA && objectB->type() != "ZEL-CSET") {
            major = objectB;
            member = objectA;
        }
        if (!major)
            return;
        const int kind = rules.mayAssign(major, member);
        if (kind && !(alreadyConnected && m_checkIfAlreadyConnected))
            major->addSubObject(member, kind);
    });
    return result;
}

int ConnectionPointUtil::collectConnectedGraphics(zel_XObjectGraphic* graphic,
                                                  vc_Collection<zel_XObjectGraphic>& graphics)
{
    if (!bothInterfaces() || !graphic)
        return 0;
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    for (std::uint32_t i = 0; i < markers.count(); ++i)
        ow_model::guardAccess(graphic, kUtilUnit, __LINE__, [&] {
            vc_Collection<zel_XConnectionMarker> partners;
            markers.at(i)->getIndependentMarkers(partners);
            for (std::uint32_t j = 0; j < partners.count(); ++j)
                if (zel_XObjectGraphic* other = partners.at(j)->objectGraphic())
                    graphics.appendIfAbsent(other);
        });
    return 1;
}

void ConnectionPointUtil::updateConnections(zel_CadDrawing*, vc_Collection<zel_XObjectGraphic>& graphics, int, bool)
{
    if (!ow_GlobalContext::instance().currentProject() || !bothInterfaces())
        return;
    for (std::uint32_t i = 0; i < graphics.count(); ++i)
        if (zel_XObjectGraphic* graphic = graphics.at(i))
            graphic->disconnectMovedMarkers();
}

int ConnectionPointUtil::updateGraphicConnections(zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int flag)
{
    if (!drawing)
        return 0;
    if (!graphic)
        return 0;
    vc_Collection<zel_XObjectGraphic> graphics;
    graphics.append(graphic);
    updateConnections(drawing, graphics, 0, flag != 0);
    return 1;
}
