#pragma once
// zel_TableModel: the data side of every object table: a collection of
// objects (not owned) shown as rows in a row order, the property names of the
// columns with their titles and widths, the text and colour class of every
// cell, the sort list, the sum mode that condenses equal rows into counted
// groups, the rows the user selected and the rows the filters excluded.
//
// The rows collection is the caller's: setObjects may drop deleted objects
// from it ("HIDE_DELETED"), removeRow takes one element out and reverseRows
// with its flag reverses it; nothing else changes it.

#include "vc_Collection.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include "kit_Graphics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VWindow;
class ow_PropertyDefinition;
class zel_LabelDialog;
class zel_Table;
class zel_TableLineView;
class zel_TableView;
class zel_Property;
class zel_PropertyObject;
class zel_SelectListButton;

class zel_TableModel {
public:
    static constexpr int kDefaultColumnWidth = 160;
    static constexpr int kDefaultRowHeight = 20;
    static constexpr int kCountColumnWidth = 50;

    // Colour classes of the last computed cell.
    enum CellColour { Normal = 1, NotAvailable = 2, ReadOnly = 3, ReadOnlyState2 = 4, ReadOnlyState3 = 5 };

    // No objects, no columns.
    zel_TableModel();
    ~zel_TableModel();
    zel_TableModel(const zel_TableModel&) = delete;
    zel_TableModel& operator=(const zel_TableModel&) = delete;

    // ===== contents =====
    // Leaves sum mode, clears the sort, keeps the collection (the caller
    // keeps it alive), drops deleted objects from it when "HIDE_DELETED" is
    // "1", and shows all its objects in their order. resetFilters is for the
    // filter buttons.
    void setObjects(vc_Collection<zel_PropertyObject>* objects, bool resetFilters);
    vc_Collection<zel_PropertyObject>* objects() const { return m_objects; }

    // Leaves sum mode; the column count is the number of words.
    void setColumnProperties(const zel_TokenString& names);
    const zel_TokenString& columnProperties() const { return m_columns; }
    // Leaves sum mode. The titles, each translated as a language key, joined
    // with the list's separator; fixedCount columns come first. The column
    // count stays.
    void setColumnTitles(const zel_UcTokenString& titles, int fixedCount);
    int fixedColumnCount() const { return m_fixedColumns; }
    // A column's title (empty when it has none), followed by " [unit]" when
    // the format named like the column's property has a unit.
    zel_UcString columnTitle(int column) const;

    // ===== sizes =====
    int rowCount() const { return m_rowCount; }
    // Sizes of existing rows are kept, new rows get the default height.
    void setRowCount(int rows);
    int columnCount() const { return m_columnCount; }
    void setColumnCount(int columns);
    // A width of 0 or less is stored as 160; 0 for a column out of range.
    int setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    int setRowHeight(int row, int height);
    int rowHeight(int row) const;

    // ===== rows =====
    // The object of a shown row; null out of range or when the object is no
    // longer a usable object of the session.
    zel_PropertyObject* rowObject(int row) const;
    // The position in the rows collection of a shown row's object; -1 out of range.
    int objectIndex(int row) const;
    // The last shown row whose object is object, a usable object of the
    // session (as rowObject gives it); -1 when there is none. Only the row
    // that holds it is checked, not every row passed on the way.
    int lastRowOf(const zel_PropertyObject* object) const;
    // The object positions of the rows shown, in row order (at least
    // row-count entries).
    const std::vector<int>& shownRows() const { return m_rowOrder; }
    // null: the natural order.
    void setShownRows(const std::vector<int>* order);
    // Leaves sum mode; removes the row's object from the collection and the
    // row order; every other row keeps its object.
    void removeRow(int row);

    // ===== cells =====
    // The text a cell shows; sets the colour class. Never fails: a failure
    // gives an empty text.
    zel_UcString cellText(int row, int column) const;
    // The colour class of the last cellText.
    int cellColour() const { return m_cellColour; }
    // The texts of every cell of a shown row, as cellText gives them, and
    // their text colours, as paintCell gives them (the last cell's colour
    // class stays, as after cellText).
    void rowCells(int row, std::vector<std::wstring>& texts, std::vector<std::int32_t>& colours) const;
    // Between the two, the cells of plain stored values are read straight
    // from the objects (zel_TableModel_plainText.cpp): for a publication of
    // many rows, while nothing changes the objects, the rights or the columns.
    void beginPlainCells() const;
    void endPlainCells() const;
    // A scope inside another one keeps the outer one's.
    class PlainCellsScope {
    public:
        explicit PlainCellsScope(const zel_TableModel& model) : m_model(model), m_owns(!model.m_plainCells)
        {
            if (m_owns)
                m_model.beginPlainCells();
        }
        ~PlainCellsScope()
        {
            if (m_owns)
                m_model.endPlainCells();
        }
        PlainCellsScope(const PlainCellsScope&) = delete;
        PlainCellsScope& operator=(const PlainCellsScope&) = delete;

