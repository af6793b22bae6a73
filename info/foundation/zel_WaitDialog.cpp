#include "zel_WaitDialog.h"

V_CLASS_DEFINE(zel_WaitDialog, zel_InfoObject)

zel_WaitDialog::zel_WaitDialog() = default;

zel_WaitDialog::zel_WaitDialog(VWindow* parent) : zel_InfoObject(parent) {}

zel_WaitDialog::~zel_WaitDialog()
{
    // The indicators go with the window, before the brush they show.
    while (!childWindows().empty())
        delete childWindows().back();
}

void zel_WaitDialog::open()
{
    loadDialog(L"igendlgb.vrf", layoutName());
    buildIndicators();
    bindStandardControls(nullptr);
}

void zel_WaitDialog::buildIndicators()
{
    if (!exists())
        return;
    m_indicatorBrush = std::make_unique<VBrush>(VPattern::Solid, VColor::Blue, VColor::Blue);
    for (int i = 0; i < kIndicators; ++i) {
        auto* indicator = new VView(VFrame{16 + 25 * i, 16, 18, 28}, this, 0);
        indicator->setBackground(m_indicatorBrush.get());
        indicator->hide();
        m_indicators[i] = indicator;
    }
}

void zel_WaitDialog::showIndicators()
{
    for (int i = 1; i <= kIndicators; ++i) {
        VView* indicator = m_indicators[i - 1];
        if (indicator == nullptr)
            continue;
        if (m_step < i) {
            if (!indicator->isHidden()) {
                indicator->hide();
                indicator->repaintNow();
            }
        } else if (indicator->isHidden()) {
            indicator->show();
            indicator->raise();
        }
    }
}

int zel_WaitDialog::setProgress(int step, const vc_String& text)
{
    const int previous = m_step;
    m_text = text;
    setStatus(text);
    if (step < 15 || step == 100)
        m_step = step;
    if (m_step != previous)
        showIndicators();
    showStatus(text.wstr());
    repaintNow();
    return 1;
}
