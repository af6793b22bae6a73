// The tree dialog's button commands and its F5 refresh: the view
// direction, sorting, the only-sub switch, the inspector, the tree button,
// search, export, opening and closing levels, the drawing commands, the
// merge and the editing of the tree definitions.
#include "zel_InspectorInfo.h"
#include "zel_MdiTreeDialog.h"
#include "zel_NonplacedDialog.h"
#include "zel_TreeDialog.h"

#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "mfc_treeDefinitionDialog.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyValueBox.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_TreeView.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"

#include <cstring>
#include <cwchar>
#include <set>

namespace zel_TreeDialog_commands_cpp {

constexpr int kShiftKey = 0x10;
constexpr int kCtrlKey = 0x11;

std::wstring langText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// The open tree dialogs, for the refresh after the definitions were edited.
std::set<zel_TreeDialog*>& openDialogs()
{
    static std::set<zel_TreeDialog*> dialogs;
    return dialogs;
}

}  // namespace zel_TreeDialog_commands_cpp

using namespace zel_TreeDialog_commands_cpp;

std::vector<zel_TreeDialog*> zel_TreeDialog::openTreeDialogs()
{
    const std::set<zel_TreeDialog*>& open = openDialogs();
    return std::vector<zel_TreeDialog*>(open.begin(), open.end());
}

void zel_TreeDialog::registerOpen(bool open)
{
    if (open)
        openDialogs().insert(this);
    else
        openDialogs().erase(this);
}

// ===== direction, sort, only-sub =================================================================

void zel_TreeDialog::setDirection(bool sub)
{
    setViewButtons(sub);
    m_subTree = sub;
    const zel_UcTokenString* current = currentDefinitionText();
    if (current == nullptr)
        return;
    zel_UcTokenString turned(*current);
    turned.delWord(1);
    turned.insWord(1, zel_UcString(sub ? L"SUB" : L"MAJOR"));
    applyDefinition(turned);
}

void zel_TreeDialog::onSubView()
{
    setDirection(true);
}

void zel_TreeDialog::onMajorView()
{
    setDirection(false);
}

void zel_TreeDialog::onSortDown()
{
    if (m_sortDownButton == nullptr || m_treeView == nullptr)
        return;
    m_treeView->setSorted(m_sortDownButton->isPressed() ? 1 : 0);
    m_treeView->buildTree(1);
}

void zel_TreeDialog::onOnlySub()
{
    m_onlySub = !m_onlySub;
    if (m_onlySubButton != nullptr) {
        m_onlySubButton->setPressedState(m_onlySub);
        m_onlySubButton->invalidate();
    }
    fillList(true, true);
    if (m_listView != nullptr)
        m_listView->setCurrentRow(0);
}

// ===== inspector =================================================================================

// The object inspector of this dialog, made on first use for the selected
// object; the caller shows it.
VWindow* zel_TreeDialog::createInspector()
{
    auto inspector = std::make_unique<zel_InspectorInfo>(this);
    inspector->open(selectedObject());
    m_inspector = std::move(inspector);
    return m_inspector.get();
}

void zel_TreeDialog::toggleInspector()
{
    auto press = [this](bool on) {
        if (m_inspectorButton != nullptr) {
            m_inspectorButton->setPressedState(on);
            m_inspectorButton->invalidate();
        }
    };
    zel_PropertyObject* selected = selectedObject();
    if (m_inspector != nullptr && m_inspector->isHidden()) {
        m_inspector->enable();
        static_cast<zel_InspectorInfo*>(m_inspector.get())->refresh(selected, true, true, false);
        m_inspector->show();
        press(true);
    } else if (m_inspector != nullptr) {
        m_inspector->hide();
        press(false);
    } else if (createInspector() != nullptr) {
        m_inspector->show();
        press(true);
    }
}

VWindow* zel_TreeDialog::showInspector(zel_PropertyObject* object)
{
    if (m_inspector == nullptr)
        createInspector();
    static_cast<zel_InspectorInfo*>(m_inspector.get())->refresh(object, true, true, false);
    m_inspector->show();
    if (m_inspectorButton != nullptr) {
        m_inspectorButton->setPressedState(true);
        m_inspectorButton->invalidate();
    }
    return m_inspector.get();
}

void zel_TreeDialog::deleteInspector()
{
    m_inspector.reset();
}

// ===== tree button ===============================================================================