    private:
        const zel_TableModel& m_model;
        const bool m_owns;
    };
    // The formatted text (zel_Property::formattedValue) of the object's value
    // of a property the table shows in a column, read the short way between
    // beginPlainCells and endPlainCells where the short road knows it to be
    // that text: a column's filter button lists and compares these texts.
    // False when the caller must make the value; it then hands the value
    // (null: none) to noteValueText, so that the next objects of the kind
    // may take the short road. With empty given, it is also told whether the
    // value's own text (zel_Property::value, what the "(Empty)" and "(Not
    // empty)" choices ask) is empty: 1 empty, 0 not, -1 where the short road
    // does not know it and the caller asks the value. With storedAs given,
    // it is told the definition of the object's own stored value when the
    // text is that stored string as it is (so that the value's zel_Property::
    // value is the text and its data type the definition's), else null.
    bool valueTextOf(const zel_String& property, zel_PropertyObject* object, std::wstring& text, int* empty = nullptr,
                     const ow_PropertyDefinition** storedAs = nullptr) const;
    void noteValueText(const zel_String& property, zel_PropertyObject* object, zel_Property* value) const;
    // The data type of the column's property of the row's object; 0 when
    // there is none.
    int columnDataType(int row, int column) const;
    // The help line of a cell (empty when there is none to show).
    zel_UcString cellHelpText(int row, int column) const;
    // Hands the help line of a cell to the table window, which passes it up
    // to the window that shows it; nothing for a row without object.
    void showCellHelp(VWindow* table, int row, int column) const;

    // ===== sort =====
    // Adds the column to the sort list, changes its direction in place (true)
    // or, with the same direction, takes it out.
    bool toggleSortColumn(int column, bool ascending);
    int sortPosition(int column) const;
    bool isSortAscending(int column) const;
    void clearSort();
    // Orders the shown rows by the sort list (natural text order, date order
    // when the first sort column holds dates).
    void sort();

    // ===== sums =====
    // Condenses rows equal in every other column into groups, counted in a
    // leading "P_sum" column, with the column's values summed (numbers) or
    // required equal (texts).
    void sumByColumn(int column);
    void leaveSumMode();
    void resumeSums();
    bool isSumMode() const { return m_sumMode; }
    int isGroupCellReadOnly(int group, int column) const;
    void groupMembers(int group, vc_Collection<zel_PropertyObject>& objects) const;
    int groupCount(int group) const;
    double groupSum(int group) const;
    // flag: the caller's collection is reversed; else the shown rows.
    void reverseRows(bool flag);

