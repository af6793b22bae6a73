// zel_ClipBoard: pasting held copies, or a list copied on the spot, under a
// target object.

#include "zel_ClipBoard.h"

#include "PError.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_EnvironmentScope.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ClipBoardDetail.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_WorldObject.h"
#include "zel_XCadObject.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace clipboard;

namespace {

struct PointFields : zel_ConnectionPoint {
    static constexpr auto owner = &PointFields::pGraphicObj;
};

bool hasOwner(zel_ConnectionPoint* point)
{
    bool owned = false;
    ow_model::guardAccess(point, kClipBoardUnit, __LINE__,
                          [&] { owned = (point->*PointFields::owner).get() != nullptr; });
    return owned;
}

bool quintarOn()
{
    return settings::Quintar.on();
}

zel_ObjectManager* objectManager()
{
    return ow_GlobalContext::instance().objectManager();
}

// The kernel state of a paste: counters kept unless they are to be drawn
// anew; put back when the scope ends.
class PasteState {
public:
    explicit PasteState(bool resetCounter)
    {
        ow_KernelState& state = ow_KernelState::instance();
        m_wasPasting = state.isPasting();
        if (!resetCounter)
            state.setPasting(true);
    }
    ~PasteState()
    {
        if (!m_wasPasting)
            ow_KernelState::instance().setPasting(false);
    }
    PasteState(const PasteState&) = delete;
    PasteState& operator=(const PasteState&) = delete;

private:
    bool m_wasPasting = false;
};

// While objects are linked into a project, its selections walk the type
// masters rather than ask the database: "SELECT_ON_WOCOUNT" reads -1 for the
// time (unless it is -1 already or "SELECT_ON_WOCOUNT_SKIP" is "YES"), and
// the project decides again before and after.
class SelectionModeScope {
public:
    explicit SelectionModeScope(zel_PropertyObject* target) : m_project(dynamic_cast<zel_Project*>(target))
    {
        if (!m_project)
            return;
        const bool skip = settings::SelectOnWoCountSkip.on();
        if (settings::SelectOnWoCount.read() == -1 || skip) {
            m_project = nullptr;
            return;
        }
        m_project->resetSelectionDecision();
        m_value.emplace(vc_String(settings::SelectOnWoCount.key()), vc_String(L"-1"));
    }
    ~SelectionModeScope()
    {
        m_value.reset();
        if (m_project)
            m_project->resetSelectionDecision();
    }
    SelectionModeScope(const SelectionModeScope&) = delete;
    SelectionModeScope& operator=(const SelectionModeScope&) = delete;

private:
    zel_Project* m_project;
    std::optional<vc_EnvironmentScope> m_value;
};

}  // namespace

void zel_ClipBoard::separateCadObjects(vc_Collection<zel_PropertyObject>& objects,
                                       vc_Collection<zel_PropertyObject>& out)
{
    for (std::uint32_t i = objects.count(); i-- > 0;)
        if (dynamic_cast<zel_XCadObject*>(objects.at(i)))
            out.append(objects.removeAt(i));
}

