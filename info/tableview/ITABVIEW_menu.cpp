// The table view's own context menu over the column headers: sorting by the
// current column, search, search and replace, sums, column widths, the
// column configuration, user labels, numbering, the exports, printing and
// the SAP transfer of one configuration; its handlers and the cell
// callbacks of the table window (source unit ITABVIEW).
#include "zel_TableView.h"

#include "ErpInterface.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_SelectListButton.h"
#include "zel_Table.h"
#include "zel_TableLabel.h"
#include "zel_TableModel.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManagerInfo.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace ITABVIEW_menu_cpp {

// The left mouse button's virtual key.
constexpr int kLeftButton = 0x01;

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

// Whether the view lies in a tree dialog or the project tree window.
bool inTreeDialog(VWindow* view)
{
    VWindow* parent = view->parentWindow();
    if (parent == nullptr)
        return false;
    const std::string& name = parent->classOf().name();
    return name == "zel_MdiTreeDialog" || name == "zel_TreeDialog";
}

bool sapScPmTransfer(VWindow* view)
{
    ErpInterface erp;
    if (!erp.isSapOn())
        return false;
    std::wstring system = erp.sapSystem().wstr();
    std::transform(system.begin(), system.end(), system.begin(), [](wchar_t c) { return std::towupper(c); });
    return system == L"SC_PM" && inTreeDialog(view);
}

