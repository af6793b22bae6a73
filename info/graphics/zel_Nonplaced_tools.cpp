// The not-placed objects dialog's tools beyond its list: a new root picked
// in the drawing, the not-placed objects along a pipeline's connection
// paths, the merge with an object picked in the drawing, the slide menu with
// the object's graphics and its default entry, and the commands on the
// tree's current object.
#include "zel_NonplacedDialog.h"
#include "zel_TreeDialog.h"

#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_GraphicManagementInfo.h"
#include "zel_GraphicSearchInfo.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MultiTableDialog.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_TreeView.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_XCadEvent.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

namespace zel_Nonplaced_tools_cpp {

std::wstring langText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// The plant objects the CAD side reports as selected.
void pickedWorldObjects(zel_XCadEvent& host, vc_Collection<zel_PropertyObject>& picked)
{
    vc_Collection<zel_UcString> classes;
    zel_UcString worldClass(L"zel_WorldObject");
    classes.append(&worldClass);
    host.selectedObjectsOfTypes(classes, picked);
}

void showMessage(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(langText(key).c_str());
}

}  // namespace zel_Nonplaced_tools_cpp

using namespace zel_Nonplaced_tools_cpp;

// ===== root choice ===============================================================================

void zel_NonplacedDialog::selectRootInDrawing()
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host == nullptr)
        return;
    endRun();
    if (host->selectObject(zel_UcString(L"CMD_select_single")) == 0)
        return;
    vc_Collection<zel_PropertyObject> picked;
    pickedWorldObjects(*host, picked);
    if (picked.count() > 0 && picked.at(0) != nullptr) {
        zel_PropertyObject* root = picked.at(0);
        if (typeIs(root, "ZEL-PRUN") || typeIs(root, "ZEL-3DCL")) {
            vc_Collection<zel_PropertyObject> pipelines;
            root->collectMajorObjectsBySpec(pipelines, 8, zel_TokenString("ZEL-PLIN", ","),
                                            zel_TokenString("ZEL-PLIN", ","));
            for (std::uint32_t i = 0; i < pipelines.count(); ++i)
                if (typeIs(pipelines.at(i), "ZEL-PLIN")) {
                    root = pipelines.at(i);
                    break;
                }
        }
        m_rootObject = root;
        if (m_treeView != nullptr) {
            delete m_treeView;
            m_treeView = nullptr;
            buildTreeView(m_treeFrame, m_treeParent);
            m_treeView->buildTree(1);
        }
        rebuildObjectList();
    }
    // The caller's loop runs the dialog again.
    m_rerun = true;
}

// ===== connection paths ==========================================================================

void zel_NonplacedDialog::showObjectPaths()
{
    zel_PropertyObject* pipeline = currentTreeObject();
    if (!typeIs(pipeline, "ZEL-PLIN"))
        return;
    const zel_TokenString anyType("", ",");
    vc_Collection<zel_PropertyObject> members;
    std::unordered_set<const zel_PropertyObject*> seen;
    auto add = [&](zel_PropertyObject* object) {
        if (dynamic_cast<zel_ObjectWithGraphic*>(object) != nullptr && seen.insert(object).second)
            members.append(object);
    };
    vc_Collection<zel_PropertyObject> parts;
    pipeline->collectSubObjectsBySpec(parts, 8, anyType, anyType);
    for (std::uint32_t i = 0; i < parts.count(); ++i) {
        if (dynamic_cast<zel_ObjectWithGraphic*>(parts.at(i)) == nullptr)
            continue;
        add(parts.at(i));
        vc_Collection<zel_PropertyObject> connected;
        parts.at(i)->collectSubObjectsBySpec(connected, 32, anyType, anyType);
        for (std::uint32_t c = 0; c < connected.count(); ++c)
            add(connected.at(c));
    }

    // The path search is the command system's: its ends among the members,
    // then the paths between them whether or not they lie in the open drawing.
    vc_Collection<vc_Collection<zel_PropertyObject>> paths;
    struct PathsOwner {
        vc_Collection<vc_Collection<zel_PropertyObject>>& paths;
        ~PathsOwner() { paths.clearAndDestroy(); }
    } pathsOwner{paths};
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem()) {
        vc_Collection<zel_PropertyObject> starts;
        vc_Collection<zel_PropertyObject> ends;
        commands->connectionPathEnds(members, true, starts);
        commands->connectionPathEnds(members, false, ends);
        commands->searchConnectionPaths(starts, ends, paths);
    }

    std::vector<std::unique_ptr<vc_Collection<zel_PropertyObject>>> owned;
    zel_MultiTableDlg::Lists lists;
    for (std::uint32_t p = 0; p < paths.count(); ++p) {
        if (paths.at(p) == nullptr)
            continue;
        auto notPlaced = std::make_unique<vc_Collection<zel_PropertyObject>>();
        vc_Collection<zel_PropertyObject> withoutEntry;
        classifyObjects(*paths.at(p), *notPlaced, withoutEntry);
        if (notPlaced->count() == 0)
            continue;
        lists.append(notPlaced.get());
        owned.push_back(std::move(notPlaced));
    }
    if (lists.count() > 0) {
        const std::wstring title = langText(L"TITLE_OBJPATHS");
        const vc_String sheetName(langText(L"INFO_PATHSHEETNAME").c_str());
        // The main view's table dialog when it hands out one that shows
        // lists in sheets, else a chooser of this dialog's own; a handed
        // dialog goes back to the main view in either case.
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        void* shared = view != nullptr ? view->newTableDialog() : nullptr;
        zel_MultiTableDlg* chooser =
            shared != nullptr ? dynamic_cast<zel_MultiTableDlg*>(static_cast<zel_TableDialog*>(shared)) : nullptr;
        std::unique_ptr<zel_MultiTableDlg> own;
        if (chooser == nullptr) {
            own = std::make_unique<zel_MultiTableDlg>(this);
            chooser = own.get();
        }
        chooser->showLists(title.c_str(), sheetName, lists, zel_UcString(L""), 1, 0);
        const bool accepted = chooser->wasAccepted() != 0;
        if (accepted) {
            m_pathSelection.clear();
            chooser->selectedObjects(m_pathSelection);
        }
        own.reset();
        if (shared != nullptr)
            view->deleteTableDialog(shared);
        lists.clear();
        if (accepted) {
            m_pathSelectionChosen = true;
            okPressed();
        }
        return;
    }
    showMessage(paths.count() == 0 ? L"INFO_NOPATHSFOUND" : L"INFO_PATHSWITHOUTGRAPHICTOPLACE");
}

