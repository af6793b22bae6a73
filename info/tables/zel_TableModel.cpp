// Source unit ITABMODL: the table model's rows, cells, sort and sums.
#include "zel_TableModel.h"

#include "giu_Trades.h"

#include "vc_Text.h"

#include "zel_SelectListButton.h"
#include "zel_TableLineView.h"

#include "PDOM.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "kit.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_UserManager.h"
#include "vc_DateTime.h"
#include "vc_Settings.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

zel_UcString userText(const wchar_t* key)
{
    return zel_UcString(zel_LangInterface::langStr(key).asWChar());
}

zel_UcString userText(const zel_UcString& key)
{
    return userText(key.asWChar());
}

// "%.20lf" of a number, as the sums hand their values on.
zel_UcString printedSum(double sum)
{
    char text[400];
    std::snprintf(text, sizeof text, "%.20lf", sum);
    return zel_UcString(text);
}

// The object's property of that name, released on every way out.
class HeldProperty {
public:
    HeldProperty(zel_PropertyObject* object, const zel_String& name)
        : m_object(object), m_value(object ? object->getProperty(zel_UcString(name.asChar())) : nullptr)
    {}
    ~HeldProperty()
    {
        if (m_object && m_value)
            m_object->deleteProperty(m_value);
    }
    HeldProperty(const HeldProperty&) = delete;
    HeldProperty& operator=(const HeldProperty&) = delete;
    zel_Property* operator->() const { return m_value; }
    zel_Property* get() const { return m_value; }
    explicit operator bool() const { return m_value != nullptr; }

private:
    zel_PropertyObject* m_object;
    zel_Property* m_value;
};

// The last blank-separated word of a text.
zel_UcString lastWord(const zel_UcString& text)
{
    std::wstring s = text.asWChar();
    while (!s.empty() && s.back() == L' ')
        s.pop_back();
    const std::size_t blank = s.rfind(L' ');
    return zel_UcString(blank == std::wstring::npos ? s.c_str() : s.c_str() + blank + 1);
}

// The value column of a property table (the object dialogs', the
// inspector's): a flag as yes or no and the trade bits by their names,
// where the value itself is a number the user has no key for.
bool isFlag(zel_Property& value)
{
    if (value.dataType() == ow_PropertyDataType::BOOL)
        return true;
    static const char* const kFlags[] = {"P_canlink", "P_canarticle", "P_nographic", "P_activecheckout",
                                         "PROTOCOLCHECKOUT"};
    const std::string name = value.name().asChar();
    for (const char* flag : kFlags)
        if (name == flag)
            return true;
    return false;
}

zel_UcString propertyTableText(zel_Property& value, const zel_UcString& text)
{
    const std::wstring shown = text.asWChar();
    if (isFlag(value) && (shown == L"1" || shown == L"0"))
        return userText(shown == L"1" ? L"TEXT_YES" : L"TEXT_NO");
    if (value.name() == zel_String("GEWERK") && !value.isEmpty()) {
        const std::wstring trades = giu_tradeNames(value.intValue());
        if (!trades.empty())
            return zel_UcString(trades.c_str());
    }
    return text;
}

void reportOutOfRange()
{
    vc_String text = zel_LangInterface::langStr(L"ERROR_SETZEROATLINE_INDEX_EXCEED");
    text += L"  ( ITABMODL / 3170 )";
    zel_ReportScope scope;
    scope->reportFormatted(L"%s", text.asWChar());
}

}  // namespace

zel_TableModel::zel_TableModel() : m_columns("", ";"), m_titles(L"", L";") {}

zel_TableModel::~zel_TableModel()
{
    if (m_lineView != nullptr)
        m_lineView->forgetModel(this);
    deleteFilterButtons();
    delete[] m_selectedRows;
}

void zel_TableModel::deleteFilterButtons()
{
    for (std::vector<zel_SelectListButton*>* list : {&m_buttons, &m_partnerButtons}) {
        std::vector<zel_SelectListButton*> buttons;
        buttons.swap(*list);
        for (zel_SelectListButton* button : buttons)
            delete button;
    }
}

// ===== contents ====================================================================================

void zel_TableModel::resetRowOrder()
{
    const int count = m_objects != nullptr ? static_cast<int>(m_objects->count()) : 0;
    m_rowOrder.resize(static_cast<std::size_t>(count));
    std::iota(m_rowOrder.begin(), m_rowOrder.end(), 0);
}

void zel_TableModel::setObjects(vc_Collection<zel_PropertyObject>* objects, bool resetFilters)
{
    leaveSumMode();
    clearSort();
    m_objects = objects;
    if (m_objects != nullptr && settings::HideDeleted.on()) {
        for (std::uint32_t i = m_objects->count(); i-- > 0;) {
            zel_PropertyObject* object = m_objects->at(i);
            if (object != nullptr && object->isDeleted())
                m_objects->removeAt(i);
        }
    }
    setRowCount(m_objects != nullptr ? static_cast<int>(m_objects->count()) : 0);
    resetRowOrder();
    for (zel_SelectListButton* button : m_buttons)
        button->setRows(m_objects, resetFilters);
    if (m_secondView)
        for (zel_SelectListButton* button : m_partnerButtons)
            button->setRows(m_objects, resetFilters);
}

void zel_TableModel::setColumnProperties(const zel_TokenString& names)
{
    leaveSumMode();
    m_columns = names;
    setColumnCount(names.wordNumber());
}

void zel_TableModel::setColumnTitles(const zel_UcTokenString& titles, int fixedCount)
{
    leaveSumMode();
    zel_UcTokenString translated(L"", titles.separator());
    for (int i = 0; i < titles.wordNumber(); ++i)
        translated.addWord(userText(titles.word(i)));
    m_titles = translated;
    m_fixedColumns = fixedCount;
}

zel_String zel_TableModel::columnName(int column) const
{
    if (column < 0 || column >= m_columns.wordNumber())
        return zel_String();
    return m_columns.word(column);
}

zel_UcString zel_TableModel::columnTitle(int column) const
{
    if (column < 0 || column >= m_titles.wordNumber())
        return zel_UcString();
    zel_UcString title = m_titles.word(column);
    if (m_sumMode && column == 0)
        return title;
    try {
        zel_PropertyObject* first = rowObject(0);
        ow_GlobalElements* elements = first ? first->globalElements() : nullptr;
        zel_PropertyFormat* format = elements ? elements->format(columnName(column)) : nullptr;
        if (format != nullptr && format->unit().length() > 0)
            title = title + L" [" + format->unit() + L"]";
    } catch (...) {
        // A title without its unit is still a title.
    }
    return title;
}

// ===== sizes ========================================================================================

