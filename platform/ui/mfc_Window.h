#pragma once
// Windows and controls of the dialog framework, on the user-interface core.
//
// A CWnd stands for a window of the core by its handle. Every operation may
// be called from any thread: the core carries it out on the user-interface
// thread while the caller waits (ui_Core.h). An operation on a window that
// no longer exists does nothing and answers FALSE, 0 or null.

#include "mfc_MessageMap.h"
#include "mfc_String.h"
#include "mfc_Types.h"
#include "ui_Core.h"

#include <map>
#include <memory>
#include <mutex>

class CMenu;
class CDataExchange;

struct RECT {
    int left;
    int top;
    int right;
    int bottom;
};
using LPRECT = RECT*;

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    operator LPRECT() { return this; }
};

class CWnd : public CCmdTarget, public ui::WindowHandler {
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = 0;
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The permanent object of the handle (a dialog, a control bound by
    // DDX_Control); null when there is none.
    static CWnd* FromHandlePermanent(HWND window);
    // Makes this object the permanent one of the handle; Detach ends that.
    BOOL Attach(HWND window);
    HWND Detach();

    // The control of this dialog with the id: its permanent object, or one
    // that this object keeps until it is destroyed. Null when there is none.
    CWnd* GetDlgItem(int id) const;

    BOOL EnableWindow(BOOL enable = TRUE);  // nonzero when it was disabled before
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(BOOL show);
    BOOL IsWindowVisible() const;
    void SetWindowText(LPCTSTR text);
    int GetWindowText(CString& text) const;
    void SetDlgItemText(int id, LPCTSTR text);
    CWnd* SetFocus();
    BOOL IsIconic() const;
    void GetClientRect(LPRECT rect) const;
    HICON SetIcon(HICON icon, BOOL big);
    HICON GetIcon(BOOL big) const;
    // The window's system menu; null when the window has none.
    CMenu* GetSystemMenu(BOOL revert);

    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* timerProc);
    BOOL KillTimer(UINT_PTR id);

    // Data exchange between the controls and the members: toward the members
    // with validation when save is TRUE. FALSE when a validation failed.
    BOOL UpdateData(BOOL save = TRUE);

    // ui::WindowHandler.
    std::intptr_t handleMessage(HWND window, const ui::Message& message) override;

protected:
    virtual void DoDataExchange(CDataExchange* exchange);
    // What happens to a message that no entry of the message map takes.
    virtual LRESULT DefaultHandling(const ui::Message& message);

    afx_msg void OnSysCommand(UINT id, LPARAM param);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);

    std::unique_ptr<CMenu> m_systemMenu;

private:
    mutable std::mutex m_itemsLock;
    mutable std::map<HWND, std::unique_ptr<CWnd>> m_items;  // temporary control objects
};

class CEdit : public CWnd {
public:
    // Positions beyond the text stand for its end; unless noScroll, the caret
    // is scrolled into view.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
};

class CMenu {
public:
    explicit CMenu(HWND window) : m_window(window) {}
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);

private:
    HWND m_window;
};

// The drawing surface of a paint.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* window) : m_window(window ? window->m_hWnd : 0) {}
    BOOL DrawIcon(int x, int y, HICON icon);

private:
    HWND m_window;
};