int zel_ClipBoard::checkPaste(zel_PropertyObject* target, const vc_Collection<zel_PropertyObject>& objects)
{
    if (objects.count() == 0)
        return 2;
    if (!target) {
        refusePaste(L"INFO_CHOOSE_OBJECT_FIRST");
        return 2;
    }
    vc_Collection<zel_PropertyObject> top(objects);
    vc_Collection<zel_PropertyObject> cad;
    separateCadObjects(top, cad);
    for (std::uint32_t i = top.count(); i-- > 0;) {
        zel_PropertyObject* object = top.at(i);
        vc_Collection<zel_PropertyObject> majors;
        if (object)
            collectMajors(object, ow_LinkKind::PROJECT | ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, majors);
        auto* point = dynamic_cast<zel_ConnectionPoint*>(object);
        if (!object || majors.count() > 0 || (point && hasOwner(point)))
            top.removeAt(i);
    }
    zel_ObjectManager* manager = objectManager();
    int result = 0;
    // New file names are given only when the whole check passes.
    std::vector<std::pair<ow_Document*, std::wstring>> renames;
    std::vector<std::wstring> namesTaken;
    zel_PropertyObject* targetProject = target->project();
    if (!targetProject && dynamic_cast<zel_Project*>(target))
        targetProject = target;
    for (std::uint32_t i = 0; i < top.count(); ++i) {
        zel_PropertyObject* object = top.at(i);
        if (isPasteAsComponent()) {
            if (!dynamic_cast<zel_WorldObject*>(target)) {
                refusePaste(L"SYSWARNING_PASTE_OBJCANNOTHAVECOMPONENTS");
                return 2;
            }
            if (!dynamic_cast<zel_WorldObject*>(object)) {
                refusePaste(L"SYSWARNING_PASTE_OBJCANNOTBECOMPONENT");
                return 2;
            }
            if (manager && manager->mayLink(target, object) == 0) {
                refusePaste(L"SYSWARNING_PASTE_NOCANLINK");
                return 2;
            }
        } else if (dynamic_cast<zel_Project*>(object)) {
            if (!dynamic_cast<zel_RootProject*>(target)) {
                refusePaste(L"SYSWARNING_PROJINTODB");
                return 2;
            }
        } else if (dynamic_cast<zel_CadDrawing*>(object)) {
            if (!dynamic_cast<zel_Project*>(target) && !dynamic_cast<ow_DocuGroup*>(target)) {
                refusePaste(L"SYSWARNING_DWGINTOPROJ");
                return 2;
            }
        } else if (dynamic_cast<zel_Project*>(target)) {
            // Accepted.
        } else if (dynamic_cast<zel_RootProject*>(target)) {
            refusePaste(L"SYSWARNING_OBJINTOROOTPROJ");
            return 2;
        } else if (dynamic_cast<zel_WorldObject*>(object) && manager && manager->mayLink(target, object) == 0) {
            result = 1;
        }
        auto* document = dynamic_cast<ow_Document*>(object);
        auto* project = dynamic_cast<zel_Project*>(targetProject);
        if (!document || !project)
            continue;
        const std::wstring path = document->getFileName().asWChar();
        const win::PathParts parts = win::SplitPath(path);
        std::wstring name = parts.name + parts.ext;
        auto used = [&](const std::wstring& candidate) {
            for (const std::wstring& taken : namesTaken)
                if (win::EqualsNoCase(taken, candidate))
                    return true;
            return project->isDocumentFileNameUsed(vc_String(candidate), nullptr);
        };
        // The user is asked a bounded number of times; an answer that names
        // no other file (empty, or the same name) is a refusal. The user who
        // cancels the question knows why nothing comes; every other refusal
        // says so.
        for (int asked = 0; used(name); ++asked) {
            if (asked == kMaxFileNameQuestions) {
                refusePaste(L"SYSWARNING_PASTE_NOFREEFILENAME");
                return 2;
            }
            vc_String answer(name.c_str());
            {
                zel_ReportScope scope(false);
                if (!scope)
                    return 2;  // nobody to ask, nobody to tell
                if (!scope->askText(zel_LangInterface::langStr(vc_String(L"ASK_NEWFILENAME")), answer, 0))
                    return 2;
            }
            std::wstring chosen = answer.wstr();
            if (!chosen.empty() && chosen.find(L'.') == std::wstring::npos)
                chosen += parts.ext;
            if (chosen.empty() || win::EqualsNoCase(chosen, name) ||
                chosen.find_first_of(L"/\\") != std::wstring::npos) {
                refusePaste(L"SYSWARNING_PASTE_NOFREEFILENAME");
                return 2;
            }
            name = chosen;
        }
        namesTaken.push_back(name);
        renames.emplace_back(document, parts.drive + parts.dir + name);
    }
    for (const auto& [document, path] : renames)
        document->setFileName(zel_UcString(path.c_str()));
    return result;
}

bool zel_ClipBoard::placeCadObjects(vc_Collection<zel_PropertyObject>& cadObjects)
{
    if (hasDrawingContent())
        return true;
    if (ow_UtilityContext::instance().cadApplication()) {
        for (std::uint32_t i = 0; i < cadObjects.count(); ++i)
            if (auto* cad = dynamic_cast<zel_XCadObject*>(cadObjects.at(i)))
                ow_model::guardAccess(cad, kClipBoardUnit, __LINE__, [&] { cad->recreateEntities(); });
        return true;
    }
    for (std::uint32_t i = cadObjects.count(); i-- > 0;)
        if (zel_PropertyObject* object = cadObjects.at(i); object && database().isValidObject(object, false))
            delete object;
    cadObjects.clear();
    return true;
}

