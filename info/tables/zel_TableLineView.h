#pragma once
// zel_TableLineView: a small window that shows one object as a single table
// line under the columns of a table view: for each column whose property the
// object has, the formatted value in a white cell of the column's width with
// a separator line at its right edge. Columns whose property the object
// lacks stay empty. Until a view and an object are set it shows nothing but
// its background.

#include "kit.h"

#include <memory>
#include <string>
#include <vector>

class zel_PropertyObject;
class zel_TableModel;
class zel_TableView;

class zel_TableLineView : public VWindow {
    V_CLASS(zel_TableLineView)
public:
    // One drawn cell: its frame in the window, the text inside it (inset 2
    // pixels left and right, 1 top and bottom) and the separator's x.
    struct Cell {
        VFrame frame;
        VFrame textFrame;
        std::wstring text;
        int lineX = 0;
    };

    zel_TableLineView();
    zel_TableLineView(const VFrame& frame, VWindow* parent, std::uint32_t style);
    ~zel_TableLineView() override;

    // The view whose columns the line follows: its model is taken with it,
    // and the line registers as that model's line view (off the model it
    // followed before).
    void setTable(zel_TableView* view);
    // The model's end: the line shows nothing until a view is set again.
    void forgetModel(zel_TableModel* model);
    void setObject(zel_PropertyObject* object) { m_object = object; }
    zel_TableView* table() const { return m_view; }
    zel_PropertyObject* object() const { return m_object; }

    // The cells as the line lays them out now.
    std::vector<Cell> layoutCells() const;
    // The cells of the last paint.
    const std::vector<Cell>& paintedCells() const { return m_painted; }

    int paint() override;

private:
    zel_TableModel* m_model = nullptr;
    zel_TableView* m_view = nullptr;
    zel_PropertyObject* m_object = nullptr;
    std::unique_ptr<VFont> m_font;
    std::unique_ptr<VBrush> m_brush;
    std::vector<Cell> m_painted;
};
