// The simulated CAD host: line geometry, markers and copies of graphics on
// the drawing (the connection and geometry interfaces).

#include "SimulatedCadHost.h"

#include "SimulatedCadHostText.h"

#include "vc_Collection.h"
#include "zel_Line.h"
#include "zel_PolyLine.h"
#include "zel_TokenString.h"
#include "zel_XCadObject.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>

using namespace simhost;

namespace {

// The vertices of a polyline of the system: the start of each segment and the end of the last. An arc is
// kept as its chord. A polyline that ends where it starts is a closed one without its closing vertex.
std::vector<cad::Point> verticesOf(const zel_PolyLine& polyline, bool& closed)
{
    std::vector<cad::Point> vertices;
    closed = false;
    for (int32_t i = 0; i < polyline.segmentCount(); ++i) {
        const zel_GeoObject* segment = polyline.segment(i);
        if (!segment)
            continue;
        const cad::Point start = toCad(segment->getStartPoint());
        if (vertices.empty() || !cad::samePoint(vertices.back(), start, 0))
            vertices.push_back(start);
        vertices.push_back(toCad(segment->getEndPoint()));
    }
    if (vertices.size() > 3 && cad::samePoint(vertices.front(), vertices.back(), 0)) {
        vertices.pop_back();
        closed = true;
    }
    return vertices;
}

// The polyline of the system for the vertices: a straight segment between each two.
void fillPolyline(zel_PolyLine& polyline, const std::vector<cad::Point>& vertices, bool closed)
{
    zel_PolyLine built;
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
        built.append(new zel_Line(toPoint(vertices[i]), toPoint(vertices[i + 1])));
    if (closed && vertices.size() > 2)
        built.append(new zel_Line(toPoint(vertices.back()), toPoint(vertices.front())));
    polyline = built;
}

cad::LineEnd lineEnd(int end)
{
    return end == 0 ? cad::LineEnd::First : cad::LineEnd::Last;
}

}  // namespace

void SimulatedCadHost::remember(const std::wstring& line)
{
    if (const cad::Entity* e = m_drawing.entity(line))
        m_seenLines[line] = {e->vertices, e->closed};
}

// --- markers ------------------------------------------------------------------------------------------------

int SimulatedCadHost::insertReferenceMarker(const zel_UcString& graphicHandle, const zel_Point& position,
                                            zel_UcString& handle, const zel_UcString& name)
{
    if (!call("insertReferenceMarker",
              vc_toAscii(graphicHandle) + " " + logPoint(position) + " '" + vc_toAscii(name) + "'"))
        return 0;
    const cad::Entity* graphic = find(graphicHandle);
    if (!graphic)
        return 0;
    const std::wstring made = newMarker(toCad(position), {1, 0, 0}, vc_wide(name), 0, graphic->handle);
    if (made.empty())
        return 0;
    handle = uc(made);
    return 1;
}

int SimulatedCadHost::insertMarker(const zel_Point& position, zel_UcString& handle)
{
    if (!call("insertMarker", logPoint(position)))
        return 0;
    const std::wstring made = newMarker(toCad(position), {1, 0, 0}, L"", 0, L"");
    if (made.empty())
        return 0;
    handle = uc(made);
    return 1;
}

int SimulatedCadHost::insertNamedMarker(const zel_UcString& lineHandle, const zel_Point& position, zel_UcString& handle,
                                        const zel_UcString& name)
{
    if (!call("insertNamedMarker", vc_toAscii(lineHandle) + " " + logPoint(position) + " \"" + vc_toAscii(name) + "\""))
        return 0;
    const cad::Entity* line = find(lineHandle);
    if (!line || !line->isLinear())
        return 0;
    // The marker runs along the line where it sits.
    cad::Vector along{1, 0, 0};
    if (const auto on = m_drawing.nearestPointOnLine(line->handle, toCad(position))) {
        const std::vector<cad::Point>& v = line->vertices;
        const cad::Point& a = v[on->segment];
        const cad::Point& b = v[(on->segment + 1) % v.size()];
        if (cad::length(b - a) > 0)
            along = cad::normalized(b - a);
    }
    const std::wstring made = newMarker(toCad(position), along, vc_wide(name), 0, line->handle);
    if (made.empty())
        return 0;
    handle = uc(made);
    return 1;
}

