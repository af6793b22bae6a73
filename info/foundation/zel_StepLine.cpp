#include "zel_StepLine.h"

#include "ow_FormattedNumber.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_EditLines.h"
#include "zel_ErrorManager.h"
#include "zel_String.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>

namespace zel_StepLine_cpp {

// "No value" as the system writes it into number fields.
constexpr double kNoValue = 999999999;
constexpr int kArrowWidth = 15;
constexpr int kArrowRange = 100000;

std::function<void()>& beepHandler()
{
    static std::function<void()> handler;
    return handler;
}

}  // namespace zel_StepLine_cpp

using namespace zel_StepLine_cpp;

zel_StepLine::zel_StepLine() = default;

zel_StepLine::zel_StepLine(const VFrame& frame, VWindow* owner, int) : zel_StepLine()
{
    create(owner, frame, ui::style::Visible);
}

zel_StepLine::~zel_StepLine() = default;

void zel_StepLine::setBeep(std::function<void()> beep)
{
    beepHandler() = std::move(beep);
}

VEditLine* zel_StepLine::editField() const
{
    return m_editField;
}

void zel_StepLine::created()
{
    build();
}

void zel_StepLine::build()
{
    m_backgroundBrush = std::make_unique<VBrush>(VPattern::Background, VColor::Black, VColor::White);
    m_faceBrush = std::make_unique<VBrush>(VPattern::Background, VColor::Black, VColor::ButtonFace);
    m_whiteBrush = std::make_unique<VBrush>(VPattern::Background, VColor::Black, VColor::White);

    // Provisional frames until the first layout: the arrows at the right
    // 7.5 %, the edit field in the rest between 40 % and 90 % of the height.
    // The arrows are made taller than wide: a bar that runs up and down.
    const VFrame own = frame();
    const int arrowsAt = int(own.width * 0.925);
    m_arrows = new VScrollBar();
    m_arrows->create(this, VFrame{arrowsAt, 0, own.width - arrowsAt, std::max(own.height, 2 * kArrowWidth)},
                     ui::style::Visible);
    // The arrows tell their direction by the position they move to: a wide
    // range, so that they never stop at an end in practice.
    m_arrows->setRange(-kArrowRange, kArrowRange, 1, 1);
    m_arrows->uponChange([this](int position) { arrowMoved(position); });
    m_editField = new zel_EditLine();
    m_editField->create(this, VFrame{0, int(own.height * 0.4), arrowsAt, int(own.height * 0.5)}, ui::style::Visible);
    // The user types into the field, so it is the field that loses the
    // focus when the user leaves the line.
    m_editField->setFocusLostHandler(this, [](void* client) { static_cast<zel_StepLine*>(client)->focusLost(); });

    // The user's interface font, 8 points.
    m_font = std::make_unique<VFont>(vc_Environment::getUiFont().wstr(), 8);
    m_editField->setFont(m_font.get());

    m_topBand = new VView(VFrame{0, 0, 0, 0}, this);
    m_bottomBand = new VView(VFrame{0, 0, 0, 0}, this);
    m_editField->raise();
    m_arrows->raise();
    // The provisional frames are laid out at once: a line that is never
    // enabled, made read-only or resized again keeps no half-height field.
    layout();
}

int zel_StepLine::layoutChildren(int width, int height, int flag)
{
    VWindow::layoutChildren(width, height, flag);
    layout();
    return 1;
}

