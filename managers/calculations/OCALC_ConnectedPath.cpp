// CONNECTEDPATH: the walk from an object's connection points along connected
// points, through the connections shown in drawings of one view type, to the
// first object of a target type, whose property value it copies.

#include "OCALC_named.h"

#include "vc_Settings.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_XConnectionMarker.h"

#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

using namespace calcmgr;

namespace {

const int kMarkerLinks = 0x400;

struct PathWalk {
    zel_CalculationManager* manager = nullptr;
    zel_PropertyObject* start = nullptr;
    zel_String viewType;
    std::vector<std::wstring> targets;
    std::vector<std::wstring> stops;
    std::wstring conditions;  // ","-separated groups; empty: none
    long limit = 0;

    // Whether one of the point's markers lies in a drawing of the view type.
    bool qualifies(zel_ConnectionPoint* point) const
    {
        vc_Collection<zel_PropertyObject> markers;
        point->collectSubObjects(markers, kMarkerLinks, zel_TypeNumberList(), zel_TypeNumberList());
        for (uint32_t i = 0; i < markers.count(); ++i)
            if (manager->drawingViewType(dynamic_cast<zel_XCadObject*>(markers.at(i))) == viewType)
                return true;
        return false;
    }

    bool isTarget(zel_PropertyObject* object) const
    {
        if (!named::hasTypeIn(targets, object))
            return false;
        if (conditions.empty())
            return true;
        int counter = 0;
        manager->testObjectCondition(start, object, zel_UcTokenString(conditions.c_str(), L","), &counter);
        return counter != 0;
    }

    // Depth first from the point; each object is entered once. The walk keeps
    // its own stack, so a long path cannot exhaust the call stack.
    zel_PropertyObject* walk(zel_ConnectionPoint* from)
    {
        struct Frame {
            std::vector<zel_ConnectionPoint*> partners;
            std::size_t nextPartner = 0;
            std::vector<zel_ConnectionPoint*> onward;  // the points of the object last entered
            std::size_t nextOnward = 0;
            bool branch = false;
        };
        std::unordered_set<zel_PropertyObject*> visited;
        long depth = 0;
        std::vector<Frame> stack;
        // A frame for the point, or none when it is a branch beyond the limit.
        const auto enter = [&](zel_ConnectionPoint* point) {
            Frame frame;
            frame.partners = named::connectedTo(point);
            if (frame.partners.size() >= 2) {
                int branches = 0;
                for (zel_ConnectionPoint* partner : frame.partners)
                    if (qualifies(partner) && partner->getGraphicObject())
                        ++branches;
                if (branches >= 2) {
                    if (limit > 0 && depth + 1 >= limit)
                        return;
                    ++depth;
                    frame.branch = true;
                }
            }
            stack.push_back(std::move(frame));
        };
        enter(from);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.nextOnward < frame.onward.size()) {
                zel_ConnectionPoint* next = frame.onward[frame.nextOnward++];
                enter(next);
                continue;
            }
            if (frame.nextPartner == frame.partners.size()) {
                if (frame.branch)
                    --depth;
                stack.pop_back();
                continue;
            }
            zel_ConnectionPoint* arrived = frame.partners[frame.nextPartner++];
            if (!qualifies(arrived))
                continue;
            zel_PropertyObject* owner = arrived->getGraphicObject();
            if (!owner || named::hasTypeIn(stops, owner))
                continue;
            if (isTarget(owner))
                return owner;
            if (!visited.insert(owner).second)
                continue;
            // On from the owner's other points; through a cross reference also
            // from the point it was reached at.
            const bool reference = owner->type() == zel_String("ZEL-CREF");
            frame.onward.clear();
            frame.nextOnward = 0;
            for (zel_ConnectionPoint* point : named::pointsOf(owner))
                if (point != arrived || reference)
                    frame.onward.push_back(point);
        }
        return nullptr;
    }
};

}  // namespace

zel_Property* zel_CalculationManager::connectedPath(zel_PropertyObject* object, const zel_String&, zel_Property* value)
{
    if (!object || !value)
        return nullptr;
    const zel_Formula::Words arguments = named::argumentsOf(ws(value->resolvedFormula(nullptr)), L"CONNECTEDPATH");
    if (arguments.size() < 3)
        return nullptr;

    PathWalk walk;
    walk.manager = this;
    walk.start = object;
    const std::wstring limitText = settings::WaySearchMaxIterations.text().wstr();
    walk.limit = limitText.empty() ? 0 : std::wcstol(limitText.c_str(), nullptr, 10);
    const std::size_t dot = arguments[0].find(L'.');
    const std::wstring property = dot == std::wstring::npos ? std::wstring() : arguments[0].substr(dot + 1);
    // Type codes are compared as codes: looking them up as type numbers
    // would give codes the type manager does not know new numbers, a write
    // on every read.
    walk.targets = named::typeCodesOf(arguments[0].substr(0, dot));
    walk.viewType = zel_String(arguments[1].c_str());
    if (arguments.size() > 3)
        walk.stops = named::typeCodesOf(arguments[3]);
    for (std::size_t i = 4; i < arguments.size(); ++i)
        walk.conditions += (walk.conditions.empty() ? L"" : L",") + arguments[i];

    std::vector<zel_ConnectionPoint*> starts;
    if (arguments[2] == L"*") {
        starts = named::pointsOf(object);
        if (starts.empty())
            return nullptr;
    } else {
        auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
        starts.push_back(graphic ? graphic->findConnectionPoint(zel_String(arguments[2].c_str())) : nullptr);
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
        zel_PropertyObject* found = starts[i] ? walk.walk(starts[i]) : nullptr;
        if (zel_Property* read = found ? fetch(found, property) : nullptr) {
            const std::wstring text = valueOf(read);
            if (!text.empty())
                registerLinkedValueText(object, found, read, value);
            release(found, read);
            value->setValue(text.c_str());
            return value;
        }
        if (i + 1 == starts.size()) {
            value->setValue(L"");
            return value;
        }
    }
    return nullptr;
}
