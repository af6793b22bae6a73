// zel_TableModel: what the cells and column heads of a table window show:
// text colours by the state of the value, striped rows and grid cells, the
// filter buttons and sort arrows placed in the heads.

#include "zel_TableModel.h"

#include "giu_GuiContext.h"
#include "mi_MFCInfoSystem.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_SelectListButton.h"
#include "zel_Table.h"
#include "zel_TableView.h"

#include <algorithm>
#include <exception>
#include <string>

namespace zel_TableModel_paint_cpp {

constexpr int kArrowWidth = 8;
constexpr int kArrowHeight = 7;

// A failed cell paint: the language text, then the unit and line of the
// catch site.
void reportPaintFailure()
{
    const vc_String text = zel_LangInterface::langStr(L"EXEPTION bei PAINT");
    std::wstring line = text.asWChar();
    line += L"  ( ITABMODL / 645 )";
    zel_ReportScope scope;
    scope->reportFormatted(L"%s", line.c_str());
}

bool holdsCrossMark(const zel_UcString& text)
{
    return std::wstring(text.asWChar()).find(L"[X]") != std::wstring::npos;
}

VFrame inset(const VFrame& frame, int dx, int dy)
{
    return VFrame{frame.x + dx, frame.y + dy, frame.width - 2 * dx, frame.height - 2 * dy};
}

// A filter button stands square at the right end of its column head, the
// sort arrow to its left.
void placeInHead(VWindow* button, const VFrame& head)
{
    const int side = std::max(0, std::min(16, head.height - 4));
    button->move(VFrame{head.x + head.width - side - 2, head.y + (head.height - side) / 2, side, side});
}

void showOnTop(VWindow* window)
{
    window->show();
    window->raise();
}

}  // namespace zel_TableModel_paint_cpp

std::int32_t zel_TableModel::colourOfClass(int colourClass)
{
    int index = 7;
    std::int32_t colour = 0x000000;
    switch (colourClass) {
    case NotAvailable:
        index = 0;
        colour = 0x6E6E6E;
        break;
    case ReadOnly:
        index = 1;
        colour = 0x0000FF;
        break;
    case ReadOnlyState2:
        index = 2;
        colour = 0x007F00;
        break;
    case ReadOnlyState3:
        index = 3;
        colour = 0xBE3200;
        break;
    default:
        break;
    }
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        if (mi_MFCInfoSystem* outside = view->mfcInfoSystem()) {
            std::int32_t supplied = 0;
            if (outside->tableColor(index, supplied))
                colour = supplied;
        }
    return colour;
}

bool zel_TableModel::usesPartnerLists(const zel_Table* table) const
{
    return m_secondView && table != nullptr && !table->ownsModel();
}

void zel_TableModel::cellFill(const zel_Table* table, int row, std::int32_t& fill, std::int32_t& frame)
{
    fill = -1;
    frame = -1;
    const bool odd = (row % 2) != 0;
    if (table->shade() != 0 && odd)
        fill = kGreyFill;
    if (table->grid() == 1 && table->shade() != 0) {
        fill = odd ? kGreyFill : kWhiteFill;
        frame = kGridPen;
    }
}

std::int32_t zel_TableModel::textColourOf(const zel_UcString& text) const
{
    if (m_crossMarkHighlight != 0 && zel_TableModel_paint_cpp::holdsCrossMark(text))
        return 0xFF0000;
    return classColour();
}

std::int32_t zel_TableModel::classColour() const
{
    return colourOfClass(m_cellColour);
}

zel_TableModel::CellPaint zel_TableModel::paintCell(zel_Table* table, int row, int column) const
{
    using namespace zel_TableModel_paint_cpp;
    CellPaint paint;
    if (table == nullptr || row > m_rowCount)
        return paint;
    try {
        paint.painted = true;
        paint.cell = table->cellRect(row, column);
        paint.textRect = inset(paint.cell, 2, 1);
        paint.text = cellText(row, column);
        cellFill(table, row, paint.fill, paint.frame);
        paint.textRect.y += 1;
        paint.textColour = textColourOf(paint.text);
    } catch (const std::exception&) {
        reportPaintFailure();
    }
    return paint;
}