void SimulatedCadHost::drawVector(const zel_Point& from, const zel_Point& to, int colour, int mode)
{
    if (call("drawVector",
             logPoint(from) + " " + logPoint(to) + " " + std::to_string(colour) + " " + std::to_string(mode)))
        m_drawing.drawVector(toCad(from), toCad(to), colour);
}

// --- copies of graphics --------------------------------------------------------------------------------------

std::vector<std::wstring> SimulatedCadHost::copyEntities(const std::vector<std::wstring>& handles,
                                                         const cad::Vector& offset)
{
    std::vector<std::wstring> made;
    for (const auto& h : handles) {
        const cad::EditResult copied = m_drawing.copy(h, offset);
        if (!copied) {
            made.emplace_back();
            continue;
        }
        // A copy belongs to no object until the system binds it.
        m_drawing.removeAttribute(copied.handle(), kDataPrefix + std::wstring(L"LOID"));
        remember(copied.handle());
        m_copies[h] = copied.handle();
        made.push_back(copied.handle());
    }
    return made;
}

int SimulatedCadHost::bindCopies(zel_XCadObject* source, zel_XCadObject* copy)
{
    if (!source || !copy)
        return 0;
    const zel_TokenString& list = source->getHandles();
    std::vector<std::wstring> copies;
    for (int i = 0; i < list.wordNumber(); ++i) {
        auto found = m_copies.find(vc_wide(list.word(i).asChar()));
        if (found == m_copies.end())
            continue;
        copies.push_back(found->second);
        m_copies.erase(found);
    }
    for (const auto& h : copies)
        copy->appendHandle(uc(h));
    return int(copies.size());
}

int SimulatedCadHost::copyGraphic(zel_XObjectGraphic* graphic, zel_XObjectGraphic* copy, long long a, long long b)
{
    if (!call("copyGraphic", std::to_string(a) + " " + std::to_string(b)))
        return 0;
    bindCopies(graphic, copy);
    return 1;
}

bool SimulatedCadHost::copyGraphicEntity(zel_XCadObject* object, zel_XCadObject* copy, int64_t a, int64_t b)
{
    if (!call("copyGraphicEntity", std::to_string(a) + " " + std::to_string(b)))
        return false;
    if (bindCopies(object, copy) > 0)
        return true;
    // The system copies the object on its own: the host copies its entities in place for the copy.
    if (!object || !copy)
        return false;
    std::vector<std::wstring> originals;
    const zel_TokenString& list = object->getHandles();
    for (int i = 0; i < list.wordNumber(); ++i)
        originals.push_back(vc_wide(list.word(i).asChar()));
    const std::vector<std::wstring> made = copyEntities(originals, {0, 0, 0});
    if (made.empty() || std::find(made.begin(), made.end(), std::wstring()) != made.end()) {
        for (const auto& h : made)
            if (!h.empty())
                m_drawing.erase(h);
        for (const auto& h : originals)
            m_copies.erase(h);
        return false;
    }
    return bindCopies(object, copy) > 0;
}

int SimulatedCadHost::bindCopy(zel_XCadObject* /*oldLine*/, zel_XCadObject* newLine,
                               const vc_Collection<zel_UcString>& /*oldHandles*/,
                               const vc_Collection<zel_UcString>& newHandles)
{
    std::string list;
    for (std::uint32_t i = 0; i < newHandles.count(); ++i)
        list += (i ? "," : "") + (newHandles.at(i) ? vc_toAscii(*newHandles.at(i)) : std::string());
    if (!call("bindCopy", list) || !newLine)
        return 0;
    for (std::uint32_t i = 0; i < newHandles.count(); ++i)
        if (!newHandles.at(i) || !find(*newHandles.at(i)))
            return 0;
    const std::wstring loid = linkedLoid(newLine);
    for (std::uint32_t i = 0; i < newHandles.count(); ++i)
        if (!putData(handleOf(*newHandles.at(i)), L"LOID", loid))
            return 0;
    // From now on the copy stands for the new entities.
    for (std::uint32_t i = 0; i < newHandles.count(); ++i) {
        const zel_UcString& h = *newHandles.at(i);
        if (newLine->getHandles().findWord(zel_String(vc_toAscii(h).c_str())) < 0)
            newLine->appendHandle(h);
    }
    return 1;
}

