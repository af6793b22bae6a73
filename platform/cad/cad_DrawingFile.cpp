#include "cad_DrawingFile.h"

#include "cad_Json.h"
#include "win_codepage.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>

namespace cad {

namespace {

constexpr const char* kFormat = "voskare-drawing";
constexpr int kVersion = 1;

using json::Value;

std::string toUtf8(const std::wstring& text)
{
    return win::wideToUtf8(text);
}
std::wstring fromUtf8(const std::string& text)
{
    return win::utf8ToWide(text);
}

// Reads the JSON value of a drawing into a fresh drawing; the first fault
// ends the reading and names its place.
class DrawingReader {
public:
    explicit DrawingReader(Drawing& target) : m_drawing(target) {}

    const std::string& error() const { return m_error; }

    bool read(const Value& root)
    {
        if (!root.isObject())
            return fail(root, "top", "expected an object");
        if (!onlyKeys(root, "top",
                      {"format", "version", "nextHandle", "variables", "layers", "entities", "markers", "selection"}))
            return false;
        std::string format;
        if (!requiredString(root, "top", "format", format))
            return false;
        if (format != kFormat)
            return fail(*root.find("format"), "format", std::string("expected \"") + kFormat + "\"");
        int version = 0;
        if (!requiredInteger(root, "top", "version", version))
            return false;
        if (version != kVersion)
            return fail(*root.find("version"), "version", "only version 1 is known");
        return readVariables(root) && readLayers(root) && readEntities(root) && readNextHandle(root) &&
               readSelection(root);
    }

private:
    bool fail(const Value& at, const std::string& where, const std::string& message)
    {
        if (m_error.empty())
            m_error = "line " + std::to_string(at.line) + " (" + where + "): " + message;
        return false;
    }

    static std::string member(const std::string& where, const std::string& key)
    {
        return where == "top" ? key : where + "." + key;
    }
    static std::string item(const std::string& where, std::size_t index)
    {
        return where + "[" + std::to_string(index) + "]";
    }

    bool onlyKeys(const Value& object, const std::string& where, std::initializer_list<const char*> allowed)
    {
        for (std::size_t i = 0; i < object.keys().size(); ++i) {
            bool known = false;
            for (const char* a : allowed)
                known = known || object.keys()[i] == a;
            if (!known)
                return fail(object.memberValues()[i], member(where, object.keys()[i]), "unknown key");
        }
        return true;
    }

    bool missing(const Value& object, const std::string& where, const char* key)
    {
        return fail(object, member(where, key), "missing");
    }

    // --- values ---------------------------------------------------------------------------------

    bool stringValue(const Value& v, const std::string& where, std::string& out)
    {
        if (!v.isString())
            return fail(v, where, "expected a text");
        out = v.asString();
        return true;
    }

    bool wideValue(const Value& v, const std::string& where, std::wstring& out)
    {
        std::string s;
        if (!stringValue(v, where, s))
            return false;
        out = fromUtf8(s);
        return true;
    }

    bool numberValue(const Value& v, const std::string& where, double& out)
    {
        if (!v.isNumber())
            return fail(v, where, "expected a number");
        out = v.asNumber();
        return true;
    }

    bool integerValue(const Value& v, const std::string& where, int& out)
    {
        double d = 0;
        if (!numberValue(v, where, d))
            return false;
        if (d != std::floor(d) || d < INT_MIN || d > INT_MAX)
            return fail(v, where, "expected a whole number");
        out = static_cast<int>(d);
        return true;
    }

    bool booleanValue(const Value& v, const std::string& where, bool& out)
    {
        if (!v.isBoolean())
            return fail(v, where, "expected true or false");
        out = v.asBoolean();
        return true;
    }

    bool pointValue(const Value& v, const std::string& where, Point& out)
    {
        if (!v.isArray() || v.items().size() < 2 || v.items().size() > 3)
            return fail(v, where, "expected a point [x, y] or [x, y, z]");
        double c[3] = {0, 0, 0};
        for (std::size_t i = 0; i < v.items().size(); ++i)
            if (!numberValue(v.items()[i], item(where, i), c[i]))
                return false;
        out = {c[0], c[1], c[2]};
        return true;
    }

    bool handleValue(const Value& v, const std::string& where, std::wstring& out)
    {
        if (!wideValue(v, where, out))
            return false;
        if (!Drawing::handleValue(out))
            return fail(v, where, "not a handle (upper-case hexadecimal, no leading 0)");
        return true;
    }

