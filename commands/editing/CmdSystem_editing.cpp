// CmdSystem's editing services: the merge object command of the object
// merge dialogs, the interactive copy and cut, the clipboard paste of the
// trees and tables, and the path search's services of the not-placed
// objects dialog.
#include "CmdSystem.h"
#include "cm_CopyInteractiveCmd.h"
#include "cm_SearchInDatabases.h"
#include "owu_PropertyObjectMerge.h"
#include "vc_Collection.h"
#include "zel_DeleteCmd.h"
#include "zel_MergeObjectCmd.h"
#include "zel_PasteCmd.h"
#include "zel_PropertyObject.h"
#include "zel_SearchConnectionPathCmd.h"

#include <cstdint>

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

// A cut deletes only what went into the clipboard: a copy that copied
// nothing (its documents not in the database, say) leaves the objects.
int CmdSystem::cutInteractive(const vc_Collection<zel_PropertyObject>& objects)
{
    vc_Collection<zel_PropertyObject> list;
    {
        cm_CopyInteractiveCmd copy(objects, nullptr, false, false, false);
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
