// Cable sets put under signal groups, devices and earth objects: the set's
// contents move under the new owner and the set's cable is wired there.
#include "giu_SpecialLink.h"
#include "giu_SpecialLinkSupport.h"

#include "PClass.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "owu_ElectricUtil.h"
#include "vc_String.h"
#include "vc_ValueCollection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace giu_speciallink_cablesets {

using giu_speciallink::majorsOf;
using giu_speciallink::objectManager;
using giu_speciallink::Objects;
using giu_speciallink::pointOf;
using giu_speciallink::subsOf;

bool isFree(zel_ConnectionPoint* point)
{
    vc_Collection<zel_ConnectionPoint> connected;
    point->getConnectedPoints(connected);
    return connected.count() == 0;
}

// A wire's free end: its point "1" when free, a new "1" when missing, else
// likewise its point "2"; none when both are there and taken.
zel_ConnectionPoint* freeWireEnd(zel_PropertyObject* wire)
{
    for (const char* name : {"1", "2"}) {
        zel_ConnectionPoint* end = pointOf(wire, name, false);
        if (!end)
            return pointOf(wire, name, true);
        if (isFree(end))
            return end;
    }
    return nullptr;
}

std::wstring textOf(zel_PropertyObject* object, const wchar_t* name)
{
    const vc_String value = object->getPropertyValue(name);
    return value.asWChar() ? std::wstring(value.asWChar()) : std::wstring();
}

// Whether the object manager lets every object go under the owner; the kinds
// it gives are kept in kinds, in order. Nothing is linked when one is refused.
bool mayLinkAll(zel_PropertyObject* owner, const Objects& objects, std::vector<int>& kinds)
{
    zel_ObjectManager* manager = objectManager();
    if (!manager)
        return false;
    kinds.clear();
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        const int kind = manager->mayLink(owner, objects.at(i));
        if (kind == 0)
            return false;
        kinds.push_back(kind);
    }
    return true;
}

bool mayLink(zel_PropertyObject* owner, zel_PropertyObject* object)
{
    zel_ObjectManager* manager = objectManager();
    return manager && manager->mayLink(owner, object) != 0;
}

}  // namespace giu_speciallink_cablesets

void giu_SpecialLink::terminalRowsOfCable(zel_PropertyObject* cable, vc_Collection<zel_PropertyObject>& rows)
{
    using namespace giu_speciallink_cablesets;
    const Objects wires = subsOf(cable, ow_LinkKind::COMPOSITE, "ZEL-WIRE");
    for (std::uint32_t w = 0; w < wires.count(); ++w) {
        auto* wire = dynamic_cast<zel_ObjectWithGraphic*>(wires.at(w));
        if (!wire)
            continue;
        vc_Collection<zel_ConnectionPoint> points;
        wire->getConnectionPoints(points);
        for (std::uint32_t p = 0; p < points.count(); ++p) {
            vc_Collection<zel_ConnectionPoint> connected;
            points.at(p)->getConnectedPoints(connected);
            for (std::uint32_t c = 0; c < connected.count(); ++c) {
                zel_PropertyObject* owner = connected.at(c)->getGraphicObject();
                if (!typeIs(owner, "ZEL-TERM"))
                    continue;
                const Objects terminalRows = majorsOf(owner, ow_LinkKind::STRUCTURE, "ZEL-TROW");
                for (std::uint32_t r = 0; r < terminalRows.count(); ++r)
                    rows.appendIfAbsent(terminalRows.at(r));
            }
        }
    }
}

zel_PropertyObject* giu_SpecialLink::cabinetOf(zel_PropertyObject* object)
{
    using namespace giu_speciallink_cablesets;
    if (!object)
        return nullptr;
    Objects above;
    object->collectObjectsBySpec(above, zel_TokenString(" ;MAJOR;STRUCTURE;;", ";"), 0);
    for (std::uint32_t i = 0; i < above.count(); ++i)
        if (typeIs(above.at(i), "ZEL-CABI"))
            return above.at(i);
    return nullptr;
}