void zel_StepLine::layout()
{
    if (m_editField == nullptr || m_topBand == nullptr || m_bottomBand == nullptr)
        return;
    const VFrame own = frame();
    const int w = own.width;
    const int h = own.height;
    // The field holds a whole line of the font the screen draws it in: the
    // desktop's font may be taller than the size in points suggests.
    const int fontPixels = (m_font->size() * 96 + 36) / 72;
    const int lineHeight = core().textExtent(L"Xg", m_font->face(), m_font->size(), m_font->bold()).height;
    const int textHeight = std::max(fontPixels, lineHeight) + 4;
    const int top = std::max(0, (h - textHeight) / 2);
    m_topBand->setBackground(m_backgroundBrush.get());
    m_bottomBand->setBackground(m_backgroundBrush.get());
    const bool hidden = arrowsHidden();
    const int width = hidden ? w - 2 : w - kArrowWidth;
    m_topBand->move(VFrame{0, 0, width, top});
    m_bottomBand->move(VFrame{0, top + textHeight, width, top});
    m_editField->move(VFrame{1, top, width, textHeight});
    // The arrows take the line's whole height at its right edge, shown or
    // not (made without a height, they would never be seen).
    m_arrows->move(VFrame{w - kArrowWidth, 0, kArrowWidth, h});
    if (!hidden) {
        m_arrows->raise();
        m_editField->setFont(m_font.get());
    }
}

bool zel_StepLine::arrowsHidden() const
{
    return m_arrows == nullptr || m_arrows->isHidden();
}

void zel_StepLine::setValueList(const vc_TokenString& values)
{
    m_valueList = vc_TokenString(values, vc_String(L":"));
    if (m_valueList.wordNumber() > 0 && !m_valueList.isEmpty()) {
        m_listIndex = 0;
        setText(m_valueList.word(0));
    }
}

void zel_StepLine::setNotify(std::function<void()> notify, int notifyOnFocusLoss)
{
    m_notify = std::move(notify);
    m_notifyOnFocusLoss = notifyOnFocusLoss;
}

void zel_StepLine::setEditFont(VFont* font)
{
    if (m_editField != nullptr)
        m_editField->setFont(font);
}

void zel_StepLine::setTextColour(int colourNumber)
{
    if (m_editField != nullptr)
        m_editField->setTextColour(colourNumber);
}

void zel_StepLine::setBackground(VBrush* brush)
{
    VWindow::setBackground(brush);
    if (m_editField != nullptr)
        m_editField->setBackground(brush);
}

void zel_StepLine::setHelpText(const vc_String& text)
{
    VWindow::setStatusText(text.wstr());
    if (m_editField != nullptr)
        m_editField->setStatusText(text.wstr());
    if (m_arrows != nullptr)
        m_arrows->setStatusText(text.wstr());
}

// The text goes to the field in the user's form and comes back with a
// decimal point, through the number formats' narrow text.
void zel_StepLine::setText(const vc_String& text)
{
    if (m_editField == nullptr)
        return;
    zel_String number(text.asChar());
    ow_FormattedNumber::localize(number);
    m_editField->setText(vc_String(number.asChar()).wstr());
}

int zel_StepLine::getText(vc_String& text) const
{
    if (m_editField == nullptr)
        return 0;
    const std::wstring shown = m_editField->text();
    zel_String number(vc_String(shown.c_str()).asChar());
    ow_FormattedNumber::delocalize(number);
    text = vc_String(number.asChar());
    return int(shown.size());
}

vc_String zel_StepLine::valueText() const
{
    vc_String text;
    getText(text);
    return text;
}

void zel_StepLine::setValue(const zel_Float& value)
{
    if (m_valueList.wordNumber() > 0 && !m_valueList.isEmpty())
        return;
    wchar_t buffer[21] = {};
    value.format(m_precision, buffer, 20, m_unit.wstr().c_str());
    setText(vc_String(buffer));
}

void zel_StepLine::setInt(int value)
{
    if (m_valueList.wordNumber() > 0 && !m_valueList.isEmpty())
        return;
    setText(vc_String(std::to_wstring(value).c_str()));
}

zel_Float zel_StepLine::getValue() const
{
    const std::wstring text = valueText().wstr();
    return zel_Float(std::wcstod(text.c_str(), nullptr));
}

int zel_StepLine::getInt() const
{
    const std::wstring text = valueText().wstr();
    return int(std::wcstol(text.c_str(), nullptr, 10));
}

