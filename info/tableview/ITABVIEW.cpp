// The table view: construction, the pair, set-up, contents, columns, the
// current cell, the selection, switches and ITblInterface.
#include "zel_TableView.h"

#include "giu_Environment.h"
#include "giu_PopupCommands_frame.h"
#include "ow_Document.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_Table.h"
#include "zel_TableModel.h"

#include <algorithm>
#include <cstring>
#include <vector>

V_CLASS_DEFINE(zel_TableView, VWindow)

namespace {

// Shared by all table views.
int g_transferMode = 0;

constexpr int kHeaderHeight = 20;
constexpr int kMinimumColumnWidth = 160;
constexpr int kSumsColumnWidth = 50;

bool isSumsTable(zel_TableModel* model)
{
    return model != nullptr && model->columnCount() > 0 &&
           vc_String(model->columnProperties().word(0).asChar()) == vc_String(L"P_sum");
}

}  // namespace

int zel_tableTransferMode()
{
    return g_transferMode;
}

void zel_setTableTransferMode(int mode)
{
    g_transferMode = mode;
}

// ===== construction and the pair =====

zel_TableView::zel_TableView() : m_fixedColumns("", ":"), m_fixedWidths("", ":")
{
    resetState();
}

zel_TableView::zel_TableView(const VFrame& frame, VWindow* parent, int style, zel_TableView* partner)
    : VWindow(frame, parent, static_cast<std::uint32_t>(style) | ui::style::Visible), m_fixedColumns("", ":"),
      m_fixedWidths("", ":")
{
    if (partner != nullptr)
        attachPartner(partner);
    resetState();
    setUp();
    if (m_table != nullptr)
        m_table->setCurrentCell(0, 0);
}

zel_TableView::~zel_TableView() noexcept
{
    // The kit deletes child windows after the owner's own members, whose
    // rows may be gone by now: an edit still open is dropped, so that the
    // line's destructor commits nothing into them. Owners that free rows
    // end the edit before (a move of the focus has stored it already).
    endCellEdit(false);
    m_editFont.reset();
    m_editBrush.reset();
    if (m_model != nullptr)
        m_model->releaseHeadControls();
    if (m_partner != nullptr) {
        if (m_ownsModel && m_partner->m_table != nullptr && m_table != nullptr) {
            // The partner outlives this view: its table window takes the model over.
            m_table->detachModel();
            m_partner->m_table->setOwnsModel(true);
            m_partner->m_ownsModel = true;
        }
        m_partner->m_partner = nullptr;
        m_partner = nullptr;
    }
    if (!m_ownsModel) {
        if (m_table != nullptr)
            m_table->detachModel();
        m_model = nullptr;
    } else if (m_table == nullptr && m_modelUnowned) {
        // No table window ever took the model.
        delete m_model;
        m_model = nullptr;
    }
    // The table window goes with the view's children.
}

void zel_TableView::attachPartner(zel_TableView* existing)
{
    existing->m_partner = this;
    m_partner = existing;
    existing->m_ownsModel = true;
    m_ownsModel = false;
    m_model = existing->m_model;
    if (m_model != nullptr)
        m_model->setSecondView();
}

void zel_TableView::resetState()
{
    m_table = nullptr;
    if (m_model == nullptr) {
        m_model = new zel_TableModel();
        m_modelUnowned = true;
    }
    m_editFont.reset();
    m_editBrush.reset();
    m_leftPressHandler = nullptr;
    m_doubleClickHandler = nullptr;
    m_rightPressHandler = nullptr;
    m_rightPressIsObjectMenu = false;
    m_cellHandler = nullptr;
    m_changeHandler = nullptr;
    m_flags = 3;
    m_configEnabled = m_sumEnabled = m_cutEnabled = m_copyEnabled = m_numberingEnabled = true;
    m_deleteLocked = false;
    m_nonplacedMode = 0;
    g_transferMode = 0;
    m_redrawLock = 0;
    m_mirrorEnabled = true;
    m_tableFontName = giu_tableFont();
    m_tableFontSize = giu_tableFontSize();
    m_tableFontBold = giu_tableFontIsBold();
}