zel_TableModel::HeadPaint zel_TableModel::paintColumnHead(zel_Table* table, int column)
{
    HeadPaint paint;
    if (table == nullptr)
        return paint;
    using namespace zel_TableModel_paint_cpp;
    paint.title = columnTitle(column);
    paint.head = table->headRect(column);
    std::vector<zel_SelectListButton*>& buttons = filterButtons(usesPartnerLists(table));
    const bool sums = m_sumMode;
    const int offset = m_typeFilter == 1 ? 1 : 0;
    if (m_typeFilter == 1 && column == (sums ? 1 : 0) && !buttons.empty() && buttons.front() != nullptr) {
        zel_SelectListButton* type = buttons.front();
        type->setTypeFilterMode(1);
        placeInHead(type, paint.head);
        showOnTop(type);
        paint.typeButton = type;
    }
    if (!(sums && column == 0)) {
        const int labelColumn = sums ? column - 1 : column;
        const int at = labelColumn + offset;
        if (at >= 0 && static_cast<std::size_t>(at) < buttons.size() &&
            buttons[static_cast<std::size_t>(at)] != nullptr) {
            zel_SelectListButton* button = buttons[static_cast<std::size_t>(at)];
            placeInHead(button, paint.head);
            showOnTop(button);
            paint.button = button;
        }
    }
    buildSortArrows(table);
    const int position = sortPosition(column);
    std::vector<SortArrow>& arrows = usesPartnerLists(table) ? m_partnerArrows : m_arrows;
    if (position >= 0 && static_cast<std::size_t>(position) < arrows.size()) {
        SortArrow& arrow = arrows[static_cast<std::size_t>(position)];
        arrow.frame = VFrame{paint.head.x + paint.head.width - 28, paint.head.y + 6, kArrowWidth, kArrowHeight};
        arrow.shown = true;
        paint.arrow = &arrow;
    }
    paint.titleRect = paint.head;
    paint.titleRect.y += 2;
    return paint;
}

void zel_TableModel::buildSortArrows(zel_Table* table)
{
    if (m_sortColumns.empty()) {
        m_arrows.clear();
        m_partnerArrows.clear();
        return;
    }
    if (m_arrows.size() == m_sortColumns.size() && (!m_secondView || m_partnerArrows.size() == m_sortColumns.size()))
        return;
    m_arrows.clear();
    m_partnerArrows.clear();
    // The main list's arrows stand on the window that owns the model, the
    // partner list's on the other one.
    zel_Table* partner = m_secondView && table != nullptr ? table->partnerTable(true) : nullptr;
    zel_Table* mainTable = usesPartnerLists(table) ? partner : table;
    zel_Table* otherTable = usesPartnerLists(table) ? table : partner;
    for (std::size_t at = 0; at < m_sortColumns.size(); ++at) {
        SortArrow arrow;
        arrow.ascending = m_sortAscending[at] != 0;
        arrow.frame = VFrame{0, 0, zel_TableModel_paint_cpp::kArrowWidth, zel_TableModel_paint_cpp::kArrowHeight};
        arrow.table = mainTable;
        m_arrows.push_back(arrow);
        if (m_secondView) {
            arrow.table = otherTable;
            m_partnerArrows.push_back(arrow);
        }
    }
}

void zel_TableModel::hideFilterButtons()
{
    for (zel_SelectListButton* button : m_buttons)
        if (button != nullptr)
            button->hide();
    if (m_secondView)
        for (zel_SelectListButton* button : m_partnerButtons)
            if (button != nullptr)
                button->hide();
}

void zel_TableModel::hideSortArrows(zel_TableView* view)
{
    const bool partner = view != nullptr && usesPartnerLists(view->table());
    for (SortArrow& arrow : partner ? m_partnerArrows : m_arrows)
        arrow.shown = false;
}

void zel_TableModel::releaseHeadControls()
{
    deleteFilterButtons();
    m_arrows.clear();
    m_partnerArrows.clear();
}
