#include "cm_CopyInteractiveCmd.h"

#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "giu_SpecialLink.h"
#include "mi_CopyDialog.h"
#include "ow_DbNetwork.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_CadDrawing.h"
#include "zel_ClipBoardManager.h"
#include "zel_GraphicKey.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Object.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PasteCmd.h"
#include "zel_RootProject.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace cm_CopyInteractiveCmd_cpp {

using Objects = cm_CopyInteractiveCmd::Objects;

constexpr int kOwnerLinks = ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE;

// Sorted by address, without repeats.
void makeSet(Objects& list)
{
    list.sort(true, true, true);
}

bool contains(const Objects& list, const zel_PropertyObject* object)
{
    return list.indexOf(object) >= 0;
}

void removeAll(Objects& list, const Objects& taken)
{
    for (std::uint32_t i = list.count(); i-- > 0;)
        if (contains(taken, list.at(i)))
            list.removeAt(i);
}

void directOwners(zel_PropertyObject* object, Objects& result)
{
    object->collectMajorObjects(result, kOwnerLinks, zel_TypeNumberList(), zel_TypeNumberList());
}

// Whether one of the object's graphics lies in the drawing with a key of a
// reality other than TEXT and LAYOUT.
bool shownIn(zel_ObjectWithGraphic* object, zel_CadDrawing* drawing)
{
    vc_Collection<zel_XObjectGraphic> graphics;
    object->getObjectGraphics(graphics);
    for (std::uint32_t i = 0; i < graphics.count(); ++i) {
        zel_XObjectGraphic* graphic = graphics.at(i);
        if (graphic == nullptr || graphic->getDrawing() != drawing)
            continue;
        ow_GraphicEntry* entry = graphic->graphicEntry();
        const int reality = entry != nullptr ? entry->getGraphicKey().getReality() : zel_GraphicKey::Text;
        if (reality != zel_GraphicKey::Text && reality != zel_GraphicKey::Layout)
            return true;
    }
    return false;
}

// Shown in the drawing directly or through one of its own composite parts.
bool shownWithParts(zel_ObjectWithGraphic* object, zel_CadDrawing* drawing)
{
    if (shownIn(object, drawing))
        return true;
    Objects parts;
    object->collectSubObjectsDeep(parts, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList(), 0);
    for (std::uint32_t i = 0; i < parts.count(); ++i)
        if (auto* part = dynamic_cast<zel_ObjectWithGraphic*>(parts.at(i)))
            if (shownIn(part, drawing))
                return true;
    return false;
}

void reportAccessFailure(int line)
{
    const std::wstring key = L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB";
    const std::wstring text = L"CCOPYINTERACTIVE (line " + std::to_wstring(line) + L") . [" + key + L"]  " +
                              zel_LangInterface::langStr(vc_String(key.c_str())).wstr();
    zel_Object::reportError(zel_UcString(text.c_str()));
}

// Depth first over the direct owners, in the model's order, not through
// drawings: the first path that reaches the owner; a walk that meets an
// owner on its path gives up.
bool findPath(zel_PropertyObject* from, zel_PropertyObject* owner, std::vector<zel_PropertyObject*>& path)
{
    Objects above;
    directOwners(from, above);
    for (std::uint32_t i = 0; i < above.count(); ++i) {
        zel_PropertyObject* next = above.at(i);
        if (next == owner)
            return true;
        if (dynamic_cast<zel_CadDrawing*>(next) != nullptr)
            continue;
        bool onPath = false;
        for (zel_PropertyObject* p : path)
            onPath = onPath || p == next;
        if (onPath)
            return false;
        path.push_back(next);
        if (findPath(next, owner, path))
            return true;
        path.pop_back();
    }
    return false;
}

}  // namespace cm_CopyInteractiveCmd_cpp

using namespace cm_CopyInteractiveCmd_cpp;

