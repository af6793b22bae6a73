// The table view's filters, sorting and sums: the filter buttons of a view
// and of its partner, the rows they let pass, and the sort keys and sums
// kept in step around them.
#include "zel_TableView.h"

#include "giu_PopupCommands_frame.h"
#include "kit.h"
#include "ow_GlobalElements.h"
#include "vc_Collection.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_SelectListButton.h"
#include "zel_String.h"
#include "zel_Table.h"
#include "zel_TableLabel.h"
#include "zel_TableModel.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ITABVIEW_filters_cpp {

constexpr const char* kTypeProperty = "P_translatedtype";

int objectCount(const zel_TableModel& model)
{
    return model.objects() != nullptr ? static_cast<int>(model.objects()->count()) : 0;
}

bool anyFiltering(const zel_TableView::FilterButtons* buttons)
{
    if (buttons == nullptr)
        return false;
    return std::any_of(buttons->begin(), buttons->end(),
                       [](const zel_SelectListButton* b) { return b == nullptr || b->isFiltering() != 0; });
}

bool passesAll(const zel_TableView::FilterButtons* buttons, int position)
{
    if (buttons == nullptr)
        return true;
    // A missing button lets nothing pass.
    return std::all_of(buttons->begin(), buttons->end(),
                       [position](const zel_SelectListButton* b) { return b != nullptr && b->passes(position) != 0; });
}

void markForRefill(zel_TableView::FilterButtons* buttons)
{
    if (buttons != nullptr)
        for (zel_SelectListButton* button : *buttons)
            if (button != nullptr)
                button->markForRefill();
}

// The current cell moved into the table's bounds; none without rows.
void clampCurrentCell(zel_Table& table, const zel_TableModel& model)
{
    if (table.currentRow() < 0)
        return;
    if (model.rowCount() <= 0 || model.columnCount() <= 0) {
        table.clearCurrentCell();
        return;
    }
    const int row = std::min(table.currentRow(), model.rowCount() - 1);
    const int column = std::clamp(table.currentColumn(), 0, model.columnCount() - 1);
    table.setCurrentCell(row, column);
}

}  // namespace ITABVIEW_filters_cpp

// ===== the buttons =====

zel_TableView::FilterButtons& zel_TableView::filterButtons()
{
    return m_model->filterButtons(!m_ownsModel && m_partner != nullptr);
}

zel_TableView::FilterButtons* zel_TableView::otherFilterButtons()
{
    if (m_partner == nullptr || m_model == nullptr)
        return nullptr;
    return &m_model->filterButtons(m_ownsModel);
}

bool zel_TableView::openFilterOfColumn(zel_Table* table, int column)
{
    // The buttons stand in the columns' heads as the filter row shows them:
    // the type button, when it filters, first (its choice over the first
    // column), then one per column.
    FilterButtons* list = table != nullptr && table != m_table ? otherFilterButtons() : &filterButtons();
    if (list == nullptr)
        return false;
    zel_SelectListButton* button = buttonOfColumn(*list, column);
    zel_Table* head = table != nullptr ? table : m_table;
    if (button == nullptr || head == nullptr)
        return false;
    button->placeInHeader(head->headRect(column), false);
    button->openList();
    return true;
}

zel_SelectListButton* zel_TableView::buttonOfColumn(const FilterButtons& list, int column) const
{
    if (list.empty() || column < 0 || m_model == nullptr)
        return nullptr;
    const std::size_t offset =
        m_model->hasTypeFilter() != 0 && list.front() != nullptr && list.front()->typeFilterMode() != 0 ? 1 : 0;
    std::size_t at = offset + static_cast<std::size_t>(column);
    // The sums put their column in front of the label's columns; buttons
    // made before stand for the label's columns alone.
    if (m_model->isSumMode() && list.size() - offset < static_cast<std::size_t>(m_model->columnCount())) {
        if (column == 0)
            return nullptr;
        --at;
    }
    return at < list.size() ? list[at] : nullptr;
}

