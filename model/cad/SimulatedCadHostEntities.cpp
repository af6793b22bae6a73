// The simulated CAD host: the entity interface on the drawing.

#include "SimulatedCadHost.h"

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

namespace {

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

std::wstring propertyName(zel_Property& value) { return wide(std::string(value.name().asChar())); }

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

}  // namespace

// --- placement queries ---------------------------------------------------------------------------------------

int SimulatedCadHost::getScaleFactors(const zel_UcString& handle, double& x, double& y, double& z)
{
    x = y = z = 1;
    const bool asked = call("getScaleFactors", narrow(handle));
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
    const bool asked = call("getRotation", narrow(handle));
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
    if (const cad::Entity* vertex = find(handle); vertex && vertex->kind == cad::EntityKind::Marker &&
                                                   vertex->markerKind == L"END")
        keepEndMarkers(vertex->owner);
    const cad::Entity* e = find(handle);
    const std::optional<cad::Point> at = e ? referencePoint(*e) : std::nullopt;
    if (!call("getInsertionPoint", narrow(handle) + (at ? " " + logPoint(*at) : "")) || !at)
        return 0;
    point = toPoint(*at);
    return 1;
}

int SimulatedCadHost::getAssignAreas(const zel_UcString& handle, vc_Collection<zel_PolyLine>& /*boundaries*/,
                                     vc_Collection<zel_XAssignArea>& /*areas*/)
{
    record("getAssignAreas", narrow(handle));
    return 0;
}

int SimulatedCadHost::entityExists(const zel_UcString& handle)
{
    return call("entityExists", narrow(handle)) && find(handle) ? 1 : 0;
}

int SimulatedCadHost::finishUpdate()
{
    return call("finishUpdate") ? 1 : 0;
}

int SimulatedCadHost::entityReferencePoint(const zel_UcString& handle, zel_Point& point)
{
    const bool asked = call("entityReferencePoint", narrow(handle));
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
    if (!call("findSubEntityByIndex", narrow(graphicHandle) + " " + std::to_string(index)))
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
    if (!call("findSubEntityByName", narrow(graphicHandle) + " \"" + narrow(name) + "\""))
        return 0;
    const std::wstring owner = handleOf(graphicHandle);
    const std::wstring wanted = wide(name);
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
    if (!call("findSubEntityByMarkerName", narrow(graphicHandle) + " \"" + narrow(name) + "\""))
        return;
    for (const cad::Entity* m : m_drawing.markersOf(handleOf(graphicHandle)))
        if (!name.asWChar() || m->markerKind == wide(name)) {
            handle = uc(m->handle);
            return;
        }
}

int SimulatedCadHost::getConnectionPoints(const zel_UcString& qualifiedHandle, vc_Array<zel_Point>& points,
                                          vc_Array<zel_Vector>& directions)
{
    if (!call("getConnectionPoints", narrow(qualifiedHandle)))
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
    if (!call("toEntityDirection", narrow(graphicHandle) + " " + logPoint(vector)))
        return;
    const cad::Entity* e = find(graphicHandle);
    if (e && e->kind == cad::EntityKind::BlockReference)
        vector = toVector(turned(toCad(vector), -e->rotation));
}

void SimulatedCadHost::transformDirection(const zel_UcString& handle, zel_Vector& vector)
{
    if (!call("transformDirection", narrow(handle) + " " + logPoint(vector)))
        return;
    const cad::Entity* e = find(handle);
    if (e && e->kind == cad::EntityKind::BlockReference)
        vector = toVector(turned(toCad(vector), e->rotation));
}

int SimulatedCadHost::toEntityCoordinates(const zel_UcString& graphicHandle, zel_Vector& offset)
{
    if (!call("toEntityCoordinates", narrow(graphicHandle) + " " + logPoint(offset)))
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
    if (!call("placeConnectionMarker", narrow(markerHandle) + " " + logPoint(first) + " " + logPoint(second) +
                                           " " + number(a) + " " + number(b) + " " + number(c)))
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
    if (!call("entityDirection", narrow(handle)))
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
    if (!call("findLineEndEntity", narrow(lineHandle) + " " + std::to_string(end)))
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
    const bool asked = call("entityColour", narrow(handle));
    const cad::Entity* e = find(handle);
    if (!asked || !e)
        return 0;
    colour = e->colour;
    return 1;
}

int SimulatedCadHost::setEntityColour(const zel_UcString& handle, int colour)
{
    if (!call("setEntityColour", narrow(handle) + " " + std::to_string(colour)))
        return 0;
    return m_drawing.setColour(handleOf(handle), colour) ? 1 : 0;
}