// The busy cursor from construction to destruction, on every path.
class BusyScope {
public:
    BusyScope() { VNotifier::instance().beginBusy(); }
    ~BusyScope() { VNotifier::instance().endBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace ITABVIEW_menu_cpp

VPopupMenu* zel_TableView::findSubmenu(VMenu* menu, const std::wstring& label)
{
    VMenuItem* item = findMenuItem(menu, label);
    return item != nullptr ? item->submenu() : nullptr;
}

VMenuItem* zel_TableView::findMenuItem(VMenu* menu, const std::wstring& label)
{
    if (menu == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < menu->count(); ++i) {
        VMenuItem* item = menu->itemAt(i);
        if (item != nullptr && !item->isSeparator() && item->label() == label)
            return item;
    }
    return nullptr;
}

void zel_TableView::enableMenuItem(VMenu* menu, const std::wstring& label, bool on)
{
    if (VMenuItem* item = findMenuItem(menu, label))
        item->enable(on);
}

void zel_TableView::checkMenuItem(VMenu* menu, const std::wstring& label, bool on)
{
    if (VMenuItem* item = findMenuItem(menu, label))
        item->check(on);
}

bool zel_TableView::isMenuItemChecked(VMenu* menu, const std::wstring& label)
{
    VMenuItem* item = findMenuItem(menu, label);
    return item != nullptr && item->isChecked();
}

VPopupMenu* zel_TableView::contextMenu()
{
    if (!m_contextMenu)
        buildContextMenu();
    return m_contextMenu.get();
}

void zel_TableView::buildContextMenu()
{
    using ITABVIEW_menu_cpp::text;
    m_contextMenu = std::make_unique<VPopupMenu>();
    VPopupMenu& menu = *m_contextMenu;
    const bool readOnly = ow_KernelState::instance().isReadOnly();
    const auto entry = [this, &menu](const wchar_t* key, void (zel_TableView::*handler)()) {
        menu.addItem(text(key), [this, handler](VMenuItem&) { (this->*handler)(); });
    };
    entry(L"MENU_SORTUP", &zel_TableView::onSortUp);
    entry(L"MENU_SORTDN", &zel_TableView::onSortDown);
    menu.addSeparator();
    entry(L"MENU_SEARCH", &zel_TableView::onSearch);
    if (!readOnly)
        entry(L"MENU_SEARCHANDREPLACE", &zel_TableView::onSearchAndReplace);
    entry(L"MENU_SUM", &zel_TableView::onSum);
    menu.addSeparator();
    menu.addItem(text(L"MENU_COLWIDTH"), [this](VMenuItem&) { fitColumnWidths(true); });
    entry(L"MENU_OPTWIDTHS", &zel_TableView::optimizeColumnWidths);
    entry(L"MENU_SAVEWIDTHS", &zel_TableView::saveColumnWidths);
    menu.addSeparator();
    entry(L"MENU_CONFIG", &zel_TableView::onConfigure);
    menu.addSubmenu(text(L"MENU_USERLABELS"));
    if (!readOnly)
        entry(L"MENU_NUMBERING", &zel_TableView::onNumberAllRows);
    menu.addSeparator();
    VPopupMenu* exports = menu.addSubmenu(text(L"MENU_EXPORTMENU"), text(L"MENUHELP_EXPORTMENU"));
    exports->addItem(text(L"MENU_EXPORTTOCSV"), [this](VMenuItem&) { exportCsv(); });
    exports->addItem(text(L"MENU_EXPORTTOEXCELXML"), [this](VMenuItem&) { exportSpreadsheetXml(); });
    if (ow_UtilityContext::instance().cadApplication() == nullptr) {
        exports->addItem(text(L"MENU_EXPORTTOXLS"), [this](VMenuItem&) { exportXls(); });
        exports->addItem(text(L"MENU_EXPORTTOMDB"), [this](VMenuItem&) { exportMdb(); });
    }
    menu.addSeparator();
    entry(L"MENU_PRINT", &zel_TableView::onPrint);
    if (ITABVIEW_menu_cpp::sapScPmTransfer(this)) {
        menu.addSeparator();
        VMenuItem* sap = menu.addItem(
            text(L"MENU_SAP_SC_PM_TRANSFER"), [this](VMenuItem& item) { onErpCommand(item); }, kSapScPmTransferCommand);
        sap->setHelp(text(L"MENUHELP_SAP_SC_PM_TRANSFER"));
    }
}

bool zel_TableView::prepareContextMenu()
{
    using ITABVIEW_menu_cpp::text;
    if (ui::Core::instance().keyDown(ITABVIEW_menu_cpp::kLeftButton))
        return false;
    if (m_model == nullptr || m_model->rowCount() == 0)
        return false;
    VPopupMenu* menu = contextMenu();
    if (editLine() != nullptr)
        endCellEdit(true);
    if (zel_tableTransferMode() != 0)
        cancelTransfer();

    // Sort entries: the current column's direction and its place among the keys.
    const int column = m_table != nullptr ? m_table->currentColumn() : -1;
    const int position = m_model->sortPosition(column);
    const bool ascending = position < 0 || m_model->isSortAscending(column);
    m_labelledSortEntry = ascending ? 0 : 1;
    VMenuItem* shown = menu->itemAt(static_cast<std::size_t>(m_labelledSortEntry));
    VMenuItem* other = menu->itemAt(static_cast<std::size_t>(1 - m_labelledSortEntry));
    if (position >= 0) {
        shown->setLabel(text(ascending ? L"MENU_SORTUP" : L"MENU_SORTDN") + L" (" + std::to_wstring(position + 1) +
                        L")");
        shown->check(true);
        other->check(false);
    } else {
        shown->check(false);
        other->check(false);
    }

    fillUserLabels();

    const bool sums = m_model->hasSums();
    enableMenuItem(menu, text(L"MENU_SUM"), m_sumEnabled);
    enableMenuItem(menu, text(L"MENU_CONFIG"), m_configEnabled && !sums);
    enableMenuItem(menu, text(L"MENU_NUMBERING"), m_numberingEnabled && !sums);
    return true;
}

void zel_TableView::restoreSortEntryLabel()
{
    if (!m_contextMenu || m_labelledSortEntry < 0)
        return;
    m_contextMenu->itemAt(static_cast<std::size_t>(m_labelledSortEntry))
        ->setLabel(ITABVIEW_menu_cpp::text(m_labelledSortEntry == 0 ? L"MENU_SORTUP" : L"MENU_SORTDN"));
    m_labelledSortEntry = -1;
}

void zel_TableView::showContextMenu(int)
{
    if (!prepareContextMenu())
        return;
    const auto [x, y] = ui::Core::instance().cursorPosition();
    // The chosen entry runs inside track; the plain label comes back after it.
    m_contextMenu->track(this, x, y);
    restoreSortEntryLabel();
}

std::vector<zel_TableLabel*> zel_TableView::firstRowLabels(bool fetchUserLabels)
{
    std::vector<zel_TableLabel*> list;
    zel_PropertyObject* first = m_model != nullptr ? m_model->rowObject(0) : nullptr;
    ow_GlobalElements* elements = first != nullptr ? first->globalElements() : nullptr;
    if (elements == nullptr)
        return list;
    // The user labels of the definition database that this database lacks
    // are copied in first, so that every user label is offered here.
    if (fetchUserLabels)
        elements->importUserTableLabels();
    vc_Collection<zel_TableLabel> labels;
    elements->tableLabels(labels);
    for (std::uint32_t i = 0; i < labels.count(); ++i)
        list.push_back(labels.at(i));
    return list;
}

void zel_TableView::fillUserLabels()
{
    VPopupMenu* labels = findSubmenu(contextMenu(), ITABVIEW_menu_cpp::text(L"MENU_USERLABELS"));
    if (labels == nullptr)
        return;
    while (labels->count() > 0)
        labels->remove(labels->count() - 1);
    const std::wstring chosen = vc_Environment::getRegUserVar(vc_String(), userLabelKey()).wstr();
    const std::vector<zel_TableLabel*> all = firstRowLabels(true);
    bool found = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::wstring name = all[i] != nullptr ? std::wstring(all[i]->name().asWChar()) : std::wstring();
        if (name.compare(0, 5, L"USER_") != 0)
            continue;
        found = true;
        VMenuItem* item = labels->addItem(
            name.substr(5), [this](VMenuItem& entry) { onUserLabel(entry); }, static_cast<int>(i));
        item->check(!chosen.empty() && name == chosen);
    }
    VMenuItem* entry = findMenuItem(contextMenu(), ITABVIEW_menu_cpp::text(L"MENU_USERLABELS"));
    entry->enable(m_configEnabled && found && !m_model->hasSums());
}

void zel_TableView::onUserLabel(VMenuItem& item)
{
    const std::vector<zel_TableLabel*> all = firstRowLabels(false);
    const int position = item.itemData();
    if (position >= 0 && position < static_cast<int>(all.size()) &&
        all[static_cast<std::size_t>(position)] != nullptr) {
        const vc_String name(all[static_cast<std::size_t>(position)]->name().asWChar());
        const vc_String key = userLabelKey();
        if (vc_Environment::getRegUserVar(vc_String(), key).wstr() == name.wstr()) {
            vc_Environment::setRegUserVar(vc_String(), key, vc_String());
            setLabelByName(zel_UcString(), true);
        } else {
            vc_Environment::setRegUserVar(vc_String(), key, name);
            setLabelByName(zel_UcString(name.wstr().c_str()), false);
        }
    }
    refresh(true, true);
}

void zel_TableView::sortBy(bool ascending)
{
    using ITABVIEW_menu_cpp::text;
    if (m_model == nullptr || m_table == nullptr)
        return;
    const std::wstring self = text(ascending ? L"MENU_SORTUP" : L"MENU_SORTDN");
    const std::wstring other = text(ascending ? L"MENU_SORTDN" : L"MENU_SORTUP");
    m_model->toggleSortColumn(m_table->currentColumn(), ascending);
    checkMenuItem(contextMenu(), self, true);
    {
        ITABVIEW_menu_cpp::BusyScope busy;
        m_model->sort();
    }
    bool anyKey = false;
    for (int c = 0; c < m_model->columnCount() && !anyKey; ++c)
        anyKey = m_model->sortPosition(c) >= 0;
    if (!anyKey) {
        checkMenuItem(contextMenu(), self, false);
        reloadRows(isMenuItemChecked(contextMenu(), text(L"MENU_SUM")), true);
    } else {
        m_table->redraw();
        if (m_partner != nullptr && m_partner->m_table != nullptr)
            m_partner->m_table->redraw();
        notifyChanged();
    }
    checkMenuItem(contextMenu(), other, false);
}

void zel_TableView::onSortUp()
{
    sortBy(true);
}

void zel_TableView::onSortDown()
{
    sortBy(false);
}

void zel_TableView::onSum()
{
    using ITABVIEW_menu_cpp::text;
    if (m_table == nullptr)
        return;
    const std::wstring sum = text(L"MENU_SUM");
    if (isMenuItemChecked(contextMenu(), sum)) {
        setCurrentCell(0, 0, true);
        reloadRows(false, false);
        for (zel_TableView* view : {this, m_partner}) {
            if (view == nullptr)
                continue;
            for (const wchar_t* key : {L"MENU_SORTUP", L"MENU_SORTDN", L"MENU_SUM"})
                checkMenuItem(view->contextMenu(), text(key), false);
        }
    } else {
        checkMenuItem(contextMenu(), sum, true);
        {
            ITABVIEW_menu_cpp::BusyScope busy;
            setCurrentRow(0);
            m_model->sumByColumn(m_table->currentColumn() >= 0 ? m_table->currentColumn() : 0);
            m_table->recomputeLayout();
            m_table->redraw();
        }
        if (m_partner != nullptr) {
            checkMenuItem(m_partner->contextMenu(), sum, true);
            if (m_partner->m_table != nullptr) {
                m_partner->m_table->recomputeLayout();
                m_partner->m_table->redraw();
            }
        }
    }
    notifyChanged();
}

void zel_TableView::onConfigure()
{
    if (m_model == nullptr)
        return;
    // The model runs the label dialog over the columns after the fixed
    // ones and makes the filter buttons anew for the columns chosen.
    m_model->configureColumns(m_table);
    m_model->leaveSumMode();
    m_model->setShownRows(nullptr);
    if (editLine() != nullptr)
        endCellEdit(true);
    bool filtering = false;
    for (zel_TableView* view : {this, m_partner}) {
        if (view == nullptr)
            continue;
        for (zel_SelectListButton* button : view->filterButtons())
            filtering = filtering || (button != nullptr && button->isFiltering() != 0);
    }
    if (filtering) {
        applyFilters(false);
    } else if (m_model->objects() != nullptr) {
        m_model->setRowCount(static_cast<int>(m_model->objects()->count()));
        if (m_table != nullptr) {
            const int row = std::min(m_table->currentRow(), m_model->rowCount() - 1);
            const int column = std::min(m_table->currentColumn(), m_model->columnCount() - 1);
            m_table->setCurrentCell(row, column);
            m_table->recomputeLayout();
        }
        if (m_partner != nullptr && m_partner->m_table != nullptr)
            m_partner->m_table->recomputeLayout();
        m_model->sort();
        notifyChanged();
    }
    refresh(true, true);
}

int zel_TableView::drawnTextWidth(const std::wstring& text) const
{
    // The grid draws in the font of its dialog; measured in that font, a
    // width fits what the user sees. Off the screen the table's font.
    ui::Core& core = ui::Core::instance();
    ui::Size size;
    if (m_table != nullptr && core.windowTextExtent(m_table->handle(), text, size))
        return size.width;
    return core.textExtent(text, m_tableFontName.wstr(), m_tableFontSize, m_tableFontBold != 0).width;
}

int zel_TableView::optimalColumnWidth(int column)
{
    int width = !settings::Quintar.on() ? drawnTextWidth(m_model->columnTitle(column).asWChar()) + 40 : 10;
    // A column with a filter button is as wide as the button's list of
    // values; the cells are measured only without one.
    zel_SelectListButton* button = buttonOfColumn(filterButtons(), column);
    if (button != nullptr && !(m_model->isSumMode() && column == 0))
        return std::max(width,
                        button->listWidth([this](const std::wstring& text) { return drawnTextWidth(text); }) + 10);
    for (int r = 0; r < m_model->rowCount(); ++r)
        width = std::max(width, drawnTextWidth(m_model->cellText(r, column).asWChar()) + 10);
    return width;
}

void zel_TableView::optimizeColumnWidths()
{
    if (m_model == nullptr || m_table == nullptr)
        return;
    ITABVIEW_menu_cpp::BusyScope busy;
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_model->setColumnWidth(c, optimalColumnWidth(c));
    layOutAfterWidths();
}

void zel_TableView::widenColumnsToTexts()
{
    if (m_model == nullptr || m_table == nullptr)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_model->setColumnWidth(c, std::max(m_model->columnWidth(c), optimalColumnWidth(c)));
    layOutAfterWidths();
}

void zel_TableView::layOutAfterWidths()
{
    m_table->recomputeLayout();
    if (m_partner != nullptr && m_partner->m_table != nullptr)
        m_partner->m_table->recomputeLayout();
    if (editLine() != nullptr)
        endCellEdit(true);
    m_table->redraw();
    if (m_partner != nullptr && m_partner->m_table != nullptr)
        m_partner->m_table->redraw();
}

void zel_TableView::saveColumnWidths()
{
    zel_PropertyObject* current = currentObject();
    ow_GlobalElements* elements = current != nullptr ? current->globalElements() : nullptr;
    if (elements == nullptr || m_model == nullptr)
        return;
    // The not-placed view keeps its widths in the "NONPLACED" label; the
    // label a type choice applied there carries the prefix already.
    std::wstring name = m_labelName.asWChar();
    if (m_nonplacedMode != 0 && name.rfind(L"NONPLACED", 0) != 0)
        name = L"NONPLACED" + name;
    zel_TableLabel* label = elements->tableLabel(zel_UcString(name.c_str()));
    if (label == nullptr)
        return;
    zel_TokenString widths("", ";");
    for (int c = m_fixedColumns.wordNumber(); c < m_model->columnCount(); ++c)
        widths.addWord(zel_String(std::to_string(m_model->columnWidth(c)).c_str()));
    label->setColWidths(widths);
}

std::vector<std::wstring> zel_TableView::printCells()
{
    std::vector<std::wstring> cells;
    if (m_model == nullptr)
        return cells;
    for (int c = 0; c < m_model->columnCount(); ++c)
        cells.push_back(m_model->columnTitle(c).asWChar());
    for (int r = 0; r < m_model->rowCount(); ++r)
        for (int c = 0; c < m_model->columnCount(); ++c)
            cells.push_back(m_model->cellText(r, c).asWChar());
    return cells;
}

void zel_TableView::onPrint()
{
    if (m_model == nullptr)
        return;
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    std::wstring sizes;
    for (int c = 0; c < columns; ++c)
        sizes += (sizes.empty() ? L"" : L";") + std::to_wstring(m_model->columnWidth(c));
    for (int r = 0; r <= rows; ++r)
        sizes += (sizes.empty() ? L"" : L";") +
                 std::to_wstring(r < rows ? m_model->rowHeight(r) : zel_TableModel::kDefaultRowHeight);
    std::wstring title;
    if (zel_PropertyObject* current = currentObject()) {
        if (zel_PropertyObject* project = current->project()) {
            if (zel_OwnedProperty value{project, zel_UcString(L"PRINT_TABLETITLE")}) {
                title = value->value().asWChar();
            }
        }
    }
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();
    if (zel_TablePrinter* printer = tablePrinter())
        printer->printTable(rows + 1, columns, printCells(), sizes, title);
}

zel_TableView::zel_TablePrinter*& zel_TableView::tablePrinterSlot()
{
    static zel_TablePrinter* printer = nullptr;
    return printer;
}

void zel_TableView::onSearch()
{
    giu_SearchDialog* window = giu_GuiContext::instance().searchDialog();
    if (window == nullptr)
        return;
    window->setFindHandler(this, [](VWindow* target) {
        if (auto* view = dynamic_cast<zel_TableView*>(target))
            view->findNext();
    });
    window->run();
}

void zel_TableView::findNext()
{
    giu_SearchDialog* window = giu_GuiContext::instance().searchDialog();
    if (window == nullptr || m_model == nullptr || m_table == nullptr)
        return;
    ITABVIEW_menu_cpp::BusyScope busy;
    const int rows = m_model->rowCount();
    const int column = m_table->currentColumn();
    const int start = m_table->currentRow() + 1;
    for (int j = 0; j < rows; ++j) {
        const int row = (start + j) % rows;
        if (window->matches(m_model->cellText(row, column).asWChar()) != 0) {
            // The cell found is current where the user sees it: both
            // tables of the pair scroll to it.
            setCurrentCell(row, column, true);
            refresh(true, true);
            return;
        }
    }
    if (zel_InfoManager* main = giu_GuiContext::instance().mainView())
        main->infoBox(nullptr, L"%s", ITABVIEW_menu_cpp::text(L"INFO_PATTERNNOTFOUND"));
}

int zel_TableView::onCellSelected(zel_Table*, int row, int column)
{
    if (editLine() != nullptr)
        endCellEdit(true);
    if (row >= 0 && column >= 0 && m_cellHandler)
        m_cellHandler(row);
    return 1;
}

int zel_TableView::mayLeaveCell(zel_Table*, int, int)
{
    return 1;
}