// --- line geometry -------------------------------------------------------------------------------------------

int SimulatedCadHost::drawPolyline(const zel_PolyLine& polyline, const zel_UcString& layer, zel_UcString& handle)
{
    if (!call("drawPolyline", std::to_string(polyline.segmentCount()) + " segments on \"" + vc_toAscii(layer) + "\""))
        return 0;
    bool closed = false;
    cad::Entity line = cad::polyline(verticesOf(polyline, closed), closed);
    line.layer = ensureLayer(vc_wide(layer)) ? vc_wide(layer) : L"0";
    const cad::EditResult made = m_drawing.insert(line);
    if (!made)
        return 0;
    remember(made.handle());
    handle = uc(made.handle());
    return 1;
}

int SimulatedCadHost::readPolyline(zel_PolyLine& polyline, const zel_UcString& lineHandle)
{
    if (!call("readPolyline", vc_toAscii(lineHandle)))
        return 0;
    const cad::Entity* e = find(lineHandle);
    if (!e || !e->isLinear())
        return 0;
    keepEndMarkers(e->handle);
    const auto seen = m_seenLines.find(e->handle);
    if (seen != m_seenLines.end() && seen->second.first == e->vertices && seen->second.second == e->closed)
        return 1;
    fillPolyline(polyline, e->vertices, e->closed);
    remember(e->handle);
    return 2;
}

void SimulatedCadHost::closePolyline(const zel_UcString& lineHandle)
{
    if (!call("closePolyline", vc_toAscii(lineHandle)))
        return;
    const cad::Entity* e = find(lineHandle);
    if (e && e->kind == cad::EntityKind::Polyline && !e->closed)
        m_drawing.setClosed(e->handle, true);
}

int SimulatedCadHost::createPolyline(const zel_Point& start, const zel_Point& end, int a, int b)
{
    m_lastCreated.clear();
    if (!call("createPolyline",
              logPoint(start) + " " + logPoint(end) + " " + std::to_string(a) + " " + std::to_string(b)))
        return 0;
    const cad::EditResult made = m_drawing.insert(cad::polyline({toCad(start), toCad(end)}));
    if (!made)
        return 0;
    m_lastCreated = made.handle();
    remember(m_lastCreated);
    return 1;
}

zel_UcString SimulatedCadHost::getEntityHandle()
{
    return uc(m_lastCreated);
}

int SimulatedCadHost::moveLineSection(const zel_UcString& lineHandle, zel_UcString& first, zel_UcString& second,
                                      const zel_Point& from, const zel_Point& to, bool flag)
{
    if (!call("moveLineSection",
              vc_toAscii(lineHandle) + " " + logPoint(from) + " " + logPoint(to) + " " + (flag ? "1" : "0")))
        return 0;
    const cad::Entity* e = find(lineHandle);
    if (!e || !e->isLinear() || e->closed)
        return 0;
    const std::wstring h = e->handle;
    const double tolerance = m_drawing.tolerance();
    const cad::Point a = toCad(from);
    const cad::Point b = toCad(to);
    const cad::Point start = e->vertices.front();
    const cad::Point end = e->vertices.back();
    cad::EditResult done;
    if (cad::samePoint(a, start, tolerance) || cad::samePoint(b, start, tolerance))
        done = m_drawing.trim(h, cad::LineEnd::First, cad::samePoint(a, start, tolerance) ? b : a);
    else if (cad::samePoint(a, end, tolerance) || cad::samePoint(b, end, tolerance))
        done = m_drawing.trim(h, cad::LineEnd::Last, cad::samePoint(b, end, tolerance) ? a : b);
    else
        done = m_drawing.cut(h, a, b);
    if (!done)
        return 0;
    first = uc(h);
    second = zel_UcString();
    keepEndMarkers(h);
    if (done.handles.size() > 1) {
        second = uc(done.handles[1]);
        keepEndMarkers(done.handles[1]);
    }
    return 1;
}

