// Source unit ITABDLG: the general table dialog.
#include "zel_TableDialog.h"

#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_UpdateManagerInfo.h"

V_CLASS_DEFINE(zel_TableDialog, zel_InfoObject)

zel_TableDialog::zel_TableDialog() : m_fixedColumns("", ":"), m_fixedWidths("", ":")
{
    registerObserver();
}

zel_TableDialog::zel_TableDialog(VWindow* owner)
    : zel_InfoObject(owner), m_fixedColumns("", ":"), m_fixedWidths("", ":")
{
    registerObserver();
}

zel_TableDialog::~zel_TableDialog() noexcept
{
    zel_UpdateManagerInfo::instance()->removeObserver(this);
}

void zel_TableDialog::registerObserver()
{
    zel_UpdateManagerInfo::instance()->addObserver(this, &zel_TableDialog::updateCallback, nullptr, nullptr, nullptr,
                                                   nullptr);
}

void zel_TableDialog::setFixedColumns(const char* names, const char* widths)
{
    if (names != nullptr)
        m_fixedColumns = zel_TokenString(names, ":");
    if (widths != nullptr)
        m_fixedWidths = zel_TokenString(widths, ":");
    if (m_fixedColumns.wordNumber() != m_fixedWidths.wordNumber() && m_fixedColumns.wordNumber() != 1) {
        m_fixedColumns = zel_TokenString("", ":");
        m_fixedWidths = zel_TokenString("", ":");
    }
}

void zel_TableDialog::enableNotPlacedMode()
{
    if (m_tableView != nullptr)
        m_tableView->setNonplacedMode();
}

// ===== building ===================================================================================

void zel_TableDialog::ignoreDoubleClick(int, int) {}

void zel_TableDialog::buildDialog(Objects* objects)
{
    if (objects != nullptr)
        loadDialog(L"igendlga.vrf", L"Tabelleallgemein");
    bindStandardControls(nullptr);
    if (objects != nullptr) {
        m_tableView = kit_cast<zel_TableView>(findControl(L"tableview"));
        if (m_tableView != nullptr) {
            m_tableView->setUp();
            if (m_doubleClickDisabled)
                m_tableView->setTableHandlers(nullptr, &zel_TableDialog::ignoreDoubleClick);
            if (m_cellEditingDisabled)
                m_tableView->setEditable(false);
            m_tableView->setFocus();
        }
    }
    m_exportButton = findControl(L"exporttocsv");
    if (auto* button = kit_cast<VButton>(m_exportButton))
        button->uponClick([this] { exportToCsv(); });
    m_highlightButton = findControl(L"highlightobjects");
    m_zoomButton = findControl(L"zoomobject");
    m_panButton = findControl(L"panobject");
    const std::pair<VWindow*, void (zel_TableDialog::*)()> cadButtons[] = {
        {m_highlightButton, &zel_TableDialog::highlightObjects},
        {m_zoomButton, &zel_TableDialog::zoomToObjects},
        {m_panButton, &zel_TableDialog::panToObject},
    };
    for (const auto& [window, action] : cadButtons) {
        if (window == nullptr)
            continue;
        if (auto* button = kit_cast<VButton>(window))
            button->uponClick([this, action = action] { (this->*action)(); });
        if (cadLinkOn())
            window->enable();
        else
            window->disable();
    }
    if (isEmbedded())
        arrangeHosted();
    const VFrame size = frame();
    m_loadedWidth = size.width;
    m_loadedHeight = size.height;
    setResizable(true);
    setPlacementName(L"TABLEDLG");
    for (const wchar_t* name : {L"exporttocsv", L"zoomobject", L"panobject", L"highlightobjects"})
        addResizeRuleByName(name, 100, 0, 0, 0);
    for (const wchar_t* name : {L"tableview", L"tableshade", L"outertableshade"})
        addResizeRuleByName(name, 0, 0, 100, 100);
}

std::pair<int, int> zel_TableDialog::minimumSize() const
{
    return recordedMinimum(m_loadedWidth, m_loadedHeight);
}

// ===== runs =======================================================================================

