#pragma once
// zel_TableSheetDlg: lets the user choose one object, in practice a
// catalogue article, from a table whose rows are split into sheets. The
// first sheet shows the caller's search result; the further sheets group a
// larger set of objects by their "P_SHEET" value, in order of first
// appearance. The table's popup offers deleting the object and marking it as
// a favourite ("P_FAVOR" "*"). Layout "Tabellesheet" of "igendlga.vrf".

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_TableDialog.h"
#include "zel_TableSheetDialog_paging.h"

#include <memory>

class VPopupMenu;

class zel_TableSheetDlg : public zel_TableDialog {
    V_CLASS(zel_TableSheetDlg)
public:
    zel_TableSheetDlg();
    explicit zel_TableSheetDlg(VWindow* owner);
    ~zel_TableSheetDlg() noexcept override;

    // Runs the dialog; the current row's object when accepted, else null.
    // An accepted object of another type gets typeCode first, unless it is
    // stored (a stored article is shared by every object linked to it) or
    // the session is read-only.
    zel_PropertyObject* chooseObject(Objects& searchResult, Objects& allObjects, const zel_UcString& labelName,
                                     const char* typeCode);

    // The distinct "P_SHEET" values of all objects, in order of first appearance.
    const vc_Collection<vc_String>& sheetNames() const { return m_sheetNames; }
    Objects& shownRows() { return m_shownRows; }
    zel_SheetPaging& paging() { return m_paging; }
    // The sheet handler of sheet button k (1 to 40).
    void sheetPressed(int k);
    // The table's popup (opened at the mouse cursor) and its favourite entry.
    std::unique_ptr<VPopupMenu> buildPopupMenu();
    void showPopupMenu();
    void toggleFavourite();

    bool databaseChanged(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                         const vc_Collection<vc_Action>& actions,
                         const vc_Collection<vc_DeleteAction>& deletes) override;

    ZEL_SHEET_DIALOG_HANDLERS

    // Loads the layout and builds the sheets without running the dialog
    // (the first part of chooseObject).
    void prepare(Objects& searchResult, Objects& allObjects, const zel_UcString& labelName);

private:
    void buildSheetNames();
    void layoutSheets(bool withFavourites);
    void showRows(Objects& rows);

    zel_SheetPaging m_paging;
    vc_Collection<vc_String> m_sheetNames;
    Objects* m_searchResult = nullptr;
    Objects m_shownRows;
    Objects* m_allObjects = nullptr;
};
