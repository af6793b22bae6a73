// What lies at a connection point of a schematic object: the walk along the
// line that starts there (through two-point lines, the joins of nodes and
// the partner of a cross reference), and the texts of the point families
// that join values of the objects found ("A_USAGE", "B_TARGET", "C_WIRE" ...).

#include "OCALC_named.h"

#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

using namespace calcmgr;

struct zel_CalculationManager::WalkVisits {
    std::unordered_set<zel_PropertyObject*> entered;
};

namespace {

template <class T>
std::vector<T*> withoutNulls(vc_Collection<T>& found)
{
    std::vector<T*> list;
    for (uint32_t i = 0; i < found.count(); ++i)
        if (found.at(i))
            list.push_back(found.at(i));
    return list;
}

}  // namespace

namespace calcmgr::named {

std::vector<zel_ConnectionPoint*> pointsOf(zel_PropertyObject* object)
{
    vc_Collection<zel_ConnectionPoint> found;
    if (auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object))
        graphic->getConnectionPoints(found);
    return withoutNulls(found);
}

std::vector<zel_ConnectionPoint*> connectedTo(zel_ConnectionPoint* point)
{
    vc_Collection<zel_ConnectionPoint> found;
    if (point)
        point->getConnectedPoints(found);
    return withoutNulls(found);
}

zel_PropertyObject* ownerOf(zel_ConnectionPoint* point)
{
    return point ? point->getGraphicObject() : nullptr;
}

std::wstring pointName(zel_ConnectionPoint* point)
{
    return point ? ws(point->name()) : std::wstring();
}

zel_ConnectionPoint* namedPoint(zel_PropertyObject* object, const std::wstring& name)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    return graphic ? graphic->findConnectionPoint(zel_String((name).c_str())) : nullptr;
}

std::wstring textOr(zel_PropertyObject* object, const std::wstring& name, bool& present)
{
    zel_Property* value = fetch(object, name);
    present = value != nullptr;
    const std::wstring text = value ? valueOf(value) : std::wstring();
    release(object, value);
    return text;
}

}  // namespace calcmgr::named

using namespace calcmgr::named;

namespace {

bool isJoint(zel_PropertyObject* object)
{
    return typeIs(object, "ZEL-NODE") || typeIs(object, "ZEL-CREF");
}

// The points a node leads to from the point it is entered at: each node
// type is a list of joins, entering at one end of a join leads out at the
// other, in the order the joins are listed.
std::vector<std::wstring> nodeExits(const std::wstring& nodeType, const std::wstring& entry)
{
    static const struct {
        const wchar_t* type;
        const wchar_t* joins;  // pairs of point names
    } kTypes[] = {
        {L"ACBC", L"ACBC"},     {L"ACAB", L"ACAB"},     {L"ABBC", L"ABBC"},     {L"ABACAD", L"ABACAD"},
        {L"CACBCD", L"CACBCD"}, {L"ABACDC", L"ABACDC"}, {L"ACABDC", L"ACABDC"}, {L"ACADBC", L"ACADBC"},
    };
    std::vector<std::wstring> exits;
    for (const auto& known : kTypes) {
        if (nodeType != known.type)
            continue;
        const std::wstring joins = known.joins;
        for (std::size_t i = 0; i + 1 < joins.size(); i += 2) {
            const std::wstring first(1, joins[i]);
            const std::wstring second(1, joins[i + 1]);
            if (entry == first)
                exits.push_back(second);
            else if (entry == second)
                exits.push_back(first);
        }
    }
    // The joins of a node are named in point order: the exits too.
    std::sort(exits.begin(), exits.end());
    return exits;
}

// The points by which the walk leaves the object it entered at the entry.
std::vector<zel_ConnectionPoint*> exitsOf(zel_PropertyObject* object, zel_ConnectionPoint* entry)
{
    std::vector<zel_ConnectionPoint*> exits;
    const std::vector<zel_ConnectionPoint*> points = pointsOf(object);
    if (typeIs(object, "ZEL-CREF")) {
        const std::vector<zel_PropertyObject*> partners = subsOf(object, ow_LinkKind::CONNECTED, "ZEL-CREF");
        if (partners.size() == 1)
            for (zel_ConnectionPoint* point : pointsOf(partners.front()))
                if (point != entry)
                    exits.push_back(point);
    } else if (typeIs(object, "ZEL-NODE")) {
        zel_Property* nodeType = fetch(object, L"NODE_TYPE");
        if (nodeType)
            for (const std::wstring& name : nodeExits(valueOf(nodeType), pointName(entry)))
                if (zel_ConnectionPoint* exit = namedPoint(object, name))
                    exits.push_back(exit);
        release(object, nodeType);
    } else if (points.size() == 2) {
        exits.push_back(entry == points[0] ? points[1] : points[0]);
    } else if (points.size() == 1) {
        exits.push_back(entry);
    }
    return exits;
}

}  // namespace