void SimulatedCadHost::setEntityLayerData(const zel_UcString& handle, const zel_UcString& layer, int colour,
                                          const zel_UcString& lineType)
{
    if (!call("setEntityLayerData", narrow(handle) + " " + narrow(layer) + " " + std::to_string(colour) + " " +
                                        narrow(lineType)))
        return;
    const std::wstring h = handleOf(handle);
    if (!m_drawing.exists(h))
        return;
    if (ensureLayer(wide(layer)))
        m_drawing.setEntityLayer(h, wide(layer));
    m_drawing.setColour(h, colour);
    if (lineType.length() != 0)
        putData(h, L"LINETYPE", wide(lineType));
}

int SimulatedCadHost::entityLayer(const zel_UcString& handle, zel_UcString& layer)
{
    const bool asked = call("entityLayer", narrow(handle));
    const cad::Entity* e = find(handle);
    if (!asked || !e)
        return 0;
    layer = uc(e->layer);
    return 1;
}

void SimulatedCadHost::highlightEntity(const zel_UcString& handle)
{
    if (call("highlightEntity", narrow(handle)))
        m_drawing.highlight(handleOf(handle));
}

zel_UcString SimulatedCadHost::entityTypeName(const zel_UcString& handle)
{
    if (!call("entityTypeName", narrow(handle)))
        return zel_UcString();
    const cad::Entity* e = find(handle);
    if (!e)
        return zel_UcString();
    if (const auto own = data(e->handle, L"ENTITY_CLASS"))
        return uc(*own);
    switch (e->kind) {
    case cad::EntityKind::BlockReference: return zel_UcString(L"INSERT");
    case cad::EntityKind::Line: return zel_UcString(L"LINE");
    case cad::EntityKind::Polyline: return zel_UcString(L"POLYLINE");
    case cad::EntityKind::Arc: return zel_UcString(L"ARC");
    case cad::EntityKind::Text: return zel_UcString(L"TEXT");
    case cad::EntityKind::Group: return zel_UcString(L"GROUP");
    case cad::EntityKind::Marker: return zel_UcString(e->markerKind == L"END" ? L"VERTEX" : L"MARKER");
    }
    return zel_UcString();
}

// --- updates ------------------------------------------------------------------------------------------------

int SimulatedCadHost::updateEntity(const zel_UcString& handle, int mode)
{
    return call("updateEntity", narrow(handle) + " " + std::to_string(mode)) && find(handle) ? 1 : 0;
}

// The drawing shows what it holds: a refresh changes nothing in it.
void SimulatedCadHost::refreshGraphicEntities(zel_XObjectGraphic* /*graphic*/)
{
    record("refreshGraphicEntities", "");
}

void SimulatedCadHost::refreshEntity(const zel_UcString& qualifiedHandle)
{
    record("refreshEntity", narrow(qualifiedHandle));
}

void SimulatedCadHost::setEntityObjectType(const zel_UcString& qualifiedHandle, const zel_String& typeCode)
{
    if (call("setEntityObjectType", narrow(qualifiedHandle) + " " + typeCode.asChar()))
        putData(handleOf(qualifiedHandle), L"OBJECT_TYPE", wide(std::string(typeCode.asChar())));
}

void SimulatedCadHost::graphicChanged(zel_XObjectGraphic* /*graphic*/)
{
    record("graphicChanged", "");
}

// --- values passed through: their meaning is a real host's, the drawing has none for them -----------------

int SimulatedCadHost::forwardPairForEntity(const zel_UcString& qualifiedHandle, int64_t a, int64_t b)
{
    record("forwardPairForEntity", narrow(qualifiedHandle) + " " + std::to_string(a) + " " + std::to_string(b));
    return CadEntityInterface::forwardPairForEntity(qualifiedHandle, a, b);
}

int SimulatedCadHost::forwardPair(const zel_UcString& handle, int64_t a, int64_t b)
{
    record("forwardPair", narrow(handle) + " " + std::to_string(a) + " " + std::to_string(b));
    return CadEntityInterface::forwardPair(handle, a, b);
}

int SimulatedCadHost::forwardSecondPair(const zel_UcString& handle, int64_t a, int64_t b)
{
    record("forwardSecondPair", narrow(handle) + " " + std::to_string(a) + " " + std::to_string(b));
    return CadEntityInterface::forwardSecondPair(handle, a, b);
}

