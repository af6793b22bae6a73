// Stand-in: the least of the electrical engineering utilities that the named
// calculations need, until the utilities are built in full.

#include "owu_WiringUtility.h"

#include "OCALC_named.h"

#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "vc_String.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

using calcmgr::named::typeIs;

namespace {

// The owners of the points connected to the object's points of that name
// (every point for an empty name), in order.
std::vector<zel_PropertyObject*> connectedOwners(zel_PropertyObject* object, const wchar_t* pointName)
{
    std::vector<zel_PropertyObject*> owners;
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!graphic)
        return owners;
    vc_Collection<zel_ConnectionPoint> points;
    graphic->getConnectionPoints(points);
    for (uint32_t i = 0; i < points.count(); ++i) {
        zel_ConnectionPoint* point = points.at(i);
        if (!point || (pointName && point->name() != zel_UcString(pointName)))
            continue;
        vc_Collection<zel_ConnectionPoint> partners;
        point->getConnectedPoints(partners);
        for (uint32_t j = 0; j < partners.count(); ++j)
            if (partners.at(j))
                if (zel_PropertyObject* owner = partners.at(j)->getGraphicObject())
                    owners.push_back(owner);
    }
    return owners;
}

std::vector<zel_PropertyObject*> directOf(zel_PropertyObject* object, bool majors, int kinds, const char* types)
{
    return majors ? calcmgr::named::majorsOf(object, kinds, types) : calcmgr::named::subsOf(object, kinds, types);
}

// The owners of the points connected to the object's point of that name,
// each once, in order.
std::vector<zel_PropertyObject*> ownersAt(zel_PropertyObject* object, const wchar_t* pointName)
{
    std::vector<zel_PropertyObject*> owners;
    for (zel_ConnectionPoint* partner : calcmgr::named::connectedTo(calcmgr::named::namedPoint(object, pointName)))
        if (zel_PropertyObject* owner = partner->getGraphicObject())
            if (std::find(owners.begin(), owners.end(), owner) == owners.end())
                owners.push_back(owner);
    return owners;
}

// The objects above the object at any depth, by an object spec.
std::vector<zel_PropertyObject*> holdersOf(zel_PropertyObject* object, const char* spec)
{
    vc_Collection<zel_PropertyObject> found;
    object->collectObjectsBySpec(found, zel_TokenString(spec, ";"), 0);
    return calcmgr::named::listOf(found);
}

// The end among the objects at one side: the first that is neither wire nor
// terminal, or the first terminal row or room node holding a terminal there;
// a wire only when nothing else is found.
zel_PropertyObject* endOf(const std::vector<zel_PropertyObject*>& side)
{
    for (zel_PropertyObject* object : side) {
        if (typeIs(object, "ZEL-WIRE"))
            continue;
        if (!typeIs(object, "ZEL-TERM"))
            return object;
        for (zel_PropertyObject* holder : holdersOf(object, " ;MAJOR;STRUCTURE,COMPOSITE;;"))
            if (typeIs(holder, "ZEL-TROW") || typeIs(holder, "ZEL-RNOD"))
                return holder;
    }
    for (zel_PropertyObject* object : side)
        if (typeIs(object, "ZEL-WIRE"))
            return object;
    return nullptr;
}

// The single object at the cable's own point of that name, else null.
zel_PropertyObject* singleAt(zel_PropertyObject* cable, const wchar_t* pointName)
{
    const std::vector<zel_PropertyObject*> owners = ownersAt(cable, pointName);
    return owners.size() == 1 ? owners.front() : nullptr;
}

}  // namespace

