// The tree view's import of the documents its objects name, the extension
// of a structure copy by the copied object's whole structure, and the
// wildcard comparison of narrow texts.
#include "zel_TreeView.h"

#include "PError.h"

#include "giu_GuiContext.h"
#include "giu_ReportUtil.h"
#include "mfc_infoDialog.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_Split.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManager.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zel_TreeView_frame_cpp {

constexpr const char* kUnit = "ITREVIEW";

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// The project's documents by the file each records, the first document of
// a file winning: one look-up per path instead of a walk over all documents.
std::map<std::wstring, zel_PropertyObject*> documentsByFile(zel_Project& project)
{
    std::map<std::wstring, zel_PropertyObject*> byFile;
    vc_Collection<zel_PropertyObject> documents;
    project.getDocuments(documents);
    for (std::uint32_t i = 0; i < documents.count(); ++i)
        if (auto* document = dynamic_cast<ow_Document*>(documents.at(i)))
            for (const std::wstring& path :
                 vc_split(document->getDataSheetFileName().wstr(), L'|', vc_Pieces::nonEmpty))
                byFile.emplace(path, document);
    return byFile;
}

// The document group the user chooses among the candidates; null when none.
zel_PropertyObject* chooseGroup(vc_Collection<zel_PropertyObject>& groups)
{
    if (groups.count() == 0)
        return nullptr;
    const std::wstring title = text(L"TITLE_SELECTDGRP");
    zel_TableDialog::Objects chosen;
    zel_TableDialog::runShared(giu_GuiContext::instance().dialogParent(), [&](zel_TableDialog& dialog) {
        dialog.runSelection(chosen, title.c_str(), groups, zel_UcTokenString(), zel_TokenString(), 0, 0, false, false);
    });
    return chosen.count() > 0 ? chosen.at(0) : nullptr;
}

// The update manager's notices held while documents are made and linked,
// then flushed, so that the trees and tables refresh themselves once.
class HeldUpdates {
public:
    HeldUpdates() = default;
    HeldUpdates(const HeldUpdates&) = delete;
    HeldUpdates& operator=(const HeldUpdates&) = delete;
    ~HeldUpdates() { release(); }
    void hold()
    {
        if (m_held)
            return;
        zel_UpdateManager::instance()->holdUpdates(true);
        m_held = true;
    }
    void release()
    {
        if (!m_held)
            return;
        m_held = false;
        zel_UpdateManager::instance()->holdUpdates(false);
        zel_UpdateManagerInfo::instance()->flushPending();
    }

private:
    bool m_held = false;
};

// The structure question before a copy: 0 the structure goes along (the
// first button), 1 the object alone (the second), 2 cancelled (the third,
// or the question closed).
int askCopyStructure()
{
    zel_UpdateManagerInfo::instance()->flushPending();
    const int answer = mfc_infoDialog(5, text(L"TITLE_COPYSTRUCTURE").c_str(), text(L"TEXT_QUESTIONSHEET").c_str(),
                                      text(L"YESNO_COPYOBJSQUEST").c_str(), text(L"TEXT_YES").c_str(),
                                      text(L"TEXT_NO").c_str(), text(L"TEXT_CANCEL").c_str(), 4);
    if (answer == mfc_info::kFirstButton)
        return 0;
    return answer == mfc_info::kFirstButton + 1 ? 1 : 2;
}

// Everything below the object along structure links, at every depth,
// appended in the order collected.
void appendWholeStructure(zel_PropertyObject* first, vc_Collection<zel_PropertyObject>& objects)
{
    vc_Collection<zel_PropertyObject> whole;
    first->collectObjectsBySpec(whole, zel_TokenString("name;SUB;STRUCTURE;;", ";"), 0);
    for (std::uint32_t i = 0; i < whole.count(); ++i)
        objects.append(whole.at(i));
}

bool hasStructureBelow(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> direct;
    object->collectSubObjectsBySpec(direct, ow_LinkKind::STRUCTURE, zel_TokenString("", ";"), zel_TokenString("", ";"));
    return direct.count() != 0;
}

}  // namespace zel_TreeView_frame_cpp

namespace ztf = zel_TreeView_frame_cpp;