    // Optional and required members.
    template <class T, class Read>
    bool optionalMember(const Value& object, const std::string& where, const char* key, T& out, Read read)
    {
        const Value* v = object.find(key);
        return !v || (this->*read)(*v, member(where, key), out);
    }
    template <class T, class Read>
    bool requiredMember(const Value& object, const std::string& where, const char* key, T& out, Read read)
    {
        const Value* v = object.find(key);
        if (!v)
            return missing(object, where, key);
        return (this->*read)(*v, member(where, key), out);
    }
    bool requiredString(const Value& o, const std::string& w, const char* k, std::string& out)
    {
        return requiredMember(o, w, k, out, &DrawingReader::stringValue);
    }
    bool requiredInteger(const Value& o, const std::string& w, const char* k, int& out)
    {
        return requiredMember(o, w, k, out, &DrawingReader::integerValue);
    }

    // --- sections -------------------------------------------------------------------------------

    bool readVariables(const Value& root)
    {
        const Value* variables = root.find("variables");
        if (!variables)
            return true;
        if (!variables->isObject())
            return fail(*variables, "variables", "expected an object");
        for (std::size_t i = 0; i < variables->keys().size(); ++i) {
            std::wstring value;
            if (!wideValue(variables->memberValues()[i], "variables." + variables->keys()[i], value))
                return false;
            m_drawing.setVariable(fromUtf8(variables->keys()[i]), value);
        }
        return true;
    }

    bool readLayers(const Value& root)
    {
        const Value* layers = root.find("layers");
        if (!layers)
            return true;
        if (!layers->isArray())
            return fail(*layers, "layers", "expected an array");
        for (std::size_t i = 0; i < layers->items().size(); ++i) {
            const Value& l = layers->items()[i];
            const std::string where = item("layers", i);
            if (!l.isObject())
                return fail(l, where, "expected an object");
            if (!onlyKeys(l, where, {"name", "colour", "locked", "frozen", "off"}))
                return false;
            Layer layer;
            if (!requiredMember(l, where, "name", layer.name, &DrawingReader::wideValue) ||
                !optionalMember(l, where, "colour", layer.colour, &DrawingReader::integerValue) ||
                !optionalMember(l, where, "locked", layer.locked, &DrawingReader::booleanValue) ||
                !optionalMember(l, where, "frozen", layer.frozen, &DrawingReader::booleanValue) ||
                !optionalMember(l, where, "off", layer.off, &DrawingReader::booleanValue))
                return false;
            if (layer.colour < 1 || layer.colour > 255)
                return fail(*l.find("colour"), member(where, "colour"), "a layer colour is 1 to 255");
            if (layer.name.empty())
                return fail(*l.find("name"), member(where, "name"), "a layer needs a name");
            if (m_layersSeen.count(layer.name))
                return fail(l, where, "layer " + toUtf8(layer.name) + " is given twice");
            m_layersSeen.insert(layer.name);
            // Lock last: the entities on a locked layer are read onto it first.
            m_locks.push_back(layer);
            Layer open = layer;
            open.locked = false;
            const EditResult r = m_drawing.layer(layer.name) ? m_drawing.setLayer(open) : m_drawing.addLayer(open);
            if (!r)
                return fail(l, where, toUtf8(r.error));
        }
        return true;
    }

    struct Pending {
        Entity entity;
        const Value* value;
        std::string where;
    };

    bool readCommon(const Value& e, const std::string& where, Entity& entity)
    {
        if (!requiredMember(e, where, "handle", entity.handle, &DrawingReader::handleValue) ||
            !optionalMember(e, where, "layer", entity.layer, &DrawingReader::wideValue) ||
            !optionalMember(e, where, "colour", entity.colour, &DrawingReader::integerValue) ||
            !optionalMember(e, where, "visible", entity.visible, &DrawingReader::booleanValue) ||
            !optionalMember(e, where, "highlighted", entity.highlighted, &DrawingReader::booleanValue))
            return false;
        if (entity.colour < 0 || entity.colour > kColourByLayer)
            return fail(*e.find("colour"), member(where, "colour"), "a colour is 0 to 256");
        const Value* attributes = e.find("attributes");
        if (!attributes)
            return true;
        const std::string at = member(where, "attributes");
        if (!attributes->isObject())
            return fail(*attributes, at, "expected an object");
        for (std::size_t i = 0; i < attributes->keys().size(); ++i) {
            std::wstring value;
            if (!wideValue(attributes->memberValues()[i], at + "." + attributes->keys()[i], value))
                return false;
            entity.attributes[fromUtf8(attributes->keys()[i])] = value;
        }
        return true;
    }

