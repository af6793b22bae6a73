#include "zel_SelectListButton.h"

#include "ow_PropertyDefinition.h"

#include "zel_AutoFilterDialog.h"
#include "zel_LangInterface.h"
#include "zel_OrderedListBox.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_PropertyValueBox.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <unordered_map>
#include <vector>

V_CLASS_DEFINE(zel_SelectListButton, VBitMapButton)

namespace zel_SelectListButton_cpp {

constexpr const char* kTypeProperty = "P_translatedtype";

std::wstring fixedText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

std::wstring allText()
{
    return fixedText(L"TEXT_ALL");
}
std::wstring userText()
{
    return fixedText(L"TEXT_USERDEFINED");
}
std::wstring emptyText()
{
    return fixedText(L"TEXT_EMPTY");
}
std::wstring notEmptyText()
{
    return fixedText(L"TEXT_NOTEMPTY");
}

// The order of the ordered list box (its findPosition): the locale's.
bool textLess(const std::wstring& a, const std::wstring& b)
{
    return std::wcscoll(a.c_str(), b.c_str()) < 0;
}

}  // namespace zel_SelectListButton_cpp

zel_SelectListButton::zel_SelectListButton() = default;

zel_SelectListButton::zel_SelectListButton(const VFrame& frame, VWindow* parent, zel_TableView* view) : m_view(view)
{
    create(parent, frame, ui::style::Visible);
    if (parent != nullptr) {
        // The table font is the UI font here.
        m_font = std::make_unique<VFont>(L"Helv", 8);
        // A drop-down list: a row the user chooses is the choice, Esc and
        // the loss of the focus close it unchosen.
        m_list = new zel_OrderdListBox(VFrame{frame.x, frame.y, 100, lineHeight() * kFixedEntries + 10}, parent, 0);
        m_list->hide();
        m_list->setDropDownMode(1);
        m_list->setClient(this, &zel_SelectListButton::listChosen);
    }
    chooseBitmap();
}

zel_SelectListButton::~zel_SelectListButton() noexcept
{
    releaseCells();
    // The list is a child of the parent; it goes with the button.
    if (m_list != nullptr && VWindow::isLive(m_list))
        delete m_list;
}

void zel_SelectListButton::releaseCells()
{
    for (Cell& cell : m_cells)
        if (cell.value != nullptr)
            cell.object->deleteProperty(cell.value);
    m_cells.clear();
    m_cellTexts.clear();
    m_userVerdicts.clear();
}

zel_Property* zel_SelectListButton::valueOf(Cell& cell)
{
    if (!cell.valueMade) {
        cell.valueMade = true;
        cell.value = cell.object->getProperty(zel_UcString(m_propertyName.asChar()));
    }
    return cell.value;
}

std::size_t zel_SelectListButton::heldValues() const
{
    return static_cast<std::size_t>(
        std::count_if(m_cells.begin(), m_cells.end(), [](const Cell& cell) { return cell.value != nullptr; }));
}

bool zel_SelectListButton::isEmptyCell(Cell& cell)
{
    if (cell.empty >= 0)
        return cell.empty != 0;
    return valueOf(cell)->value().length() == 0;
}

void zel_SelectListButton::setRows(vc_Collection<zel_PropertyObject>* rows, bool resetFilter)
{
    m_rows = rows;
    m_refillNeeded = 1;
    m_passes.assign(rows != nullptr ? rows->count() : 0u, 1);
    if (resetFilter) {
        m_filtering = 0;
        m_needsReevaluation = 0;
        m_choice = zel_UcString();
    } else {
        m_filtering = m_anyMatch ? 1 : 0;
        m_needsReevaluation = m_anyMatch ? 1 : 0;
    }
}

int zel_SelectListButton::passes(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_passes.size()))
        return 0;
    return m_passes[static_cast<std::size_t>(index)];
}

std::wstring zel_SelectListButton::textOf(zel_PropertyObject* object, zel_Property* value) const
{
    if (value == nullptr)
        return std::wstring();
    if (m_propertyName == zel_String(zel_SelectListButton_cpp::kTypeProperty))
        return zel_LangInterface::langStr(vc_String(object->type().asChar())).wstr();
    zel_UcString text;
    value->formattedValueTo(text);
    return text.asWChar();
}