    // ===== selection =====
    // The multi-selection: rows ended by a negative number (made with
    // new[], replaced and freed by the table view), null when none.
    int* selectedRows() const { return m_selectedRows; }
    // Takes the array over and frees the one before.
    void setSelection(int* rows);
    // Appends the objects of the selected rows (rows without object
    // skipped), or current when there is no selection.
    void selectedObjects(vc_Collection<zel_PropertyObject>& objects, zel_PropertyObject* current) const;
    int multiSelect() const { return m_multiSelect; }
    void setMultiSelect(int on) { m_multiSelect = on; }
    void setSelectionSum(int on) { m_selectionSum = on; }
    int selectionSum() const { return m_selectionSum; }
    void setSelectionColumn(int column);
    // The type filter: the first filter button of a view filters the object
    // types; it can be switched off only until the view has built it.
    int hasTypeFilter() const { return m_typeFilter; }
    void disableTypeFilter()
    {
        if (m_typeFilterBuilt == 0)
            m_typeFilter = 0;
    }
    void setTypeFilterBuilt() { m_typeFilterBuilt = 1; }
    // Cells whose text holds "[X]" are drawn in red.
    void setCrossMarkHighlight(int on) { m_crossMarkHighlight = on; }
    int crossMarkHighlight() const { return m_crossMarkHighlight; }
    // The read-only marking switch of the cells.
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }

    // ===== exclusion marks of the filters =====
    void resetExclusionMarks(int count);
    void markExcluded(int index);
    int isExcluded(int index) const;

    // A second table view shows the model.
    void setSecondView() { m_secondView = true; }
    bool hasSecondView() const { return m_secondView; }
    // The filter buttons of the view that owns the model (or has no
    // partner) and of its partner, in column order; the model deletes them.
    std::vector<zel_SelectListButton*>& filterButtons(bool partnerList)
    {
        return partnerList ? m_partnerButtons : m_buttons;
    }
    // Deletes the buttons of both lists and empties them.
    void deleteFilterButtons();
    // Leaves sum mode; removes the rows (any order, repeats ignored) and
    // their objects from the collection in one pass; the other rows keep
    // their objects and their order.
    void removeRows(const std::vector<int>& rows);
    bool hasSums() const { return isSumMode(); }

    // ===== line view =====
    // The line view that shows one object under this model's columns (not
    // owned). The model tells it at the model's end; the line view takes
    // itself off when it goes first.
    void setLineView(zel_TableLineView* view) { m_lineView = view; }
    zel_TableLineView* lineView() const { return m_lineView; }

    // ===== tabpaint =====
    // The fill and frame paintCell gives a cell of the row on the table
    // window (-1: none).
    static void cellFill(const zel_Table* table, int row, std::int32_t& fill, std::int32_t& frame);
    // Colours as 0xRRGGBB.
    static constexpr std::int32_t kGreyFill = 0xD7D7D7;
    static constexpr std::int32_t kWhiteFill = 0xFFFFFF;
    static constexpr std::int32_t kGridPen = 0x6E6E6E;
    // What one cell shows: its text, the text's colour and rectangle, the
    // fill of the cell (-1: the window's background) and its frame (-1: none).
    struct CellPaint {
        bool painted = false;
        zel_UcString text;
        std::int32_t textColour = 0;
        std::int32_t fill = -1;
        std::int32_t frame = -1;
        VFrame cell;
        VFrame textRect;
    };
    // A sort arrow of a column head: its direction, where it stands on its
    // table window and whether it shows.
    struct SortArrow {
        bool ascending = true;
        zel_Table* table = nullptr;
        VFrame frame;
        bool shown = false;
    };
    // What one column head shows: the title (drawn centred in one line in
    // titleRect), the buttons placed in it and the arrow of its sort position.
    struct HeadPaint {
        zel_UcString title;
        VFrame head;
        VFrame titleRect;
        zel_SelectListButton* typeButton = nullptr;
        zel_SelectListButton* button = nullptr;
        const SortArrow* arrow = nullptr;
    };
    // The cell as the table window shows it now (its shade and grid switches
    // and the cell's rectangle); nothing painted for a row past the row
    // count. A failure is reported and gives what was made so far.
    CellPaint paintCell(zel_Table* table, int row, int column) const;
    // Places and shows the head's filter buttons and sort arrow.
    HeadPaint paintColumnHead(zel_Table* table, int column);
    // One arrow per sort position in each list the table's view uses.
    void buildSortArrows(zel_Table* table);
    // Hides every filter button of both lists.
    void hideFilterButtons();
    // Hides the arrows of the view's list.
    void hideSortArrows(zel_TableView* view);
    // Deletes the filter buttons and the arrows of both lists.
    void releaseHeadControls();
    const std::vector<SortArrow>& sortArrows(bool partnerList) const
    {
        return partnerList ? m_partnerArrows : m_arrows;
    }
    // Whether the table's view uses the partner lists: a second view shows
    // the model and the table is not the window that owns it.
    bool usesPartnerLists(const zel_Table* table) const;
    // The text colour of a colour class (the main view's table colours when
    // it supplies them).
    static std::int32_t colourOfClass(int colourClass);
    // Runs the label dialog over the columns after the fixed ones; accepted,
    // its columns and widths follow the fixed ones and the filter buttons
    // are made anew. In every case the buttons take their columns' names
    // and the rows again.
    void configureColumns(zel_Table* table);
    void configureColumns(zel_Table* table, zel_LabelDialog& dialog);