void zel_TableModel::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    std::vector<int> heights(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        heights[static_cast<std::size_t>(i)] = rowHeight(i);
    m_heights = std::move(heights);
    m_rowCount = rows;
    // Rows beyond the index show the objects of their own position.
    for (int i = static_cast<int>(m_rowOrder.size()); i < rows; ++i)
        m_rowOrder.push_back(i);
    m_rowOrder.resize(static_cast<std::size_t>(rows));
}

void zel_TableModel::setColumnCount(int columns)
{
    columns = std::max(columns, 0);
    std::vector<int> widths(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i)
        widths[static_cast<std::size_t>(i)] = columnWidth(i);
    m_widths = std::move(widths);
    m_columnCount = columns;
}

int zel_TableModel::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_columnCount)
        return 0;
    m_widths[static_cast<std::size_t>(column)] = width <= 0 ? kDefaultColumnWidth : width;
    // The heads move: the buttons are placed again at the next paint.
    hideFilterButtons();
    return 1;
}

int zel_TableModel::columnWidth(int column) const
{
    if (column < 0 || column >= m_columnCount || m_widths[static_cast<std::size_t>(column)] < 0)
        return kDefaultColumnWidth;
    return m_widths[static_cast<std::size_t>(column)];
}

int zel_TableModel::setRowHeight(int row, int height)
{
    if (row < 0 || row >= m_rowCount)
        return 0;
    m_heights[static_cast<std::size_t>(row)] = height;
    return 1;
}

int zel_TableModel::rowHeight(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_heights.size()) || m_heights[static_cast<std::size_t>(row)] < 0)
        return kDefaultRowHeight;
    return m_heights[static_cast<std::size_t>(row)];
}

// ===== rows =========================================================================================

int zel_TableModel::objectIndex(int row) const
{
    if (m_objects == nullptr || row < 0 || row >= m_rowCount)
        return -1;
    return m_rowOrder[static_cast<std::size_t>(row)];
}

zel_PropertyObject* zel_TableModel::rowObject(int row) const
{
    const int position = objectIndex(row);
    if (position < 0 || position >= static_cast<int>(m_objects->count()))
        return nullptr;
    zel_PropertyObject* object = m_objects->at(static_cast<std::uint32_t>(position));
    if (object == nullptr)
        return nullptr;
    // A whole-table step (a sort, a sum, a publication) asks every row: a
    // row found valid before is valid still while nothing the answer rests
    // on has changed, kept beside the object it was found for (the list may
    // hold another object at that place since).
    ow_Database& database = theDatabase();
    const std::uint64_t changes = database.validityChanges();
    if (changes != m_validRowsAt) {
        m_validRows.clear();
        m_validRowsAt = changes;
    }
    const std::size_t at = static_cast<std::size_t>(position);
    if (at < m_validRows.size() && m_validRows[at] == object)
        return object;
    bool lasting = false;
    if (!database.isValidObject(object, false, lasting))
        return nullptr;
    if (lasting) {
        if (at >= m_validRows.size())
            m_validRows.resize(std::max<std::size_t>(at + 1, m_objects->count()), nullptr);
        m_validRows[at] = object;
    }
    return object;
}

int zel_TableModel::lastRowOf(const zel_PropertyObject* object) const
{
    if (object == nullptr || m_objects == nullptr)
        return -1;
    const int objects = static_cast<int>(m_objects->count());
    for (int row = m_rowCount; row-- > 0;) {
        const int position = m_rowOrder[static_cast<std::size_t>(row)];
        if (position >= 0 && position < objects && m_objects->at(static_cast<std::uint32_t>(position)) == object)
            return rowObject(row) == object ? row : -1;
    }
    return -1;
}

void zel_TableModel::setShownRows(const std::vector<int>* order)
{
    if (order == nullptr)
        resetRowOrder();
    else
        m_rowOrder = *order;
    setRowCount(static_cast<int>(m_rowOrder.size()));
}

void zel_TableModel::removeRow(int row)
{
    leaveSumMode();
    if (m_rowCount == 0 || row < 0 || row >= m_rowCount)
        return;
    const int position = m_rowOrder[static_cast<std::size_t>(row)];
    if (m_objects != nullptr && position >= 0 && position < static_cast<int>(m_objects->count()))
        m_objects->removeAt(static_cast<std::uint32_t>(position));
    m_rowOrder.erase(m_rowOrder.begin() + row);
    // Every remaining entry refers to the collection after the removal.
    for (int& at : m_rowOrder)
        if (at > position)
            --at;
    setRowCount(m_rowCount - 1);
    for (zel_SelectListButton* button : m_buttons)
        button->markForRefill();
    for (zel_SelectListButton* button : m_partnerButtons)
        button->markForRefill();
}

void zel_TableModel::removeRows(const std::vector<int>& rows)
{
    leaveSumMode();
    const int objectCount = m_objects != nullptr ? static_cast<int>(m_objects->count()) : 0;
    std::vector<unsigned char> goneRow(static_cast<std::size_t>(std::max(0, m_rowCount)), 0);
    std::vector<unsigned char> goneObject(static_cast<std::size_t>(objectCount), 0);
    bool any = false;
    for (int row : rows) {
        if (row < 0 || row >= m_rowCount || goneRow[static_cast<std::size_t>(row)] != 0)
            continue;
        goneRow[static_cast<std::size_t>(row)] = 1;
        any = true;
        const int position = m_rowOrder[static_cast<std::size_t>(row)];
        if (position >= 0 && position < objectCount)
            goneObject[static_cast<std::size_t>(position)] = 1;
    }
    if (!any)
        return;
    // The new position of every object that stays.
    std::vector<int> newPosition(static_cast<std::size_t>(objectCount), -1);
    if (m_objects != nullptr) {
        std::vector<zel_PropertyObject*> kept;
        kept.reserve(static_cast<std::size_t>(objectCount));
        for (int i = 0; i < objectCount; ++i)
            if (goneObject[static_cast<std::size_t>(i)] == 0) {
                newPosition[static_cast<std::size_t>(i)] = static_cast<int>(kept.size());
                kept.push_back(m_objects->at(static_cast<std::uint32_t>(i)));
            }
        m_objects->clear();
        for (zel_PropertyObject* object : kept)
            m_objects->append(object);
    }
    std::vector<int> order;
    order.reserve(m_rowOrder.size());
    for (std::size_t row = 0; row < m_rowOrder.size(); ++row) {
        if (row < goneRow.size() && goneRow[row] != 0)
            continue;
        const int position = m_rowOrder[row];
        order.push_back(position >= 0 && position < objectCount ? newPosition[static_cast<std::size_t>(position)]
                                                                : position);
    }
    const int removed = static_cast<int>(m_rowOrder.size() - order.size());
    m_rowOrder.swap(order);
    setRowCount(m_rowCount - removed);
    for (zel_SelectListButton* button : m_buttons)
        button->markForRefill();
    for (zel_SelectListButton* button : m_partnerButtons)
        button->markForRefill();
}

