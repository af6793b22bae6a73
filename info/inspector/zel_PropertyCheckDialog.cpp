// Source unit IPRPCHK: the table of the property check's findings.
#include "zel_PropertyCheckDialog.h"

#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "kit_Notifier.h"
#include "kit_Window.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "zel_InfoManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"

V_CLASS_DEFINE(zel_PropertyCheckDialog, zel_InfoObject)

namespace zel_PropertyCheckDialog_cpp {

// The parent windows of a dialog are few; the walk stops at this depth
// should a parent chain ever loop.
constexpr int kMaxDialogChain = 64;

}  // namespace zel_PropertyCheckDialog_cpp

zel_PropertyCheckDialog::zel_PropertyCheckDialog() = default;

zel_PropertyCheckDialog::zel_PropertyCheckDialog(VWindow* owner) : zel_InfoObject(owner) {}

zel_PropertyCheckDialog::~zel_PropertyCheckDialog() noexcept = default;

void zel_PropertyCheckDialog::setUpControls()
{
    loadDialog(L"igendlga.vrf", L"Tabelleallgemein");
    bindStandardControls(nullptr);
    m_tableView = kit_cast<zel_TableView>(findControl(L"tableview"));
    if (m_tableView != nullptr)
        m_tableView->setUp();
    m_exportButton = findControl(L"exporttocsv");
    if (auto* button = kit_cast<VButton>(m_exportButton))
        button->uponClick([this] { onExport(); });
    if (VWindow* highlight = findControl(L"highlightobjects")) {
        if (auto* button = kit_cast<VButton>(highlight))
            button->uponClick([this] { onHighlightObjects(); });
        if (ow_UtilityContext::instance().cadApplication() != nullptr &&
            ow_GlobalContext::instance().currentDrawing() != nullptr)
            highlight->enable();
        else
            highlight->disable();
    }
    if (auto* button = kit_cast<VButton>(findControl(L"zoomobject")))
        button->uponClick([this] { onZoomObject(); });
    if (auto* button = kit_cast<VButton>(findControl(L"panobject")))
        button->uponClick([this] { onPanObject(); });
    const VFrame size = frame();
    m_minWidth = size.width;
    m_minHeight = size.height;
    setResizable(true);
    setPlacementName(L"PROPCHECKDLG");
    for (const wchar_t* name : {L"exporttocsv", L"panobject", L"zoomobject", L"highlightobjects"})
        addResizeRuleByName(name, 100, 0, 0, 0);
    for (const wchar_t* name : {L"tableview", L"tableshade", L"outertableshade"})
        addResizeRuleByName(name, 0, 0, 100, 100);
}

zel_PropertyCheckDialog::Objects zel_PropertyCheckDialog::runSelection(const wchar_t* title, Objects* rows,
                                                                       const zel_UcTokenString& titles,
                                                                       const zel_TokenString& properties, int mode)
{
    VNotifier::instance().beginBusy();
    setUpControls();
    m_rows = rows;
    if (title != nullptr)
        setText(title);
    if (m_tableView != nullptr && rows != nullptr) {
        m_tableView->setMultiSelect(mode);
        m_tableView->setColumnProperties(properties);
        m_tableView->setColumnTitles(titles);
        m_tableView->setObjects(rows, 1, true);
        m_tableView->fitColumnWidths(false);
        // The even shares, widened where a title or a finding would be cut.
        m_tableView->widenColumnsToTexts();
        m_tableView->setNumberingEnabled(false);
        m_tableView->setCurrentRow(0);
        m_tableView->setTableHandlers([this](int row, int column) { onRowMenu(row, column); },
                                      [this](int, int) { onRowDoubleClick(); });
    }
    VNotifier::instance().endBusy();
    showModal();

    Objects result;
    if (!wasAccepted() || m_tableView == nullptr)
        return result;
    m_tableView->selectedObjectsInRowOrder(result);
    if (rows != nullptr)
        for (std::uint32_t i = 0; i < rows->count(); ++i)
            if (auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(rows->at(i)))
                withGraphic->updateObjectGraphics();
    return result;
}

zel_PropertyObject* zel_PropertyCheckDialog::subjectOfCurrentRow()
{
    if (m_subjects == nullptr || m_tableView == nullptr || m_rows == nullptr ||
        giu_GuiContext::instance().mainView() == nullptr)
        return nullptr;
    zel_PropertyObject* current = m_tableView->currentObject();
    if (current == nullptr)
        return nullptr;
    // The first position of the row object: a subject may stand at several.
    for (std::uint32_t i = 0; i < m_rows->count(); ++i)
        if (m_rows->at(i) == current)
            return i < m_subjects->count() ? m_subjects->at(i) : nullptr;
    return nullptr;
}

std::pair<int, int> zel_PropertyCheckDialog::minimumSize() const
{
    return recordedMinimum(m_minWidth, m_minHeight);
}

void zel_PropertyCheckDialog::onExport()
{
    if (m_tableView != nullptr)
        m_tableView->exportCsv();
}

void zel_PropertyCheckDialog::onHighlightObjects()
{
    zel_PropertyObject* subject = subjectOfCurrentRow();
    disableOtherWindows();
    int result = 0;
    if (subject != nullptr) {
        if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
            result = commands->showInDrawing(VirtualCmdSystem::DrawingView::Highlight, subject, false);
        if (m_tableView != nullptr)
            m_tableView->setFocus();
    }
    if (result != 4) {
        enableOtherWindows();
        return;
    }
    // The host opened the drawing that holds the object: the dialogs up to
    // the main view give way to it.
    closeDialogsUpToMainView(this);
}

void zel_PropertyCheckDialog::closeDialogsUpToMainView(VWindow* from)
{
    VWindow* mainView = giu_GuiContext::instance().mainView();
    VWindow* last = from;
    for (int depth = 0; depth < zel_PropertyCheckDialog_cpp::kMaxDialogChain; ++depth) {
        VWindow* parent = last->parentWindow();
        if (parent == nullptr || parent == mainView)
            break;
        last = parent;
    }
    last->close();
}

void zel_PropertyCheckDialog::zoomOrPan(bool pan)
{
    zel_PropertyObject* subject = subjectOfCurrentRow();
    if (subject == nullptr)
        return;
    disableOtherWindows();
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->showInDrawing(pan ? VirtualCmdSystem::DrawingView::Pan : VirtualCmdSystem::DrawingView::Zoom, subject,
                                false);
    if (m_tableView != nullptr)
        m_tableView->setFocus();
    enableOtherWindows();
}

void zel_PropertyCheckDialog::onZoomObject()
{
    zoomOrPan(false);
}

void zel_PropertyCheckDialog::onPanObject()
{
    zoomOrPan(true);
}

void zel_PropertyCheckDialog::onRowDoubleClick()
{
    if (zel_PropertyObject* subject = subjectOfCurrentRow())
        giu_GuiContext::instance().mainView()->editObject(subject, 0, 0);
}

int zel_PropertyCheckDialog::onRowMenu(int, int)
{
    zel_PropertyObject* subject = subjectOfCurrentRow();
    if (subject == nullptr)
        return 0;
    VPopupMenu menu;
    giu_GuiContext::instance().mainView()->fillPopupMenu(this, &menu, subject);
    const auto [x, y] = ui::Core::instance().cursorPosition();
    menu.track(this, x, y);
    return 1;
}