// ===== merge =====================================================================================

void zel_NonplacedDialog::mergeWithDrawingObject()
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (m_objectTable == nullptr || host == nullptr)
        return;
    zel_PropertyObject* kept = m_objectTable->currentObject();
    if (kept == nullptr)
        return;
    disableOtherWindows();
    if (host->selectObject(zel_UcString(langText(L"CMD_select_mergeobj").c_str())) != 0) {
        vc_Collection<zel_PropertyObject> picked;
        pickedWorldObjects(*host, picked);
        zel_PropertyObject* merged = picked.count() == 1 ? zel_TreeDialog::mergeCandidate(kept, picked.at(0)) : nullptr;
        if (merged != nullptr && std::strcmp(merged->type().asChar(), kept->type().asChar()) != 0) {
            zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
            if (errors == nullptr || !errors->askYesNo(zel_UcString(langText(L"YESNO_MERGE_DIFFERENTTYPES").c_str())))
                merged = nullptr;
        }
        if (merged != nullptr && merged != kept) {
            // All sub objects and the missing owners of the structure, all
            // composite sub objects, all symbol, 2-D, 3-D and text graphics.
            if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
                commands->mergeObjects(merged, kept, 6, 2, 340, true);
            zel_UpdateManagerInfo::instance()->flush(false);
        }
    }
    onTreeSelection();
    enableOtherWindows();
}

// ===== the slide menu ============================================================================

void zel_NonplacedDialog::showGraphicMenu()
{
    if (m_objectTable == nullptr)
        return;
    zel_PropertyObject* object = m_objectTable->currentObject();
    if (object == nullptr)
        return;
    m_popupMenu = std::make_unique<VPopupMenu>();
    if (zel_InfoManager* main = giu_GuiContext::instance().mainView())
        main->fillPopupMenu(this, m_popupMenu.get(), object);
    m_popupMenu->addSeparator();
    m_popupMenu->addItem(langText(L"MENU_OBJECTGRAPHICS"), [this](VMenuItem&) { showObjectGraphics(); });
    m_popupMenu->addItem(langText(L"MENU_DEFAULTGRAPHIC"), [this](VMenuItem&) { chooseDefaultGraphic(); });
    const auto [x, y] = ui::Core::instance().cursorPosition();
    m_popupMenu->track(this, x, y);
}

void zel_NonplacedDialog::showObjectGraphics()
{
    if (m_objectTable == nullptr)
        return;
    zel_PropertyObject* object = m_objectTable->currentObject();
    if (object == nullptr)
        return;
    if (auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(object)) {
        zel_GraphicManagementInfo manager(this);
        manager.runForObject(withGraphic, withGraphic->type());
    }
    refreshSlides();
}

