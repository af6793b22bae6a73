#pragma once
// zel_SheetPaging: the row of sheet buttons of the table sheet dialog and
// the multi-table dialog ("sheetbutton1" to "sheetbutton40" of their
// layouts). The buttons get their sheets' titles; when the titles do not fit
// the row, the last visible button is truncated, a cut-off marker shows that
// more follow, and the previous and next controls shift the row by one
// button. Paging never changes the current sheet or a button's pressed
// state. The buttons and controls belong to the dialog's layout.
//
// Row geometry in the dialog: buttons at y 20, 23 high, the running position
// p from 0 standing at x = p + 10, the row ending at p = 663; neighbours
// overlap by one pixel.

#include "kit.h"
#include "vc_Collection.h"
#include "vc_String.h"

#include <functional>
#include <memory>
#include <vector>

class zel_InfoObject;

// The 40 sheet handlers of a sheet dialog (sheetbutton1 to sheetbutton40 call
// selectSheet0 to selectSheet39): each calls sheetPressed with the button's
// number, 1 to 40.
// clang-format off
#define ZEL_SHEET_DIALOG_OP(n) \
    void selectSheet##n() override { sheetPressed(n + 1); }
#define ZEL_SHEET_DIALOG_HANDLERS \
    ZEL_SHEET_DIALOG_OP(0) ZEL_SHEET_DIALOG_OP(1) ZEL_SHEET_DIALOG_OP(2) ZEL_SHEET_DIALOG_OP(3) \
    ZEL_SHEET_DIALOG_OP(4) ZEL_SHEET_DIALOG_OP(5) ZEL_SHEET_DIALOG_OP(6) ZEL_SHEET_DIALOG_OP(7) \
    ZEL_SHEET_DIALOG_OP(8) ZEL_SHEET_DIALOG_OP(9) ZEL_SHEET_DIALOG_OP(10) ZEL_SHEET_DIALOG_OP(11) \
    ZEL_SHEET_DIALOG_OP(12) ZEL_SHEET_DIALOG_OP(13) ZEL_SHEET_DIALOG_OP(14) ZEL_SHEET_DIALOG_OP(15) \
    ZEL_SHEET_DIALOG_OP(16) ZEL_SHEET_DIALOG_OP(17) ZEL_SHEET_DIALOG_OP(18) ZEL_SHEET_DIALOG_OP(19) \
    ZEL_SHEET_DIALOG_OP(20) ZEL_SHEET_DIALOG_OP(21) ZEL_SHEET_DIALOG_OP(22) ZEL_SHEET_DIALOG_OP(23) \
    ZEL_SHEET_DIALOG_OP(24) ZEL_SHEET_DIALOG_OP(25) ZEL_SHEET_DIALOG_OP(26) ZEL_SHEET_DIALOG_OP(27) \
    ZEL_SHEET_DIALOG_OP(28) ZEL_SHEET_DIALOG_OP(29) ZEL_SHEET_DIALOG_OP(30) ZEL_SHEET_DIALOG_OP(31) \
    ZEL_SHEET_DIALOG_OP(32) ZEL_SHEET_DIALOG_OP(33) ZEL_SHEET_DIALOG_OP(34) ZEL_SHEET_DIALOG_OP(35) \
    ZEL_SHEET_DIALOG_OP(36) ZEL_SHEET_DIALOG_OP(37) ZEL_SHEET_DIALOG_OP(38) ZEL_SHEET_DIALOG_OP(39)
// clang-format on

class zel_SheetPaging {
public:
    static constexpr int kRowEnd = 663;
    static constexpr int kTop = 20;
    static constexpr int kHeight = 23;

    // Finds "changepresheets", "changenextsheets" and "cutoffsheetbutton" and
    // gives the first two page back and page forward as click handlers.
    void bind(zel_InfoObject& dialog);

    // The width of a title in the buttons' font.
    static int titleWidth(const vc_String& title);
    // A sheet button drawn pressed or released.
    static void setPressed(VControl* button, bool pressed);

    // Step 1 of a layout: marker hidden, collections emptied, p at 0.
    void beginLayout();
    // A leading sheet placed by the dialog itself: width t + 18 at p, p
    // grows by t + 17.
    void placeLeading(VControl* button, const vc_String& text);
    // The buttons from sheetbutton(first + 1) on carry titles[0], titles[1],
    // ...; buttons without a title are hidden. Then the paging controls.
    void layoutRest(zel_InfoObject& dialog, int first, const std::vector<vc_String>& titles);

    void pageBack();
    void pageForward();

    VControl* previousControl() const { return m_previous; }
    VControl* nextControl() const { return m_next; }
    VControl* cutOffMarker() const { return m_cutOffMarker; }
    VControl* currentButton() const { return m_current; }
    void setCurrentButton(VControl* button) { m_current = button; }
    VControl* cutButton() const { return m_cutButton; }
    int cutWidth() const { return m_cutWidth; }
    const vc_Collection<VControl>& visible() const { return m_visible; }
    const vc_Collection<VControl>& hiddenAfter() const { return m_hiddenAfter; }
    const vc_Collection<VControl>& hiddenBefore() const { return m_hiddenBefore; }

private:
    void restoreCut();
    void cut(VControl* button, int fullWidth, int p);
    void updateControls();

    VControl* m_previous = nullptr;
    VControl* m_next = nullptr;
    VControl* m_cutOffMarker = nullptr;
    VControl* m_current = nullptr;
    vc_Collection<VControl> m_hiddenAfter;
    vc_Collection<VControl> m_hiddenBefore;
    vc_Collection<VControl> m_visible;
    int m_cutWidth = 0;
    VControl* m_cutButton = nullptr;
    int m_p = 0;
};

class vc_DeleteAction;
class zel_PropertyObject;
class zel_TableView;

// What the table sheet dialog and the multi-table dialog share beside the
// paging.
namespace zel_SheetDialogs {

// Removes every occurrence of the deleted objects from objects, keeping the
// order of the rest: one pass over the collection, whatever the number of
// delete records. Objects are matched by address and identity only (a
// deleted object's memory is never read).
void removeDeleted(vc_Collection<zel_PropertyObject>& objects, const vc_Collection<vc_DeleteAction>& deletes);

// The column state rule after new rows: when the table window's vertical
// scroll bar is shown as it was after the previous change (remembered), the
// column widths are fitted; the answer is then remembered.
void columnStateRule(zel_TableView& view, int& remembered);

// The table's popup: the object's own entries from the main view, when one
// is registered (zel_InfoManager::fillPopupMenu with the dialog), then the
// delete entry for a persistent current object ("TEXT_DELETE" with the
// type's text; disabled in a read-only session). Null when there is no
// current object. With favourites the "P_FAVOR" entry follows a separator
// and calls toggleFavourite.
std::unique_ptr<VPopupMenu> buildPopup(VWindow* dialog, zel_TableView& view, std::function<void()> toggleFavourite);

}  // namespace zel_SheetDialogs