int SimulatedCadHost::forwardPointAndValues(const zel_UcString& handle, int64_t a, double& x, double& y, double& z)
{
    record("forwardPointAndValues", narrow(handle) + " " + std::to_string(a) + " " + logPoint(x, y, z));
    return CadEntityInterface::forwardPointAndValues(handle, a, x, y, z);
}

int SimulatedCadHost::forwardValueForEntity(const wchar_t* qualifiedHandle, int64_t a)
{
    record("forwardValueForEntity", narrow(zel_UcString(qualifiedHandle)) + " " + std::to_string(a));
    return CadEntityInterface::forwardValueForEntity(qualifiedHandle, a);
}

void SimulatedCadHost::forwardValue(const zel_UcString& handle, int64_t a)
{
    record("forwardValue", narrow(handle) + " " + std::to_string(a));
}

// --- attributes, data keys and texts ----------------------------------------------------------------------

void SimulatedCadHost::readAttributeValues(const zel_UcString& qualifiedHandle, vc_Collection<zel_Property>& values)
{
    if (!call("readAttributeValues", narrow(qualifiedHandle)))
        return;
    const cad::Entity* e = find(qualifiedHandle);
    if (!e)
        return;
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* v = values.at(i);
        if (!v)
            continue;
        const std::wstring name = propertyName(*v);
        if (name.rfind(kDataPrefix, 0) == 0)
            continue;
        if (const auto known = m_drawing.attribute(e->handle, name))
            v->setValue(uc(*known));
    }
}

void SimulatedCadHost::setPropertyTextValues(const vc_Collection<zel_UcString>& texts)
{
    std::string joined;
    std::vector<std::pair<std::wstring, std::wstring>> values;
    for (std::uint32_t i = 0; i < texts.count(); ++i) {
        const std::wstring line = texts.at(i) ? wide(*texts.at(i)) : std::wstring(L"(null)");
        joined += (i ? " | " : "") + narrow(line);
        const std::size_t separator = line.find(L';');
        if (separator != std::wstring::npos)
            values.emplace_back(line.substr(0, separator), line.substr(separator + 1));
    }
    if (!call("setPropertyTextValues", joined))
        return;
    for (const auto& [handle, text] : values) {
        const cad::Entity* e = m_drawing.entity(handle);
        if (e && e->kind == cad::EntityKind::Text)
            m_drawing.setText(handle, text);
    }
}

bool SimulatedCadHost::writeEntityAttributes(const zel_UcString& handle, vc_Collection<zel_Property>& values)
{
    std::string list;
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* v = values.at(i);
        list += (i ? "," : "") + std::string(v->name().asChar()) + "=" + narrow(v->value());
    }
    const bool asked = call("writeEntityAttributes", narrow(handle) + " " + list);
    const cad::Entity* e = find(handle);
    if (!e)
        return false;
    bool all = true;
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* v = values.at(i);
        const std::wstring name = propertyName(*v);
        if (name.empty() || name.rfind(kDataPrefix, 0) == 0)
            continue;
        all = m_drawing.setAttribute(e->handle, name, wide(v->value())) && all;
    }
    return asked && all;
}

void SimulatedCadHost::readEntityAttributes(const zel_UcString& handle, vc_Collection<zel_Property>& values,
                                            zel_XObjectGraphic* /*graphic*/)
{
    if (!call("readEntityAttributes", narrow(handle)))
        return;
    for (const auto& [name, value] : attributes(handleOf(handle)))
        values.append(new zel_Property(narrow(name).c_str(), uc(value), nullptr));
}

void SimulatedCadHost::setEntityData(const zel_UcString& handle, const zel_UcString& key, const zel_UcString& value)
{
    if (call("setEntityData", narrow(handle) + " " + narrow(key) + "=" + narrow(value)))
        putData(handleOf(handle), wide(key), wide(value));
}

bool SimulatedCadHost::getDrawingAttribute(const zel_UcString& handle, int& value)
{
    if (!call("getDrawingAttribute", narrow(handle)))
        return false;
    const auto text = data(handleOf(handle), L"DRAWING_ATTRIBUTE");
    if (!text)
        return false;
    wchar_t* end = nullptr;
    const long read = std::wcstol(text->c_str(), &end, 10);
    if (text->empty() || *end != L'\0')
        return false;
    value = int(read);
    return true;
}

void SimulatedCadHost::setDrawingAttribute(const zel_UcString& handle, int value)
{
    if (call("setDrawingAttribute", narrow(handle) + " " + std::to_string(value)))
        putData(handleOf(handle), L"DRAWING_ATTRIBUTE", std::to_wstring(value));
}