    bool readVertices(const Value& e, const std::string& where, Entity& entity)
    {
        const Value* vertices = e.find("vertices");
        if (!vertices)
            return missing(e, where, "vertices");
        const std::string at = member(where, "vertices");
        if (!vertices->isArray())
            return fail(*vertices, at, "expected an array of points");
        for (std::size_t i = 0; i < vertices->items().size(); ++i) {
            Point p;
            if (!pointValue(vertices->items()[i], item(at, i), p))
                return false;
            entity.vertices.push_back(p);
        }
        return true;
    }

    bool readMembers(const Value& e, const std::string& where, Entity& entity)
    {
        const Value* members = e.find("members");
        if (!members)
            return missing(e, where, "members");
        const std::string at = member(where, "members");
        if (!members->isArray())
            return fail(*members, at, "expected an array of handles");
        for (std::size_t i = 0; i < members->items().size(); ++i) {
            std::wstring h;
            if (!handleValue(members->items()[i], item(at, i), h))
                return false;
            entity.members.push_back(h);
        }
        return true;
    }

    bool readEntity(const Value& e, const std::string& where, Entity& entity)
    {
        if (!e.isObject())
            return fail(e, where, "expected an object");
        std::string type;
        if (!requiredString(e, where, "type", type))
            return false;
        const auto kind = kindOfName(type);
        if (!kind || *kind == EntityKind::Marker)
            return fail(*e.find("type"), member(where, "type"),
                        "unknown entity type \"" + type + "\" (markers are listed under \"markers\")");
        entity.kind = *kind;
        const auto common = {"handle", "type", "layer", "colour", "visible", "highlighted", "attributes"};
        auto keysWith = [&](std::initializer_list<const char*> own) {
            std::vector<const char*> all(common);
            all.insert(all.end(), own);
            for (std::size_t i = 0; i < e.keys().size(); ++i) {
                bool known = false;
                for (const char* a : all)
                    known = known || e.keys()[i] == a;
                if (!known)
                    return fail(e.memberValues()[i], member(where, e.keys()[i]), "unknown key for a " + type);
            }
            return true;
        };
        if (!readCommon(e, where, entity))
            return false;
        switch (entity.kind) {
        case EntityKind::BlockReference:
            return keysWith({"block", "insertion", "scale", "rotation"}) &&
                   requiredMember(e, where, "block", entity.blockName, &DrawingReader::wideValue) &&
                   requiredMember(e, where, "insertion", entity.insertion, &DrawingReader::pointValue) &&
                   optionalMember(e, where, "scale", entity.scale, &DrawingReader::pointValue) &&
                   optionalMember(e, where, "rotation", entity.rotation, &DrawingReader::numberValue);
        case EntityKind::Line:
            return keysWith({"vertices"}) && readVertices(e, where, entity);
        case EntityKind::Polyline:
            return keysWith({"vertices", "closed"}) && readVertices(e, where, entity) &&
                   optionalMember(e, where, "closed", entity.closed, &DrawingReader::booleanValue);
        case EntityKind::Arc:
            return keysWith({"centre", "radius", "startAngle", "endAngle"}) &&
                   requiredMember(e, where, "centre", entity.centre, &DrawingReader::pointValue) &&
                   requiredMember(e, where, "radius", entity.radius, &DrawingReader::numberValue) &&
                   requiredMember(e, where, "startAngle", entity.startAngle, &DrawingReader::numberValue) &&
                   requiredMember(e, where, "endAngle", entity.endAngle, &DrawingReader::numberValue);
        case EntityKind::Text:
            return keysWith({"position", "height", "text", "rotation"}) &&
                   requiredMember(e, where, "position", entity.insertion, &DrawingReader::pointValue) &&
                   requiredMember(e, where, "height", entity.height, &DrawingReader::numberValue) &&
                   requiredMember(e, where, "text", entity.text, &DrawingReader::wideValue) &&
                   optionalMember(e, where, "rotation", entity.rotation, &DrawingReader::numberValue);
        case EntityKind::Group:
            return keysWith({"name", "members"}) &&
                   optionalMember(e, where, "name", entity.groupName, &DrawingReader::wideValue) &&
                   readMembers(e, where, entity);
        case EntityKind::Marker:
            break;
        }
        return false;
    }

