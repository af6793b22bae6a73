// The drawing's edits of lines: breaks and cuts in two, joins, moved and
// trimmed ends, vertices, closing, and the direction of markers on them.

#include "cad_Drawing.h"
#include "cad_Drawing_detail.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace cad {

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
    const std::wstring whyNot = whyNoPlaceOnOpenLine(*entity(handle), point, m_tolerance,
                                                     L"a closed polyline cannot be broken at one point", on);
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
    const std::wstring call = L"join " + first + L" " + endName(firstEnd) + L" " + second + L" " + endName(secondEnd);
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
    const std::wstring call =
        L"moveLineEnd " + handle + (end == LineEnd::First ? L" first" : L" last") + L" to " + pointW(point);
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
    const std::wstring call =
        L"trim " + handle + (end == LineEnd::First ? L" first" : L" last") + L" to " + pointW(point);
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

}  // namespace cad
