// STAND-IN: the least of the connection-point utility that the CAD-side objects need when their graphics
// and markers are deleted, moved and checked: taking a pair of markers apart (and their connection points
// with them when no other pair joins them), finding the graphics connected to a graphic, and handing moved
// graphics their marker upkeep. The connection utilities build the rest (re-routing of connection lines,
// the external points, bringing the connected objects up to date and removing structure links); this file
// goes then.

#include "ConnectionPointUtil.h"

#include "CadConnectionInterface.h"
#include "CadEntityInterface.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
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

void separate(zel_XConnectionMarker* marker, zel_XConnectionMarker* partner)
{
    zel_ConnectionPoint* a = marker->getConnectionPoint();
    zel_ConnectionPoint* b = partner->getConnectionPoint();
    if (a && b && a != b && !otherPairJoins(a, b, marker, partner))
        a->disconnect(b);
    marker->removeIndependentMarker(partner);
    partner->removeIndependentMarker(marker);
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

int ConnectionPointUtil::disconnectMarkers(zel_XConnectionMarker* first, zel_XConnectionMarker* second, bool)
{
    if (!first || !second)
        return 0;
    vc_Collection<zel_XConnectionMarker> partners;
    first->getIndependentMarkers(partners);
    if (partners.indexOf(second) < 0)
        return 1;
    int result = 1;
    if (!ow_model::guardAccess(first, kUtilUnit, __LINE__, [&] { separate(first, second); }))
        result = 0;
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
