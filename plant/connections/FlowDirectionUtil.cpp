// FlowDirectionUtil: turns flow-dependent symbols to the flow of the lines around them. The walk goes from
// the symbol's markers over the markers connected to them, through other symbols that sit between, to the
// connection lines on both sides; the lines' flow definitions ("FLOWDEF" 1) and the ends at which they touch
// the walk decide where the flow enters and leaves, and the CAD host turns the symbol.

#include "FlowDirectionUtil.h"

#include "CadEntityInterface.h"
#include "CadGeometryInterface.h"
#include "ConnectionPointUtil.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "owu_Connection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Vector.h"
#include "zel_XCadEvent.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

const char* const kUnit = "uflowdir";
const double kPi = 3.14159265358979323846;

bool valid(const zel_PersistentObject* object)
{
    return object && theDatabase().isValidObject(object, true);
}

// A marker takes part in the walk when its connection point has a flow point type.
bool isFlowMarker(zel_XConnectionMarker* marker)
{
    return valid(marker) && FlowDirectionUtil::isFlowPointType(marker->getConnectionPoint());
}

// The two markers point against each other: their directions are an angle of pi apart.
bool facesAway(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    zel_Vector da;
    zel_Vector db;
    if (!a->getDirection(da) || !b->getDirection(db))
        return false;
    return std::fabs(double(da.angleTo(db)) - kPi) <= 1.1e-10;
}

// Side 2 of a graphic reached by one line only: its first marker, other than side 1, that faces side 1.
void sideFacing(zel_XObjectGraphic* graphic, zel_XConnectionMarker* side1, zel_XConnectionMarker*& side2)
{
    if (!side1 || side2)
        return;
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    for (std::uint32_t i = 0; i < markers.count() && !side2; ++i) {
        zel_XConnectionMarker* marker = markers.at(i);
        if (!valid(marker) || marker == side1)
            continue;
        ow_model::guardAccess(marker, kUnit, __LINE__, [&] {
            if (facesAway(side1, marker))
                side2 = marker;
        });
    }
}

int foundAll(zel_XConnectionMarker* side1, zel_XConnectionMarker* side2, zel_XConnection* line1,
             zel_XConnectionMarker* line1Marker)
{
    return side1 && side2 && line1 && line1Marker ? 1 : 0;
}

// The work list of a flow update: each object graphic once, and for each connection line the flow-dependent
// graphics connected to it.
void collectWork(zel_XCadObject* object, bool withItself, vc_Collection<zel_XObjectGraphic>& work)
{
    auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object);
    if (!valid(graphic))
        return;
    if (withItself)
        work.appendIfAbsent(graphic);
    if (!dynamic_cast<zel_XConnection*>(graphic))
        return;
    vc_Collection<zel_XObjectGraphic> dependent;
    ConnectionPointUtil::instance().collectFlowDependentGraphics(graphic, dependent, nullptr);
    for (std::uint32_t i = 0; i < dependent.count(); ++i)
        if (valid(dependent.at(i)))
            work.appendIfAbsent(dependent.at(i));
}

// Each graphic of the work list turned to the flow; with update, the connections of those the host changed
// are brought up to date.
void turnWork(FlowDirectionUtil& flow, vc_Collection<zel_XObjectGraphic>& work, int update)
{
    vc_Collection<zel_XCadObject> changed;
    for (std::uint32_t i = 0; i < work.count(); ++i)
        if (flow.updateFlowDirection(work.at(i), 0) == 2)
            changed.append(work.at(i));
    if (update && changed.count() != 0)
        ConnectionPointUtil::instance().updateConnections(ow_GlobalContext::instance().currentDrawing(), changed, 0, 0);
}

}  // namespace

