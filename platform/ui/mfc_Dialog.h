#pragma once
// Dialogs of the dialog framework, with data exchange and validation.

#include "mfc_Window.h"

// Thrown by a failed validation; UpdateData catches it.
class CUserException {};

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control whose value is exchanged next; a failure puts the focus there.
    HWND PrepareEditCtrl(int id);
    // Puts the focus into the last prepared control, selects its text and
    // cancels the exchange.
    [[noreturn]] void Fail();

private:
    HWND m_lastControl = 0;
};

// Binds the control with the id to the object, once.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
// An integer shown as decimal text; saving fails with the framework's message
// when the text is no integer.
void DDX_Text(CDataExchange* exchange, int id, int& value);
// Saving fails with the framework's message when value lies outside min..max.
void DDV_MinMaxInt(CDataExchange* exchange, int value, int min, int max);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Creates the dialog from its template in the resource module, runs it
    // modally and destroys it; the result given to EndDialog, -1 when the
    // template is missing.
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    // The framework's behaviour: data toward the controls, default focus.
    virtual BOOL OnInitDialog();
    // Validates into the members and ends with IDOK; nothing when invalid.
    virtual void OnOK();
    // Ends with IDCANCEL.
    virtual void OnCancel();

protected:
    LRESULT DefaultHandling(const ui::Message& message) override;

    UINT m_templateId;
    CWnd* m_pParentWnd;
};

class CDialogEx : public CDialog {
public:
    using CDialog::CDialog;
};
