#pragma once
// The benchmark dialog: the database and project names, the loop interval,
// the single, loop and stop buttons, the loop timer and the log pane; and the
// about box reached through the system menu.
//
// Runs: at most one worker at a time; a start while one runs is ignored. The
// worker's calls into the window (log lines, button states) are carried out
// on the user-interface thread, each before the worker goes on. From the
// start of a run to its end, successful or not, the status line says
// "Benchmark running..." and the cursor is the busy one: the extraction
// itself logs nothing for as long as it takes.
//
// Closing while a run is under way: the dialog stays until the run has ended
// (Close still validates first); the loop timer stops at once and no new run
// starts. So the session is never closed under a running worker.

#include "mfc.h"
#include "vc_String.h"

#include "VskrBenchRun.h"

#include <cstdint>
#include <memory>

namespace win {
class Thread;
}

class CAboutDlg : public CDialogEx {
public:
    explicit CAboutDlg(const CString& title);

    CString aboutTitle;

protected:
    BOOL OnInitDialog() override;
};

class CVskrBenchDlg : public CDialogEx {
public:
    explicit CVskrBenchDlg(CWnd* parent = nullptr);
    // Waits for a run that is still under way.
    ~CVskrBenchDlg() override;

    // The loop timer's id.
    static constexpr UINT_PTR kLoopTimer = 1234;

    // Adds one line to the log pane: CR LF and the line after the pane's
    // text, caret and view at the end. Any thread.
    void appendLog(const vc_String& line);

    // The worker's side (any thread). The names and button states as they
    // stand; false when the window is gone.
    bool runInputs(vc_String& db, vc_String& project, VskrBenchButtons& buttons);
    // Enables or disables the three buttons, one call each.
    void setRunButtons(bool enabled);
    // The end of a run: the buttons back as they were, workerThread cleared,
    // and a close that waited for the run carried out.
    void runEnded(const VskrBenchButtons& buttons);
    // Waits until the worker has ended (user-interface thread, after the
    // dialog has ended: the worker's calls into the window then fail at once).
    void waitForWorker();
    // A close was asked for while a run was under way.
    bool closePending() const { return m_closePending; }

    HICON iconHandle;
    HINSTANCE moduleInstance;
    CEdit logEdit;
    std::int32_t loopMinutes = 0;
    std::uint32_t aboutLanguage;
    vc_String dbName;
    vc_String projectName;
    std::unique_ptr<win::Thread> workerThread;
    std::uint32_t workerThreadId = 0;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnSysCommand(UINT id, LPARAM param);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void onDbNameChanged();
    afx_msg void onProjectNameChanged();
    afx_msg void onStartSingle();
    afx_msg void onStartLoop();
    afx_msg void onStopLoop();
    afx_msg void OnTimer(UINT_PTR id);

    DECLARE_MESSAGE_MAP()

private:
    void startRun();
    void updateStartSingle();
    void enableButton(int id, bool enabled);
    void closeAfterRun(int result);
    // The status line and the busy cursor (user-interface thread).
    void showRunUnderWay(bool underWay);

    std::unique_ptr<win::Thread> m_endedWorker;  // joined before the next start
    // The window as the worker knows it: set before the worker starts, so
    // the worker never reads the handle that the dialog's end clears.
    HWND m_runWindow = 0;
    bool m_closePending = false;
    bool m_busyShown = false;  // this dialog turned the busy cursor on
    int m_closeResult = IDCANCEL;
};

// Reads "LOOP": an integer, held to 1..30 (missing or no number gives 1).
std::int32_t loopMinutesFromText(const vc_String& text);