void giu_SpecialLink::assignCableSetToSignalGroup(zel_PropertyObject* signalGroup, zel_PropertyObject* cableSet)
{
    using namespace giu_speciallink_cablesets;
    zel_ObjectManager* manager = objectManager();
    if (!signalGroup || !cableSet || !manager || !typeIs(signalGroup, "VCE-SGRP") || !typeIs(cableSet, "ZEL-CSET"))
        return;
    const Objects contents = subsOf(cableSet, ow_LinkKind::STRUCTURE, nullptr);

    // The cable the new one runs parallel to: the one cable at the group's
    // objects of the kind the set serves, or the one that reaches the
    // terminal row the user picks.
    const char* partnerType = nullptr;
    for (std::uint32_t i = 0; i < contents.count() && !partnerType; ++i)
        if (!typeIs(contents.at(i), "ZEL-ECAB") && !typeIs(contents.at(i), "ZEL-WIRE"))
            partnerType = contents.at(i)->type().asChar();
    const Objects partners = subsOf(signalGroup, ow_LinkKind::STRUCTURE, partnerType);
    Objects candidates;
    owu_ElectricUtil util;
    for (std::uint32_t i = 0; i < partners.count(); ++i)
        util.cablesAtObject(partners.at(i), candidates);

    zel_PropertyObject* found = nullptr;
    if (candidates.count() == 1) {
        found = candidates.at(0);
    } else {
        Objects rows;
        for (std::uint32_t i = 0; i < candidates.count(); ++i)
            terminalRowsOfCable(candidates.at(i), rows);
        Objects chosen;
        if (rows.count() > 1) {
            zel_TableDialog dialog(giu_GuiContext::instance().dialogParent());
            dialog.runSelection(chosen, rows, zel_UcTokenString(L"", L":"), zel_TokenString("", ":"), 0);
        } else if (rows.count() == 1) {
            chosen.append(rows.at(0));
        }
        if (chosen.count() == 1) {
            for (std::uint32_t i = 0; i < candidates.count(); ++i) {
                Objects reached;
                terminalRowsOfCable(candidates.at(i), reached);
                if (reached.indexOf(chosen.at(0)) != -1)
                    found = candidates.at(i);
            }
        }
    }

    Objects cables;
    for (std::uint32_t i = 0; i < contents.count(); ++i)
        if (typeIs(contents.at(i), "ZEL-ECAB"))
            cables.append(contents.at(i));
    zel_PropertyObject* newCable = cables.count() == 1 ? cables.at(0) : nullptr;

    for (std::uint32_t i = 0; i < contents.count(); ++i)
        if (const int kind = manager->mayLink(signalGroup, contents.at(i)))
            signalGroup->addSubObject(contents.at(i), kind);

    // Without one other cable (or without the set's own) the contents stay
    // under the group unwired, and the user is told so.
    if (found && newCable) {
        copyWireConnections(found, newCable);
    } else if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
        // The warning goes to the error file and, since the contents now
        // stand unwired under the group, to the user in a box.
        const vc_String warning = zel_LangInterface::langStr(vc_String(L"SYSWARNING_NOOTHERCABLE"));
        errors->reportWarning(warning.asWChar());
        errors->showMessage(warning.asWChar());
    }
}

void giu_SpecialLink::assignCableSetToDevice(zel_PropertyObject* device, zel_PropertyObject* cableSet)
{
    using namespace giu_speciallink_cablesets;
    if (!device || !cableSet)
        return;
    const Objects groups = majorsOf(device, ow_LinkKind::STRUCTURE, "VCE-SGRP");
    zel_PropertyObject* group = groups.count() == 1 ? groups.at(0) : nullptr;
    const Objects contents = subsOf(cableSet, ow_LinkKind::STRUCTURE, nullptr);
    // The contents go under the group only as the object manager allows;
    // when it refuses one of them, nothing is moved or wired.
    std::vector<int> kinds;
    if (group && !mayLinkAll(group, contents, kinds))
        return;

    for (std::uint32_t i = 0; i < contents.count(); ++i) {
        zel_PropertyObject* object = contents.at(i);
        if (group)
            group->addSubObject(object, ow_LinkKind::STRUCTURE);
        if (!typeIs(object, "ZEL-ECAB"))
            continue;
        zel_ConnectionPoint* p99 = pointOf(device, "99", true);
        if (!p99)
            continue;
        for (const char* name : {"1", "2"}) {
            zel_ConnectionPoint* end = pointOf(object, name, false);
            if (!end) {
                if ((end = pointOf(object, name, true)))
                    p99->connect(end);
            } else if (isFree(end)) {
                p99->connect(end);
            }
        }
        auto* deviceObject = dynamic_cast<zel_ObjectWithGraphic*>(device);
        const Objects wires = subsOf(object, ow_LinkKind::COMPOSITE, nullptr);
        for (std::uint32_t w = 0; w < wires.count(); ++w) {
            zel_ConnectionPoint* end = freeWireEnd(wires.at(w));
            if (!end || !deviceObject)
                continue;
            const std::wstring number = textOf(wires.at(w), L"WIRE_NUM");
            vc_Collection<zel_ConnectionPoint> devicePoints;
            deviceObject->getConnectionPoints(devicePoints);
            bool done = false;
            for (std::uint32_t p = 0; p < devicePoints.count() && !done; ++p) {
                vc_Collection<zel_ConnectionPoint> connected;
                devicePoints.at(p)->getConnectedPoints(connected);
                for (std::uint32_t c = 0; c < connected.count() && !done; ++c) {
                    zel_PropertyObject* owner = connected.at(c)->getGraphicObject();
                    if (typeIs(owner, "ZEL-WIRE") && textOf(owner, L"WIRE_NUM") == number) {
                        devicePoints.at(p)->connect(end);
                        done = true;
                    }
                }
            }
        }
    }
}

