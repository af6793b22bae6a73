#pragma once
// zel_WaitDialog: the small progress dialog of the layer ("Waitsmallsize"
// of "igendlgb.vrf") with a row of step indicators and a status text; shown
// without a modal loop while its caller works.

#include "zel_InfoObject.h"

class zel_WaitDialog : public zel_InfoObject {
    V_CLASS(zel_WaitDialog)
public:
    static constexpr int kIndicators = 15;

    zel_WaitDialog();
    explicit zel_WaitDialog(VWindow* parent);
    ~zel_WaitDialog() override;

    // Loads the layout and builds the step indicators.
    void open();
    // Steps 0 to 14 show that many indicators, 100 all of them; other steps
    // keep the one shown. The text goes to the help line. Answers 1.
    int setProgress(int step, const vc_String& text);
    int step() const { return m_step; }
    const vc_String& progressText() const { return m_text; }
    // The indicator i (0 to 14); null until opened.
    VView* indicator(int i) const { return i >= 0 && i < kIndicators ? m_indicators[i] : nullptr; }

protected:
    // The layout the dialog opens.
    virtual const wchar_t* layoutName() const { return L"Waitsmallsize"; }
    void buildIndicators();
    void showIndicators();

    int32_t m_step = 0;
    vc_String m_text;
    std::array<VView*, kIndicators> m_indicators{};
    std::unique_ptr<VBrush> m_indicatorBrush;
};