void SimulatedCadHost::setStartArrow(const zel_UcString& lineHandle, int on)
{
    if (call("setStartArrow", narrow(lineHandle) + " " + std::to_string(on)))
        putData(handleOf(lineHandle), L"START_ARROW", std::to_wstring(on));
}

void SimulatedCadHost::setEndArrow(const zel_UcString& lineHandle, int on)
{
    if (call("setEndArrow", narrow(lineHandle) + " " + std::to_string(on)))
        putData(handleOf(lineHandle), L"END_ARROW", std::to_wstring(on));
}

zel_UcString SimulatedCadHost::findSymbolEntity(const zel_UcString& text)
{
    if (!call("findSymbolEntity", narrow(text)))
        return zel_UcString();
    const std::wstring wanted = wide(text);
    if (wanted.empty())
        return zel_UcString();
    for (const cad::Entity* e : m_drawing.entities())
        if (e->kind == cad::EntityKind::BlockReference && sameText(e->blockName, wanted))
            return uc(e->handle);
    return zel_UcString();
}

bool SimulatedCadHost::getSymbolFile(const zel_UcString& markerHandle, zel_UcString& file)
{
    if (!call("getSymbolFile", narrow(markerHandle)))
        return false;
    const auto known = data(handleOf(markerHandle), L"SYMBOL_FILE");
    if (!known || known->empty())
        return false;
    file = uc(*known);
    return true;
}

bool SimulatedCadHost::insertPropertyText(const zel_UcString& graphicHandle, const zel_UcString& property,
                                          zel_UcString& handle)
{
    if (!call("insertPropertyText", narrow(graphicHandle) + " " + narrow(property)))
        return false;
    const cad::Entity* owner = find(graphicHandle);
    cad::Entity text = cad::text(owner ? referencePoint(*owner).value_or(cad::Point{}) : cad::Point{}, 2.5, L"");
    if (owner)
        text.layer = owner->layer;
    text.attributes[kDataPrefix + std::wstring(L"PROPERTY")] = wide(property);
    if (owner)
        text.attributes[kDataPrefix + std::wstring(L"OWNER")] = owner->handle;
    const cad::EditResult made = m_drawing.insert(text);
    if (!made)
        return false;
    handle = uc(made.handle());
    return true;
}

bool SimulatedCadHost::readText(const zel_UcString& handle, zel_UcString& text)
{
    if (!call("readText", narrow(handle)))
        return false;
    const cad::Entity* e = find(handle);
    if (!e || e->kind != cad::EntityKind::Text)
        return false;
    text = uc(e->text);
    return true;
}

int SimulatedCadHost::writeText(const zel_UcString& handle, const zel_UcString& text)
{
    if (!call("writeText", narrow(handle) + " \"" + narrow(text) + "\""))
        return 0;
    return m_drawing.setText(handleOf(handle), wide(text)) ? 1 : 0;
}

int SimulatedCadHost::queryXRef(const zel_UcString& handle, int& isXRef)
{
    if (!call("queryXRef", narrow(handle)) || !find(handle))
        return 0;
    isXRef = data(handleOf(handle), L"XREF") == std::wstring(L"1") ? 1 : 0;
    return 1;
}

// --- the entities themselves --------------------------------------------------------------------------------

int SimulatedCadHost::eraseEntity(const zel_UcString& handle)
{
    const bool there = find(handle) != nullptr;
    if (!call("eraseEntity", narrow(handle)) || !there)
        return 0;
    const std::wstring h = handleOf(handle);
    if (!m_drawing.erase(h))
        return 0;
    m_seenLines.erase(h);
    return 1;
}

void SimulatedCadHost::eraseDeletedGraphics(const zel_UcString& loidText, const zel_UcTokenString& handles)
{
    std::string line = "eraseDeletedGraphics " + narrow(loidText);
    for (int i = 0; i < handles.wordNumber(); ++i)
        line += " " + narrow(handles.word(i));
    m_events.push_back(line);
    if (refuses("eraseDeletedGraphics"))
        return;
    for (int i = 0; i < handles.wordNumber(); ++i) {
        const std::wstring h = wide(handles.word(i));
        if (m_drawing.exists(h))
            m_drawing.erase(h);
    }
}

zel_UcString SimulatedCadHost::copyEntity(const zel_UcString& handle)
{
    const cad::Entity* e = find(handle);
    if (!e || refuses("copyEntity")) {
        record("copyEntity", narrow(handle) + " ->");
        return zel_UcString();
    }
    const cad::EditResult copied = m_drawing.copy(e->handle);
    record("copyEntity", narrow(handle) + " -> " + narrow(copied.handle()));
    if (!copied)
        return zel_UcString();
    m_drawing.removeAttribute(copied.handle(), kDataPrefix + std::wstring(L"LOID"));
    return uc(copied.handle());
}

