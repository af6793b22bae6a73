// The fill list of the numbering tool: adding entries from the shown
// sheet, bringing an entry back into its sheet, moving, reversing and
// deleting entries, and the preview of the first and the last text.
#include "zel_NumberingToolInfo.h"

#include "kit_Window.h"
#include "zel_PropertyValueBox.h"
#include "zel_QuickEditLine.h"
#include "zel_StepLine.h"

#include <algorithm>
#include <cmath>

namespace zel_NumberingToolInfo_list_cpp {

constexpr const wchar_t* kEmpty = L"$EMPTY$";

// The number of a letter entry's parameter (start, increment, end).
long long whole(double value)
{
    return static_cast<long long>(std::trunc(value));
}

}  // namespace zel_NumberingToolInfo_list_cpp

namespace ztl = zel_NumberingToolInfo_list_cpp;

zel_FillEntry* zel_NumberingToolInfo::entryAt(int position) const
{
    zel_FillEntry* entry = m_firstEntry;
    for (int i = 0; entry != nullptr && i < position; ++i)
        entry = entry->next();
    return position >= 0 ? entry : nullptr;
}

int zel_NumberingToolInfo::entryCount() const
{
    int count = 0;
    for (zel_FillEntry* entry = m_firstEntry; entry != nullptr; entry = entry->next())
        ++count;
    return count;
}

std::vector<std::wstring> zel_NumberingToolInfo::entryLines() const
{
    return m_lines;
}

int zel_NumberingToolInfo::selectedLine() const
{
    return m_selectedLine;
}

void zel_NumberingToolInfo::setLines(const std::vector<std::wstring>& lines, int selected)
{
    m_lines = lines;
    m_selectedLine = selected >= 0 && selected < int(lines.size()) ? selected : -1;
    if (m_fillList == nullptr)
        return;
    std::vector<std::vector<std::wstring>> rows;
    for (const std::wstring& line : lines)
        rows.push_back({line});
    const int width = std::max(m_fillList->frame().width - 24, 60);
    m_fillList->setRows({L""}, {width}, std::move(rows));
    m_fillList->setChosenRow(m_selectedLine);
}

std::wstring zel_NumberingToolInfo::numberText(const zel_FillEntry& entry, double v) const
{
    zel_NumberingRules::NumberFormat format;
    // Preview and writing both follow the base the entry was made with.
    format.base = entry.base;
    format.upperCase = entry.upperCase;
    format.addZeros = entry.leadingZeros() != 0;
    format.zeroPattern = entry.digitChoice();
    format.begin = entry.start();
    format.end = entry.end();
    return zel_NumberingRules::numberText(v, format);
}

