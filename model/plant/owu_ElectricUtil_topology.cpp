// The wiring topology: what is connected at a point and under which label,
// the two ends of cables and wires, the cables at an object, the network of
// cables and devices around it, the cabinet that feeds it and the A/E order
// of two cable ends.
#include "owu_ElectricUtil.h"

#include "owu_ElectricSupport.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_UcTokenString.h"

#include <cwchar>
#include <unordered_set>
#include <vector>

using namespace owu_electric;

namespace electric_topology {

// The single object connected at the object's point of that name, else none.
zel_PropertyObject* singleAt(owu_ElectricUtil& util, zel_PropertyObject* object, const char* pointName)
{
    vc_Collection<zel_PropertyObject> found;
    util.connectedAtPoint(object, zel_String(pointName), found);
    return found.count() == 1 ? found.at(0) : nullptr;
}

// The end among the objects at one side of a cable: the first that is
// neither wire nor terminal, or the terminal row (or room node) holding the
// first terminal that has one; the first wire only when nothing else is there.
zel_PropertyObject* sideEnd(const vc_Collection<zel_PropertyObject>& side)
{
    for (std::uint32_t i = 0; i < side.count(); ++i) {
        zel_PropertyObject* object = side.at(i);
        if (typeIs(object, "ZEL-WIRE"))
            continue;
        if (!typeIs(object, "ZEL-TERM"))
            return object;
        vc_Collection<zel_PropertyObject> holders;
        bySpec(object, " ;MAJOR;STRUCTURE,COMPOSITE;;", holders);
        for (std::uint32_t j = 0; j < holders.count(); ++j)
            if (typeIs(holders.at(j), "ZEL-TROW") || typeIs(holders.at(j), "ZEL-RNOD"))
                return holders.at(j);
    }
    for (std::uint32_t i = 0; i < side.count(); ++i)
        if (typeIs(side.at(i), "ZEL-WIRE"))
            return side.at(i);
    return nullptr;
}

// The cable of a wire: its one composite holder of type "ZEL-ECAB", else none.
zel_PropertyObject* cableOf(zel_PropertyObject* wire)
{
    vc_Collection<zel_PropertyObject> cables;
    majorsOf(wire, ow_LinkKind::COMPOSITE, "ZEL-ECAB", cables);
    return cables.count() == 1 ? cables.at(0) : nullptr;
}

bool isCabinetOrRow(const zel_PropertyObject* object)
{
    return typeIs(object, "ZEL-CABI") || typeIs(object, "ZEL-TROW");
}

// The plant number of an end, read through getProperty; present tells
// whether the end has that property.
std::wstring plantNumber(zel_PropertyObject* end, const wchar_t* name, bool& present)
{
    std::wstring text;
    present = propertyText(end, name, text);
    return text;
}

bool naturallyAfter(const std::wstring& first, const std::wstring& second)
{
    return compareNatural(first.c_str(), second.c_str()) > 0;
}

}  // namespace electric_topology

using namespace electric_topology;

void owu_ElectricUtil::connectedAtPoint(zel_PropertyObject* object, const zel_String& pointName,
                                        vc_Collection<zel_PropertyObject>& objects, zel_String& labels)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!graphic)
        return;
    vc_Collection<zel_ConnectionPoint> points;
    if (pointName.asChar()[0] == '\0') {
        graphic->getConnectionPoints(points);
    } else if (zel_ConnectionPoint* point = graphic->findConnectionPoint(pointName)) {
        points.append(point);
    }
    std::wstring text;
    bool anyLabel = false;
    for (std::uint32_t i = 0; i < points.count(); ++i) {
        zel_ConnectionPoint* point = points.at(i);
        if (!point)
            continue;
        vc_Collection<zel_ConnectionPoint> partners;
        point->getConnectedPoints(partners);
        for (std::uint32_t j = 0; j < partners.count(); ++j) {
            zel_ConnectionPoint* partner = partners.at(j);
            if (!partner)
                continue;
            zel_PropertyObject* owner = partner->getGraphicObject();
            const std::wstring pointText = vc_wide(partner->name());
            std::wstring label =
                owner ? getPropertyValueOf(owner, (L"CONNECTION_" + pointText).c_str()).wstr() : std::wstring();
            if (label.empty())
                label = pointText;
            text += anyLabel ? L";" + label : label;
            anyLabel = true;
            if (owner)
                objects.appendIfAbsent(owner);
        }
    }
    if (anyLabel)
        labels = zel_String(text.c_str());
}

