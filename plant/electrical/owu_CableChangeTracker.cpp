#include "owu_CableChangeTracker.h"

#include "owu_ElectricSupport.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "owu_ElectricUtil.h"
#include "vc_Action.h"
#include "vc_String.h"
#include "vc_ValueCollection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace owu_cablechangetracker {

using Objects = vc_Collection<zel_PropertyObject>;

// The access types of property definitions whose changes are not tracked:
// the values the system calculates or takes from links.
constexpr int kCalculate = 2;
constexpr int kLinkable = 3;
constexpr int kCalcAlways = 7;
constexpr int kCountable = 9;
constexpr int kCountAndFill = 11;
constexpr int kFirstLink = 13;
constexpr int kDirectMajor = 14;
constexpr int kCalcOnDemand = 16;

// Properties the system writes itself (stamps, revisions, the marks), not the user.
const char* const kUntracked[] = {"P_viewstring",
                                  "REVISION",
                                  "VERSKION_ID",
                                  "P_revisioncomment",
                                  "OJM_MODIFY",
                                  "CHECKIN_TIME",
                                  "CHECKIN_USER",
                                  "CHECKOUT_TIME",
                                  "CONNECTION_A",
                                  "CONNECTION_E",
                                  "OJM_MODIFY_A",
                                  "OJM_MODIFY_E",
                                  "P_updatedatetime",
                                  "P_updateuser",
                                  "P_lastobjrevisionuser",
                                  "P_lastobjrevisiondate",
                                  "P_articlegraphicentries",
                                  "CATALOG_ID"};

Objects holdersOf(zel_PropertyObject* object, int kinds, const char* code1, const char* code2 = nullptr)
{
    return owu_electric::directWhere(object, kinds, true, [code1, code2](const zel_PropertyObject* holder) {
        return typeIs(holder, code1) || (code2 && typeIs(holder, code2));
    });
}

Objects subsOf(zel_PropertyObject* object, int kinds, const char* code)
{
    return owu_electric::subsOfType(object, kinds, code);
}

// Writes the mark: always, or (changedOnly) as "A" unless it is "N" or "A"
// already. Nothing for an object without the property.
void writeMark(zel_PropertyObject* object, const char* name, const wchar_t* text, bool changedOnly)
{
    if (!object)
        return;
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return;
    const wchar_t* current = value->value().asWChar();
    const bool kept = changedOnly && current && (std::wcscmp(current, L"N") == 0 || std::wcscmp(current, L"A") == 0);
    if (!kept) {
        value->setValue(text);
        object->setProperty(value.get(), true);
    }
}

void markChanged(zel_PropertyObject* object, const char* name)
{
    writeMark(object, name, L"A", true);
}

bool isTracked(const vc_ChangeAction& change)
{
    const char* name = change.propertyName().asChar();
    if (!name)
        return false;
    switch (change.index()) {  // the changed property's access type
    case kCalculate:
    case kLinkable:
    case kCalcAlways:
    case kFirstLink:
    case kDirectMajor:
    case kCalcOnDemand:
        return false;
    case kCountable:
    case kCountAndFill:
        if (change.oldValue().isEmpty())
            return false;
        break;
    default:
        break;
    }
    if (std::strncmp(name, "CONNECTION_", 11) == 0)
        return false;
    for (const char* untracked : kUntracked)
        if (std::strcmp(name, untracked) == 0)
            return false;
    return true;
}

// A connection point stands for its owner.
zel_PropertyObject* sideObject(zel_PropertyObject* side)
{
    if (auto* point = dynamic_cast<zel_ConnectionPoint*>(side))
        return point->getGraphicObject();
    return side;
}

// Files the object under the target as far as the object manager lets it.
void fileUnder(zel_PropertyObject* target, zel_PropertyObject* object)
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (target && object && manager && manager->mayLink(target, object) != 0)
        target->addSubObject(object, ow_LinkKind::STRUCTURE);
}