zel_SelectListButton::Choice zel_SelectListButton::currentChoice() const
{
    using namespace zel_SelectListButton_cpp;
    Choice choice;
    choice.text = m_choice.asWChar();
    choice.user = choice.text == userText();
    choice.empty = choice.text == emptyText();
    choice.notEmpty = choice.text == notEmptyText();
    const auto chosen = std::find(m_cellTexts.begin(), m_cellTexts.end(), choice.text);
    choice.cellText = chosen == m_cellTexts.end() ? -1 : static_cast<std::int32_t>(chosen - m_cellTexts.begin());
    return choice;
}

int zel_SelectListButton::judge(zel_PropertyObject* object, zel_Property* value, int index, const Choice& choice)
{
    if (value == nullptr)
        return 0;
    int passed = 0;
    if (choice.user && m_dialog != nullptr && m_dialog->matches(value))
        passed = 1;
    else if (choice.empty && value->value().length() == 0)
        passed = 1;
    else if (choice.notEmpty && value->value().length() != 0)
        passed = 1;
    else if (textOf(object, value) == choice.text) {
        passed = 1;
        m_lastMatch = index;
    }
    m_anyMatch = m_anyMatch || passed != 0;
    return passed;
}

bool zel_SelectListButton::userConditionHolds(Cell& cell)
{
    if (cell.storedAs == nullptr || cell.valueMade)
        return m_dialog->matches(valueOf(cell));
    // The condition asks a value of a text type its string alone (and
    // whether it is the empty marker, which such a text is not): the cells
    // of one definition and one text share the verdict, and only the first
    // of them makes its value (a million rows made a million values).
    const StoredText key{cell.storedAs, cell.text};
    const auto known = m_userVerdicts.find(key);
    if (known != m_userVerdicts.end())
        return known->second;
    zel_Property* value = valueOf(cell);
    const bool holds = m_dialog->matches(value);
    const int type = value != nullptr ? value->dataType() : 0;
    if (value != nullptr && (type == ow_PropertyDataType::TEXT || type == ow_PropertyDataType::MEMO) &&
        value->definition() == cell.storedAs &&
        std::wstring(value->value().asWChar()) == m_cellTexts[static_cast<std::size_t>(cell.text)])
        m_userVerdicts.emplace(key, holds);
    return holds;
}

int zel_SelectListButton::judgeCell(Cell& cell, const Choice& choice)
{
    // As judge: a row without the property fails; the fixed choices ask the
    // value itself, a value text is compared with the text listed.
    if (cell.text < 0)
        return 0;
    int passed = 0;
    if (choice.user && m_dialog != nullptr && userConditionHolds(cell))
        passed = 1;
    else if (choice.empty && isEmptyCell(cell))
        passed = 1;
    else if (choice.notEmpty && !isEmptyCell(cell))
        passed = 1;
    else if (cell.text == choice.cellText) {
        passed = 1;
        m_lastMatch = cell.index;
    }
    m_anyMatch = m_anyMatch || passed != 0;
    return passed;
}

void zel_SelectListButton::reevaluate()
{
    // The format of the values looked up once, not for every row.
    const ow_PropertyDefinition::FormatLookUpScope formats;
    m_anyMatch = false;
    if (m_list != nullptr && m_filtering != 0 && m_rows != nullptr) {
        const Choice choice = currentChoice();
        for (int i = 0; i < static_cast<int>(m_passes.size()); ++i) {
            if (m_view != nullptr && m_view->isRowExcluded(i))
                continue;
            zel_PropertyObject* object = m_rows->at(static_cast<std::uint32_t>(i));
            const zel_OwnedProperty value(object, zel_UcString(m_propertyName.asChar()));
            m_passes[static_cast<std::size_t>(i)] = judge(object, value.get(), i, choice);
        }
    }
    m_needsReevaluation = 0;
}

