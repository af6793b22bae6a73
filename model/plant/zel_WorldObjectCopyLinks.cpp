// Source unit OWRLDOBJ: the links of a copied plant object. When objects are copied together, each copy is
// made without links and the pairs of source and copy are kept in a pair map; then every copy rebuilds its
// links from those of its source: its project, its composite owner, its parts (copying the parts that were
// not copied along), the objects filed under it (copied along only under a dependent copy) and the
// structure objects it is filed under.

#include "zel_WorldObject.h"

#include "ObjectPairMap.h"
#include "ow_Document.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "zel_Project.h"
#include "zel_Property.h"

#include <vector>

namespace {

constexpr const char* kCopyLinksUnit = "OWRLDOBJ";

zel_WorldObject* asWorldObject(zel_PersistentObject* object)
{
    return object && object->is_instance_of(PClassObject<zel_WorldObject>::Pointer())
               ? static_cast<zel_WorldObject*>(object)
               : nullptr;
}

zel_Project* asProject(zel_PersistentObject* object)
{
    return object && object->is_instance_of(PClassObject<zel_Project>::Pointer()) ? static_cast<zel_Project*>(object)
                                                                                  : nullptr;
}

bool answers(zel_PropertyObject* object, const wchar_t* name)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return false;
    return true;
}

// A copied document whose file name another document of the project uses gets a new one from the project,
// built from the old name and its extension.
void giveFreeFileName(zel_Project* project, ow_Document* copy)
{
    const zel_UcString file = copy->getFileName();
    if (!project->isDocumentFileNameUsed(vc_String(file.asWChar()), copy))
        return;
    const std::wstring whole = file.asWChar();
    const std::size_t dot = whole.rfind(L'.');
    const std::wstring name = dot == std::wstring::npos ? whole : whole.substr(0, dot);
    std::wstring extension = dot == std::wstring::npos ? L"" : whole.substr(dot);
    extension.erase(0, extension.find_first_not_of(L'.') == std::wstring::npos ? extension.size()
                                                                               : extension.find_first_not_of(L'.'));
    const vc_String fresh =
        project->newDocumentFileName(vc_String(extension.c_str()), vc_String(name.c_str()), 0, false, false, copy);
    if (!fresh.isEmpty())
        copy->setFileName(zel_UcString(fresh.asWChar()));
}

}  // namespace

