// CmdSystem's editing services: the merge object command of the object
// merge dialogs, the interactive copy and cut, the clipboard paste of the
// trees and tables, and the path search's services of the not-placed
// objects dialog.
#include "CmdSystem.h"
#include "cm_CopyInteractiveCmd.h"
#include "cm_SearchInDatabases.h"
#include "giu_GuiContext.h"
#include "owu_PropertyObjectMerge.h"
#include "vc_Collection.h"
#include "zel_DeleteCmd.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MergeObjectCmd.h"
#include "zel_PasteCmd.h"
#include "zel_PropertyObject.h"
#include "zel_SearchConnectionPathCmd.h"

#include <cstdint>
#include <string>
#include <unordered_set>

// The object merge dialogs run the merge object command through this.
bool CmdSystem::mergeObjects(zel_PropertyObject* source, zel_PropertyObject* target, int structures, int components,
                             int graphics, bool deleteSource)
{
    if (source == nullptr || target == nullptr)
        return false;
    zel_MergeObjectCmd command(&CmdSystem::interpreter());
    command.setObjects(source, target);
    command.setStructureSwitches(structures);
    command.setCompositeSwitches(components);
    command.setGraphicSwitches(graphics);
    command.setDeleteSource(deleteSource);
    command.run();
    return true;
}

int CmdSystem::copyInteractive(const vc_Collection<zel_PropertyObject>& objects)
{
    cm_CopyInteractiveCmd command(objects, nullptr, false, false, false);
    const int result = command.run();
    if (result == 4)
        return COPY_CANCELLED;
    return result == 1 && command.wasCopied() ? COPY_DONE : COPY_NOTHING;
}

int CmdSystem::chooseCopyObjects(const vc_Collection<zel_PropertyObject>& objects,
                                 vc_Collection<zel_PropertyObject>& chosen, vc_String& options)
{
    // Dialog only, no target, construction sets included, a dialog that is
    // not confirmed cancels.
    cm_CopyInteractiveCmd command(objects, nullptr, true, false, false);
    if (command.run() == 4)
        return COPY_CANCELLED;
    const vc_Collection<zel_PropertyObject> taken = command.getChosenObjects();
    for (std::uint32_t i = 0; i < taken.count(); ++i)
        chosen.append(taken.at(i));
    options = command.getOptionText();
    return COPY_DONE;
}

namespace CmdSystem_editing_cpp {

// The structure sub objects that a cut of the list would leave without an
// owner: below an object of the list, not in it themselves, and below no
// structure owner outside it. They would stand at the project's top level.
vc_Collection<zel_PropertyObject> leftWithoutOwner(const vc_Collection<zel_PropertyObject>& list)
{
    std::unordered_set<zel_PropertyObject*> going;
    for (std::uint32_t i = 0; i < list.count(); ++i)
        going.insert(list.at(i));
    vc_Collection<zel_PropertyObject> left;
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        vc_Collection<zel_PropertyObject> subs;
        list.at(i)->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        for (std::uint32_t k = 0; k < subs.count(); ++k) {
            zel_PropertyObject* sub = subs.at(k);
            if (sub == nullptr || going.count(sub) != 0)
                continue;
            vc_Collection<zel_PropertyObject> owners;
            sub->collectMajorObjects(owners, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
            bool ownedElsewhere = false;
            for (std::uint32_t o = 0; o < owners.count() && !ownedElsewhere; ++o)
                ownedElsewhere = owners.at(o) != nullptr && going.count(owners.at(o)) == 0;
            if (!ownedElsewhere)
                left.appendIfAbsent(sub);
        }
    }
    return left;
}

// Whether the user lets the cut leave those sub objects behind: asked
// through the main view, no when nobody can be asked.
bool mayLeaveBehind(const vc_Collection<zel_PropertyObject>& left)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return false;
    constexpr std::uint32_t kNamed = 5;
    std::wstring names;
    for (std::uint32_t i = 0; i < left.count() && i < kNamed; ++i)
        names += (i == 0 ? L"" : L", ") + std::wstring(left.at(i)->treeText().asWChar());
    if (left.count() > kNamed)
        names += L", ...";
    std::wstring question = zel_LangInterface::langStr(vc_String(L"Q_CUT_SUBOBJECTSSTAY")).wstr();
    if (const std::size_t at = question.find(L"%s"); at != std::wstring::npos)
        question.replace(at, 2, names);
    else
        question += L" (" + names + L")";
    // The whole text as the format: the names are shown as they are.
    return view->askYesNoDefaultNo(zel_LangInterface::langStr(vc_String(L"MENU_CUT")).wstr().c_str(), question.c_str());
}

}  // namespace CmdSystem_editing_cpp

