#pragma once
// ConnectionServices: what the object model and the managers ask of the
// connection utilities, which stand above them (plant/connections). The
// plant utilities' start-up installs the implementation
// (ow_UtilityContext::setConnectionServices); without it, as in a program
// that starts only the lower layers, ow_UtilityContext::connectionServices is
// null and callers take their path without connection upkeep, as they do
// without a CAD host.
//
// The results are those of the operations they stand for: 1 done, 0 refused
// or nothing done.

#include "vc_Collection.h"

class zel_CadDrawing;
class zel_XCadObject;
class zel_XConnectionMarker;
class zel_XObjectGraphic;

class ConnectionServices {
public:
    virtual ~ConnectionServices() = default;

    // The update of changed graphics (held back while a deferral is open).
    virtual int updateConnections(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics, int skipConnect,
                                  int followFlow) = 0;
    virtual int updateGraphicConnections(zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int skipConnect) = 0;
    virtual int beginDeferral() = 0;
    virtual int endDeferral() = 0;
    virtual int flushDeferred() = 0;

    // Connecting and disconnecting markers.
    virtual int connectMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool withStructureSharing) = 0;
    virtual int areMarkersConnected(zel_XConnectionMarker* a, zel_XConnectionMarker* b) = 0;
    virtual int disconnectMarker(zel_XConnectionMarker* marker) = 0;
    virtual int disconnectMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool structure) = 0;
    virtual int disconnectGraphic(zel_XObjectGraphic* graphic) = 0;

    // The object graphics whose markers are connected to the graphic's markers, once each.
    virtual int collectMarkerConnectedGraphics(zel_XObjectGraphic* graphic,
                                               vc_Collection<zel_XObjectGraphic>& graphics) = 0;
    // The connection lines left at a removed (or moved) symbol are closed.
    virtual int closeLinesAtRemovedGraphic(zel_XObjectGraphic* symbol, bool movedOnly, bool leaveGap) = 0;
    // The angles of one end (0 start, 1 end) of a line graphic.
    virtual int setEndAngles(zel_XCadObject* graphic, int end, double xyAngle, double xzAngle) = 0;

    // updateConnections for a collection of object graphics.
    int updateGraphics(zel_CadDrawing* drawing, const vc_Collection<zel_XObjectGraphic>& graphics, int skipConnect,
                       int followFlow);
};
