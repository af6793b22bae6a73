// Cabinet-internal cables, the circuit counters of cables and the reversing
// of cables and wires.
#include "owu_ElectricUtil.h"

#include "ow_GlobalContext.h"
#include "owu_ElectricSupport.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManagerRules.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_WorldObject.h"

#include <map>
#include <string>

using namespace owu_electric;

namespace electric_cabinet {

// Link kind of a point's connection markers in drawings.
constexpr int kMarkerLink = 0x400;

bool isRelayOrContact(const zel_PropertyObject* object)
{
    return typeIs(object, "ZEL-RLAY") || typeIs(object, "ZEL-CONT");
}

// A terminal row, terminal, relay or contact stands for the last cabinet
// above the first area that holds it; other ends stay as they are.
zel_PropertyObject* cabinetOfEnd(zel_PropertyObject* end)
{
    if (!(typeIs(end, "ZEL-TROW") || typeIs(end, "ZEL-TERM") || isRelayOrContact(end)))
        return end;
    vc_Collection<zel_PropertyObject> holders;
    bySpec(end, " ;MAJOR;STRUCTURE,COMPOSITE;;", holders);
    for (std::uint32_t i = 0; i < holders.count(); ++i) {
        if (!typeIs(holders.at(i), "ZEL-AREA"))
            continue;
        vc_Collection<zel_PropertyObject> above;
        bySpec(holders.at(i), " ;MAJOR;STRUCTURE,COMPOSITE;;ZEL-CABI", above);
        zel_PropertyObject* cabinet = nullptr;
        for (std::uint32_t j = 0; j < above.count(); ++j)
            if (typeIs(above.at(j), "ZEL-CABI"))
                cabinet = above.at(j);
        return cabinet ? cabinet : end;
    }
    return end;
}

bool underInternalGroup(zel_PropertyObject* cable)
{
    vc_Collection<zel_PropertyObject> groups;
    majorsOf(cable, ow_LinkKind::STRUCTURE, "VCE-RCAB", groups);
    return groups.count() != 0;
}

void showMessage(const char* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

// Whether the points "1" and "2" of the object may change places: one or
// two points, none of them shown in a drawing. A refusal is reported.
bool maySwapPoints(zel_ObjectWithGraphic* object, vc_Collection<zel_ConnectionPoint>& points)
{
    object->getConnectionPoints(points);
    if (points.count() == 0 || points.count() > 2) {
        showMessage("TEXT_NOCONNECTIONPOINT");
        return false;
    }
    const zel_TypeNumberList none;
    for (std::uint32_t i = 0; i < points.count(); ++i) {
        vc_Collection<zel_PropertyObject> markers;
        if (points.at(i))
            points.at(i)->collectSubObjects(markers, kMarkerLink, none, none);
        if (markers.count() != 0) {
            showMessage("TEXT_CONNECTIONPOINTINGRAPHIC");
            return false;
        }
    }
    return true;
}

void swapPoints(const vc_Collection<zel_ConnectionPoint>& points)
{
    for (std::uint32_t i = 0; i < points.count(); ++i) {
        zel_ConnectionPoint* point = points.at(i);
        if (!point)
            continue;
        const std::wstring name = vc_wide(point->name());
        if (name == L"1")
            point->setName(zel_UcString(L"2"));
        else if (name == L"2")
            point->setName(zel_UcString(L"1"));
    }
}

bool swapPointsOf(zel_PropertyObject* object)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!graphic)
        return false;
    vc_Collection<zel_ConnectionPoint> points;
    if (!maySwapPoints(graphic, points))
        return false;
    swapPoints(points);
    return true;
}

}  // namespace electric_cabinet

using namespace electric_cabinet;

bool owu_ElectricUtil::fileCabinetInternalCable(zel_PropertyObject* cableOrWire)
{
    if (!cableOrWire)
        return false;
    zel_PropertyObject* a = nullptr;
    zel_PropertyObject* e = nullptr;
    if (typeIs(cableOrWire, "ZEL-ECAB")) {
        cableEnds(cableOrWire, a, e);
    } else if (typeIs(cableOrWire, "ZEL-WIRE")) {
        zel_String aLabel;
        zel_String eLabel;
        wireEnds(cableOrWire, a, e, aLabel, eLabel);
    }
    a = cabinetOfEnd(a);
    e = cabinetOfEnd(e);
    // A relay or contact that is not in an area of the cabinet at the other
    // end still counts as that cabinet's.
    if (a && e && a != e && typeIs(e, "ZEL-CABI") && isRelayOrContact(a))
        a = e;
    if (a && e && a != e && typeIs(a, "ZEL-CABI") && isRelayOrContact(e))
        e = a;
    if (!a || a != e)
        return false;
    vc_Collection<zel_PropertyObject> groups;
    subsOf(a, ow_LinkKind::STRUCTURE, "VCE-RCAB", groups);
    if (groups.count() != 1)
        return true;
    zel_PropertyObject* group = groups.at(0);
    vc_Collection<zel_PropertyObject> filed;
    majorsOf(cableOrWire, ow_LinkKind::STRUCTURE, "VCE-RCAB", filed);
    if (holds(filed, group))
        return true;
    // The session's object manager decides whether the link may be made
    // (write protection, rights); without one the link is made as asked.
    zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
    if (rules.hasObjectManager() && rules.mayLink(group, cableOrWire) == 0)
        return true;
    group->addSubObject(cableOrWire, ow_LinkKind::STRUCTURE);
    return true;
}

