// The numbers and letters sheets of the numbering tool: which parameter is
// derived, keeping the three consistent for the tool's objects, the zero
// patterns, the number base and the letter lists.
#include "zel_NumberingToolInfo.h"

#include "kit_Notifier.h"
#include "kit_Window.h"
#include "zel_LangInterface.h"
#include "zel_PropertyValueBox.h"
#include "zel_StepLine.h"

namespace zel_NumberingToolInfo_numbers_cpp {

// Turns one radio button of a sheet on and the other two off, disables the
// derived control and enables the other two.
void choose(VCheckBox* on, VCheckBox* off1, VCheckBox* off2, VWindow* derived, VWindow* other1, VWindow* other2)
{
    if (on != nullptr)
        on->setChecked(true);
    if (off1 != nullptr)
        off1->setChecked(false);
    if (off2 != nullptr)
        off2->setChecked(false);
    zel_NumberingToolInfo::enableControl(derived, false);
    zel_NumberingToolInfo::enableControl(other1, true);
    zel_NumberingToolInfo::enableControl(other2, true);
}

bool isOn(VCheckBox* radio)
{
    return radio != nullptr && radio->isChecked();
}

}  // namespace zel_NumberingToolInfo_numbers_cpp

namespace ztn = zel_NumberingToolInfo_numbers_cpp;

void zel_NumberingToolInfo::onBeginValueChosen()
{
    ztn::choose(m_beginValueRadio, m_incrementValueRadio, m_endValueRadio, m_beginStepLine, m_incrementStepLine,
                m_endStepLine);
}

void zel_NumberingToolInfo::onIncrementValueChosen()
{
    ztn::choose(m_incrementValueRadio, m_beginValueRadio, m_endValueRadio, m_incrementStepLine, m_beginStepLine,
                m_endStepLine);
}

void zel_NumberingToolInfo::onEndValueChosen()
{
    ztn::choose(m_endValueRadio, m_beginValueRadio, m_incrementValueRadio, m_endStepLine, m_beginStepLine,
                m_incrementStepLine);
}

void zel_NumberingToolInfo::onBeginValueChanged()
{
    if (m_beginStepLine == nullptr || m_incrementStepLine == nullptr || m_endStepLine == nullptr)
        return;
    const double b = m_beginStepLine->getValue(), i = m_incrementStepLine->getValue(), e = m_endStepLine->getValue();
    if (ztn::isOn(m_incrementValueRadio))
        m_incrementStepLine->setValue(zel_NumberingRules::derivedIncrement(b, e, i, m_objectCount));
    else if (ztn::isOn(m_endValueRadio))
        m_endStepLine->setValue(zel_NumberingRules::derivedEnd(b, i, m_objectCount));
    rebuildZeroList();
}

void zel_NumberingToolInfo::onIncrementChanged()
{
    if (m_beginStepLine == nullptr || m_incrementStepLine == nullptr || m_endStepLine == nullptr)
        return;
    const double b = m_beginStepLine->getValue(), i = m_incrementStepLine->getValue(), e = m_endStepLine->getValue();
    if (ztn::isOn(m_beginValueRadio))
        m_beginStepLine->setValue(zel_NumberingRules::derivedBegin(e, i, m_objectCount));
    else if (ztn::isOn(m_endValueRadio))
        m_endStepLine->setValue(zel_NumberingRules::derivedEnd(b, i, m_objectCount));
    rebuildZeroList();
}

void zel_NumberingToolInfo::onEndValueChanged()
{
    if (m_beginStepLine == nullptr || m_incrementStepLine == nullptr || m_endStepLine == nullptr)
        return;
    const double b = m_beginStepLine->getValue(), i = m_incrementStepLine->getValue(), e = m_endStepLine->getValue();
    if (ztn::isOn(m_beginValueRadio))
        m_beginStepLine->setValue(zel_NumberingRules::derivedBegin(e, i, m_objectCount));
    else if (ztn::isOn(m_incrementValueRadio))
        m_incrementStepLine->setValue(zel_NumberingRules::derivedIncrement(b, e, i, m_objectCount));
    rebuildZeroList();
}