int SimulatedCadHost::saveEntitiesToBlock(const vc_Collection<zel_UcString>& handles, zel_BinData& block)
{
    std::string list;
    for (std::uint32_t i = 0; i < handles.count(); ++i)
        list += (i ? "," : "") + narrow(*handles.at(i));
    if (!call("saveEntitiesToBlock", list))
        return 0;
    // The block is a drawing of its own: the entities with their markers, on layers open for them.
    cad::Drawing saved;
    for (cad::Layer l : m_drawing.layers()) {
        l.locked = false;
        if (l.name == L"0")
            saved.setLayer(l);
        else
            saved.addLayer(l);
    }
    std::wstring order;
    for (std::uint32_t i = 0; i < handles.count(); ++i) {
        const cad::Entity* e = find(*handles.at(i));
        if (!e || e->kind == cad::EntityKind::Group || saved.exists(e->handle))
            continue;
        order += (order.empty() ? L"" : L";") + e->handle;
        cad::Entity copy = *e;
        copy.highlighted = false;
        if (copy.kind == cad::EntityKind::Marker && !saved.exists(copy.owner))
            copy.owner.clear();
        saved.restore(copy);
        for (const cad::Entity* m : m_drawing.markersOf(e->handle))
            saved.restore(*m);
    }
    // The file lists entities in handle order; the order of the list is kept beside them.
    saved.setVariable(L"ORDER", order);
    const std::string bytes = cad::writeDrawing(saved);
    block.set(bytes.data(), int(bytes.size()));
    return 1;
}

int SimulatedCadHost::restoreEntitiesFromBlock(zel_BinData& block, vc_Collection<zel_UcString>& handles)
{
    if (!call("restoreEntitiesFromBlock", std::to_string(block.size()) + " bytes"))
        return 0;
    cad::Drawing saved;
    std::string error;
    if (!cad::readDrawing(std::string_view(block.data() ? block.data() : "", std::size_t(block.size())), saved,
                          error))
        return 0;
    // The saved list's entities first, in its order, then their markers.
    std::vector<const cad::Entity*> order;
    std::set<std::wstring> taken;
    auto take = [&](const std::wstring& h) {
        const cad::Entity* e = saved.entity(h);
        if (e && taken.insert(h).second)
            order.push_back(e);
    };
    const std::wstring listed = saved.variable(L"ORDER").value_or(L"");
    for (std::size_t start = 0; start < listed.size();) {
        const std::size_t end = std::min(listed.find(L';', start), listed.size());
        take(listed.substr(start, end - start));
        start = end + 1;
    }
    for (const cad::Entity* e : saved.entities())
        take(e->handle);
    std::map<std::wstring, std::wstring> renamed;
    std::vector<std::wstring> made;
    for (const cad::Entity* e : order) {
        cad::Entity copy = *e;
        if (copy.kind == cad::EntityKind::Marker && !copy.owner.empty()) {
            if (!renamed.count(copy.owner))
                continue;
            copy.owner = renamed.at(copy.owner);
        } else {
            copy.attributes.erase(kDataPrefix + std::wstring(L"LOID"));
        }
        if (!ensureLayer(copy.layer))
            copy.layer = L"0";
        const cad::EditResult inserted = m_drawing.insert(copy);
        if (!inserted)
            continue;
        renamed[e->handle] = inserted.handle();
        if (copy.kind != cad::EntityKind::Marker || copy.owner.empty())
            made.push_back(inserted.handle());
    }
    for (const auto& h : made) {
        if (restoreMode != RestoreMode::AppendToObject)
            handles.append(new zel_UcString(h.c_str()));
        if (restoreMode != RestoreMode::FillList && restoreTarget)
            restoreTarget->appendHandle(uc(h));
    }
    return 1;
}