void zel_NonplacedDialog::chooseDefaultGraphic()
{
    auto* object =
        m_objectTable != nullptr ? dynamic_cast<zel_ObjectWithGraphic*>(m_objectTable->currentObject()) : nullptr;
    if (object == nullptr)
        return;
    enum class Outcome { NoEntry, OneEntry, Chosen };
    Outcome outcome = Outcome::NoEntry;
    const zel_GraphicKey* lastKey = nullptr;
    const zel_GraphicKey* oneEntryKey = nullptr;
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    for (std::uint32_t k = 0; keys != nullptr && k < keys->count(); ++k) {
        const zel_GraphicKey* key = keys->at(k);
        if (key == nullptr)
            continue;
        lastKey = key;
        zel_GraphicEntry* found = object->findGraphicEntry(*key, false);
        if (found == nullptr)
            continue;
        zel_GraphicEntry::deleteEntry(&found);
        vc_Collection<zel_GraphicEntry> entries;
        object->getGraphicEntries(&entries);
        for (std::uint32_t i = entries.count(); i > 0; --i)
            if (entries.at(i - 1)->graphicKey().compare(*key) != 0) {
                zel_GraphicEntry* other = entries.removeAt(i - 1);
                zel_GraphicEntry::deleteEntry(&other);
            }
        if (entries.count() > 1) {
            outcome = Outcome::Chosen;
            zel_GraphicSearchInfo selection(this);
            const zel_String type = object->type();
            zel_GraphicEntry* chosen = selection.runSelection(&entries, &type, nullptr);
            if (chosen != nullptr) {
                for (std::uint32_t i = 0; i < entries.count(); ++i)
                    entries.at(i)->setDefaultEntry(false);
                for (std::uint32_t i = 0; i < entries.count(); ++i)
                    if (*entries.at(i) == *chosen)
                        entries.at(i)->setDefaultEntry(true);
                // One of the list is deleted with the list; one the dialog
                // made is the caller's.
                if (entries.indexOf(chosen) < 0)
                    zel_GraphicEntry::deleteEntry(&chosen);
            }
        } else if (outcome == Outcome::NoEntry) {
            outcome = Outcome::OneEntry;
            oneEntryKey = key;
        }
        zel_GraphicEntry::deleteAll(entries);
    }
    zel_InfoManager* main = giu_GuiContext::instance().mainView();
    if (outcome == Outcome::NoEntry && lastKey != nullptr) {
        if (main != nullptr)
            main->infoBox(L"", langText(L"INFO_NOGRAENTRY").c_str(), lastKey->getRealityName());
    } else if (outcome == Outcome::OneEntry && oneEntryKey != nullptr) {
        if (main != nullptr)
            main->infoBox(L"", langText(L"INFO_ONLYONEGRAENTRY").c_str(), oneEntryKey->getRealityName());
    } else {
        refreshSlides();
    }
}

// ===== commands on the tree's current object =====================================================

void zel_NonplacedDialog::openOnTreeObject()
{
    zel_PropertyObject* object = currentTreeObject();
    if (object == nullptr)
        return;
    auto second = std::make_unique<zel_NonplacedDialog>(this);
    second->open(object);
}

void zel_NonplacedDialog::zoomToTreeObject(bool flag)
{
    zel_PropertyObject* object = currentTreeObject();
    if (object == nullptr)
        return;
    disableOtherWindows();
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->showInDrawing(VirtualCmdSystem::DrawingView::Zoom, object, flag);
    if (m_treeView != nullptr)
        m_treeView->setFocus();
    enableOtherWindows();
}

void zel_NonplacedDialog::previewTreeObject()
{
    zel_PropertyObject* object = currentTreeObject();
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (object != nullptr && commands != nullptr)
        commands->showInDrawing(VirtualCmdSystem::DrawingView::Preview, object, false);
}

void zel_NonplacedDialog::highlightTreeObject()
{
    disableOtherWindows();
    int result = 0;
    zel_PropertyObject* object = currentTreeObject();
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (object != nullptr && commands != nullptr)
        result = commands->showInDrawing(VirtualCmdSystem::DrawingView::Highlight, object, false);
    if (m_treeView != nullptr)
        m_treeView->setFocus();
    if (result != 4) {
        enableOtherWindows();
        return;
    }
    // The outermost dialog below the main view that holds this one ends.
    VWindow* outermost = this;
    VWindow* main = giu_GuiContext::instance().dialogParent();
    for (VWindow* up = parentWindow(); up != nullptr && up != main; up = up->parentWindow())
        if (dynamic_cast<VDialog*>(up) != nullptr)
            outermost = up;
    outermost->close();
}

void zel_NonplacedDialog::exportTable()
{
    if (m_objectTable != nullptr)
        m_objectTable->exportCsv();
}

void zel_NonplacedDialog::importCsv()
{
    zel_TreeView::runCommand("zel_CSVImport", nullptr);
    if (m_treeView != nullptr)
        m_treeView->buildTree(1);
}

void zel_NonplacedDialog::searchTree()
{
    if (m_treeView != nullptr)
        m_treeView->openSearchWindow();
}
