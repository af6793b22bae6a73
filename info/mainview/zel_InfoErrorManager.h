#pragma once
// zel_InfoErrorManager: the error manager of the information program. What
// the lower layers mean for the user (a refusal, "nothing found", why a
// command did not do its work) is shown in a box of the main view instead of
// on a console nobody reads; reports still go to the error file as the base
// writes them. The waits of long runs (their title, steps, status texts and
// final text) show in the program's wait display, from which Escape asks to
// cancel. Without a main view it behaves as the base manager. The
// catalogue choice and update asked of the manager (the main view's import
// from SAP) go to the process's catalogue library, whose multiple choice is
// the program's own dialog.

#include "zel_ErrorManager.h"

#include <cstdint>
#include <memory>

class VTimer;
class zel_WaitCancelDialog;

class zel_InfoErrorManager : public zel_ErrorManager {
public:
    zel_InfoErrorManager();
    ~zel_InfoErrorManager() override;

    // The wait display: a window of its own ("Please wait", fifteen step
    // indicators and the text), opened by the first wait text of a run (its
    // title, a step or a status text) on the window dialogs open on, and
    // shown while the run keeps the program busy. The final text (waitText,
    // or step 100) shows all indicators and gives the keyboard back; the
    // display closes itself a moment after its last text once the program
    // waits for the user again, so that the final text can be read and a
    // run that never ends its wait leaves nothing behind. Off the
    // user-interface thread, or without a main view, the base's console.
    void beginWait(const wchar_t* title) override;
    void waitProgress(const wchar_t* text, int32_t count) override;
    void waitText(const wchar_t* text) override;
    void statusText(const wchar_t* text) override;
    // True once the user pressed Escape in the wait display (its input is
    // taken meanwhile, any other window's is not).
    bool waitCancelled() override;
    // The wait display shown now; null when none.
    zel_WaitCancelDialog* waitDisplay() const { return m_wait.get(); }
    // How long the display stays after its last text, in milliseconds.
    static constexpr int kWaitLingerMs = 1500;

    // The lock wait's pause shows the busy cursor on the user-interface
    // thread while a main view is up; the cursor before it comes back after.
    void showLockPauseCursor(bool on) override;

    void showText(const wchar_t* text) override;
    void showMessage(const wchar_t* text) override;
    void reportAndShow(const zel_UcString& text) override;
    void messageBox(const wchar_t* text, const wchar_t* title, int32_t style) override;
    // A question is asked in a yes/no box of the main view (Yes the
    // default): on the console it would be answered yes unseen.
    bool confirm(const zel_UcString& message, int32_t style) override;
    int32_t selectCatalogItems(const vc_String& filter1, const vc_String& filter2,
                               vc_Collection<vc_TokenString>& preset,
                               vc_Collection<vc_Collection<vc_TokenString>>& items, vc_Collection<vc_String>* rights1,
                               vc_Collection<vc_String>* rights2, const zel_UcString& userName, const wchar_t* userUid,
                               const vc_TokenString& selectorTokens, const vc_String& text,
                               const vc_TokenString* fields) override;
    int32_t updateCatalogData(const vc_String& filter, vc_Collection<vc_Collection<vc_TokenString>>& items,
                              int32_t flag, const vc_String& keyField, vc_Collection<vc_String>* rights1,
                              vc_Collection<vc_String>* rights2, const zel_UcString& userName, const wchar_t* userUid,
                              const vc_TokenString& selectorTokens) override;

private:
    // True when a main view showed the text.
    static bool box(const wchar_t* text, const wchar_t* title);
    // Whether the wait display can be shown: a main view, the user-interface thread.
    static bool waitsShown();
    // Shows the text (and the step: 0 to 14, or 100; other steps keep the
    // one shown) in the wait display, opened when none is.
    void showWait(int step, const wchar_t* text);
    // The run is over: the keyboard goes back to where it was.
    void endWait();
    void closeWait();

    std::unique_ptr<zel_WaitCancelDialog> m_wait;
    std::unique_ptr<VTimer> m_waitClose;
    std::uint32_t m_focusBefore = 0;  // the kit window that had the keyboard
    bool m_pauseCursorOn = false;
    bool m_busyBeforePause = false;  // the cursor the pause replaced
};
