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

#define ZEL_MULTITABLE_OP(n) \
    void selectSheet##n() override { sheetPressed(n + 1); }
    ZEL_MULTITABLE_OP(0) ZEL_MULTITABLE_OP(1) ZEL_MULTITABLE_OP(2) ZEL_MULTITABLE_OP(3) ZEL_MULTITABLE_OP(4)
    ZEL_MULTITABLE_OP(5) ZEL_MULTITABLE_OP(6) ZEL_MULTITABLE_OP(7) ZEL_MULTITABLE_OP(8) ZEL_MULTITABLE_OP(9)
    ZEL_MULTITABLE_OP(10) ZEL_MULTITABLE_OP(11) ZEL_MULTITABLE_OP(12) ZEL_MULTITABLE_OP(13) ZEL_MULTITABLE_OP(14)
    ZEL_MULTITABLE_OP(15) ZEL_MULTITABLE_OP(16) ZEL_MULTITABLE_OP(17) ZEL_MULTITABLE_OP(18) ZEL_MULTITABLE_OP(19)
    ZEL_MULTITABLE_OP(20) ZEL_MULTITABLE_OP(21) ZEL_MULTITABLE_OP(22) ZEL_MULTITABLE_OP(23) ZEL_MULTITABLE_OP(24)
    ZEL_MULTITABLE_OP(25) ZEL_MULTITABLE_OP(26) ZEL_MULTITABLE_OP(27) ZEL_MULTITABLE_OP(28) ZEL_MULTITABLE_OP(29)
    ZEL_MULTITABLE_OP(30) ZEL_MULTITABLE_OP(31) ZEL_MULTITABLE_OP(32) ZEL_MULTITABLE_OP(33) ZEL_MULTITABLE_OP(34)
    ZEL_MULTITABLE_OP(35) ZEL_MULTITABLE_OP(36) ZEL_MULTITABLE_OP(37) ZEL_MULTITABLE_OP(38) ZEL_MULTITABLE_OP(39)
#undef ZEL_MULTITABLE_OP

private:
    void buildListNames();
    void deleteListNames();

    int m_currentList = 0;
    zel_SheetPaging m_paging;
    vc_String m_sheetBaseName;
    vc_Collection<vc_String> m_listNames;
    Lists* m_lists = nullptr;
};