zel_SelectListButton* zel_TableView::newFilterButton(const zel_String& property)
{
    VWindow* parent = m_table != nullptr ? static_cast<VWindow*>(m_table) : static_cast<VWindow*>(this);
    auto* button = new zel_SelectListButton(VFrame{0, 0, 0, 0}, parent, this);
    button->setPropertyName(property);
    button->setRows(m_model->objects(), true);
    return button;
}

void zel_TableView::dropButtons(FilterButtons& buttons, std::size_t from)
{
    while (buttons.size() > from) {
        zel_SelectListButton* button = buttons.back();
        buttons.pop_back();
        delete button;
    }
}

void zel_TableView::forBothTables(const std::function<void(zel_Table&)>& call)
{
    if (m_table != nullptr)
        call(*m_table);
    if (m_partner != nullptr && m_partner->m_table != nullptr)
        call(*m_partner->m_table);
}

void zel_TableView::buildFilterButtons()
{
    using namespace ITABVIEW_filters_cpp;
    if (m_model == nullptr || objectCount(*m_model) == 0 || (m_flags & 1) == 0)
        return;
    FilterButtons& list = filterButtons();
    FilterButtons* other = otherFilterButtons();
    // Reuses the button at position or puts a new one there.
    auto place = [this](FilterButtons& buttons, zel_TableView& owner, std::size_t position,
                        const zel_String& property) {
        if (position < buttons.size() && buttons[position] != nullptr) {
            buttons[position]->setPropertyName(property);
            buttons[position]->setRows(m_model->objects(), true);
        } else if (position < buttons.size()) {
            buttons[position] = owner.newFilterButton(property);
        } else {
            buttons.push_back(owner.newFilterButton(property));
        }
    };
    std::size_t offset = 0;
    if (m_model->hasTypeFilter() != 0) {
        m_model->setTypeFilterBuilt();
        place(list, *this, 0, zel_String(kTypeProperty));
        list[0]->setTypeFilterMode(1);
        if (other != nullptr) {
            place(*other, *m_partner, 0, zel_String(kTypeProperty));
            (*other)[0]->setTypeFilterMode(1);
        }
        offset = 1;
    }
    const int columns = m_model->columnCount();
    for (int i = 0; i < columns; ++i) {
        const zel_String property = m_model->columnProperties().word(i);
        place(list, *this, offset + static_cast<std::size_t>(i), property);
        if (other != nullptr)
            place(*other, *m_partner, offset + static_cast<std::size_t>(i), property);
    }
    dropButtons(list, offset + static_cast<std::size_t>(columns));
    if (other != nullptr)
        dropButtons(*other, offset + static_cast<std::size_t>(columns));
}

void zel_TableView::replaceColumnButtons()
{
    FilterButtons& list = filterButtons();
    FilterButtons* other = otherFilterButtons();
    dropButtons(list, 1);
    if (other != nullptr)
        dropButtons(*other, 1);
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const zel_String property = m_model->columnProperties().word(i);
        list.push_back(newFilterButton(property));
        if (other != nullptr)
            other->push_back(m_partner->newFilterButton(property));
    }
}

void zel_TableView::copyFilterSelections()
{
    if (m_partner == nullptr || m_model == nullptr)
        return;
    FilterButtons& own = filterButtons();
    FilterButtons* theirs = otherFilterButtons();
    const std::size_t count = std::min({m_model->filterButtons(false).size(), own.size(), theirs->size()});
    for (std::size_t i = 0; i < count; ++i)
        if (own[i] != nullptr && (*theirs)[i] != nullptr)
            (*theirs)[i]->copyState(*own[i]);
}

// ===== the rows the filters let pass =====