    bool readMarker(const Value& m, const std::string& where, Entity& entity)
    {
        if (!m.isObject())
            return fail(m, where, "expected an object");
        entity.kind = EntityKind::Marker;
        return onlyKeys(m, where,
                        {"handle", "layer", "colour", "visible", "highlighted", "attributes", "origin", "direction",
                         "kind", "number", "owner"}) &&
               readCommon(m, where, entity) &&
               requiredMember(m, where, "origin", entity.insertion, &DrawingReader::pointValue) &&
               requiredMember(m, where, "direction", entity.direction, &DrawingReader::pointValue) &&
               optionalMember(m, where, "kind", entity.markerKind, &DrawingReader::wideValue) &&
               optionalMember(m, where, "number", entity.markerNumber, &DrawingReader::integerValue) &&
               optionalMember(m, where, "owner", entity.owner, &DrawingReader::handleValue);
    }

    bool readList(const Value& root, const char* key, bool markers, std::vector<Pending>& out)
    {
        const Value* list = root.find(key);
        if (!list)
            return true;
        if (!list->isArray())
            return fail(*list, key, "expected an array");
        for (std::size_t i = 0; i < list->items().size(); ++i) {
            Pending p{Entity{}, &list->items()[i], item(key, i)};
            if (!(markers ? readMarker(*p.value, p.where, p.entity) : readEntity(*p.value, p.where, p.entity)))
                return false;
            out.push_back(std::move(p));
        }
        return true;
    }

    bool readEntities(const Value& root)
    {
        std::vector<Pending> entities, markers;
        if (!readList(root, "entities", false, entities) || !readList(root, "markers", true, markers))
            return false;
        // What others refer to comes first: the entities, then the markers
        // that belong to them, then the groups of any of these.
        auto restoreAll = [&](std::vector<Pending>& list, bool groups) {
            for (Pending& p : list) {
                if ((p.entity.kind == EntityKind::Group) != groups)
                    continue;
                const EditResult r = m_drawing.restore(std::move(p.entity));
                if (!r)
                    return fail(*p.value, p.where, toUtf8(r.error));
            }
            return true;
        };
        if (!restoreAll(entities, false) || !restoreAll(markers, false) || !restoreAll(entities, true))
            return false;
        for (const Layer& layer : m_locks)
            m_drawing.setLayer(layer);
        return true;
    }

    bool readNextHandle(const Value& root)
    {
        std::wstring next;
        if (!optionalMember(root, "top", "nextHandle", next, &DrawingReader::handleValue))
            return false;
        if (!next.empty())
            m_drawing.reserveHandlesBelow(*Drawing::handleValue(next));
        return true;
    }

    bool readSelection(const Value& root)
    {
        const Value* selection = root.find("selection");
        if (!selection)
            return true;
        if (!selection->isArray())
            return fail(*selection, "selection", "expected an array of handles");
        std::vector<std::wstring> handles;
        for (std::size_t i = 0; i < selection->items().size(); ++i) {
            std::wstring h;
            if (!handleValue(selection->items()[i], item("selection", i), h))
                return false;
            if (!m_drawing.exists(h))
                return fail(selection->items()[i], item("selection", i), "no entity " + toUtf8(h));
            handles.push_back(h);
        }
        m_drawing.select(handles);
        return true;
    }

