// How plant objects are hung under the objects of the plant structure by assignment areas and the area
// manager, and how an assembly places and docks the graphics of its members after its own graphic was placed.

#include "zel_ObjectWithGraphic.h"

#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "owu_Constructor.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "zel_Angle.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_ObjectManagerRules.h"
#include "zel_Point.h"
#include "zel_TokenString.h"
#include "zel_XAssignArea.h"
#include "zel_XObjectGraphic.h"

namespace {

constexpr const char* kUnit = "OBJWGRA";
constexpr int kStructureObject = 1;
constexpr int kComponent = 2;

// The direct major objects by STRUCTURE and COMPOSITE, of all types.
void directMajors(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& majors)
{
    object->collectMajorObjectsBySpec(majors, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TokenString(),
                                      zel_TokenString());
}

}  // namespace

bool zel_ObjectWithGraphic::isAttachedUnder(zel_ObjectWithGraphic*, zel_PropertyObject*)
{
    return false;
}

void zel_ObjectWithGraphic::attachObject(zel_PropertyObject* object)
{
    if (!object || object == this || isAttachedUnder(this, object))
        return;
    if (settings::CheckMajorPlntAttach.on()) {
        vc_Collection<zel_PropertyObject> majors;
        directMajors(object, majors);
        vc_Collection<zel_PropertyObject> second;
        for (std::uint32_t i = 0; i < majors.count(); ++i)
            directMajors(majors.at(i), second);
        if (second.indexOf(this) != -1)
            return;
    }
    if (!(kindCode() == kComponent && object->kindCode() == kComponent) &&
        zel_ObjectManagerRules::current().mayLink(this, object) == 0)
        return;
    addSubObject(object, kindCode() == kStructureObject ? ow_LinkKind::STRUCTURE : ow_LinkKind::COMPOSITE);
}

void zel_ObjectWithGraphic::detachObject(zel_PropertyObject* object, zel_CadDrawing*)
{
    if (!object || object == this)
        return;
    // Whether the object hangs under this one is not decided yet (isAttachedUnder), so nothing is detached.
    isAttachedUnder(this, object);
}

bool zel_ObjectWithGraphic::areaContainsGraphic(zel_XObjectGraphic* graphic, zel_XObjectGraphic* excluded)
{
    if (!ow_UtilityContext::instance().cadApplication())
        return false;
    zel_CadDrawing* open = ow_GlobalContext::instance().currentDrawing();
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i) {
        bool contains = false;
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_XObjectGraphic* own = pObjGraphics[i].as<zel_XObjectGraphic>();
            if (!own || own == excluded || own->getDrawing() != open ||
                !own->is_instance_of(PClassObject<zel_XAssignArea>::Pointer()))
                return;
            contains = static_cast<zel_XAssignArea*>(own)->containsGraphic(graphic);
        });
        if (contains)
            return true;
    }
    return false;
}

bool zel_ObjectWithGraphic::assignByGraphic(zel_XObjectGraphic* graphic, bool detach)
{
    if (!ow_UtilityContext::instance().cadApplication() || !graphic)
        return false;
    zel_ObjectWithGraphic* owner = graphic->graphicObject();
    if (!owner || owner == this)
        return false;
    if (areaContainsGraphic(graphic, nullptr))
        attachObject(owner);
    else if (detach)
        detachObject(owner, graphic->getDrawing());
    return true;
}

int zel_ObjectWithGraphic::applyAssemblyRules(zel_XObjectGraphic* graphic, double scale, bool defaultGraphics)
{
    if (!prepareChange())
        return 0;
    int answer = 0;
    const vc_String rules = getPropertyValue(L"ASSEMBLY_RULES");
    if (!graphic) {
        answer = 0;
    } else if (rules.isEmpty()) {
        answer = 1;
    } else {
        // The parts' graphics are placed only when the rules dock something onto this graphic; the
        // constructor deletes those it does not dock.
        owu_Constructor constructor;
        if (constructor.canConstruct(graphic, rules)) {
            int kinds = ow_LinkKind::COMPOSITE;
            if (!settings::AssemblyRuleWithoutStructureLinks.on())
                kinds |= ow_LinkKind::STRUCTURE;
            vc_Collection<zel_PropertyObject> subs;
            collectSubObjectsBySpec(subs, kinds, zel_TokenString(), zel_TokenString());
            vc_Collection<zel_XObjectGraphic> placed;
            for (std::uint32_t i = 0; i < subs.count(); ++i) {
                zel_PropertyObject* sub = subs.at(i);
                if (!sub || sub->getPropertyValue(L"ASSEMBLY_ID").isEmpty() ||
                    !sub->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer()))
                    continue;
                if (zel_XObjectGraphic* memberGraphic =
                        static_cast<zel_ObjectWithGraphic*>(sub)->placeMemberGraphic(graphic, scale, defaultGraphics))
                    placed.append(memberGraphic);
            }
            answer = constructor.construct(graphic, placed, rules);
        }
    }
    noteChangeDone();
    return answer;
}

zel_XObjectGraphic* zel_ObjectWithGraphic::placeMemberGraphic(zel_XObjectGraphic* assemblyGraphic, double scale,
                                                              bool defaultGraphics)
{
    // A member's graphic: its default graphic, or the graphic of its entry for the key of the assembly's
    // graphic at the origin, scaled alike in both axes and unrotated.
    if (defaultGraphics)
        return placeDefaultGraphic();
    ow_GraphicEntry* assemblyEntry = assemblyGraphic ? assemblyGraphic->graphicEntry() : nullptr;
    if (!assemblyEntry)
        return nullptr;
    zel_GraphicEntry* entry = findGraphicEntry(assemblyEntry->getGraphicKey(), true);
    if (!entry)
        return nullptr;
    const zel_Point origin(0.0, 0.0, 0.0);
    const zel_Angle unrotated(0.0);
    zel_XObjectGraphic* placed = insertGraphic(entry, &origin, scale, scale, &unrotated);
    zel_GraphicEntry::deleteEntry(&entry);
    return placed;
}