void owu_WiringUtility::cableEnds(zel_PropertyObject* cable, zel_PropertyObject*& end1, zel_PropertyObject*& end2)
{
    end1 = nullptr;
    end2 = nullptr;
    if (!cable)
        return;
    // Each side from the first conductor that has anything connected there;
    // an object at both sides counts for side 2 only.
    std::vector<zel_PropertyObject*> side1;
    std::vector<zel_PropertyObject*> side2;
    for (zel_PropertyObject* wire : directOf(cable, false, ow_LinkKind::COMPOSITE, "ZEL-WIRE")) {
        if (wire->name() == zel_UcString(L"SCREEN"))
            continue;
        if (side1.empty())
            side1 = ownersAt(wire, L"1");
        if (side2.empty())
            side2 = ownersAt(wire, L"2");
    }
    std::erase_if(side1, [&](zel_PropertyObject* object) {
        return std::find(side2.begin(), side2.end(), object) != side2.end();
    });
    end1 = endOf(side1);
    end2 = endOf(side2);
    if (end1 && end2)
        return;
    // An open side is completed from the cable's own points, leaving out
    // what lies in the same cabinet, area or terminal row as the found end.
    zel_PropertyObject* at1 = singleAt(cable, L"1");
    zel_PropertyObject* at2 = singleAt(cable, L"2");
    if (!at1 && !at2)
        return;
    if (!end1 && !end2) {
        end1 = at1;
        end2 = at2;
        return;
    }
    zel_PropertyObject* found = end1 ? end1 : end2;
    const std::vector<zel_PropertyObject*> holders =
        holdersOf(found, " ;MAJOR;STRUCTURE;;ZEL-CABI,ZEL-AREA,ZEL-TROW;ZEL-CABI,ZEL-AREA,ZEL-TROW");
    const auto held = [&](zel_PropertyObject* object) {
        return std::find(holders.begin(), holders.end(), object) != holders.end();
    };
    if (held(at1))
        at1 = nullptr;
    if (held(at2))
        at2 = nullptr;
    if (end1)
        end2 = at2 ? at2 : at1;
    else
        end1 = at2 && at2 != end2 ? at2 : at1;
}

void owu_WiringUtility::collectWiredObjects(zel_PropertyObject* start, vc_Collection<zel_PropertyObject>& cables,
                                            vc_Collection<zel_PropertyObject>& reached)
{
    if (!start)
        return;
    // Everything already in either collection counts as seen; the walk keeps
    // its own stack, so a long chain of cables cannot exhaust the call stack.
    std::unordered_set<zel_PropertyObject*> seen;
    for (uint32_t i = 0; i < cables.count(); ++i)
        seen.insert(cables.at(i));
    for (uint32_t i = 0; i < reached.count(); ++i)
        seen.insert(reached.at(i));
    std::vector<zel_PropertyObject*> pending{start};
    while (!pending.empty()) {
        zel_PropertyObject* object = pending.back();
        pending.pop_back();
        if (!object || !seen.insert(object).second)
            continue;
        if (typeIs(object, "ZEL-TROW") || typeIs(object, "ZEL-CABI")) {
            reached.append(object);
            continue;
        }
        std::vector<zel_PropertyObject*> next;
        if (typeIs(object, "ZEL-ECAB")) {
            cables.append(object);
            zel_PropertyObject* end1 = nullptr;
            zel_PropertyObject* end2 = nullptr;
            cableEnds(object, end1, end2);
            next = {end1, end2};
        } else {
            reached.append(object);
            for (zel_PropertyObject* owner : connectedOwners(object, nullptr)) {
                if (typeIs(owner, "ZEL-ECAB")) {
                    next.push_back(owner);
                } else if (typeIs(owner, "ZEL-WIRE")) {
                    const std::vector<zel_PropertyObject*> above =
                        directOf(owner, true, ow_LinkKind::COMPOSITE, "ZEL-ECAB");
                    if (above.size() == 1)
                        next.push_back(above.front());
                }
            }
        }
        // Pushed in reverse, so the walk takes them in their order.
        for (auto it = next.rbegin(); it != next.rend(); ++it)
            if (*it && !seen.count(*it))
                pending.push_back(*it);
    }
}

namespace {

// The cables attached to the object: those connected to its points directly
// and the one cable above each connected wire, in order.
std::vector<zel_PropertyObject*> attachedCables(zel_PropertyObject* object)
{
    std::vector<zel_PropertyObject*> cables;
    for (zel_PropertyObject* owner : connectedOwners(object, nullptr)) {
        zel_PropertyObject* cable = nullptr;
        if (typeIs(owner, "ZEL-ECAB")) {
            cable = owner;
        } else if (typeIs(owner, "ZEL-WIRE")) {
            const std::vector<zel_PropertyObject*> above = directOf(owner, true, ow_LinkKind::COMPOSITE, "ZEL-ECAB");
            if (above.size() == 1)
                cable = above.front();
        }
        if (cable && std::find(cables.begin(), cables.end(), cable) == cables.end())
            cables.push_back(cable);
    }
    return cables;
}

}  // namespace

