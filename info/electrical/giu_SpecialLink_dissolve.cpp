// Cable sets that dissolve their intermediate owners (media and "ZEL-PSPC"
// objects) when they are linked, and the copy command's hook that follows
// the "CSET" point pairs such a dissolving leaves back to the objects.
#include "giu_SpecialLink.h"
#include "giu_SpecialLinkSupport.h"

#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_TypeManager.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "vc_ValueCollection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace giu_speciallink_dissolve {

using giu_speciallink::Objects;
using giu_speciallink::pointOf;

const char kUnit[] = "giu_SpecialLink";
const wchar_t kAccessFailure[] = L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB";
// Report texts of up to this many characters are language keys rather than texts.
constexpr int kKeyLength = 39;

// The integer value of the property; present is false when the object has none.
int intProperty(zel_PropertyObject* object, const char* name, bool& present)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    present = value.get() != nullptr;
    const int number = value ? value->intValue() : 0;
    return number;
}

bool hasType(const zel_TypeNumberList& types, o_2b number)
{
    for (std::uint32_t i = 0; i < types.count(); ++i)
        if (types.at(i) == number)
            return true;
    return false;
}

// Dissolves one intermediate object: it leaves the set, its own sub objects
// go directly under the set, and a numbered one is joined to the set by a
// "CSET" point pair. Its sub objects are given back for the walk below it.
Objects dissolveOne(zel_ObjectManager& manager, zel_PropertyObject* cableSet, zel_PropertyObject* object)
{
    cableSet->removeSubObject(object, ow_LinkKind::STRUCTURE);
    Objects subs;
    const zel_TypeNumberList none;
    object->collectSubObjectsDeep(subs, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, none, none, 1);
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        if (const int kind = manager.mayAssign(cableSet, subs.at(i)))
            cableSet->addSubObject(subs.at(i), kind);
    if (dynamic_cast<zel_WorldObject*>(object)) {
        bool present = false;
        const int number = intProperty(object, "CONSETOBJNUM", present);
        if (number != 0) {
            const zel_String name(("CSET" + std::to_string(number)).c_str());
            zel_ConnectionPoint* own = pointOf(cableSet, name, true, "VCS-CPSL");
            zel_ConnectionPoint* other = pointOf(object, name, true, "VCS-CPSL");
            if (own && other)
                own->connect(other);
        }
    }
    return subs;
}

void reportCaught(const PError& error, int line)
{
    vc_String report = formatDatabaseErrorReport(vc_String(kAccessFailure), error, nullptr, 2, kUnit, line);
    if (report.length() <= kKeyLength)
        report = zel_LangInterface::langStr(report);
    zel_ReportScope scope(false);
    if (scope)
        scope->reportAndShow(zel_UcString(report.asWChar()));
}

void reportCaught(int line)
{
    const vc_String described = formatObjectErrorReport(vc_String(kAccessFailure), nullptr, 2);
    vc_String report = vc_String(kUnit) + L" (line " + vc_String(std::to_wstring(line)) + L") ";
    if (described.length() > kKeyLength)
        report += described;
    else
        report += vc_String(L". [") + described + L"]  " + zel_LangInterface::langStr(described);
    dumpCallStack();
    zel_ReportScope scope;
    if (scope)
        scope->reportWithCallStack(zel_UcString(report.asWChar()));
}

// Appends to related the objects joined to the cable set through its "CSET" points.
void addJoinedObjects(zel_PropertyObject* object, Objects& related)
{
    if (!typeIs(object, "ZEL-CSET"))
        return;
    bool present = false;
    if (intProperty(object, "REMOVEMAJORS", present) != 1 || !present)
        return;
    auto* set = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!set)
        return;
    Objects joined;
    vc_Collection<vc_TokenString> descriptions;
    set->collectConnectionPoints(joined, descriptions);
    for (std::uint32_t i = joined.count(); i-- > 0;) {
        const vc_TokenString* description = descriptions.at(i);
        const wchar_t* text = description ? description->asWChar() : nullptr;
        if (text && std::wcsncmp(text, L"CSET", 4) == 0)
            related.appendIfAbsent(joined.at(i));
    }
    descriptions.clearAndDestroy();
}

}  // namespace giu_speciallink_dissolve

