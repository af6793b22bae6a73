// The table view's filters, sorting and sums: the filter buttons of a view
// and of its partner, the rows they let pass, and the sort keys and sums
// kept in step around them.
#include "zel_TableView.h"

#include "zel_SelectListButton.h"
#include "zel_Table.h"
#include "zel_TableModel.h"

void zel_TableView::buildFilterButtons() {}
void zel_TableView::applyFilters(bool) {}
void zel_TableView::typeSelected(int) {}
void zel_TableView::afterFilterChoice() {}
void zel_TableView::reloadRows(bool, bool) {}
void zel_TableView::copyFilterSelections() {}
void zel_TableView::sortAscending(int) {}
void zel_TableView::sortDescending(int) {}

const std::vector<int>& zel_TableView::rowOrder()
{
    static const std::vector<int> none;
    return m_model != nullptr ? m_model->rowOrder() : none;
}

int zel_TableView::exclusionMark(int position)
{
    return m_model != nullptr ? m_model->isExcluded(position) : 0;
}

zel_TableView::FilterButtons& zel_TableView::filterButtons()
{
    return m_model->filterButtons(!m_ownsModel && m_partner != nullptr);
}

zel_TableView::FilterButtons* zel_TableView::otherFilterButtons()
{
    if (m_partner == nullptr)
        return nullptr;
    return &m_model->filterButtons(m_ownsModel);
}
