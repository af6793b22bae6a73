#pragma once
// zel_SheetButton: a sheet (tab) button of an information dialog.

#include "kit.h"

#include <functional>

class zel_SheetButton : public VControl {
    V_CLASS(zel_SheetButton)
public:
    zel_SheetButton();

    // Sets the pressed state and repaints only when it changes.
    void setPressed(bool pressed);
    bool isPressed() const { return m_pressed; }
    void uponClick(std::function<void()> handler) { m_onClick = std::move(handler); }
    int clicked() override;

private:
    bool m_pressed = false;
    std::function<void()> m_onClick;
};