void zel_TableView::setUp()
{
    if (!exists() || m_table != nullptr)
        return;
    const VFrame own = frame();
    m_table = new zel_Table(m_model, VFrame{0, 0, own.width, own.height}, this, kRowNumbersWidth, kHeaderHeight, 0);
    m_table->setOwnsModel(m_ownsModel);
    if (m_ownsModel)
        m_modelUnowned = false;
    m_editFont = std::make_unique<VFont>(m_tableFontName.wstr(), m_tableFontSize, m_tableFontBold != 0);
    m_editBrush = std::make_unique<VBrush>(VPattern::Solid, VColor::White, VColor::White);
    // A right press on a cell opens the object popup menu unless the dialog
    // gave the view a handler of its own.
    if (!m_rightPressHandler) {
        m_rightPressHandler = [this](int row, int column) { popupObjectMenu(row, column); };
        m_rightPressIsObjectMenu = true;
    }
    if (m_model != nullptr)
        m_model->setMode(1);
    if (m_partner != nullptr) {
        if (!m_ownsModel)
            m_table->setNoVerticalBar(true);
        m_table->setAlwaysHorizontalBar(true);
        if (m_partner->m_table != nullptr)
            m_partner->m_table->setAlwaysHorizontalBar(true);
    }
}

void zel_TableView::setMirroredUpdate(bool on)
{
    m_mirrorEnabled = !on;
    if (m_table != nullptr)
        m_table->setMirroring(on);
}

void zel_TableView::mirror(const std::function<void(zel_TableView&)>& call)
{
    if (!m_mirrorEnabled || m_partner == nullptr)
        return;
    zel_TableView& partner = *m_partner;
    partner.setMirroredUpdate(true);
    call(partner);
    partner.setMirroredUpdate(false);
}

bool zel_TableView::verticalScrollBarShown() const
{
    return m_table != nullptr && m_table->verticalScrollBarShown();
}

int zel_TableView::paint()
{
    return 0;
}

// ===== contents and columns =====

void zel_TableView::setObjects(vc_Collection<zel_PropertyObject>* objects, int buildButtons, bool resetFilters)
{
    g_transferMode = 0;
    // The edit line's object is one of the rows that go.
    endCellEdit(true);
    if (m_model == nullptr)
        return;
    m_model->setObjects(objects, resetFilters);
    if (m_model->columnCount() == 0)
        applyLabel(nullptr, true);
    if (buildButtons == 1)
        buildFilterButtons();
    applyFilters(false);
    refresh(false, false);

    const int termColumn = m_model->columnProperties().findWord(zel_String("TERM_ID"));
    if (settings::Quintar.on() && termColumn >= 0) {
        // Sorted by terminal: the other sort keys ascending, the terminal a key.
        sortKeysAscending();
        checkMenuEntry(L"MENU_SORTUP", false);
        if (m_model->sortPosition(termColumn) < 0)
            m_model->toggleSortColumn(termColumn, true);
        checkMenuEntry(L"MENU_SORTUP", true);
        {
            giu_BusyPhase busy;
            m_model->sort();
        }
        if (m_table != nullptr)
            m_table->redraw();
        notifyChanged();
        checkMenuEntry(L"MENU_SORTDN", false);
    }
}

void zel_TableView::setColumnProperties(const zel_TokenString& names)
{
    if (m_model != nullptr)
        m_model->setColumnProperties(names);
}

void zel_TableView::setColumnTitles(const zel_UcTokenString& titles)
{
    mirror([&](zel_TableView& partner) { partner.setColumnTitles(titles); });
    if (m_model == nullptr)
        return;
    m_model->setColumnTitles(titles, m_fixedColumns.wordNumber());
    buildFilterButtons();
}

void zel_TableView::setFixedColumns(const zel_TokenString& names, const zel_TokenString& widths)
{
    m_fixedColumns = names;
    m_fixedWidths = widths;
    m_fixedColumns.setSeparator(":");
    m_fixedWidths.setSeparator(":");
    if (m_fixedColumns.wordNumber() != m_fixedWidths.wordNumber() && m_fixedColumns.wordNumber() != 1) {
        m_fixedColumns = zel_TokenString("", ":");
        m_fixedWidths = zel_TokenString("", ":");
    }
}

vc_String zel_TableView::userLabelKey() const
{
    // The title of the top-level window the view lies in, at most 511 characters.
    const VWindow* top = const_cast<zel_TableView*>(this)->topLevelWindow();
    vc_String title(top != nullptr ? top->text() : std::wstring());
    if (title.length() > 511)
        title = title.left(511);
    if (title.isEmpty())
        return L"zel_TableView_userlabel";
    return L"zel_TableView_userlabel_" + title;
}

