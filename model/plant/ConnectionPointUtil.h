#pragma once
// ConnectionPointUtil: connects and disconnects plant objects through the
// markers of their graphics. One process-wide instance is reached through
// ow_UtilityContext::connectUtility; callers also make local instances for
// one operation. Its only state is whether two objects are asked first if
// they are connected already ("CHECK_IF_ALREADY_CONNECTED" not "OFF").

#include "vc_Collection.h"

class zel_CadDrawing;
class zel_XConnectionMarker;
class zel_XObjectGraphic;

class ConnectionPointUtil {
public:
    ConnectionPointUtil();
    ~ConnectionPointUtil() = default;
    ConnectionPointUtil(const ConnectionPointUtil&) = delete;
    ConnectionPointUtil& operator=(const ConnectionPointUtil&) = delete;

    bool checksIfAlreadyConnected() const { return m_checkIfAlreadyConnected; }

    // Connects the two markers both ways, then their connection points (unless the check is on and the points
    // are connected already) and puts the plant object that is no structure object under the one that is, as
    // the object manager's assignment rule allows. 1 connected (also when they were connected already, or the
    // markers belong to one object); 0 for a missing marker or graphic, without an object manager (markers and
    // points stay connected) or after a reported failure. full asks for the owning objects' shared structure
    // owners as well, which the connection utilities add.
    int connectMarkers(zel_XConnectionMarker* first, zel_XConnectionMarker* second, bool full);
    // 1 when second is among first's connected markers, else 0 (0 for a missing marker).
    int areMarkersConnected(zel_XConnectionMarker* first, zel_XConnectionMarker* second);

    // Re-routes the connection lines that end at the graphic's markers. 0 without a current drawing, project
    // or CAD host, or for an unreadable graphic; 1 otherwise.
    int checkGraphic(zel_XObjectGraphic* graphic, int flag, bool variant);
    // Separates the marker from every marker it is connected with; the two connection points are
    // disconnected when no other pair of their markers joins them. 1; 0 for an unreadable marker.
    int disconnectMarker(zel_XConnectionMarker* marker);
    // disconnectMarker for each connection marker of the graphic; an unreadable marker is reported and
    // skipped. The number of markers that had partners.
    int disconnectGraphicMarkers(zel_XObjectGraphic* graphic);
    // Separates the two markers: 1 also when they were not connected; 0 for an unreadable one. With
    // alsoObjects, when the two points were disconnected and no point of one plant object is connected to a
    // point of the other any more, the structure link that the assignment rule allows between them goes.
    int disconnectMarkers(zel_XConnectionMarker* first, zel_XConnectionMarker* second, bool alsoObjects);
    // The graphics of the markers connected to the graphic's markers, once each: 1, 0 without the entity
    // and connection interfaces.
    int collectConnectedGraphics(zel_XObjectGraphic* graphic, vc_Collection<zel_XObjectGraphic>& graphics);
    // The connections of the graphics on the drawing: markers that left their partners are disconnected
    // from them. Nothing without a current project and the entity and connection interfaces.
    void updateConnections(zel_CadDrawing* drawing, vc_Collection<zel_XObjectGraphic>& graphics, int mode, bool flag);
    // updateConnections for one graphic: 0 without drawing, 1 otherwise.
    int updateGraphicConnections(zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int flag);

private:
    bool m_checkIfAlreadyConnected = true;
};
