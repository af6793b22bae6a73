#pragma once
// ConnectUtil: the small utility that connecting operations build on the
// stack around their work. Its one setting tells whether two connection
// points are asked first if they are connected already
// ("CHECK_IF_ALREADY_CONNECTED" not "OFF"). The process-wide auto-lock switch
// decides whether the automatic structure assignment sets an object's
// connection lock ("P_cplock") and disconnection releases it.
//
// Results are 0 for failure or refusal and 1 for success unless said
// otherwise; every object pointer taken from a collection or a link is
// checked for validity before use.

#include "vc_Collection.h"
#include "zel_Point.h"

#include <cstdint>
#include <vector>

class zel_CadDrawing;
class zel_ConnectionPoint;
class zel_GeoObject;
class zel_PolyLine;
class zel_PropertyObject;
class zel_WorldObject;
class zel_XCadObject;
class zel_XConnection;
class zel_XConnectionMarker;
class zel_XObjectGraphic;

class ConnectUtil {
public:
    ConnectUtil();
    ~ConnectUtil() = default;

    bool checkIfAlreadyConnected = true;
    // Off at start; readAutoLockSetting sets it.
    static bool autoLock;

    // --- connecting objects at connection points ------------------------------------------------------
    int connectMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool withStructureSharing);
    int areMarkersConnected(zel_XConnectionMarker* a, zel_XConnectionMarker* b);
    int connectToMarkerGroup(zel_XConnectionMarker* a, zel_XConnectionMarker* b);
    int adoptStructureOwners(zel_PropertyObject* x, bool noLinkMark, zel_PropertyObject* y);
    int haveSameStructureOwners(zel_PropertyObject* x, zel_PropertyObject* y);
    int mergeConnectionLines(zel_XConnection* a, int endOfA, zel_XConnection* b, int endOfB);
    int releaseGraphicHandles(zel_PropertyObject* object, zel_XObjectGraphic* graphic);

    // --- the connection check at a point and 3D connection lines ---------------------------------------
    int checkMarkersAtPoint(zel_XConnectionMarker** markers, int count, zel_XConnection*& newLine, bool withGeneration);
    int combineCollinear3dLines(zel_XConnectionMarker* a, zel_XConnectionMarker* b, zel_XConnection*& newLine);
    // Whether the two 3D lines that meet at the markers may become one (combineCollinear3dLines combines
    // them then): the same "DN", both "ALLOWEDLENGTH" given and the smaller at least their joint length, not
    // two different pipe lines, the same "CATALOG_ID" or none, no end angle, run combining not off.
    bool mayCombine3dLines(zel_XConnectionMarker* a, zel_XConnectionMarker* b);

    // --- closing connection lines at a removed or moved symbol -----------------------------------------
    int closeLinesAtGraphic(zel_XObjectGraphic* symbol, vc_Collection<zel_XCadObject>& graphics, bool movedOnly,
                            bool leaveGap);
    int closeLinesAtRemovedGraphic(zel_XObjectGraphic* symbol, bool movedOnly, bool leaveGap);
    int joinLineEnds(std::vector<zel_XConnection*>& lines, std::vector<zel_XConnectionMarker*>& markers);
    int joinLineEndsLeavingGap(std::vector<zel_XConnection*>& lines, std::vector<zel_XConnectionMarker*>& markers);
    int commonMeetingPoint(std::vector<zel_XConnection*>& lines, std::vector<zel_XConnectionMarker*>& markers,
                           zel_Point& point);
    // Where two end segments meet, each prolonged beyond its line's end (1 its start, 2 its end): by the
    // segments' own intersection, so an arc meets as an arc does.
    static int endSegmentsMeetingPoint(const zel_GeoObject* a, int lineEndA, const zel_GeoObject* b, int lineEndB,
                                       zel_Point& point);

    // --- structure assignment through connections and connection locks ---------------------------------
    static void readAutoLockSetting();
    int assignStructureForGraphics(vc_Collection<zel_XCadObject>& objects);
    int assignStructureAroundGraphic(zel_XObjectGraphic* graphic);
    int assignStructureFromConnections(zel_XObjectGraphic* graphic);
    int collectConnectedStructure(zel_XObjectGraphic* graphic, vc_Collection<zel_PropertyObject>& candidates,
                                  vc_Collection<zel_PropertyObject>& connected, bool objectMode);
    int shareStructureMajors(zel_PropertyObject* a, bool flagA, zel_PropertyObject* b, bool flagB);
    int releaseStructureMajors(zel_PropertyObject* x, zel_PropertyObject* y);
    void setLinkOnConnection(zel_PropertyObject* object, int32_t linkKind);
    bool mayInheritPipeLine(zel_PropertyObject* object);
    int releaseConnectionLock(zel_XConnectionMarker* marker);

    // --- disconnecting markers and external connection points ------------------------------------------
    int disconnectGraphic(zel_XObjectGraphic* graphic);
    int disconnectMarker(zel_XConnectionMarker* marker);
    int disconnectMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool structure);
    int unlinkMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b);
    int countMarkerLinks(zel_ConnectionPoint* p, zel_ConnectionPoint* q);
    int countPointLinks(zel_PropertyObject* x, zel_PropertyObject* y);
    int removeExternalConnectionPoint(zel_XConnectionMarker* a, zel_XConnectionMarker* b);

    // --- small operations on connection lines and connection points ------------------------------------
    // Continues the end of a's connection line through the graphic of b (the marker the end is attached to)
    // to the first other marker of that graphic that lies on the line's direction at that end (within 0.01
    // rad either way); with stopShort the end stops at 0.999 of the way there. 1 when a's graphic is a
    // connection line, whether or not the end moved; 0 without CAD host or for invalid markers.
    int alignLineEndThroughGraphic(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool stopShort);
    // Highlights the graphics connected at the line's start (flag 1) and end (flag 2). 0 for no line or a
    // database failure.
    int highlightLineNeighbours(zel_XConnection* line, int flags);
    // The entries of the array that are valid markers with a valid graphic, in array order (valid is
    // emptied first). 0 for a null array.
    int collectValidMarkers(zel_XConnectionMarker** markers, int count, vc_Collection<zel_XConnectionMarker>& valid);
    // a is connected to every point b is connected to (b keeps its connections), and the owners of the two
    // points are put one under the other where the object manager allows it (a construction set never
    // above). 0 for a missing point or without object manager.
    int shareConnections(zel_ConnectionPoint* a, zel_ConnectionPoint* b);
    // x, or null when either is null.
    zel_PropertyObject* preferredObject(zel_PropertyObject* x, zel_PropertyObject* y);

    // The global instance the centre-line overlay keeps from start to exit.
    static ConnectUtil& global();
};
