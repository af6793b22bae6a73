// cad::Drawing: the simulated CAD host's drawing and its edits (the header gives what it stands for, its handles
// and the rule that an edit succeeds whole or changes nothing).
//
// The data. m_entities holds every entity by handle, in handle order (HandleOrder: the order they were made);
// m_markersByOwner indexes the connection markers by the entity that owns them, so that what an edit carries
// along is found without a pass over the drawing. The layers, the drawing variables, the selection, the
// temporary vectors and the call log stand beside them. Every entity put into the map or taken out of it, and
// every change of a marker's owner, goes through put, drop and setOwner, so that the index agrees with the
// entities.
//
// An edit. Each one first names itself (the call text), then checks everything before it changes anything: the
// entities it touches exist and are not on locked layers (whyNotEditable), a new entity is valid for its kind
// (whyInvalid: its layer, its vertices and numbers, a group's members, a marker's owner), and what it moves
// stays finite, computed on copies first (transformFor) so that an overflow refuses the edit whole. An entity
// carries its markers, a group its members and theirs (carriedBy): a move, a turn or an erase acts on all of
// them, and an erased member leaves its groups, which go when they are empty. A line broken or cut in two keeps
// its handle for the first piece and gives the second a new one, and each marker goes to the piece it lies
// nearer. Success and failure both end in one line of the call log (succeed, fail), with the handles made and
// changed or the reason; what the host only shows (messages, progress, zoom, pan) is logged the same way.

#include "cad_Drawing.h"

#include "vc_Text.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace cad {

namespace {

std::wstring pointW(const Point& p) { return vc_wide(pointText(p)); }
std::wstring numberW(double value) { return vc_wide(fixedText(value)); }

bool finite(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Why a number of the entity is no finite number; empty when all are.
std::wstring whyNotFinite(const Entity& e)
{
    for (const Point& p : {e.insertion, e.scale, e.centre, e.direction})
        if (!finite(p))
            return L"a coordinate is not a number";
    for (const Point& p : e.vertices)
        if (!finite(p))
            return L"a coordinate is not a number";
    if (!std::isfinite(e.rotation) || !std::isfinite(e.radius) || !std::isfinite(e.startAngle) ||
        !std::isfinite(e.endAngle) || !std::isfinite(e.height))
        return L"a value is not a number";
    return L"";
}

// The reason of an edit refused because what it computes overflows: a
// drawing holds finite numbers only, so that every edit and query after it
// still computes, and so that it can be written and read again.
const wchar_t* const kBeyondRange = L"the result lies beyond the range of drawing coordinates";

// An angle in [0, 360), with a value a hair below 360 taken as 0 so that a
// turn and its inverse give the angle back exactly as a dump shows it.
double normalizedAngle(double degrees)
{
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360;
    if (a >= 360 - 1e-9 || std::abs(a) < 1e-9)
        a = 0;
    return a;
}

// The segments of a line or polyline, the closing one last.
std::vector<std::pair<Point, Point>> segmentsOf(const Entity& e)
{
    std::vector<std::pair<Point, Point>> segments;
    for (std::size_t i = 0; i + 1 < e.vertices.size(); ++i)
        segments.emplace_back(e.vertices[i], e.vertices[i + 1]);
    if (e.closed && e.vertices.size() > 2)
        segments.emplace_back(e.vertices.back(), e.vertices.front());
    return segments;
}

double linearLength(const Entity& e)
{
    double total = 0;
    for (const auto& [a, b] : segmentsOf(e))
        total += distance(a, b);
    return total;
}

PointOnLine nearestOnLinear(const Entity& e, const Point& p)
{
    PointOnLine best;
    bool found = false;
    const auto segments = segmentsOf(e);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const SegmentPoint sp = nearestOnSegment(p, segments[i].first, segments[i].second);
        const double d = distance(p, sp.point);
        if (!found || d < best.distance) {
            best = {sp.point, i, sp.parameter, d};
            found = true;
        }
    }
    return best;
}

// Whether the angle lies on the arc running counter-clockwise from start to end.
// Why the point gives no place on the open line or polyline (whyClosed when it is closed); empty when it does,
// and on is that place.
std::wstring whyNoPlaceOnOpenLine(const Entity& e, const Point& point, double tolerance, const wchar_t* whyClosed,
                                  PointOnLine& on)
{
    if (!e.isLinear())
        return L"entity " + e.handle + L" is no line or polyline";
    if (e.closed)
        return whyClosed;
    if (!finite(point))
        return L"the point is not on the entity";
    on = nearestOnLinear(e, point);
    if (!finite(on.point))
        return kBeyondRange;
    if (on.distance > tolerance)
        return L"the point is not on the entity";
    return std::wstring();
}

bool angleOnArc(double angle, double start, double end)
{
    const double span = normalizedAngle(end - start);
    const double offset = normalizedAngle(angle - start);
    return span == 0 || offset <= span + 1e-9;
}

double arcSpan(const Entity& e)
{
    const double span = normalizedAngle(e.endAngle - e.startAngle);
    return span == 0 ? 360 : span;
}

Point pointOnArc(const Entity& e, double degrees)
{
    const double a = degreesToRadians(degrees);
    return {e.centre.x + e.radius * std::cos(a), e.centre.y + e.radius * std::sin(a), e.centre.z};
}

double distanceToArc(const Entity& e, const Point& p)
{
    const Vector v = p - e.centre;
    const double planar = std::hypot(v.x, v.y);
    const double angle = radiansToDegrees(std::atan2(v.y, v.x));
    if (planar > 0 && angleOnArc(angle, e.startAngle, e.endAngle))
        return std::hypot(planar - e.radius, v.z);
    return std::min(distance(p, pointOnArc(e, e.startAngle)), distance(p, pointOnArc(e, e.endAngle)));
}

// Drops vertices that repeat the one before within tolerance.
std::vector<Point> withoutRepeats(const std::vector<Point>& points, double tolerance)
{
    std::vector<Point> out;
    for (const Point& p : points)
        if (out.empty() || !samePoint(out.back(), p, tolerance))
            out.push_back(p);
    return out;
}

// Whether a comes before b along a line.
bool before(const PointOnLine& a, const PointOnLine& b)
{
    return a.segment != b.segment ? a.segment < b.segment : a.fraction < b.fraction;
}

std::wstring handleList(const std::vector<std::wstring>& handles)
{
    std::wstring text;
    for (const auto& h : handles)
        text += (text.empty() ? L"" : L" ") + h;
    return text;
}

}  // namespace

