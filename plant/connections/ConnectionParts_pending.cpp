// PENDING: bodies of the connection utilities that are being written in parallel. Each block belongs to one
// work package (the tag above it); a package deletes its blocks here when it writes the real ones, and the
// file goes before anything lands.

#include "ConnectUtil.h"
#include "ConnectionPointUtil.h"
#include "FlowDirectionUtil.h"
#include "owu_Connection.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

// clang-format off
// [connections/update]
ConnectionPointUtil::ConnectionPointUtil()
{}

// [connections/update]
ConnectionPointUtil::~ConnectionPointUtil()
{}

// [connections/update]
ConnectionPointUtil& ConnectionPointUtil::instance()
{ static ConnectionPointUtil utility; return utility; }

// [connections/update]
int ConnectionPointUtil::updateConnections(zel_CadDrawing*, vc_Collection<zel_XCadObject>&, int, int)
{ return 0; }

// [connections/update]
int ConnectionPointUtil::updateGraphicConnections(zel_CadDrawing*, zel_XObjectGraphic*, int)
{ return 0; }

// [connections/update]
int ConnectionPointUtil::updateAllConnections(int)
{ return 0; }

// [connections/update]
int ConnectionPointUtil::beginDeferral()
{ return 0; }

// [connections/update]
int ConnectionPointUtil::endDeferral()
{ return 0; }

// [connections/update]
int ConnectionPointUtil::flushDeferred()
{ return 0; }

// [connections/update]
void ConnectionPointUtil::filterGraphics(vc_Collection<zel_XCadObject>&, bool)
{}

// [connections/update]
int ConnectionPointUtil::assignStructures(zel_CadDrawing*, vc_Collection<zel_XCadObject>&)
{ return 0; }

// [connections/update]
int ConnectionPointUtil::removeZeroLengthLines(zel_CadDrawing*, vc_Collection<zel_XCadObject>&)
{ return 0; }

// [connections/update]
int ConnectionPointUtil::removeLine(zel_XConnection*, vc_Collection<zel_XCadObject>&)
{ return 0; }

// [connections/update]
int ConnectionPointUtil::generateAtNodes(vc_Collection<zel_XCadObject>&)
{ return 1; }

// [connections/update]
int ConnectionPointUtil::splitLineByLength(zel_XConnection*, double, const zel_Point&)
{ return 0; }

// [connections/update]
void ConnectionPointUtil::refreshAutoLock()
{}

// [connections/lines]
void ConnectionPointUtil::clearMarkerIndex()
{}

// [connections/lines]
int ConnectionPointUtil::addMarker(zel_XConnectionMarker*)
{ return 0; }

// [connections/lines]
int ConnectionPointUtil::growMarkerIndex()
{ return 0; }

// [connections/lines]
int ConnectionPointUtil::sortMarkerIndex()
{ return 0; }

// [connections/lines]
int ConnectionPointUtil::findMarkerAt(const zel_Point&, int32_t&, int32_t) const
{ return 0; }

// [connections/lines]
int ConnectionPointUtil::indexOfMarker(zel_XConnectionMarker*, int32_t& index, int32_t) const
{ index = -1; return 0; }

// [connections/lines]
int ConnectionPointUtil::removeMarkerAt(int32_t)
{ return 0; }

// [connections/lines]
int ConnectionPointUtil::removeMarker(zel_XConnectionMarker*)
{ return 0; }

// [connections/lines]
int ConnectionPointUtil::fillMarkerIndex(vc_Collection<zel_XCadObject>&, bool)
{ return 1; }

// [connections/lines]
int ConnectionPointUtil::indexDrawingMarkers(zel_CadDrawing*, bool)
{ return 0; }

// [connections/lines]
int ConnectionPointUtil::collectChangedMarkerGroups(zel_CadDrawing*, vc_Collection<zel_XCadObject>&, vc_Collection<zel_XConnectionMarker>&)
{ return 0; }

// [connections/lines]
int ConnectionPointUtil::connectLinesAtMarkers(zel_CadDrawing*, vc_Collection<zel_XCadObject>&)
{ return 0; }

// [connections/lines]
int ConnectionPointUtil::findMarkersOnLine(zel_XConnection*, std::vector<zel_XConnectionMarker*>&, std::vector<int>&, std::vector<double>&)
{ return 0; }

// [connections/lines]
int ConnectionPointUtil::markerDirectionKind(const zel_Point&, const zel_Point&, zel_XConnectionMarker*)
{ return 0; }

// [connections/lines]
bool ConnectionPointUtil::pointInBox(const zel_Point&, const zel_Point&, const zel_Point&)
{ return false; }

// [connections/lines]
int ConnectionPointUtil::comparePoints(const zel_Point&, const zel_Point&)
{ return 0; }

// [connections/lines]
int ConnectionPointUtil::cutLineAtMarkers(zel_XConnection*, std::vector<zel_XConnectionMarker*>&, std::vector<int>&, std::vector<double>&, vc_Collection<zel_XCadObject>&)
{ return 0; }

