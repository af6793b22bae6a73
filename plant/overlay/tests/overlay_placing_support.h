#pragma once
// Helpers of the tests of placing, arcs and straight pieces: line records
// made by hand on a centre line of the world (so that the geometry and the
// runs can be tested on records whose every field the test chooses), placed
// parts hung on them, a catalogue that lists the angles a test names, and
// the pipe configuration as a record.

#include "overlay_test_world.h"
#include "owu_MLSupport.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace overlaytest {
namespace placing_support {

// The pipe configuration of the world as a record: arcs "ZEL-PELB" (angle in ANGLE, cut angle in CUT_ANGLE),
// straights "ZEL-PIPE".
inline void fillPipeConfig(sMLConfigData& c)
{
    c.definition = L"ZEL-3DCL";
    c.majorObject = L"ZEL-PLIN";
    c.catalogProperty = L"CATALOG";
    c.dnProperty = L"DN";
    c.elementType[ML_ARC] = L"ZEL-PELB";
    c.partProperty[ML_ARC][ML_SLOT_ANGLE] = L"ANGLE";
    c.selectProperty[ML_ARC][ML_SLOT_ANGLE] = L"ANGLE";
    c.partProperty[ML_ARC][ML_SLOT_CUT_ANGLE] = L"CUT_ANGLE";
    c.partProperty[ML_ARC][ML_SLOT_DN] = L"DN";
    c.selectProperty[ML_ARC][ML_SLOT_DN] = L"DN";
    c.partProperty[ML_ARC][ML_SLOT_RAD_FACTOR] = L"RAD_FACTOR";
    c.selectProperty[ML_ARC][ML_SLOT_RAD_FACTOR] = L"RAD_FACTOR";
    c.elementType[ML_CONNECTION] = L"ZEL-PIPE";
    c.partProperty[ML_CONNECTION][ML_SLOT_DN] = L"DN";
    c.selectProperty[ML_CONNECTION][ML_SLOT_DN] = L"DN";
}

// A catalogue that lists the angle texts it is given for every listing question (and fills nothing).
class AngleCatalog : public CatalogSelector {
public:
    bool select(zel_PropertyObject&, const vc_Collection<vc_TokenString>&, const vc_String&) override { return false; }
    void query(const zel_String&, const vc_String&, const vc_Collection<vc_TokenString>&, const vc_TokenString& columns,
               std::vector<std::vector<vc_TokenString>>& result) override
    {
        for (const std::wstring& angle : angles)
            result.push_back({vc_TokenString(vc_String((angle + L";" + columns.word(0).wstr()).c_str()))});
    }
    std::vector<std::wstring> angles;
};

inline double degrees(double d)
{
    return d * M_PI / 180;
}
inline double inDegrees(double r)
{
    return r * 180 / M_PI;
}

class OverlayPlacingTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        fillPipeConfig(config);
    }

    // A record of the centre line through the points, as the line records hold it: vertices with their
    // stations and interior angles, the segments, the length, the pipe configuration, the line's size and
    // catalogue, the section the whole line.
    std::unique_ptr<sMLData> record(const std::vector<zel_Point>& points, zel_XConnection** made = nullptr,
                                    zel_WorldObject* major = nullptr)
    {
        zel_WorldObject* object = nullptr;
        zel_XConnection* l = centreLine(points, "ZEL-3DCL", "100", &object, major);
        if (made)
            *made = l;
        auto r = std::make_unique<sMLData>();
        r->line = l;
        r->lineObject = object;
        r->majorObject = major;
        r->config = &config;
        r->catalog = kCatalog;
        r->dn = L"100";
        r->vertexCount = int(points.size());
        r->segmentCount = r->vertexCount - 1;
        r->vertices.resize(points.size());
        r->segments.resize(points.size() - 1);
        double station = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (i > 0)
                station += points[i].distance(points[i - 1]);
            r->vertices[i].point = points[i];
            r->vertices[i].station = station;
            if (i > 0 && i + 1 < points.size())
                r->vertices[i].angle =
                    zel_Vector(points[i - 1] - points[i]).angle(zel_Vector(points[i + 1] - points[i]));
        }
        r->length = station;
        r->rangeStart = 0;
        r->rangeEnd = station;
        return r;
    }

    // A part of the type standing on the record's line from the station `from` to `to` of segment s (its
    // start end nearer the line's start), hung on the record as the placed-object builder does.
    sMLPlacedObjectData* standOn(sMLData* r, const char* type, int s, double from, double to)
    {
        const zel_Point a = r->vertices[s].point;
        const zel_Point b = r->vertices[s + 1].point;
        const zel_Vector along = zel_Vector(b - a).unit();
        const double segmentStart = r->vertices[s].station;
        const double segmentLength = a.distance(b);
        zel_WorldObject* object = nullptr;
        zel_XObjectGraphic* graphic =
            inlinePart(type, a + along.scaled(from - segmentStart), along, to - from, "100", &object);
        auto* placed = new sMLPlacedObjectData();
        placed->graphic = graphic;
        placed->object = object;
        placed->lineData = r;
        placed->kind = ML_UNMATCHED;
        placed->segment = &r->segments[s];
        for (int end = 0; end < 2; ++end) {
            sMLPlacedMarkerData& m = end == 0 ? placed->startMarker : placed->endMarker;
            m.marker = graphic->findConnectionMarker(zel_String(end == 0 ? "1" : "2"));
            m.station = end == 0 ? from : to;
            m.fromSegmentStart = m.station - segmentStart;
            m.toSegmentEnd = segmentLength - m.fromSegmentStart;
            m.direction = end == 0 ? 1 : 2;
            m.segmentIndex = s;
            m.dn = L"100";
            m.isStart = end == 0 ? 1 : 0;
            m.owner = placed;
        }
        placed->startMarker.partner = &placed->endMarker;
        placed->endMarker.partner = &placed->startMarker;
        r->placedObjects.append(placed);
        // Kept by station, as the builder keeps them.
        for (sMLPlacedMarkerData* m : {&placed->startMarker, &placed->endMarker}) {
            uint32_t at = 0;
            while (at < r->placedMarkers.count() && r->placedMarkers.at(at)->station <= m->station)
                ++at;
            r->placedMarkers.insertAt(at, m);
        }
        return placed;
    }

    sMLConfigData config;
};

// "(x,y,z)" with the coordinates rounded to 1e-6, for comparisons in messages.
inline std::string text(const zel_Point& p)
{
    auto r = [](double v) {
        const double x = std::round(v * 1e6) / 1e6;
        std::string s = std::to_string(x == 0 ? 0.0 : x);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        return s;
    };
    return "(" + r(p.x()) + "," + r(p.y()) + "," + r(p.z()) + ")";
}

}  // namespace placing_support
}  // namespace overlaytest