const char* kindName(EntityKind kind)
{
    switch (kind) {
    case EntityKind::BlockReference: return "block";
    case EntityKind::Line: return "line";
    case EntityKind::Polyline: return "polyline";
    case EntityKind::Arc: return "arc";
    case EntityKind::Text: return "text";
    case EntityKind::Group: return "group";
    case EntityKind::Marker: return "marker";
    }
    return "?";
}

std::optional<EntityKind> kindOfName(const std::string& name)
{
    for (EntityKind kind : {EntityKind::BlockReference, EntityKind::Line, EntityKind::Polyline, EntityKind::Arc,
                            EntityKind::Text, EntityKind::Group, EntityKind::Marker})
        if (name == kindName(kind))
            return kind;
    return std::nullopt;
}

Entity blockReference(const std::wstring& blockName, const Point& insertion, const Vector& scale, double rotation)
{
    Entity e;
    e.kind = EntityKind::BlockReference;
    e.blockName = blockName;
    e.insertion = insertion;
    e.scale = scale;
    e.rotation = rotation;
    return e;
}

Entity line(const Point& start, const Point& end)
{
    Entity e;
    e.kind = EntityKind::Line;
    e.vertices = {start, end};
    return e;
}

Entity polyline(std::vector<Point> vertices, bool closed)
{
    Entity e;
    e.kind = EntityKind::Polyline;
    e.vertices = std::move(vertices);
    e.closed = closed;
    return e;
}

Entity arc(const Point& centre, double radius, double startAngle, double endAngle)
{
    Entity e;
    e.kind = EntityKind::Arc;
    e.centre = centre;
    e.radius = radius;
    e.startAngle = startAngle;
    e.endAngle = endAngle;
    return e;
}

Entity text(const Point& position, double height, const std::wstring& content)
{
    Entity e;
    e.kind = EntityKind::Text;
    e.insertion = position;
    e.height = height;
    e.text = content;
    return e;
}

Entity marker(const Point& origin, const Vector& direction, const std::wstring& kind, int number,
              const std::wstring& owner)
{
    Entity e;
    e.kind = EntityKind::Marker;
    e.insertion = origin;
    e.direction = direction;
    e.markerKind = kind;
    e.markerNumber = number;
    e.owner = owner;
    return e;
}

// --- handles ---------------------------------------------------------------------------------

bool Drawing::HandleOrder::operator()(const std::wstring& a, const std::wstring& b) const
{
    // Well-formed handles compare by value ("A" before "10"); anything else
    // after them by text, so the order stays strict.
    const auto va = handleValue(a), vb = handleValue(b);
    if (va && vb)
        return *va < *vb;
    if (va || vb)
        return va.has_value();
    return a < b;
}

Drawing::Drawing() { m_layers[L"0"] = Layer{L"0", 7, false, false, false}; }