void zel_TreeDialog::onTreeButton()
{
    zel_PropertyObject* object = selectedObject();
    if (object == nullptr)
        return;
    if (!isEmbedded()) {
        zel_TreeDialog nested(this);
        nested.loadTreeDialog(object);
        return;
    }
    ui::Core& core = ui::Core::instance();
    const bool shift = core.keyDown(kShiftKey);
    const bool ctrl = core.keyDown(kCtrlKey);
    m_followDrawing = false;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (shift && context.currentDrawing() != nullptr) {
        object = static_cast<zel_PropertyObject*>(context.currentDrawing());
        m_followDrawing = ctrl;
    } else if (ctrl && context.currentProject() != nullptr) {
        object = context.currentProject();
    }
    m_rootObject = object;
    if (m_treeView != nullptr) {
        m_treeView->setRootObject(object);
        fillList(true, true);
    }
}

void zel_TreeDialog::refreshFromDrawing()
{
    if (m_treeView == nullptr)
        return;
    if (m_followDrawing && ow_GlobalContext::instance().currentDrawing() != nullptr)
        m_treeView->setRootObject(static_cast<zel_PropertyObject*>(ow_GlobalContext::instance().currentDrawing()));
    m_treeView->refreshTree();
}

// ===== search, export, levels ====================================================================

void zel_TreeDialog::onSearch()
{
    if (m_treeView != nullptr)
        m_treeView->openSearchWindow();
}

void zel_TreeDialog::onExportCsv()
{
    if (m_listView != nullptr)
        m_listView->exportCsv();
}

void zel_TreeDialog::onOpenLevel()
{
    if (m_treeView != nullptr)
        m_treeView->expandSelected();
}

void zel_TreeDialog::onCloseLevel()
{
    if (m_treeView != nullptr)
        m_treeView->collapseSelected();
}

void zel_TreeDialog::onOpenAll()
{
    if (m_treeView != nullptr)
        m_treeView->expandAllItems();
}

// ===== drawing commands ==========================================================================
// The host's calls return before the dialog goes on, and the dialog stays on
// the screen while they run: the information dialog's pair that takes the
// modal dialogs off the screen and runs them again is not used here, since
// running this dialog again inside its own modal run would stack it twice.

// The frame of the commands that act on the host's drawing: a dialog inside
// the host's window leaves a busy host alone (false: the command ends at
// once) and otherwise tells the host that a dialog command begins.
bool zel_TreeDialog::beginHostCommand()
{
    if (!isEmbedded())
        return true;
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host != nullptr && host->isHostBusy())
        return false;
    if (host != nullptr)
        host->startHostCommand();
    return true;
}

// The command system's drawing command on the object. The commands tell
// the user themselves what they cannot show (no drawing, no CAD program, no
// editor or viewer). A dialog inside the host's window leaves a busy host
// alone. When the highlight handed the drawing to the CAD host (result 4),
// the host is about to switch drawings: the outermost dialog below the main
// view ends.
int zel_TreeDialog::runDrawingCommand(VirtualCmdSystem::DrawingView view, zel_PropertyObject* object)
{
    if (!beginHostCommand())
        return 0;
    int result = 0;
    if (object != nullptr) {
        if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
            result = commands->showInDrawing(view, object, false);
        else if (zel_ReportScope scope; scope)
            scope->showMessage(langText(L"INFO_COMMAND_NOT_AVAILABLE").c_str());
    }
    if (m_treeView != nullptr && !isEmbedded())
        m_treeView->setFocus();
    if (view == VirtualCmdSystem::DrawingView::Highlight && !isEmbedded() && result == 4) {
        // Below the main view itself, not below the newest modal window: a
        // dialog running modally would otherwise let the walk climb past the
        // main view and close the program's window.
        VWindow* outermost = this;
        VWindow* main = giu_GuiContext::instance().mainView();
        for (VWindow* up = parentWindow(); up != nullptr && up != main; up = up->parentWindow())
            outermost = up;
        outermost->close();
    }
    return result;
}

void zel_TreeDialog::zoomToObject(zel_PropertyObject* object)
{
    runDrawingCommand(VirtualCmdSystem::DrawingView::Zoom, object);
}

void zel_TreeDialog::panToObject(zel_PropertyObject* object)
{
    runDrawingCommand(VirtualCmdSystem::DrawingView::Pan, object);
}

void zel_TreeDialog::previewObject(zel_PropertyObject* object)
{
    if (object == nullptr)
        return;
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->showInDrawing(VirtualCmdSystem::DrawingView::Preview, object, false);
}

void zel_TreeDialog::onZoom()
{
    if (zel_PropertyObject* object = selectedObject())
        zoomToObject(object);
}

void zel_TreeDialog::onPan()
{
    if (zel_PropertyObject* object = selectedObject())
        panToObject(object);
}

void zel_TreeDialog::onHighlight()
{
    runDrawingCommand(VirtualCmdSystem::DrawingView::Highlight, selectedObject());
}

void zel_TreeDialog::onViewInDrawing()
{
    previewObject(selectedObject());
}