void zel_WorldObject::changeHook(ObjectPairMap& map)
{
    zel_ObjectWithGraphic::changeHook(map);
    zel_WorldObject* source = asWorldObject(map.firstOf(this));
    if (!source)
        return;
    const ow_KernelState& state = ow_KernelState::instance();
    const int mode = state.checkMode();
    // Check-in and check-out copies between databases use an object that exists already under the same
    // logical id.
    const bool checkCopy = state.isLoidCopy();
    const int skipMode = state.skipMadeByMode();

    // The project: the project's copy when it was copied, else the source's own (not while replaying).
    zel_Project* targetProject = nullptr;
    if (zel_PropertyObject* owner = source->project(); owner && owner != source) {
        if (zel_Project* copied = asProject(map.secondOf(owner))) {
            copied->addWorldObject(this);
            targetProject = copied;
        } else if (zel_Project* project = asProject(owner)) {
            if (mode == 0)
                project->addWorldObject(this);
            targetProject = project;
        }
    }

    // The composite owner: the owner's copy takes the copy, else the copy is a further part of the owner.
    ow_model::guardAccess(source, kCopyLinksUnit, __LINE__, [&] {
        zel_WorldObject* major = source->pCompositeMajorObjects.get();
        if (!major)
            return;
        zel_WorldObject* copied = asWorldObject(map.secondOf(major));
        if (copied && prepareChange() && copied->prepareChange()) {
            copied->addSubObject(this, ow_LinkKind::COMPOSITE);
            noteChangeDone();
            copied->noteChangeDone();
        } else if (mode == 0 && (skipMode == 0 || !map.inSecondSet(major))) {
            major->addSubObject(this, ow_LinkKind::COMPOSITE);
        }
    });

    // The parts: copied ones are taken, the others are copied along as dependent copies, whose own hook
    // links them here.
    for (std::size_t i = 0; i < source->pCompositeSubObjects.size(); ++i) {
        ow_model::guardAccess(source, kCopyLinksUnit, __LINE__, [&] {
            zel_WorldObject* part = source->pCompositeSubObjects[i].as<zel_WorldObject>();
            if (!part)
                return;
            if (zel_PersistentObject* copied = map.secondOf(part)) {
                addSubObject(static_cast<zel_PropertyObject*>(copied), ow_LinkKind::COMPOSITE);
                map.setFlag(copied, true);
                return;
            }
            if (part->type() == "VCS-MODI" || part->type() == "QBR-TREC")
                return;
            zel_PersistentObject* taken = checkCopy ? loidCopyPartner(part, this) : nullptr;
            if (!taken && mode != 2) {
                if (part->is_instance_of(PClassObject<ow_Document>::Pointer()) &&
                    !static_cast<ow_Document*>(static_cast<zel_PropertyObject*>(part))->hasNoFile())
                    return;
                if (skipMode != 0 && ((skipMode == 1 && answers(part, L"MADE_BY")) || map.inSecondSet(part)) &&
                    !map.inFirstSet(part))
                    return;
                zel_WorldObject* copy = part->copyPersistent();
                if (!copy)
                    return;
                map.add(part, copy, false);
                if (targetProject && copy->is_instance_of(PClassObject<ow_Document>::Pointer()))
                    giveFreeFileName(targetProject, static_cast<ow_Document*>(static_cast<zel_PropertyObject*>(copy)));
                taken = copy;
            }
            if (taken)
                map.setFlag(taken, true);
        });
    }

    // The filed objects: copied ones are filed under the copy; a dependent copy copies the others along.
    const bool dependent = map.flagOf(this);
    for (std::size_t i = 0; i < source->pWorldObjects.size(); ++i) {
        ow_model::guardAccess(source, kCopyLinksUnit, __LINE__, [&] {
            zel_WorldObject* filed = source->pWorldObjects[i].as<zel_WorldObject>();
            if (!filed)
                return;
            if (zel_PersistentObject* copied = map.secondOf(filed)) {
                if (dependent)
                    map.setFlag(copied, true);
                addSubObject(static_cast<zel_PropertyObject*>(copied), ow_LinkKind::STRUCTURE);
                return;
            }
            if (!dependent)
                return;
            if (checkCopy)
                if (zel_PropertyObject* existing = loidCopyPartner(filed, this)) {
                    map.setFlag(existing, true);
                    return;
                }
            if (skipMode != 0 && map.inSecondSet(filed))
                return;
            if (zel_WorldObject* copy = filed->copyPersistent())
                map.add(filed, copy, true);
        });
    }

    // The structure objects: their copies file the copy; uncopied ones file it beside its source.
    std::vector<zel_WorldObject*> structure;
    for (std::size_t i = 0; i < source->pStructureObjects.size(); ++i)
        ow_model::guardAccess(source, kCopyLinksUnit, __LINE__, [&] {
            if (zel_WorldObject* major = source->pStructureObjects[i].as<zel_WorldObject>())
                structure.push_back(major);
        });
    for (zel_WorldObject* major : structure) {
        if (zel_WorldObject* copied = asWorldObject(map.secondOf(major))) {
            if (mode != 2) {
                copied->addSubObject(this, ow_LinkKind::STRUCTURE);
            } else if (!pStructureObjects.contains(copied) && prepareChange() && copied->prepareChange()) {
                pStructureObjects.add(copied);
                noteChangeDone();
                copied->noteChangeDone();
            }
        } else if (mode == 0) {
            major->addSubObject(this, ow_LinkKind::STRUCTURE);
        }
    }
}
