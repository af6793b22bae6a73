#include "zel_WaitDialog.h"

#include "kit_Notifier.h"
#include "ui_Core.h"

#include <vector>

V_CLASS_DEFINE(zel_WaitDialog, zel_InfoObject)

namespace zel_WaitDialog_cpp {

// The window and everything in it painted at once, parents before children.
void repaintAll(VWindow* window)
{
    window->repaintNow();
    const std::vector<VWindow*> children = window->childWindows();
    for (VWindow* child : children)
        repaintAll(child);
}

}  // namespace zel_WaitDialog_cpp

zel_WaitDialog::zel_WaitDialog() = default;

zel_WaitDialog::zel_WaitDialog(VWindow* owner) : zel_InfoObject(owner) {}

zel_WaitDialog::~zel_WaitDialog()
{
    // The indicators go with the window, before the brush they show.
    while (!childWindows().empty())
        delete childWindows().back();
    m_indicators.fill(nullptr);
    m_indicatorBrush.reset();
    if (owner() == nullptr)
        return;
    // The dialog the user worked in before comes back to the front.
    VNotifier& kit = VNotifier::instance();
    if (!kit.hasModalStack())
        return;
    VWindow* newest = kit.modalTop();
    if (newest != nullptr && newest != this && VWindow::isLive(newest)) {
        newest->raise();
        newest->show();
        newest->repaintNow();
    }
}

void zel_WaitDialog::open()
{
    loadDialog(L"igendlgb.vrf", layoutName());
    // Without a layout there is no window to hold the indicators.
    if (exists()) {
        m_indicatorBrush = std::make_unique<VBrush>(VPattern::Solid, VColor::Blue, VColor::Blue);
        for (int k = 1; k <= kIndicators; ++k) {
            auto* indicator = new VView(indicatorFrame(k), this, 0);
            indicator->setBackground(m_indicatorBrush.get());
            indicator->hide();
            m_indicators[k - 1] = indicator;
        }
    }
    bindStandardControls(nullptr);
    setStatus(L"testwait");
}

int zel_WaitDialog::showSteps()
{
    for (int k = 1; k <= kIndicators; ++k) {
        VView* indicator = m_indicators[k - 1];
        if (indicator == nullptr)
            continue;
        if (m_currentStep < k) {
            indicator->hide();
        } else if (indicator->isHidden()) {
            indicator->show();
            indicator->raise();
        }
    }
    return 1;
}

int zel_WaitDialog::setProgress(int step, const vc_String& text)
{
    const int previous = m_currentStep;
    m_progressText = text;
    setStatus(text);
    if (step < 15 || step == 100)
        m_currentStep = step;
    if (m_currentStep != previous)
        showSteps();
    showStatus(m_progressText.wstr());
    zel_WaitDialog_cpp::repaintAll(this);
    // The window system puts a window on the screen and shows its changes
    // only in its turn, which the caller's work keeps it from: it is given
    // one here (the user's input waits).
    ui::Core::instance().catchUp(handle());
    return 1;
}
