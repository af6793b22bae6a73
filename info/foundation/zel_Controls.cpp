#include "zel_EditLines.h"
#include "zel_SheetButton.h"
#include "zel_SldView.h"
#include "zel_StepLine.h"

V_CLASS_DEFINE(zel_StepLine, VControl)
V_CLASS_DEFINE(zel_SheetButton, VControl)
V_CLASS_DEFINE(zel_SldView, VWindow)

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