void zel_NumberingToolInfo::addEntry()
{
    if (m_fillList == nullptr)
        return;
    auto* entry = new zel_FillEntry(m_currentKind);
    std::wstring line;
    if (m_currentKind == TextKind) {
        if (m_textLine != nullptr) {
            line = m_textLine->text();
            if (m_unitMode && m_valueList != nullptr && m_valueList->selection() >= 0)
                line += L" " + m_valueList->entries()[std::size_t(m_valueList->selection())];
        } else if (m_valueList != nullptr) {
            const int selected = m_valueList->selection();
            if (selected >= 0)
                line = m_valueList->entries()[std::size_t(selected)];
            if (m_linkCandidates.count() == 0) {
                if (m_stepValues.wordNumber() > 0 && line.empty()) {
                    line = m_valueList->selectedText();
                    m_typedValue = vc_String(line.c_str());
                } else if (m_stepValues.wordNumber() > 0 && selected >= 0) {
                    const vc_TokenString parts(m_stepValues.word(selected), vc_String(L"%"));
                    m_typedValue = parts.word(0);
                    if (!m_typedValue.isEmpty())
                        line = m_typedValue.wstr();
                }
            } else {
                m_chosenObject = selected > 0 && selected < int(m_linkCandidates.count())
                                     ? m_linkCandidates.at(std::uint32_t(selected))
                                     : nullptr;
            }
            if (m_linkMode && (!m_typedValue.isEmpty() || m_chosenObject != nullptr) && m_addItemButton != nullptr)
                m_addItemButton->disable();
        }
    } else if (m_currentKind == NumberKind) {
        if (m_beginStepLine != nullptr && m_incrementStepLine != nullptr && m_endStepLine != nullptr &&
            m_addZerosCheck != nullptr && m_zeroList != nullptr) {
            line = m_beginStepLine->valueText().wstr();
            entry->setStart(m_beginStepLine->getValue());
            entry->setStep(m_incrementStepLine->getValue());
            entry->setEnd(m_endStepLine->getValue());
            entry->setLeadingZeros(m_addZerosCheck->isChecked() ? 1 : 0);
            entry->setDigitChoice(std::max(m_zeroList->selection(), 0));
            entry->base = m_numberBase;
            entry->upperCase = m_upperCaseHex;
        }
    } else if (m_currentKind == LetterKind) {
        if (m_firstLetterList != nullptr && m_letterIncrementStepLine != nullptr && m_endLetterList != nullptr &&
            m_smallLettersCheck != nullptr) {
            const int first = m_firstLetterList->selection();
            line = first >= 0 ? m_firstLetterList->entries()[std::size_t(first)] : std::wstring();
            entry->setStart(double(first >= 0 ? first : m_lastFirstLetter));
            entry->setStep(double(m_letterIncrementStepLine->getInt()));
            const int end = m_endLetterList->selection();
            entry->setEnd(double(end >= 0 ? end : m_lastEndLetter));
            entry->setLeadingZeros(m_smallLettersCheck->isChecked() ? 1 : 0);
        }
    }
    if (line.empty())
        line = ztl::kEmpty;
    std::vector<std::wstring> lines = m_lines;
    lines.push_back(line);
    setLines(lines, int(lines.size()) - 1);
    if (m_firstEntry == nullptr) {
        m_firstEntry = entry;
    } else {
        zel_FillEntry* last = m_firstEntry;
        while (last->next() != nullptr)
            last = last->next();
        last->setNext(entry);
    }
    m_cursorEntry = entry;
    refreshPreview();
}

void zel_NumberingToolInfo::onEntrySelected(int index)
{
    if (m_fillList == nullptr || m_firstEntry == nullptr || m_cursorEntry == nullptr)
        return;
    zel_FillEntry* entry = entryAt(index);
    if (entry == nullptr)
        return;
    setLines(m_lines, index);
    m_cursorEntry = entry;
    if (entry->kind() == LetterKind) {
        if (m_firstLetterList == nullptr || m_endLetterList == nullptr || m_letterIncrementStepLine == nullptr ||
            m_smallLettersCheck == nullptr)
            return;
        if ((entry->leadingZeros() != 0) != m_smallLettersCheck->isChecked()) {
            m_smallLettersCheck->setChecked(entry->leadingZeros() != 0);
            onSmallLettersToggled();
        }
        m_firstLetterList->setSelection(int(ztl::whole(entry->start())));
        m_letterIncrementStepLine->setInt(int(ztl::whole(entry->step())));
        m_endLetterList->setSelection(int(ztl::whole(entry->end())));
        onFirstLetterChosen();
        selectSheet2();
    } else if (entry->kind() == NumberKind) {
        if (m_beginStepLine == nullptr || m_incrementStepLine == nullptr || m_endStepLine == nullptr ||
            m_addZerosCheck == nullptr || m_zeroList == nullptr)
            return;
        m_beginStepLine->setValue(entry->start());
        m_incrementStepLine->setValue(entry->step());
        m_endStepLine->setValue(entry->end());
        m_addZerosCheck->setChecked(entry->leadingZeros() != 0);
        rebuildZeroList();
        m_zeroList->setSelection(entry->digitChoice());
        onBeginValueChosen();
        selectSheet1();
    } else if (m_textLine != nullptr) {
        const std::wstring text = m_lines[std::size_t(index)];
        if (m_unitMode) {
            const std::size_t blank = text.rfind(L' ');
            m_textLine->setText(blank == std::wstring::npos ? text : text.substr(0, blank));
            if (m_valueList != nullptr && blank != std::wstring::npos) {
                const int unit = m_valueList->find(text.substr(blank + 1));
                if (unit >= 0)
                    m_valueList->setSelection(unit);
            }
        } else {
            m_textLine->setText(text);
        }
        selectSheet0();
    }
}

