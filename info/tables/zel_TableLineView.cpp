#include "zel_TableLineView.h"

#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_UcString.h"

V_CLASS_DEFINE(zel_TableLineView, VWindow)

zel_TableLineView::zel_TableLineView() = default;

zel_TableLineView::zel_TableLineView(const VFrame& frame, VWindow* parent, std::uint32_t style)
    : m_font(std::make_unique<VFont>(L"Helv", 8)), m_brush(std::make_unique<VBrush>(0, 0, 16))
{
    create(parent, frame, style);
    setBackground(m_brush.get());
    setFont(m_font.get());
}

zel_TableLineView::~zel_TableLineView()
{
    if (m_model != nullptr && m_model->lineView() == this)
        m_model->setLineView(nullptr);
}

void zel_TableLineView::setTable(zel_TableView* view)
{
    if (m_model != nullptr && m_model->lineView() == this)
        m_model->setLineView(nullptr);
    m_view = view;
    m_model = view != nullptr ? view->tableModel() : nullptr;
    if (m_model != nullptr)
        m_model->setLineView(this);
}

void zel_TableLineView::forgetModel(zel_TableModel* model)
{
    if (model != m_model)
        return;
    m_model = nullptr;
    m_view = nullptr;
}

std::vector<zel_TableLineView::Cell> zel_TableLineView::layoutCells() const
{
    std::vector<Cell> cells;
    if (m_view == nullptr || m_model == nullptr || m_object == nullptr)
        return cells;
    const int height = m_model->rowHeight(0);
    const zel_TokenString& columns = m_model->columnProperties();
    int x = 0;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const int width = m_model->columnWidth(i);
        if (zel_OwnedProperty value{m_object, zel_UcString(columns.word(i).asChar())}) {
            zel_UcString text;
            value->formattedValueTo(text);
            value.reset();
            cells.push_back(
                Cell{VFrame{x, 0, width, height}, VFrame{x + 2, 1, width - 4, height - 2}, text.asWChar(), x + width});
        }
        x += width;
    }
    return cells;
}

int zel_TableLineView::paint()
{
    raise();
    m_painted = layoutCells();
    return VWindow::paint();
}
