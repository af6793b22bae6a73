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
#include "cad_Drawing_detail.h"

#include "vc_Text.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace cad {

namespace drawing_detail {

std::wstring pointW(const Point& p)
{
    return vc_wide(pointText(p));
}
std::wstring numberW(double value)
{
    return vc_wide(fixedText(value));
}

bool finite(const Point& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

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

}  // namespace drawing_detail

const char* kindName(EntityKind kind)
{
    switch (kind) {
    case EntityKind::BlockReference:
        return "block";
    case EntityKind::Line:
        return "line";
    case EntityKind::Polyline:
        return "polyline";
    case EntityKind::Arc:
        return "arc";
    case EntityKind::Text:
        return "text";
    case EntityKind::Group:
        return "group";
    case EntityKind::Marker:
        return "marker";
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

Drawing::Drawing()
{
    m_layers[L"0"] = Layer{L"0", 7, false, false, false};
}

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

std::wstring Drawing::nextHandle() const
{
    return handleText(m_nextHandle);
}

void Drawing::reserveHandlesBelow(uint64_t value)
{
    m_nextHandle = std::max(m_nextHandle, value);
}

std::wstring Drawing::allocateHandle()
{
    return handleText(m_nextHandle++);
}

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

void Drawing::setVariable(const std::wstring& name, const std::wstring& value)
{
    m_variables[name] = value;
}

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
    const std::wstring call =
        L"transformFrames " + handle + L" from " + pointW(sourcePoint) + L" to " + pointW(targetPoint);
    const auto t = frameToFrame(sourcePoint, sourceX, sourceY, targetPoint, targetX, targetY);
    if (!t)
        return fail(call, L"the directions of a frame are zero or parallel");
    return transformFor(call, handle, *t);
}

EditResult Drawing::dockAtMarkers(const std::wstring& moving, const std::wstring& fixed, int movingNumber,
                                  int fixedNumber)
{
    const std::wstring call = L"dockAtMarkers " + moving + L" " + std::to_wstring(movingNumber) + L" onto " + fixed +
                              L" " + std::to_wstring(fixedNumber);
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

}  // namespace cad
