#pragma once
// ConnectionPointUtil: the connection utilities the CAD-side objects and the
// object manipulator call after graphics were erased, copied or moved in a
// drawing. Only the operations they call are here; the connecting of markers
// at common points (which needs the CAD host's geometry) is done by
// updateConnections.

#include "vc_Collection.h"

class zel_CadDrawing;
class zel_XObjectGraphic;

// The options of one connection run.
struct ConnectOptions {
    // True unless the setting "CHECK_IF_ALREADY_CONNECTED" is "OFF".
    ConnectOptions();
    bool checkIfAlreadyConnected = true;
};

class ConnectionPointUtil {
public:
    // Disconnects each connection marker of the graphic from the markers it
    // is connected to (both sides); an unreadable marker is reported and
    // skipped. The number of markers disconnected.
    static int disconnectGraphicMarkers(const ConnectOptions& options, zel_XObjectGraphic* graphic);
    // Updates the connections of the graphics in the drawing: with a current
    // project, a CAD host and a CAD entity interface only; fresh clear
    // revisits the graphics' existing connections first. Nothing without them.
    static void updateConnections(zel_CadDrawing* drawing, vc_Collection<zel_XObjectGraphic>& graphics, bool fresh,
                                  bool last);
};
