#pragma once
// The simulated CAD host's drawing: entities with handles on layers,
// connection markers, drawing variables, a selection, and the edits a CAD
// program carries out on them. No CAD program exists here; the host
// adapters of the system's interfaces act on this drawing instead, so that
// tests of the subsystems that edit drawings can look at real geometry.
//
// Handles are upper-case hexadecimal texts, allocated in increasing order as
// a CAD program does ("1", "2" ... "A", "B" ... "10"); a handle is never
// given twice, not even after its entity was erased. Angles are in degrees,
// counter-clockwise about z.
//
// Every edit either succeeds whole or changes nothing: an unknown handle, an
// entity on a locked layer, a point off the line or any other bad input
// gives a result that is false and says why. Each edit, successful or not,
// and every call the host would only show (messages, progress, zoom and
// pan) is recorded as one line of the call log, in order.

#include "cad_Geometry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cad {

enum class EntityKind {
    BlockReference,
    Line,      // exactly two vertices
    Polyline,  // two or more vertices, open or closed
    Arc,
    Text,
    Group,
    Marker,  // a connection marker: an origin and a direction
};

// The kind's name in files and dumps ("block", "line", "polyline", "arc",
// "text", "group", "marker").
const char* kindName(EntityKind kind);
std::optional<EntityKind> kindOfName(const std::string& name);

// The colour number that means "as the layer".
constexpr int kColourByLayer = 256;

struct Layer {
    std::wstring name;
    int colour = 7;
    bool locked = false;
    bool frozen = false;
    bool off = false;

    bool operator==(const Layer&) const = default;
};

struct Entity {
    std::wstring handle;
    EntityKind kind = EntityKind::Line;
    std::wstring layer = L"0";
    int colour = kColourByLayer;
    bool visible = true;
    bool highlighted = false;
    std::map<std::wstring, std::wstring> attributes;

    // Block references.
    std::wstring blockName;
    Point insertion;
    Vector scale{1, 1, 1};
    double rotation = 0;  // also of texts

    // Lines and polylines.
    std::vector<Point> vertices;
    bool closed = false;

    // Arcs.
    Point centre;
    double radius = 0;
    double startAngle = 0;
    double endAngle = 0;

    // Texts: the position is the insertion point.
    double height = 0;
    std::wstring text;

    // Groups.
    std::wstring groupName;
    std::vector<std::wstring> members;

    // Markers: the origin is the insertion point. A marker that belongs to
    // an entity (a block reference's connection point, a named marker on a
    // line) moves, turns, is copied and is erased with its owner.
    Vector direction{1, 0, 0};
    std::wstring markerKind;
    int markerNumber = 0;
    std::wstring owner;

    bool isLinear() const { return kind == EntityKind::Line || kind == EntityKind::Polyline; }
    bool operator==(const Entity&) const = default;
};

// Convenience constructors of entities, handle left empty for insert().
Entity blockReference(const std::wstring& blockName, const Point& insertion, const Vector& scale = {1, 1, 1},
                      double rotation = 0);
Entity line(const Point& start, const Point& end);
Entity polyline(std::vector<Point> vertices, bool closed = false);
Entity arc(const Point& centre, double radius, double startAngle, double endAngle);
Entity text(const Point& position, double height, const std::wstring& content);
Entity marker(const Point& origin, const Vector& direction, const std::wstring& kind, int number,
              const std::wstring& owner = L"");

// The answer of an edit. handles are the entities it made or left, in the
// order each edit names (insert: the new one; copy: the copies; break and
// cut: the first and the second piece).
struct EditResult {
    bool ok = false;
    std::wstring error;
    std::vector<std::wstring> handles;

    explicit operator bool() const { return ok; }
    std::wstring handle() const { return handles.empty() ? std::wstring() : handles.front(); }
};

// A temporary vector (a direction arrow) the host draws over the drawing;
// it is no entity and not saved.
struct TemporaryVector {
    Point from;
    Point to;
    int colour = 0;