void zel_NumberingToolInfo::rebuildZeroList()
{
    if (m_addZerosCheck == nullptr || m_zeroList == nullptr || m_beginStepLine == nullptr || m_endStepLine == nullptr)
        return;
    if (!m_addZerosCheck->isChecked()) {
        m_zeroList->disable();
        return;
    }
    m_zeroList->enable();
    const vc_TokenString patterns(vc_String(
        zel_NumberingRules::zeroPatternsJoined(m_beginStepLine->getInt(), m_endStepLine->getInt(), L";").c_str()));
    std::vector<std::wstring> lines;
    for (int i = 0; i < patterns.wordNumber(); ++i)
        lines.push_back(patterns.word(i).wstr());
    m_zeroList->setEntries(std::move(lines));
    m_zeroList->setSelection(0);
}

void zel_NumberingToolInfo::onBaseChosen()
{
    if (m_baseList == nullptr)
        return;
    switch (m_baseList->selection()) {
    case 0:
        m_numberBase = 10;
        m_upperCaseHex = false;
        break;
    case 1:
        m_numberBase = 2;
        m_upperCaseHex = false;
        break;
    case 2:
        m_numberBase = 8;
        m_upperCaseHex = false;
        break;
    case 3:
        m_numberBase = 16;
        m_upperCaseHex = false;
        break;
    case 4:
        m_numberBase = 16;
        m_upperCaseHex = true;
        break;
    default:
        break;
    }
}

void zel_NumberingToolInfo::onFirstLetterChosen()
{
    ztn::choose(m_firstLetterRadio, m_incrementLetterRadio, m_endLetterRadio, m_firstLetterList,
                m_letterIncrementStepLine, m_endLetterList);
}

void zel_NumberingToolInfo::onIncrementLetterChosen()
{
    ztn::choose(m_incrementLetterRadio, m_firstLetterRadio, m_endLetterRadio, m_letterIncrementStepLine,
                m_firstLetterList, m_endLetterList);
}

void zel_NumberingToolInfo::onEndLetterChosen()
{
    ztn::choose(m_endLetterRadio, m_firstLetterRadio, m_incrementLetterRadio, m_endLetterList, m_firstLetterList,
                m_letterIncrementStepLine);
}

void zel_NumberingToolInfo::acceptLetters(long long first, long long increment, long long end)
{
    m_lastFirstLetter = first;
    m_lastLetterIncrement = increment;
    m_lastEndLetter = end;
}

void zel_NumberingToolInfo::onFirstLetterChanged()
{
    if (m_firstLetterList == nullptr || m_endLetterList == nullptr || m_letterIncrementStepLine == nullptr ||
        m_incrementLetterRadio == nullptr || m_endLetterRadio == nullptr)
        return;
    const long long f = m_firstLetterList->selection();
    const long long i = m_letterIncrementStepLine->getInt();
    // The end list shows only "A" to "ZZ"; an end beyond it is still kept.
    const long long e = m_endLetterList->selection() >= 0 ? m_endLetterList->selection() : m_lastEndLetter;
    if (m_incrementLetterRadio->isChecked()) {
        if (std::optional<long long> d = zel_NumberingRules::derivedLetterIncrement(f, e, m_objectCount)) {
            m_letterIncrementStepLine->setInt(int(*d));
            acceptLetters(f, *d, e);
        } else {
            rejectLetterValues();
        }
    } else if (m_endLetterRadio->isChecked()) {
        if (std::optional<long long> end = zel_NumberingRules::derivedLetterEnd(f, i, m_objectCount)) {
            m_endLetterList->setSelection(int(*end));
            acceptLetters(f, i, *end);
        } else {
            rejectLetterValues();
        }
    }
}