void zel_CalculationManager::walkConnection(zel_PropertyObject* object, zel_ConnectionPoint* entry,
                                            vc_Collection<zel_ConnectionPoint>& endPoints)
{
    WalkVisits visited;
    walkConnectionStep(object, entry, endPoints, visited);
}

void zel_CalculationManager::walkConnectionStep(zel_PropertyObject* object, zel_ConnectionPoint* entry,
                                                vc_Collection<zel_ConnectionPoint>& endPoints, WalkVisits& visited)
{
    // Each task either enters an object at a point or gives an end point.
    // An entered object's tasks are pushed in reverse, so they run in the
    // order a recursive walk takes them and the end points come out in that
    // order.
    struct Task {
        zel_PropertyObject* object;
        zel_ConnectionPoint* point;
        bool end;
    };
    std::vector<Task> tasks{{object, entry, false}};
    std::vector<Task> found;
    while (!tasks.empty()) {
        const Task task = tasks.back();
        tasks.pop_back();
        if (task.end) {
            endPoints.append(task.point);
            continue;
        }
        if (!task.object || !task.point || !visited.entered.insert(task.object).second)
            continue;
        found.clear();
        for (zel_ConnectionPoint* exit : exitsOf(task.object, task.point)) {
            const std::vector<zel_ConnectionPoint*> onward = connectedTo(exit);
            zel_PropertyObject* exitOwner = ownerOf(exit);
            if (onward.size() == 1 && isJoint(ownerOf(onward.front()))) {
                found.push_back({ownerOf(onward.front()), onward.front(), false});
            } else if (typeIs(exitOwner, "ZEL-NODE")) {
                for (zel_ConnectionPoint* next : onward)
                    found.push_back({ownerOf(next), next, false});
            } else if (typeIs(exitOwner, "ZEL-CREF")) {
                for (zel_ConnectionPoint* next : onward)
                    if (!typeIs(ownerOf(next), "ZEL-CREF"))
                        found.push_back({ownerOf(next), next, false});
            } else {
                found.push_back({nullptr, exit, true});
            }
        }
        tasks.insert(tasks.end(), found.rbegin(), found.rend());
    }
}

void zel_CalculationManager::collectPointTargets(zel_PropertyObject* object, const zel_String& pointName,
                                                 vc_Collection<zel_ConnectionPoint>& nearPoints,
                                                 vc_Collection<zel_PropertyObject>& nearObjects,
                                                 vc_Collection<zel_ConnectionPoint>& farPoints,
                                                 vc_Collection<zel_PropertyObject>& farObjects)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    zel_ConnectionPoint* start = graphic ? graphic->findConnectionPoint(pointName) : nullptr;
    for (zel_ConnectionPoint* near : connectedTo(start)) {
        zel_PropertyObject* owner = ownerOf(near);
        if (!owner || typeIs(owner, "ZEL-TROW"))
            continue;
        nearPoints.append(near);
        nearObjects.append(owner);
        vc_Collection<zel_ConnectionPoint> ends;
        walkConnection(owner, near, ends);
        for (uint32_t i = 0; i < ends.count(); ++i)
            for (zel_ConnectionPoint* far : connectedTo(ends.at(i)))
                if (zel_PropertyObject* farOwner = ownerOf(far)) {
                    farPoints.append(far);
                    farObjects.append(farOwner);
                }
    }
}

namespace {

void appendEntry(std::wstring& joined, bool& any, const std::wstring& entry)
{
    if (any)
        joined += L";";
    joined += entry;
    any = true;
}

// The designation the far object gives the far point: "TERM_ID" of a
// terminal, else its "CONNECTION_" + the point's name.
std::wstring terminalPart(zel_PropertyObject* far, zel_ConnectionPoint* point, bool& present)
{
    if (typeIs(far, "ZEL-TERM") || typeIs(far, "ZEL-TDVC"))
        return textOr(far, L"TERM_ID", present);
    return textOr(far, L"CONNECTION_" + pointName(point), present);
}

struct Targets {
    vc_Collection<zel_ConnectionPoint> nearPoints;
    vc_Collection<zel_PropertyObject> nearObjects;
    vc_Collection<zel_ConnectionPoint> farPoints;
    vc_Collection<zel_PropertyObject> farObjects;