    bool operator==(const TemporaryVector&) const = default;
};

// Which end of a line or polyline.
enum class LineEnd { First, Last };

// A point on a line or polyline and the segment it lies on.
struct PointOnLine {
    Point point;
    std::size_t segment = 0;  // segment i runs from vertex i to vertex i+1 (or back to 0 when closed)
    double fraction = 0;      // along that segment: 0 at its first vertex, 1 at its second
    double distance = 0;      // from the point asked about
};

class Drawing {
public:
    // The distance within which points count as the same and a point counts
    // as on a line.
    static constexpr double kDefaultTolerance = 1e-4;

    Drawing();

    // --- handles -----------------------------------------------------------------------------

    // The handle the next new entity gets.
    std::wstring nextHandle() const;
    // Lets handles start at value (never below one already given).
    void reserveHandlesBelow(uint64_t value);
    static std::optional<uint64_t> handleValue(const std::wstring& handle);
    static std::wstring handleText(uint64_t value);

    double tolerance() const { return m_tolerance; }
    void setTolerance(double tolerance) { m_tolerance = tolerance; }

    // --- layers and variables ----------------------------------------------------------------

    // Layer "0" always exists and cannot be removed.
    EditResult addLayer(const Layer& layer);
    // Changes the colour and the switches of an existing layer.
    EditResult setLayer(const Layer& layer);
    const Layer* layer(const std::wstring& name) const;
    std::vector<Layer> layers() const;  // by name

    void setVariable(const std::wstring& name, const std::wstring& value);
    void removeVariable(const std::wstring& name) { m_variables.erase(name); }
    std::optional<std::wstring> variable(const std::wstring& name) const;
    const std::map<std::wstring, std::wstring>& variables() const { return m_variables; }

    // --- entities ------------------------------------------------------------------------------

    const Entity* entity(const std::wstring& handle) const;
    bool exists(const std::wstring& handle) const { return entity(handle) != nullptr; }
    std::size_t entityCount() const { return m_entities.size(); }
    // Every entity, in handle order.
    std::vector<const Entity*> entities() const;
    // The markers that belong to the entity, in handle order.
    std::vector<const Entity*> markersOf(const std::wstring& owner) const;

    // A new entity from the given one under the next handle (a handle given
    // in the entity is ignored). The layer must exist and be unlocked; a
    // line needs two distinct vertices, a polyline two or more, an arc and
    // a text a positive radius and height, a marker a non-zero direction
    // and an existing owner when it names one, a group existing members.
    EditResult insert(Entity entity);
    // An entity under its own handle, as a drawing file gives it: the handle
    // must be free and well formed. The same checks as insert().
    EditResult restore(Entity entity);

    EditResult erase(const std::wstring& handle);
    EditResult move(const std::wstring& handle, const Vector& by);
    // Copies with new handles, moved by offset; a group's copy groups the
    // copies of its members, and an entity's markers are copied with it.
    EditResult copy(const std::wstring& handle, const Vector& offset = {});
    EditResult rotate(const std::wstring& handle, const Point& base, double degrees);
    EditResult scale(const std::wstring& handle, const Point& base, double factor);
    // Any similarity (moves, turns, scalings and their combinations).
    EditResult transform(const std::wstring& handle, const Transform& transform);
    // Moves and turns the entity so that the source point and directions
    // land on the target ones.
    EditResult transformFrames(const std::wstring& handle, const Point& sourcePoint, const Vector& sourceX,
                               const Vector& sourceY, const Point& targetPoint, const Vector& targetX,
                               const Vector& targetY);
    // Moves and turns the moving entity so that its marker of movingNumber
    // lies on the fixed entity's marker of fixedNumber, pointing against it.
    EditResult dockAtMarkers(const std::wstring& moving, const std::wstring& fixed, int movingNumber, int fixedNumber);
    // Moves by `by` every vertex of an unlocked line or polyline that lies in
    // the box, and every other entity whose insertion point (centre, origin)
    // does; the handles are those of the changed entities.
    EditResult stretch(const Box& box, const Vector& by);