void zel_NumberingToolInfo::moveEntryUp()
{
    const int p = selectedLine();
    if (m_fillList == nullptr || m_firstEntry == nullptr || p <= 0 || p >= int(m_lines.size()))
        return;
    zel_FillEntry* moved = entryAt(p);
    zel_FillEntry* before = entryAt(p - 1);
    zel_FillEntry* beforeThat = entryAt(p - 2);
    before->setNext(moved->next());
    moved->setNext(before);
    if (beforeThat != nullptr)
        beforeThat->setNext(moved);
    else
        m_firstEntry = moved;
    m_cursorEntry = moved;
    std::vector<std::wstring> lines = m_lines;
    std::swap(lines[std::size_t(p)], lines[std::size_t(p - 1)]);
    setLines(lines, p - 1);
    refreshPreview();
}

void zel_NumberingToolInfo::moveEntryDown()
{
    const int p = selectedLine();
    if (m_fillList == nullptr || m_firstEntry == nullptr || p < 0 || p + 1 >= int(m_lines.size()))
        return;
    zel_FillEntry* moved = entryAt(p);
    zel_FillEntry* after = entryAt(p + 1);
    zel_FillEntry* before = entryAt(p - 1);
    moved->setNext(after->next());
    after->setNext(moved);
    if (before != nullptr)
        before->setNext(after);
    else
        m_firstEntry = after;
    m_cursorEntry = moved;
    std::vector<std::wstring> lines = m_lines;
    std::swap(lines[std::size_t(p)], lines[std::size_t(p + 1)]);
    setLines(lines, p + 1);
    refreshPreview();
}

void zel_NumberingToolInfo::reverseEntries()
{
    if (m_fillList == nullptr || m_firstEntry == nullptr || m_lines.empty())
        return;
    std::vector<std::wstring> lines(m_lines.rbegin(), m_lines.rend());
    zel_FillEntry* reversed = nullptr;
    for (zel_FillEntry* entry = m_firstEntry; entry != nullptr;) {
        zel_FillEntry* next = entry->next();
        entry->setNext(reversed);
        reversed = entry;
        entry = next;
    }
    m_firstEntry = m_cursorEntry = reversed;
    setLines(lines, 0);
    onEntrySelected(0);
    refreshPreview();
}

void zel_NumberingToolInfo::deleteEntry()
{
    int p = selectedLine();
    if (m_fillList == nullptr || m_firstEntry == nullptr || p < 0 || p >= int(m_lines.size()))
        return;
    std::vector<std::wstring> lines = m_lines;
    if (p > 0) {
        zel_FillEntry* before = entryAt(p - 1);
        zel_FillEntry* gone = before->next();
        before->setNext(gone->next());
        delete gone;
        lines.erase(lines.begin() + p);
        m_cursorEntry = before;
        --p;
    } else {
        zel_FillEntry* gone = m_firstEntry;
        m_firstEntry = m_cursorEntry = gone->next();
        delete gone;
        lines.erase(lines.begin());
    }
    setLines(lines, p);
    onEntrySelected(p);
    if (m_addItemButton != nullptr)
        m_addItemButton->enable();
    refreshPreview();
}

std::wstring zel_NumberingToolInfo::composeText(int n, bool last, bool preview) const
{
    std::wstring text;
    int position = 0;
    for (zel_FillEntry* entry = m_firstEntry; entry != nullptr; entry = entry->next(), ++position) {
        const std::wstring line = position < int(m_lines.size()) ? m_lines[std::size_t(position)] : std::wstring();
        switch (entry->kind()) {
        case TextKind:
            if (preview || line != ztl::kEmpty)
                text += line;
            break;
        case NumberKind: {
            const double v = preview ? (last ? double(entry->end()) : double(entry->start()))
                                     : double(entry->start()) + double(n) * double(entry->step());
            text += numberText(*entry, v);
            break;
        }
        case LetterKind: {
            const long long members = preview ? (last ? m_objectCount - 1 : 0) : n;
            text += zel_NumberingRules::letterSequence(ztl::whole(entry->start()) + members * ztl::whole(entry->step()),
                                                       entry->leadingZeros() != 0);
            break;
        }
        default:
            break;
        }
    }
    return text;
}

void zel_NumberingToolInfo::refreshPreview()
{
    if (m_firstPreview == nullptr || m_lastPreview == nullptr || m_fillList == nullptr)
        return;
    m_firstPreview->setText(composeText(0, false, true));
    m_lastPreview->setText(composeText(0, true, true));
}