bool zel_ClipBoard::pasteObjects(const vc_Collection<zel_PropertyObject>& objects, zel_PropertyObject* target,
                                 vc_Collection<zel_PropertyObject>& result, bool copyFirst)
{
    beginPaste();
    if (objects.count() == 0)
        return true;
    const int check = checkPaste(target, objects);
    if (check == 2)
        return false;
    if (check == 1 && !quintarOn()) {
        vc_Collection<zel_PropertyObject> projects;
        collectMajors(target, ow_LinkKind::PROJECT, projects);
        // Without a project above the target there is nothing to offer:
        // the user is told why the paste goes nowhere. A "no" to the offer
        // needs no reason.
        if (projects.count() == 0) {
            refusePaste(L"SYSWARNING_PASTE_NOCANLINK");
            return false;
        }
        zel_ReportScope scope(false);
        if (!scope || !scope->askYesNo(zel_UcString(
                          zel_LangInterface::langStr(vc_String(L"YESNO_CANNOTPASTE_PASTETORPJ")).asWChar())))
            return false;
        target = projects.at(0);
    }
    zel_ObjectManager* manager = objectManager();
    // Without link rules nothing can be linked below a plant object: the
    // paste is refused before anything is copied.
    if (!manager && !isPasteAsComponent() && !quintarOn() && !dynamic_cast<zel_Project*>(target) &&
        !dynamic_cast<zel_RootProject*>(target)) {
        refusePaste(L"SYSWARNING_PASTE_NOLINKRULES");
        return false;
    }
    ow_model::DefaultDatabaseSwitch here(target);
    const bool stateZero = target->objectState() == 0;
    bool resetCreator = true;
    bool resetCounter = true;
    resetOptions(resetCreator, resetCounter);
    PasteState state(resetCounter);
    // The pasted copies keep the creation data of the held copies unless
    // the copy asked for the pasting user.
    ow_KeepCreationScope creation(!resetCreator);
    bool ok = true;
    // Why the linking below went wrong, when the user is to hear it from
    // here; a link the database refused is left to the caller's words.
    const wchar_t* why = nullptr;
    const bool ran = ow_model::guardAccess(this, kClipBoardUnit, __LINE__, [&] {
        vc_Collection<zel_PropertyObject> pasted;
        if (copyFirst) {
            vc_Collection<zel_PersistentObject> others;
            if (!makeCopies(objects, pasted, others, vc_String(), nullptr)) {
                ok = false;
                why = L"SYSWARNING_PASTE_COPYFAILED";
            }
        } else {
            pasted = objects;
        }
        if (stateZero)
            for (std::uint32_t i = 0; i < pasted.count(); ++i)
                pasted.at(i)->setObjectState(0);
        vc_Collection<zel_PropertyObject> cad;
        separateCadObjects(pasted, cad);
        result.appendAll(pasted);
        if (ok) {
            if (auto* targetProject = dynamic_cast<zel_Project*>(target)) {
                SelectionModeScope selection(targetProject);
                for (std::uint32_t i = 0; i < pasted.count(); ++i)
                    if (!targetProject->addSubObject(pasted.at(i), ow_LinkKind::STRUCTURE))
                        ok = false;
            } else {
                zel_PropertyObject* project = nullptr;
                if (!dynamic_cast<zel_RootProject*>(target)) {
                    vc_Collection<zel_PropertyObject> projects;
                    collectMajors(target, ow_LinkKind::PROJECT, projects);
                    project = projects.count() > 0 ? projects.at(0) : nullptr;
                }
                SelectionModeScope selection(project);
                for (std::uint32_t i = pasted.count(); i-- > 0;) {
                    zel_PropertyObject* object = pasted.at(i);
                    if (dynamic_cast<zel_Project*>(object) && dynamic_cast<zel_RootProject*>(target))
                        continue;
                    vc_Collection<zel_PropertyObject> majors;
                    collectMajors(object, ow_LinkKind::PROJECT | ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                  majors);
                    if (project)
                        project->addSubObject(object, ow_LinkKind::STRUCTURE);
                    if (majors.count() > 0)
                        pasted.removeAt(i);
                }
                for (std::uint32_t i = 0; i < pasted.count(); ++i) {
                    zel_PropertyObject* object = pasted.at(i);
                    int kind = ow_LinkKind::COMPOSITE;
                    if (!isPasteAsComponent()) {
                        kind = manager ? manager->mayLink(target, object) : 0;
                        if (kind == 0 && quintarOn())
                            kind = ow_LinkKind::STRUCTURE;
                    }
                    if (kind == 0 && !why)
                        why = L"SYSWARNING_PASTE_NOCANLINK";
                    if (kind == 0 || !target->addSubObject(object, kind))
                        ok = false;
                }
            }
        }
        placeCadObjects(cad);
        adjustPastedObjects(result);
    });
    if (!ran)
        refusePaste(L"SYSWARNING_PASTE_INTERRUPTED");
    else if (!ok && why)
        refusePaste(why);
    return ok && ran;
}