int SimulatedCadHost::moveLineEnd(const zel_UcString& lineHandle, int end, const zel_Point& point)
{
    if (!call("moveLineEnd", vc_toAscii(lineHandle) + " " + std::to_string(end) + " " + logPoint(point)))
        return 0;
    const std::wstring h = handleOf(lineHandle);
    if ((end != 0 && end != 1) || !m_drawing.moveLineEnd(h, lineEnd(end), toCad(point)))
        return 0;
    keepEndMarkers(h);
    return 1;
}

int SimulatedCadHost::renewEntity(const zel_UcString& lineHandle, zel_UcString& newHandle)
{
    if (!call("renewEntity", vc_toAscii(lineHandle)))
        return 0;
    const std::wstring h = handleOf(lineHandle);
    const cad::EditResult renewed = m_drawing.renew(h);
    if (!renewed)
        return 0;
    auto seen = m_seenLines.find(h);
    if (seen != m_seenLines.end()) {
        m_seenLines[renewed.handle()] = seen->second;
        m_seenLines.erase(h);
    }
    newHandle = uc(renewed.handle());
    return 1;
}

int SimulatedCadHost::breakEntity(const zel_UcString& lineHandle, zel_UcString& first, zel_UcString& second,
                                  const zel_Point& point, bool flag)
{
    if (!call("breakEntity", vc_toAscii(lineHandle) + " " + logPoint(point) + " " + (flag ? "1" : "0")))
        return 0;
    const cad::EditResult broken = m_drawing.breakAt(handleOf(lineHandle), toCad(point));
    if (!broken)
        return 0;
    for (const auto& h : broken.handles)
        keepEndMarkers(h);
    first = uc(broken.handles[0]);
    second = uc(broken.handles[1]);
    return 1;
}

int SimulatedCadHost::cutEntity(const zel_UcString& lineHandle, zel_UcString& first, zel_UcString& second,
                                const zel_Point& from, const zel_Point& to, bool flag)
{
    if (!call("cutEntity",
              vc_toAscii(lineHandle) + " " + logPoint(from) + " " + logPoint(to) + " " + (flag ? "1" : "0")))
        return 0;
    const cad::EditResult cut = m_drawing.cut(handleOf(lineHandle), toCad(from), toCad(to));
    if (!cut)
        return 0;
    for (const auto& h : cut.handles)
        keepEndMarkers(h);
    first = uc(cut.handles[0]);
    second = uc(cut.handles[1]);
    return 1;
}

int SimulatedCadHost::joinEntities(const zel_UcString& first, const zel_UcString& second, int firstEnd, int secondEnd,
                                   zel_UcString& handle, bool newLine)
{
    if (!call("joinEntities", vc_toAscii(first) + " " + vc_toAscii(second) + " " + std::to_string(firstEnd) + " " +
                                  std::to_string(secondEnd) + " " + (newLine ? "1" : "0")))
        return 0;
    if ((firstEnd != 0 && firstEnd != 1) || (secondEnd != 0 && secondEnd != 1))
        return 0;
    const cad::EditResult joined =
        m_drawing.join(handleOf(first), lineEnd(firstEnd), handleOf(second), lineEnd(secondEnd));
    if (!joined)
        return 0;
    m_seenLines.erase(handleOf(second));
    std::wstring result = joined.handle();
    if (newLine) {
        const cad::EditResult renewed = m_drawing.renew(result);
        if (renewed) {
            m_seenLines.erase(result);
            result = renewed.handle();
        }
    }
    keepEndMarkers(result);
    handle = uc(result);
    return 1;
}