void owu_ElectricUtil::connectedAtPoint(zel_PropertyObject* object, const zel_String& pointName,
                                        vc_Collection<zel_PropertyObject>& objects)
{
    zel_String labels;
    connectedAtPoint(object, pointName, objects, labels);
}

void owu_ElectricUtil::cableEnds(zel_PropertyObject* cable, zel_PropertyObject*& aEnd, zel_PropertyObject*& eEnd)
{
    aEnd = nullptr;
    eEnd = nullptr;
    if (!cable)
        return;
    vc_Collection<zel_PropertyObject> wires;
    subsOf(cable, ow_LinkKind::COMPOSITE, "ZEL-WIRE", wires);
    for (std::uint32_t i = wires.count(); i-- > 0;)
        if (wires.at(i) && vc_wide(wires.at(i)->name()) == L"SCREEN")
            wires.removeAt(i);
    // Each side from the first conductor that has anything connected there.
    vc_Collection<zel_PropertyObject> side1;
    vc_Collection<zel_PropertyObject> side2;
    for (std::uint32_t i = 0; i < wires.count(); ++i) {
        if (side1.count() == 0)
            connectedAtPoint(wires.at(i), zel_String("1"), side1);
        if (side2.count() == 0)
            connectedAtPoint(wires.at(i), zel_String("2"), side2);
    }
    // An object at both sides can only be the E end.
    for (std::uint32_t i = side2.count(); i-- > 0;)
        side1.remove(side2.at(i));
    zel_PropertyObject* a = sideEnd(side1);
    zel_PropertyObject* e = sideEnd(side2);
    if (a && e) {
        aEnd = a;
        eEnd = e;
        return;
    }
    // An open side is completed from the single objects at the cable's own
    // points, leaving out one that lies above the end already found.
    zel_PropertyObject* c1 = singleAt(*this, cable, "1");
    zel_PropertyObject* c2 = singleAt(*this, cable, "2");
    if (!c1 && !c2) {
        aEnd = a;
        eEnd = e;
        return;
    }
    if (!a && !e) {
        aEnd = c1;
        eEnd = c2;
        return;
    }
    vc_Collection<zel_PropertyObject> holders;
    bySpec(a ? a : e, " ;MAJOR;STRUCTURE;;ZEL-CABI,ZEL-AREA,ZEL-TROW;ZEL-CABI,ZEL-AREA,ZEL-TROW", holders);
    if (c1 && holds(holders, c1))
        c1 = nullptr;
    if (c2 && holds(holders, c2))
        c2 = nullptr;
    if (a) {
        aEnd = a;
        eEnd = c2 ? c2 : c1;
    } else {
        eEnd = e;
        aEnd = c2 && c2 != e ? c2 : c1;
    }
}