void zel_ClipBoard::adjustPastedObjects(vc_Collection<zel_PropertyObject>& pasted)
{
    // A pasted project gets a name and a folder of its own at its new place, asking the user where the folder
    // is taken.
    for (std::uint32_t i = 0; i < pasted.count(); ++i)
        if (auto* project = dynamic_cast<zel_Project*>(pasted.at(i))) {
            project->initNewProject();
            project->createProjectFolder(false);
            project->setFixed(1);
        }
    // The top groups of the paste make their folders and those of their sub-groups.
    for (std::uint32_t i = 0; i < pasted.count(); ++i) {
        auto* group = dynamic_cast<ow_DocuGroup*>(pasted.at(i));
        if (!group)
            continue;
        ow_model::guardAccess(group, kClipBoardUnit, __LINE__, [&] {
            vc_Collection<zel_PropertyObject> majors;
            collectMajors(group, ow_LinkKind::STRUCTURE, majors);
            for (std::uint32_t m = 0; m < majors.count(); ++m)
                if (std::strcmp(majors.at(m)->type().asChar(), "VCS-DGRP") == 0 && pasted.indexOf(majors.at(m)) >= 0)
                    return;
            group->createFolder(true, false);
        });
    }
    for (std::uint32_t i = 0; i < pasted.count(); ++i) {
        auto* document = dynamic_cast<ow_Document*>(pasted.at(i));
        auto* project = document ? dynamic_cast<zel_Project*>(document->project()) : nullptr;
        if (!project)
            continue;
        const std::wstring path = document->getFileName().asWChar();
        if (!project->isDocumentFileNameUsed(vc_String(path), document))
            continue;
        const win::PathParts parts = win::SplitPath(path);
        std::wstring extension = parts.ext;
        while (!extension.empty() && extension.front() == L'.')
            extension.erase(0, 1);
        const vc_String name =
            project->newDocumentFileName(vc_String(extension), vc_String(parts.name), 1, false, false, nullptr);
        document->setFileName(zel_UcString((parts.drive + parts.dir + name.wstr()).c_str()));
    }
    // A pasted drawing belongs to the open project database now.
    for (std::uint32_t i = 0; i < pasted.count(); ++i)
        if (auto* drawing = dynamic_cast<zel_CadDrawing*>(pasted.at(i)))
            ow_model::guardAccess(drawing, kClipBoardUnit, __LINE__, [&] { drawing->takeProjectDbName(); });
}

bool zel_ClipBoard::paste(zel_PropertyObject* target, vc_Collection<zel_PropertyObject>& result)
{
    beginPaste();
    if (isEmpty())
        return true;
    vc_Collection<zel_PropertyObject> held;
    heldObjects(held);
    if (held.count() != pClipList.size()) {
        // A held copy that cannot be read: nothing is pasted.
        refusePaste(L"SYSWARNING_PASTE_UNREADABLE");
        return false;
    }
    return pasteObjects(held, target, result, true);
}

bool zel_ClipBoard::copyAndPaste(const vc_Collection<zel_PropertyObject>& objects, zel_PropertyObject* target,
                                 vc_Collection<zel_PropertyObject>& result, const vc_String& options,
                                 vc_SSPCollection<zel_PersistentObject>* skipSet)
{
    beginPaste();
    if (objects.count() == 0)
        return true;
    if (!target) {
        refusePaste(L"INFO_CHOOSE_OBJECT_FIRST");
        return false;
    }
    vc_Collection<zel_PropertyObject> list(objects);
    if (!checkCut(list, false))
        return false;
    if (!extendForCopy(list, false)) {
        refusePaste(L"SYSWARNING_COPY_DOCUMENTWITHFILE");
        return false;
    }
    const bool resetCreator = storeResetCreator(options);
    const bool resetCounter = storeResetCounter(options);
    vc_Collection<zel_PropertyObject> copies;
    bool ok = false;
    bool ran = false;
    {
        PasteState state(resetCounter);
        ow_KeepCreationScope creation(!resetCreator);
        ow_model::DefaultDatabaseSwitch here(target);
        ran = ow_model::guardAccess(this, kClipBoardUnit, __LINE__, [&] {
            vc_Collection<zel_PersistentObject> others;
            ok = makeCopies(list, copies, others, options, skipSet);
            if (ok) {
                detachCopies(copies);
                if (!hasDrawingContent())
                    detachCadEntities(copies);
                if (!hasWord(options, L"enableAutoMerge"))
                    removeAutoMergeKeysFrom(copies);
            }
        });
        ok = ok && ran;
    }
    if (!ok)
        refusePaste(ran ? L"SYSWARNING_PASTE_COPYFAILED" : L"SYSWARNING_PASTE_INTERRUPTED");
    if (ok)
        ok = pasteObjects(copies, target, result, false);
    if (!ok)
        // Copies that were not pasted are not left behind.
        deleteCopiesExcept(copies, [&](zel_PropertyObject* copy) { return result.indexOf(copy) >= 0; });
    return ok;
}
