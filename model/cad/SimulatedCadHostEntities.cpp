// The simulated CAD host: the entity interface on the drawing.

#include "SimulatedCadHost.h"
#include "SimulatedCadHost_detail.h"

#include "SimulatedCadHostText.h"

#include "QBRDatabaseMgr.h"
#include "cad_DrawingFile.h"
#include "ow_Database.h"
#include "vc_Array.h"
#include "vc_Collection.h"
#include "zel_Angle.h"
#include "zel_BinData.h"
#include "zel_Property.h"
#include "zel_UcTokenString.h"
#include "zel_XCadObject.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <set>

using namespace simhost;

namespace simhost_entities {

// Where the system places an entity: the insertion point of a block or text, a marker's origin, the first
// vertex of a line, an arc's centre.
std::optional<cad::Point> referencePoint(const cad::Entity& e)
{
    switch (e.kind) {
    case cad::EntityKind::BlockReference:
    case cad::EntityKind::Text:
    case cad::EntityKind::Marker:
        return e.insertion;
    case cad::EntityKind::Line:
    case cad::EntityKind::Polyline:
        return e.vertices.front();
    case cad::EntityKind::Arc:
        return e.centre;
    case cad::EntityKind::Group:
        break;
    }
    return std::nullopt;
}

// The turn of a direction by degrees about z, without the rounding dust of the turn (so that a log shows
// (1,0,0) and not (1,6.12323e-17,0)).
cad::Vector turned(const cad::Vector& v, double degrees)
{
    cad::Vector out = cad::rotationAbout({0, 0, 0}, degrees).turn(v);
    for (double* c : {&out.x, &out.y, &out.z})
        if (std::abs(*c) < 1e-12)
            *c = 0;
    return out;
}

bool sameText(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towupper(x) == std::towupper(y);
           });
}

std::wstring propertyName(zel_Property& value)
{
    return vc_wide(value.name().asChar());
}

// A turn by degrees about an axis through base (right-handed). The simulated drawing is a plane: only an
// axis along z turns within it; a turn about any other axis would lift the entity out of the plane, and the
// entity stays as it is.
std::optional<cad::Transform> turnAbout(const cad::Point& base, const cad::Vector& axis, double degrees)
{
    const cad::Vector k = cad::normalized(axis);
    if (std::abs(std::abs(k.z) - 1) > 1e-9)
        return std::nullopt;
    return cad::rotationAbout(base, k.z > 0 ? degrees : -degrees);
}

}  // namespace simhost_entities

// --- placement queries ---------------------------------------------------------------------------------------

int SimulatedCadHost::getScaleFactors(const zel_UcString& handle, double& x, double& y, double& z)
{
    x = y = z = 1;
    const bool asked = call("getScaleFactors", vc_toAscii(handle));
    const cad::Entity* e = find(handle);
    if (!asked || !e)
        return 0;
    if (e->kind == cad::EntityKind::BlockReference) {
        x = e->scale.x;
        y = e->scale.y;
        z = e->scale.z;
    }
    return 1;
}

int SimulatedCadHost::getRotation(const zel_UcString& handle, zel_Angle& angle)
{
    angle = 0.0;
    const bool asked = call("getRotation", vc_toAscii(handle));
    const cad::Entity* e = find(handle);
    if (!asked || !e)
        return 0;
    if (e->kind == cad::EntityKind::BlockReference || e->kind == cad::EntityKind::Text)
        angle = cad::degreesToRadians(e->rotation);
    return 1;
}

int SimulatedCadHost::getInsertionPoint(const zel_UcString& handle, zel_Point& point)
{
    // A line's vertex entity stands at its end, also after the line was edited in the drawing.
    if (const cad::Entity* vertex = find(handle);
        vertex && vertex->kind == cad::EntityKind::Marker && vertex->markerKind == L"END")
        keepEndMarkers(vertex->owner);
    const cad::Entity* e = find(handle);
    // A point with a value whatever the entity: GCC's flow analysis cannot
    // follow an optional through the call log below and warns of its fields.
    cad::Point at{};
    bool placed = false;
    if (e != nullptr)
        if (const std::optional<cad::Point> found = referencePoint(*e)) {
            at = *found;
            placed = true;
        }
    if (!call("getInsertionPoint", vc_toAscii(handle) + (placed ? " " + logPoint(at) : "")) || !placed)
        return 0;
    point = toPoint(at);
    return 1;
}