void owu_ElectricUtil::wireEnds(zel_PropertyObject* wire, zel_PropertyObject*& aEnd, zel_PropertyObject*& eEnd,
                                zel_String& aLabel, zel_String& eLabel)
{
    if (!wire)
        return;
    vc_Collection<zel_PropertyObject> list1;
    vc_Collection<zel_PropertyObject> list2;
    zel_String labels1;
    zel_String labels2;
    connectedAtPoint(wire, zel_String("1"), list1, labels1);
    connectedAtPoint(wire, zel_String("2"), list2, labels2);
    const auto endOf = [](const vc_Collection<zel_PropertyObject>& list, const zel_String& labels,
                          zel_String& label) -> zel_PropertyObject* {
        for (std::uint32_t i = 0; i < list.count(); ++i) {
            if (typeIs(list.at(i), "ZEL-WIRE"))
                continue;
            label = zel_TokenString(labels, ";").word(int(i));
            return list.at(i);
        }
        return nullptr;
    };
    zel_String label1;
    zel_String label2;
    zel_PropertyObject* a = endOf(list1, labels1, label1);
    zel_PropertyObject* e = endOf(list2, labels2, label2);
    if (a && e) {
        aEnd = a;
        eEnd = e;
        aLabel = label1;
        eLabel = label2;
        return;
    }
    zel_PropertyObject* c1 = nullptr;
    zel_PropertyObject* c2 = nullptr;
    if (zel_PropertyObject* cable = cableOf(wire)) {
        c1 = singleAt(*this, cable, "1");
        c2 = singleAt(*this, cable, "2");
    }
    if (!c1 && !c2) {
        aEnd = a;
        eEnd = e;
        aLabel = a ? label1 : labels1;
        eLabel = e ? label2 : labels2;
        return;
    }
    if (!a && !e) {
        aEnd = c1;
        eEnd = c2;
        return;
    }
    vc_Collection<zel_PropertyObject> holders;
    bySpec(a ? a : e, " ;MAJOR;STRUCTURE;;", holders);
    if (c1 && holds(holders, c1))
        c1 = nullptr;
    if (c2 && holds(holders, c2))
        c2 = nullptr;
    if (a) {
        aEnd = a;
        aLabel = label1;
        eEnd = c2 ? c2 : c1;
    } else {
        eEnd = e;
        eLabel = label2;
        aEnd = c2 ? c2 : c1;
    }
}

void owu_ElectricUtil::cablesAtObject(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& cables)
{
    vc_Collection<zel_PropertyObject> owners;
    connectedAtPoint(object, zel_String(""), owners);
    for (std::uint32_t i = 0; i < owners.count(); ++i) {
        zel_PropertyObject* owner = owners.at(i);
        if (typeIs(owner, "ZEL-ECAB"))
            cables.appendIfAbsent(owner);
        else if (typeIs(owner, "ZEL-WIRE"))
            if (zel_PropertyObject* cable = cableOf(owner))
                cables.appendIfAbsent(cable);
    }
}

void owu_ElectricUtil::collectCableNetwork(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& cables,
                                           vc_Collection<zel_PropertyObject>& ends)
{
    if (!object)
        return;
    // Depth first in the order of a recursive walk, with a work list of its
    // own so that a long chain of cables cannot exhaust the call stack. Each
    // object is checked when it is taken: a cable goes on only when it is not
    // in the cables list yet, anything else only when it is not in the ends
    // list, so the walk ends on every cycle (also where a cable's end is a
    // cable).
    // What the lists hold, the caller's entries included, in hash sets: a
    // look into the lists themselves would make a large network quadratic.
    std::unordered_set<zel_PropertyObject*> inCables;
    std::unordered_set<zel_PropertyObject*> inEnds;
    for (std::uint32_t i = 0; i < cables.count(); ++i)
        inCables.insert(cables.at(i));
    for (std::uint32_t i = 0; i < ends.count(); ++i)
        inEnds.insert(ends.at(i));
    const auto addEnd = [&](zel_PropertyObject* end) {
        ends.append(end);
        inEnds.insert(end);
    };
    std::vector<zel_PropertyObject*> pending{object};
    bool first = true;
    while (!pending.empty()) {
        zel_PropertyObject* at = pending.back();
        pending.pop_back();
        const bool cable = typeIs(at, "ZEL-ECAB");
        if (!first && (cable ? inCables : inEnds).count(at))
            continue;
        first = false;
        if (typeIs(at, "ZEL-TROW") || typeIs(at, "ZEL-CABI")) {
            addEnd(at);
            continue;
        }
        std::vector<zel_PropertyObject*> next;
        if (cable) {
            cables.append(at);
            inCables.insert(at);
            zel_PropertyObject* a = nullptr;
            zel_PropertyObject* e = nullptr;
            cableEnds(at, a, e);
            for (zel_PropertyObject* end : {a, e})
                if (end)
                    next.push_back(end);
        } else {
            addEnd(at);
            vc_Collection<zel_PropertyObject> around;
            cablesAtObject(at, around);
            for (std::uint32_t i = 0; i < around.count(); ++i)
                next.push_back(around.at(i));
        }
        for (auto it = next.rbegin(); it != next.rend(); ++it)
            pending.push_back(*it);
    }
}