// ===== cells ========================================================================================

bool zel_TableModel::sumCellText(int row, int column, zel_PropertyObject* object, zel_UcString& text) const
{
    if (m_sumTitle.length() == 0 || !m_sumProperty || !(m_titles.word(column) == m_sumTitle))
        return false;
    HeldProperty value(object, columnName(column));
    if (!value || value->isHidden())
        return false;
    if (row < 0 || row >= static_cast<int>(m_groups.size()))
        return false;
    const double sum = m_groups[static_cast<std::size_t>(row)].sum;
    m_sumProperty->setOwner(object);
    if (m_sumProperty->dataType() == ow_PropertyDataType::MAGNITUDE)
        m_sumProperty->setMagnitudeValue(zel_Magnitude(printedSum(sum), m_sumProperty->viewUnit()));
    else
        m_sumProperty->setValueText(printedSum(sum).asWChar());
    text = m_sumProperty->formattedValue();
    return true;
}

zel_UcString zel_TableModel::cellText(int row, int column) const
{
    return cellTextOf(row, column, nullptr, false);
}

zel_UcString zel_TableModel::cellTextOf(int row, int column, zel_PropertyObject* found, bool looked) const
{
    m_cellColour = Normal;
    zel_UcString text;
    try {
        if (m_objects == nullptr || column < 0 || column >= m_columnCount)
            return text;
        const zel_String name = columnName(column);
        if (name == zel_String("P_sum")) {
            if (m_sumMode && row >= 0 && row < static_cast<int>(m_groups.size()))
                text = zel_UcString(std::to_wstring(m_groups[static_cast<std::size_t>(row)].count).c_str());
            return text;
        }
        zel_PropertyObject* object = looked ? found : rowObject(row);
        if (object == nullptr)
            return text;
        if (m_sumMode && sumCellText(row, column, object, text))
            return text;
        HeldProperty value(object, name);
        notePlainCell(column, object, value.get());
        if (!value) {
            m_cellColour = NotAvailable;
            return userText(L"P_not_exist");
        }
        if (value->isHidden() || !ow_UserManager::instance()->mayReadProperty(value.get())) {
            m_cellColour = NotAvailable;
            return userText(L"P_no_rights");
        }
        text = value->formattedValue();
        if (name == zel_String("P_value"))
            text = propertyTableText(*value.get(), text);
        if (m_mode != 0 && value->isReadOnly() && !(value->name() == zel_String("P_helpname"))) {
            const int access = value->accessType();
            if (access != ow_PropertyAccessType::QUICKLINK && access != ow_PropertyAccessType::QUICKCOMPLINK &&
                access != ow_PropertyAccessType::MAJORQUICKLINK) {
                const int state = value->editState();
                m_cellColour = state == 2 ? ReadOnlyState2 : state == 3 ? ReadOnlyState3 : ReadOnly;
            }
        }
    } catch (...) {
        text = zel_UcString();
    }
    return text;
}

void zel_TableModel::rowCells(int row, std::vector<std::wstring>& texts, std::vector<std::int32_t>& colours) const
{
    texts.clear();
    colours.clear();
    texts.reserve(static_cast<std::size_t>(std::max(m_columnCount, 0)));
    colours.reserve(static_cast<std::size_t>(std::max(m_columnCount, 0)));
    // The row's object once for all its cells: the look-up asks the session
    // whether the object is still usable, which is not cheap.
    zel_PropertyObject* object = rowObject(row);
    for (int column = 0; column < m_columnCount; ++column) {
        // The short road leaves the cells with a cross mark to highlight to
        // the ordinary one.
        std::wstring plain;
        if (plainCellText(column, object, plain)) {
            texts.push_back(std::move(plain));
            colours.push_back(classColour());
            continue;
        }
        const zel_UcString text = cellTextOf(row, column, object, true);
        texts.emplace_back(text.asWChar());
        colours.push_back(textColourOf(text));
    }
}

int zel_TableModel::columnDataType(int row, int column) const
{
    zel_PropertyObject* object = rowObject(row);
    if (object == nullptr)
        return 0;
    try {
        HeldProperty value(object, columnName(column));
        return value ? value->dataType() : 0;
    } catch (...) {
        return 0;
    }
}

zel_UcString zel_TableModel::cellHelpText(int row, int column) const
{
    zel_PropertyObject* object = rowObject(row);
    if (object == nullptr)
        return zel_UcString();
    const zel_String name = columnName(column);
    const zel_UcString wideName(name.asChar());
    const zel_UcString type(object->type().asChar());
    if (name == zel_String("P_value") || name == zel_String("P_propertyname")) {
        zel_UcString text;
        try {
            HeldProperty help(object, zel_String("P_helpname"));
            if (help && help->owner() != nullptr) {
                const zel_UcString value = help->value();
                const zel_UcString owner(help->owner()->type().asChar());
                text = zel_UcString(L"[ ") + value + L" ]  ";
                zel_UcString key = value + L"_" + owner + L"_HELP";
                zel_UcString found = userText(key);
                if (found == key) {
                    key = value + L"_HELP";
                    found = userText(key);
                }
                if (!(found == key))
                    text = text + found;
            }
        } catch (...) {
            reportCaughtException("ITABMODL", 3023);
            return zel_UcString();
        }
        return text;
    }
    if (m_selectionSum != 0) {
        zel_UcString text = wideName;
        vc_Collection<zel_PropertyObject> selected;
        selectedObjects(selected, nullptr);
        zel_PropertyObject* first = selected.count() > 0 ? selected.at(0) : nullptr;
        if (first == nullptr)
            return text;
        HeldProperty firstValue(first, m_selectionColumn);
        if (!firstValue)
            return text;
        zel_Property sum(m_selectionColumn, firstValue->value(), first);
        // An editable choice (its definition lists the values to choose
        // from) has no sum: the line shows the first selected object's
        // choice.
        vc_Collection<zel_String> choices;
        int chosen = -1;
        sum.stepList(choices, chosen, sum.value());
        const bool editableChoice = choices.count() != 0 && sum.accessType() == ow_PropertyAccessType::EDITABLE;
        choices.clearAndDestroy();
        if (!editableChoice) {
            sum.setValue(L"");
            // The sum is of the first selected object's kind, whichever row
            // the pointer is over.
            text = userText(zel_UcString(m_selectionColumn.asChar()) + L"_" + zel_UcString(first->type().asChar()));
            for (std::uint32_t i = 0; i < selected.count(); ++i) {
                HeldProperty value(selected.at(i), m_selectionColumn);
                if (value)
                    sum += *value.get();
            }
        }
        return text + L" " + userText(L"P_sum") + L": " + sum.formattedValue();
    }
    const zel_UcString key = wideName + L"_" + type + L"_HELP";
    const zel_UcString found = userText(key);
    return found == key ? zel_UcString() : found;
}