    Targets(zel_PropertyObject* object, const zel_String& pointName)
    {
        zel_CalculationManager::collectPointTargets(object, pointName, nearPoints, nearObjects, farPoints, farObjects);
    }

    // The entries that entryOf makes of each far object with its far point
    // (both given), joined with ";"; entryOf returns whether it made one.
    template <class EntryOf>
    std::wstring joinedAtFar(EntryOf entryOf)
    {
        std::wstring joined;
        bool any = false;
        for (uint32_t j = 0; j < farObjects.count() && j < farPoints.count(); ++j) {
            zel_PropertyObject* far = farObjects.at(j);
            zel_ConnectionPoint* point = farPoints.at(j);
            std::wstring entry;
            if (!far || !point || !entryOf(far, point, entry))
                continue;
            appendEntry(joined, any, entry);
        }
        return joined;
    }
};

bool given(zel_PropertyObject* object, zel_Property* value, const zel_String& name)
{
    return object && value && name.asChar() && name.asChar()[0] != '\0';
}

// The property of each object, joined; objects without it add nothing.
std::wstring joinedValues(vc_Collection<zel_PropertyObject>& objects, const std::wstring& name, bool signals)
{
    std::wstring joined;
    bool any = false;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* other = objects.at(i);
        if (!other)
            continue;
        const bool signal = signals && typeIs(other, "ZEL-PSIG");
        bool present = false;
        const std::wstring text = textOr(other, signal ? L"SIGNAL_NAME" : name, present);
        if (present)
            appendEntry(joined, any, text);
    }
    return joined;
}

}  // namespace

void zel_CalculationManager::targetValues(zel_PropertyObject* object, zel_Property* value,
                                          const zel_String& propertyName, const zel_String& pointName)
{
    if (!given(object, value, propertyName) || !given(object, value, pointName))
        return;
    Targets targets(object, pointName);
    const std::wstring name = ws(propertyName);
    value->setValueText(joinedValues(targets.farObjects, name, name == L"USAGE").c_str());
}

void zel_CalculationManager::targetDesignations(zel_PropertyObject* object, zel_Property* value,
                                                const zel_String& propertyName, const zel_String& pointName)
{
    if (!given(object, value, propertyName) || !given(object, value, pointName))
        return;
    Targets targets(object, pointName);
    const std::wstring name = ws(propertyName);
    const auto designation = [&](zel_PropertyObject* far, zel_ConnectionPoint* point, std::wstring& entry) {
        bool hasValue = false;
        entry = textOr(far, name, hasValue);
        if (!hasValue && name == L"DEVICE")
            entry = textOr(far, L"PLANT_BMK", hasValue);
        bool hasTerminal = false;
        const std::wstring terminal = terminalPart(far, point, hasTerminal);
        if (hasTerminal)
            entry += L":" + terminal;
        return hasValue || hasTerminal;
    };
    value->setValueText(targets.joinedAtFar(designation).c_str());
}

void zel_CalculationManager::lineValues(zel_PropertyObject* object, zel_Property* value, const zel_String& propertyName,
                                        const zel_String& pointName)
{
    if (!given(object, value, propertyName) || !given(object, value, pointName))
        return;
    Targets targets(object, pointName);
    zel_PropertyObject* first = targets.farObjects.count() > 0 ? targets.farObjects.at(0) : nullptr;
    const bool screen = first && ws(first->name()) == L"SCREEN";
    value->setValueText(
        joinedValues(screen ? targets.farObjects : targets.nearObjects, ws(propertyName), false).c_str());
}

void zel_CalculationManager::targetTerminals(zel_PropertyObject* object, zel_Property* value,
                                             const zel_String& pointName)
{
    if (!given(object, value, pointName))
        return;
    Targets targets(object, pointName);
    const auto terminal = [](zel_PropertyObject* far, zel_ConnectionPoint* point, std::wstring& entry) {
        bool present = false;
        entry = terminalPart(far, point, present);
        return present;
    };
    value->setValueText(targets.joinedAtFar(terminal).c_str());
}