void zel_TableView::applyFilters(bool redraw)
{
    using namespace ITABVIEW_filters_cpp;
    if (m_model == nullptr || (m_flags & 1) == 0 || objectCount(*m_model) == 0)
        return;
    const int count = objectCount(*m_model);
    const int shown = m_model->rowCount();
    // The owning view's buttons and its partner's, whichever view runs this.
    FilterButtons* list = &m_model->filterButtons(false);
    FilterButtons* other = m_partner != nullptr ? &m_model->filterButtons(true) : nullptr;

    copyFilterSelections();
    m_model->leaveSumMode();
    checkMenuEntry(L"MENU_SORTUP", false);
    checkMenuEntry(L"MENU_SORTDN", false);
    checkMenuEntry(L"MENU_SUM", false);

    const bool changed = std::any_of(list->begin(), list->end(), [](const zel_SelectListButton* b) {
        return b == nullptr || b->needsReevaluation() != 0;
    });
    if (changed) {
        m_model->resetExclusionMarks(count);
        for (int position = 0; position < count; ++position) {
            bool excluded = false;
            for (FilterButtons* buttons : {list, other})
                if (buttons != nullptr)
                    for (const zel_SelectListButton* button : *buttons)
                        excluded = excluded || (button != nullptr && button->passes(position) == 0);
            if (excluded)
                m_model->markExcluded(position);
        }
        for (FilterButtons* buttons : {list, other})
            if (buttons != nullptr)
                for (zel_SelectListButton* button : *buttons)
                    if (button != nullptr)
                        button->reevaluate();
    }

    if (anyFiltering(list)) {
        std::vector<int> order;
        order.reserve(static_cast<std::size_t>(count));
        for (int position = 0; position < count; ++position)
            if (passesAll(list, position) && passesAll(other, position))
                order.push_back(position);
        m_model->setShownRows(&order);
        markForRefill(list);
        markForRefill(other);
        forBothTables([](zel_Table& table) { table.recomputeLayout(); });
        if (redraw)
            invalidate();
        forBothTables([this](zel_Table& table) { clampCurrentCell(table, *m_model); });
        notifyChanged();
        return;
    }
    // No filter in force: a sort order of all rows stays.
    if (shown != count)
        m_model->setShownRows(nullptr);
    m_model->setRowCount(count);
    forBothTables([](zel_Table& table) { table.recomputeLayout(); });
    if (redraw)
        invalidate();
}

void zel_TableView::typeSelected(int position)
{
    using namespace ITABVIEW_filters_cpp;
    if (m_model == nullptr || (m_flags & 1) == 0 || objectCount(*m_model) == 0)
        return;
    const int count = objectCount(*m_model);
    m_model->setShownRows(nullptr);
    copyFilterSelections();
    FilterButtons& list = filterButtons();
    FilterButtons* other = otherFilterButtons();

    if (position == -1) {
        m_model->leaveSumMode();
        m_model->setRowCount(count);
        forBothTables([](zel_Table& table) { table.recomputeLayout(); });
        if (m_label != nullptr) {
            applyLabel(m_label, false);
            m_labelName = m_label->name();
            replaceColumnButtons();
        }
        return;
    }

    zel_PropertyObject* object =
        position >= 0 && position < count ? m_model->objects()->at(static_cast<std::uint32_t>(position)) : nullptr;
    if (object != nullptr) {
        std::string name = object->type().asChar();
        if (m_nonplacedMode != 0)
            name = "NONPLACED" + name;
        ow_GlobalElements* elements = object->globalElements();
        zel_TableLabel* found = elements != nullptr ? elements->tableLabel(zel_UcString(name.c_str())) : nullptr;
        if (found == nullptr)
            found = m_label;
        if (found != nullptr) {
            applyLabel(found, false);
            m_labelName = found->name();
            m_model->resetExclusionMarks(count);
            if (!list.empty() && list[0] != nullptr)
                list[0]->reevaluate();
            if (other != nullptr && !other->empty() && (*other)[0] != nullptr)
                (*other)[0]->reevaluate();
            replaceColumnButtons();
        }
    }

    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(count));
    const zel_SelectListButton* typeButton = list.empty() ? nullptr : list[0];
    for (int at = 0; at < count; ++at)
        if (typeButton == nullptr || typeButton->passes(at) != 0)
            order.push_back(at);
    m_model->setShownRows(&order);
    markForRefill(&list);
    markForRefill(other);
    forBothTables([](zel_Table& table) { table.recomputeLayout(); });
    invalidate();
    forBothTables([](zel_Table& table) { table.setCurrentCell(0, 0); });
    notifyChanged();
}