void zel_TableView::resetUserLabel()
{
    vc_Environment::setRegUserVar(vc_String(), userLabelKey(), vc_String());
}

vc_String zel_TableView::userLabelName() const
{
    const vc_String own(text());
    if (own.isEmpty())
        return L"zel_TableView_userlabel";
    return L"zel_TableView_userlabel_" + own;
}

void zel_TableView::refresh(bool redraw, bool alsoPartner)
{
    if (alsoPartner && m_partner != nullptr && m_mirrorEnabled)
        m_partner->refresh(redraw, false);
    if (m_table == nullptr)
        return;
    // Rows or columns may have changed: the layout first, then the current
    // cell in sight; an open edit line stands over a cell that may have
    // moved, so it is committed and closed.
    m_table->recomputeLayout();
    const int column = m_table->currentColumn() >= 0 ? m_table->currentColumn() : 0;
    m_table->scrollToCell(m_table->currentRow(), column);
    if (editLine() != nullptr)
        endCellEdit(true);
    if (redraw)
        m_table->redraw();
}

void zel_TableView::fitColumnWidths(bool redraw)
{
    if (m_table == nullptr || m_model == nullptr)
        return;
    int width = m_table->bodyWidth();
    int count = m_model->columnCount() > 0 ? m_model->columnCount() : 1;
    const int last = count - 1;
    int first = 0;
    if (isSumsTable(m_model)) {
        --count;
        m_model->setColumnWidth(0, kSumsColumnWidth);
        first = 1;
        width -= kSumsColumnWidth;
    }
    // A sums table without columns of its own has nothing to spread.
    if (count <= 0)
        return;
    int minimum = kMinimumColumnWidth;
    if (last == 1 && width < 2 * kMinimumColumnWidth)
        minimum = width / 2;
    if (settings::Quintar.on())
        minimum = 30;
    const int each = std::max(width / count, minimum);
    for (int column = first; column < last; ++column)
        m_model->setColumnWidth(column, each);
    int lastWidth = width - (last - first) * each - 1;
    if (lastWidth < minimum - 1)
        lastWidth = minimum;
    m_model->setColumnWidth(last, lastWidth);

    // The columns moved: the layout first, the current row in sight, in the
    // partner too; an open edit line stood over a cell that has moved, so it
    // is committed and closed.
    m_table->recomputeLayout();
    m_table->scrollToCell(m_table->currentRow(), 0);
    if (m_partner != nullptr && m_partner->m_table != nullptr) {
        m_partner->m_table->recomputeLayout();
        m_partner->m_table->scrollToCell(m_partner->m_table->currentRow(), 0);
        m_partner->m_table->redraw();
    }
    if (editLine() != nullptr)
        endCellEdit(true);
    if (redraw)
        m_table->redraw();
}

void zel_TableView::setRedraw(bool on)
{
    mirror([&](zel_TableView& partner) { partner.setRedraw(on); });
    m_redrawLock += on ? 1 : -1;
    if (on && m_redrawLock == 0 && m_table != nullptr)
        m_table->redraw();
}

void zel_TableView::setBodyRedraw(bool on)
{
    if (m_table != nullptr)
        m_table->setBodyRedraw(on);
}

// ===== current cell and selection =====

void zel_TableView::setCurrentCell(int row, int column, bool alsoPartner)
{
    if (m_table != nullptr)
        m_table->setCurrentCell(row, column);
    if (alsoPartner && m_partner != nullptr && column != -1 && m_partner->m_table != nullptr) {
        const int partnerColumn = m_partner->m_table->currentColumn();
        m_partner->setCurrentCell(row, partnerColumn >= 0 ? partnerColumn : 0, false);
    }
}

void zel_TableView::setCurrentRow(int row)
{
    mirror([&](zel_TableView& partner) { partner.setCurrentRow(row); });
    if (m_table == nullptr)
        return;
    const int column = m_table->currentColumn() >= 0 ? m_table->currentColumn() : 0;
    m_table->setCurrentCell(row, column);
}