zel_PropertyObject* owu_WiringUtility::cabinetOverCables(zel_PropertyObject* object,
                                                         std::unordered_set<zel_PropertyObject*>& visited)
{
    if (!object)
        return nullptr;
    // Depth first with a stack of its own: a frame holds an object and the far
    // ends of its cables still to look at.
    struct Frame {
        std::vector<zel_PropertyObject*> ends;
        std::size_t next = 0;
    };
    const auto frameOf = [](zel_PropertyObject* at) {
        Frame frame;
        for (zel_PropertyObject* cable : attachedCables(at)) {
            zel_PropertyObject* end1 = nullptr;
            zel_PropertyObject* end2 = nullptr;
            cableEnds(cable, end1, end2);
            for (zel_PropertyObject* end : {end1, end2})
                if (end && end != at)
                    frame.ends.push_back(end);
        }
        return frame;
    };
    visited.insert(object);
    std::vector<Frame> stack{frameOf(object)};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.ends.size()) {
            stack.pop_back();
            continue;
        }
        zel_PropertyObject* end = frame.ends[frame.next++];
        if (typeIs(end, "ZEL-CABI"))
            return end;
        if (typeIs(end, "ZEL-TROW")) {
            const std::vector<zel_PropertyObject*> above =
                directOf(end, true, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, "ZEL-CABI");
            if (!above.empty())
                return above.front();
            continue;
        }
        if (visited.insert(end).second)
            stack.push_back(frameOf(end));
    }
    return nullptr;
}

namespace {

std::wstring textOf(zel_PropertyObject* object, const wchar_t* name, bool& present)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    present = value != nullptr;
    if (!value)
        return std::wstring();
    const std::wstring text = value->value().asWChar() ? value->value().asWChar() : L"";
    object->deleteProperty(value);
    return text;
}

}  // namespace

void owu_WiringUtility::collectBridgedTerminals(zel_PropertyObject* terminal, vc_Collection<zel_PropertyObject>& result)
{
    if (!terminal)
        return;
    bool present = false;
    const std::wstring bridge = textOf(terminal, L"BRIDGE_ID", present);
    if (bridge.empty())
        return;
    const std::vector<zel_PropertyObject*> rows = directOf(terminal, true, ow_LinkKind::STRUCTURE, "ZEL-TROW");
    if (rows.size() != 1)
        return;
    std::vector<std::pair<std::wstring, zel_PropertyObject*>> terminals;
    for (zel_PropertyObject* other : directOf(rows.front(), false, ow_LinkKind::STRUCTURE, "ZEL-TERM"))
        terminals.emplace_back(textOf(other, L"TERM_ID", present), other);
    std::stable_sort(terminals.begin(), terminals.end(), [](const auto& a, const auto& b) {
        return zel_UcString(a.first.c_str()) < zel_UcString(b.first.c_str());
    });
    std::size_t at = 0;
    while (at < terminals.size() && terminals[at].second != terminal)
        ++at;
    if (at == terminals.size())
        return;
    const auto bridged = [&](zel_PropertyObject* other) {
        bool has = false;
        const std::wstring id = textOf(other, L"BRIDGE_ID", has);
        return has && id == bridge;
    };
    for (std::size_t i = at; i-- > 0;) {
        if (!bridged(terminals[i].second))
            break;
        result.append(terminals[i].second);
    }
    for (std::size_t i = at + 1; i < terminals.size(); ++i) {
        if (!bridged(terminals[i].second))
            break;
        result.append(terminals[i].second);
    }
}