int SimulatedCadHost::putBackEntitiesFromBlock(zel_BinData& block, const vc_Collection<zel_UcString>& replacements)
{
    std::string list;
    for (std::uint32_t i = 0; i < replacements.count(); ++i)
        list += (i ? "," : "") + (replacements.at(i) ? narrow(*replacements.at(i)) : std::string());
    if (!call("putBackEntitiesFromBlock", std::to_string(block.size()) + " bytes " + list))
        return 0;
    cad::Drawing saved;
    std::string error;
    if (!cad::readDrawing(std::string_view(block.data() ? block.data() : "", std::size_t(block.size())), saved,
                          error))
        return 0;
    // First what stands in the saved entities' place: the replacements and whatever holds a saved handle
    // now, each with the markers it carries.
    std::vector<std::wstring> doomed;
    for (std::uint32_t i = 0; i < replacements.count(); ++i)
        if (const zel_UcString* h = replacements.at(i))
            doomed.push_back(handleOf(*h));
    for (const cad::Entity* e : saved.entities())
        doomed.push_back(e->handle);
    bool whole = true;
    for (const auto& h : doomed) {
        if (!m_drawing.exists(h))
            continue;
        if (!m_drawing.erase(h))
            whole = false;
        m_seenLines.erase(h);
    }
    // Then the saved entities under their own handles, each owner before its markers.
    for (bool markers : {false, true})
        for (const cad::Entity* e : saved.entities()) {
            if ((e->kind == cad::EntityKind::Marker && !e->owner.empty()) != markers)
                continue;
            cad::Entity copy = *e;
            if (!ensureLayer(copy.layer))
                copy.layer = L"0";
            if (!m_drawing.restore(copy)) {
                whole = false;
                continue;
            }
            if (copy.isLinear())
                remember(copy.handle);
        }
    return whole ? 1 : 0;
}

int SimulatedCadHost::setInsertionPoint(const zel_UcString& handle, const zel_Point& point)
{
    if (!call("setInsertionPoint", narrow(handle) + " " + logPoint(point)))
        return 0;
    const cad::Entity* e = find(handle);
    const std::optional<cad::Point> at = e ? referencePoint(*e) : std::nullopt;
    if (!at)
        return 0;
    const std::wstring h = e->handle;
    if (!m_drawing.move(h, toCad(point) - *at))
        return 0;
    keepEndMarkers(h);
    return 1;
}

int SimulatedCadHost::moveEntity(const zel_UcString& handle, const zel_Vector& displacement)
{
    if (!call("moveEntity", narrow(handle) + " " + logPoint(displacement)) || !find(handle))
        return 0;
    return m_drawing.move(handleOf(handle), toCad(displacement)) ? 1 : 0;
}

// --- entities and their objects ---------------------------------------------------------------------------

std::wstring SimulatedCadHost::linkedLoid(zel_XCadObject* object) const
{
    if (!object)
        return L"";
    try {
        return wide(std::string(theDatabase().loidText(object).asChar()));
    } catch (...) {
        // A transient object has no identity a drawing could keep.
        return L"";
    }
}

void SimulatedCadHost::linkEntity(const zel_UcString& handle, zel_XCadObject* object)
{
    if (call("linkEntity", narrow(handle)) && find(handle))
        putData(handleOf(handle), L"LOID", linkedLoid(object));
}

void SimulatedCadHost::unlinkEntity(const zel_UcString& handle)
{
    if (call("unlinkEntity", narrow(handle)) && find(handle))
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
        if (!m_drawing.exists(wide(std::string(list.word(i).asChar()))))
            return 0;
    return 1;
}

int SimulatedCadHost::replaceObjectLoid(const wchar_t* savedLoid, const wchar_t* currentLoid)
{
    const std::wstring saved = savedLoid ? savedLoid : L"";
    const std::wstring current = currentLoid ? currentLoid : L"";
    if (!call("replaceObjectLoid", narrow(saved) + " " + narrow(current)))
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
    record("redrawEntity", narrow(handle));
}

void SimulatedCadHost::refreshObject(zel_XCadObject* /*object*/)
{
    record("refreshObject", "");
}

// --- markers and symbols ------------------------------------------------------------------------------------

void SimulatedCadHost::setDirection(const zel_UcString& markerHandle, const zel_Vector& direction)
{
    if (!call("setDirection", narrow(markerHandle) + " " + logPoint(direction.x(), direction.y(), direction.z())))
        return;
    const cad::Entity* e = find(markerHandle);
    if (!e)
        return;
    const cad::Vector d = toCad(direction);
    if (e->kind == cad::EntityKind::Marker) {
        m_drawing.setDirection(e->handle, d);
    } else if (e->kind == cad::EntityKind::BlockReference && (d.x != 0 || d.y != 0)) {
        const double wanted = cad::radiansToDegrees(std::atan2(d.y, d.x));
        m_drawing.rotate(e->handle, e->insertion, wanted - e->rotation);
    }
}