bool FlowDirectionUtil::isNumberedPointType(const zel_String& type)
{
    const char* text = type.asChar();
    if (!text || std::strlen(text) != 8)
        return false;
    const char prefix[] = "VCS-CP";
    for (int i = 0; i < 6; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return std::isdigit(static_cast<unsigned char>(text[6])) && std::isdigit(static_cast<unsigned char>(text[7]));
}

bool FlowDirectionUtil::isFlowPointType(zel_ConnectionPoint* point)
{
    if (!valid(point))
        return false;
    const zel_String& type = point->type();
    for (const char* kind : {"VCS-CPX1", "VCS-CPX2", "VCS-CPCL"})
        if (std::strcmp(type.asChar(), kind) == 0)
            return true;
    return isNumberedPointType(type);
}

int FlowDirectionUtil::findFlowLines(zel_XObjectGraphic* graphic, zel_XConnectionMarker*& side1,
                                     zel_XConnectionMarker*& side2, zel_XConnection*& line1, zel_XConnection*& line2,
                                     zel_XConnectionMarker*& line1Marker, zel_XConnectionMarker*& line2Marker,
                                     vc_Collection<zel_XConnectionMarker>* visited)
{
    const bool top = visited == nullptr;
    vc_Collection<zel_XConnectionMarker> ownVisited;
    if (top) {
        side1 = side2 = nullptr;
        line1 = line2 = nullptr;
        line1Marker = line2Marker = nullptr;
        visited = &ownVisited;
    }
    if (!valid(graphic))
        return 0;
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    if (markers.count() < 2)
        return 0;

    for (std::uint32_t i = 0; i < markers.count() && !(line1 && line2); ++i) {
        zel_XConnectionMarker* c = markers.at(i);
        if (visited->indexOf(c) >= 0)
            continue;
        visited->append(c);
        if (!isFlowMarker(c))
            continue;
        ow_model::guardAccess(c, kUnit, __LINE__, [&] {
            vc_Collection<zel_XConnectionMarker> partners;
            c->getIndependentMarkers(partners);
            for (std::uint32_t j = 0; j < partners.count(); ++j) {
                zel_XConnectionMarker* p = partners.at(j);
                if (visited->indexOf(p) >= 0)
                    continue;
                visited->append(p);
                if (!isFlowMarker(p))
                    continue;
                zel_XObjectGraphic* b = p->objectGraphic();
                if (!valid(b))
                    continue;
                if (auto* line = dynamic_cast<zel_XConnection*>(b)) {
                    if (!line1) {
                        line1 = line;
                        line1Marker = p;
                        if (top)
                            side1 = c;
                    } else {
                        line2 = line;
                        line2Marker = p;
                        if (top)
                            side2 = c;
                    }
                    break;
                }
                // Another symbol between: the walk goes on through it.
                const bool hadLine1 = line1 != nullptr;
                const bool hadLine2 = line2 != nullptr;
                findFlowLines(b, side1, side2, line1, line2, line1Marker, line2Marker, visited);
                if (!top)
                    continue;
                const bool newLine1 = !hadLine1 && line1;
                if (newLine1)
                    side1 = c;
                if (!hadLine2 && line2)
                    side2 = c;
                if (!newLine1 && !side2)
                    side2 = c;
            }
        });
    }
    if (!top)
        return foundAll(side1, side2, line1, line1Marker);
    sideFacing(graphic, side1, side2);
    return foundAll(side1, side2, line1, line1Marker);
}

int FlowDirectionUtil::findNeighbourLines(zel_XObjectGraphic* graphic, zel_XConnectionMarker*& side1,
                                          zel_XConnectionMarker*& side2, zel_XConnection*& line1,
                                          zel_XConnection*& line2, zel_XConnectionMarker*& line1Marker,
                                          zel_XConnectionMarker*& line2Marker)
{
    side1 = side2 = nullptr;
    line1 = line2 = nullptr;
    line1Marker = line2Marker = nullptr;
    if (!valid(graphic))
        return 0;
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    if (markers.count() <= 1)
        return 0;
    for (std::uint32_t i = 0; i < markers.count() && !(line1 && line2); ++i) {
        zel_XConnectionMarker* c = markers.at(i);
        if (!isFlowMarker(c))
            continue;
        ow_model::guardAccess(c, kUnit, __LINE__, [&] {
            vc_Collection<zel_XConnectionMarker> partners;
            c->getIndependentMarkers(partners);
            for (std::uint32_t j = 0; j < partners.count(); ++j) {
                zel_XConnectionMarker* p = partners.at(j);
                if (!isFlowMarker(p))
                    continue;
                zel_XObjectGraphic* b = p->objectGraphic();
                if (!valid(b))
                    continue;
                if (auto* line = dynamic_cast<zel_XConnection*>(b)) {
                    if (!line1) {
                        line1 = line;
                        line1Marker = p;
                        side1 = c;
                    } else {
                        line2 = line;
                        line2Marker = p;
                        side2 = c;
                    }
                    return;
                }
                if (!side2)
                    side2 = c;
            }
        });
    }
    sideFacing(graphic, side1, side2);
    return foundAll(side1, side2, line1, line1Marker);
}

int FlowDirectionUtil::updateFlowDirection(zel_XObjectGraphic* graphic, int update)
{
    if (!valid(graphic))
        return 0;
    ow_UtilityContext& context = ow_UtilityContext::instance();
    zel_XCadEvent* host = context.cadApplication();
    CadEntityInterface* entities = context.cadEntityInterface();
    if (!host || !entities)
        return 0;
    if (graphic->flowDependency() == 0)
        return 1;
    zel_XConnectionMarker* side1 = nullptr;
    zel_XConnectionMarker* side2 = nullptr;
    zel_XConnection* line1 = nullptr;
    zel_XConnection* line2 = nullptr;
    zel_XConnectionMarker* line1Marker = nullptr;
    zel_XConnectionMarker* line2Marker = nullptr;
    if (!findFlowLines(graphic, side1, side2, line1, line2, line1Marker, line2Marker, nullptr))
        return 0;

    const int f1 = line1->getFlowDefinition();
    const int f2 = line2 ? line2->getFlowDefinition() : 0;
    if (f1 != 1 && f2 != 1)
        return 1;
    int e1 = line1Marker->getLineEnd();
    int e2 = line2Marker ? line2Marker->getLineEnd() : (e1 == 1 ? 2 : 1);
    // A line without a defined flow takes the end that agrees with the other; each rule sees the ones before.
    if (e1 == 1 && f2 != 1)
        e2 = 2;
    if (e2 == 1 && f1 != 1)
        e1 = 2;
    if (e1 == 2 && f2 != 1)
        e2 = 1;
    if (e2 == 2 && f1 != 1)
        e1 = 1;

    zel_XConnectionMarker* firstSide = nullptr;
    zel_XConnectionMarker* secondSide = nullptr;
    if (e1 == 1 && e2 == 2) {
        firstSide = side1;
        secondSide = side2;
    } else if (e1 == 2 && e2 == 1) {
        firstSide = side2;
        secondSide = side1;
    } else {
        // Both lines start, or both end, at the graphic: the flows contradict each other.
        return 1;
    }
    // The first point lies where an adjacent line starts at the graphic, the second where one ends.
    side1->updateOrigin();
    side2->updateOrigin();
    zel_Point firstPoint;
    zel_Point secondPoint;
    firstSide->getValidOrigin(firstPoint);
    secondSide->getValidOrigin(secondPoint);
    zel_Vector firstDirection;
    zel_Vector secondDirection;
    firstSide->getDirection(firstDirection);
    secondSide->getDirection(secondDirection);

    zel_UcString handle;
    graphic->getHandle(handle);
    const int result =
        host->hostKind() == 1
            ? entities->orientToFlowAtMarkers(handle, firstPoint, secondPoint, firstDirection, secondDirection)
            : entities->orientToFlow(handle, firstPoint, secondPoint, firstDirection, secondDirection);
    if (result == 2) {
        graphic->refreshAllFromDrawing(false);
        if (update)
            ConnectionPointUtil::instance().updateGraphicConnections(ow_GlobalContext::instance().currentDrawing(),
                                                                     graphic, 0);
    }
    return result;
}

int FlowDirectionUtil::updateFlowDirections(vc_Collection<zel_XCadObject>& graphics, int update)
{
    vc_Collection<zel_XObjectGraphic> work;
    for (std::uint32_t i = 0; i < graphics.count(); ++i)
        collectWork(graphics.at(i), true, work);
    turnWork(*this, work, update);
    return 1;
}

int FlowDirectionUtil::updateObjectFlow(zel_XCadObject* object, int update)
{
    if (!object)
        return 0;
    vc_Collection<zel_XObjectGraphic> work;
    // A line stands for the flow-dependent graphics connected to it, any other graphic for itself.
    collectWork(object, dynamic_cast<zel_XConnection*>(object) == nullptr, work);
    turnWork(*this, work, update);
    return 1;
}

int FlowDirectionUtil::renewConnections(vc_Collection<zel_XObjectGraphic>& graphics)
{
    owu_Connection runs;
    vc_Collection<zel_XCadObject> renewed;
    for (std::uint32_t i = 0; i < graphics.count(); ++i) {
        auto* line = dynamic_cast<zel_XConnection*>(graphics.at(i));
        if (!line)
            continue;
        zel_XConnection* fresh = nullptr;
        if (runs.renewConnection(line, fresh) && fresh)
            renewed.append(fresh);
    }
    ConnectionPointUtil::instance().updateConnections(ow_GlobalContext::instance().currentDrawing(), renewed, 1, 0);
    updateFlowDirections(renewed, 1);
    return 1;
}

int FlowDirectionUtil::showConnectionVector(zel_XObjectGraphic* graphic)
{
    if (!valid(graphic) || !graphic->graphicObject())
        return 0;
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    if (markers.count() < 2 || (!graphic->isParametric() && graphic->flowDependency() == 0))
        return 1;
    CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface();
    if (!geometry)
        return 0;
    int result = 0;
    ow_model::guardAccess(graphic, kUnit, __LINE__, [&] {
        zel_XConnectionMarker* first = markers.at(0);
        zel_XConnectionMarker* second = markers.at(1);
        zel_Point from;
        zel_Point to;
        if (!valid(first) || !valid(second) || !first->getValidOrigin(from) || !second->getValidOrigin(to))
            return;
        geometry->drawVector(from, to, 71, 1);
        result = 1;
    });
    return result;
}