int SimulatedCadHost::getAssignAreas(const zel_UcString& handle, vc_Collection<zel_PolyLine>& /*boundaries*/,
                                     vc_Collection<zel_XAssignArea>& /*areas*/)
{
    record("getAssignAreas", vc_toAscii(handle));
    return 0;
}

int SimulatedCadHost::entityExists(const zel_UcString& handle)
{
    return call("entityExists", vc_toAscii(handle)) && find(handle) ? 1 : 0;
}

int SimulatedCadHost::finishUpdate()
{
    return call("finishUpdate") ? 1 : 0;
}

int SimulatedCadHost::entityReferencePoint(const zel_UcString& handle, zel_Point& point)
{
    const bool asked = call("entityReferencePoint", vc_toAscii(handle));
    const cad::Entity* e = find(handle);
    const std::optional<cad::Point> at = e ? referencePoint(*e) : std::nullopt;
    if (!asked || !at)
        return 0;
    point = toPoint(*at);
    return 1;
}

// --- sub-entities and directions ---------------------------------------------------------------------------

int SimulatedCadHost::findSubEntityByIndex(const zel_UcString& graphicHandle, int index, zel_UcString& handle)
{
    if (!call("findSubEntityByIndex", vc_toAscii(graphicHandle) + " " + std::to_string(index)))
        return 0;
    for (const cad::Entity* m : m_drawing.markersOf(handleOf(graphicHandle)))
        if (m->markerKind != L"END" && m->markerNumber == index + 1) {
            handle = uc(m->handle);
            return 1;
        }
    return 0;
}

int SimulatedCadHost::findSubEntityByName(const zel_UcString& graphicHandle, const zel_UcString& name,
                                          zel_UcString& handle)
{
    if (!call("findSubEntityByName", vc_toAscii(graphicHandle) + " \"" + vc_toAscii(name) + "\""))
        return 0;
    const std::wstring owner = handleOf(graphicHandle);
    const std::wstring wanted = vc_wide(name);
    if (wanted.empty())
        return 0;
    // A marker of the graphic by its name or number, else a text made for the graphic's property.
    for (const cad::Entity* m : m_drawing.markersOf(owner))
        if (m->markerKind == wanted || std::to_wstring(m->markerNumber) == wanted) {
            handle = uc(m->handle);
            return 1;
        }
    for (const cad::Entity* e : m_drawing.entities())
        if (e->kind == cad::EntityKind::Text && data(e->handle, L"OWNER") == owner &&
            data(e->handle, L"PROPERTY") == wanted) {
            handle = uc(e->handle);
            return 1;
        }
    return 0;
}

void SimulatedCadHost::findSubEntityByMarkerName(const zel_UcString& graphicHandle, const zel_UcString& name,
                                                 zel_UcString& handle)
{
    if (!call("findSubEntityByMarkerName", vc_toAscii(graphicHandle) + " \"" + vc_toAscii(name) + "\""))
        return;
    for (const cad::Entity* m : m_drawing.markersOf(handleOf(graphicHandle)))
        if (!name.asWChar() || m->markerKind == vc_wide(name)) {
            handle = uc(m->handle);
            return;
        }
}

int SimulatedCadHost::getConnectionPoints(const zel_UcString& qualifiedHandle, vc_Array<zel_Point>& points,
                                          vc_Array<zel_Vector>& directions)
{
    if (!call("getConnectionPoints", vc_toAscii(qualifiedHandle)))
        return 0;
    std::vector<const cad::Entity*> markers;
    for (const cad::Entity* m : m_drawing.markersOf(handleOf(qualifiedHandle)))
        if (m->markerKind == L"CONNECT")
            markers.push_back(m);
    std::stable_sort(markers.begin(), markers.end(),
                     [](const cad::Entity* a, const cad::Entity* b) { return a->markerNumber < b->markerNumber; });
    for (const cad::Entity* m : markers) {
        points.append(toPoint(m->insertion));
        directions.append(toVector(m->direction));
    }
    return markers.empty() ? 0 : 1;
}

void SimulatedCadHost::toEntityDirection(const zel_UcString& graphicHandle, zel_Vector& vector)
{
    if (!call("toEntityDirection", vc_toAscii(graphicHandle) + " " + logPoint(vector)))
        return;
    const cad::Entity* e = find(graphicHandle);
    if (e && e->kind == cad::EntityKind::BlockReference)
        vector = toVector(turned(toCad(vector), -e->rotation));
}