    Drawing& m_drawing;
    std::string m_error;
    std::set<std::wstring> m_layersSeen;
    std::vector<Layer> m_locks;
};

// --- writing -------------------------------------------------------------------------------------

Value textJson(const std::wstring& s)
{
    return Value::string(toUtf8(s));
}

Value pointJson(const Point& p)
{
    Value v = Value::array();
    v.append(Value::number(p.x));
    v.append(Value::number(p.y));
    v.append(Value::number(p.z));
    return v;
}

void writeCommon(Value& out, const Entity& e)
{
    if (e.colour != kColourByLayer)
        out.set("colour", Value::number(e.colour));
    if (!e.visible)
        out.set("visible", Value::boolean(false));
    if (e.highlighted)
        out.set("highlighted", Value::boolean(true));
    if (!e.attributes.empty()) {
        Value attributes = Value::object();
        for (const auto& [key, value] : e.attributes)
            attributes.set(toUtf8(key), textJson(value));
        out.set("attributes", std::move(attributes));
    }
}

Value entityJson(const Entity& e)
{
    Value out = Value::object();
    out.set("handle", textJson(e.handle));
    if (e.kind != EntityKind::Marker)
        out.set("type", Value::string(kindName(e.kind)));
    out.set("layer", textJson(e.layer));
    switch (e.kind) {
    case EntityKind::BlockReference:
        out.set("block", textJson(e.blockName));
        out.set("insertion", pointJson(e.insertion));
        if (!(e.scale == Vector{1, 1, 1}))
            out.set("scale", pointJson(e.scale));
        if (e.rotation != 0)
            out.set("rotation", Value::number(e.rotation));
        break;
    case EntityKind::Line:
    case EntityKind::Polyline: {
        Value vertices = Value::array();
        for (const Point& p : e.vertices)
            vertices.append(pointJson(p));
        out.set("vertices", std::move(vertices));
        if (e.closed)
            out.set("closed", Value::boolean(true));
        break;
    }
    case EntityKind::Arc:
        out.set("centre", pointJson(e.centre));
        out.set("radius", Value::number(e.radius));
        out.set("startAngle", Value::number(e.startAngle));
        out.set("endAngle", Value::number(e.endAngle));
        break;
    case EntityKind::Text:
        out.set("position", pointJson(e.insertion));
        out.set("height", Value::number(e.height));
        out.set("text", textJson(e.text));
        if (e.rotation != 0)
            out.set("rotation", Value::number(e.rotation));
        break;
    case EntityKind::Group: {
        if (!e.groupName.empty())
            out.set("name", textJson(e.groupName));
        Value members = Value::array();
        for (const auto& m : e.members)
            members.append(textJson(m));
        out.set("members", std::move(members));
        break;
    }
    case EntityKind::Marker:
        out.set("origin", pointJson(e.insertion));
        out.set("direction", pointJson(e.direction));
        if (!e.markerKind.empty())
            out.set("kind", textJson(e.markerKind));
        if (e.markerNumber != 0)
            out.set("number", Value::number(e.markerNumber));
        if (!e.owner.empty())
            out.set("owner", textJson(e.owner));
        break;
    }
    writeCommon(out, e);
    return out;
}

}  // namespace

bool readDrawing(std::string_view textIn, Drawing& drawing, std::string& error)
{
    const std::optional<Value> root = json::parse(textIn, error);
    if (!root)
        return false;
    Drawing fresh;
    fresh.setTolerance(drawing.tolerance());
    DrawingReader reader(fresh);
    if (!reader.read(*root)) {
        error = reader.error();
        return false;
    }
    fresh.clearCallLog();
    drawing = std::move(fresh);
    return true;
}

std::string writeDrawing(const Drawing& drawing)
{
    Value root = Value::object();
    root.set("format", Value::string(kFormat));
    root.set("version", Value::number(kVersion));
    root.set("nextHandle", textJson(drawing.nextHandle()));
    if (!drawing.variables().empty()) {
        Value variables = Value::object();
        for (const auto& [name, value] : drawing.variables())
            variables.set(toUtf8(name), textJson(value));
        root.set("variables", std::move(variables));
    }
    Value layers = Value::array();
    for (const Layer& l : drawing.layers()) {
        Value layer = Value::object();
        layer.set("name", textJson(l.name));
        layer.set("colour", Value::number(l.colour));
        if (l.locked)
            layer.set("locked", Value::boolean(true));
        if (l.frozen)
            layer.set("frozen", Value::boolean(true));
        if (l.off)
            layer.set("off", Value::boolean(true));
        layers.append(std::move(layer));
    }
    root.set("layers", std::move(layers));
    Value entities = Value::array();
    Value markers = Value::array();
    for (const Entity* e : drawing.entities())
        (e->kind == EntityKind::Marker ? markers : entities).append(entityJson(*e));
    root.set("entities", std::move(entities));
    root.set("markers", std::move(markers));
    if (!drawing.selection().empty()) {
        Value selection = Value::array();
        for (const auto& h : drawing.selection())
            selection.append(textJson(h));
        root.set("selection", std::move(selection));
    }
    return json::write(root);
}

bool readDrawingFile(const std::string& path, Drawing& drawing, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    if (!readDrawing(content.str(), drawing, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool writeDrawingFile(const std::string& path, const Drawing& drawing, std::string& error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string content = writeDrawing(drawing);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace cad
