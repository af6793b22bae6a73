#pragma once
// zel_MultiTableDlg: several lists of objects in one table, one list per
// sheet (at most 40 get a sheet); the user selects objects in the list of his
// choice and the caller takes them after an accepted run. The searches for
// connection paths between objects show each path found as one list.
// Layout "MultiListTable" of "igendlga.vrf".

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_TableDialog.h"
#include "zel_TableSheetDialog_paging.h"

#include <memory>

class VPopupMenu;

class zel_MultiTableDlg : public zel_TableDialog {
    V_CLASS(zel_MultiTableDlg)
public:
    using Lists = vc_Collection<Objects>;

    zel_MultiTableDlg();
    explicit zel_MultiTableDlg(VWindow* owner);
    ~zel_MultiTableDlg() noexcept override;

    // Runs the dialog over the lists (the caller's, alive during the run):
    // sheets titled sheetBaseName 1, 2, ...; mode 0 selects one row, else
    // several; startSheet outside 0 to 39 counts as 0.
    void showLists(const wchar_t* title, const vc_String& sheetBaseName, Lists& lists, const zel_UcString& labelName,
                   int mode, int startSheet);
    // The selected rows' objects (else the current row's), appended to out.
    void selectedObjects(Objects& out);

    // The first part of showLists, without running the dialog.
    void prepare(const wchar_t* title, const vc_String& sheetBaseName, Lists& lists, const zel_UcString& labelName,
                 int mode, int startSheet);

    int currentList() const { return m_currentList; }
    const vc_Collection<vc_String>& listNames() const { return m_listNames; }
    zel_SheetPaging& paging() { return m_paging; }
    // The sheet handler of sheet button k (1 to 40).
    void sheetPressed(int k);
    std::unique_ptr<VPopupMenu> buildPopupMenu();
    void showPopupMenu();

    bool databaseChanged(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                         const vc_Collection<vc_Action>& actions,
                         const vc_Collection<vc_DeleteAction>& deletes) override;

    ZEL_SHEET_DIALOG_HANDLERS

private:
    void buildListNames();
    void deleteListNames();

    int m_currentList = 0;
    zel_SheetPaging m_paging;
    vc_String m_sheetBaseName;
    vc_Collection<vc_String> m_listNames;
    Lists* m_lists = nullptr;
};