void zel_TableModel::showCellHelp(VWindow* table, int row, int column) const
{
    if (table == nullptr || rowObject(row) == nullptr)
        return;
    table->showStatus(cellHelpText(row, column).asWChar());
}

// ===== sort =========================================================================================

bool zel_TableModel::toggleSortColumn(int column, bool ascending)
{
    // The arrows follow the sort list at the next head painting.
    m_arrows.clear();
    m_partnerArrows.clear();
    const int direction = ascending ? 1 : 0;
    if (m_sortColumns.empty()) {
        m_sortColumns.push_back(column);
        m_sortAscending.push_back(direction);
        return false;
    }
    const auto at = std::find(m_sortColumns.begin(), m_sortColumns.end(), column);
    if (at == m_sortColumns.end()) {
        m_sortColumns.push_back(column);
        m_sortAscending.push_back(direction);
        return false;
    }
    const std::size_t position = static_cast<std::size_t>(at - m_sortColumns.begin());
    if (m_sortAscending[position] != direction) {
        m_sortAscending[position] = direction;
        return true;
    }
    m_sortColumns.erase(at);
    m_sortAscending.erase(m_sortAscending.begin() + static_cast<std::ptrdiff_t>(position));
    return false;
}

int zel_TableModel::sortPosition(int column) const
{
    const auto at = std::find(m_sortColumns.begin(), m_sortColumns.end(), column);
    return at == m_sortColumns.end() ? -1 : static_cast<int>(at - m_sortColumns.begin());
}

bool zel_TableModel::isSortAscending(int column) const
{
    const int position = sortPosition(column);
    return position < 0 || m_sortAscending[static_cast<std::size_t>(position)] != 0;
}

void zel_TableModel::clearSort()
{
    m_sortColumns.clear();
    m_sortAscending.clear();
    m_arrows.clear();
    m_partnerArrows.clear();
}

bool zel_TableModel::compareKeys(int position, const zel_UcString& x, const zel_UcString& y) const
{
    const bool up = m_sortAscending[static_cast<std::size_t>(position)] != 0;
    if (m_dateSort) {
        const vc_String a(x.asWChar());
        const vc_String b(y.asWChar());
        return up ? vc_DateTime::compareDate(b, a) : vc_DateTime::compareDate(a, b);
    }
    return up ? x > y : y > x;
}

namespace zel_TableModel_cpp {

// The natural order of the table's keys as a lexicographic order of tokens:
// a character stands for its code as the order compares it (upper case
// without the locale's collation, lower case with it), a digit run for the
// value the order gives it (behind the code of '0': no other character's
// code lies among the digits', so a run stands to every character as its
// first digit does). That holds where the locale collates by the
// characters' codes (C, POSIX, C.UTF-8): the runs between the digit runs,
// collated in lower case, then compare code by code. false for a text the
// tokens would not order as the natural order does (a character outside
// the basic plane, or one whose code falls among the digits').
bool naturalTokens(std::u16string_view text, bool collated, std::vector<char32_t>& out)
{
    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (vc_isDigit(static_cast<wchar_t>(c))) {
            std::size_t end = i;
            while (end < text.size() && vc_isDigit(static_cast<wchar_t>(text[end])))
                ++end;
            // The run's value as the order works it out (a digit outside
            // '0' to '9' counts as -1 in its place; the arithmetic wraps).
            std::uint64_t value = 0;
            std::uint64_t weight = 1;
            for (std::size_t k = end; k > i; --k) {
                const char16_t d = text[k - 1];
                value += ((d >= u'0' && d <= u'9') ? std::uint64_t(d - u'0') : std::uint64_t(-1)) * weight;
                weight *= 10;
            }
            out.push_back(U'0');
            out.push_back(static_cast<char32_t>(value >> 32));
            out.push_back(static_cast<char32_t>(value & 0xFFFFFFFFu));
            i = end;
            continue;
        }
        std::uint32_t code = 0;
        if (collated) {
            if (c >= 0xD800 && c <= 0xDFFF)
                return false;
            code = static_cast<std::uint32_t>(vc_lowerChar(static_cast<wchar_t>(c)));
        } else {
            code = static_cast<std::uint16_t>(vc_upperChar(static_cast<wchar_t>(c)));
        }
        if (code >= u'0' && code <= u'9')
            return false;
        out.push_back(static_cast<char32_t>(code));
        ++i;
    }
    return true;
}

// Whether the natural order's runs between digits, collated by the locale,
// compare by their characters' codes.
bool collatesByCode()
{
    if (!useLocaleCollation.load(std::memory_order_relaxed))
        return true;
    const char* name = std::setlocale(LC_COLLATE, nullptr);
    return name != nullptr &&
           (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 || std::strncmp(name, "C.", 2) == 0);
}

}  // namespace zel_TableModel_cpp