void zel_TableView::setCurrentObject(zel_PropertyObject* object)
{
    mirror([&](zel_TableView& partner) { partner.setCurrentObject(object); });
    if (m_model == nullptr || m_table == nullptr || object == currentObject())
        return;
    if (m_model->selectedRows() != nullptr)
        clearSelection(true);
    const int column = m_table->currentColumn() >= 0 ? m_table->currentColumn() : 0;
    if (object == nullptr) {
        for (int row = 0; row < m_model->rowCount(); ++row)
            if (m_model->rowObject(row) == nullptr)
                m_table->setCurrentCell(row, column);
        return;
    }
    // The object's row alone is checked: a table of a million rows is not
    // validated row by row to find that the tree's object is not among them.
    const int row = m_model->lastRowOf(object);
    if (row >= 0)
        m_table->setCurrentCell(row, column);
}

zel_PropertyObject* zel_TableView::currentObject()
{
    if (m_model == nullptr || m_table == nullptr || isSumsTable(m_model))
        return nullptr;
    return m_model->rowObject(m_table->currentRow());
}

void zel_TableView::clearSelection(bool redraw)
{
    mirror([&](zel_TableView& partner) { partner.clearSelection(redraw); });
    if (m_model != nullptr)
        m_model->setSelection(nullptr);
    if (redraw && m_table != nullptr) {
        m_table->redrawHeaders();
        m_table->redraw();
    }
}

void zel_TableView::setMultiSelect(int on)
{
    mirror([&](zel_TableView& partner) { partner.setMultiSelect(on); });
    if (m_model != nullptr)
        m_model->setMultiSelect(on);
}

void zel_TableView::selectObject(zel_PropertyObject* object, bool extend, bool redraw)
{
    mirror([&](zel_TableView& partner) { partner.selectObject(object, extend, true); });
    if (m_model == nullptr)
        return;
    const bool control = ui::Core::instance().keyDown(ui::kKeyControl);
    const bool shift = ui::Core::instance().keyDown(ui::kKeyShift);
    if (m_model->multiSelect() != 0 && (control || extend)) {
        std::vector<int> rows;
        if (const int* current = m_model->selectedRows()) {
            for (const int* row = current; *row >= 0; ++row)
                rows.push_back(*row);
        } else if (m_table != nullptr && m_table->currentRow() >= 0) {
            rows.push_back(m_table->currentRow());
        }
        // The selection holds shown rows: a sorted or filtered table shows
        // the object elsewhere than at its place in the model's list.
        if (vc_Collection<zel_PropertyObject>* objects = m_model->objects()) {
            const std::vector<int>& order = m_model->shownRows();
            const int count = static_cast<int>(objects->count());
            for (int row = 0; row < m_model->rowCount() && row < static_cast<int>(order.size()); ++row) {
                const int position = order[static_cast<std::size_t>(row)];
                if (position >= 0 && position < count && objects->at(static_cast<std::uint32_t>(position)) == object) {
                    rows.push_back(row);
                    break;
                }
            }
        }
        auto* selection = new int[rows.size() + 1];
        std::copy(rows.begin(), rows.end(), selection);
        selection[rows.size()] = -1;
        m_model->setSelection(selection);
        if (m_table != nullptr && !rows.empty())
            m_table->setCurrentRowDirect(rows.back());
        if (redraw && m_table != nullptr)
            m_table->redraw();
        return;
    }
    if (m_model->multiSelect() != 0 && shift)
        return;
    clearSelection(true);
    setCurrentObject(object);
}

void zel_TableView::selectedObjects(vc_Collection<zel_PropertyObject>& objects)
{
    if (m_model != nullptr)
        m_model->selectedObjects(objects, currentObject());
}

void zel_TableView::selectedObjectsInRowOrder(vc_Collection<zel_PropertyObject>& objects)
{
    if (m_model == nullptr)
        return;
    if (int* rows = m_model->selectedRows()) {
        int* end = rows;
        while (*end >= 0)
            ++end;
        std::sort(rows, end);
    }
    m_model->selectedObjects(objects, currentObject());
}

void zel_TableView::selectedDocuments(vc_Collection<ow_Document>& documents)
{
    vc_Collection<zel_PropertyObject> selected;
    selectedObjects(selected);
    for (std::uint32_t i = 0; i < selected.count(); ++i)
        if (auto* document = dynamic_cast<ow_Document*>(selected.at(i)))
            documents.append(document);
}

bool zel_TableView::isSelected(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> selected;
    selectedObjects(selected);
    int times = 0;
    for (std::uint32_t i = 0; i < selected.count(); ++i)
        if (selected.at(i) == object)
            ++times;
    return times % 2 == 1;
}

