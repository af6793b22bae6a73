// The connection walks of the wire calculations (objects at a point, the net
// of wires, the values of connected objects under a re-entry guard), and the
// term splitting and point reading the formula engine uses.

#include "OCALCMGR_detail.h"

#include "zel_ConnectionPoint.h"
#include "zel_Magnitude.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Point.h"

#include <cwchar>
#include <unordered_set>
#include <vector>

using namespace calcmgr;

namespace {

// The owners of the points connected to the object's point of that name
// (every point for an empty name), in stored order, with repeats.
void ownersAtPoint(zel_PropertyObject* object, const zel_String& pointName, std::vector<zel_PropertyObject*>& owners)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!graphic)
        return;
    vc_Collection<zel_ConnectionPoint> points;
    if (pointName.length() == 0) {
        graphic->getConnectionPoints(points);
    } else if (zel_ConnectionPoint* point = graphic->findConnectionPoint(pointName)) {
        points.append(point);
    }
    for (uint32_t i = 0; i < points.count(); ++i) {
        if (!points.at(i))
            continue;
        vc_Collection<zel_ConnectionPoint> partners;
        points.at(i)->getConnectedPoints(partners);
        for (uint32_t j = 0; j < partners.count(); ++j)
            if (partners.at(j))
                if (zel_PropertyObject* owner = partners.at(j)->getGraphicObject())
                    owners.push_back(owner);
    }
}

// The wires that one end of a wire leads to: the objects connected to every
// point of each object at that end, in order, with repeats.
std::vector<zel_PropertyObject*> candidatesAt(zel_PropertyObject* wire, const char* end)
{
    std::vector<zel_PropertyObject*> atEnd;
    std::vector<zel_PropertyObject*> seen;
    ownersAtPoint(wire, zel_String(end), atEnd);
    std::vector<zel_PropertyObject*> candidates;
    for (zel_PropertyObject* object : atEnd) {
        // Each object at the end counts once, as collectObjectsAtPoint gives it.
        bool known = false;
        for (zel_PropertyObject* done : seen)
            known = known || done == object;
        if (known)
            continue;
        seen.push_back(object);
        std::vector<zel_PropertyObject*> around;
        ownersAtPoint(object, zel_String(""), around);
        for (zel_PropertyObject* next : around)
            if (next->type() == zel_String("ZEL-WIRE"))
                candidates.push_back(next);
    }
    return candidates;
}

// The guard of collectConnectedValues: the objects an owning walk has
// entered, and whether one is under way.
std::vector<zel_PropertyObject*>& guardedObjects()
{
    static std::vector<zel_PropertyObject*> objects;
    return objects;
}
bool g_walkUnderWay = false;

}  // namespace

void zel_CalculationManager::collectObjectsAtPoint(zel_PropertyObject* object, const zel_String& pointName,
                                                   vc_Collection<zel_PropertyObject>& result)
{
    std::vector<zel_PropertyObject*> owners;
    ownersAtPoint(object, pointName, owners);
    for (zel_PropertyObject* owner : owners)
        result.appendIfAbsent(owner);
}

void zel_CalculationManager::collectWireNet(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& result)
{
    if (!object)
        return;
    std::unordered_set<zel_PropertyObject*> inResult;
    for (uint32_t i = 0; i < result.count(); ++i)
        inResult.insert(result.at(i));
    if (inResult.insert(object).second)
        result.append(object);
    // Depth first with a stack of its own: each frame is a wire, the end it
    // is at and the wires found there; a wire met that is not yet in the
    // result is appended and entered at once, before its frame goes on.
    struct Frame {
        zel_PropertyObject* wire;
        int end;  // 0: point "1", 1: point "2"
        std::vector<zel_PropertyObject*> candidates;
        std::size_t next;
    };
    std::vector<Frame> stack;
    stack.push_back({object, 0, candidatesAt(object, "1"), 0});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.candidates.size()) {
            if (frame.end == 0) {
                frame.end = 1;
                frame.candidates = candidatesAt(frame.wire, "2");
                frame.next = 0;
            } else {
                stack.pop_back();
            }
            continue;
        }
        zel_PropertyObject* wire = frame.candidates[frame.next++];
        if (!inResult.insert(wire).second)
            continue;
        result.append(wire);
        stack.push_back({wire, 0, candidatesAt(wire, "1"), 0});
    }
}