// ===== sorting and sums =====

void zel_TableView::sortKeysAscending()
{
    // The keys first: the toggle changes the list it is read from.
    std::vector<int> keys;
    for (int column = 0; column < m_model->columnCount(); ++column)
        if (m_model->sortPosition(column) >= 0)
            keys.push_back(column);
    for (int column : keys)
        m_model->toggleSortColumn(column, true);
}

zel_TableView::RowsSetting zel_TableView::rowsSetting()
{
    RowsSetting setting;
    if (m_model == nullptr)
        return setting;
    setting.sortKeys = sortKeys();
    setting.sums = m_model->isSumMode() || menuEntryChecked(L"MENU_SUM");
    setting.columns = m_model->columnProperties().asChar();
    return setting;
}

// Applying the filters leaves the sums and clears the sort list; a choice
// in a filter narrows or widens the rows and leaves how the user had them
// shown as it was: the sums again and the user's order again, with the
// keys' own directions.
void zel_TableView::afterFilterChoice(const RowsSetting& before)
{
    if (m_model == nullptr)
        return;
    reloadRows(before.sums, true);
    // A type's label brings other columns: the keys counted in the old ones.
    if (std::string(m_model->columnProperties().asChar()) == before.columns)
        restoreSortKeys(before.sortKeys);
}

void zel_TableView::restoreSortKeys(const std::vector<std::pair<int, bool>>& keys)
{
    if (m_model == nullptr || keys.empty())
        return;
    m_model->clearSort();
    for (const auto& [column, ascending] : keys)
        if (column >= 0 && column < m_model->columnCount())
            m_model->toggleSortColumn(column, ascending);
    {
        giu_BusyPhase busy;
        m_model->sort();
    }
    forBothTables([](zel_Table& table) { table.redraw(); });
    notifyChanged();
}

void zel_TableView::reloadRows(bool sums, bool alsoPartner)
{
    using namespace ITABVIEW_filters_cpp;
    if (m_model == nullptr)
        return;
    m_model->leaveSumMode();
    m_model->setShownRows(nullptr);
    if (anyFiltering(&filterButtons()) || anyFiltering(otherFilterButtons())) {
        applyFilters(false);
    } else if (objectCount(*m_model) > 0) {
        m_model->setRowCount(objectCount(*m_model));
        if (m_table != nullptr) {
            clampCurrentCell(*m_table, *m_model);
            if (alsoPartner && m_partner != nullptr && m_partner->m_table != nullptr) {
                zel_Table& theirs = *m_partner->m_table;
                theirs.setCurrentCell(m_table->currentRow(), std::max(0, theirs.currentColumn()));
            }
        }
        forBothTables([](zel_Table& table) { table.recomputeLayout(); });
        notifyChanged();
    }
    if (sums) {
        m_model->resumeSums();
        checkMenuEntry(L"MENU_SUM", true);
    }
    forBothTables([](zel_Table& table) { table.redraw(); });
}

void zel_TableView::sortAscending(int column)
{
    if (m_model == nullptr)
        return;
    m_model->toggleSortColumn(column, true);
    m_model->sort();
}

void zel_TableView::sortDescending(int column)
{
    if (m_model == nullptr)
        return;
    m_model->toggleSortColumn(column, false);
    m_model->sort();
}

const std::vector<int>& zel_TableView::shownRows()
{
    static const std::vector<int> none;
    return m_model != nullptr ? m_model->shownRows() : none;
}

int zel_TableView::exclusionMark(int position)
{
    return m_model != nullptr ? m_model->isExcluded(position) : 0;
}

// The sort and sum entries of the context menu carry the view's state as
// check marks (the menu is made on first use).
void zel_TableView::checkMenuEntry(const wchar_t* key, bool on)
{
    checkMenuItem(contextMenu(), zel_LangInterface::langStr(key).wstr(), on);
}

bool zel_TableView::menuEntryChecked(const wchar_t* key)
{
    return isMenuItemChecked(contextMenu(), zel_LangInterface::langStr(key).wstr());
}