void owu_ElectricUtil::refreshCableNumbering(zel_PropertyObject* object)
{
    if (!object)
        return;
    vc_Collection<zel_PropertyObject> list;
    list.append(object);
    const zel_TypeNumberList none;
    object->collectSubObjectsDeep(list, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, none, none, 0);

    for (std::uint32_t i = 0; i < list.count(); ++i) {
        zel_PropertyObject* wire = list.at(i);
        if (!typeIs(wire, "ZEL-WIRE"))
            continue;
        vc_Collection<zel_PropertyObject> cables;
        majorsOf(wire, ow_LinkKind::COMPOSITE, "ZEL-ECAB", cables);
        fileCabinetInternalCable(cables.count() == 1 ? cables.at(0) : wire);
    }

    // Which cables lie under a group of internal cables, asked once each.
    std::map<zel_PropertyObject*, bool> internal;
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        zel_PropertyObject* cable = list.at(i);
        if (!typeIs(cable, "ZEL-ECAB") || internal.count(cable))
            continue;
        internal[cable] = underInternalGroup(cable);
        if (internal[cable] && getPropertyValueOf(cable, L"COUNTABLEFLAG").wstr() == L"1")
            cable->setPropertyValue(vc_String(L"OJM_PCIRCCOUNTER"), L"0");
    }

    // The counter is the running position of the cable among the cables of
    // its prefix; one count per prefix keeps this linear in the list.
    std::map<std::wstring, int> seen;
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        zel_PropertyObject* at = list.at(i);
        if (typeIs(at, "ZEL-ECAB") && !internal[at]) {
            const std::wstring number = getPropertyValueOf(at, L"OJM_CALCCABLENO").wstr();
            const std::wstring prefix = number.substr(0, number.find(L'.'));
            const int count = ++seen[prefix];
            if (getPropertyValueOf(at, L"COUNTABLEFLAG").wstr() == L"1")
                at->setPropertyValue(vc_String(L"OJM_PCIRCCOUNTER"), std::to_wstring(count).c_str());
        }
        if (zel_OwnedProperty view{at, zel_UcString(L"P_viewstring")}) {
            view->setValue(L"$empty$");
            at->setProperty(view.get(), false);
        }
    }

    vc_SSPCollection<zel_PropertyObject> done;
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        zel_PropertyObject* at = list.at(i);
        at->recalculate(done, true, true, true);
        if (!typeIs(at, "ZEL-WIRE"))
            continue;
        vc_Collection<zel_PropertyObject> connected;
        at->collectSubObjects(connected, ow_LinkKind::CONNECTED, none, none);
        for (std::uint32_t j = 0; j < connected.count(); ++j)
            if (connected.at(j))
                connected.at(j)->recalculate(done, true, true, true);
    }
}

void owu_ElectricUtil::reverseCable(zel_PropertyObject* cable)
{
    if (!typeIs(cable, "ZEL-ECAB"))
        return;
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(cable);
    if (!graphic)
        return;
    // The cable's own points are checked before anything changes: a cable
    // that may not be reversed keeps its wires as they are.
    vc_Collection<zel_ConnectionPoint> points;
    if (!maySwapPoints(graphic, points))
        return;
    vc_Collection<zel_PropertyObject> wires;
    subsOf(cable, ow_LinkKind::COMPOSITE, "ZEL-WIRE", wires);
    for (std::uint32_t i = 0; i < wires.count(); ++i)
        reverseWire(wires.at(i));
    swapPoints(points);
}

void owu_ElectricUtil::reverseWire(zel_PropertyObject* wire)
{
    if (!dynamic_cast<zel_WorldObject*>(wire) || !typeIs(wire, "ZEL-WIRE"))
        return;
    swapPointsOf(wire);
}