void SimulatedCadHost::transformDirection(const zel_UcString& handle, zel_Vector& vector)
{
    if (!call("transformDirection", vc_toAscii(handle) + " " + logPoint(vector)))
        return;
    const cad::Entity* e = find(handle);
    if (e && e->kind == cad::EntityKind::BlockReference)
        vector = toVector(turned(toCad(vector), e->rotation));
}

int SimulatedCadHost::toEntityCoordinates(const zel_UcString& graphicHandle, zel_Vector& offset)
{
    if (!call("toEntityCoordinates", vc_toAscii(graphicHandle) + " " + logPoint(offset)))
        return 0;
    const cad::Entity* e = find(graphicHandle);
    if (!e)
        return 0;
    if (e->kind == cad::EntityKind::BlockReference) {
        const cad::Vector own = turned(toCad(offset), -e->rotation);
        offset = zel_Vector(own.x / e->scale.x, own.y / e->scale.y, own.z / e->scale.z);
    }
    return 1;
}

void SimulatedCadHost::placeConnectionMarker(const zel_UcString& markerHandle, const zel_Point& first,
                                             const zel_Point& second, double a, double b, double c)
{
    if (!call("placeConnectionMarker", vc_toAscii(markerHandle) + " " + logPoint(first) + " " + logPoint(second) + " " +
                                           number(a) + " " + number(b) + " " + number(c)))
        return;
    const cad::Entity* m = find(markerHandle);
    if (!m || m->kind != cad::EntityKind::Marker)
        return;
    const cad::Vector towards = toCad(first) - m->insertion;
    if (cad::length(towards) > m_drawing.tolerance())
        m_drawing.setDirection(m->handle, cad::normalized(towards));
}

void SimulatedCadHost::entityDirection(const zel_UcString& handle, zel_Vector& vector)
{
    if (!call("entityDirection", vc_toAscii(handle)))
        return;
    const cad::Entity* e = find(handle);
    if (!e)
        return;
    if (e->kind == cad::EntityKind::Marker)
        vector = toVector(e->direction);
    else if (e->kind == cad::EntityKind::BlockReference || e->kind == cad::EntityKind::Text)
        vector = toVector(turned({1, 0, 0}, e->rotation));
    else if (e->isLinear())
        vector = toVector(cad::normalized(e->vertices[1] - e->vertices[0]));
}

// --- line ends ----------------------------------------------------------------------------------------------

void SimulatedCadHost::keepEndMarkers(const std::wstring& line)
{
    const cad::Entity* e = m_drawing.entity(line);
    if (!e || !e->isLinear())
        return;
    const std::vector<cad::Point> v = e->vertices;
    // A line edited from two (a join) has two end entities for an end: the one that lay at the end stays
    // there, so that an end keeps its entity whichever line brought it; the other goes.
    std::vector<std::pair<std::wstring, bool>> ends;
    for (const cad::Entity* m : m_drawing.markersOf(line))
        if (m->markerKind == L"END")
            ends.emplace_back(m->handle, m->markerNumber == 1);
    for (const bool start : {true, false}) {
        const cad::Point at = start ? v.front() : v.back();
        std::wstring kept;
        for (const auto& [h, atStart] : ends)
            if (atStart == start && cad::samePoint(m_drawing.entity(h)->insertion, at, 0)) {
                kept = h;
                break;
            }
        for (const auto& [h, atStart] : ends)
            if (kept.empty() && atStart == start)
                kept = h;
        if (kept.empty())
            continue;
        const cad::Vector outward = start ? v[0] - v[1] : v[v.size() - 1] - v[v.size() - 2];
        const cad::Entity* marker = m_drawing.entity(kept);
        if (!cad::samePoint(marker->insertion, at, 0))
            m_drawing.move(kept, at - marker->insertion);
        if (cad::length(outward) > 0)
            m_drawing.setDirection(kept, cad::normalized(outward));
        for (const auto& [h, atStart] : ends)
            if (atStart == start && h != kept)
                m_drawing.erase(h);
    }
}