// A cut deletes only what went into the clipboard: a copy that copied
// nothing (its documents not in the database, say) leaves the objects. A
// cut moves the object with what hangs below it: the copy dialog proposes
// the structure sub objects, and when the user leaves some of them (or no
// dialog offered them), the cut asks before it leaves them without an
// owner; no keeps the objects where they are, their copy in the clipboard.
int CmdSystem::deleteWithoutQuestion(const vc_Collection<zel_PropertyObject>& objects)
{
    vc_Collection<zel_PropertyObject> list;
    list.appendAll(objects);
    zel_DeleteCmd remove(list, true, false, false);
    return remove.run() == 1 ? 1 : 4;
}

int CmdSystem::cutInteractive(const vc_Collection<zel_PropertyObject>& objects)
{
    vc_Collection<zel_PropertyObject> list;
    {
        cm_CopyInteractiveCmd copy(objects, nullptr, false, false, false);
        copy.setCutMode();
        const int result = copy.run();
        if (result == 4)
            return COPY_CANCELLED;
        if (result != 1 || !copy.wasCopied())
            return COPY_NOTHING;
        list.appendAll(objects);
        const vc_Collection<zel_PropertyObject> alsoCut = copy.objectsToCut();
        for (std::uint32_t i = 0; i < alsoCut.count(); ++i)
            list.appendIfAbsent(alsoCut.at(i));
    }
    if (const vc_Collection<zel_PropertyObject> left = CmdSystem_editing_cpp::leftWithoutOwner(list);
        left.count() != 0 && !CmdSystem_editing_cpp::mayLeaveBehind(left))
        return COPY_NOTHING;
    // Without its question and rights warning; the deletion happens as the
    // command ends.
    zel_DeleteCmd remove(list, true, false, false);
    remove.run();
    return COPY_DONE;
}

// One paste command for every paste of the run: the user's paste container
// (when the setting asks for one) holds the copies of all of them.
int CmdSystem::pasteClipboard(zel_PropertyObject* target, int count, const vc_String& mergeRules, VWindow* parent,
                              vc_Collection<zel_PropertyObject>& pasted)
{
    zel_PasteCmd command;
    int done = 0;
    for (; done < count; ++done) {
        vc_Collection<zel_PropertyObject> objects;
        if (!command.pasteInto(target, objects))
            break;
        if (objects.count() > 0 && !mergeRules.isEmpty()) {
            // Copies that the rules merge into existing objects go; the
            // merge keeps what it cannot do for the user's choice.
            owu_PropertyObjectMerge merge;
            merge.mergeObjects(objects, mergeRules, parent, true, true, true, true);
            for (std::uint32_t i = 0; i < objects.count(); ++i)
                if (merge.mergedInto(objects.at(i)) == nullptr)
                    pasted.append(objects.at(i));
        } else {
            pasted.appendAll(objects);
        }
    }
    return done;
}

// One paste command for all targets: the user's paste container holds the
// copies under every one of them.
int CmdSystem::pasteObjects(const vc_Collection<zel_PropertyObject>& objects,
                            const vc_Collection<zel_PropertyObject>& targets, const vc_String& options,
                            vc_Collection<zel_PropertyObject>& created)
{
    zel_PasteCmd command;
    int done = 0;
    for (std::uint32_t i = 0; i < targets.count(); ++i) {
        vc_Collection<zel_PropertyObject> copies;
        if (command.pasteObjects(objects, targets.at(i), copies, options, nullptr))
            ++done;
        created.appendAll(copies);
        // A type the user may not create is refused under every target: told once.
        if (command.rightRefused())
            return -1;
    }
    return done;
}

void CmdSystem::searchDatabases(const std::vector<vc_String>& databases, const std::vector<vc_TokenString>& projects,
                                const std::vector<vc_String>& types, const std::vector<vc_TokenString>& conditions,
                                bool matchAny, vc_Collection<zel_PropertyObject>& found)
{
    cm_SearchInDatabases search;
    search.setMatchAny(matchAny);
    search.search(databases, projects, types, conditions, false);
    vc_Collection<zel_PropertyObject> hits;
    search.getResults(hits);
    found.appendAll(hits);
}

// The not-placed objects dialog's two services of the path search.
void CmdSystem::connectionPathEnds(const vc_Collection<zel_PropertyObject>& objects, bool starts,
                                   vc_Collection<zel_PropertyObject>& out)
{
    const zel_SearchConnectionPathCmd command;
    command.filterCandidates(objects, out, starts);
}

void CmdSystem::searchConnectionPaths(const vc_Collection<zel_PropertyObject>& starts,
                                      const vc_Collection<zel_PropertyObject>& ends,
                                      vc_Collection<vc_Collection<zel_PropertyObject>>& paths)
{
    zel_SearchConnectionPathCmd command;
    command.setIgnoreDrawing(true);
    command.setStartObjects(starts);
    command.setEndObjects(ends);
    command.search();
    for (std::uint32_t p = 0; p < command.paths().count(); ++p) {
        auto* copy = new vc_Collection<zel_PropertyObject>;
        copy->appendAll(*command.paths().at(p));
        paths.append(copy);
    }
}