void giu_SpecialLink::assignCableSetToEarth(zel_PropertyObject* earth, zel_PropertyObject* cableSet)
{
    using namespace giu_speciallink_cablesets;
    zel_ObjectManager* manager = objectManager();
    if (!earth || !cableSet || !manager)
        return;
    if (typeIs(earth, "VCE-ERTH") && typeIs(cableSet, "ZEL-CSET")) {
        const Objects contents = subsOf(cableSet, ow_LinkKind::STRUCTURE, nullptr);
        for (std::uint32_t i = 0; i < contents.count(); ++i)
            if (const int kind = manager->mayLink(earth, contents.at(i)))
                earth->addSubObject(contents.at(i), kind);
    }

    zel_PropertyObject* row = nullptr;
    owu_ElectricUtil util;
    const Objects cables = subsOf(earth, ow_LinkKind::STRUCTURE, "ZEL-ECAB");
    for (std::uint32_t i = 0; i < cables.count() && !row; ++i) {
        zel_PropertyObject* first = nullptr;
        zel_PropertyObject* second = nullptr;
        util.cableEnds(cables.at(i), first, second);
        if (typeIs(first, "ZEL-TROW"))
            row = first;
        else if (typeIs(second, "ZEL-TROW"))
            row = second;
    }

    zel_PropertyObject* wire = nullptr;
    Objects below;
    cableSet->collectObjectsBySpec(below, zel_TokenString(" ;SUB;STRUCTURE,COMPOSITE;;", ";"), 0);
    for (std::uint32_t i = 0; i < below.count() && !wire; ++i)
        if (typeIs(below.at(i), "ZEL-WIRE"))
            wire = below.at(i);

    const Objects terminals = subsOf(row, ow_LinkKind::STRUCTURE, "ZEL-TERM");
    if (!row || !wire || terminals.count() == 0)
        return;
    // The new terminal goes under the row only where the row takes one, and
    // is made only under the create right the object manager asks.
    if (!mayLink(row, terminals.at(0)) || !giu_mayCreateOrSay(terminals.at(0)->type()))
        return;
    // The copy is made in the row's database, whichever is the default now.
    zel_PropertyObject* copy = nullptr;
    {
        ow_model::DefaultDatabaseSwitch near(row);
        // The stored copy of the object's own class (a terminal with its
        // points), not the property object's plain copy of its values.
        const zel_PersistentObject* original = terminals.at(0);
        copy = dynamic_cast<zel_PropertyObject*>(original->copyPersistent());
    }
    if (!copy)
        return;
    // The copy keeps the first terminal's values, its number included: the
    // terminals of an earth row all carry the same number ("000").
    row->addSubObject(copy, ow_LinkKind::STRUCTURE);
    zel_ConnectionPoint* a = pointOf(copy, "A", true);
    zel_ConnectionPoint* end = freeWireEnd(wire);
    if (a && end)
        a->connect(end);
}

void giu_SpecialLink::assignUnderCabinetEarth(zel_PropertyObject* owner, zel_PropertyObject* object)
{
    using namespace giu_speciallink_cablesets;
    if (!owner || !object || !mayLink(owner, object))
        return;
    owner->addSubObject(object, ow_LinkKind::STRUCTURE);
    const Objects sets = majorsOf(object, ow_LinkKind::STRUCTURE, "ZEL-CSET");
    if (sets.count() != 1)
        return;
    Objects items;
    const Objects setContents = subsOf(sets.at(0), ow_LinkKind::STRUCTURE, nullptr);
    for (std::uint32_t i = 0; i < setContents.count(); ++i)
        if (typeIs(setContents.at(i), "ZEL-ECAB") || typeIs(setContents.at(i), "ZEL-OUTL"))
            items.append(setContents.at(i));
    zel_PropertyObject* cabinet = items.count() != 0 ? cabinetOf(owner) : nullptr;
    if (!cabinet)
        return;
    const std::wstring used = textOf(owner, L"USEDCABI");
    const Objects earths = subsOf(cabinet, ow_LinkKind::STRUCTURE, "VCE-ERTH");
    for (std::uint32_t e = 0; e < earths.count(); ++e) {
        if (textOf(earths.at(e), L"USEDCABI") != used)
            continue;
        for (std::uint32_t i = 0; i < items.count(); ++i)
            if (mayLink(earths.at(e), items.at(i)))
                earths.at(e)->addSubObject(items.at(i), ow_LinkKind::STRUCTURE);
    }
}