void zel_SelectListButton::chooseValue(const zel_UcString& text)
{
    const ow_PropertyDefinition::FormatLookUpScope formats;
    m_choice = text;
    m_anyMatch = false;
    m_filtering = text.length() > 0 ? 1 : 0;
    const Choice choice = currentChoice();
    for (int i = 0; i < static_cast<int>(m_passes.size()); ++i) {
        int passed = 1;
        if (m_filtering != 0) {
            zel_PropertyObject* object = m_rows->at(static_cast<std::uint32_t>(i));
            const zel_OwnedProperty value(object, zel_UcString(m_propertyName.asChar()));
            passed = judge(object, value.get(), i, choice);
        }
        m_passes[static_cast<std::size_t>(i)] = passed;
    }
    m_needsReevaluation = 1;
    m_refillNeeded = 1;
}

void zel_SelectListButton::copyState(const zel_SelectListButton& other)
{
    m_anyMatch = other.m_anyMatch;
    m_choice = other.m_choice;
    m_filtering = other.m_filtering;
    m_typeFilterMode = other.m_typeFilterMode;
    m_refillNeeded = other.m_refillNeeded;
    m_lastMatch = other.m_lastMatch;
    m_needsReevaluation = other.m_needsReevaluation;
    for (std::size_t i = 0; i < m_passes.size(); ++i)
        m_passes[i] = i < other.m_passes.size() ? other.m_passes[i] : 1;
}

// ===== the drop-down list =====

void zel_SelectListButton::fillList()
{
    using namespace zel_SelectListButton_cpp;
    if (m_list == nullptr)
        return;
    const ow_PropertyDefinition::FormatLookUpScope formats;
    releaseCells();
    m_entries.clear();
    if (m_view != nullptr && m_rows != nullptr) {
        const int shown = m_view->rowCount();
        const std::vector<int>& order = m_view->shownRows();
        const zel_UcString name(m_propertyName.asChar());
        m_cells.reserve(static_cast<std::size_t>(std::max(shown, 0)));
        // A value the table shows as a plain stored text is listed by that
        // text, read as the table reads its cells, without a value made for
        // the row (a million rows would hold a million values); the first
        // object of each kind, and every other value, takes the ordinary road.
        const zel_TableModel* model = m_propertyName == zel_String(kTypeProperty) ? nullptr : m_view->tableModel();
        std::unique_ptr<zel_TableModel::PlainCellsScope> plain;
        if (model != nullptr)
            plain = std::make_unique<zel_TableModel::PlainCellsScope>(*model);
        std::unordered_map<std::wstring, std::int32_t> known;
        const auto textIndex = [&](std::wstring&& text) {
            const auto found = known.find(text);
            if (found != known.end())
                return found->second;
            const auto index = static_cast<std::int32_t>(m_cellTexts.size());
            m_cellTexts.push_back(text);
            known.emplace(std::move(text), index);
            return index;
        };
        for (int position = 0; position < shown; ++position) {
            const int index =
                position < static_cast<int>(order.size()) ? order[static_cast<std::size_t>(position)] : position;
            if (index < 0 || index >= static_cast<int>(m_rows->count()))
                continue;
            zel_PropertyObject* object = m_rows->at(static_cast<std::uint32_t>(index));
            if (object == nullptr)
                continue;
            Cell cell{object, nullptr, index, -1, true};
            std::wstring text;
            int empty = -1;
            if (model != nullptr && model->valueTextOf(m_propertyName, object, text, &empty, &cell.storedAs)) {
                cell.valueMade = false;
                cell.empty = static_cast<std::int8_t>(empty);
            } else {
                cell.value = object->getProperty(name);
                if (model != nullptr)
                    model->noteValueText(m_propertyName, object, cell.value);
                if (cell.value != nullptr)
                    text = textOf(object, cell.value);
            }
            if (!cell.valueMade || cell.value != nullptr)
                cell.text = textIndex(std::move(text));
            m_cells.push_back(cell);
        }
        // Each text once, sorted once: placing every text among the ones
        // before would move the list for each row of a column whose values
        // all differ.
        for (const std::wstring& text : m_cellTexts)
            if (!text.empty())
                m_entries.push_back(text);
        std::sort(m_entries.begin(), m_entries.end(), textLess);
    }
    m_entries.insert(m_entries.begin(), {allText(), userText(), emptyText(), notEmptyText()});
    std::vector<std::vector<std::wstring>> rows;
    rows.reserve(m_entries.size());
    for (const std::wstring& entry : m_entries)
        rows.push_back({entry});
    // No head: a list of texts, every line of its height for the entries.
    m_list->setRows({}, {m_list->frame().width}, std::move(rows));
}