private:
    struct Group {
        int count = 1;
        double sum = 0.0;
        std::vector<unsigned char> readOnly;
        std::vector<int> members;
    };

    void resetRowOrder();
    zel_String columnName(int column) const;
    // cellText with the row's object looked up already (looked: found is
    // rowObject(row)) or not.
    zel_UcString cellTextOf(int row, int column, zel_PropertyObject* found, bool looked) const;
    // The short road of a cell's text and colour class between
    // beginPlainCells and endPlainCells; false when the cell takes the
    // ordinary road, which then hands its value to notePlainCell.
    struct PlainCells;
    struct PlainCellsDeleter {
        void operator()(PlainCells* cells) const;
    };
    bool plainCellText(int column, zel_PropertyObject* object, std::wstring& text) const;
    void notePlainCell(int column, zel_PropertyObject* object, zel_Property* value) const;
    // The first column of the property between beginPlainCells and
    // endPlainCells, -1 when the table shows none.
    int plainColumnOf(const zel_String& property) const;
    // What the short road reads of a cell: its text, the value's display
    // text and (when asked) whether the value is read-only.
    struct PlainRead {
        bool wantReadOnly = false;
        bool wantDisplay = false;
        // false: only the display text is wanted (text is left empty).
        bool wantText = true;
        // The stored string itself, where the text is that string as it is
        // (text is left empty then): a sort takes its units as they are.
        bool wantUnits = false;
        const zel_UcString* units = nullptr;
        std::wstring text;
        std::wstring display;
        bool readOnly = false;
        // Whether the value's own text is empty: 1, 0, or -1 not known.
        int empty = -1;
        // The definition of the object's own stored value whose string the
        // text is as it is (not the empty marker's "---"); null on the other
        // roads.
        const ow_PropertyDefinition* storedAs = nullptr;
    };
    bool plainCellRead(int column, zel_PropertyObject* object, PlainRead& read) const;
    // A cell of a sum's line the short road: the display text, or the
    // stored string (display left empty) where the text is that string as
    // it is, and whether the value is read-only; false when the cell takes
    // the ordinary road.
    bool plainLineCell(int column, zel_PropertyObject* object, std::wstring& display, const zel_UcString*& stored,
                       bool& readOnly) const;
    // The text colour paintCell gives a cell of that text after its cellText.
    std::int32_t textColourOf(const zel_UcString& text) const;
    // The text colour of the last computed cell's colour class, without a
    // highlighted cross mark.
    std::int32_t classColour() const;
    // The text of a sum cell; false when the cell is no sum cell.
    bool sumCellText(int row, int column, zel_PropertyObject* object, zel_UcString& text) const;
    // Whether x comes after y at sort position p.
    bool compareKeys(int position, const zel_UcString& x, const zel_UcString& y) const;
    // The key at sort position `position` of the row at heap slot `slot`.
    const zel_UcString& sortKey(int slot, std::size_t position) const;
    // Whether the rows at heap slots a and b differ along the sort list
    // from position `from`; sets `after` to compareKeys at the first difference.
    bool firstDifference(int from, int a, int b, bool& after) const;
    void siftDown(int at);
    // The heap sort of one ranked key (rankSortKeys done, one sort column):
    // the rows' places in their sorted order.
    void heapSortRanked(std::vector<int>& sorted) const;
    // The keys ranked (sortRanks): compareKeys and equality of the keys of
    // the rows at heap slots a and b at sort position p.
    bool keyAfter(std::size_t p, int a, int b) const;
    bool sameKey(std::size_t p, int a, int b) const;
    // Ranks every key by the natural order and by its exact text, so that
    // the heap compares two numbers instead of two texts; false (nothing
    // ranked) where the natural order cannot be told from the keys alone.
    bool rankSortKeys();

    vc_Collection<zel_PropertyObject>* m_objects = nullptr;
    std::vector<int> m_rowOrder;
    int m_rowCount = 0;
    zel_TokenString m_columns;
    zel_UcTokenString m_titles;
    int m_fixedColumns = 0;
    int m_columnCount = 0;
    std::vector<int> m_widths;
    std::vector<int> m_heights;
    mutable int m_cellColour = Normal;
    // The rows' objects rowObject found valid, by their places in the list,
    // while the database's validityChanges() is m_validRowsAt.
    mutable std::vector<const zel_PropertyObject*> m_validRows;
    mutable std::uint64_t m_validRowsAt = 0;

    // The sort list: columns in priority order with their directions.
    std::vector<int> m_sortColumns;
    std::vector<int> m_sortAscending;
    // During a sort only: the cell texts of the sort columns, row by row
    // (one per sort position), and the heap of the rows' places.
    std::vector<zel_UcString> m_sortKeys;
    std::vector<int> m_sortSlots;
    // During a sort, when the keys are ranked: per key (as m_sortKeys) its
    // place in the natural order (equal for keys the order holds equal) and
    // the number of its exact text.
    std::vector<int> m_sortRanks;
    std::vector<int> m_sortTexts;
    int m_heapSize = 0;
    bool m_dateSort = false;

    // Sum mode: one group per shown row.
    std::vector<Group> m_groups;
    bool m_sumMode = false;
    std::unique_ptr<zel_Property> m_sumProperty;
    zel_UcString m_sumTitle;

    int* m_selectedRows = nullptr;
    int m_multiSelect = 0;
    int m_selectionSum = 0;
    zel_String m_selectionColumn;
    int m_mode = 0;
    int m_typeFilter = 1;
    int m_typeFilterBuilt = 0;
    int m_crossMarkHighlight = 0;
    std::vector<unsigned char> m_excluded;
    bool m_secondView = false;
    std::vector<zel_SelectListButton*> m_buttons;
    std::vector<zel_SelectListButton*> m_partnerButtons;
    std::vector<SortArrow> m_arrows;
    std::vector<SortArrow> m_partnerArrows;
    zel_TableLineView* m_lineView = nullptr;
    mutable std::unique_ptr<PlainCells, PlainCellsDeleter> m_plainCells;
};