int SimulatedCadHost::findLineEndEntity(const zel_UcString& lineHandle, int end, zel_UcString& handle)
{
    if (!call("findLineEndEntity", vc_toAscii(lineHandle) + " " + std::to_string(end)))
        return 0;
    if (const cad::Entity* edited = find(lineHandle))
        keepEndMarkers(edited->handle);
    const cad::Entity* line = find(lineHandle);
    if (!line || !line->isLinear() || (end != 1 && end != -1))
        return 0;
    for (const cad::Entity* m : m_drawing.markersOf(line->handle))
        if (m->markerKind == L"END" && m->markerNumber == end) {
            handle = uc(m->handle);
            return 1;
        }
    const std::vector<cad::Point>& v = line->vertices;
    const cad::Point at = end == 1 ? v.front() : v.back();
    const cad::Vector outward = end == 1 ? v[0] - v[1] : v[v.size() - 1] - v[v.size() - 2];
    const std::wstring made = newMarker(at, cad::normalized(outward), L"END", end, line->handle);
    if (made.empty())
        return 0;
    handle = uc(made);
    return 1;
}

// --- appearance ---------------------------------------------------------------------------------------------

int SimulatedCadHost::entityColour(const zel_UcString& handle, int& colour)
{
    const bool asked = call("entityColour", vc_toAscii(handle));
    const cad::Entity* e = find(handle);
    if (!asked || !e)
        return 0;
    colour = e->colour;
    return 1;
}

int SimulatedCadHost::setEntityColour(const zel_UcString& handle, int colour)
{
    if (!call("setEntityColour", vc_toAscii(handle) + " " + std::to_string(colour)))
        return 0;
    return m_drawing.setColour(handleOf(handle), colour) ? 1 : 0;
}

void SimulatedCadHost::setEntityLayerData(const zel_UcString& handle, const zel_UcString& layer, int colour,
                                          const zel_UcString& lineType)
{
    if (!call("setEntityLayerData",
              vc_toAscii(handle) + " " + vc_toAscii(layer) + " " + std::to_string(colour) + " " + vc_toAscii(lineType)))
        return;
    const std::wstring h = handleOf(handle);
    if (!m_drawing.exists(h))
        return;
    if (ensureLayer(vc_wide(layer)))
        m_drawing.setEntityLayer(h, vc_wide(layer));
    m_drawing.setColour(h, colour);
    if (lineType.length() != 0)
        putData(h, L"LINETYPE", vc_wide(lineType));
}

int SimulatedCadHost::entityLayer(const zel_UcString& handle, zel_UcString& layer)
{
    const bool asked = call("entityLayer", vc_toAscii(handle));
    const cad::Entity* e = find(handle);
    if (!asked || !e)
        return 0;
    layer = uc(e->layer);
    return 1;
}

void SimulatedCadHost::highlightEntity(const zel_UcString& handle)
{
    if (call("highlightEntity", vc_toAscii(handle)))
        m_drawing.highlight(handleOf(handle));
}

zel_UcString SimulatedCadHost::entityTypeName(const zel_UcString& handle)
{
    if (!call("entityTypeName", vc_toAscii(handle)))
        return zel_UcString();
    const cad::Entity* e = find(handle);
    if (!e)
        return zel_UcString();
    if (const auto own = data(e->handle, L"ENTITY_CLASS"))
        return uc(*own);
    switch (e->kind) {
    case cad::EntityKind::BlockReference:
        return zel_UcString(L"INSERT");
    case cad::EntityKind::Line:
        return zel_UcString(L"LINE");
    case cad::EntityKind::Polyline:
        return zel_UcString(L"POLYLINE");
    case cad::EntityKind::Arc:
        return zel_UcString(L"ARC");
    case cad::EntityKind::Text:
        return zel_UcString(L"TEXT");
    case cad::EntityKind::Group:
        return zel_UcString(L"GROUP");
    case cad::EntityKind::Marker:
        return zel_UcString(e->markerKind == L"END" ? L"VERTEX" : L"MARKER");
    }
    return zel_UcString();
}

// --- updates ------------------------------------------------------------------------------------------------

int SimulatedCadHost::updateEntity(const zel_UcString& handle, int mode)
{
    return call("updateEntity", vc_toAscii(handle) + " " + std::to_string(mode)) && find(handle) ? 1 : 0;
}

// The drawing shows what it holds: a refresh changes nothing in it.
void SimulatedCadHost::refreshGraphicEntities(zel_XObjectGraphic* /*graphic*/)
{
    record("refreshGraphicEntities", "");
}

void SimulatedCadHost::refreshEntity(const zel_UcString& qualifiedHandle)
{
    record("refreshEntity", vc_toAscii(qualifiedHandle));
}

void SimulatedCadHost::setEntityObjectType(const zel_UcString& qualifiedHandle, const zel_String& typeCode)
{
    if (call("setEntityObjectType", vc_toAscii(qualifiedHandle) + " " + typeCode.asChar()))
        putData(handleOf(qualifiedHandle), L"OBJECT_TYPE", vc_wide(typeCode.asChar()));
}

