#include "zel_WaitCancelDialog.h"

#include "ui_Core.h"

V_CLASS_DEFINE(zel_WaitCancelDialog, zel_InfoObject)

zel_WaitCancelDialog::zel_WaitCancelDialog() = default;

zel_WaitCancelDialog::zel_WaitCancelDialog(VWindow* parent) : zel_InfoObject(parent) {}

zel_WaitCancelDialog::~zel_WaitCancelDialog()
{
    // The indicators go with the window, before the brush they show.
    while (!childWindows().empty())
        delete childWindows().back();
}

void zel_WaitCancelDialog::open()
{
    loadDialog(L"igendlgb.vrf", L"Wait");
    if (exists()) {
        m_indicatorBrush = std::make_unique<VBrush>(VPattern::Solid, VColor::Blue, VColor::Blue);
        for (int i = 0; i < kIndicators; ++i) {
            auto* indicator = new VView(VFrame{16 + 25 * i, 16, 18, 28}, this, 0);
            indicator->setBackground(m_indicatorBrush.get());
            indicator->hide();
            m_indicators[i] = indicator;
        }
    }
    bindStandardControls(nullptr);
    setStatus(L"testwait");
    // The notifier gives it the keyboard (before it is shown).
    core().setFocus(handle());
    // A press before the dialog opened does not count.
    core().asyncKeyState(ui::kKeyEscape);
}

int zel_WaitCancelDialog::setProgress(int step, const vc_String& text)
{
    const int previous = m_step;
    m_text = text;
    setStatus(text);
    if (step < 15 || step == 100)
        m_step = step;
    if (m_step != previous) {
        for (int i = 1; i <= kIndicators; ++i) {
            VView* indicator = m_indicators[i - 1];
            if (indicator == nullptr)
                continue;
            if (m_step < i) {
                indicator->hide();
                indicator->repaintNow();
            } else if (indicator->isHidden()) {
                indicator->show();
                indicator->raise();
            }
        }
    }
    showStatus(text.wstr());
    repaintNow();
    // The window system shows the changes only in its turn, which the
    // caller's work keeps it from: it is given one here (the user's input
    // waits; cancelRequested takes the display's).
    ui::Core::instance().catchUp(handle());
    return 1;
}

int zel_WaitCancelDialog::cancelRequested()
{
    if (m_cancelRequested == 0 && core().asyncKeyState(ui::kKeyEscape) > 0)
        m_cancelRequested = 1;
    return m_cancelRequested;
}
