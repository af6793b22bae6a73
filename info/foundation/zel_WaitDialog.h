#pragma once
// zel_WaitDialog: the small progress dialog of the layer ("Waitsmallsize"
// of "igendlgb.vrf") that long operations show while they work: a text line
// (the layout's help line) and a row of 15 blue indicator squares that fill
// from left to right. It is shown without a modal loop: the caller's work
// keeps the user-interface thread, so every step repaints the dialog at
// once.
//
// Callers make it with an owner (giu_GuiContext::dialogParent), open it,
// report steps with a language text (1, 3, 7, ... and 100 at the end) and
// delete it. Steps 0 to 14 show that many indicators, 100 all fifteen;
// steps 15 to 99 and above 100 change the text only.

#include "zel_InfoObject.h"

#include <array>
#include <memory>

class zel_WaitDialog : public zel_InfoObject {
    V_CLASS(zel_WaitDialog)
public:
    static constexpr int kIndicators = 15;
    // The frame of indicator k (1 to 15) in the dialog's client area.
    static VFrame indicatorFrame(int k) { return VFrame{16 + 25 * (k - 1), 11, 18, 18}; }

    // Without owner: the class table's form.
    zel_WaitDialog();
    explicit zel_WaitDialog(VWindow* owner);
    // With an owner, the newest window of the modal stack is brought back
    // to the front.
    ~zel_WaitDialog() override;

    // Loads the layout, makes the indicators (hidden), wires the standard
    // controls and sets the busy text "testwait". Once, after construction.
    void open();
    // Keeps the text and shows it in the help line; a step below 15 or 100
    // becomes the current step; repaints at once. Answers 1.
    int setProgress(int step, const vc_String& text);
    // Shows the indicators up to the current step and hides the others;
    // an indicator shown already stays as it is. Answers 1.
    int showSteps();

    int step() const { return m_currentStep; }
    const vc_String& progressText() const { return m_progressText; }
    // Indicator i (0 to 14); null until opened.
    VView* indicator(int i) const { return i >= 0 && i < kIndicators ? m_indicators[i] : nullptr; }
    const VBrush* indicatorBrush() const { return m_indicatorBrush.get(); }

protected:
    // The layout the dialog opens.
    virtual const wchar_t* layoutName() const { return L"Waitsmallsize"; }

private:
    int32_t m_currentStep = 0;
    vc_String m_progressText;
    std::array<VView*, kIndicators> m_indicators{};
    std::unique_ptr<VBrush> m_indicatorBrush;
};