void updateForConnection(const vc_LinkAction& link)
{
    zel_PropertyObject* first = sideObject(link.object());
    zel_PropertyObject* linked = link.linkedObject();
    zel_PropertyObject* second = isValid(linked) ? sideObject(linked) : nullptr;
    zel_PropertyObject* terminal = typeIs(first, "ZEL-TERM") ? first : typeIs(second, "ZEL-TERM") ? second : nullptr;
    zel_PropertyObject* wire = typeIs(first, "ZEL-WIRE") ? first : typeIs(second, "ZEL-WIRE") ? second : nullptr;
    if (!terminal || !wire)
        return;
    const Objects cables = holdersOf(wire, ow_LinkKind::COMPOSITE, "ZEL-ECAB");
    zel_PropertyObject* cable = cables.count() != 0 ? cables.at(0) : nullptr;
    if (!cable)
        return;
    const Objects groups = holdersOf(terminal, ow_LinkKind::STRUCTURE, "VCE-SGRP", "ZEL-PCIR");
    if (groups.count() == 0)
        return;
    owu_ElectricUtil util;
    zel_PropertyObject* aEnd = nullptr;
    zel_PropertyObject* eEnd = nullptr;
    if (link.removed()) {
        const Objects cableGroups = holdersOf(cable, ow_LinkKind::STRUCTURE, "VCE-SGRP");
        if (cableGroups.count() == 0)
            return;
        util.cableEnds(cable, aEnd, eEnd);
        if (!((aEnd && !typeIs(aEnd, "ZEL-TERM")) || (eEnd && !typeIs(eEnd, "ZEL-TERM"))))
            return;
        zel_PropertyObject* group = cableGroups.at(0);
        group->removeSubObject(cable, ow_LinkKind::STRUCTURE);
        if (aEnd && !typeIs(aEnd, "ZEL-TROW"))
            group->removeSubObject(aEnd, ow_LinkKind::STRUCTURE);
        if (eEnd && !typeIs(eEnd, "ZEL-TROW"))
            group->removeSubObject(eEnd, ow_LinkKind::STRUCTURE);
        return;
    }
    util.cableEnds(cable, aEnd, eEnd);
    zel_PropertyObject* target = nullptr;
    if (typeIs(aEnd, "VCS-EPNT") || typeIs(eEnd, "VCS-EPNT")) {
        const Objects cabinets = holdersOf(terminal, ow_LinkKind::STRUCTURE, "ZEL-CABI");
        const Objects earths =
            cabinets.count() != 0 ? subsOf(cabinets.at(0), ow_LinkKind::STRUCTURE, "ZEL-ERTH") : Objects();
        if (earths.count() == 0)
            return;
        target = earths.at(0);
    } else {
        target = groups.at(0);
    }
    fileUnder(target, cable);
    if (aEnd && !typeIs(aEnd, "ZEL-TROW"))
        fileUnder(target, aEnd);
    if (eEnd && !typeIs(eEnd, "ZEL-TROW"))
        fileUnder(target, eEnd);
}

}  // namespace owu_cablechangetracker

owu_CableChangeTracker::owu_CableChangeTracker()
{
    zel_UpdateManager::instance()->addObserver(this, &owu_CableChangeTracker::updateCallback, nullptr, nullptr, nullptr,
                                               nullptr);
}

// The registration goes with the tracker: the update manager must not call
// back into a tracker that is gone.
owu_CableChangeTracker::~owu_CableChangeTracker()
{
    zel_UpdateManager::instance()->removeObserver(this);
}

vc_Collection<zel_PropertyObject>& owu_CableChangeTracker::markedObjects()
{
    static vc_Collection<zel_PropertyObject> marked;
    return marked;
}

bool owu_CableChangeTracker::updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                                            const vc_Collection<vc_ChangeAction>& changes,
                                            const vc_Collection<vc_Action>& created,
                                            const vc_Collection<vc_DeleteAction>& deletes)
{
    if (!context)
        return false;
    return static_cast<owu_CableChangeTracker*>(context)->onUpdate(links, changes, created, deletes);
}

