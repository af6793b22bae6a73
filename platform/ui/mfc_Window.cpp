#include "mfc_Window.h"

#include "mfc_Dialog.h"

namespace {

ui::Core& core()
{
    return ui::Core::instance();
}

// The permanent objects of handles. Any thread may look a handle up.
std::mutex& permanentLock()
{
    static std::mutex lock;
    return lock;
}

std::map<HWND, CWnd*>& permanentMap()
{
    static std::map<HWND, CWnd*> map;
    return map;
}

}  // namespace

// ===== message maps =====

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{ui::MsgKind::None, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

bool CCmdTarget::dispatchToMap(const ui::Message& message, LRESULT& answer)
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr; map = map->baseMap ? map->baseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->entries; entry->invoke != nullptr; ++entry) {
            if (entry->kind != message.kind)
                continue;
            if (message.kind == ui::MsgKind::Command && (entry->id != message.id || entry->code != message.code))
                continue;
            answer = entry->invoke(this, message);
            return true;
        }
    }
    return false;
}

// ===== CWnd =====

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (m_hWnd != 0)
        core().releaseHandler(m_hWnd, this);
    Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    std::lock_guard<std::mutex> lock(permanentLock());
    auto found = permanentMap().find(window);
    return found == permanentMap().end() ? nullptr : found->second;
}

BOOL CWnd::Attach(HWND window)
{
    if (window == 0 || m_hWnd != 0)
        return FALSE;
    std::lock_guard<std::mutex> lock(permanentLock());
    if (permanentMap().count(window) != 0)
        return FALSE;
    permanentMap()[window] = this;
    m_hWnd = window;
    return TRUE;
}

HWND CWnd::Detach()
{
    const HWND window = m_hWnd;
    if (window == 0)
        return 0;
    {
        std::lock_guard<std::mutex> lock(permanentLock());
        auto found = permanentMap().find(window);
        if (found != permanentMap().end() && found->second == this)
            permanentMap().erase(found);
    }
    m_hWnd = 0;
    m_systemMenu.reset();
    return window;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    const HWND item = core().dialogItem(m_hWnd, id);
    if (item == 0)
        return nullptr;
    if (CWnd* permanent = FromHandlePermanent(item))
        return permanent;
    // Kept until this object goes, so that a pointer handed to another thread
    // stays valid while that thread may use it.
    std::lock_guard<std::mutex> lock(m_itemsLock);
    std::unique_ptr<CWnd>& temporary = m_items[item];
    if (!temporary) {
        temporary = std::make_unique<CWnd>();
        temporary->m_hWnd = item;
    }
    return temporary.get();
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    const bool wasEnabled = core().isEnabled(m_hWnd);
    if (!core().enable(m_hWnd, enable != FALSE))
        return FALSE;
    return wasEnabled ? FALSE : TRUE;
}

BOOL CWnd::IsWindowEnabled() const
{
    return core().isEnabled(m_hWnd) ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(BOOL show)
{
    const bool wasVisible = core().isVisible(m_hWnd);
    core().show(m_hWnd, show != FALSE);
    return wasVisible ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const
{
    return core().isVisible(m_hWnd) ? TRUE : FALSE;
}

void CWnd::SetWindowText(LPCTSTR text)
{
    core().setText(m_hWnd, text ? text : L"");
}

int CWnd::GetWindowText(CString& text) const
{
    std::wstring current;
    core().getText(m_hWnd, current);
    text = CString(current);
    return text.GetLength();
}

void CWnd::SetDlgItemText(int id, LPCTSTR text)
{
    core().setText(core().dialogItem(m_hWnd, id), text ? text : L"");
}

CWnd* CWnd::SetFocus()
{
    core().setFocus(m_hWnd);
    return nullptr;
}

BOOL CWnd::IsIconic() const
{
    return core().isIconic(m_hWnd) ? TRUE : FALSE;
}

void CWnd::GetClientRect(LPRECT rect) const
{
    const ui::Size size = core().clientSize(m_hWnd);
    *rect = RECT{0, 0, size.width, size.height};
}

HICON CWnd::SetIcon(HICON icon, BOOL big)
{
    const HICON previous = core().icon(m_hWnd, big != FALSE);
    core().setIcon(m_hWnd, big != FALSE, icon);
    return previous;
}

HICON CWnd::GetIcon(BOOL big) const
{
    return core().icon(m_hWnd, big != FALSE);
}

CMenu* CWnd::GetSystemMenu(BOOL /*revert*/)
{
    const ui::WindowInfo* window = core().isUiThread() ? core().info(m_hWnd) : nullptr;
    if (window == nullptr || (window->style & ui::style::SysMenu) == 0)
        return nullptr;
    if (!m_systemMenu)
        m_systemMenu = std::make_unique<CMenu>(m_hWnd);
    return m_systemMenu.get();
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void* /*timerProc*/)
{
    return core().setTimer(m_hWnd, id, elapseMs) ? id : 0;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    return core().killTimer(m_hWnd, id) ? TRUE : FALSE;
}

BOOL CWnd::UpdateData(BOOL save)
{
    CDataExchange exchange(this, save);
    try {
        DoDataExchange(&exchange);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

std::intptr_t CWnd::handleMessage(HWND, const ui::Message& message)
{
    LRESULT answer = 0;
    if (dispatchToMap(message, answer))
        return answer;
    return DefaultHandling(message);
}

LRESULT CWnd::DefaultHandling(const ui::Message& message)
{
    if (message.kind == ui::MsgKind::SysCommand && (message.id & 0xFFF0) == ui::kSysCommandClose)
        core().send(m_hWnd, ui::Message{ui::MsgKind::Close, 0, 0, 0});
    return 0;
}

void CWnd::OnSysCommand(UINT id, LPARAM param)
{
    DefaultHandling(ui::Message{ui::MsgKind::SysCommand, static_cast<int>(id), 0, static_cast<std::uintptr_t>(param)});
}

void CWnd::OnPaint() {}

void CWnd::OnTimer(UINT_PTR) {}

// ===== controls =====

void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    core().setSelection(m_hWnd, start, end, noScroll == FALSE);
}

void CEdit::GetSel(int& start, int& end) const
{
    core().selection(m_hWnd, start, end);
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text)
{
    ui::MenuItem item;
    item.separator = (flags & MF_SEPARATOR) != 0;
    item.id = item.separator ? 0 : static_cast<int>(id);
    item.text = text && !item.separator ? text : L"";
    return core().appendMenuItem(m_window, item) ? TRUE : FALSE;
}

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon)
{
    if (!core().isWindow(m_window) || icon == ui::IconId::None)
        return FALSE;
    core().recordIconDrawing(m_window, x, y, icon);
    return TRUE;
}