void zel_TreeView::importReferencedDocuments()
{
    zel_PropertyObject* selected = selectedObject();
    auto* project = selected != nullptr ? dynamic_cast<zel_Project*>(selected->project()) : nullptr;
    if (project == nullptr)
        return;
    giu_GuiContext& gui = giu_GuiContext::instance();
    // The documents made and linked reach the other windows in one notice,
    // after the last link, also when the work ends on an error.
    ztf::HeldUpdates held;
    try {
        struct Referring {
            zel_PropertyObject* object;
            std::vector<std::wstring> paths;
        };
        std::vector<Referring> referring;
        std::vector<std::wstring> missing;
        gui.beginBusy();
        {
            vc_SSPCollection<zel_PropertyObject> below;
            selected->collectSubObjectSet(below, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                          zel_TypeNumberList(), 0);
            if (below.contains(selected) == nullptr)
                below.insert(selected);
            const std::map<std::wstring, zel_PropertyObject*> known = ztf::documentsByFile(*project);
            std::set<std::wstring> listed;
            for (std::uint32_t i = 0; i < below.count(); ++i) {
                auto* object = dynamic_cast<zel_WorldObject*>(below.at(i));
                // A document records its own file: it does not refer to it.
                if (object == nullptr || dynamic_cast<ow_Document*>(object) != nullptr)
                    continue;
                std::vector<std::wstring> paths =
                    vc_split(object->getDataSheetFileName().wstr(), L'|', vc_Pieces::nonEmpty);
                if (paths.empty())
                    continue;
                for (const std::wstring& path : paths)
                    if (known.find(path) == known.end() && listed.insert(path).second)
                        missing.push_back(path);
                referring.push_back({object, std::move(paths)});
            }
        }
        gui.endBusy();
        if (referring.empty()) {
            // Nothing below refers to a document file: the user is told.
            if (zel_InfoManager* view = gui.mainView()) {
                const std::wstring title = zel_LangInterface::langStr(vc_String(L"MENU_IMPORTDOCUMENTS")).wstr();
                const std::wstring text = zel_LangInterface::langStr(vc_String(L"INFO_NO_DOCUMENTS_TO_IMPORT")).wstr();
                view->infoBox(title.c_str(), text.c_str(), zel_MessageArgs());
            }
            return;
        }
        if (!missing.empty()) {
            vc_Collection<zel_PropertyObject> groups;
            project->collectObjectsOfTypes(zel_TokenString("VCS-DGRP", ";"), groups);
            zel_PropertyObject* target = ztf::chooseGroup(groups);
            vc_TokenString list(vc_String(), vc_String(L"#\u00a7#"));
            for (const std::wstring& path : missing)
                list.addWord(vc_String(path.c_str()));
            gui.beginBusy();
            held.hold();
            giu_ReportUtil::addDocuments(target != nullptr ? target : project, list, vc_String(L"MPDOCUFILE"));
            gui.endBusy();
        }
        gui.beginBusy();
        held.hold();
        const std::map<std::wstring, zel_PropertyObject*> documents = ztf::documentsByFile(*project);
        for (const Referring& entry : referring)
            for (const std::wstring& path : entry.paths) {
                const auto found = documents.find(path);
                if (found != documents.end())
                    entry.object->addSubObject(found->second, ow_LinkKind::STRUCTURE);
            }
        held.release();
        gui.endBusy();
    } catch (const PError& e) {
        gui.endBusy();
        reportCaughtDatabaseError(e, ztf::kUnit, __LINE__);
    } catch (...) {
        gui.endBusy();
        reportCaughtException(ztf::kUnit, __LINE__);
    }
}

bool zel_TreeView::addStructureToCopy(vc_Collection<zel_PropertyObject>& objects)
{
    zel_PropertyObject* first = objects.count() > 0 ? objects.at(0) : nullptr;
    if (first == nullptr || dynamic_cast<zel_Project*>(first) != nullptr || first->kindCode() == 0)
        return true;
    if (!ztf::hasStructureBelow(first))
        return true;
    if (!(first->type() == zel_String("ZEL-CSET"))) {
        const int answer = ztf::askCopyStructure();
        if (answer == 1)
            return true;
        if (answer == 2)
            return false;
    }
    ztf::appendWholeStructure(first, objects);
    return true;
}

bool zel_TreeView::confirmConstructionSetCopy(vc_Collection<zel_PropertyObject>& objects)
{
    zel_PropertyObject* set = objects.count() > 0 ? objects.at(0) : nullptr;
    if (set == nullptr || !(set->type() == zel_String("ZEL-CSET")) || !ztf::hasStructureBelow(set))
        return true;
    const int answer = ztf::askCopyStructure();
    if (answer == 2)
        return false;
    if (answer == 0)
        ztf::appendWholeStructure(set, objects);
    return true;
}

bool zel_TreeView::wildcardMatch(zel_String text, zel_String pattern, bool caseSensitive)
{
    return text.wildCardCheck(pattern, caseSensitive);
}
