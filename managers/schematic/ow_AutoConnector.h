#pragma once
// ow_AutoConnector: joins open connection markers of a schematic drawing by straight connection lines. The
// markers of some object graphics (the sources) look along their connection vector for the nearest free
// marker of the drawing that faces them on the same horizontal or vertical line; each pair gets a new line of
// the given type, connected at both ends. One connector lives in the utility context (autoConnector).
//
// Direction classes of a connection vector (x, y), compared exactly: 1 right (x > 0, y = 0), 2 up, 4 left,
// 8 down, 256 anything else. The flags of a run combine 1, 2, 4 and 8: a source takes part when its own class
// is in the flags, a candidate when the class opposite to its own is. A marker is free when it has neither
// dependent nor independent markers.

#include "vc_Collection.h"

#include <memory>
#include <vector>

class zel_CadDrawing;
class zel_GraphicEntry;
class zel_Point;
class zel_PropertyObject;
class zel_String;
class zel_XCadObject;
class zel_XConnection;
class zel_XConnectionMarker;

class ow_AutoConnector {
public:
    ow_AutoConnector();
    ~ow_AutoConnector();
    ow_AutoConnector(const ow_AutoConnector&) = delete;
    ow_AutoConnector& operator=(const ow_AutoConnector&) = delete;

    static constexpr int kRight = 1;
    static constexpr int kUp = 2;
    static constexpr int kLeft = 4;
    static constexpr int kDown = 8;
    static constexpr int kOther = 256;

    // A run over the drawing's CAD-side objects with the markers of object as sources; false without drawing
    // or object.
    bool connectMarkersOf(zel_CadDrawing* drawing, zel_XCadObject* object, const zel_String& typeCode, int flags);
    // A run over the drawing's CAD-side objects with the markers of the given objects as sources; false
    // without drawing.
    bool connectObjects(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& objects, const zel_String& typeCode,
                        int flags);
    // Connects every source marker it can: true when the run took place (a geometry interface, a current
    // drawing and a type whose template has a connection-line entry for one of the shared graphic keys).
    bool run(vc_Collection<zel_XCadObject>& drawingObjects, vc_Collection<zel_XCadObject>& sourceObjects,
             const zel_String& typeCode, int flags);

    static int directionOf(double x, double y);
    static bool isOpposite(int first, int second);
    static bool isSelectedSource(int direction, int flags);
    static bool isSelectedCandidate(int direction, int flags);
    // Whether the point lies ahead of from along the axis of the direction class (exact comparisons).
    static bool liesAhead(int direction, const zel_Point& from, const zel_Point& point);
    static bool isFree(zel_XConnectionMarker* marker);

private:
    bool prepareType(const zel_String& typeCode);
    bool findConnectionEntry();
    void collectCandidates(vc_Collection<zel_XCadObject>& drawingObjects);
    void sortCandidates();
    void keepFreeCandidates(int flags);
    void collectSourceMarkers(vc_Collection<zel_XCadObject>& sourceObjects);
    bool connectMarker(zel_XConnectionMarker* source, int flags);
    zel_XConnection* createConnection(const zel_Point& from, const zel_Point& to);

    vc_Collection<zel_XConnectionMarker> m_candidates;
    vc_Collection<zel_XConnectionMarker> m_sources;
    std::vector<int> m_directions;
    std::unique_ptr<zel_GraphicEntry> m_entry;
    zel_PropertyObject* m_type = nullptr;
};
