// Re-tracing network way objects along the wires.

#include "qbr_OjmWayTools.h"
#include "qbr_OjmWaySearch.h"

#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "zel_ObjectManager.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

#include <set>
#include <vector>

namespace qbr_waytools {

InteractiveSelection::InteractiveSelection()
    : m_previous(ow_GlobalContext::instance().kernelState().isInteractiveSelection())
{
    ow_GlobalContext::instance().kernelState().setInteractiveSelection(true);
}

InteractiveSelection::~InteractiveSelection()
{
    ow_GlobalContext::instance().kernelState().setInteractiveSelection(m_previous);
}

}  // namespace qbr_waytools

zel_PropertyObject* qbr_OjmWayTools::otherEnd(zel_PropertyObject* wire, zel_PropertyObject* passOver)
{
    return qbr_OjmWaySearch::otherEnd(wire, passOver);
}

bool qbr_OjmWayTools::retraceWay(zel_PropertyObject* way)
{
    if (!typeIs(way, "ZEL-NDSW"))
        return false;
    const zel_TokenString codes("ZEL-TERM;ZEL-ENDD", ";");
    vc_Collection<zel_PropertyObject> members;
    way->collectSubObjectsBySpec(members, ow_LinkKind::STRUCTURE, codes, codes);
    if (members.count() == 0 || !way->typeManager())
        return false;
    // Without an object manager no member could be put back: the way stays as it is.
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    if (!objects)
        return false;

    // Two objects joined by two wires, or any closed loop, would turn the
    // trace forever: it ends at the first object met again.
    std::vector<zel_PropertyObject*> traced;
    std::set<zel_PropertyObject*> visited{members.at(0)};
    zel_PropertyObject* current = members.at(0);
    zel_PropertyObject* previousWire = nullptr;
    while (zel_PropertyObject* end = qbr_OjmWaySearch::nextAlongWires(current, previousWire, visited)) {
        traced.push_back(end);
        current = end;
    }

    for (std::uint32_t i = 1; i < members.count(); ++i)
        way->removeSubObject(members.at(i), ow_LinkKind::STRUCTURE);
    qbr_waytools::InteractiveSelection selection;
    for (zel_PropertyObject* object : traced)
        if (const int kind = objects->mayLink(way, object))
            way->addSubObject(object, kind);
    return true;
}

bool qbr_OjmWayTools::retraceWays(zel_PropertyObject* object, std::int64_t& count)
{
    count = 0;
    if (!object)
        return true;
    const zel_TokenString codes("ZEL-NDSW", ";");
    vc_Collection<zel_PropertyObject> ways;
    object->collectSubObjectsBySpec(ways, ow_LinkKind::STRUCTURE, codes, codes);
    for (std::uint32_t i = 0; i < ways.count(); ++i)
        if (retraceWay(ways.at(i)))
            ++count;
    return true;
}