void SimulatedCadHost::setScale(const zel_UcString& markerHandle, double factor)
{
    if (!call("setScale", narrow(markerHandle) + " " + number(factor)))
        return;
    const cad::Entity* e = find(markerHandle);
    if (e && e->kind == cad::EntityKind::BlockReference && factor > 0 && e->scale.x > 0 &&
        std::abs(factor - e->scale.x) > 1e-12)
        m_drawing.scale(e->handle, e->insertion, factor / e->scale.x);
}

// --- placing, joining and grouping --------------------------------------------------------------------------

int SimulatedCadHost::entityLength(const zel_UcString& handle, double& length)
{
    if (!call("entityLength", narrow(handle)))
        return 0;
    const auto measured = m_drawing.entityLength(handleOf(handle));
    if (!measured)
        return 0;
    length = *measured;
    return 1;
}

int SimulatedCadHost::setLineEndDirection(const zel_UcString& handle, int end, const zel_Vector& direction)
{
    if (!call("setLineEndDirection", narrow(handle) + " " + std::to_string(end) + " " + logPoint(direction)))
        return 0;
    const cad::Entity* e = find(handle);
    const cad::Vector d = cad::normalized(toCad(direction));
    if (!e || !e->isLinear() || e->closed || cad::length(d) == 0 || (end != 0 && end != 1))
        return 0;
    // The end segment keeps its length and turns about its other vertex: the line leaves its start along
    // the direction, and arrives at its end along it.
    const std::vector<cad::Point>& v = e->vertices;
    const std::size_t n = v.size();
    const cad::Point pivot = end == 0 ? v[1] : v[n - 2];
    const double length = cad::distance(end == 0 ? v[0] : v[n - 1], pivot);
    const cad::Point target = end == 0 ? pivot - d * length : pivot + d * length;
    const std::wstring h = e->handle;
    if (!m_drawing.moveLineEnd(h, end == 0 ? cad::LineEnd::First : cad::LineEnd::Last, target))
        return 0;
    keepEndMarkers(h);
    return 1;
}

int SimulatedCadHost::joinAtMarkers(const zel_UcString& moving, const zel_UcString& fixed, int movingIndex,
                                    int fixedIndex, int mode, bool flag)
{
    if (!call("joinAtMarkers", narrow(moving) + " " + narrow(fixed) + " " + std::to_string(movingIndex) + " " +
                                   std::to_string(fixedIndex) + " " + std::to_string(mode) + " " +
                                   (flag ? "1" : "0")))
        return 0;
    return m_drawing.dockAtMarkers(handleOf(moving), handleOf(fixed), movingIndex + 1, fixedIndex + 1) ? 1 : 0;
}

int SimulatedCadHost::dockEntity(const zel_UcString& moving, const zel_UcString& fixed, int movingPoint,
                                 int fixedPoint, double angle, bool flag)
{
    if (!call("dockEntity", narrow(moving) + " " + narrow(fixed) + " " + std::to_string(movingPoint) + " " +
                                std::to_string(fixedPoint) + " " + number(angle) + " " + (flag ? "1" : "0")))
        return 0;
    const std::wstring m = handleOf(moving);
    const std::wstring f = handleOf(fixed);
    std::optional<std::pair<cad::Point, cad::Vector>> target;
    for (const cad::Entity* marker : m_drawing.markersOf(f))
        if (marker->markerNumber == fixedPoint)
            target = std::make_pair(marker->insertion, marker->direction);
    if (!m_drawing.dockAtMarkers(m, f, movingPoint, fixedPoint))
        return 0;
    if (angle != 0 && target && std::isfinite(angle))
        if (const auto turn = turnAbout(target->first, target->second, cad::radiansToDegrees(angle)))
            m_drawing.transform(m, *turn);
    return 1;
}

int SimulatedCadHost::groupEntities(const vc_Collection<zel_UcString>& handles, const zel_UcString& name, int flag)
{
    std::vector<std::wstring> members;
    std::string list;
    for (std::uint32_t i = 0; i < handles.count(); ++i)
        if (const zel_UcString* h = handles.at(i)) {
            members.push_back(handleOf(*h));
            list += (list.empty() ? "" : ",") + narrow(*h);
        }
    if (!call("groupEntities", list + " \"" + narrow(name) + "\" " + std::to_string(flag)))
        return 0;
    return m_drawing.group(members, wide(name)) ? 1 : 0;
}