void zel_StepLine::setMagnitude(const zel_Magnitude& value)
{
    zel_Magnitude copy(value);
    const double shown = m_unit.isEmpty() ? double(copy.value()) : copy.valueIn(zel_UcString(m_unit.wstr().c_str()));
    wchar_t buffer[41] = {};
    zel_Float(shown).format(m_precision, buffer, 40, m_unit.wstr().c_str());
    setText(vc_String(buffer));
}

zel_Magnitude zel_StepLine::getMagnitude() const
{
    vc_String text = valueText();
    if (text.isEmpty())
        text = vc_String(L"0");
    vc_String unit = m_unit;
    if (unit.isEmpty()) {
        // An owner emptied the unit through unit(): a fault of the dialog,
        // written to the error file; the number still comes back.
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
            const std::wstring text = L"keine Einheit f\u00fcr Stepline obwohl als Magnitude verwendet" + name();
            errors->writeErrorFile(text.c_str());
        }
        unit = vc_String(L" ");
    }
    zel_Magnitude result;
    result.assign(zel_Magnitude(zel_UcString(text.wstr().c_str()), zel_UcString(unit.wstr().c_str())));
    return result;
}

int zel_StepLine::checkValue(double value)
{
    if (value == kNoValue)
        return 1;
    if (m_minimum <= value && value <= m_maximum) {
        getText(m_lastValidText);
        return 1;
    }
    if (beepHandler())
        beepHandler()();
    if (!m_lastValidText.isEmpty())
        setText(m_lastValidText);
    return 0;
}

void zel_StepLine::stepUp()
{
    stepBy(+1);
}

void zel_StepLine::stepDown()
{
    stepBy(-1);
}

void zel_StepLine::stepBy(int direction)
{
    if (m_editField == nullptr)
        return;
    const int words = m_valueList.isEmpty() ? 0 : m_valueList.wordNumber();
    if (words < 2) {
        vc_String text;
        getText(text);
        double value = text.asDouble();
        const std::wstring internal = text.wstr();
        const std::size_t point = internal.find(L'.');
        int decimals = 0;
        if (point != std::wstring::npos) {
            const std::size_t end = internal.find(L'.', point + 1);
            decimals = int((end == std::wstring::npos ? internal.size() : end) - point - 1);
        }
        if (m_step != 0) {
            value += direction * m_step;
        } else if (decimals > 0) {
            double unitOfLast = 1;
            for (int i = 0; i < decimals; ++i)
                unitOfLast /= 10;
            value += direction * unitOfLast;
        } else {
            value += direction;
            decimals = 0;
        }
        char buffer[200];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals > 150 ? 150 : decimals, value);
        setText(vc_String(buffer));
        checkValue(double(getValue()));
        return;
    }
    const int next = m_listIndex + direction;
    if (next < 0 || next >= words)
        return;
    m_listIndex = next;
    setText(m_valueList.word(m_listIndex));
    checkValue(double(getValue()));
}

void zel_StepLine::arrowMoved(int position)
{
    if (position < m_lastArrowPosition)
        stepUp();
    else
        stepDown();
    // The keyboard goes to the line's field, where the user types on.
    if (m_editField != nullptr)
        m_editField->setFocus();
    else
        setFocus();
    m_lastArrowPosition = position;
    if (m_notify)
        m_notify();
}

void zel_StepLine::selectAll()
{
    if (m_editField != nullptr)
        core().setSelection(m_editField->handle(), 0, -1, false);
}

void zel_StepLine::copy(int doIt)
{
    if (doIt == 0 || m_editField == nullptr)
        return;
    int start = 0;
    int end = 0;
    if (!core().selection(m_editField->handle(), start, end) || start == end)
        return;
    const std::wstring text = m_editField->text();
    const std::size_t from = std::min<std::size_t>(std::size_t(std::min(start, end)), text.size());
    const std::size_t to = std::min<std::size_t>(std::size_t(std::max(start, end)), text.size());
    core().setClipboardText(text.substr(from, to - from));
}

