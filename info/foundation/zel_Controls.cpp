#include "zel_EditLines.h"
#include "zel_SheetButton.h"
#include "zel_SldView.h"
#include "zel_StepLine.h"

V_CLASS_DEFINE(zel_StepLine, VControl)
V_CLASS_DEFINE(zel_SheetButton, VControl)
V_CLASS_DEFINE(zel_SldView, VWindow)
V_CLASS_DEFINE(zel_InfoLine, zel_Dialog)
V_CLASS_DEFINE(zel_TipHelp, VObject)
V_CLASS_DEFINE(zel_NoFocus, VPopupWindow)

// ===== zel_StepLine =====

zel_StepLine::zel_StepLine() = default;

zel_StepLine::zel_StepLine(const VFrame& frame, VWindow* owner, int) : zel_StepLine()
{
    create(owner, frame, ui::style::Visible);
}

void zel_StepLine::created()
{
    // The edit field fills the step line but for the room of its buttons.
    const VFrame own = frame();
    m_editField = new VEditLine(VFrame{0, 0, std::max(0, own.width - 16), own.height}, this);
}

void zel_StepLine::setValueText(const vc_String& text)
{
    if (m_editField != nullptr)
        m_editField->setText(text.wstr());
}

vc_String zel_StepLine::valueText() const
{
    return m_editField != nullptr ? vc_String(m_editField->text()) : vc_String();
}

void zel_StepLine::setValueList(const vc_TokenString& values)
{
    m_valueList = vc_TokenString(values, vc_String(L":"));
    if (m_valueList.wordNumber() > 0 && !m_valueList.isEmpty())
        setValueText(m_valueList.word(0));
}

void zel_StepLine::setStatusText(const vc_String& text)
{
    VWindow::setStatusText(text.wstr());
    if (m_editField != nullptr)
        m_editField->setStatusText(text.wstr());
}

void zel_StepLine::setForeground(int colourNumber)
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

// ===== zel_SheetButton =====

zel_SheetButton::zel_SheetButton()
{
    // Clicked like a push button.
    setKind(ui::ControlKind::PushButton);
}

void zel_SheetButton::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    core().setPressed(handle(), pressed);
    repaintNow();
}

int zel_SheetButton::clicked()
{
    if (!m_onClick)
        return 0;
    auto handler = m_onClick;
    handler();
    return 1;
}

// ===== the others =====

zel_SldView::zel_SldView() = default;