int SimulatedCadHost::orient(const std::string& operation, const zel_UcString& handle, const zel_Point& first,
                             const zel_Point& second)
{
    if (!call(operation, narrow(handle) + " " + logPoint(first) + " " + logPoint(second)))
        return 0;
    const cad::Entity* e = find(handle);
    if (!e)
        return 0;
    const std::wstring h = e->handle;
    if (e->isLinear()) {
        const cad::EditResult reversed = m_drawing.orientToFlow(h, toCad(first));
        if (!reversed)
            return 0;
        keepEndMarkers(h);
        return reversed.handles.empty() ? 1 : 2;
    }
    // A symbol agrees with the flow when its first connection marker lies nearer the point the flow comes
    // from; otherwise it is turned half round between its markers.
    const cad::Entity* in = nullptr;
    const cad::Entity* out = nullptr;
    for (const cad::Entity* m : m_drawing.markersOf(h)) {
        if (m->markerNumber == 1 && !in)
            in = m;
        else if (m->markerNumber == 2 && !out)
            out = m;
    }
    if (!in || !out)
        return 0;
    const cad::Point a = toCad(first);
    const cad::Point b = toCad(second);
    const double along = cad::distance(in->insertion, a) + cad::distance(out->insertion, b);
    const double against = cad::distance(in->insertion, b) + cad::distance(out->insertion, a);
    if (along <= against + m_drawing.tolerance())
        return 1;
    const cad::Point middle = (in->insertion + out->insertion) * 0.5;
    return m_drawing.rotate(h, middle, 180) ? 2 : 0;
}

int SimulatedCadHost::orientToFlow(const zel_UcString& handle, const zel_Point& first, const zel_Point& second,
                                   const zel_Vector& /*firstDirection*/, const zel_Vector& /*secondDirection*/)
{
    return orient("orientToFlow", handle, first, second);
}

int SimulatedCadHost::orientToFlowAtMarkers(const zel_UcString& handle, const zel_Point& first,
                                            const zel_Point& second, const zel_Vector& /*firstDirection*/,
                                            const zel_Vector& /*secondDirection*/)
{
    return orient("orientToFlowAtMarkers", handle, first, second);
}

int SimulatedCadHost::transformEntity(const zel_UcString& handle, const zel_Point& sourcePoint,
                                      const zel_Vector& sourceX, const zel_Vector& sourceY,
                                      const zel_Point& targetPoint, const zel_Vector& targetX,
                                      const zel_Vector& targetY, double angle)
{
    if (!call("transformEntity", narrow(handle) + " " + logPoint(sourcePoint) + " " + logPoint(sourceX) + " " +
                                     logPoint(sourceY) + " " + logPoint(targetPoint) + " " + logPoint(targetX) +
                                     " " + logPoint(targetY) + " " + number(angle)))
        return 0;
    const std::wstring h = handleOf(handle);
    if (!m_drawing.transformFrames(h, toCad(sourcePoint), toCad(sourceX), toCad(sourceY), toCad(targetPoint),
                                   toCad(targetX), toCad(targetY)))
        return 0;
    if (angle != 0 && std::isfinite(angle))
        if (const auto turn = turnAbout(toCad(targetPoint), toCad(targetX), cad::radiansToDegrees(angle)))
            m_drawing.transform(h, *turn);
    keepEndMarkers(h);
    return 1;
}

int SimulatedCadHost::setStartPoint(const zel_UcString& handle, const zel_Point& point)
{
    if (!call("setStartPoint", narrow(handle) + " " + logPoint(point)))
        return 0;
    const std::wstring h = handleOf(handle);
    if (!m_drawing.moveLineEnd(h, cad::LineEnd::First, toCad(point)))
        return 0;
    keepEndMarkers(h);
    return 1;
}

int SimulatedCadHost::setEndPoint(const zel_UcString& handle, const zel_Point& point)
{
    if (!call("setEndPoint", narrow(handle) + " " + logPoint(point)))
        return 0;
    const std::wstring h = handleOf(handle);
    if (!m_drawing.moveLineEnd(h, cad::LineEnd::Last, toCad(point)))
        return 0;
    keepEndMarkers(h);
    return 1;
}

int SimulatedCadHost::setEntityState(const zel_UcString& handle, int state)
{
    if (!call("setEntityState", narrow(handle) + " " + std::to_string(state)) || !find(handle))
        return 0;
    return putData(handleOf(handle), L"STATE", std::to_wstring(state)) ? 1 : 0;
}

int SimulatedCadHost::setEntityVisible(const zel_UcString& handle, int visible)
{
    if (!call("setEntityVisible", narrow(handle) + " " + std::to_string(visible)))
        return 0;
    return m_drawing.setVisible(handleOf(handle), visible != 0) ? 1 : 0;
}
