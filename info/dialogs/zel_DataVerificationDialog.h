#pragma once
// zel_DataVerificationDialog: our data verification dialog ("DataVerification"
// of "igverify.vrf"), the one the main view hands out to the imports. A
// table over the verification grid, one row per imported line and one
// column per file column: an unchanged cell shows its value, a changed cell
// the imported value beside the database value, coloured by its state. A
// double click on a changed cell switches it between "import the new value"
// and "keep the database value" (state 4). OK accepts: the changed cells the
// user left as they are become accepted for import (state 3). Cancel leaves
// the grid as it was.

#include "mi_DataVerificationDialog.h"
#include "zel_InfoObject.h"

#include "vc_String.h"

#include <string>
#include <vector>

class zel_VerificationGrid;

class zel_DataVerificationDialog : public zel_InfoObject, public mi_DataVerificationDialog {
    V_CLASS(zel_DataVerificationDialog)
public:
    zel_DataVerificationDialog();
    explicit zel_DataVerificationDialog(VWindow* owner);
    ~zel_DataVerificationDialog() override;

    void setTitle(const vc_String& title) override { m_title = title; }
    void setData(owu_VerificationData* data, const vc_String& columns, const vc_String& fileName) override;
    // Only a dialog that was shown can be accepted.
    bool isAccepted() override { return m_shown && wasAccepted() != 0; }
    // Loads the layout, fills the table and runs it modally.
    void run() override;

    // A double click on a cell: a changed cell switches between import and
    // keep; other cells stay. False when the cell cannot be switched.
    bool toggleCell(int row, int column);
    // The text and the fill (0xRRGGBB) a cell shows.
    std::wstring cellText(int row, int column) const;
    static int fillOf(int state);
    // The table window (null before run).
    VWindow* grid() const;

protected:
    // OK: the changed cells left to import are accepted.
    void applyValues() override;

private:
    void fill();

    owu_VerificationData* m_data = nullptr;
    std::vector<std::wstring> m_columns;
    vc_String m_fileName;
    vc_String m_title;
    zel_VerificationGrid* m_grid = nullptr;
    bool m_shown = false;
};
