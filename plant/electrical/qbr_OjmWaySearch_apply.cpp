// A chosen way becomes a network way object ("ZEL-NDSW") that holds the
// way's end devices and terminals; the jumpers it needs become new wires in
// the cabinets of their areas.

#include "qbr_OjmWaySearch.h"
#include "qbr_OjmWayTools.h"

#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_TypeManager.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

#include <iterator>

namespace qbr_waysearch_apply {

zel_PropertyObject* firstDirect(zel_PropertyObject* object, bool major, const char* code)
{
    ow_TypeManager* types = object ? object->typeManager() : nullptr;
    if (!types)
        return nullptr;
    zel_TypeNumberList list;
    list.append(types->typeNumber(zel_String(code)));
    vc_Collection<zel_PropertyObject> found;
    if (major)
        object->collectMajorObjectsDeep(found, ow_LinkKind::STRUCTURE, list, list, 1);
    else
        object->collectSubObjectsDeep(found, ow_LinkKind::STRUCTURE, list, list, 1);
    return found.count() ? found.at(0) : nullptr;
}

// The point of that name, made (without point type) when the object has none.
zel_ConnectionPoint* pointOf(zel_ObjectWithGraphic* owner, const char* name)
{
    if (!owner)
        return nullptr;
    if (zel_ConnectionPoint* found = owner->findConnectionPoint(zel_String(name)))
        return found;
    return owner->createConnectionPoint(zel_String(name), zel_String(""));
}

}  // namespace qbr_waysearch_apply

bool qbr_OjmWaySearch::applyWay(long position, const vc_String& plantNumber)
{
    if (position < 1 || std::size_t(position) > wayDetails.size())
        return false;
    const std::vector<WayHop>& hops = std::next(wayDetails.begin(), position - 1)->second;
    if (hops.empty())
        return false;
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    zel_WorldObject* way = objects ? objects->createObject(L"ZEL-NDSW") : nullptr;
    if (!way)
        return false;
    qbr_waytools::InteractiveSelection selection;
    way->setPropertyValue(vc_String(L"OJM_PLANTNO"), plantNumber.asWChar());
    for (const WayHop& hop : hops) {
        zel_PropertyObject* member = typeIs(hop.area, "ZEL-ENDD") ? hop.area : hop.terminal;
        if (member)
            if (const int kind = objects->mayLink(way, member))
                way->addSubObject(member, kind);
        for (const auto& [arrival, departure] : hop.jumpers)
            addJumper(departure, arrival, hop.area);
    }
    return true;
}

bool qbr_OjmWaySearch::addJumper(zel_PropertyObject* departure, zel_PropertyObject* arrival, zel_PropertyObject* area)
{
    using qbr_waysearch_apply::firstDirect;
    if (!departure || !arrival || !area || !area->typeManager())
        return false;
    zel_PropertyObject* cabinet = firstDirect(area, true, "ZEL-CABI");
    zel_PropertyObject* container = firstDirect(cabinet, false, "VCE-RCAB");
    if (!container)
        return false;
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    zel_WorldObject* wire = objects ? objects->createObject(L"ZEL-WIRE") : nullptr;
    if (!wire)
        return false;
    connectJumper(wire, arrival, departure);
    wire->setPropertyValue(vc_String(L"WIRE_NUM"), L"pc");
    if (const int kind = objects->mayLink(container, wire))
        container->addSubObject(wire, kind);
    return true;
}

bool qbr_OjmWaySearch::connectJumper(zel_PropertyObject* wire, zel_PropertyObject* arrival,
                                     zel_PropertyObject* departure)
{
    using qbr_waysearch_apply::pointOf;
    zel_ConnectionPoint* arrivalA = pointOf(dynamic_cast<zel_ObjectWithGraphic*>(arrival), "A");
    zel_ConnectionPoint* departureE = pointOf(dynamic_cast<zel_ObjectWithGraphic*>(departure), "E");
    auto* jumper = dynamic_cast<zel_ObjectWithGraphic*>(wire);
    zel_ConnectionPoint* one = pointOf(jumper, "1");
    zel_ConnectionPoint* two = pointOf(jumper, "2");
    if (one && arrivalA)
        one->connect(arrivalA);
    if (two && departureE)
        two->connect(departureE);
    return true;
}