cm_CopyInteractiveCmd::cm_CopyInteractiveCmd(const Objects& objects, zel_PropertyObject* target, bool dialogOnly,
                                             bool withoutConstructionSets, bool copyEvenWhenNotConfirmed)
    : m_withoutConstructionSets(withoutConstructionSets), m_copyEvenWhenNotConfirmed(copyEvenWhenNotConfirmed)
{
    m_autoDrawingOptions = settings::CadCopyAutoOptions.on();
    m_drawingPresent = ow_UtilityContext::instance().cadApplication() != nullptr &&
                       ow_GlobalContext::instance().currentDrawing() != nullptr;
    m_first = objects.count() != 0 ? objects.at(0) : nullptr;
    giu_DocumentUtil documents;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (object == nullptr)
            continue;
        if (!documents.checkDocumentsReadIn(object, false, false)) {
            m_objects.clear();
            return;
        }
        if (auto* entry = dynamic_cast<ow_DbNetwork*>(object)) {
            if (typeIs(entry, "VCS-DB") || typeIs(entry, "VCS-NODE") || typeIs(entry, "VCS-DBGP")) {
                zel_Object::showMessage(zel_LangInterface::langStr(vc_String(L"INFO_CANNOTCOPYOBJ")).wstr().c_str());
                m_objects.clear();
                return;
            }
            if (zel_PropertyObject* project = ow_DbNetwork::openProject(entry)) {
                m_openedEntries.append(entry);
                addToSet(project);
            }
            continue;
        }
        addToSet(object);
    }
    m_target = target;
    m_dialogOnly = dialogOnly;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (auto* drawing = dynamic_cast<zel_CadDrawing*>(objects.at(i))) {
            Objects placed;
            drawing->collectPlacedObjects(placed);
            for (std::uint32_t k = 0; k < placed.count(); ++k)
                addToSet(placed.at(k));
        }
}

cm_CopyInteractiveCmd::~cm_CopyInteractiveCmd()
{
    for (std::uint32_t i = 0; i < m_openedEntries.count(); ++i)
        ow_DbNetwork::closeProject(m_openedEntries.at(i));
}

void cm_CopyInteractiveCmd::addToSet(zel_PropertyObject* object)
{
    if (object != nullptr && !contains(m_objects, object)) {
        m_objects.append(object);
        makeSet(m_objects);
    }
}

cm_CopyInteractiveCmd::Objects cm_CopyInteractiveCmd::getChosenObjects() const
{
    Objects chosen;
    for (std::uint32_t i = 0; i < m_owners.count(); ++i)
        chosen.append(m_owners.at(i));
    for (std::uint32_t i = 0; i < m_subObjects.count(); ++i)
        if (!contains(m_owners, m_subObjects.at(i)))
            chosen.append(m_subObjects.at(i));
    return chosen;
}

vc_String cm_CopyInteractiveCmd::getOptionText() const
{
    std::vector<const wchar_t*> words;
    if (m_resetVisibility)
        words.push_back(L"resetVisibility");
    if (m_resetObjectRevision)
        words.push_back(L"resetObjectRevision");
    if (m_resetDocumentRevision)
        words.push_back(L"resetDocumentRevision");
    if (m_resetCreator)
        words.push_back(L"resetCreator");
    if (m_enableAutoMerge)
        words.push_back(L"enableAutoMerge");
    if (m_resetCounter)
        words.push_back(L"resetCounter");
    if (m_drawingCopyMode && m_autoDrawingOptions)
        words.push_back(L"skipMadeByObjs");
    std::wstring text;
    for (const wchar_t* word : words)
        text += (text.empty() ? L"" : L";") + std::wstring(word);
    return vc_String(text.c_str());
}

bool cm_CopyInteractiveCmd::drawingFilterOn() const
{
    return m_drawingCopyMode && m_drawingPresent && m_autoDrawingOptions;
}

void cm_CopyInteractiveCmd::drawingFilter(Objects& list, bool madeByTest)
{
    if (!drawingFilterOn())
        return;
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    for (std::uint32_t i = list.count(); i-- > 0;) {
        auto* object = dynamic_cast<zel_ObjectWithGraphic*>(list.at(i));
        if (object == nullptr)
            continue;
        const bool madeBy = madeByTest && !object->getPropertyValue(L"MADE_BY").isEmpty();
        if (madeBy || shownIn(object, drawing)) {
            list.removeAt(i);
            if (!contains(m_exclusions, object)) {
                m_exclusions.append(object);
                makeSet(m_exclusions);
            }
        }
    }
}