    // Breaks a line or an open polyline at a point on it, strictly between
    // its ends: the entity keeps the part from its first vertex, a new one
    // of the same kind, layer and attributes takes the rest.
    EditResult breakAt(const std::wstring& handle, const Point& point);
    // Removes the stretch between two points on a line or an open polyline;
    // the entity keeps the outer piece at its first vertex, a new one takes
    // the other. Neither piece may be empty.
    EditResult cut(const std::wstring& handle, const Point& first, const Point& second);
    // Joins two open lines or polylines that meet at an end into one
    // polyline under the first handle; the second is erased.
    EditResult join(const std::wstring& first, const std::wstring& second);
    EditResult join(const std::wstring& first, LineEnd firstEnd, const std::wstring& second, LineEnd secondEnd);
    // The entity made anew under a new handle, the old one gone: the groups,
    // markers and selection that named it name the new one.
    EditResult renew(const std::wstring& handle);
    EditResult moveLineEnd(const std::wstring& handle, LineEnd end, const Point& point);
    // Shortens a line or an open polyline at one end to a point on it
    // strictly between its ends: the stretch from that end to the point goes,
    // the entity keeps its handle and its markers.
    EditResult trim(const std::wstring& handle, LineEnd end, const Point& point);
    // Closes or opens a polyline (a closed one needs three vertices).
    EditResult setClosed(const std::wstring& handle, bool closed);
    // New vertices for a line (two) or polyline (two or more), as a user
    // edits its grips; its markers stay where they are.
    EditResult setVertices(const std::wstring& handle, const std::vector<Point>& vertices);
    EditResult setDirection(const std::wstring& markerHandle, const Vector& direction);
    // Reverses a line's or polyline's vertices when needed so that it runs
    // from the end at `from`; the result's handles are the entity's when it
    // was reversed and empty when it already ran that way.
    EditResult orientToFlow(const std::wstring& handle, const Point& from);

    EditResult setAttribute(const std::wstring& handle, const std::wstring& key, const std::wstring& value);
    // Takes the attribute off the entity; an attribute it does not have is no failure.
    EditResult removeAttribute(const std::wstring& handle, const std::wstring& key);
    std::optional<std::wstring> attribute(const std::wstring& handle, const std::wstring& key) const;
    EditResult setEntityLayer(const std::wstring& handle, const std::wstring& layer);
    EditResult setColour(const std::wstring& handle, int colour);
    EditResult setVisible(const std::wstring& handle, bool visible);
    EditResult setText(const std::wstring& handle, const std::wstring& text);

    // A named group of the entities (a group of nothing is refused).
    EditResult group(const std::vector<std::wstring>& members, const std::wstring& name);
    // Removes the group; its members stay.
    EditResult ungroup(const std::wstring& groupHandle);
    // The groups the entity is a member of.
    std::vector<std::wstring> groupsOf(const std::wstring& handle) const;

    // --- selection, highlight and what the host only shows -----------------------------------

    EditResult select(const std::vector<std::wstring>& handles);  // replaces the selection
    EditResult addToSelection(const std::wstring& handle);
    void clearSelection();
    // Selects the visible entities near the point; false when none is.
    EditResult selectAtPoint(const Point& point, double tolerance);
    const std::vector<std::wstring>& selection() const { return m_selection; }

    EditResult highlight(const std::wstring& handle);
    EditResult unhighlight(const std::wstring& handle);

    void drawVector(const Point& from, const Point& to, int colour);
    const std::vector<TemporaryVector>& temporaryVectors() const { return m_vectors; }
    // The host's redraw clears them.
    void clearTemporaryVectors();

