#pragma once
// Helpers of the branch-node, orientation, joint and T-element tests: line
// records made by hand (vertices, segments and a configuration, nothing
// read from a drawing), placed pieces hung on them, and marker pairs joined
// the way the connection utility joins them.

#include "overlay_test_world.h"

#include "zel_XConnectionMarker.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace overlaytest {
namespace nodes_support {

// A line record through the points, served by the configuration (the record does not own it).
inline std::unique_ptr<sMLData> handRecord(const std::vector<zel_Point>& points, sMLConfigData* config)
{
    auto record = std::make_unique<sMLData>();
    record->config = config;
    record->vertices.resize(points.size());
    double station = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            station += points[i].distance(points[i - 1]);
        record->vertices[i].point = points[i];
        record->vertices[i].station = station;
    }
    record->vertexCount = int(points.size());
    record->segments.resize(points.size() > 1 ? points.size() - 1 : 0);
    record->segmentCount = int(record->segments.size());
    record->length = station;
    return record;
}

// The flags of a record as text: the segments' then the vertices' flipped bytes ("seg 01 vtx 011").
inline std::string flags(const sMLData& record)
{
    std::string text = "seg ";
    for (const sMLSegmentData& s : record.segments)
        text += s.flipped ? '1' : '0';
    text += " vtx ";
    for (const sMLVertexData& v : record.vertices)
        text += v.flipped ? '1' : '0';
    return text;
}

// A placed piece of the object on the segment of the record (the record owns the entry).
inline sMLPlacedObjectData* placeOnSegment(sMLData& record, zel_PropertyObject* object, int segment)
{
    auto* placed = new sMLPlacedObjectData();
    placed->object = object;
    placed->lineData = &record;
    placed->segment = segment >= 0 ? &record.segments[std::size_t(segment)] : nullptr;
    record.placedObjects.append(placed);
    return placed;
}

// The numbers of a point as the host logs it: "(x,y,z)".
inline zel_Point loggedPoint(const std::string& text)
{
    std::string inner = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    for (char& ch : inner)
        if (ch == ',')
            ch = ' ';
    std::istringstream in(inner);
    double x = 0, y = 0, z = 0;
    in >> x >> y >> z;
    return zel_Point(x, y, z);
}

// Joins the two markers as the connection utility does (each independent of the other).
inline void join(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    a->addIndependentMarker(b);
    b->addIndependentMarker(a);
}

}  // namespace nodes_support
}  // namespace overlaytest
