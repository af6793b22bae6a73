#pragma once
// owu_VerificationData: the rows an import is about to write, as a grid of
// cells (row-major): per row and column the imported text and the object's
// present text with a state that says how they compare. The imports fill
// it, check each row's units (VerifyUnits) and show it to the user through
// the verification view; when the user accepts, applyVerification makes the
// cells marked "keep" take the present value before the values are written.
//
// The view is a dialog of the information layer; this layer owns only its
// interface (owu_VerificationView). Without an installed view the table is
// accepted unchanged.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <cstdint>
#include <memory>

class zel_PropertyObject;

struct owu_VerificationCell {
    // The cell states.
    enum State : int32_t { Unchanged = 0, KeyOrNoObject = 1, Differs = 2, KeepCurrent = 4 };

    vc_String value;         // the imported text
    vc_String currentValue;  // the object's present text
    int32_t state = Unchanged;
    bool marked = false;    // free for the view (set by no operation here)
    bool noObject = false;  // the row matches no object
};

class owu_VerificationData {
public:
    owu_VerificationData() = default;
    ~owu_VerificationData() = default;
    owu_VerificationData(const owu_VerificationData&) = delete;
    owu_VerificationData& operator=(const owu_VerificationData&) = delete;

    // A new grid of columns times rows empty cells with the header; the
    // cells, or null (no grid) for a negative or too large size.
    owu_VerificationCell* setTable(const vc_TokenString& header, int32_t columns, int32_t rows);

    owu_VerificationCell* cells() { return m_cells.get(); }
    // The cell of row and column; null outside the grid.
    owu_VerificationCell* cell(int32_t row, int32_t column);
    int32_t columns() const { return m_columns; }
    int32_t rows() const { return m_rows; }
    vc_TokenString header() const { return m_header; }

    // Every cell but those of the first (key) column whose state is
    // KeepCurrent takes its present value as its value.
    void applyVerification();

    // Whether every unit column of the row (a column name "NAME_UNIT" after
    // the column of a MAGNITUDE property) holds a unit that the property's
    // definition unit allows. A row whose value count differs from the
    // column count passes (logged).
    static bool VerifyUnits(zel_PropertyObject* object, const vc_TokenString& columnNames,
                            const vc_Collection<vc_String>& values);

private:
    vc_TokenString m_header;
    std::unique_ptr<owu_VerificationCell[]> m_cells;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
};

// The dialog that shows the grid and lets the user mark cells KeepCurrent.
class owu_VerificationView {
public:
    virtual ~owu_VerificationView() = default;
    // true when the user accepted the table.
    virtual bool show(owu_VerificationData& data) = 0;

    // The installed view (the information layer's at start-up), or the
    // headless one that accepts the table unchanged. Installing null brings
    // the headless one back; the caller keeps ownership.
    static owu_VerificationView& current();
    static void install(owu_VerificationView* view);
};

// The data-verification step of the imports: shows the grid and, when the
// user accepts it, applies the verification; whether it was accepted.
bool owu_verifyImport(owu_VerificationData& data);