void zel_TableView::shownObjects(vc_Collection<zel_PropertyObject>& objects)
{
    objects.clear();
    if (m_model == nullptr || m_model->objects() == nullptr)
        return;
    const vc_Collection<zel_PropertyObject>& all = *m_model->objects();
    for (int position : m_model->shownRows())
        if (position >= 0 && position < static_cast<int>(all.count()))
            objects.append(all.at(static_cast<std::uint32_t>(position)));
}

int zel_TableView::visibleRows(int*& rows)
{
    rows = nullptr;
    if (m_table == nullptr)
        return 0;
    const int count = m_table->visibleRowCount();
    if (count <= 0 || m_model == nullptr)
        return count;
    rows = new int[static_cast<std::size_t>(count)];
    const std::vector<int>& order = m_model->shownRows();
    for (int i = 0; i < count; ++i) {
        // Rows past the last one shown have no object position.
        const std::size_t row = static_cast<std::size_t>(m_table->firstVisibleRow() + i);
        rows[i] = row < order.size() ? order[row] : -1;
    }
    return count;
}

void zel_TableView::updateObject(zel_PropertyObject* object, int hint)
{
    mirror([&](zel_TableView& partner) { partner.updateObject(object, hint); });
    if (m_model == nullptr || m_table == nullptr || object == nullptr)
        return;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->rowObject(row) == object)
            m_table->redrawRow(row);
}

void zel_TableView::updateObjects(const std::unordered_set<const zel_PropertyObject*>& objects)
{
    if (m_model == nullptr || m_table == nullptr || objects.empty())
        return;
    // The rows are put in order once, for both views over the model (the
    // partner's call comes with its mirroring off).
    if (m_mirrorEnabled)
        sortAgainKeepingCurrentObjects();
    mirror([&](zel_TableView& partner) { partner.updateObjects(objects); });
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (objects.count(m_model->rowObject(row)) != 0)
            m_table->redrawRow(row);
}

std::vector<std::pair<int, bool>> zel_TableView::sortKeys() const
{
    std::vector<std::pair<int, bool>> keys;
    if (m_model == nullptr)
        return keys;
    std::vector<std::pair<int, int>> byPosition;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (const int position = m_model->sortPosition(c); position >= 0)
            byPosition.emplace_back(position, c);
    std::sort(byPosition.begin(), byPosition.end());
    for (const auto& [position, column] : byPosition)
        keys.emplace_back(column, m_model->isSortAscending(column));
    return keys;
}

void zel_TableView::sortAgain(const std::vector<std::pair<int, bool>>& keys)
{
    if (m_model == nullptr || keys.empty() || m_model->hasSums())
        return;
    m_model->clearSort();
    for (const auto& [column, ascending] : keys)
        if (column < m_model->columnCount())
            m_model->toggleSortColumn(column, ascending);
    {
        giu_BusyPhase busy;
        m_model->sort();
    }
    if (m_table != nullptr)
        m_table->redraw();
    if (m_partner != nullptr && m_partner->m_table != nullptr)
        m_partner->m_table->redraw();
    notifyChanged();
}

void zel_TableView::sortAgainKeepingCurrentObjects()
{
    if (m_model == nullptr || m_table == nullptr || m_model->hasSums())
        return;
    bool sorted = false;
    for (int c = 0; c < m_model->columnCount() && !sorted; ++c)
        sorted = m_model->sortPosition(c) >= 0;
    if (!sorted)
        return;
    // The current cell stays on its object, not on its row's place: the
    // user's next edit or key goes to the object the user picked.
    zel_TableView* partner = m_partner != nullptr && m_partner->m_table != nullptr ? m_partner : nullptr;
    zel_PropertyObject* current = currentObject();
    zel_PropertyObject* partnerCurrent = partner != nullptr ? partner->currentObject() : nullptr;
    {
        giu_BusyPhase busy;
        m_model->sort();
    }
    const auto keep = [this](zel_Table& table, zel_PropertyObject* object) {
        if (object == nullptr)
            return;
        for (int row = 0; row < m_model->rowCount(); ++row)
            if (m_model->rowObject(row) == object) {
                table.setCurrentCell(row, std::max(0, table.currentColumn()));
                return;
            }
    };
    keep(*m_table, current);
    m_table->redraw();
    if (partner != nullptr) {
        keep(*partner->m_table, partnerCurrent);
        partner->m_table->redraw();
    }
    notifyChanged();
}

