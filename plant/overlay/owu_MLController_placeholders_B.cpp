// PLACEHOLDER B: line records, placed objects and reference points. Answers as if nothing could be done, until the real
// units replace this file (delete it in the same change).

#include "owu_MLController.h"

sMLData* owu_MLController::createData(zel_XCadObject*) { return nullptr; }
void owu_MLController::deleteData(sMLData*& line) { delete line; line = nullptr; }
sMLData* owu_MLController::findData(zel_XCadObject*) { return nullptr; }
bool owu_MLController::isValidData(const sMLData*) { return false; }
bool owu_MLController::isValidPlacedObject(const sMLPlacedObjectData*) { return false; }
bool owu_MLController::isSegmentIndex(const sMLData* line, int index) { return line && index >= 0 && index < line->segmentCount; }
bool owu_MLController::isVertexIndex(const sMLData* line, int index) { return line && index >= 0 && index < line->vertexCount; }
sMLConfigData* owu_MLController::findConfig(const zel_String&, const vc_String&) { return nullptr; }
sMLConfigData* owu_MLController::findConfigByType(const zel_String&) { return nullptr; }
void owu_MLController::removeConfig(sMLConfigData*) {}
void owu_MLController::setArcKindForLine(zel_XCadObject*) {}
bool owu_MLController::computeVertexAngle(sMLData*, int) { return false; }
bool owu_MLController::buildPlacedObjects(sMLData*) { return false; }
int owu_MLController::renewLine(zel_XCadObject*) { return 0; }
sMLData* owu_MLController::addLine(zel_XCadObject*) { return nullptr; }
bool owu_MLController::refreshLineData(zel_XCadObject*) { return false; }
bool owu_MLController::collectLineMarkers(sMLData*, MLLineMarkers&) { return false; }
int owu_MLController::markerDirection(const zel_Point&, const zel_Point&, zel_XConnectionMarker*) { return 0; }
bool owu_MLController::isInPlanBox(const zel_Point&, const zel_Point&, const zel_Point&) { return false; }
void owu_MLController::sortLineMarkers(MLLineMarkers&) {}
bool owu_MLController::classifyPlacedObject(sMLPlacedObjectData*) { return false; }
bool owu_MLController::attachToSegment(sMLPlacedObjectData*) { return false; }
bool owu_MLController::attachToVertex(sMLPlacedObjectData*) { return false; }
void owu_MLController::appendToSegmentChain(sMLSegmentData*, sMLPlacedObjectData*) {}
void owu_MLController::appendToVertexChain(sMLVertexData*, sMLPlacedObjectData*) {}
void owu_MLController::sortPlacedMarkers(vc_Collection<sMLPlacedMarkerData>&) {}
vc_String owu_MLController::connectionPointDN(sMLData*, zel_ConnectionPoint*) { return vc_String(); }
bool owu_MLController::connectionPointNumber(const zel_String&, vc_String&) { return false; }
bool owu_MLController::graphicReferencePoint(zel_XObjectGraphic*, zel_Point&) { return false; }