zel_TableDialog::Objects& zel_TableDialog::finishRun(Objects& result)
{
    result.clear();
    // Inside the host's window the dialog stays open after the run: no
    // choice has been made yet.
    if (m_tableView == nullptr || !wasAccepted() || isEmbedded())
        return result;
    Objects chosen;
    m_tableView->selectedObjectsInRowOrder(chosen);
    for (std::uint32_t i = 0; i < chosen.count(); ++i)
        result.append(chosen.at(i));
    // Values changed in the table reach the shown objects' graphics.
    Objects shown;
    m_tableView->shownObjects(shown);
    for (std::uint32_t i = 0; i < shown.count(); ++i)
        if (auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(shown.at(i)))
            withGraphic->updateObjectGraphics();
    return result;
}

// Builds the dialog for a run: its title, the selection mode, the fixed
// columns, the objects, and the columns when properties names some (titled
// by titles, else by the property names). False without a table view.
bool zel_TableDialog::fillTable(const wchar_t* title, Objects& objects, int mode, const zel_UcTokenString* titles,
                                const zel_TokenString* properties)
{
    buildDialog(&objects);
    if (title != nullptr)
        setText(title);
    if (m_tableView == nullptr)
        return false;
    m_tableView->setMultiSelect(mode);
    m_tableView->setFixedColumns(m_fixedColumns, m_fixedWidths);
    m_tableView->setObjects(&objects, 1, true);
    if (properties != nullptr && properties->wordNumber() > 0) {
        m_tableView->setColumnProperties(*properties);
        if (titles != nullptr && titles->wordNumber() > 0)
            m_tableView->setColumnTitles(*titles);
        else
            m_tableView->setColumnTitles(
                zel_UcTokenString(zel_UcString(properties->asChar()), zel_UcString(properties->separator().asChar())));
    }
    return true;
}

zel_TableDialog::Objects& zel_TableDialog::runSelection(Objects& result, const wchar_t* title, Objects& objects,
                                                        const zel_UcTokenString& titles,
                                                        const zel_TokenString& properties, int mode, int startRow,
                                                        bool notPlaced, bool noDelete)
{
    VNotifier::instance().beginBusy();
    if (fillTable(title, objects, mode, &titles, &properties)) {
        m_tableView->fitColumnWidths(true);
        m_tableView->setCurrentRow(startRow < 0 ? 0 : startRow);
        if (notPlaced)
            enableNotPlacedMode();
        if (noDelete)
            m_tableView->setDeleteLocked(true);
    }
    VNotifier::instance().endBusy();
    showModal();
    return finishRun(result);
}

zel_TableDialog::Objects& zel_TableDialog::runSelection(Objects& result, Objects& objects,
                                                        const zel_UcTokenString& titles,
                                                        const zel_TokenString& properties, int mode)
{
    return runSelection(result, nullptr, objects, titles, properties, mode, -1, false, false);
}

zel_TableDialog::Objects& zel_TableDialog::runSelectionWithLabel(Objects& result, const wchar_t* title,
                                                                 Objects& objects, const zel_UcTokenString& titles,
                                                                 const zel_UcTokenString& properties, int mode,
                                                                 int startRow, bool notPlaced, bool noDelete)
{
    const zel_TokenString narrow(zel_String(properties.asWChar()).asChar(),
                                 zel_String(properties.separator().asWChar()).asChar());
    return runSelection(result, title, objects, titles, narrow, mode, startRow, notPlaced, noDelete);
}

zel_TableDialog::Objects& zel_TableDialog::runSelectionWithLabel(Objects& result, Objects& objects,
                                                                 const zel_UcTokenString& titles,
                                                                 const zel_UcTokenString& properties, int mode)
{
    return runSelectionWithLabel(result, nullptr, objects, titles, properties, mode, -1, false, false);
}