void giu_SpecialLink::linkCableSet(zel_PropertyObject* owner, zel_PropertyObject* cableSet)
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (!owner || !cableSet || !manager)
        return;
    const int kind = manager->mayLink(owner, cableSet);
    if (kind == 0 || !dynamic_cast<zel_WorldObject*>(cableSet))
        return;
    owner->addSubObject(cableSet, kind);
    dissolveCableSetMajors(cableSet);
}

void giu_SpecialLink::dissolveCableSetMajors(zel_PropertyObject* cableSet)
{
    using namespace giu_speciallink_dissolve;
    if (!typeIs(cableSet, "ZEL-CSET"))
        return;
    bool present = false;
    const int removeMajors = intProperty(cableSet, "REMOVEMAJORS", present);
    if (present && removeMajors != 1)
        return;
    ow_TypeManager* types = cableSet->typeManager();
    if (!types)
        return;
    zel_TypeNumberList dissolving;
    dissolving.append(types->typeNumber(zel_String("ZEL-MEDI")));
    dissolving.append(types->typeNumber(zel_String("ZEL-PSPC")));
    Objects direct;
    const zel_TypeNumberList none;
    cableSet->collectSubObjectsDeep(direct, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, none, none, 1);
    dissolveMajorsBelow(cableSet, direct, dissolving);
}

void giu_SpecialLink::dissolveMajorsBelow(zel_PropertyObject* cableSet, vc_Collection<zel_PropertyObject>& objects,
                                          const zel_TypeNumberList& dissolvingTypes)
{
    using namespace giu_speciallink_dissolve;
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (!cableSet || !manager)
        return;
    // Depth first as the levels nest, on a work list of its own rather than
    // the call stack, so that deeply nested media cannot overflow the stack.
    // An object already being dissolved further up the list (media that hold
    // each other in a loop) is not entered again, so every walk ends.
    struct Level {
        zel_PropertyObject* owner;  // the object whose sub objects these are; none at the top
        Objects objects;
        std::uint32_t next;  // one past the object to look at next (walked from the last)
    };
    std::vector<Level> levels;
    levels.push_back({nullptr, objects, objects.count()});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == 0) {
            levels.pop_back();
            continue;
        }
        zel_PropertyObject* object = level.objects.at(--level.next);
        if (!object || object == cableSet || !hasType(dissolvingTypes, object->typeNumber()))
            continue;
        bool onPath = false;
        for (const Level& above : levels)
            onPath = onPath || above.owner == object;
        if (onPath)
            continue;
        Objects subs = dissolveOne(*manager, cableSet, object);
        const std::uint32_t count = subs.count();
        levels.push_back({object, std::move(subs), count});
    }
}

void giu_SpecialLink::addCableSetOwners(vc_Collection<zel_PropertyObject>& objectsToCopy,
                                        vc_Collection<zel_PropertyObject>& related)
{
    using namespace giu_speciallink_dissolve;
    for (vc_Collection<zel_PropertyObject>* list : {&objectsToCopy, &related}) {
        // Only the objects present when the pass starts: those it adds are not looked at.
        for (std::uint32_t i = list->count(); i-- > 0;) {
            zel_PropertyObject* object = list->at(i);
            try {
                addJoinedObjects(object, related);
            } catch (const PError& error) {
                reportCaught(error, __LINE__);
            } catch (...) {
                reportCaught(__LINE__);
            }
        }
    }
}

void giu_SpecialLink::addConstructionSetPartners(vc_Collection<zel_PropertyObject>& objects,
                                                 vc_Collection<zel_PropertyObject>& owners)
{
    addCableSetOwners(objects, owners);
}