    void zoomToBox(const Box& box);
    void zoomToEntities(const std::vector<std::wstring>& handles);
    void pan(const Vector& by);
    void message(const std::wstring& text);
    void progressStart(const std::wstring& text, int low, int high);
    void progressSet(int position);
    void progressEnd();

    const std::vector<std::wstring>& callLog() const { return m_log; }
    void clearCallLog() { m_log.clear(); }

    // --- geometry queries -------------------------------------------------------------------

    // The visible entities (layer neither frozen nor off) that pass within
    // tolerance of the point, in handle order; groups are not entities of
    // their own here.
    std::vector<std::wstring> entitiesNear(const Point& point, double tolerance) const;
    // The first and the last vertex of a line or polyline.
    std::optional<std::pair<Point, Point>> lineEnds(const std::wstring& handle) const;
    std::optional<PointOnLine> nearestPointOnLine(const std::wstring& handle, const Point& point) const;
    // Where two lines or polylines cross, along the first.
    std::vector<Point> intersections(const std::wstring& first, const std::wstring& second) const;
    // The length of a line, polyline or arc.
    std::optional<double> entityLength(const std::wstring& handle) const;
    std::vector<std::wstring> entitiesOnLayer(const std::wstring& layer) const;
    // A block reference or text counts by its insertion point, a group by
    // its members; empty for an unknown handle.
    Box boundingBox(const std::wstring& handle) const;
    Box boundingBox() const;

    // Compares entities, layers, variables and selection (not the log, the
    // temporary vectors or the next handle).
    bool sameContent(const Drawing& other) const;

private:
    struct HandleOrder {
        bool operator()(const std::wstring& a, const std::wstring& b) const;
    };

    Entity* find(const std::wstring& handle);
    // Every change of m_entities and of a marker's owner goes through these,
    // so that m_markersByOwner always agrees with the entities.
    void put(Entity entity);
    void drop(const std::wstring& handle);
    void setOwner(Entity& marker, const std::wstring& owner);
    void unindexOwner(const Entity& entity);
    std::wstring allocateHandle();
    EditResult fail(const std::wstring& call, const std::wstring& reason);
    EditResult succeed(const std::wstring& call, std::vector<std::wstring> handles = {});
    void record(const std::wstring& line) { m_log.push_back(line); }
    // Why the entity cannot be changed; empty when it can.
    std::wstring whyNotEditable(const std::wstring& handle) const;
    std::wstring whyInvalid(const Entity& entity) const;
    // The entity with its markers and, for a group, its members' (each once).
    std::vector<std::wstring> carriedBy(const std::wstring& handle) const;
    void applyTransform(Entity& entity, const Transform& transform);
    // Applies the transform to what the entity carries, recorded as call.
    EditResult transformFor(const std::wstring& call, const std::wstring& handle, const Transform& transform);
    // Gives the markers of a linear entity that was split to the piece they
    // lie nearest.
    void reassignMarkers(const std::wstring& first, const std::wstring& second);
    void replaceHandle(const std::wstring& from, const std::wstring& to);
    void removeEverywhere(const std::wstring& handle);
    EditResult splitLinear(const std::wstring& call, const std::wstring& handle, const PointOnLine& from,
                           const PointOnLine& to);

    std::map<std::wstring, Entity, HandleOrder> m_entities;
    // The markers of each owner, in handle order: asking for an entity's
    // markers happens on every move, copy and erase, and a scan of the whole
    // drawing each time made those edits grow with the drawing.
    std::map<std::wstring, std::set<std::wstring, HandleOrder>> m_markersByOwner;
    std::map<std::wstring, Layer> m_layers;
    std::map<std::wstring, std::wstring> m_variables;
    std::vector<std::wstring> m_selection;
    std::vector<TemporaryVector> m_vectors;
    std::vector<std::wstring> m_log;
    uint64_t m_nextHandle = 1;
    double m_tolerance = kDefaultTolerance;
};

}  // namespace cad