// [connections/lines]
int ConnectionPointUtil::sortByDistance(std::vector<zel_XConnectionMarker*>&, std::vector<int>&, std::vector<double>&)
{ return 1; }

// [connections/lines]
void ConnectionPointUtil::dropSingleFlangeMarkers(std::vector<zel_XConnectionMarker*>&)
{}

// [connections/lines]
int ConnectionPointUtil::collectMarkerConnectedGraphics(zel_XObjectGraphic*, vc_Collection<zel_XObjectGraphic>&)
{ return 0; }

// [connections/lines]
int ConnectionPointUtil::collectFlowDependentGraphics(zel_XObjectGraphic*, vc_Collection<zel_XObjectGraphic>&, vc_Collection<zel_XConnectionMarker>*)
{ return 0; }

// [connections/lines]
int ConnectionPointUtil::collectMarkersOfGraphics(vc_Collection<zel_XCadObject>&, vc_Collection<zel_XConnectionMarker>&)
{ return 1; }

// [connections/lines]
int ConnectionPointUtil::graphicExtent(zel_XCadObject*, double&, double&, double&, double&, double&, double&)
{ return 0; }

// [connections/lines]
void ConnectionPointUtil::extendBox(double, double, double, double&, double&, double&, double&, double&, double&)
{}

// [connections/points]
int ConnectionPointUtil::checkConnectionsAtPoints(zel_CadDrawing*, vc_Collection<zel_XCadObject>&, int)
{ return 0; }

// [connections/update]
ConnectUtil::ConnectUtil()
{}

// [connections/update]
ConnectUtil& ConnectUtil::global()
{ static ConnectUtil utility; return utility; }

// [connections/update]
int ConnectUtil::connectMarkers(zel_XConnectionMarker*, zel_XConnectionMarker*, bool)
{ return 0; }

// [connections/update]
int ConnectUtil::areMarkersConnected(zel_XConnectionMarker*, zel_XConnectionMarker*)
{ return 0; }

// [connections/update]
int ConnectUtil::connectToMarkerGroup(zel_XConnectionMarker*, zel_XConnectionMarker*)
{ return 0; }

// [connections/update]
int ConnectUtil::adoptStructureOwners(zel_PropertyObject*, bool, zel_PropertyObject*)
{ return 0; }

// [connections/update]
int ConnectUtil::haveSameStructureOwners(zel_PropertyObject*, zel_PropertyObject*)
{ return 0; }

// [connections/update]
int ConnectUtil::mergeConnectionLines(zel_XConnection*, int, zel_XConnection*, int)
{ return 0; }

// [connections/update]
int ConnectUtil::releaseGraphicHandles(zel_PropertyObject*, zel_XObjectGraphic*)
{ return 0; }

// [connections/points]
int ConnectUtil::checkMarkersAtPoint(zel_XConnectionMarker**, int, zel_XConnection*& newLine, bool)
{ newLine = nullptr; return 0; }

// [connections/points]
int ConnectUtil::combineCollinear3dLines(zel_XConnectionMarker*, zel_XConnectionMarker*, zel_XConnection*& newLine)
{ newLine = nullptr; return 0; }

// [connections/lines]
int ConnectUtil::closeLinesAtGraphic(zel_XObjectGraphic*, vc_Collection<zel_XCadObject>&, bool, bool)
{ return 0; }

// [connections/lines]
int ConnectUtil::closeLinesAtRemovedGraphic(zel_XObjectGraphic*, bool, bool)
{ return 0; }

// [connections/lines]
int ConnectUtil::joinLineEnds(std::vector<zel_XConnection*>&, std::vector<zel_XConnectionMarker*>&)
{ return 0; }

// [connections/lines]
int ConnectUtil::joinLineEndsLeavingGap(std::vector<zel_XConnection*>&, std::vector<zel_XConnectionMarker*>&)
{ return 0; }

// [connections/lines]
int ConnectUtil::commonMeetingPoint(std::vector<zel_XConnection*>&, std::vector<zel_XConnectionMarker*>&, zel_Point&)
{ return 0; }

// [connections/lines]
int ConnectUtil::endSegmentsMeetingPoint(const zel_Point&, const zel_Point&, int, const zel_Point&, const zel_Point&, int, zel_Point&)
{ return 0; }

// [connections/points]
void ConnectUtil::readAutoLockSetting()
{}

// [connections/points]
int ConnectUtil::assignStructureForGraphics(vc_Collection<zel_XCadObject>&)
{ return 1; }

// [connections/points]
int ConnectUtil::assignStructureAroundGraphic(zel_XObjectGraphic*)
{ return 1; }

// [connections/points]
int ConnectUtil::assignStructureFromConnections(zel_XObjectGraphic*)
{ return 0; }

// [connections/points]
int ConnectUtil::collectConnectedStructure(zel_XObjectGraphic*, vc_Collection<zel_PropertyObject>&, vc_Collection<zel_PropertyObject>&, bool)
{ return 0; }

