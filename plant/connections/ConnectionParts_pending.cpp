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