void cm_CopyInteractiveCmd::owners(Objects& result, bool deep)
{
    for (std::uint32_t i = 0; i < m_objects.count(); ++i) {
        Objects found;
        if (deep)
            m_objects.at(i)->collectMajorObjectsDeep(found, kOwnerLinks, zel_TypeNumberList(), zel_TypeNumberList(), 0);
        else
            directOwners(m_objects.at(i), found);
        for (std::uint32_t k = 0; k < found.count(); ++k) {
            zel_PropertyObject* owner = found.at(k);
            if (dynamic_cast<zel_CadDrawing*>(owner) != nullptr || dynamic_cast<zel_RootProject*>(owner) != nullptr ||
                dynamic_cast<ow_DocuGroup*>(owner) != nullptr)
                continue;
            if (typeIs(owner, "VCS-UMGR") || (m_withoutConstructionSets && typeIs(owner, "ZEL-CSET")))
                continue;
            result.appendIfAbsent(owner);
        }
    }
    // The partners that construction sets among the objects and owners join through their "CSET" points
    // (the media a dissolving cable set is joined to among them) are offered with the owners.
    giu_SpecialLink().addConstructionSetPartners(m_objects, result);
    removeAll(result, m_objects);
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    drawingFilter(result, drawing == nullptr || !drawing->has3dGraphicKey());
}

void cm_CopyInteractiveCmd::buildOffers(Objects& allOwners, Objects& directOwnerList, Objects& subObjects)
{
    owners(allOwners, true);
    owners(directOwnerList, false);
    for (std::uint32_t i = 0; i < m_objects.count(); ++i) {
        zel_PropertyObject* object = m_objects.at(i);
        Objects subs;
        object->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        const bool drawing = dynamic_cast<zel_CadDrawing*>(object) != nullptr;
        for (std::uint32_t k = 0; k < subs.count(); ++k)
            if (!drawing || typeIs(subs.at(k), "QBR-REDL"))
                subObjects.appendIfAbsent(subs.at(k));
    }
    removeAll(subObjects, m_objects);
    drawingFilter(subObjects, false);
    if (drawingFilterOn()) {
        zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
        for (std::uint32_t i = 0; i < m_objects.count(); ++i) {
            Objects parts;
            m_objects.at(i)->collectSubObjects(parts, ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                               zel_TypeNumberList());
            for (std::uint32_t k = 0; k < parts.count(); ++k) {
                auto* part = dynamic_cast<zel_ObjectWithGraphic*>(parts.at(k));
                if (part != nullptr && !contains(m_objects, part) && shownWithParts(part, current) &&
                    !contains(m_exclusions, part)) {
                    m_exclusions.append(part);
                    makeSet(m_exclusions);
                }
            }
        }
    }
}

void cm_CopyInteractiveCmd::addOwnerChain(zel_PropertyObject* object, zel_PropertyObject* owner)
{
    std::vector<zel_PropertyObject*> path;
    if (findPath(object, owner, path))
        for (zel_PropertyObject* between : path)
            m_owners.appendIfAbsent(between);
}

int cm_CopyInteractiveCmd::step()
{
    if (m_objects.count() == 0) {
        m_objectsPresent = false;
        return 1;
    }
    Objects allOwners;
    Objects direct;
    Objects subs;
    buildOffers(allOwners, direct, subs);
    if (allOwners.count() != 0 || subs.count() != 0) {
        // The host waits in its dialog state while the dialog runs.
        const zel_CadHostDialogScope hostState;
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        void* handed = view != nullptr ? view->newCopyDialog() : nullptr;
        if (auto* dialog = static_cast<mi_CopyDialog*>(handed)) {
            dialog->setCopyEvenWhenNotConfirmed(m_copyEvenWhenNotConfirmed);
            if (m_drawingCopyMode)
                dialog->enableDrawingOptions();
            dialog->setWithDocumentGroups(m_withDocumentGroups);
            if (m_cutMode)
                dialog->proposeSubObjects(true);
            dialog->show(m_objects, allOwners, direct, subs);
            if (!dialog->confirmed() && !m_copyEvenWhenNotConfirmed) {
                view->deleteCopyDialog(handed);
                return 4;
            }
            if (dialog->takeSubObjects()) {
                dialog->getSubObjects(m_subObjects);
                const std::uint32_t chosen = m_subObjects.count();
                for (std::uint32_t i = 0; i < chosen; ++i) {
                    Objects below;
                    m_subObjects.at(i)->collectSubObjectsDeep(below, kOwnerLinks, zel_TypeNumberList(),
                                                              zel_TypeNumberList(), 0);
                    for (std::uint32_t k = 0; k < below.count(); ++k)
                        if (!typeIs(below.at(k), "VCS-MODI") && !typeIs(below.at(k), "QBR-TREC"))
                            m_subObjects.appendIfAbsent(below.at(k));
                }
            }
            if (dialog->takeOwners()) {
                Objects chosen;
                dialog->getOwners(chosen);
                for (std::uint32_t i = 0; i < chosen.count(); ++i)
                    m_owners.appendIfAbsent(chosen.at(i));
                for (std::uint32_t o = 0; o < m_objects.count(); ++o)
                    for (std::uint32_t i = 0; i < chosen.count(); ++i)
                        addOwnerChain(m_objects.at(o), chosen.at(i));
                removeAll(m_owners, m_objects);
            }
            m_resetObjectRevision = dialog->resetObjectRevision();
            m_resetDocumentRevision = dialog->resetDocumentRevision();
            m_resetCreator = dialog->resetCreator();
            m_enableAutoMerge = dialog->enableAutoMerge();
            m_resetCounter = dialog->resetCounter();
            dialog->getResetVisibility(m_resetVisibility);
            view->deleteCopyDialog(handed);
        }
    }
    if (!m_dialogOnly)
        copy();
    return 1;
}