void zel_NumberingToolInfo::onLetterIncrementChanged()
{
    if (m_firstLetterList == nullptr || m_endLetterList == nullptr || m_letterIncrementStepLine == nullptr ||
        m_firstLetterRadio == nullptr || m_endLetterRadio == nullptr)
        return;
    if (!m_firstLetterRadio->isChecked() && !m_endLetterRadio->isChecked())
        return;
    const long long f = m_firstLetterList->selection() >= 0 ? m_firstLetterList->selection() : m_lastFirstLetter;
    const long long e = m_endLetterList->selection() >= 0 ? m_endLetterList->selection() : m_lastEndLetter;
    const long long i = m_letterIncrementStepLine->getInt();
    const std::optional<zel_NumberingRules::Letters> letters =
        zel_NumberingRules::lettersAfterIncrementChange(f, i, e, m_objectCount);
    if (!letters) {
        rejectLetterValues();
        return;
    }
    if (letters->first != f)
        m_firstLetterList->setSelection(int(letters->first));
    if (letters->end != e)
        m_endLetterList->setSelection(int(letters->end));
    acceptLetters(letters->first, letters->increment, letters->end);
}

void zel_NumberingToolInfo::onEndLetterChanged()
{
    if (m_firstLetterList == nullptr || m_endLetterList == nullptr || m_letterIncrementStepLine == nullptr ||
        m_firstLetterRadio == nullptr || m_incrementLetterRadio == nullptr)
        return;
    const long long f = m_firstLetterList->selection();
    const long long i = m_letterIncrementStepLine->getInt();
    const long long e = m_endLetterList->selection();
    if (m_firstLetterRadio->isChecked()) {
        if (std::optional<long long> first = zel_NumberingRules::derivedLetterFirst(e, i, m_objectCount)) {
            m_firstLetterList->setSelection(int(*first));
            acceptLetters(*first, i, e);
        } else {
            rejectLetterValues();
        }
    } else if (m_incrementLetterRadio->isChecked()) {
        if (std::optional<long long> d = zel_NumberingRules::derivedLetterIncrement(f, e, m_objectCount)) {
            m_letterIncrementStepLine->setInt(int(*d));
            acceptLetters(f, *d, e);
        } else {
            rejectLetterValues();
        }
    }
}

void zel_NumberingToolInfo::rejectLetterValues()
{
    // The error file keeps the refusal; the user, whose choice jumps back,
    // is told why in a box.
    reportError(zel_LangInterface::langStr(L"ERROR_INVVAL").wstr());
    reportMessage(L"ERROR_INVVAL", std::wstring());
    if (m_firstLetterList == nullptr || m_endLetterList == nullptr || m_letterIncrementStepLine == nullptr)
        return;
    m_firstLetterList->setSelection(int(m_lastFirstLetter));
    m_letterIncrementStepLine->setInt(int(m_lastLetterIncrement));
    m_endLetterList->setSelection(int(m_lastEndLetter));
}

void zel_NumberingToolInfo::fillLetterList(zel_PropertyValueBox* list)
{
    if (list == nullptr || m_smallLettersCheck == nullptr)
        return;
    const bool small = m_smallLettersCheck->isChecked();
    VNotifier::instance().beginBusy();
    std::vector<std::wstring> lines;
    lines.reserve(zel_NumberingRules::kLetterListLines);
    for (int index = 0; index < zel_NumberingRules::kLetterListLines; ++index)
        lines.push_back(zel_NumberingRules::letterSequence(index, small));
    // The list takes all its lines at once: it is drawn once, not per line.
    list->setEntries(std::move(lines));
    VNotifier::instance().endBusy();
}

void zel_NumberingToolInfo::onSmallLettersToggled()
{
    if (m_firstLetterList == nullptr || m_endLetterList == nullptr)
        return;
    const int first = m_firstLetterList->selection();
    const int end = m_endLetterList->selection();
    fillLetterList(m_firstLetterList);
    fillLetterList(m_endLetterList);
    m_firstLetterList->setSelection(first);
    m_endLetterList->setSelection(end);
}