void owu_WiringUtility::collectObjectsAtPointWithTexts(zel_PropertyObject* object, const wchar_t* pointName,
                                                       vc_Collection<zel_PropertyObject>& result,
                                                       zel_UcTokenString& texts)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!graphic)
        return;
    vc_Collection<zel_ConnectionPoint> points;
    graphic->getConnectionPoints(points);
    for (uint32_t i = 0; i < points.count(); ++i) {
        zel_ConnectionPoint* point = points.at(i);
        if (!point || (pointName && *pointName && point->name() != zel_UcString(pointName)))
            continue;
        vc_Collection<zel_ConnectionPoint> partners;
        point->getConnectedPoints(partners);
        for (uint32_t j = 0; j < partners.count(); ++j) {
            zel_ConnectionPoint* partner = partners.at(j);
            zel_PropertyObject* owner = partner ? partner->getGraphicObject() : nullptr;
            if (!owner)
                continue;
            result.appendIfAbsent(owner);
            const std::wstring name = partner->name().asWChar() ? partner->name().asWChar() : L"";
            bool present = false;
            const std::wstring designation = textOf(owner, (L"CONNECTION_" + name).c_str(), present);
            texts.addWord(zel_UcString((designation.empty() ? name : designation).c_str()));
        }
    }
}

void owu_WiringUtility::contactDescription(zel_PropertyObject* contact, zel_UcTokenString& description)
{
    if (!contact)
        return;
    bool present = false;
    std::wstring text = textOf(contact, L"P_name", present);
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const std::wstring value = textOf(contact, (std::wstring(L"CONNECTION_") + letter).c_str(), present);
        if (!present)
            break;
        text += L"," + value;
    }
    description = zel_UcTokenString(text.c_str(), L",");
}

namespace {

// The first owner other than a wire of the points connected to the wire's
// point of that name, with the designation of its point.
zel_PropertyObject* wireEndAt(zel_PropertyObject* wire, const char* side, std::wstring& text)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(wire);
    zel_ConnectionPoint* point = graphic ? graphic->findConnectionPoint(zel_String(side)) : nullptr;
    if (!point)
        return nullptr;
    vc_Collection<zel_ConnectionPoint> partners;
    point->getConnectedPoints(partners);
    for (uint32_t i = 0; i < partners.count(); ++i) {
        zel_ConnectionPoint* partner = partners.at(i);
        zel_PropertyObject* owner = partner ? partner->getGraphicObject() : nullptr;
        if (!owner || typeIs(owner, "ZEL-WIRE"))
            continue;
        const std::wstring name = partner->name().asWChar() ? partner->name().asWChar() : L"";
        bool present = false;
        const std::wstring designation = textOf(owner, (L"CONNECTION_" + name).c_str(), present);
        text = designation.empty() ? name : designation;
        return owner;
    }
    return nullptr;
}

}  // namespace

void owu_WiringUtility::wireEnds(zel_PropertyObject* wire, zel_PropertyObject*& end1, zel_PropertyObject*& end2,
                                 std::wstring& text1, std::wstring& text2)
{
    if (!wire)
        return;
    text1.clear();
    text2.clear();
    end1 = wireEndAt(wire, "1", text1);
    end2 = wireEndAt(wire, "2", text2);
    if (end1 && end2)
        return;
    const std::vector<zel_PropertyObject*> cables = directOf(wire, true, ow_LinkKind::COMPOSITE, "ZEL-ECAB");
    if (cables.size() != 1)
        return;
    zel_PropertyObject* atOne = singleAt(cables.front(), L"1");
    zel_PropertyObject* atTwo = singleAt(cables.front(), L"2");
    if (!end1 && !end2) {
        end1 = atOne;
        end2 = atTwo;
        return;
    }
    zel_PropertyObject* found = end1 ? end1 : end2;
    vc_Collection<zel_PropertyObject> above;
    found->collectObjectsBySpec(above, zel_TokenString(" ;MAJOR;STRUCTURE;;", ";"), 0);
    const auto isAbove = [&](zel_PropertyObject* object) {
        for (uint32_t i = 0; i < above.count(); ++i)
            if (above.at(i) == object)
                return true;
        return false;
    };
    for (zel_PropertyObject* candidate : {atTwo, atOne}) {
        if (!candidate || candidate == found || isAbove(candidate))
            continue;
        (end1 ? end2 : end1) = candidate;
        return;
    }
}