void zel_StepLine::paste(int doIt)
{
    if (doIt == 0 || m_editField == nullptr || m_editField->isReadOnly())
        return;
    std::wstring clip;
    if (!core().clipboardText(clip))
        return;
    std::wstring text = m_editField->text();
    int start = int(text.size());
    int end = start;
    core().selection(m_editField->handle(), start, end);
    const std::size_t from = std::min<std::size_t>(std::size_t(std::max(0, std::min(start, end))), text.size());
    const std::size_t to = std::min<std::size_t>(std::size_t(std::max(0, std::max(start, end))), text.size());
    text.replace(from, to - from, clip);
    // Pasting is typing: the field's limit of typed characters holds.
    if (!core().type(m_editField->handle(), text))
        return;
    const int caret = int(from + clip.size());
    core().setSelection(m_editField->handle(), caret, caret, true);
}

void zel_StepLine::enable()
{
    applyEnabled(true);
}

void zel_StepLine::disable()
{
    applyEnabled(false);
}

void zel_StepLine::applyEnabled(bool enabled)
{
    m_backgroundBrush =
        std::make_unique<VBrush>(VPattern::Background, VColor::Black, enabled ? VColor::White : VColor::ButtonFace);
    for (VWindow* child :
         {static_cast<VWindow*>(m_editField), static_cast<VWindow*>(m_arrows), static_cast<VWindow*>(this)})
        if (child != nullptr)
            enabled ? child->VWindow::enable() : child->VWindow::disable();
    layout();
    repaintNow();
}

void zel_StepLine::applyReadOnly(int readOnly, int textColour)
{
    if (m_editField == nullptr || m_arrows == nullptr)
        return;
    if (readOnly != 0) {
        m_arrows->hide();
        m_editField->setReadOnly(true);
        setBackground(m_faceBrush.get());
        m_editField->setTextColour(textColour);
    } else {
        m_arrows->show();
        m_editField->setReadOnly(false);
        setBackground(m_whiteBrush.get());
        if (textColour >= 0)
            m_editField->setTextColour(textColour);
    }
    layout();
    repaintNow();
}

void zel_StepLine::setReadOnly(int readOnly)
{
    applyReadOnly(readOnly, readOnly != 0 ? VColor::Black : -1);
}

void zel_StepLine::setReadOnlyGrey(int readOnly)
{
    applyReadOnly(readOnly, readOnly != 0 ? VColor::Grey : VColor::Black);
}

int zel_StepLine::keyPress(int key)
{
    switch (key) {
    case 9:
    case 0x4009:
    case 13:
    case 27:
    case 0x2025:
    case 0x2026:
    case 0x2027:
    case 0x2028:
        return parentWindow() != nullptr ? parentWindow()->keyPress(key) : 0;
    case 0x26:
        stepUp();
        return 1;
    case 0x28:
        stepDown();
        return 1;
    case 0x25:
    case 0x27:
    case 8:
    case '-':
    case '.':
        return 0;
    default:
        if (key >= '0' && key <= '9')
            return 0;
        return VControl::keyPress(key);
    }
}

int zel_StepLine::focusLost()
{
    const double value = double(getValue());
    if (checkValue(value) != 0 && m_notifyOnFocusLoss != 0 && m_notify)
        m_notify();
    return 1;
}

int zel_StepLine::defaultAction()
{
    const double value = double(getValue());
    if (checkValue(value) != 0 && m_notify)
        m_notify();
    return 1;
}

int zel_StepLine::paint()
{
    if (m_editField != nullptr && m_topBand != nullptr && m_bottomBand != nullptr) {
        m_editField->repaintNow();
        m_topBand->repaintNow();
        m_bottomBand->repaintNow();
    }
    if (m_arrows != nullptr && !m_arrows->isHidden())
        m_arrows->repaintNow();
    return 0;
}