bool zel_TableModel::rankSortKeys()
{
    using namespace zel_TableModel_cpp;
    m_sortRanks.clear();
    m_sortTexts.clear();
    if (m_dateSort || !collatesByCode())
        return false;
    const bool collated = useLocaleCollation.load(std::memory_order_relaxed);
    const std::size_t width = m_sortColumns.size();
    const std::size_t count = m_sortKeys.size();
    if (width == 0 || count % width != 0)
        return false;
    const std::size_t rows = count / width;
    std::vector<std::u16string_view> texts(count);
    std::vector<char32_t> tokens;
    std::vector<std::size_t> starts(count + 1, 0);
    for (std::size_t k = 0; k < count; ++k) {
        const zel_UcString& key = m_sortKeys[k];
        const char16_t* units = reinterpret_cast<const char16_t*>(key.units());
        texts[k] = units != nullptr ? std::u16string_view(units, static_cast<std::size_t>(key.length()))
                                    : std::u16string_view();
        starts[k] = tokens.size();
        if (!naturalTokens(texts[k], collated, tokens))
            return false;
    }
    starts[count] = tokens.size();
    const auto tokensOf = [&](std::size_t k) {
        return std::u32string_view(tokens.data() + starts[k], starts[k + 1] - starts[k]);
    };
    m_sortRanks.assign(count, 0);
    m_sortTexts.assign(count, 0);
    // Each key sorted with the first 128 bits of its tokens beside it, big
    // end first: a character in 16 bits, a digit run's mark in 16 and its
    // value's halves in 32 each. Keys equal up to a place have their tokens
    // of one kind there (a character's code never is the mark's), so the
    // bits compare as the tokens do and only equal prefixes compare further.
    struct Key {
        std::uint64_t high;
        std::uint64_t low;
        std::size_t key;
    };
    const auto prefixOf = [&](std::size_t k, Key& out) {
        const std::u32string_view t = tokensOf(k);
        unsigned __int128 bits = 0;
        int used = 0;
        for (std::size_t i = 0; i < t.size() && used < 128;) {
            if (t[i] == U'0' && i + 2 < t.size()) {
                const unsigned __int128 part = (unsigned __int128)(0x0030u) << 64 |
                                               (unsigned __int128)(std::uint32_t(t[i + 1])) << 32 |
                                               std::uint32_t(t[i + 2]);
                for (int shift = 64; shift >= 0 && used < 128; shift -= 16, used += 16)
                    bits |= ((part >> shift) & 0xFFFFu) << (112 - used);
                i += 3;
                continue;
            }
            bits |= (unsigned __int128)(std::uint32_t(t[i]) & 0xFFFFu) << (112 - used);
            used += 16;
            ++i;
        }
        out.high = std::uint64_t(bits >> 64);
        out.low = std::uint64_t(bits);
        out.key = k;
    };
    std::vector<Key> keys(rows);
    for (std::size_t p = 0; p < width; ++p) {
        for (std::size_t r = 0; r < rows; ++r)
            prefixOf(r * width + p, keys[r]);
        std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
            if (a.high != b.high)
                return a.high < b.high;
            if (a.low != b.low)
                return a.low < b.low;
            const int order = tokensOf(a.key).compare(tokensOf(b.key));
            return order != 0 ? order < 0 : texts[a.key] < texts[b.key];
        });
        int rank = 0;
        int text = 0;
        for (std::size_t i = 0; i < rows; ++i) {
            const std::size_t k = keys[i].key;
            if (i > 0) {
                const std::size_t before = keys[i - 1].key;
                const bool sameOrder = keys[i - 1].high == keys[i].high && keys[i - 1].low == keys[i].low &&
                                       tokensOf(before) == tokensOf(k);
                rank += sameOrder ? 0 : 1;
                text += sameOrder && texts[before] == texts[k] ? 0 : 1;
            }
            m_sortRanks[k] = rank;
            m_sortTexts[k] = text;
        }
    }
    return true;
}

bool zel_TableModel::keyAfter(std::size_t p, int a, int b) const
{
    const std::size_t width = m_sortColumns.size();
    const int x = m_sortRanks[static_cast<std::size_t>(m_sortSlots[static_cast<std::size_t>(a)]) * width + p];
    const int y = m_sortRanks[static_cast<std::size_t>(m_sortSlots[static_cast<std::size_t>(b)]) * width + p];
    return m_sortAscending[p] != 0 ? x > y : y > x;
}

bool zel_TableModel::sameKey(std::size_t p, int a, int b) const
{
    const std::size_t width = m_sortColumns.size();
    return m_sortTexts[static_cast<std::size_t>(m_sortSlots[static_cast<std::size_t>(a)]) * width + p] ==
           m_sortTexts[static_cast<std::size_t>(m_sortSlots[static_cast<std::size_t>(b)]) * width + p];
}

const zel_UcString& zel_TableModel::sortKey(int slot, std::size_t position) const
{
    const std::size_t row = static_cast<std::size_t>(m_sortSlots[static_cast<std::size_t>(slot)]);
    return m_sortKeys[row * m_sortColumns.size() + position];
}

bool zel_TableModel::firstDifference(int from, int a, int b, bool& after) const
{
    for (std::size_t p = static_cast<std::size_t>(from); p < m_sortColumns.size(); ++p) {
        if (!m_sortRanks.empty()) {
            if (!sameKey(p, a, b)) {
                after = keyAfter(p, a, b);
                return true;
            }
            continue;
        }
        const zel_UcString& x = sortKey(a, p);
        const zel_UcString& y = sortKey(b, p);
        if (!(x == y)) {
            after = compareKeys(static_cast<int>(p), x, y);
            return true;
        }
    }
    return false;
}

void zel_TableModel::siftDown(int at)
{
    for (;;) {
        const int left = 2 * at + 1;
        const int right = 2 * at + 2;
        if (left >= m_heapSize)
            return;
        int child = left;
        if (right != m_heapSize) {
            bool after = false;
            // Equal in every sort column: the right child goes first.
            child = firstDifference(0, left, right, after) ? (after ? right : left) : right;
        }
        const bool ranked = !m_sortRanks.empty();
        bool swap = ranked ? keyAfter(0, at, child) : compareKeys(0, sortKey(at, 0), sortKey(child, 0));
        if (!swap && (ranked ? sameKey(0, at, child) : sortKey(at, 0) == sortKey(child, 0))) {
            bool after = false;
            swap = firstDifference(1, at, child, after) && after;
        }
        if (!swap)
            return;
        std::swap(m_sortSlots[static_cast<std::size_t>(at)], m_sortSlots[static_cast<std::size_t>(child)]);
        at = child;
    }
}

