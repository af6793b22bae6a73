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

// [connections/external]
void ConnectionPointUtil::readExternalDefinitions(const std::wstring&)
{}

// [connections/external]
void ConnectionPointUtil::applyExternalConnections(vc_Collection<zel_XCadObject>&)
{}

// [connections/external]
int ConnectionPointUtil::addExternalConnections(zel_XObjectGraphic*, int)
{ return 0; }

// [connections/external]
int ConnectionPointUtil::findExternalCandidates(zel_XConnectionMarker*, vc_Collection<zel_XCadObject>&)
{ return 0; }

// [connections/external]
zel_Vector ConnectionPointUtil::perpendicularVector(const zel_Vector& vector)
{ return vector; }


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


// [connections/external]
int ConnectUtil::alignLineEndThroughGraphic(zel_XConnectionMarker*, zel_XConnectionMarker*, bool)
{ return 0; }

// [connections/external]
int ConnectUtil::highlightLineNeighbours(zel_XConnection*, int)
{ return 0; }

// [connections/external]
int ConnectUtil::collectValidMarkers(zel_XConnectionMarker**, int, vc_Collection<zel_XConnectionMarker>&)
{ return 0; }

// [connections/external]
int ConnectUtil::shareConnections(zel_ConnectionPoint*, zel_ConnectionPoint*)
{ return 0; }

// [connections/external]
zel_PropertyObject* ConnectUtil::preferredObject(zel_PropertyObject*, zel_PropertyObject*)
{ return nullptr; }