// [connections/points]
int ConnectUtil::shareStructureMajors(zel_PropertyObject*, bool, zel_PropertyObject*, bool)
{ return 0; }

// [connections/points]
int ConnectUtil::releaseStructureMajors(zel_PropertyObject*, zel_PropertyObject*)
{ return 0; }

// [connections/points]
void ConnectUtil::setLinkOnConnection(zel_PropertyObject*, int32_t)
{}

// [connections/points]
bool ConnectUtil::mayInheritPipeLine(zel_PropertyObject*)
{ return false; }

// [connections/points]
int ConnectUtil::releaseConnectionLock(zel_XConnectionMarker*)
{ return 0; }

// [connections/update]
int ConnectUtil::disconnectGraphic(zel_XObjectGraphic*)
{ return 0; }

// [connections/update]
int ConnectUtil::disconnectMarker(zel_XConnectionMarker*)
{ return 0; }

// [connections/update]
int ConnectUtil::disconnectMarkers(zel_XConnectionMarker*, zel_XConnectionMarker*, bool)
{ return 0; }

// [connections/update]
int ConnectUtil::unlinkMarkers(zel_XConnectionMarker*, zel_XConnectionMarker*)
{ return 0; }

// [connections/update]
int ConnectUtil::countMarkerLinks(zel_ConnectionPoint*, zel_ConnectionPoint*)
{ return -1; }

// [connections/update]
int ConnectUtil::countPointLinks(zel_PropertyObject*, zel_PropertyObject*)
{ return -1; }

// [connections/update]
int ConnectUtil::removeExternalConnectionPoint(zel_XConnectionMarker*, zel_XConnectionMarker*)
{ return 0; }

// [connections/runs]
int owu_Connection::combine(zel_XConnection*&, zel_XConnection*&, int, int, zel_XConnection*&, bool)
{ return 0; }

// [connections/runs]
int owu_Connection::breakAtPoint(zel_XConnection*&, const zel_Point&, zel_XConnection*&, zel_XConnection*&)
{ return 0; }

// [connections/runs]
int owu_Connection::cutBetweenPoints(zel_XConnection*&, const zel_Point&, const zel_Point&, zel_XConnection*&, zel_XConnection*&)
{ return 0; }

// [connections/runs]
int owu_Connection::renewConnection(zel_XConnection*&, zel_XConnection*&)
{ return 0; }

// [connections/runs]
int owu_Connection::setEndAngles(zel_XCadObject*, int, double, double)
{ return 0; }

// [connections/runs]
zel_Property* owu_Connection::segmentParameter(zel_XCadObject*, const char*)
{ return nullptr; }

// [connections/runs]
int owu_Connection::makePiece(const zel_UcString&, const zel_UcString&, zel_XConnection*, zel_XConnection*&)
{ return 0; }

// [connections/runs]
zel_XConnection* owu_Connection::copyConnection(zel_XConnection*, const zel_UcString&, const zel_UcString&)
{ return nullptr; }

// [connections/runs]
zel_ObjectWithGraphic* owu_Connection::duplicateOwner(zel_ObjectWithGraphic*)
{ return nullptr; }

// [connections/runs]
int owu_Connection::moveTextGraphics(zel_XConnection*, zel_XConnection*)
{ return 0; }

// [connections/runs]
int owu_Connection::distributeComposites(zel_XConnection*, zel_XConnection*, zel_XConnection*)
{ return 0; }

// [connections/runs]
int FlowDirectionUtil::updateFlowDirection(zel_XObjectGraphic*, int)
{ return 0; }

// [connections/runs]
int FlowDirectionUtil::updateFlowDirections(vc_Collection<zel_XCadObject>&, int)
{ return 1; }

// [connections/runs]
int FlowDirectionUtil::updateObjectFlow(zel_XCadObject*, int)
{ return 0; }

// [connections/runs]
int FlowDirectionUtil::renewConnections(vc_Collection<zel_XObjectGraphic>&)
{ return 1; }

// [connections/runs]
int FlowDirectionUtil::findFlowLines(zel_XObjectGraphic*, zel_XConnectionMarker*&, zel_XConnectionMarker*&, zel_XConnection*&, zel_XConnection*&, zel_XConnectionMarker*&, zel_XConnectionMarker*&, vc_Collection<zel_XConnectionMarker>*)
{ return 0; }

// [connections/runs]
int FlowDirectionUtil::findNeighbourLines(zel_XObjectGraphic*, zel_XConnectionMarker*&, zel_XConnectionMarker*&, zel_XConnection*&, zel_XConnection*&, zel_XConnectionMarker*&, zel_XConnectionMarker*&)
{ return 0; }

// [connections/runs]
int FlowDirectionUtil::showConnectionVector(zel_XObjectGraphic*)
{ return 0; }

// [connections/runs]
bool FlowDirectionUtil::isFlowPointType(zel_ConnectionPoint*)
{ return false; }

// [connections/runs]
bool FlowDirectionUtil::isNumberedPointType(const zel_String&)
{ return false; }

// [connections/update]
bool ConnectUtil::autoLock = false;

