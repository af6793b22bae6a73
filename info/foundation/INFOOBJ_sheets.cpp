// Sheets and the focus order of an information dialog.
//
// A window's sheets are two 32-bit masks of the kit: sheets 0 to 30 are
// bits 0 to 30 of the first, sheets 32 to 39 bits 0 to 7 of the second, and
// sheet 31 bit 8 of the second. Bit 31 of the second mask is the marker
// (number 63) of windows that sheet selection always hides. A window with
// both masks 0 belongs to every number, the marker included, so a control
// without any sheet is hidden by every selection.
#include "zel_InfoObject.h"

#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_SheetButton.h"
#include "zel_StepLine.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kSheet31Bit = 1u << 8;
constexpr std::uint32_t kAllSheets2 = 0xFFu | kSheet31Bit;

int groupOf(int32_t tabValue)
{
    return tabValue / 100;
}

bool canTakeFocus(const VWindow* window)
{
    return window != nullptr && VWindow::isLive(window) && !window->isHidden() && window->isEnabled();
}

}  // namespace

void zel_InfoObject::addToSheet(VWindow* window, int sheet)
{
    if (window == nullptr || sheet < 0)
        return;
    if (sheet <= 30)
        window->setSheetMask(0, window->sheetMask(0) | (1u << sheet));
    else if (sheet == 31)
        window->setSheetMask(1, window->sheetMask(1) | kSheet31Bit);
    else
        window->setSheetMask(1, window->sheetMask(1) | (1u << ((sheet - 32) % 32)));
}

void zel_InfoObject::addToAllSheets(VWindow* window)
{
    if (window == nullptr)
        return;
    window->setSheetMask(0, 0xFFFFFFFFu);
    window->setSheetMask(1, kAllSheets2);
}

bool zel_InfoObject::isOnSheet(const VWindow* window, int sheet)
{
    const std::uint32_t first = window->sheetMask(0);
    const std::uint32_t second = window->sheetMask(1);
    if (first == 0 && second == 0)
        return true;
    if (sheet < 0)
        return false;
    if (sheet <= 30)
        return (first & (1u << sheet)) != 0;
    if (sheet == 31)
        return (second & kSheet31Bit) != 0;
    return (second & (1u << ((sheet - 32) % 32))) != 0;
}

void zel_InfoObject::bindSheetButtons()
{
    for (int i = 0; i < kSheetCount; ++i) {
        VControl* button = kit_cast<VControl>(findControl(L"sheetbutton" + vc_String(std::to_wstring(i + 1))));
        m_sheetButtons[i] = button;
        if (auto* sheetButton = kit_cast<zel_SheetButton>(button))
            sheetButton->setPressNotify(this, &zel_InfoObject::sheetButtonPressed);
        else if (auto* plain = kit_cast<VButton>(button))
            plain->uponClick([this, i] { callSheetOperation(i); });
    }
    selectSheet0();
}

void zel_InfoObject::sheetButtonPressed(zel_SheetButton* button)
{
    for (int i = 0; i < kSheetCount; ++i)
        if (m_sheetButtons[i] == button) {
            callSheetOperation(i);
            return;
        }
}

void zel_InfoObject::callSheetOperation(int sheet)
{
    switch (sheet) {
// clang-format off
#define ZEL_SHEET_CASE(n) \
    case n:               \
        selectSheet##n(); \
        break;
        ZEL_SHEET_CASE(0) ZEL_SHEET_CASE(1) ZEL_SHEET_CASE(2) ZEL_SHEET_CASE(3) ZEL_SHEET_CASE(4)
        ZEL_SHEET_CASE(5) ZEL_SHEET_CASE(6) ZEL_SHEET_CASE(7) ZEL_SHEET_CASE(8) ZEL_SHEET_CASE(9)
        ZEL_SHEET_CASE(10) ZEL_SHEET_CASE(11) ZEL_SHEET_CASE(12) ZEL_SHEET_CASE(13) ZEL_SHEET_CASE(14)
        ZEL_SHEET_CASE(15) ZEL_SHEET_CASE(16) ZEL_SHEET_CASE(17) ZEL_SHEET_CASE(18) ZEL_SHEET_CASE(19)
        ZEL_SHEET_CASE(20) ZEL_SHEET_CASE(21) ZEL_SHEET_CASE(22) ZEL_SHEET_CASE(23) ZEL_SHEET_CASE(24)
        ZEL_SHEET_CASE(25) ZEL_SHEET_CASE(26) ZEL_SHEET_CASE(27) ZEL_SHEET_CASE(28) ZEL_SHEET_CASE(29)
        ZEL_SHEET_CASE(30) ZEL_SHEET_CASE(31) ZEL_SHEET_CASE(32) ZEL_SHEET_CASE(33) ZEL_SHEET_CASE(34)
        ZEL_SHEET_CASE(35) ZEL_SHEET_CASE(36) ZEL_SHEET_CASE(37) ZEL_SHEET_CASE(38) ZEL_SHEET_CASE(39)
#undef ZEL_SHEET_CASE
    default:
        break;
    }
    // clang-format on
}

