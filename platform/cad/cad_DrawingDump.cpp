#include "cad_DrawingDump.h"

#include "win_codepage.h"

#include <set>

namespace cad {

namespace {

std::string quoted(const std::wstring& text)
{
    std::string out = "\"";
    for (const char c : win::wideToUtf8(text)) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

std::string handleUtf8(const std::wstring& handle)
{
    return win::wideToUtf8(handle);
}

std::string flags(const Entity& e)
{
    std::string out;
    if (e.colour != kColourByLayer)
        out += " colour " + std::to_string(e.colour);
    if (!e.visible)
        out += " hidden";
    if (e.highlighted)
        out += " highlighted";
    return out;
}

}  // namespace

std::string dumpEntity(const Entity& e)
{
    std::string header = "  " + handleUtf8(e.handle) + " " + kindName(e.kind);
    std::string details;
    const std::string layer = " layer " + quoted(e.layer);
    switch (e.kind) {
    case EntityKind::BlockReference:
        header += " " + quoted(e.blockName) + layer + " at " + pointText(e.insertion) + " scale " + pointText(e.scale) +
                  " rotation " + fixedText(e.rotation);
        break;
    case EntityKind::Line:
    case EntityKind::Polyline:
        header += layer + (e.closed ? " closed" : "");
        for (const Point& p : e.vertices)
            details += "    vertex " + pointText(p) + "\n";
        break;
    case EntityKind::Arc:
        header += layer + " centre " + pointText(e.centre) + " radius " + fixedText(e.radius) + " from " +
                  fixedText(e.startAngle) + " to " + fixedText(e.endAngle);
        break;
    case EntityKind::Text:
        header += " " + quoted(e.text) + layer + " at " + pointText(e.insertion) + " height " + fixedText(e.height) +
                  " rotation " + fixedText(e.rotation);
        break;
    case EntityKind::Group:
        header += " " + quoted(e.groupName) + layer + " members";
        for (const auto& m : e.members)
            header += " " + handleUtf8(m);
        break;
    case EntityKind::Marker:
        header += " " + quoted(e.markerKind) + " " + std::to_string(e.markerNumber);
        if (!e.owner.empty())
            header += " of " + handleUtf8(e.owner);
        header += layer + " at " + pointText(e.insertion) + " direction " + pointText(e.direction);
        break;
    }
    for (const auto& [key, value] : e.attributes)
        details += "    attribute " + quoted(key) + " = " + quoted(value) + "\n";
    return header + flags(e) + "\n" + details;
}

namespace {

std::string layerLine(const Layer& l)
{
    std::string out = quoted(l.name) + " colour " + std::to_string(l.colour);
    out += l.locked ? " locked" : "";
    out += l.frozen ? " frozen" : "";
    out += l.off ? " off" : "";
    return out;
}

std::string vectorLine(const TemporaryVector& v)
{
    return "  " + pointText(v.from) + " -> " + pointText(v.to) + " colour " + std::to_string(v.colour) + "\n";
}

}  // namespace

std::string dumpDrawing(const Drawing& drawing)
{
    std::string out = "variables\n";
    for (const auto& [name, value] : drawing.variables())
        out += "  " + quoted(name) + " = " + quoted(value) + "\n";
    out += "layers\n";
    for (const Layer& l : drawing.layers())
        out += "  " + layerLine(l) + "\n";
    out += "entities\n";
    for (const Entity* e : drawing.entities())
        out += dumpEntity(*e);
    out += "selection";
    for (const auto& h : drawing.selection())
        out += " " + handleUtf8(h);
    out += "\nvectors\n";
    for (const TemporaryVector& v : drawing.temporaryVectors())
        out += vectorLine(v);
    return out;
}

std::string dumpChanges(const Drawing& before, const Drawing& after)
{
    auto order = [](const std::wstring& a, const std::wstring& b) {
        const auto va = Drawing::handleValue(a);
        const auto vb = Drawing::handleValue(b);
        return va && vb ? *va < *vb : a < b;
    };
    std::set<std::wstring, decltype(order)> handles(order);
    for (const Entity* e : before.entities())
        handles.insert(e->handle);
    for (const Entity* e : after.entities())
        handles.insert(e->handle);
    std::string out;
    for (const auto& h : handles) {
        const Entity* was = before.entity(h);
        const Entity* is = after.entity(h);
        if (was && !is)
            out += "- " + handleUtf8(h) + "\n";
        else if (!was)
            out += "+" + dumpEntity(*is).substr(1);
        else if (!(*was == *is))
            out += "~" + dumpEntity(*is).substr(1);
    }
    if (before.selection() != after.selection()) {
        out += "selection";
        for (const auto& h : after.selection())
            out += " " + handleUtf8(h);
        out += "\n";
    }
    std::set<std::wstring> names;
    for (const auto& [name, value] : before.variables())
        names.insert(name);
    for (const auto& [name, value] : after.variables())
        names.insert(name);
    for (const auto& name : names) {
        const auto was = before.variable(name);
        const auto is = after.variable(name);
        if (was && !is)
            out += "- variable " + quoted(name) + "\n";
        else if (is && was != is)
            out += "variable " + quoted(name) + " = " + quoted(*is) + "\n";
    }
    names.clear();
    for (const Layer& l : before.layers())
        names.insert(l.name);
    for (const Layer& l : after.layers())
        names.insert(l.name);
    for (const auto& name : names) {
        const Layer* was = before.layer(name);
        const Layer* is = after.layer(name);
        if (was && !is)
            out += "- layer " + quoted(name) + "\n";
        else if (is && !(was && *was == *is))
            out += "layer " + layerLine(*is) + "\n";
    }
    if (before.temporaryVectors() != after.temporaryVectors()) {
        out += "vectors\n";
        for (const TemporaryVector& v : after.temporaryVectors())
            out += vectorLine(v);
    }
    return out;
}

}  // namespace cad