bool zel_TableView::showsChangeStamps()
{
    const zel_TokenString& columns = columnProperties();
    for (int c = 0; c < columns.wordNumber(); ++c) {
        const zel_String name = columns.word(c);
        for (const char* stamp : {"P_updateuser", "P_updatedate", "P_updatedatetime"})
            if (std::strcmp(name.asChar(), stamp) == 0)
                return true;
    }
    return false;
}

// ===== switches and handlers =====

void zel_TableView::setConfigEnabled(bool on)
{
    mirror([&](zel_TableView& partner) { partner.setConfigEnabled(on); });
    m_configEnabled = on;
}

void zel_TableView::setSumEnabled(bool on)
{
    mirror([&](zel_TableView& partner) { partner.setSumEnabled(on); });
    m_sumEnabled = on;
}

void zel_TableView::setCutEnabled(bool on)
{
    mirror([&](zel_TableView& partner) { partner.setCutEnabled(on); });
    m_cutEnabled = on;
}

void zel_TableView::setCopyEnabled(bool on)
{
    mirror([&](zel_TableView& partner) { partner.setCopyEnabled(on); });
    m_copyEnabled = on;
}

void zel_TableView::setNumberingEnabled(bool on)
{
    mirror([&](zel_TableView& partner) { partner.setNumberingEnabled(on); });
    m_numberingEnabled = on;
}

void zel_TableView::setDeleteLocked(bool on)
{
    mirror([&](zel_TableView& partner) { partner.setDeleteLocked(on); });
    m_deleteLocked = on;
}

void zel_TableView::setObjectCommandsEnabled(bool on)
{
    setCutEnabled(on);
    setDeleteLocked(!on);
}

void zel_TableView::setHandlers(CellHandler leftPress, CellHandler doubleClick, CellHandler rightPress)
{
    m_leftPressHandler = std::move(leftPress);
    m_doubleClickHandler = std::move(doubleClick);
    m_rightPressHandler = std::move(rightPress);
    m_rightPressIsObjectMenu = false;
}

void zel_TableView::setTableHandlers(CellHandler rightPress, CellHandler doubleClick)
{
    if (m_table != nullptr)
        m_table->setHandlers(std::move(rightPress), std::move(doubleClick));
}

void zel_TableView::setChangeHandler(ChangeHandler handler)
{
    if (handler)
        m_changeHandler = std::move(handler);
}

void* zel_TableView::notifyChanged()
{
    if (m_changeHandler)
        return m_changeHandler();
    return this;
}

// ===== ITblInterface =====

const zel_TokenString& zel_TableView::columnProperties()
{
    static const zel_TokenString none("", ";");
    return m_model != nullptr ? m_model->columnProperties() : none;
}

zel_UcString zel_TableView::columnTitle(int column)
{
    return m_model != nullptr ? m_model->columnTitle(column) : zel_UcString();
}

zel_PropertyObject* zel_TableView::numberingObject(int index)
{
    return index >= 0 ? m_numberingObjects.at(static_cast<std::uint32_t>(index)) : nullptr;
}

int zel_TableView::columnCount()
{
    return m_model != nullptr ? m_model->columnCount() : 0;
}

int zel_TableView::rowCount()
{
    return m_model != nullptr ? m_model->rowCount() : 0;
}

void zel_TableView::setColumnWidth(int column, int width)
{
    if (m_model != nullptr)
        m_model->setColumnWidth(column, width);
}

int zel_TableView::columnWidth(int column)
{
    return m_model != nullptr ? m_model->columnWidth(column) : 0;
}

void zel_TableView::setLabelName(const zel_String& name)
{
    m_labelName = zel_UcString(name.asChar());
}

zel_PropertyObject* zel_TableView::rowObject(int row)
{
    return m_model != nullptr ? m_model->rowObject(row) : nullptr;
}

void zel_TableView::setGrid(int on)
{
    if (m_table != nullptr)
        m_table->setGrid(on);
}

int zel_TableView::grid()
{
    return m_table != nullptr ? m_table->grid() : 0;
}

void zel_TableView::setShade(int on)
{
    if (m_table != nullptr)
        m_table->setShade(on);
}

int zel_TableView::shade()
{
    return m_table != nullptr ? m_table->shade() : 0;
}
