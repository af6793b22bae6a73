#pragma once
// FlowDirectionUtil: turns flow-dependent symbols to the flow of the lines
// around them. Built on the stack for one operation; it keeps nothing.

#include "vc_Collection.h"
#include "zel_String.h"

class zel_ConnectionPoint;
class zel_XCadObject;
class zel_XConnection;
class zel_XConnectionMarker;
class zel_XObjectGraphic;

class FlowDirectionUtil {
public:
    int updateFlowDirection(zel_XObjectGraphic* graphic, int update);
    int updateFlowDirections(vc_Collection<zel_XCadObject>& graphics, int update);
    int updateObjectFlow(zel_XCadObject* graphic, int update);
    int renewConnections(vc_Collection<zel_XObjectGraphic>& graphics);
    // 1 when side 1, side 2, line 1 and line 1's marker were found. visited is null at the top.
    int findFlowLines(zel_XObjectGraphic* graphic, zel_XConnectionMarker*& side1, zel_XConnectionMarker*& side2,
                      zel_XConnection*& line1, zel_XConnection*& line2, zel_XConnectionMarker*& line1Marker,
                      zel_XConnectionMarker*& line2Marker, vc_Collection<zel_XConnectionMarker>* visited);
    int findNeighbourLines(zel_XObjectGraphic* graphic, zel_XConnectionMarker*& side1, zel_XConnectionMarker*& side2,
                           zel_XConnection*& line1, zel_XConnection*& line2, zel_XConnectionMarker*& line1Marker,
                           zel_XConnectionMarker*& line2Marker);
    int showConnectionVector(zel_XObjectGraphic* graphic);
    static bool isFlowPointType(zel_ConnectionPoint* point);
    static bool isNumberedPointType(const zel_String& type);
};
