#include "mfc_Dialog.h"

#include "mfc_App.h"
#include "ui_Resources.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

ui::Core& dialogCore()
{
    return ui::Core::instance();
}

// The framework's prompts of a failed exchange.
constexpr const wchar_t* kPromptInteger = L"Please enter an integer.";
constexpr const wchar_t* kPromptIntegerRange = L"Please enter an integer between %d and %d.";

// A whole decimal integer, blanks around it allowed; false for anything else,
// also for a number outside the range of int.
bool parseInteger(const std::wstring& text, int& value)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::iswspace(text[begin]))
        ++begin;
    while (end > begin && std::iswspace(text[end - 1]))
        --end;
    std::size_t digits = begin;
    if (digits < end && (text[digits] == L'+' || text[digits] == L'-'))
        ++digits;
    if (digits == end)
        return false;
    for (std::size_t i = digits; i < end; ++i)
        if (text[i] < L'0' || text[i] > L'9')
            return false;
    const std::wstring number = text.substr(begin, end - begin);
    errno = 0;
    const long long parsed = std::wcstoll(number.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

// ===== data exchange =====

HWND CDataExchange::PrepareEditCtrl(int id)
{
    m_lastControl = dialogCore().dialogItem(m_pDlgWnd ? m_pDlgWnd->m_hWnd : 0, id);
    return m_lastControl;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_lastControl != 0) {
        dialogCore().setFocus(m_lastControl);
        dialogCore().setSelection(m_lastControl, 0, -1, true);
    }
    throw CUserException();
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    if (control.m_hWnd != 0 && dialogCore().isWindow(control.m_hWnd))
        return;
    // Bound to a window of an earlier run of the dialog: bound anew.
    control.Detach();
    const HWND item = dialogCore().dialogItem(exchange->m_pDlgWnd->m_hWnd, id);
    if (item != 0)
        control.Attach(item);
}

void DDX_Text(CDataExchange* exchange, int id, int& value)
{
    const HWND item = exchange->PrepareEditCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        dialogCore().setText(item, std::to_wstring(value));
        return;
    }
    std::wstring text;
    dialogCore().getText(item, text);
    if (!parseInteger(text, value)) {
        AfxMessageBox(kPromptInteger, MB_ICONEXCLAMATION);
        exchange->Fail();
    }
}

void DDV_MinMaxInt(CDataExchange* exchange, int value, int min, int max)
{
    if (!exchange->m_bSaveAndValidate || (value >= min && value <= max))
        return;
    CString prompt;
    prompt.Format(kPromptIntegerRange, min, max);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    exchange->Fail();
}

// ===== CDialog =====

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal()
{
    HINSTANCE module = AfxGetResourceHandle();
    const ui::DialogTemplate* dialog = module ? module->dialog(static_cast<int>(m_templateId)) : nullptr;
    if (dialog == nullptr)
        return -1;
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : 0;
    if (owner == 0 && AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd != nullptr && AfxGetApp()->m_pMainWnd != this)
        owner = AfxGetApp()->m_pMainWnd->m_hWnd;

    const HWND window = dialogCore().createDialog(*dialog, owner, this);
    Attach(window);
    // The dialogCore destroys the dialog when its loop ends, however it ends.
    struct DetachAtEnd {
        CDialog& dialog;
        ~DetachAtEnd() { dialog.Detach(); }
    } detach{*this};
    return dialogCore().runModal(window);
}

void CDialog::EndDialog(int result)
{
    dialogCore().endDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

LRESULT CDialog::DefaultHandling(const ui::Message& message)
{
    switch (message.kind) {
    case ui::MsgKind::InitDialog:
        return OnInitDialog() ? 1 : 0;
    case ui::MsgKind::Command:
        if (message.code == ui::kNotifyClicked && message.id == IDOK) {
            OnOK();
            return 0;
        }
        if (message.code == ui::kNotifyClicked && message.id == IDCANCEL) {
            OnCancel();
            return 0;
        }
        // Commands the dialog does not take go on to the application.
        if (CWinApp* app = AfxGetApp()) {
            LRESULT answer = 0;
            app->dispatchToMap(message, answer);
            return answer;
        }
        return 0;
    case ui::MsgKind::Close:
        // The close box is Cancel.
        dialogCore().send(m_hWnd, ui::Message{ui::MsgKind::Command, IDCANCEL, ui::kNotifyClicked, 0});
        return 0;
    default:
        return CWnd::DefaultHandling(message);
    }
}