zel_TableDialog::Objects& zel_TableDialog::runSelection(Objects& result, const wchar_t* title, Objects& objects,
                                                        const zel_UcTokenString& titles,
                                                        const zel_TokenString& properties, int mode,
                                                        Objects& preselected)
{
    VNotifier::instance().beginBusy();
    if (fillTable(title, objects, mode, &titles, &properties)) {
        m_tableView->resetSort(true);
        m_tableView->fitColumnWidths(true);
        for (std::uint32_t i = 0; i < preselected.count(); ++i) {
            if (i == 0)
                m_tableView->setCurrentObject(preselected.at(i));
            else
                m_tableView->selectObject(preselected.at(i), true, true);
        }
    }
    VNotifier::instance().endBusy();
    showModal();
    return finishRun(result);
}

zel_TableDialog::Objects& zel_TableDialog::runSelection(Objects& result, const wchar_t* title, Objects& objects,
                                                        const zel_TokenString& properties, int mode,
                                                        Objects& preselected)
{
    return runSelection(result, title, objects, zel_UcTokenString(L"", L";"), properties, mode, preselected);
}

zel_TableDialog::Objects& zel_TableDialog::runSelectionWithLabel(Objects& result, const wchar_t* title,
                                                                 Objects& objects, const zel_UcTokenString& titles,
                                                                 const zel_UcTokenString& properties, int mode,
                                                                 Objects& preselected)
{
    const zel_TokenString narrow(zel_String(properties.asWChar()).asChar(),
                                 zel_String(properties.separator().asWChar()).asChar());
    return runSelection(result, title, objects, titles, narrow, mode, preselected);
}

zel_TableDialog::Objects& zel_TableDialog::runSelection(Objects& result, Objects& objects, const wchar_t* title,
                                                        int mode, int showMode)
{
    VNotifier::instance().beginBusy();
    if (fillTable(title, objects, mode, nullptr, nullptr)) {
        m_tableView->fitColumnWidths(true);
        m_tableView->setCurrentRow(0);
    }
    VNotifier::instance().endBusy();
    if (showMode == 1) {
        restorePlacement(true);
        show();
        result.clear();
        return result;
    }
    showModal();
    return finishRun(result);
}

// ===== while it runs ==============================================================================

void zel_TableDialog::setObjects(Objects& objects)
{
    m_ownObjects.clear();
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        m_ownObjects.append(objects.at(i));
    if (m_tableView == nullptr)
        return;
    m_tableView->setFixedColumns(m_fixedColumns, m_fixedWidths);
    m_tableView->setObjects(&m_ownObjects, 1, true);
    m_tableView->fitColumnWidths(true);
    m_tableView->setCurrentRow(0);
}

void zel_TableDialog::selectObjects(Objects& objects)
{
    // While a CAD button's toggle is on, the table follows the user's
    // choice in the table only.
    if (m_tableView == nullptr || m_highlightToggle || m_zoomToggle || m_panToggle)
        return;
    if (objects.count() == 0) {
        m_tableView->resetSort(true);
        return;
    }
    m_tableView->setCurrentObject(objects.at(0));
    for (std::uint32_t i = 1; i < objects.count(); ++i)
        m_tableView->selectObject(objects.at(i), true, i + 1 == objects.count());
}

bool zel_TableDialog::isEditing() const
{
    return m_tableView != nullptr && m_tableView->isEditing();
}

bool zel_TableDialog::databaseChanged(const vc_Collection<vc_LinkAction>&,
                                      const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>&,
                                      const vc_Collection<vc_DeleteAction>& deletes)
{
    if (m_tableView == nullptr)
        return true;
    return m_tableView->updateAfterChanges(changes, deletes);
}

bool zel_TableDialog::updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                                     const vc_Collection<vc_ChangeAction>& changes,
                                     const vc_Collection<vc_Action>& actions,
                                     const vc_Collection<vc_DeleteAction>& deletes)
{
    if (context == nullptr)
        return false;
    return static_cast<zel_TableDialog*>(context)->databaseChanged(links, changes, actions, deletes);
}

// ===== buttons ====================================================================================

void zel_TableDialog::exportToCsv()
{
    if (m_tableView != nullptr)
        m_tableView->exportCsv();
}

zel_TableView* zel_TableDialog::bindTableView()
{
    m_tableView = kit_cast<zel_TableView>(findControl(L"tableview"));
    if (m_tableView != nullptr)
        m_tableView->setUp();
    return m_tableView;
}