void zel_TableModel::heapSortRanked(std::vector<int>& sorted) const
{
    struct Entry {
        int rank;
        int text;
        int slot;
    };
    const int n = static_cast<int>(sorted.size());
    std::vector<Entry> heap(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        heap[static_cast<std::size_t>(i)] = {m_sortRanks[static_cast<std::size_t>(i)],
                                             m_sortTexts[static_cast<std::size_t>(i)], i};
    const bool up = m_sortAscending[0] != 0;
    // keyAfter: whether x comes after y.
    const auto after = [up](const Entry& x, const Entry& y) { return up ? x.rank > y.rank : y.rank > x.rank; };
    int size = n;
    const auto siftDownRanked = [&](int at) {
        for (;;) {
            const int left = 2 * at + 1;
            const int right = 2 * at + 2;
            if (left >= size)
                return;
            int child = left;
            if (right != size) {
                const Entry& l = heap[static_cast<std::size_t>(left)];
                const Entry& r = heap[static_cast<std::size_t>(right)];
                // Equal texts: the right child goes first.
                child = l.text != r.text ? (after(l, r) ? right : left) : right;
            }
            // Equal texts and no further sort column: no swap.
            if (!after(heap[static_cast<std::size_t>(at)], heap[static_cast<std::size_t>(child)]))
                return;
            std::swap(heap[static_cast<std::size_t>(at)], heap[static_cast<std::size_t>(child)]);
            at = child;
        }
    };
    for (int i = size / 2 + 1; i >= 0; --i)
        siftDownRanked(i);
    for (int i = 0; i < n; ++i) {
        sorted[static_cast<std::size_t>(i)] = heap[0].slot;
        const int last = n - i - 1;
        heap[0] = heap[static_cast<std::size_t>(last)];
        size = last;
        siftDownRanked(0);
    }
}

namespace zel_TableModel_cpp {

// Lines from which a sort or a sum counts as large: its working storage (the
// keys, the lines' texts, the look-up), tens of megabytes at a million rows,
// goes back to the system when the step is done instead of staying in the
// heap beside the table.
constexpr int kLargeStep = 1 << 16;

struct GiveBackLarge {
    bool large;
    ~GiveBackLarge()
    {
        if (large && dom)
            dom->freesegments();
    }
};

}  // namespace zel_TableModel_cpp

void zel_TableModel::sort()
{
    if (m_objects == nullptr || m_sortColumns.empty() || m_rowCount == 0)
        return;
    const zel_TableModel_cpp::GiveBackLarge giveBack{m_rowCount >= zel_TableModel_cpp::kLargeStep};
    const int first = m_sortColumns.front();
    const std::size_t width = m_sortColumns.size();
    const int n = m_rowCount;
    // Every key of every row is read once, before the heap is built: the
    // heap compares them O(n log n) times, and a cell's text asks its object
    // for a formatted value each time.
    m_sortKeys.clear();
    m_sortKeys.reserve(static_cast<std::size_t>(n) * width);
    {
        // The keys as a publication reads the cells: a plain stored text
        // straight from its object. A cell's value made on the ordinary road
        // reads the stored values its look-up passes (for a name, which the
        // object holds itself, a stored value of each row that nothing shows).
        const PlainCellsScope plainCells(*this);
        PlainRead read;
        // An editing table colours a read-only value: the key's text is the
        // same either way, the colour is not asked.
        read.wantUnits = true;
        for (int i = 0; i < n; ++i) {
            zel_PropertyObject* object = rowObject(i);
            for (std::size_t p = 0; p < width; ++p) {
                read.units = nullptr;
                if (object != nullptr && plainCellRead(m_sortColumns[p], object, read)) {
                    // A stored string as it is: copied, not converted twice.
                    if (read.units != nullptr)
                        m_sortKeys.push_back(*read.units);
                    else
                        m_sortKeys.emplace_back(read.text.c_str());
                } else {
                    m_sortKeys.push_back(cellTextOf(i, m_sortColumns[p], object, true));
                }
            }
        }
    }
    m_dateSort = columnDataType(0, first) == ow_PropertyDataType::DATE;
    const bool ranked = rankSortKeys();
    std::vector<int> sorted(static_cast<std::size_t>(n));
    if (ranked && width == 1) {
        // One ranked key: the heap holds each row's rank and text number
        // beside its place, so that a step down the heap reads the two
        // children where they lie instead of looking their keys up. The
        // same comparisons as siftDown's, in the same order.
        heapSortRanked(sorted);
    } else {
        // The heap holds the rows' places at the start; the rows and their
        // groups are put in order once it is emptied.
        m_sortSlots.resize(static_cast<std::size_t>(n));
        std::iota(m_sortSlots.begin(), m_sortSlots.end(), 0);
        m_heapSize = n;

        for (int i = m_heapSize / 2 + 1; i >= 0; --i)
            siftDown(i);
        for (int i = 0; i < n; ++i) {
            sorted[static_cast<std::size_t>(i)] = m_sortSlots[0];
            const int last = n - i - 1;
            m_sortSlots[0] = m_sortSlots[static_cast<std::size_t>(last)];
            m_heapSize = last;
            siftDown(0);
        }
    }
    std::vector<int> order(m_rowOrder.size());
    for (int i = 0; i < n; ++i)
        order[static_cast<std::size_t>(i)] = m_rowOrder[static_cast<std::size_t>(sorted[static_cast<std::size_t>(i)])];
    std::copy(order.begin(), order.begin() + n, m_rowOrder.begin());
    if (m_sumMode) {
        std::vector<Group> groups;
        groups.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            groups.push_back(std::move(m_groups[static_cast<std::size_t>(sorted[static_cast<std::size_t>(i)])]));
        m_groups = std::move(groups);
    }
    m_sortKeys.clear();
    m_sortKeys.shrink_to_fit();
    m_sortSlots.clear();
    m_sortSlots.shrink_to_fit();
    m_sortRanks.clear();
    m_sortRanks.shrink_to_fit();
    m_sortTexts.clear();
    m_sortTexts.shrink_to_fit();
    m_dateSort = false;
}

// ===== sums =========================================================================================

void zel_TableModel::sumByColumn(int column)
{
    if (m_sumMode || m_objects == nullptr || column < 0 || column >= m_columnCount)
        return;
    // Declared first: it runs after every working list below is freed.
    const zel_TableModel_cpp::GiveBackLarge giveBack{m_rowCount >= zel_TableModel_cpp::kLargeStep};
    clearSort();
    const zel_String summed = columnName(column);

    // The first object with the property decides the kind of sum.
    int type = 0;
    zel_PropertyObject* owner = nullptr;
    for (std::uint32_t i = 0; i < m_objects->count() && owner == nullptr; ++i) {
        zel_PropertyObject* object = m_objects->at(i);
        if (object == nullptr)
            continue;
        HeldProperty value(object, summed);
        if (value) {
            type = value->dataType();
            owner = object;
        }
    }
    const bool numeric = type == ow_PropertyDataType::INTEGER || type == ow_PropertyDataType::REAL ||
                         type == ow_PropertyDataType::MAGNITUDE;

    // Every line's cells, read once: a stored string the short road shows as
    // it is stays where it is (the cell refers to its units), any other
    // text goes into one pool; whether each cell is read-only, and the unit
    // of a summed magnitude. A million lines would otherwise make and keep a
    // text per cell.
    const std::size_t rows = static_cast<std::size_t>(m_rowCount);
    const std::size_t columns = static_cast<std::size_t>(m_columnCount);
    struct LineCell {
        const o_u2b* units;  // the stored string's units; null: the text at pool[at]
        std::size_t at;
        std::size_t length;
    };
    std::wstring pool;
    std::vector<LineCell> cells;
    cells.reserve(rows * columns);
    std::vector<unsigned char> lineReadOnly(rows * columns, 1);
    std::vector<zel_UcString> units(type == ow_PropertyDataType::MAGNITUDE ? rows : 0);
    {
        // The lines' cells as a publication reads them: a plain stored text
        // straight from its object, every other cell through its value.
        const PlainCellsScope plainCells(*this);
        std::wstring text;
        for (std::size_t q = 0; q < rows; ++q) {
            zel_PropertyObject* object = rowObject(static_cast<int>(q));
            for (std::size_t k = 0; k < columns; ++k) {
                text.clear();
                unsigned char& readOnly = lineReadOnly[q * columns + k];
                bool plainReadOnly = false;
                const zel_UcString* stored = nullptr;
                if (object != nullptr && plainLineCell(static_cast<int>(k), object, text, stored, plainReadOnly)) {
                    readOnly = plainReadOnly ? 1 : 0;
                    if (stored != nullptr) {
                        cells.push_back(LineCell{stored->units(), 0, static_cast<std::size_t>(stored->length())});
                        continue;
                    }
                } else if (object != nullptr) {
                    HeldProperty value(object, columnName(static_cast<int>(k)));
                    notePlainCell(static_cast<int>(k), object, value.get());
                    if (value) {
                        text = value->displayText().asWChar();
                        readOnly = value->isReadOnly() ? 1 : 0;
                        if (static_cast<int>(k) == column && type == ow_PropertyDataType::MAGNITUDE) {
                            zel_UcString formatted;
                            units[q] = lastWord(value->formattedValueTo(formatted));
                        }
                    }
                }
                cells.push_back(LineCell{nullptr, pool.size(), text.size()});
                pool += text;
            }
        }
    }
    // A cell's characters as numbers, whichever way it is held (the stored
    // units the short road takes as they are hold no surrogates: unit and
    // character are one).
    const auto charAt = [&](const LineCell& c, std::size_t i) -> std::uint32_t {
        return c.units != nullptr ? std::uint32_t(c.units[i]) : std::uint32_t(pool[c.at + i]);
    };
    const auto sameCell = [&](const LineCell& a, const LineCell& b) {
        if (a.length != b.length)
            return false;
        if (a.units != nullptr && b.units != nullptr)
            return a.units == b.units || std::memcmp(a.units, b.units, a.length * sizeof(o_u2b)) == 0;
        if (a.units == nullptr && b.units == nullptr)
            return pool.compare(a.at, a.length, pool, b.at, b.length) == 0;
        for (std::size_t i = 0; i < a.length; ++i)
            if (charAt(a, i) != charAt(b, i))
                return false;
        return true;
    };
    const auto cellText = [&](std::size_t q, std::size_t k) {
        const LineCell& c = cells[q * columns + k];
        if (c.units == nullptr)
            return pool.substr(c.at, c.length);
        std::wstring text(c.length, L' ');
        for (std::size_t i = 0; i < c.length; ++i)
            text[i] = static_cast<wchar_t>(c.units[i]);
        return text;
    };
    const auto summedNumber = [&](std::size_t q) {
        return zel_UcString(cellText(q, static_cast<std::size_t>(column)).c_str()).asDouble();
    };

    // Rows equal in every other column (and, for texts, in the summed one)
    // join the group of the first of them; one look-up per row keeps the
    // cost linear. A magnitude that does not convert into a group's unit
    // does not join it: it joins a later group of the key it converts into,
    // or begins one. The look-up is a table of the groups' first lines by
    // the hash of their cells, each slot with the upper half of that hash
    // beside the group, so that cells are compared only where hashes meet:
    // no key is built for a line.
    const auto sameKey = [&](std::size_t a, std::size_t b) {
        for (std::size_t k = 0; k < columns; ++k)
            if (!(static_cast<int>(k) == column && numeric) &&
                !sameCell(cells[a * columns + k], cells[b * columns + k]))
                return false;
        return true;
    };
    const auto keyHash = [&](std::size_t q) {
        std::uint64_t h = 0x9e3779b97f4a7c15ull;
        for (std::size_t k = 0; k < columns; ++k) {
            if (static_cast<int>(k) == column && numeric)
                continue;
            const LineCell& c = cells[q * columns + k];
            std::uint64_t f = 0xcbf29ce484222325ull ^ c.length;
            for (std::size_t i = 0; i < c.length; ++i)
                f = (f ^ charAt(c, i)) * 0x100000001b3ull;
            h ^= f + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        }
        return h;
    };
    std::size_t slots = 16;
    while (slots < 2 * rows)
        slots *= 2;
    // Each slot: the upper half of the hash of the group's first line and
    // the group (index + 1; 0 empty) in the lower half.
    std::vector<std::uint64_t> slotGroup(slots, 0);
    std::vector<std::size_t> firstLine;
    std::vector<Group> groups;
    std::vector<int> order;
    std::vector<zel_UcString> heads;
    // Per group: the next group of the same key (index + 1; 0 none). Only
    // a magnitude that does not convert makes a second group of a key.
    std::vector<std::size_t> nextOfKey;
    // Room for a group a line: untouched room costs no memory.
    firstLine.reserve(rows);
    nextOfKey.reserve(rows);
    groups.reserve(rows);
    order.reserve(rows);
    // The lines' hashes first, then the groups: the stored strings of a
    // million lines lie apart in memory, and so do the slots their hashes
    // pick; each pass fetches what it needs some lines ahead, so that it
    // does not wait for each line in turn (two misses a line were most of
    // the sum's own time).
    constexpr std::size_t kAhead = 8;
    std::vector<std::uint64_t> hashes(rows);
    for (std::size_t q = 0; q < rows; ++q) {
        if (q + kAhead < rows)
            for (std::size_t k = 0; k < columns; ++k)
                if (const o_u2b* ahead = cells[(q + kAhead) * columns + k].units)
                    __builtin_prefetch(ahead);
        hashes[q] = keyHash(q);
    }
    for (std::size_t q = 0; q < rows; ++q) {
        if (q + kAhead < rows)
            __builtin_prefetch(&slotGroup[static_cast<std::size_t>(hashes[q + kAhead]) & (slots - 1)]);
        const std::uint64_t hash = hashes[q];
        const std::uint64_t mark = hash & 0xffffffff00000000ull;
        std::size_t slot = static_cast<std::size_t>(hash) & (slots - 1);
        std::size_t found = 0;
        while (slotGroup[slot] != 0) {
            const std::size_t group = static_cast<std::size_t>(slotGroup[slot] & 0xffffffffull);
            if ((slotGroup[slot] & 0xffffffff00000000ull) == mark && sameKey(firstLine[group - 1], q)) {
                found = group;
                break;
            }
            slot = (slot + 1) & (slots - 1);
        }
        const unsigned char* readOnly = lineReadOnly.data() + q * columns;
        // The groups of the key in the order they began: the line joins the
        // first whose unit its magnitude converts into (a line of another
        // kind joins the first).
        std::size_t lastOfKey = 0;
        bool joined = false;
        for (std::size_t candidate = found; candidate != 0 && !joined; candidate = nextOfKey[candidate - 1]) {
            lastOfKey = candidate;
            Group& group = groups[candidate - 1];
            bool joins = true;
            if (numeric) {
                double number = summedNumber(q);
                if (type == ow_PropertyDataType::MAGNITUDE) {
                    zel_Magnitude value(zel_UcString(cellText(q, static_cast<std::size_t>(column)).c_str()), units[q]);
                    number = value.valueIn(heads[candidate - 1]);
                    joins = value.isUnitKnown();
                }
                if (joins)
                    group.sum += number;
            }
            if (joins) {
                group.members.push_back(m_rowOrder[q]);
                ++group.count;
                for (std::size_t k = 0; k < group.readOnly.size(); ++k)
                    group.readOnly[k] = static_cast<unsigned char>(group.readOnly[k] | readOnly[k]);
                joined = true;
            }
        }
        if (joined)
            continue;
        Group group;
        group.readOnly.assign(readOnly, readOnly + columns);
        if (numeric)
            group.sum = summedNumber(q);
        // A line that stands alone with the key of a group begins the next
        // group of that key, which later lines try after the earlier ones.
        if (found == 0)
            slotGroup[slot] = mark | static_cast<std::uint64_t>(groups.size() + 1);
        else
            nextOfKey[lastOfKey - 1] = groups.size() + 1;
        nextOfKey.push_back(0);
        firstLine.push_back(q);
        groups.push_back(std::move(group));
        if (!units.empty())
            heads.push_back(units[q]);
        order.push_back(m_rowOrder[q]);
    }
    // What only the grouping needed goes before the groups are taken over.
    std::wstring().swap(pool);
    std::vector<LineCell>().swap(cells);
    std::vector<std::uint64_t>().swap(slotGroup);

    m_groups = std::move(groups);
    m_sumMode = true;
    m_rowOrder = order;
    m_rowCount = static_cast<int>(order.size());
    m_heights.assign(static_cast<std::size_t>(m_rowCount), -1);
    m_sumProperty.reset();
    if (numeric)
        m_sumProperty = std::make_unique<zel_Property>(summed, L"", owner);
    m_sumTitle = m_titles.word(column);

    // The count column goes in front.
    std::vector<int> widths = m_widths;
    widths.insert(widths.begin(), kCountColumnWidth);
    m_widths = std::move(widths);
    m_columnCount += 1;
    zel_UcTokenString titles(L"", m_titles.separator());
    titles.addWord(userText(L"P_sum"));
    for (int i = 0; i < m_titles.wordNumber(); ++i)
        titles.addWord(m_titles.word(i));
    m_titles = titles;
    zel_TokenString names("", m_columns.separator().asChar());
    names.addWord(zel_String("P_sum"));
    for (int i = 0; i < m_columns.wordNumber(); ++i)
        names.addWord(m_columns.word(i));
    m_columns = names;
}

void zel_TableModel::leaveSumMode()
{
    if (!m_sumMode)
        return;
    zel_UcTokenString titles(L"", m_titles.separator());
    for (int i = 1; i < m_titles.wordNumber(); ++i)
        titles.addWord(m_titles.word(i));
    m_titles = titles;
    zel_TokenString names("", m_columns.separator().asChar());
    for (int i = 1; i < m_columns.wordNumber(); ++i)
        names.addWord(m_columns.word(i));
    m_columns = names;
    m_groups.clear();
    m_sumProperty.reset();
    m_sumMode = false;
    if (!m_widths.empty())
        m_widths.erase(m_widths.begin());
    m_columnCount = std::max(m_columnCount - 1, 0);
    clearSort();
}

void zel_TableModel::resumeSums()
{
    for (int i = 0; i < m_titles.wordNumber(); ++i)
        if (m_titles.word(i) == m_sumTitle && m_sumTitle.length() > 0) {
            sumByColumn(i);
            return;
        }
}

int zel_TableModel::isGroupCellReadOnly(int group, int column) const
{
    if (!m_sumMode || group < 0 || group >= static_cast<int>(m_groups.size()) || column <= 0)
        return 0;
    const auto& marks = m_groups[static_cast<std::size_t>(group)].readOnly;
    const std::size_t k = static_cast<std::size_t>(column - 1);
    return k < marks.size() ? marks[k] : 1;
}

void zel_TableModel::groupMembers(int group, vc_Collection<zel_PropertyObject>& objects) const
{
    if (!m_sumMode || m_objects == nullptr || group < 0 || group >= static_cast<int>(m_groups.size()))
        return;
    for (int index : m_groups[static_cast<std::size_t>(group)].members)
        if (index >= 0 && index < static_cast<int>(m_objects->count()))
            objects.append(m_objects->at(static_cast<std::uint32_t>(index)));
}

int zel_TableModel::groupCount(int group) const
{
    if (!m_sumMode || group < 0 || group >= static_cast<int>(m_groups.size()))
        return 0;
    return m_groups[static_cast<std::size_t>(group)].count;
}

double zel_TableModel::groupSum(int group) const
{
    if (!m_sumMode || group < 0 || group >= static_cast<int>(m_groups.size()))
        return 0.0;
    return m_groups[static_cast<std::size_t>(group)].sum;
}

void zel_TableModel::reverseRows(bool flag)
{
    if (flag) {
        leaveSumMode();
        if (m_objects == nullptr)
            return;
        std::vector<zel_PropertyObject*> all;
        for (std::uint32_t i = 0; i < m_objects->count(); ++i)
            all.push_back(m_objects->at(i));
        m_objects->clear();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            m_objects->append(*it);
        return;
    }
    if (m_rowCount == 0)
        return;
    std::reverse(m_rowOrder.begin(), m_rowOrder.begin() + m_rowCount);
    if (m_sumMode)
        std::reverse(m_groups.begin(), m_groups.end());
}

// ===== selection ====================================================================================

void zel_TableModel::setSelection(int* rows)
{
    if (rows != m_selectedRows)
        delete[] m_selectedRows;
    m_selectedRows = rows;
}

void zel_TableModel::selectedObjects(vc_Collection<zel_PropertyObject>& objects, zel_PropertyObject* current) const
{
    if (m_selectedRows == nullptr) {
        if (current != nullptr)
            objects.append(current);
        return;
    }
    for (const int* row = m_selectedRows; *row >= 0; ++row)
        if (zel_PropertyObject* object = rowObject(*row))
            objects.append(object);
}

void zel_TableModel::setSelectionColumn(int column)
{
    m_selectionColumn = columnName(column);
}

// ===== exclusion marks ==============================================================================

void zel_TableModel::resetExclusionMarks(int count)
{
    m_excluded.assign(static_cast<std::size_t>(std::max(count, 0)), 0);
}

void zel_TableModel::markExcluded(int index)
{
    if (index < 0 || index >= static_cast<int>(m_excluded.size())) {
        reportOutOfRange();
        return;
    }
    m_excluded[static_cast<std::size_t>(index)] = 1;
}

int zel_TableModel::isExcluded(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_excluded.size()))
        return 0;
    return m_excluded[static_cast<std::size_t>(index)];
}