int zel_SelectListButton::lineHeight() const
{
    return m_font != nullptr ? core().listLineHeight(m_font->face(), m_font->size(), m_font->bold()) : kLineHeight;
}

int zel_SelectListButton::listHeightFor(int lines, int lineHeight, int windowHeight)
{
    const int total = lines * lineHeight;
    if (windowHeight < total + 20 && windowHeight < 150)
        return windowHeight - 20;
    if (total <= 130)
        return total + 10;
    return 140;
}

void zel_SelectListButton::resizeList()
{
    if (m_list == nullptr)
        return;
    VWindow* holder = parentWindow();
    const int height = holder != nullptr ? holder->clientSize().second : 0;
    VFrame frame = m_list->frame();
    frame.height = listHeightFor(static_cast<int>(m_entries.size()), lineHeight(), height);
    m_list->move(frame);
}

void zel_SelectListButton::openList()
{
    if (m_list == nullptr)
        return;
    if (m_refillNeeded != 0) {
        m_refillNeeded = 0;
        fillList();
        resizeList();
    }
    if (isListVisible())
        return;
    m_list->show();
    m_list->setFocus();
    m_list->raise();
    chooseBitmap();
    m_list->setFont(m_font.get());
    invalidate();
}

bool zel_SelectListButton::isListVisible() const
{
    return m_list != nullptr && !m_list->isHidden();
}

