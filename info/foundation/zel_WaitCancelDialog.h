#pragma once
// zel_WaitCancelDialog: a small progress window for long runs that the user
// may cancel with the Escape key: fifteen blue step indicators, a status text
// in its help line, and a cancel request read from the keyboard. It is shown
// without a modal loop: the caller keeps running and reports progress.

#include "zel_InfoObject.h"

#include <array>
#include <memory>

class zel_WaitCancelDialog : public zel_InfoObject {
    V_CLASS(zel_WaitCancelDialog)
public:
    static constexpr int kIndicators = 15;

    zel_WaitCancelDialog();
    explicit zel_WaitCancelDialog(VWindow* parent);
    // Deleting the dialog closes its window.
    ~zel_WaitCancelDialog() override;

    // Loads the layout "Wait" of "igendlgb.vrf", builds the indicators, wires
    // the standard controls, sets the status "testwait", takes the keyboard
    // focus and forgets an Escape pressed before; the caller then places and
    // shows it (restorePlacement).
    void open();
    // Steps 0 to 14 show that many indicators, 100 all fifteen; other steps
    // keep the one shown. The text goes to the help line. Answers 1.
    int setProgress(int step, const vc_String& text);
    // 1 once Escape was pressed (and released) since open; stays 1.
    int cancelRequested();

    int step() const { return m_step; }
    const vc_String& progressText() const { return m_text; }
    // Indicator i (0 to 14); null until opened.
    VView* indicator(int i) const { return i >= 0 && i < kIndicators ? m_indicators[i] : nullptr; }

private:
    int32_t m_step = 0;
    vc_String m_text;
    std::array<VView*, kIndicators> m_indicators{};
    std::unique_ptr<VBrush> m_indicatorBrush;
    int32_t m_cancelRequested = 0;
};