bool owu_CableChangeTracker::onUpdate(const vc_Collection<vc_LinkAction>& links,
                                      const vc_Collection<vc_ChangeAction>& changes,
                                      const vc_Collection<vc_Action>& created,
                                      const vc_Collection<vc_DeleteAction>& deletes)
{
    using namespace owu_cablechangetracker;
    if (links.count() == 0 && changes.count() == 0 && created.count() == 0 && deletes.count() == 0)
        return true;
    const ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    if (state.isCheckRun() || state.isTransferRun())
        return true;

    updateSignalGroups(links);

    for (std::uint32_t i = 0; i < links.count(); ++i) {
        const vc_LinkAction* link = links.at(i);
        if (!link)
            continue;
        zel_PropertyObject* object = link->object();
        zel_PropertyObject* linked = link->linkedObject();
        const int kind = link->linkKind();
        if (kind == ow_LinkKind::ARTICLELINK && object) {
            markedObjects().clear();
            markModified(object, "OJM_MODIFY", true);
        }
        if (kind == ow_LinkKind::STRUCTURE || kind == ow_LinkKind::COMPOSITE || kind == ow_LinkKind::CONNECTED) {
            // A changed link of a cable renumbers its circuit counter.
            for (zel_PropertyObject* side : {object, linked})
                if (isValid(side) && typeIs(side, "ZEL-ECAB"))
                    side->setPropertyValue(vc_String(L"OJM_PCIRCCOUNTER"), L"");
        }
        if (kind == ow_LinkKind::CONNECTED) {
            auto* point = dynamic_cast<zel_ConnectionPoint*>(linked);
            if (!point || !isValid(point))
                continue;
            const wchar_t* sideMark = link->removed() ? L"L" : L"N";
            vc_Collection<zel_ConnectionPoint> partners;
            point->getConnectedPoints(partners);
            if (!link->removed() && partners.count() == 0)
                continue;
            zel_PropertyObject* linkedOwner = point->getGraphicObject();
            zel_PropertyObject* owner = linkedOwner;
            zel_UcString pointName = point->name();
            if (!typeIs(owner, "ZEL-TERM")) {
                if (auto* own = dynamic_cast<zel_ConnectionPoint*>(object)) {
                    owner = own->getGraphicObject();
                    pointName = own->name();
                }
            }
            const wchar_t* name = pointName.asWChar() ? pointName.asWChar() : L"";
            if (typeIs(owner, "ZEL-TERM") && std::wcscmp(name, L"A") == 0) {
                writeMark(owner, "OJM_MODIFY_A", sideMark, false);
            } else if (typeIs(owner, "ZEL-TERM") && std::wcscmp(name, L"E") == 0) {
                writeMark(owner, "OJM_MODIFY_E", sideMark, false);
            } else if (owner) {
                markChanged(owner, "OJM_MODIFY");
                if (linkedOwner) {
                    markedObjects().clear();
                    markModified(linkedOwner, "OJM_MODIFY", true);
                }
            }
        } else if (object) {
            if (isValid(object) && typeIs(object, "ZEL-WAY"))
                markChanged(object, "OJM_MODIFY");
            if (isValid(linked))
                markChanged(linked, "OJM_MODIFY");
        }
    }

    for (std::uint32_t i = 0; i < changes.count(); ++i) {
        const vc_ChangeAction* change = changes.at(i);
        if (!change || !isTracked(*change) || !isValid(change->object()))
            continue;
        markedObjects().clear();
        markModified(change->object(), "OJM_MODIFY", false);
    }

    for (std::uint32_t i = 0; i < created.count(); ++i) {
        const vc_Action* action = created.at(i);
        if (action && isValid(action->object()))
            writeMark(action->object(), "OJM_MODIFY", L"N", false);
    }
    return true;
}

void owu_CableChangeTracker::markModified(zel_PropertyObject* object, const char* mark, bool keepLocal)
{
    using namespace owu_cablechangetracker;
    // The marked list is the walk's loop guard: each object is entered once per pass.
    if (!object || markedObjects().indexOf(object) != -1)
        return;
    markedObjects().append(object);
    markChanged(object, mark);

    if (typeIs(object, "ZEL-ECAB")) {
        const Objects ways = holdersOf(object, ow_LinkKind::STRUCTURE, "ZEL-WAY");
        for (std::uint32_t i = 0; i < ways.count(); ++i)
            markModified(ways.at(i), "OJM_MODIFY", false);
        const Objects wires = subsOf(object, ow_LinkKind::COMPOSITE, "ZEL-WIRE");
        for (std::uint32_t i = 0; i < wires.count(); ++i)
            markModified(wires.at(i), "OJM_MODIFY", true);
        return;
    }
    if (typeIs(object, "ZEL-WIRE")) {
        const Objects cables = holdersOf(object, ow_LinkKind::COMPOSITE, "ZEL-ECAB");
        for (std::uint32_t i = 0; i < cables.count(); ++i)
            markModified(cables.at(i), "OJM_MODIFY", true);
        zel_PropertyObject* ends[2] = {nullptr, nullptr};
        zel_String labels[2];
        owu_ElectricUtil().wireEnds(object, ends[0], ends[1], labels[0], labels[1]);
        for (int e = 0; e < 2; ++e) {
            zel_PropertyObject* end = ends[e];
            if (!end)
                continue;
            if (typeIs(end, "ZEL-TERM")) {
                const char* label = labels[e].asChar() ? labels[e].asChar() : "";
                if (std::strcmp(label, "A") == 0)
                    markModified(end, "OJM_MODIFY_A", true);
                else if (std::strcmp(label, "E") == 0)
                    markModified(end, "OJM_MODIFY_E", true);
            } else {
                markModified(end, "OJM_MODIFY", true);
            }
        }
        return;
    }
    if (keepLocal || typeIs(object, "ZEL-TERM") || typeIs(object, "ZEL-CABI"))
        return;
    const Objects connected = subsOf(object, ow_LinkKind::CONNECTED, nullptr);
    for (std::uint32_t i = 0; i < connected.count(); ++i)
        markModified(connected.at(i), "OJM_MODIFY", false);
}

void owu_CableChangeTracker::updateSignalGroups(const vc_Collection<vc_LinkAction>& links)
{
    using namespace owu_cablechangetracker;
    for (std::uint32_t i = 0; i < links.count(); ++i) {
        const vc_LinkAction* link = links.at(i);
        if (!link || link->linkKind() != ow_LinkKind::CONNECTED)
            continue;
        // A failure on one connection ends the work on that one only.
        try {
            updateForConnection(*link);
        } catch (...) {
        }
    }
}