zel_PropertyObject* owu_ElectricUtil::feedingCabinet(zel_PropertyObject* object,
                                                     vc_SSPCollection<zel_PropertyObject>& visited)
{
    if (!object)
        return nullptr;
    // The first cabinet at an end of a cable, or directly above a terminal
    // row there; else on from the ends not yet visited, depth first. A
    // frame keeps one object's cables and how far they are looked at, so a
    // long chain cannot exhaust the call stack.
    struct Frame {
        zel_PropertyObject* object = nullptr;
        vc_Collection<zel_PropertyObject> cables;
        std::uint32_t cable = 0;
        int step = 0;
        zel_PropertyObject* a = nullptr;
        zel_PropertyObject* e = nullptr;
    };
    const auto cabinetAt = [](zel_PropertyObject* end) -> zel_PropertyObject* {
        if (typeIs(end, "ZEL-CABI"))
            return end;
        if (!typeIs(end, "ZEL-TROW"))
            return nullptr;
        vc_Collection<zel_PropertyObject> holders;
        const zel_TypeNumberList none;
        end->collectMajorObjects(holders, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, none, none);
        for (std::uint32_t i = 0; i < holders.count(); ++i)
            if (typeIs(holders.at(i), "ZEL-CABI"))
                return holders.at(i);
        return nullptr;
    };
    std::vector<Frame> stack;
    const auto enter = [&](zel_PropertyObject* at) {
        visited.insert(at);
        stack.emplace_back();
        stack.back().object = at;
        cablesAtObject(at, stack.back().cables);
    };
    enter(object);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.cable >= frame.cables.count()) {
            stack.pop_back();
            continue;
        }
        if (frame.step == 0) {
            cableEnds(frame.cables.at(frame.cable), frame.a, frame.e);
            for (zel_PropertyObject* end : {frame.a, frame.e})
                if (end && end != frame.object)
                    if (zel_PropertyObject* cabinet = cabinetAt(end))
                        return cabinet;
            frame.step = 1;
        } else if (frame.step == 1) {
            frame.step = 2;
            if (frame.a && !visited.contains(frame.a))
                enter(frame.a);
        } else {
            zel_PropertyObject* e = frame.e;
            frame.step = 0;
            ++frame.cable;
            if (e && !visited.contains(e))
                enter(e);
        }
    }
    return nullptr;
}

void owu_ElectricUtil::orderCableEnds(zel_PropertyObject*& aEnd, zel_PropertyObject*& eEnd)
{
    if (!aEnd || !eEnd)
        return;
    const bool aSide = isCabinetOrRow(aEnd);
    const bool eSide = isCabinetOrRow(eEnd);
    bool swap = false;
    if (aSide && eSide) {
        bool hasFirst = false;
        bool hasSecond = false;
        const std::wstring first =
            plantNumber(aEnd, typeIs(aEnd, "ZEL-CABI") ? L"OJM_PLANTNO" : L"OJM_CALCPLANTNO", hasFirst);
        const std::wstring second =
            plantNumber(eEnd, typeIs(eEnd, "ZEL-CABI") ? L"OJM_PLANTNO" : L"OJM_CALCPLANTNO", hasSecond);
        if (hasFirst && hasSecond) {
            const bool firstCvc = std::wcsncmp(first.c_str(), L"CVC", 3) == 0;
            const bool secondCvc = std::wcsncmp(second.c_str(), L"CVC", 3) == 0;
            swap = (firstCvc && !secondCvc) || naturallyAfter(first, second);
        }
    } else if (aSide != eSide) {
        swap = eSide;
    } else {
        bool hasFirst = false;
        bool hasSecond = false;
        const std::wstring first = plantNumber(aEnd, L"OJM_CALCPLANTNO", hasFirst);
        const std::wstring second = plantNumber(eEnd, L"OJM_CALCPLANTNO", hasSecond);
        swap = hasFirst && hasSecond && naturallyAfter(first, second);
    }
    if (swap) {
        zel_PropertyObject* held = aEnd;
        aEnd = eEnd;
        eEnd = held;
    }
}
