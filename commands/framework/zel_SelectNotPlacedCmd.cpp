#include "zel_SelectNotPlacedCmd.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_GraphicSearchInfo.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_NonplacedDialog.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"

#include <cstring>

namespace zel_SelectNotPlacedCmd_cpp {

vc_String nonplacedText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

bool isConnectionSet(zel_PropertyObject* object)
{
    return object != nullptr && std::strcmp(object->type().asChar(), "ZEL-CSET") == 0;
}

// Not placed: see the class. The connection-set rule is applied by the
// callers.
bool isNotPlaced(zel_PropertyObject* object)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (graphic == nullptr || graphic->hasOptionBits(8))
        return false;
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    if (keys == nullptr)
        return false;
    for (uint32_t k = 0; k < keys->count(); ++k) {
        const zel_GraphicKey& key = *keys->at(k);
        if (graphic->findObjectGraphic(key) != nullptr)
            continue;
        zel_GraphicEntry* entry = graphic->findGraphicEntry(key, false);
        if (entry == nullptr)
            continue;
        zel_GraphicEntry::deleteEntry(&entry);
        return true;
    }
    return false;
}

bool contains(const vc_Collection<zel_PropertyObject>& objects, zel_PropertyObject* object)
{
    for (uint32_t i = 0; i < objects.count(); ++i)
        if (objects.at(i) == object)
            return true;
    return false;
}

void tellCad(const wchar_t* key)
{
    if (zel_XCadEvent* cad = ow_UtilityContext::instance().cadApplication())
        cad->message(zel_UcString(nonplacedText(key).wstr().c_str()));
}

}  // namespace zel_SelectNotPlacedCmd_cpp

using namespace zel_SelectNotPlacedCmd_cpp;

zel_NonplacedCmd::zel_NonplacedCmd(const zel_NonplacedCmd& other) : zel_SelectObjectCmd(), m_owner(other.m_owner)
{
    reportError(zel_UcString(L"zel_NonplacedCmd operator= not implemented"));
}

bool zel_NonplacedCmd::isInNonplacedCableSet(zel_PropertyObject* object)
{
    if (object == nullptr)
        return false;
    vc_Collection<zel_PropertyObject> sets;
    object->collectObjectsBySpec(sets, zel_TokenString("name;MAJOR;STRUCTURE;;ZEL-CSET;;", ";"), 0);
    for (uint32_t i = 0; i < sets.count(); ++i)
        if (isNotPlaced(sets.at(i)))
            return true;
    return false;
}

void zel_NonplacedCmd::collectNonplacedSubObjects(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& out)
{
    if (object == nullptr)
        return;
    vc_Collection<zel_PropertyObject> candidates;
    if (auto* project = dynamic_cast<zel_Project*>(object)) {
        project->getAllWorldObjects(candidates);
    } else {
        object->collectSubObjectsBySpec(candidates, ow_LinkKind::STRUCTURE, zel_TokenString(), zel_TokenString());
        object->collectSubObjectsBySpec(candidates, ow_LinkKind::COMPOSITE, zel_TokenString(), zel_TokenString());
    }
    for (uint32_t i = candidates.count(); i-- > 0;) {
        zel_PropertyObject* candidate = candidates.at(i);
        if (isNotPlaced(candidate) && !isInNonplacedCableSet(candidate) && !contains(out, candidate))
            out.append(candidate);
    }
}

void zel_NonplacedCmd::collectStructuresWithNonplaced(vc_Collection<zel_PropertyObject>& out)
{
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (project == nullptr)
        return;
    project->collectObjectsBySpec(out, zel_TokenString("xxx;SUB;STRUCTURE;;", ";"), 0);
    for (uint32_t i = out.count(); i-- > 0;) {
        vc_Collection<zel_PropertyObject> subs;
        out.at(i)->collectSubObjectsBySpec(subs, ow_LinkKind::STRUCTURE, zel_TokenString(), zel_TokenString());
        bool holdsNonplaced = false;
        for (uint32_t k = 0; k < subs.count() && !holdsNonplaced; ++k)
            holdsNonplaced = isNotPlaced(subs.at(k)) && !isInNonplacedCableSet(subs.at(k));
        if (!holdsNonplaced)
            out.removeAt(i);
    }
    out.append(project);
}

void zel_NonplacedCmd::setSelectedObjects(const vc_Collection<zel_PropertyObject>& objects)
{
    m_selected = objects;
}

