#pragma once
// zel_TableModel: the rows and columns a table view shows: a collection of
// objects (not owned) in a row order, the property names of the columns with
// their titles and widths, and the rows the user selected. What is here is
// what the table view's first step asks of it; sorting, sums, filters and
// their buttons come with the table model's own share of the layer.

#include "vc_Collection.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <vector>

class zel_PropertyObject;

class zel_TableModel {
public:
    static constexpr int kDefaultColumnWidth = 160;

    // No objects, no columns.
    zel_TableModel();
    ~zel_TableModel();
    zel_TableModel(const zel_TableModel&) = delete;
    zel_TableModel& operator=(const zel_TableModel&) = delete;

    // Keeps the collection (the caller keeps it alive), drops deleted objects
    // from it when "HIDE_DELETED" is "1", and shows all its objects in their
    // order. resetFilters is for the filter buttons.
    void setObjects(vc_Collection<zel_PropertyObject>* objects, bool resetFilters);
    vc_Collection<zel_PropertyObject>* objects() const { return m_objects; }

    // The columns: their property names; the column count is the number of
    // words, the widths the default.
    void setColumnProperties(const zel_TokenString& names);
    const zel_TokenString& columnProperties() const { return m_columns; }
    // The titles, each translated as a language key, joined with the
    // list's separator; fixedCount columns come first.
    void setColumnTitles(const zel_UcTokenString& titles, int fixedCount);
    // A column's title (empty when it has none).
    zel_UcString columnTitle(int column) const;

    int rowCount() const { return static_cast<int>(m_rowOrder.size()); }
    void setRowCount(int rows);
    int columnCount() const { return m_columnCount; }
    // A width of 0 or less is stored as 160.
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    int rowHeight(int row) const;

    // The object of a shown row; null out of range or when the object is no
    // longer a usable object of the session.
    zel_PropertyObject* rowObject(int row) const;
    // The object positions of the rows shown, in row order.
    const std::vector<int>& rowOrder() const { return m_rowOrder; }
    // null: the natural order.
    void setRowOrder(const std::vector<int>* order);
    // Removes the row's object from the collection and the row order; later
    // positions move down by one.
    void removeRow(int row);
    // The text a cell shows: the object's value of the column's property,
    // the language text of "P_not_exist" when it has none.
    zel_UcString cellText(int row, int column) const;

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
    // The read-only marking switch of the cells.
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }

    // A second table view shows the model.
    void setSecondView() { m_secondView = true; }
    bool hasSecondView() const { return m_secondView; }
    // The filter buttons of both views; there are none yet.
    void deleteFilterButtons() {}
    // The sums rows; there are none yet.
    bool hasSums() const { return false; }

private:
    void resetRowOrder();

    vc_Collection<zel_PropertyObject>* m_objects = nullptr;
    std::vector<int> m_rowOrder;
    zel_TokenString m_columns;
    zel_UcTokenString m_titles;
    int m_columnCount = 0;
    std::vector<int> m_widths;
    int* m_selectedRows = nullptr;
    int m_multiSelect = 0;
    int m_mode = 0;
    bool m_secondView = false;
};
