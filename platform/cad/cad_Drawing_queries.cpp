// The drawing's geometry queries: entities near a point or on a layer, line
// ends and nearest points, intersections, lengths and bounding boxes.

#include "cad_Drawing.h"
#include "cad_Drawing_detail.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace cad {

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
        case EntityKind::Polyline:
            d = nearestOnLinear(e, point).distance;
            break;
        case EntityKind::Arc:
            d = distanceToArc(e, point);
            break;
        case EntityKind::Group:
            continue;
        default:
            d = distance(point, e.insertion);
            break;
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