bool zel_NonplacedCmd::choose(vc_Collection<zel_PropertyObject>& chosen)
{
    // Objects handed to the command are placed without a dialog.
    if (m_selected.count() > 0) {
        chosen.appendAll(m_selected);
        return true;
    }
    zel_PropertyObject* root = m_owner != nullptr ? m_owner : ow_GlobalContext::instance().currentProject();
    if (vc_Environment::getRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING")).wstr() == L"1") {
        zel_NonplacedDialog dialog(giu_GuiContext::instance().dialogParent());
        dialog.open(root);
        if (!dialog.wasAccepted())
            return false;
        dialog.selectedObjects(chosen);
        return true;
    }
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    auto* outside = view != nullptr ? static_cast<zel_OutsideNonplacedDialog*>(view->newNonplacedDialog()) : nullptr;
    if (outside == nullptr) {
        // Without a dialog to choose in, every not-placed object below the
        // owner is placed: below the project, those of the structures that
        // hold any, in their order.
        if (m_owner != nullptr) {
            collectNonplacedSubObjects(m_owner, chosen);
            return true;
        }
        vc_Collection<zel_PropertyObject> structures;
        collectStructuresWithNonplaced(structures);
        for (uint32_t i = 0; i < structures.count(); ++i)
            collectNonplacedSubObjects(structures.at(i), chosen);
        return true;
    }
    const bool accepted = outside->choose(root);
    if (accepted)
        outside->selectedObjects(chosen);
    delete outside;
    return accepted;
}

void zel_NonplacedCmd::refuseDrawingOwners(vc_Collection<zel_PropertyObject>& chosen)
{
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (drawing == nullptr || drawing->typeManager() == nullptr)
        return;
    vc_SSPCollection<zel_PropertyObject> owners;
    drawing->collectMajorObjectSet(owners, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                   zel_TypeNumberList(), 0);
    bool removed = false;
    for (uint32_t i = chosen.count(); i-- > 0;) {
        uint32_t position = 0;
        if (owners.find(chosen.at(i), position)) {
            chosen.removeAt(i);
            removed = true;
        }
    }
    if (removed)
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->showMessage(nonplacedText(L"INFO_NOADDBECAUSEMAJOR").wstr().c_str());
}

zel_PropertyObject* zel_NonplacedCmd::placeableConnectionSet(zel_PropertyObject* object)
{
    if (isConnectionSet(object))
        return nullptr;
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    if (keys == nullptr)
        return nullptr;
    vc_SSPCollection<zel_PropertyObject> majors;
    object->collectMajorObjectSet(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList(), 1);
    for (uint32_t i = 0; i < majors.count(); ++i) {
        auto* set = dynamic_cast<zel_ObjectWithGraphic*>(majors.at(i));
        if (!isConnectionSet(set) || set->hasOptionBits(8))
            continue;
        for (uint32_t k = 0; k < keys->count(); ++k) {
            const zel_GraphicKey& key = *keys->at(k);
            if (set->findObjectGraphic(key) != nullptr)
                continue;
            zel_GraphicEntry* entry = set->findGraphicEntry(key, false);
            if (entry == nullptr)
                continue;
            zel_GraphicEntry::deleteEntry(&entry);
            return set;
        }
    }
    return nullptr;
}

void zel_NonplacedCmd::settleDefaultGraphicEntries(vc_Collection<zel_PropertyObject>& objects)
{
    if (ow_UtilityContext::instance().cadApplication() == nullptr || objects.count() == 0)
        return;
    // The layer's own pick among several open entries of a key, or the
    // outside dialog.
    if (vc_Environment::getRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_AR_DIALOG")).wstr() == L"1") {
        zel_GraphicSearchInfo::chooseDefaultEntries(giu_GuiContext::instance().dialogParent(), objects);
        return;
    }
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    void* handle = view->newDefaultGraphicDialog();
    if (handle == nullptr)
        return;
    static_cast<zel_OutsideDefaultGraphicDialog*>(handle)->chooseDefaultEntries(objects);
    view->deleteDefaultGraphicDialog(handle);
}

int zel_NonplacedCmd::step()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (context.currentProject() == nullptr || context.currentDrawing() == nullptr)
        return 1;
    vc_Collection<zel_PropertyObject> chosen;
    if (!choose(chosen))
        return 1;
    refuseDrawingOwners(chosen);
    if (chosen.count() == 0) {
        tellCad(L"ACAD_SYNC_OBJ");
        return 1;
    }
    settleDefaultGraphicEntries(chosen);
    for (uint32_t i = 0; i < chosen.count(); ++i) {
        auto* object = dynamic_cast<zel_WorldObject*>(chosen.at(i));
        if (object == nullptr)
            continue;
        m_current = object;
        zel_PropertyObject* set = placeableConnectionSet(object);
        bool placeSet = false;
        if (set != nullptr)
            if (zel_ErrorManager* errors = context.errorManager())
                placeSet = errors->askYesNo(zel_UcString(nonplacedText(L"YESNO_PLACEMAJORCSET").wstr().c_str()));
        addGraphic(dynamic_cast<zel_ObjectWithGraphic*>(placeSet ? set : object));
    }
    return 1;
}