zel_PropertyObject* zel_TreeDialog::mergeCandidate(zel_PropertyObject* kept, zel_PropertyObject* picked)
{
    if (kept == nullptr || picked == nullptr)
        return picked;
    if (std::strcmp(kept->type().asChar(), picked->type().asChar()) == 0)
        return picked;
    vc_Collection<zel_PropertyObject> majors;
    const zel_TokenString types(kept->type().asChar(), ":");
    picked->collectMajorObjectsBySpec(majors, 12, types, types);
    return majors.count() > 0 ? majors.at(0) : picked;
}

void zel_TreeDialog::onMerge()
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    zel_PropertyObject* object = selectedObject();
    if (m_treeView == nullptr || host == nullptr || object == nullptr || !beginHostCommand())
        return;
    zel_InfoManager* main = giu_GuiContext::instance().mainView();
    vc_Collection<zel_UcString> classes;
    zel_UcString worldClass(L"zel_WorldObject");
    classes.append(&worldClass);
    vc_Collection<zel_PropertyObject> picked;
    if (host->selectObject(zel_UcString(langText(L"CMD_select_mergeobj").c_str())) != 0)
        host->selectedObjectsOfTypes(classes, picked);
    zel_PropertyObject* other = picked.count() == 1 ? mergeCandidate(object, picked.at(0)) : nullptr;
    // The questions go to the main view: both the merge itself and a merge
    // across types need an answer from the user.
    bool agreed = other != nullptr && other != object && main != nullptr &&
                  main->askYesNo(false, langText(L"TITLE_MERGEOBJ").c_str(), langText(L"YESNO_MERGEOBJ").c_str(),
                                 zel_MessageArgs());
    // A merge across types is the error manager's question; without one
    // the answer is no.
    if (agreed && std::strcmp(other->type().asChar(), object->type().asChar()) != 0) {
        zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
        agreed = errors != nullptr && errors->askYesNo(zel_UcString(langText(L"YESNO_MERGE_DIFFERENTTYPES").c_str()));
    }
    auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    vc_Collection<zel_XObjectGraphic> graphics;
    if (agreed && withGraphic != nullptr)
        withGraphic->getObjectGraphics(graphics);
    if (agreed && graphics.count() > 0)
        agreed = main->askYesNo(false, langText(L"TITLE_MERGEOBJWITHGRAPHIC").c_str(),
                                langText(L"YESNO_MERGEOBJWITHGRAPHIC").c_str(), zel_MessageArgs());
    if (agreed) {
        // All sub objects and the missing owners of the structure, all
        // composite sub objects, all symbol, 2-D, 3-D and text graphics; the
        // merged object is deleted.
        if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
            commands->mergeObjects(other, object, 6, 2, 340, true);
        zel_UpdateManagerInfo::instance()->flush(false);
    }
}

void zel_TreeDialog::onImport()
{
    // The CSV import of object data is its own command, run by the command
    // system; the tree shows its result afterwards.
    zel_TreeView::runCommand("zel_CSVImport", nullptr);
    if (m_treeView != nullptr)
        m_treeView->buildTree(1);
}

// ===== tree definitions ==========================================================================

void zel_TreeDialog::onEditDefinitions()
{
    // The editor works on the session's default objects: without an object
    // manager the user is told why it does not open.
    if (ow_GlobalContext::instance().objectManager() == nullptr) {
        if (zel_ReportScope scope; scope)
            scope->showMessage(langText(L"ERROR_NOOBJMGR").c_str());
        return;
    }
    const zel_UcTokenString* current = currentDefinitionText();
    zel_UcString name = current != nullptr ? current->word(0) : zel_UcString(L"");
    zel_UpdateManagerInfo::instance()->flushPending();
    // Cancel wrote nothing: the definitions in use stay as they are.
    if (mfc_treeDefinitionDialog(langText(L"TITLE_TREEDEF"), name) != 0)
        return;
    // The edited definition files are read into the GUI context again.
    zel_TreeView::runCommand("zel_ReadTreeFormatCmd", nullptr);
    reloadDefinitions(name);
    zel_MdiTreeDialog::reloadOtherTreeWindows(this);
}

// ===== F5 ========================================================================================

void zel_TreeDialog::refreshAll()
{
    giu_GuiContext::instance().beginBusy();
    showStatus(langText(L"TEXT_BEGIN_ACTUAL"));
    zel_PropertyObject* before = selectedObject();
    if (m_treeView != nullptr)
        m_treeView->refreshTree();
    if (m_listView != nullptr) {
        if (before != nullptr && selectedObject() != before)
            onTreeSelection();
        else
            m_listView->invalidate();
    }
    showStatus(L"");
    giu_GuiContext::instance().endBusy();
    zel_UpdateManagerInfo::instance()->flushPendingWithHost();
}