void cm_CopyInteractiveCmd::copy()
{
    zel_ClipBoardManager* clipBoard = ow_GlobalContext::instance().clipBoardManager();
    if (clipBoard == nullptr)
        return;
    Objects list;
    for (const Objects* part : {&m_objects, &m_owners, &m_subObjects})
        for (std::uint32_t i = 0; i < part->count(); ++i)
            list.append(part->at(i));
    makeSet(list);
    giu_DocumentUtil documents;
    for (std::uint32_t i = 0; i < list.count(); ++i)
        if (!documents.checkDocumentsReadIn(list.at(i), true, false)) {
            m_objects.clear();
            return;
        }
    giu_GuiContext::instance().beginBusy();
    std::wstring options = getOptionText().wstr();
    // Without the reset of the creator, the copies keep the creation data
    // of their sources for the time of the copy.
    std::optional<ow_KeepCreationScope> creation(std::in_place, !m_resetCreator, false);
    if (m_withDocumentGroups && dynamic_cast<ow_Document*>(m_first) == nullptr) {
        const std::uint32_t before = list.count();
        for (std::uint32_t i = 0; i < before; ++i) {
            auto* document = dynamic_cast<ow_Document*>(list.at(i));
            if (document == nullptr)
                continue;
            try {
                Objects groups;
                document->collectMajorObjectsDeep(groups, ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                                  zel_TypeNumberList(), 0);
                for (std::uint32_t k = 0; k < groups.count(); ++k)
                    if (typeIs(groups.at(k), "VCS-DGRP"))
                        list.appendIfAbsent(groups.at(k));
                if (dynamic_cast<zel_CadDrawing*>(document) != nullptr && m_target == nullptr && !m_globalSubDrawing) {
                    options += L";GlobalSubDrawing";
                    m_globalSubDrawing = true;
                }
            } catch (const std::exception&) {
                reportAccessFailure(__LINE__);
            }
        }
    }
    // A copy from a drawing runs in the kernel state's drawing copy mode: 2
    // for a 3-D drawing, else 1; the former mode comes back afterwards.
    ow_KernelState& kernel = ow_KernelState::instance();
    const uint16_t formerCopyMode = kernel.copyDrawingChoice();
    if (m_drawingCopyMode) {
        zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
        kernel.setCopyDrawingChoice(current != nullptr && current->has3dGraphicKey() ? 2 : 1);
    }
    vc_SSPCollection<zel_PersistentObject> skip;
    for (std::uint32_t i = 0; i < m_exclusions.count(); ++i)
        skip.insert(m_exclusions.at(i));
    const vc_String words(options.c_str());
    const zel_UcString user(vc_Environment::userName().wstr().c_str());
    try {
        if (m_target != nullptr) {
            Objects pasted;
            zel_PasteCmd paste;
            m_copied = paste.pasteObjects(list, m_target, pasted, words, &skip);
        } else {
            m_copied = clipBoard->copy(user, list, words, &skip);
        }
    } catch (...) {
        // A failed copy ends quietly; the clipboard reports its own failures.
    }
    if (m_drawingCopyMode)
        kernel.setCopyDrawingChoice(static_cast<int16_t>(formerCopyMode));
    creation.reset();
    giu_GuiContext::instance().endBusy();
}