std::optional<uint64_t> Drawing::handleValue(const std::wstring& handle)
{
    if (handle.empty() || handle.size() > 16 || handle[0] == L'0')
        return std::nullopt;
    uint64_t value = 0;
    for (wchar_t c : handle) {
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

std::wstring Drawing::handleText(uint64_t value)
{
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring text;
    do {
        text.insert(text.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return text;
}

std::wstring Drawing::nextHandle() const { return handleText(m_nextHandle); }

void Drawing::reserveHandlesBelow(uint64_t value) { m_nextHandle = std::max(m_nextHandle, value); }

std::wstring Drawing::allocateHandle() { return handleText(m_nextHandle++); }

// --- results and the log -----------------------------------------------------------------------

EditResult Drawing::fail(const std::wstring& call, const std::wstring& reason)
{
    record(call + L" -> failed: " + reason);
    return EditResult{false, reason, {}};
}

EditResult Drawing::succeed(const std::wstring& call, std::vector<std::wstring> handles)
{
    record(call + L" -> ok" + (handles.empty() ? L"" : L" " + handleList(handles)));
    return EditResult{true, L"", std::move(handles)};
}

// --- layers and variables ------------------------------------------------------------------------

EditResult Drawing::addLayer(const Layer& layer)
{
    const std::wstring call = L"addLayer " + layer.name;
    if (layer.name.empty())
        return fail(call, L"a layer needs a name");
    if (m_layers.count(layer.name))
        return fail(call, L"layer " + layer.name + L" exists");
    m_layers[layer.name] = layer;
    return succeed(call);
}

EditResult Drawing::setLayer(const Layer& layer)
{
    const std::wstring call = L"setLayer " + layer.name;
    auto it = m_layers.find(layer.name);
    if (it == m_layers.end())
        return fail(call, L"no layer " + layer.name);
    it->second = layer;
    return succeed(call);
}

const Layer* Drawing::layer(const std::wstring& name) const
{
    auto it = m_layers.find(name);
    return it == m_layers.end() ? nullptr : &it->second;
}

std::vector<Layer> Drawing::layers() const
{
    std::vector<Layer> out;
    for (const auto& [name, layer] : m_layers)
        out.push_back(layer);
    return out;
}

void Drawing::setVariable(const std::wstring& name, const std::wstring& value) { m_variables[name] = value; }

std::optional<std::wstring> Drawing::variable(const std::wstring& name) const
{
    auto it = m_variables.find(name);
    if (it == m_variables.end())
        return std::nullopt;
    return it->second;
}

// --- entities ------------------------------------------------------------------------------------

const Entity* Drawing::entity(const std::wstring& handle) const
{
    auto it = m_entities.find(handle);
    return it == m_entities.end() ? nullptr : &it->second;
}

Entity* Drawing::find(const std::wstring& handle)
{
    auto it = m_entities.find(handle);
    return it == m_entities.end() ? nullptr : &it->second;
}

std::vector<const Entity*> Drawing::entities() const
{
    std::vector<const Entity*> out;
    for (const auto& [handle, e] : m_entities)
        out.push_back(&e);
    return out;
}

std::vector<const Entity*> Drawing::markersOf(const std::wstring& owner) const
{
    std::vector<const Entity*> out;
    if (owner.empty())
        return out;
    auto it = m_markersByOwner.find(owner);
    if (it == m_markersByOwner.end())
        return out;
    for (const auto& h : it->second)
        out.push_back(&m_entities.at(h));
    return out;
}

void Drawing::put(Entity e)
{
    drop(e.handle);
    if (e.kind == EntityKind::Marker && !e.owner.empty())
        m_markersByOwner[e.owner].insert(e.handle);
    const std::wstring handle = e.handle;
    m_entities[handle] = std::move(e);
}

void Drawing::drop(const std::wstring& handle)
{
    auto it = m_entities.find(handle);
    if (it == m_entities.end())
        return;
    unindexOwner(it->second);
    m_entities.erase(it);
}

void Drawing::setOwner(Entity& marker, const std::wstring& owner)
{
    unindexOwner(marker);
    marker.owner = owner;
    if (marker.kind == EntityKind::Marker && !owner.empty())
        m_markersByOwner[owner].insert(marker.handle);
}

void Drawing::unindexOwner(const Entity& e)
{
    if (e.kind != EntityKind::Marker || e.owner.empty())
        return;
    auto it = m_markersByOwner.find(e.owner);
    if (it == m_markersByOwner.end())
        return;
    it->second.erase(e.handle);
    if (it->second.empty())
        m_markersByOwner.erase(it);
}

std::wstring Drawing::whyNotEditable(const std::wstring& handle) const
{
    const Entity* e = entity(handle);
    if (!e)
        return L"no entity " + handle;
    const Layer* l = layer(e->layer);
    if (l && l->locked)
        return L"entity " + handle + L" is on the locked layer " + e->layer;
    return L"";
}

std::wstring Drawing::whyInvalid(const Entity& e) const
{
    const Layer* l = layer(e.layer);
    if (!l)
        return L"no layer " + e.layer;
    if (l->locked)
        return L"layer " + e.layer + L" is locked";
    for (const auto& [key, value] : e.attributes)
        if (key.empty())
            return L"an attribute needs a key";
    if (std::wstring why = whyNotFinite(e); !why.empty())
        return why;
    switch (e.kind) {
    case EntityKind::BlockReference:
        if (e.blockName.empty())
            return L"a block reference needs a block name";
        if (e.scale.x == 0 || e.scale.y == 0 || e.scale.z == 0)
            return L"a scale factor is zero";
        break;
    case EntityKind::Line:
        if (e.vertices.size() != 2)
            return L"a line has two vertices";
        if (samePoint(e.vertices[0], e.vertices[1], m_tolerance))
            return L"the line has no length";
        if (e.closed)
            return L"a line cannot be closed";
        break;
    case EntityKind::Polyline:
        if (e.vertices.size() < 2 || (e.closed && e.vertices.size() < 3))
            return L"too few vertices for a polyline";
        if (linearLength(e) <= m_tolerance)
            return L"the polyline has no length";
        break;
    case EntityKind::Arc:
        if (!(e.radius > 0))
            return L"the radius must be positive";
        break;
    case EntityKind::Text:
        if (!(e.height > 0))
            return L"the text height must be positive";
        break;
    case EntityKind::Group: {
        if (e.members.empty())
            return L"a group needs members";
        std::set<std::wstring> seen;
        for (const auto& m : e.members) {
            const Entity* member = entity(m);
            if (!member)
                return L"no entity " + m;
            if (member->kind == EntityKind::Group)
                return L"a group cannot hold a group";
            if (!seen.insert(m).second)
                return L"entity " + m + L" is twice in the group";
        }
        break;
    }
    case EntityKind::Marker:
        if (length(e.direction) == 0)
            return L"a marker needs a direction";
        if (!e.owner.empty()) {
            const Entity* owner = entity(e.owner);
            if (!owner)
                return L"no entity " + e.owner;
            if (owner->kind == EntityKind::Marker || owner->kind == EntityKind::Group)
                return L"a marker belongs to a block reference, line, polyline, arc or text";
        }
        break;
    }
    return L"";
}

EditResult Drawing::insert(Entity e)
{
    const std::wstring call = L"insert " + vc_wide(kindName(e.kind));
    const std::wstring why = whyInvalid(e);
    if (!why.empty())
        return fail(call, why);
    e.handle = allocateHandle();
    const std::wstring handle = e.handle;
    put(std::move(e));
    return succeed(call, {handle});
}

EditResult Drawing::restore(Entity e)
{
    const std::wstring call = L"restore " + e.handle;
    const auto value = handleValue(e.handle);
    if (!value)
        return fail(call, L"not a handle: \"" + e.handle + L"\"");
    if (exists(e.handle))
        return fail(call, L"handle " + e.handle + L" is taken");
    const std::wstring why = whyInvalid(e);
    if (!why.empty())
        return fail(call, why);
    reserveHandlesBelow(*value + 1);
    const std::wstring handle = e.handle;
    put(std::move(e));
    return succeed(call, {handle});
}

std::vector<std::wstring> Drawing::carriedBy(const std::wstring& handle) const
{
    std::vector<std::wstring> out;
    std::set<std::wstring> seen;
    auto add = [&](const std::wstring& h) {
        if (!seen.insert(h).second)
            return;
        out.push_back(h);
        for (const Entity* m : markersOf(h))
            if (seen.insert(m->handle).second)
                out.push_back(m->handle);
    };
    const Entity* e = entity(handle);
    if (!e)
        return out;
    if (e->kind == EntityKind::Group) {
        for (const auto& member : e->members)
            add(member);
    } else {
        add(handle);
    }
    return out;
}

void Drawing::removeEverywhere(const std::wstring& handle)
{
    drop(handle);
    std::erase(m_selection, handle);
    std::vector<std::wstring> emptied;
    for (auto& [h, e] : m_entities)
        if (e.kind == EntityKind::Group) {
            std::erase(e.members, handle);
            if (e.members.empty())
                emptied.push_back(h);
        }
    // A group of nothing is gone too.
    for (const auto& h : emptied)
        removeEverywhere(h);
}

EditResult Drawing::erase(const std::wstring& handle)
{
    const std::wstring call = L"erase " + handle;
    const Entity* e = entity(handle);
    if (!e)
        return fail(call, L"no entity " + handle);
    std::vector<std::wstring> doomed = carriedBy(handle);
    if (e->kind == EntityKind::Group)
        doomed.push_back(handle);
    for (const auto& h : doomed) {
        const std::wstring why = whyNotEditable(h);
        if (!why.empty())
            return fail(call, why);
    }
    for (const auto& h : doomed)
        removeEverywhere(h);
    return succeed(call);
}

void Drawing::applyTransform(Entity& e, const Transform& t)
{
    switch (e.kind) {
    case EntityKind::BlockReference:
        e.insertion = t.apply(e.insertion);
        e.rotation = normalizedAngle(e.rotation + t.planeRotation());
        e.scale = e.scale * t.factor;
        break;
    case EntityKind::Line:
    case EntityKind::Polyline:
        for (Point& p : e.vertices)
            p = t.apply(p);
        break;
    case EntityKind::Arc:
        e.centre = t.apply(e.centre);
        e.radius *= t.factor;
        e.startAngle = normalizedAngle(e.startAngle + t.planeRotation());
        e.endAngle = normalizedAngle(e.endAngle + t.planeRotation());
        break;
    case EntityKind::Text:
        e.insertion = t.apply(e.insertion);
        e.height *= t.factor;
        e.rotation = normalizedAngle(e.rotation + t.planeRotation());
        break;
    case EntityKind::Marker:
        e.insertion = t.apply(e.insertion);
        e.direction = t.turn(e.direction);
        break;
    case EntityKind::Group:
        break;
    }
}

EditResult Drawing::transform(const std::wstring& handle, const Transform& t)
{
    return transformFor(L"transform " + handle, handle, t);
}

EditResult Drawing::transformFor(const std::wstring& call, const std::wstring& handle, const Transform& t)
{
    if (!exists(handle))
        return fail(call, L"no entity " + handle);
    bool valid = t.factor > 0 && std::isfinite(t.factor) && finite(t.translation);
    for (const auto& row : t.rotation)
        for (double value : row)
            valid = valid && std::isfinite(value);
    if (!valid)
        return fail(call, L"not a valid transformation");
    const std::vector<std::wstring> carried = carriedBy(handle);
    for (const auto& h : carried) {
        const std::wstring why = whyNotEditable(h);
        if (!why.empty())
            return fail(call, why);
    }
    // Every entity is moved on a copy first: one whose numbers overflow
    // refuses the edit before anything changed.
    std::vector<Entity> moved;
    for (const auto& h : carried) {
        Entity e = m_entities.at(h);
        applyTransform(e, t);
        if (!whyNotFinite(e).empty())
            return fail(call, kBeyondRange);
        moved.push_back(std::move(e));
    }
    for (Entity& e : moved)
        *find(e.handle) = std::move(e);
    return succeed(call);
}

EditResult Drawing::move(const std::wstring& handle, const Vector& by)
{
    return transformFor(L"move " + handle + L" by " + pointW(by), handle, translation(by));
}

EditResult Drawing::rotate(const std::wstring& handle, const Point& base, double degrees)
{
    const std::wstring call = L"rotate " + handle + L" about " + pointW(base) + L" by " + numberW(degrees);
    if (!std::isfinite(degrees) || !finite(base))
        return fail(call, L"not a valid rotation");
    return transformFor(call, handle, rotationAbout(base, degrees));
}

EditResult Drawing::scale(const std::wstring& handle, const Point& base, double factor)
{
    const std::wstring call = L"scale " + handle + L" about " + pointW(base) + L" by " + numberW(factor);
    if (!(factor > 0) || !std::isfinite(factor) || !finite(base))
        return fail(call, L"the scale factor must be positive");
    return transformFor(call, handle, scalingAbout(base, factor));
}

EditResult Drawing::transformFrames(const std::wstring& handle, const Point& sourcePoint, const Vector& sourceX,
                                    const Vector& sourceY, const Point& targetPoint, const Vector& targetX,
                                    const Vector& targetY)
{
    const std::wstring call = L"transformFrames " + handle + L" from " + pointW(sourcePoint) + L" to " +
                              pointW(targetPoint);
    const auto t = frameToFrame(sourcePoint, sourceX, sourceY, targetPoint, targetX, targetY);
    if (!t)
        return fail(call, L"the directions of a frame are zero or parallel");
    return transformFor(call, handle, *t);
}

EditResult Drawing::dockAtMarkers(const std::wstring& moving, const std::wstring& fixed, int movingNumber,
                                  int fixedNumber)
{
    const std::wstring call = L"dockAtMarkers " + moving + L" " + std::to_wstring(movingNumber) + L" onto " +
                              fixed + L" " + std::to_wstring(fixedNumber);
    auto markerNumbered = [&](const std::wstring& owner, int number) -> const Entity* {
        for (const Entity* m : markersOf(owner))
            if (m->markerNumber == number)
                return m;
        return nullptr;
    };
    if (!exists(moving))
        return fail(call, L"no entity " + moving);
    if (!exists(fixed))
        return fail(call, L"no entity " + fixed);
    if (moving == fixed)
        return fail(call, L"an entity cannot dock onto itself");
    const Entity* from = markerNumbered(moving, movingNumber);
    const Entity* to = markerNumbered(fixed, fixedNumber);
    if (!from)
        return fail(call, L"entity " + moving + L" has no marker " + std::to_wstring(movingNumber));
    if (!to)
        return fail(call, L"entity " + fixed + L" has no marker " + std::to_wstring(fixedNumber));
    // Turn the moving marker against the fixed one, then bring the origins together.
    const Transform turn = rotationBetween(from->direction, -to->direction);
    const Transform place = translation(to->insertion - turn.apply(from->insertion)).after(turn);
    return transformFor(call, moving, place);
}

EditResult Drawing::copy(const std::wstring& handle, const Vector& offset)
{
    const std::wstring call = L"copy " + handle + L" by " + pointW(offset);
    const Entity* source = entity(handle);
    if (!source)
        return fail(call, L"no entity " + handle);
    if (!finite(offset))
        return fail(call, L"not a valid offset");
    std::vector<std::wstring> carried = carriedBy(handle);
    if (source->kind == EntityKind::Group)
        carried.push_back(handle);
    for (const auto& h : carried) {
        const std::wstring why = whyNotEditable(h);
        if (!why.empty())
            return fail(call, why);
    }
    const Transform shift = translation(offset);
    for (const auto& h : carried) {
        Entity e = m_entities.at(h);
        applyTransform(e, shift);
        if (!whyNotFinite(e).empty())
            return fail(call, kBeyondRange);
    }
    std::map<std::wstring, std::wstring> copies;
    std::vector<std::wstring> made;
    for (const auto& h : carried) {
        Entity e = m_entities.at(h);
        e.handle = allocateHandle();
        e.highlighted = false;
        if (e.kind == EntityKind::Group) {
            for (auto& m : e.members)
                m = copies.at(m);
        } else {
            applyTransform(e, shift);
        }
        if (e.kind == EntityKind::Marker && copies.count(e.owner))
            e.owner = copies.at(e.owner);
        copies[h] = e.handle;
        made.push_back(e.handle);
        put(std::move(e));
    }
    return succeed(call, made);
}

EditResult Drawing::stretch(const Box& box, const Vector& by)
{
    const std::wstring call = L"stretch " + pointW(box.min) + L" " + pointW(box.max) + L" by " + pointW(by);
    if (box.empty || !finite(by))
        return fail(call, L"no box or no valid displacement");
    auto selectable = [&](const Entity& e) {
        const Layer* l = layer(e.layer);
        return l && !l->locked && !l->frozen && !l->off;
    };
    auto inside = [&](const Point& p) { return box.contains(p, m_tolerance); };
    // The stretched entities are made on copies first: one whose numbers
    // overflow refuses the edit before anything changed.
    std::map<std::wstring, Entity, HandleOrder> changed;
    const Transform shift = translation(by);
    auto changedCopy = [&](const std::wstring& h) -> Entity& {
        auto it = changed.find(h);
        if (it == changed.end())
            it = changed.emplace(h, m_entities.at(h)).first;
        return it->second;
    };
    for (const auto& [h, e] : m_entities) {
        if (!selectable(e))
            continue;
        if (e.isLinear()) {
            for (std::size_t i = 0; i < e.vertices.size(); ++i)
                if (inside(e.vertices[i])) {
                    Entity& stretched = changedCopy(h);
                    stretched.vertices[i] = stretched.vertices[i] + by;
                }
            continue;
        }
        if (e.kind == EntityKind::Group)
            continue;
        if (e.kind == EntityKind::Marker && !e.owner.empty()) {
            // A block's markers move with their block; a line's by themselves.
            const Entity* owner = entity(e.owner);
            if (owner && owner->kind == EntityKind::BlockReference)
                continue;
        }
        const Point reference = e.kind == EntityKind::Arc ? e.centre : e.insertion;
        if (!inside(reference))
            continue;
        applyTransform(changedCopy(h), shift);
        if (e.kind == EntityKind::BlockReference)
            for (const Entity* m : markersOf(h))
                applyTransform(changedCopy(m->handle), shift);
    }
    for (const auto& [h, e] : changed)
        if (!whyNotFinite(e).empty())
            return fail(call, kBeyondRange);
    // Changed handles in handle order, as every list of this drawing.
    std::vector<std::wstring> handles;
    for (auto& [h, e] : changed) {
        handles.push_back(h);
        *find(h) = std::move(e);
    }
    return succeed(call, handles);
}

// --- lines -----------------------------------------------------------------------------------------

void Drawing::reassignMarkers(const std::wstring& first, const std::wstring& second)
{
    const Entity* a = entity(first);
    const Entity* b = entity(second);
    for (const Entity* m : markersOf(first)) {
        const double toFirst = nearestOnLinear(*a, m->insertion).distance;
        const double toSecond = nearestOnLinear(*b, m->insertion).distance;
        if (toSecond < toFirst)
            setOwner(*find(m->handle), second);
    }
}

EditResult Drawing::splitLinear(const std::wstring& call, const std::wstring& handle, const PointOnLine& from,
                                const PointOnLine& to)
{
    Entity& e = *find(handle);
    std::vector<Point> firstPiece(e.vertices.begin(), e.vertices.begin() + from.segment + 1);
    firstPiece.push_back(from.point);
    std::vector<Point> secondPiece{to.point};
    secondPiece.insert(secondPiece.end(), e.vertices.begin() + to.segment + 1, e.vertices.end());
    firstPiece = withoutRepeats(firstPiece, m_tolerance);
    secondPiece = withoutRepeats(secondPiece, m_tolerance);

    Entity first = e;
    first.vertices = firstPiece;
    Entity second = e;
    second.vertices = secondPiece;
    second.highlighted = false;
    if (first.vertices.size() < 2 || second.vertices.size() < 2 || linearLength(first) <= m_tolerance ||
        linearLength(second) <= m_tolerance)
        return fail(call, L"the point is at an end of the entity");
    if (e.kind == EntityKind::Line && (first.vertices.size() != 2 || second.vertices.size() != 2))
        return fail(call, L"the line has more than two vertices");
    e.vertices = std::move(first.vertices);
    second.handle = allocateHandle();
    const std::wstring secondHandle = second.handle;
    put(std::move(second));
    reassignMarkers(handle, secondHandle);
    return succeed(call, {handle, secondHandle});
}

EditResult Drawing::breakAt(const std::wstring& handle, const Point& point)
{
    const std::wstring call = L"break " + handle + L" at " + pointW(point);
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    PointOnLine on;
    const std::wstring whyNot =
        whyNoPlaceOnOpenLine(*entity(handle), point, m_tolerance, L"a closed polyline cannot be broken at one point", on);
    if (!whyNot.empty())
        return fail(call, whyNot);
    return splitLinear(call, handle, on, on);
}

EditResult Drawing::cut(const std::wstring& handle, const Point& firstPoint, const Point& secondPoint)
{
    const std::wstring call = L"cut " + handle + L" from " + pointW(firstPoint) + L" to " + pointW(secondPoint);
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    const Entity& e = *entity(handle);
    if (!e.isLinear())
        return fail(call, L"entity " + handle + L" is no line or polyline");
    if (e.closed)
        return fail(call, L"a closed polyline cannot be cut into two pieces");
    if (!finite(firstPoint) || !finite(secondPoint))
        return fail(call, L"a point is not on the entity");
    PointOnLine a = nearestOnLinear(e, firstPoint);
    PointOnLine b = nearestOnLinear(e, secondPoint);
    if (!finite(a.point) || !finite(b.point))
        return fail(call, kBeyondRange);
    if (a.distance > m_tolerance || b.distance > m_tolerance)
        return fail(call, L"a point is not on the entity");
    if (samePoint(a.point, b.point, m_tolerance))
        return fail(call, L"the two points are the same");
    if (before(b, a))
        std::swap(a, b);
    return splitLinear(call, handle, a, b);
}

EditResult Drawing::join(const std::wstring& first, const std::wstring& second)
{
    const std::wstring call = L"join " + first + L" " + second;
    const Entity* a = entity(first);
    const Entity* b = entity(second);
    if (!a || !b)
        return fail(call, L"no entity " + (a ? second : first));
    if (!a->isLinear() || !b->isLinear())
        return fail(call, L"only lines and polylines can be joined");
    // The first pair of ends that meet, the end of the first line preferred.
    const std::pair<LineEnd, LineEnd> tries[] = {{LineEnd::Last, LineEnd::First},
                                                 {LineEnd::Last, LineEnd::Last},
                                                 {LineEnd::First, LineEnd::First},
                                                 {LineEnd::First, LineEnd::Last}};
    for (const auto& [endA, endB] : tries) {
        const Point pa = endA == LineEnd::First ? a->vertices.front() : a->vertices.back();
        const Point pb = endB == LineEnd::First ? b->vertices.front() : b->vertices.back();
        if (samePoint(pa, pb, m_tolerance))
            return join(first, endA, second, endB);
    }
    return fail(call, L"the entities do not meet at an end");
}

EditResult Drawing::join(const std::wstring& first, LineEnd firstEnd, const std::wstring& second, LineEnd secondEnd)
{
    auto endName = [](LineEnd end) { return end == LineEnd::First ? std::wstring(L"first") : L"last"; };
    const std::wstring call =
        L"join " + first + L" " + endName(firstEnd) + L" " + second + L" " + endName(secondEnd);
    for (const auto& h : {first, second}) {
        const std::wstring why = whyNotEditable(h);
        if (!why.empty())
            return fail(call, why);
    }
    if (first == second)
        return fail(call, L"an entity cannot be joined to itself");
    const Entity& a = *entity(first);
    const Entity& b = *entity(second);
    if (!a.isLinear() || !b.isLinear())
        return fail(call, L"only lines and polylines can be joined");
    if (a.closed || b.closed)
        return fail(call, L"a closed polyline has no ends");
    std::vector<Point> va = a.vertices;
    std::vector<Point> vb = b.vertices;
    if (firstEnd == LineEnd::First)
        std::reverse(va.begin(), va.end());
    if (secondEnd == LineEnd::Last)
        std::reverse(vb.begin(), vb.end());
    if (!samePoint(va.back(), vb.front(), m_tolerance))
        return fail(call, L"the ends do not meet");
    va.insert(va.end(), vb.begin() + 1, vb.end());
    Entity& joined = *find(first);
    joined.kind = EntityKind::Polyline;
    joined.vertices = withoutRepeats(va, m_tolerance);
    for (const Entity* m : markersOf(second))
        setOwner(*find(m->handle), first);
    removeEverywhere(second);
    return succeed(call, {first});
}

void Drawing::replaceHandle(const std::wstring& from, const std::wstring& to)
{
    for (const Entity* m : markersOf(from))
        setOwner(*find(m->handle), to);
    for (auto& [h, e] : m_entities) {
        if (e.kind == EntityKind::Group)
            std::replace(e.members.begin(), e.members.end(), from, to);
    }
    std::replace(m_selection.begin(), m_selection.end(), from, to);
}

EditResult Drawing::renew(const std::wstring& handle)
{
    const std::wstring call = L"renew " + handle;
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    Entity renewed = m_entities.at(handle);
    renewed.handle = allocateHandle();
    const std::wstring newHandle = renewed.handle;
    drop(handle);
    put(std::move(renewed));
    replaceHandle(handle, newHandle);
    return succeed(call, {newHandle});
}

EditResult Drawing::moveLineEnd(const std::wstring& handle, LineEnd end, const Point& point)
{
    const std::wstring call = L"moveLineEnd " + handle + (end == LineEnd::First ? L" first" : L" last") +
                              L" to " + pointW(point);
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    Entity& e = *find(handle);
    if (!e.isLinear())
        return fail(call, L"entity " + handle + L" is no line or polyline");
    Entity changed = e;
    (end == LineEnd::First ? changed.vertices.front() : changed.vertices.back()) = point;
    const std::wstring invalid = whyInvalid(changed);
    if (!invalid.empty())
        return fail(call, invalid);
    e = std::move(changed);
    return succeed(call);
}

EditResult Drawing::trim(const std::wstring& handle, LineEnd end, const Point& point)
{
    const std::wstring call = L"trim " + handle + (end == LineEnd::First ? L" first" : L" last") + L" to " +
                              pointW(point);
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    Entity& e = *find(handle);
    PointOnLine on;
    const std::wstring whyNot = whyNoPlaceOnOpenLine(e, point, m_tolerance, L"a closed polyline has no ends", on);
    if (!whyNot.empty())
        return fail(call, whyNot);
    std::vector<Point> kept;
    if (end == LineEnd::First) {
        kept.push_back(on.point);
        kept.insert(kept.end(), e.vertices.begin() + on.segment + 1, e.vertices.end());
    } else {
        kept.assign(e.vertices.begin(), e.vertices.begin() + on.segment + 1);
        kept.push_back(on.point);
    }
    Entity changed = e;
    changed.vertices = withoutRepeats(kept, m_tolerance);
    if (changed.vertices.size() < 2 || linearLength(changed) <= m_tolerance ||
        samePoint(on.point, e.vertices.front(), m_tolerance) || samePoint(on.point, e.vertices.back(), m_tolerance))
        return fail(call, L"the point is at an end of the entity");
    e = std::move(changed);
    return succeed(call);
}

EditResult Drawing::setVertices(const std::wstring& handle, const std::vector<Point>& vertices)
{
    std::wstring call = L"setVertices " + handle;
    for (const Point& p : vertices)
        call += L" " + pointW(p);
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    Entity& e = *find(handle);
    if (!e.isLinear())
        return fail(call, L"entity " + handle + L" is no line or polyline");
    Entity changed = e;
    changed.vertices = vertices;
    const std::wstring invalid = whyInvalid(changed);
    if (!invalid.empty())
        return fail(call, invalid);
    e = std::move(changed);
    return succeed(call);
}

EditResult Drawing::setClosed(const std::wstring& handle, bool closed)
{
    const std::wstring call = L"setClosed " + handle + (closed ? L" 1" : L" 0");
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    Entity& e = *find(handle);
    if (e.kind != EntityKind::Polyline)
        return fail(call, L"entity " + handle + L" is no polyline");
    Entity changed = e;
    changed.closed = closed;
    const std::wstring invalid = whyInvalid(changed);
    if (!invalid.empty())
        return fail(call, invalid);
    e = std::move(changed);
    return succeed(call);
}

EditResult Drawing::setDirection(const std::wstring& markerHandle, const Vector& direction)
{
    const std::wstring call = L"setDirection " + markerHandle + L" " + pointW(direction);
    const std::wstring why = whyNotEditable(markerHandle);
    if (!why.empty())
        return fail(call, why);
    Entity& e = *find(markerHandle);
    if (e.kind != EntityKind::Marker)
        return fail(call, L"entity " + markerHandle + L" is no marker");
    if (!finite(direction) || length(direction) == 0)
        return fail(call, L"a marker needs a direction");
    e.direction = direction;
    return succeed(call);
}

EditResult Drawing::orientToFlow(const std::wstring& handle, const Point& from)
{
    const std::wstring call = L"orientToFlow " + handle + L" from " + pointW(from);
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    Entity& e = *find(handle);
    if (!e.isLinear())
        return fail(call, L"entity " + handle + L" is no line or polyline");
    if (samePoint(e.vertices.front(), from, m_tolerance))
        return succeed(call);
    if (!samePoint(e.vertices.back(), from, m_tolerance))
        return fail(call, L"the point is at neither end");
    std::reverse(e.vertices.begin(), e.vertices.end());
    return succeed(call, {handle});
}

// --- entity values ---------------------------------------------------------------------------------

EditResult Drawing::setAttribute(const std::wstring& handle, const std::wstring& key, const std::wstring& value)
{
    const std::wstring call = L"setAttribute " + handle + L" " + key + L"=" + value;
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    if (key.empty())
        return fail(call, L"an attribute needs a key");
    find(handle)->attributes[key] = value;
    return succeed(call);
}

EditResult Drawing::removeAttribute(const std::wstring& handle, const std::wstring& key)
{
    const std::wstring call = L"removeAttribute " + handle + L" " + key;
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    find(handle)->attributes.erase(key);
    return succeed(call);
}

std::optional<std::wstring> Drawing::attribute(const std::wstring& handle, const std::wstring& key) const
{
    const Entity* e = entity(handle);
    if (!e)
        return std::nullopt;
    auto it = e->attributes.find(key);
    if (it == e->attributes.end())
        return std::nullopt;
    return it->second;
}

EditResult Drawing::setEntityLayer(const std::wstring& handle, const std::wstring& layerName)
{
    const std::wstring call = L"setEntityLayer " + handle + L" " + layerName;
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    const Layer* target = layer(layerName);
    if (!target)
        return fail(call, L"no layer " + layerName);
    if (target->locked)
        return fail(call, L"layer " + layerName + L" is locked");
    find(handle)->layer = layerName;
    return succeed(call);
}

EditResult Drawing::setColour(const std::wstring& handle, int colour)
{
    const std::wstring call = L"setColour " + handle + L" " + std::to_wstring(colour);
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    if (colour < 0 || colour > kColourByLayer)
        return fail(call, L"no colour " + std::to_wstring(colour));
    find(handle)->colour = colour;
    return succeed(call);
}

EditResult Drawing::setVisible(const std::wstring& handle, bool visible)
{
    const std::wstring call = L"setVisible " + handle + (visible ? L" 1" : L" 0");
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    find(handle)->visible = visible;
    return succeed(call);
}

EditResult Drawing::setText(const std::wstring& handle, const std::wstring& content)
{
    const std::wstring call = L"setText " + handle + L" " + content;
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    Entity& e = *find(handle);
    if (e.kind != EntityKind::Text)
        return fail(call, L"entity " + handle + L" is no text");
    e.text = content;
    return succeed(call);
}

// --- groups ------------------------------------------------------------------------------------------

EditResult Drawing::group(const std::vector<std::wstring>& members, const std::wstring& name)
{
    const std::wstring call = L"group " + name + L" of " + handleList(members);
    Entity g;
    g.kind = EntityKind::Group;
    g.groupName = name;
    g.members = members;
    const std::wstring why = whyInvalid(g);
    if (!why.empty())
        return fail(call, why);
    g.handle = allocateHandle();
    const std::wstring handle = g.handle;
    put(std::move(g));
    return succeed(call, {handle});
}

EditResult Drawing::ungroup(const std::wstring& groupHandle)
{
    const std::wstring call = L"ungroup " + groupHandle;
    const std::wstring why = whyNotEditable(groupHandle);
    if (!why.empty())
        return fail(call, why);
    if (entity(groupHandle)->kind != EntityKind::Group)
        return fail(call, L"entity " + groupHandle + L" is no group");
    removeEverywhere(groupHandle);
    return succeed(call);
}

std::vector<std::wstring> Drawing::groupsOf(const std::wstring& handle) const
{
    std::vector<std::wstring> out;
    for (const auto& [h, e] : m_entities)
        if (e.kind == EntityKind::Group && std::find(e.members.begin(), e.members.end(), handle) != e.members.end())
            out.push_back(h);
    return out;
}

// --- selection, highlight and what the host only shows -------------------------------------------------

EditResult Drawing::select(const std::vector<std::wstring>& handles)
{
    const std::wstring call = L"select " + handleList(handles);
    for (const auto& h : handles)
        if (!exists(h))
            return fail(call, L"no entity " + h);
    m_selection.clear();
    for (const auto& h : handles)
        if (std::find(m_selection.begin(), m_selection.end(), h) == m_selection.end())
            m_selection.push_back(h);
    return succeed(call, m_selection);
}

EditResult Drawing::addToSelection(const std::wstring& handle)
{
    const std::wstring call = L"addToSelection " + handle;
    if (!exists(handle))
        return fail(call, L"no entity " + handle);
    if (std::find(m_selection.begin(), m_selection.end(), handle) == m_selection.end())
        m_selection.push_back(handle);
    return succeed(call, m_selection);
}

void Drawing::clearSelection()
{
    m_selection.clear();
    record(L"clearSelection");
}

EditResult Drawing::selectAtPoint(const Point& point, double within)
{
    const std::wstring call = L"selectAtPoint " + pointW(point);
    std::vector<std::wstring> found = entitiesNear(point, within);
    if (found.empty())
        return fail(call, L"nothing at the point");
    m_selection = found;
    return succeed(call, found);
}

EditResult Drawing::highlight(const std::wstring& handle)
{
    const std::wstring call = L"highlight " + handle;
    Entity* e = find(handle);
    if (!e)
        return fail(call, L"no entity " + handle);
    e->highlighted = true;
    return succeed(call);
}

EditResult Drawing::unhighlight(const std::wstring& handle)
{
    const std::wstring call = L"unhighlight " + handle;
    Entity* e = find(handle);
    if (!e)
        return fail(call, L"no entity " + handle);
    e->highlighted = false;
    return succeed(call);
}

void Drawing::drawVector(const Point& from, const Point& to, int colour)
{
    m_vectors.push_back({from, to, colour});
    record(L"drawVector " + pointW(from) + L" " + pointW(to) + L" colour " + std::to_wstring(colour));
}

void Drawing::clearTemporaryVectors()
{
    m_vectors.clear();
    record(L"clearTemporaryVectors");
}

void Drawing::zoomToBox(const Box& box)
{
    record(L"zoomToBox " + (box.empty ? std::wstring(L"(empty)") : pointW(box.min) + L" " + pointW(box.max)));
}

void Drawing::zoomToEntities(const std::vector<std::wstring>& handles)
{
    record(L"zoomToEntities " + handleList(handles));
}

void Drawing::pan(const Vector& by) { record(L"pan " + pointW(by)); }

void Drawing::message(const std::wstring& text) { record(L"message " + text); }

void Drawing::progressStart(const std::wstring& text, int low, int high)
{
    record(L"progressStart " + text + L" " + std::to_wstring(low) + L".." + std::to_wstring(high));
}

void Drawing::progressSet(int position) { record(L"progressSet " + std::to_wstring(position)); }

void Drawing::progressEnd() { record(L"progressEnd"); }

// --- geometry queries ----------------------------------------------------------------------------------

std::vector<std::wstring> Drawing::entitiesNear(const Point& point, double within) const
{
    std::vector<std::wstring> out;
    for (const auto& [h, e] : m_entities) {
        const Layer* l = layer(e.layer);
        if (!e.visible || !l || l->frozen || l->off)
            continue;
        double d;
        switch (e.kind) {
        case EntityKind::Line:
        case EntityKind::Polyline: d = nearestOnLinear(e, point).distance; break;
        case EntityKind::Arc: d = distanceToArc(e, point); break;
        case EntityKind::Group: continue;
        default: d = distance(point, e.insertion); break;
        }
        if (d <= within)
            out.push_back(h);
    }
    return out;
}

std::optional<std::pair<Point, Point>> Drawing::lineEnds(const std::wstring& handle) const
{
    const Entity* e = entity(handle);
    if (!e || !e->isLinear())
        return std::nullopt;
    return std::make_pair(e->vertices.front(), e->vertices.back());
}

std::optional<PointOnLine> Drawing::nearestPointOnLine(const std::wstring& handle, const Point& point) const
{
    const Entity* e = entity(handle);
    if (!e || !e->isLinear())
        return std::nullopt;
    return nearestOnLinear(*e, point);
}

std::vector<Point> Drawing::intersections(const std::wstring& first, const std::wstring& second) const
{
    const Entity* a = entity(first);
    const Entity* b = entity(second);
    if (!a || !b || !a->isLinear() || !b->isLinear())
        return {};
    std::vector<PointOnLine> found;
    const auto segmentsA = segmentsOf(*a);
    for (std::size_t i = 0; i < segmentsA.size(); ++i)
        for (const auto& [b1, b2] : segmentsOf(*b)) {
            const auto p = intersect(segmentsA[i].first, segmentsA[i].second, b1, b2, m_tolerance);
            if (!p)
                continue;
            const SegmentPoint sp = nearestOnSegment(*p, segmentsA[i].first, segmentsA[i].second);
            found.push_back({*p, i, sp.parameter, 0});
        }
    std::sort(found.begin(), found.end(), before);
    std::vector<Point> out;
    for (const auto& f : found)
        if (out.empty() || !samePoint(out.back(), f.point, m_tolerance))
            out.push_back(f.point);
    return out;
}

std::optional<double> Drawing::entityLength(const std::wstring& handle) const
{
    const Entity* e = entity(handle);
    if (!e)
        return std::nullopt;
    if (e->isLinear())
        return linearLength(*e);
    if (e->kind == EntityKind::Arc)
        return e->radius * degreesToRadians(arcSpan(*e));
    return std::nullopt;
}

std::vector<std::wstring> Drawing::entitiesOnLayer(const std::wstring& layerName) const
{
    std::vector<std::wstring> out;
    for (const auto& [h, e] : m_entities)
        if (e.layer == layerName)
            out.push_back(h);
    return out;
}

Box Drawing::boundingBox(const std::wstring& handle) const
{
    Box box;
    const Entity* e = entity(handle);
    if (!e)
        return box;
    switch (e->kind) {
    case EntityKind::Line:
    case EntityKind::Polyline:
        for (const Point& p : e->vertices)
            box.include(p);
        break;
    case EntityKind::Arc:
        box.include(pointOnArc(*e, e->startAngle));
        box.include(pointOnArc(*e, e->endAngle));
        for (double quadrant : {0.0, 90.0, 180.0, 270.0})
            if (angleOnArc(quadrant, e->startAngle, e->endAngle))
                box.include(pointOnArc(*e, quadrant));
        break;
    case EntityKind::Group:
        for (const auto& m : e->members)
            box.merge(boundingBox(m));
        break;
    case EntityKind::BlockReference:
        box.include(e->insertion);
        for (const Entity* m : markersOf(handle))
            box.include(m->insertion);
        break;
    default:
        box.include(e->insertion);
        break;
    }
    return box;
}

Box Drawing::boundingBox() const
{
    Box box;
    for (const auto& [h, e] : m_entities)
        box.merge(boundingBox(h));
    return box;
}

bool Drawing::sameContent(const Drawing& other) const
{
    return m_entities == other.m_entities && m_layers == other.m_layers && m_variables == other.m_variables &&
           m_selection == other.m_selection;
}

}  // namespace cad