void SimulatedCadHost::graphicChanged(zel_XObjectGraphic* /*graphic*/)
{
    record("graphicChanged", "");
}

// --- values passed through: their meaning is a real host's, the drawing has none for them -----------------

int SimulatedCadHost::forwardPairForEntity(const zel_UcString& qualifiedHandle, int64_t a, int64_t b)
{
    record("forwardPairForEntity", vc_toAscii(qualifiedHandle) + " " + std::to_string(a) + " " + std::to_string(b));
    return CadEntityInterface::forwardPairForEntity(qualifiedHandle, a, b);
}

int SimulatedCadHost::forwardPair(const zel_UcString& handle, int64_t a, int64_t b)
{
    record("forwardPair", vc_toAscii(handle) + " " + std::to_string(a) + " " + std::to_string(b));
    return CadEntityInterface::forwardPair(handle, a, b);
}

int SimulatedCadHost::forwardSecondPair(const zel_UcString& handle, int64_t a, int64_t b)
{
    record("forwardSecondPair", vc_toAscii(handle) + " " + std::to_string(a) + " " + std::to_string(b));
    return CadEntityInterface::forwardSecondPair(handle, a, b);
}

int SimulatedCadHost::forwardPointAndValues(const zel_UcString& handle, int64_t a, double& x, double& y, double& z)
{
    record("forwardPointAndValues", vc_toAscii(handle) + " " + std::to_string(a) + " " + logPoint(x, y, z));
    return CadEntityInterface::forwardPointAndValues(handle, a, x, y, z);
}

int SimulatedCadHost::forwardValueForEntity(const wchar_t* qualifiedHandle, int64_t a)
{
    record("forwardValueForEntity", vc_toAscii(zel_UcString(qualifiedHandle)) + " " + std::to_string(a));
    return CadEntityInterface::forwardValueForEntity(qualifiedHandle, a);
}

void SimulatedCadHost::forwardValue(const zel_UcString& handle, int64_t a)
{
    record("forwardValue", vc_toAscii(handle) + " " + std::to_string(a));
}

// --- entities and their objects ---------------------------------------------------------------------------

std::wstring SimulatedCadHost::linkedLoid(zel_XCadObject* object) const
{
    if (!object)
        return L"";
    try {
        return vc_wide(theDatabase().loidText(object).asChar());
    } catch (...) {
        // A transient object has no identity a drawing could keep.
        return L"";
    }
}

void SimulatedCadHost::linkEntity(const zel_UcString& handle, zel_XCadObject* object)
{
    if (call("linkEntity", vc_toAscii(handle)) && find(handle))
        putData(handleOf(handle), L"LOID", linkedLoid(object));
}

void SimulatedCadHost::unlinkEntity(const zel_UcString& handle)
{
    if (call("unlinkEntity", vc_toAscii(handle)) && find(handle))
        m_drawing.removeAttribute(handleOf(handle), kDataPrefix + std::wstring(L"LOID"));
}

int SimulatedCadHost::isObjectEntityValid(zel_XCadObject* object)
{
    if (!call("isObjectEntityValid") || !object)
        return 0;
    const zel_TokenString& list = object->getHandles();
    if (list.wordNumber() == 0)
        return 0;
    for (int i = 0; i < list.wordNumber(); ++i)
        if (!m_drawing.exists(vc_wide(list.word(i).asChar())))
            return 0;
    return 1;
}

int SimulatedCadHost::replaceObjectLoid(const wchar_t* savedLoid, const wchar_t* currentLoid)
{
    const std::wstring saved = savedLoid ? savedLoid : L"";
    const std::wstring current = currentLoid ? currentLoid : L"";
    if (!call("replaceObjectLoid", vc_toAscii(saved) + " " + vc_toAscii(current)))
        return 0;
    std::vector<std::wstring> carrying;
    for (const cad::Entity* e : m_drawing.entities())
        if (!saved.empty() && data(e->handle, L"LOID") == saved)
            carrying.push_back(e->handle);
    for (const auto& h : carrying)
        putData(h, L"LOID", current);
    return 1;
}

// The drawing shows what it holds: a redraw changes nothing in it.
void SimulatedCadHost::redrawEntity(const zel_UcString& handle)
{
    record("redrawEntity", vc_toAscii(handle));
}

void SimulatedCadHost::refreshObject(zel_XCadObject* /*object*/)
{
    record("refreshObject", "");
}