int zel_CalculationManager::collectConnectedValues(zel_PropertyObject* object, const zel_String& name,
                                                   zel_UcTokenString& list)
{
    if (!object)
        return -1;
    // The owning call clears the guard however it ends, so an error thrown
    // by a connected object's calculation cannot leave every later walk of
    // the process answering 0.
    struct Owner {
        bool owns = false;
        ~Owner()
        {
            if (owns) {
                guardedObjects().clear();
                g_walkUnderWay = false;
            }
        }
    } owner;
    if (!g_walkUnderWay) {
        g_walkUnderWay = true;
        owner.owns = true;
    }
    std::vector<zel_PropertyObject*>& guard = guardedObjects();
    for (zel_PropertyObject* walked : guard)
        if (walked == object)
            return 0;
    guard.push_back(object);

    vc_Collection<zel_PropertyObject> connected;
    directSubs(object, ow_LinkKind::CONNECTED, zel_TokenString("", ";"), connected);
    const std::wstring property = ws(name);
    std::wstring joined;
    bool any = !ws(list).empty();
    if (any)
        joined = ws(list);
    for (uint32_t i = 0; i < connected.count(); ++i) {
        zel_PropertyObject* other = connected.at(i);
        zel_Property* value = other ? fetch(other, property) : nullptr;
        if (!value)
            continue;
        const std::wstring text = valueOf(value);
        release(other, value);
        if (text.empty())
            continue;
        joined += any ? L"  " + text : text;
        any = true;
    }
    if (any)
        list = zel_UcTokenString(joined.c_str(), L"  ");
    return int(connected.count());
}

const wchar_t* zel_CalculationManager::findOutsideBackquotes(const wchar_t* text, wchar_t c)
{
    if (!text)
        return nullptr;
    bool quoted = false;
    for (const wchar_t* at = text; *at; ++at) {
        if (*at == L'`')
            quoted = !quoted;
        else if (!quoted && *at == c)
            return at;
    }
    return nullptr;
}

bool zel_CalculationManager::copyTerm(const wchar_t* text, wchar_t c, wchar_t* buffer, int capacity)
{
    if (capacity <= 0 || !buffer)
        return false;
    if (!text)
        text = L"";
    const wchar_t* end = findOutsideBackquotes(text, c);
    const std::size_t length = end ? std::size_t(end - text) : std::wcslen(text);
    if (length > std::size_t(capacity - 1)) {
        // As much of the message as fits, always zero-ended: a buffer too
        // small for the whole message is never written beyond its end.
        static const wchar_t message[] = L"Term too long";
        const std::size_t fits = std::min<std::size_t>(std::size_t(capacity - 1), std::wcslen(message));
        std::wmemcpy(buffer, message, fits);
        buffer[fits] = L'\0';
        return false;
    }
    std::wmemcpy(buffer, text, length);
    buffer[length] = L'\0';
    return true;
}

bool zel_CalculationManager::readPointInMetres(zel_Point& point, zel_PropertyObject* object, const wchar_t* xName,
                                               const wchar_t* yName, const wchar_t* zName)
{
    if (!object)
        return false;
    zel_Property* values[3] = {fetch(object, xName), fetch(object, yName), fetch(object, zName)};
    const bool all = values[0] && values[1] && values[2];
    double metres[3] = {};
    if (all)
        for (int i = 0; i < 3; ++i)
            metres[i] = values[i]->magnitude().valueIn(zel_UcString(L"m"));
    for (zel_Property*& value : values)
        release(object, value);
    if (!all)
        return false;
    point.setX(metres[0]);
    point.setY(metres[1]);
    point.setZ(metres[2]);
    return true;
}