void zel_SelectListButton::chooseEntry(int index)
{
    if (m_list == nullptr || index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    m_list->setChosenRow(index);
    listSelected();
}

void zel_SelectListButton::listChosen(zel_OrderdListBox*)
{
    listSelected();
}

void zel_SelectListButton::listSelected()
{
    using namespace zel_SelectListButton_cpp;
    const int row = m_list->chosenRow();
    m_list->hide();
    invalidate();
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    const std::wstring text = m_entries[static_cast<std::size_t>(row)];
    // How the user has the rows shown (sorted, summed) is taken before the
    // filters are applied, which leave both; the view puts them back.
    const zel_TableView::RowsSetting before = m_view != nullptr ? m_view->rowsSetting() : zel_TableView::RowsSetting{};
    if (text == userText()) {
        // The condition in force stays until a new one is accepted.
        auto dialog = std::make_unique<zel_AutoFilterDialog>(topLevelWindow());
        dialog->run(this);
        if (dialog->wasAccepted() == 0)
            return;
        m_dialog = std::move(dialog);
        evaluateChoice(text);
        if (m_view != nullptr) {
            m_view->applyFilters(true);
            // The rows shown anew, as after a value's choice.
            m_view->afterFilterChoice(before);
        }
        return;
    }
    evaluateChoice(text);
    if (m_view == nullptr)
        return;
    if (m_typeFilterMode != 0)
        m_view->typeSelected(m_lastMatch);
    else
        m_view->applyFilters(true);
    m_view->afterFilterChoice(before);
}

void zel_SelectListButton::evaluateChoice(const std::wstring& text)
{
    using namespace zel_SelectListButton_cpp;
    const ow_PropertyDefinition::FormatLookUpScope formats;
    m_choice = zel_UcString(text.c_str());
    m_filtering = 0;
    m_anyMatch = false;
    if (text.empty() || text == allText()) {
        // The shown rows pass; the others are not judged by this button any
        // more and wait for the other buttons' re-evaluation.
        std::vector<char> shown(m_passes.size(), 0);
        for (const Cell& cell : m_cells)
            if (cell.index >= 0 && cell.index < static_cast<int>(shown.size()))
                shown[static_cast<std::size_t>(cell.index)] = 1;
        for (std::size_t i = 0; i < m_passes.size(); ++i) {
            if (shown[i] == 0) {
                m_passes[i] = -1;
                m_needsReevaluation = 1;
            }
        }
        m_lastMatch = -1;
        m_refillNeeded = 1;
        return;
    }
    m_filtering = 1;
    const Choice choice = currentChoice();
    m_userVerdicts.clear();  // the condition may have changed since
    std::vector<char> shown(m_passes.size(), 0);
    for (Cell& cell : m_cells)
        if (cell.index >= 0 && cell.index < static_cast<int>(m_passes.size())) {
            m_passes[static_cast<std::size_t>(cell.index)] = judgeCell(cell, choice);
            shown[static_cast<std::size_t>(cell.index)] = 1;
        }
    // The rows not shown are judged by the new choice too, as far as the
    // other columns' filters let them pass: a choice replaces the column's
    // earlier one, and the rows that one hid would otherwise stay hidden
    // ("= D-887" after "= D-15" would find nothing). They wait for the
    // re-evaluation of all buttons, as after the all entry. The type filter
    // button's choice shows the rows of the chosen type among those shown.
    if (m_typeFilterMode != 0)
        return;
    for (std::size_t i = 0; i < m_passes.size(); ++i)
        if (shown[i] == 0) {
            m_passes[i] = -1;
            m_needsReevaluation = 1;
        }
}

int zel_SelectListButton::listWidth(const VFont& font)
{
    return listWidth(
        [&](const std::wstring& text) { return core().textExtent(text, font.face(), font.size(), font.bold()).width; });
}

int zel_SelectListButton::listWidth(const std::function<int(const std::wstring&)>& measure)
{
    if (m_list == nullptr)
        return 0;
    if (m_refillNeeded != 0) {
        m_refillNeeded = 0;
        fillList();
    }
    const std::size_t from = m_entries.size() > kFixedEntries ? kFixedEntries : 0;
    int widest = 0;
    for (std::size_t i = from; i < m_entries.size(); ++i)
        widest = std::max(widest, measure(m_entries[i]));
    return widest;
}

void zel_SelectListButton::placeInHeader(const VFrame& cell, bool redraw)
{
    if (m_list == nullptr)
        return;
    VWindow* holder = parentWindow();
    const int height = holder != nullptr ? holder->clientSize().second : 0;
    m_list->move(VFrame{cell.x, cell.y + cell.height, std::max(cell.width, 100) + 1,
                        listHeightFor(static_cast<int>(m_entries.size()), lineHeight(), height)});
    const int x = m_typeFilterMode != 0 ? cell.x : cell.x + cell.width - 16;
    move(VFrame{x, cell.y, 16, cell.height});
    if (redraw)
        invalidate();
}

std::wstring zel_SelectListButton::bitmapName() const
{
    const int state = (isListVisible() ? 3 : 1) + (m_filtering != 0 ? 1 : 0);
    return (m_typeFilterMode != 0 ? L"classelbox" : L"tableviewselbox") + std::to_wstring(state);
}

void zel_SelectListButton::chooseBitmap()
{
    const std::wstring name = bitmapName();
    if (name == m_bitmapName && m_bitmap != nullptr)
        return;
    auto bitmap = std::make_unique<VBitMap>(name);
    // A bitmap that no resource folder holds leaves the one shown.
    if (!bitmap->isLoaded() && m_bitmap != nullptr)
        return;
    m_bitmap = std::move(bitmap);
    m_bitmapName = name;
}

void zel_SelectListButton::fillListBox(VWindow* listBox)
{
    if (m_list == nullptr || listBox == nullptr)
        return;
    if (auto* box = kit_cast<zel_PropertyValueBox>(listBox)) {
        std::vector<std::wstring> entries = box->entries();
        entries.insert(entries.end(), m_entries.begin(), m_entries.end());
        box->setEntries(std::move(entries));
    } else if (auto* list = kit_cast<VListBox>(listBox)) {
        // A kit list box gives no rows back: it gets the entries alone.
        std::vector<std::vector<std::wstring>> rows;
        for (const std::wstring& entry : m_entries)
            rows.push_back({entry});
        list->setRows({}, {list->frame().width}, std::move(rows));
    }
}

// ===== the kit's operations =====

int zel_SelectListButton::leftButtonDown(int, int)
{
    openList();
    return 1;
}

int zel_SelectListButton::paint()
{
    chooseBitmap();
    return VBitMapButton::paint();
}
