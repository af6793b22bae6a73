// The information program's error manager (see zel_InfoErrorManager.h).
#include "zel_InfoErrorManager.h"

#include "CatalogSelectorLibrary.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "vc_String.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_UcString.h"
#include "zel_WaitCancelDialog.h"

namespace zel_InfoErrorManager_cpp {

// A step that keeps the indicators as they are (a status text).
constexpr int kKeepStep = 50;
constexpr int kAllSteps = 100;

}  // namespace zel_InfoErrorManager_cpp

namespace zie = zel_InfoErrorManager_cpp;

zel_InfoErrorManager::zel_InfoErrorManager() = default;

zel_InfoErrorManager::~zel_InfoErrorManager()
{
    closeWait();
}

bool zel_InfoErrorManager::waitsShown()
{
    return giu_GuiContext::instance().mainView() != nullptr && ui::Core::instance().isUiThread();
}

void zel_InfoErrorManager::showWait(int step, const wchar_t* text)
{
    ui::Core& core = ui::Core::instance();
    if (m_wait == nullptr) {
        m_focusBefore = core.focus();
        m_wait = std::make_unique<zel_WaitCancelDialog>(giu_GuiContext::instance().dialogParent());
        m_wait->open();
        m_wait->restorePlacement(true);
    }
    if (m_waitClose == nullptr)
        m_waitClose = std::make_unique<VTimer>([this] { closeWait(); });
    // Restarted by every text: it runs out only once the program waits for
    // the user again.
    m_waitClose->startOnce(kWaitLingerMs);
    m_wait->setProgress(step, vc_String(text != nullptr ? text : L""));
}

void zel_InfoErrorManager::endWait()
{
    ui::Core& core = ui::Core::instance();
    if (m_wait != nullptr && core.focus() == m_wait->handle() && m_focusBefore != 0 &&
        core.info(m_focusBefore) != nullptr)
        core.setFocus(m_focusBefore);
    m_focusBefore = 0;
}

void zel_InfoErrorManager::closeWait()
{
    if (m_wait == nullptr)
        return;
    endWait();
    m_wait.reset();
}

void zel_InfoErrorManager::beginWait(const wchar_t* title)
{
    if (!waitsShown()) {
        zel_ErrorManager::beginWait(title);
        return;
    }
    showWait(0, title);
}

void zel_InfoErrorManager::waitProgress(const wchar_t* text, int32_t count)
{
    if (!waitsShown()) {
        zel_ErrorManager::waitProgress(text, count);
        return;
    }
    showWait(count, text);
    if (count == zie::kAllSteps)
        endWait();
}

void zel_InfoErrorManager::waitText(const wchar_t* text)
{
    if (!waitsShown()) {
        zel_ErrorManager::waitText(text);
        return;
    }
    const bool empty = text == nullptr || *text == 0;
    // An empty final text of a run that showed nothing has nothing to show;
    // one that showed its steps says that it is over.
    if (m_wait == nullptr && empty)
        return;
    showWait(zie::kAllSteps, empty ? zel_LangInterface::langStr(vc_String(L"WAIT_READY")).asWChar() : text);
    endWait();
}

void zel_InfoErrorManager::statusText(const wchar_t* text)
{
    if (!waitsShown()) {
        zel_ErrorManager::statusText(text);
        return;
    }
    if (m_wait == nullptr && (text == nullptr || *text == 0))
        return;
    showWait(zie::kKeepStep, text);
}

bool zel_InfoErrorManager::waitCancelled()
{
    if (m_wait == nullptr || !waitsShown())
        return zel_ErrorManager::waitCancelled();
    m_waitClose->startOnce(kWaitLingerMs);
    // The user's Escape reaches the display only while the screen is given
    // its turn.
    ui::Core::instance().catchUp(m_wait->handle(), true);
    return m_wait != nullptr && m_wait->cancelRequested() != 0;
}

void zel_InfoErrorManager::showLockPauseCursor(bool on)
{
    if (!waitsShown() || on == m_pauseCursorOn)
        return;
    ui::Core& core = ui::Core::instance();
    if (on)
        m_busyBeforePause = core.isBusy();
    m_pauseCursorOn = on;
    core.setBusy(on || m_busyBeforePause);
}

bool zel_InfoErrorManager::box(const wchar_t* text, const wchar_t* title)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr || text == nullptr || *text == 0)
        return false;
    // Without arguments the text is shown as it stands: a "%" in it is no
    // directive and a long path is not shortened.
    view->infoBox(title, text, zel_MessageArgs());
    return true;
}

bool zel_InfoErrorManager::confirm(const zel_UcString& message, int32_t style)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr || message.length() == 0)
        return zel_ErrorManager::confirm(message, style);
    // Without arguments the text is asked as it stands.
    return view->askYesNo(true, nullptr, message.asWChar(), zel_MessageArgs());
}

void zel_InfoErrorManager::showText(const wchar_t* text)
{
    if (!box(text, nullptr))
        zel_ErrorManager::showText(text);
}

void zel_InfoErrorManager::showMessage(const wchar_t* text)
{
    if (!box(text, nullptr))
        zel_ErrorManager::showMessage(text);
}

void zel_InfoErrorManager::reportAndShow(const zel_UcString& text)
{
    if (giu_GuiContext::instance().mainView() == nullptr) {
        zel_ErrorManager::reportAndShow(text);
        return;
    }
    report(text);
    box(text.asWChar(), nullptr);
}

void zel_InfoErrorManager::messageBox(const wchar_t* text, const wchar_t* title, int32_t style)
{
    if (!box(text, title))
        zel_ErrorManager::messageBox(text, title, style);
}

int32_t zel_InfoErrorManager::selectCatalogItems(const vc_String& filter1, const vc_String& filter2,
                                                 vc_Collection<vc_TokenString>& preset,
                                                 vc_Collection<vc_Collection<vc_TokenString>>& items,
                                                 vc_Collection<vc_String>* rights1, vc_Collection<vc_String>* rights2,
                                                 const zel_UcString& userName, const wchar_t* userUid,
                                                 const vc_TokenString& selectorTokens, const vc_String& text,
                                                 const vc_TokenString* fields)
{
    return mfc_quickMultiSelektor(filter1.asWChar(), filter2.asWChar(), preset, items, rights1, rights2,
                                  userName.asWChar(), userUid, selectorTokens, text.asWChar(), fields);
}

int32_t zel_InfoErrorManager::updateCatalogData(const vc_String& filter,
                                                vc_Collection<vc_Collection<vc_TokenString>>& items, int32_t flag,
                                                const vc_String& keyField, vc_Collection<vc_String>* rights1,
                                                vc_Collection<vc_String>* rights2, const zel_UcString& userName,
                                                const wchar_t* userUid, const vc_TokenString& selectorTokens)
{
    return mfc_updateCatalogData(filter.asWChar(), items, flag, keyField.asWChar(), rights1, rights2,
                                 userName.asWChar(), userUid, selectorTokens);
}