void zel_InfoObject::selectSheet(int sheet)
{
    if (sheet == m_currentSheet)
        return;
    const bool keepCurrent = (m_currentSheet == 4 || m_currentSheet == 5) &&
                             (sheet == 0 || sheet == 1 || sheet == 2 || sheet == 3 || sheet == 6 || sheet == 20);
    if (!keepCurrent) {
        m_currentSheet = sheet;
        m_shownSheet = sheet;
        VWindow* dialog = m_loadedDialog != nullptr ? m_loadedDialog : this;
        for (VWindow* child : dialog->childWindows())
            child->showNoRepaint(isOnSheet(child, sheet) && !isOnSheet(child, kHiddenMarker));
    }
    for (int i = 0; i < kSheetCount; ++i)
        if (auto* button = kit_cast<zel_SheetButton>(m_sheetButtons[i]))
            button->setSelected(i == sheet ? 1 : 0);
    if (sheet == 8 && m_sheetButtons[8] != nullptr)
        sheet8Selected();
}

void zel_InfoObject::nextSheet()
{
    stepSheet(1);
}

void zel_InfoObject::previousSheet()
{
    stepSheet(9);
}

// Goes step sheets on (modulo 10) to the next sheet whose button is there
// and enabled; passes over the others and stops at sheet 0.
void zel_InfoObject::stepSheet(int step)
{
    int at = m_currentSheet;
    if (at < 0 || at > 9)
        return;
    for (;;) {
        const int next = (at + step) % 10;
        VControl* button = m_sheetButtons[next];
        if (button != nullptr && button->isEnabled()) {
            callSheetOperation(next);
            return;
        }
        m_currentSheet = next;
        at = next;
        if (next == 0)
            return;
    }
}

void zel_InfoObject::enterTabOrder(VWindow* window, int32_t value)
{
    if (window == nullptr)
        return;
    if (auto* stepLine = kit_cast<zel_StepLine>(window); stepLine != nullptr && stepLine->editField() != nullptr)
        window = stepLine->editField();
    const auto at = std::upper_bound(m_tabOrders.begin(), m_tabOrders.end(), value);
    const auto position = at - m_tabOrders.begin();
    m_tabOrders.insert(at, value);
    m_tabControls.insert(m_tabControls.begin() + position, window);
}

int zel_InfoObject::focusNext()
{
    if (core().keyDown(ui::kKeyControl)) {
        nextSheet();
        return 1;
    }
    try {
        VWindow* current = VNotifier::instance().focusedWindow();
        if (current == nullptr)
            current = lastFocusedChild();
        const int count = static_cast<int>(m_tabControls.size());
        if (count == 0)
            return 0;
        int i =
            static_cast<int>(std::find(m_tabControls.begin(), m_tabControls.end(), current) - m_tabControls.begin());
        if (i >= count)
            i = -1;
        int group = 0;
        if (i >= 0 && i < count - 1) {
            group = groupOf(m_tabOrders[i]);
            ++i;
        } else {
            group = groupOf(m_tabOrders[count - 1]);
            i = 0;
        }
        VWindow* candidate = m_tabControls[i];
        while (!(canTakeFocus(candidate) && groupOf(m_tabOrders[i]) == group)) {
            ++i;
            if (i >= count) {
                candidate = m_tabControls[0];
                break;
            }
            candidate = m_tabControls[i];
        }
        return candidate->setFocus() ? 1 : 0;
    } catch (...) {
        reportCaughtException("INFOOBJ", __LINE__);
        return 0;
    }
}

int zel_InfoObject::focusPrevious()
{
    if (core().keyDown(ui::kKeyControl)) {
        previousSheet();
        return 0;
    }
    try {
        VWindow* current = VNotifier::instance().focusedWindow();
        if (current == nullptr)
            current = lastFocusedChild();
        const int count = static_cast<int>(m_tabControls.size());
        if (count == 0)
            return 0;
        int i =
            static_cast<int>(std::find(m_tabControls.begin(), m_tabControls.end(), current) - m_tabControls.begin());
        int group = 0;
        if (i > 0 && i < count) {
            group = groupOf(m_tabOrders[i]);
            --i;
        } else {
            group = groupOf(m_tabOrders[0]);
            i = count - 1;
        }
        VWindow* candidate = m_tabControls[i];
        while (!(canTakeFocus(candidate) && groupOf(m_tabOrders[i]) == group)) {
            --i;
            if (i < 0) {
                candidate = m_tabControls[count - 1];
                break;
            }
            candidate = m_tabControls[i];
        }
        candidate->setFocus();
        return 0;
    } catch (...) {
        reportCaughtException("INFOOBJ", __LINE__);
        return 0;
    }
}

void zel_InfoObject::focusFirstControl()
{
    try {
        if (m_tabControls.empty())
            return;
        if (m_tabControls.front()->isKindOf(VPushButton::classRecord())) {
            for (VWindow* window : m_tabControls) {
                auto* button = kit_cast<VPushButton>(window);
                if (button != nullptr && button->isDefault()) {
                    button->setFocus();
                    return;
                }
            }
        }
        for (VWindow* window : m_tabControls) {
            if (canTakeFocus(window)) {
                window->setFocus();
                return;
            }
        }
        m_tabControls.back()->setFocus();
    } catch (...) {
        reportCaughtException("INFOOBJ", __LINE__);
    }
}
