#include "zel_SlideStrip.h"

#include "kit.h"
#include "vc_String.h"
#include "zel_InfoObject.h"
#include "zel_PropertyObject.h"
#include "zel_SldView.h"
#include "zel_TableView.h"

#include <memory>
#include <string>

void zel_SlideStrip::bind(zel_InfoObject& dialog, Action menu, Action accept)
{
    m_menu = std::move(menu);
    m_accept = std::move(accept);
    for (int n = 1; n <= kViews; ++n) {
        const std::wstring name = L"sldView" + std::to_wstring(n);
        auto* view = kit_cast<zel_SldView>(dialog.findControl(vc_String(name.c_str())));
        m_views[static_cast<std::size_t>(n - 1)] = view;
        if (view == nullptr)
            continue;
        view->setRightClickNotify(this, &zel_SlideStrip::onMenu);
        view->setClickNotify(this, &zel_SlideStrip::onClick, &zel_SlideStrip::onAccept);
    }
}

void zel_SlideStrip::setSource(zel_TableView* list, vc_Collection<zel_PropertyObject>* rows, SlideOf slideOf)
{
    m_list = list;
    m_rows = rows;
    m_slideOf = std::move(slideOf);
}

int zel_SlideStrip::positionOf(const zel_SldView* view) const
{
    for (int i = 0; i < kViews; ++i)
        if (view != nullptr && m_views[static_cast<std::size_t>(i)] == view)
            return i;
    return -1;
}

zel_SlideStrip::Paging zel_SlideStrip::paging() const
{
    Paging paging;
    if (m_list == nullptr)
        return paging;
    int* rows = nullptr;
    const int count = m_list->visibleRows(rows);
    const std::unique_ptr<int[]> owned(rows);
    for (int i = 0; rows != nullptr && i < count; ++i) {
        // Window rows below the last row of the list have no model row.
        if (rows[i] < 0)
            break;
        paging.visible.push_back(rows[i]);
    }
    zel_PropertyObject* current = m_list->currentObject();
    if (current != nullptr && m_rows != nullptr) {
        for (std::size_t i = 0; i < paging.visible.size(); ++i) {
            if (m_rows->at(static_cast<std::uint32_t>(paging.visible[i])) == current) {
                paging.current = static_cast<int>(i);
                break;
            }
        }
    }
    paging.start = paging.current / kViews * kViews;
    return paging;
}

void zel_SlideStrip::fill()
{
    if (m_list == nullptr)
        return;
    const Paging page = paging();
    const int shown = static_cast<int>(page.visible.size()) - page.start;
    for (int i = 0; i < kViews; ++i) {
        zel_SldView* view = m_views[static_cast<std::size_t>(i)];
        if (view == nullptr)
            continue;
        if (shown < i + 1) {
            view->hide();
            continue;
        }
        const int row = page.visible[static_cast<std::size_t>(page.start + i)];
        view->showSlide(m_slideOf ? m_slideOf(row) : zel_UcString(), 0);
        view->show();
    }
    for (zel_SldView* view : m_views)
        if (view != nullptr)
            view->repaintNow();
    mark(page.current - page.start);
}

void zel_SlideStrip::mark(int k)
{
    if (k >= kViews)
        k -= kViews;
    for (int i = 0; i < kViews; ++i) {
        zel_SldView* view = m_views[static_cast<std::size_t>(i)];
        if (view != nullptr && i != k && view->isSelected() != 0)
            view->deselect(1);
    }
    if (zel_SldView* marked = view(k))
        marked->select(1);
}

void zel_SlideStrip::select(int i)
{
    if (m_list == nullptr || m_rows == nullptr || view(i) == nullptr)
        return;
    const Paging page = paging();
    const std::size_t at = static_cast<std::size_t>(page.start + i);
    if (at < page.visible.size()) {
        // A current row set by program reaches no row handler of the list:
        // the strip is refilled here.
        m_list->setCurrentObject(m_rows->at(static_cast<std::uint32_t>(page.visible[at])));
        fill();
    }
    mark(i);
}

void zel_SlideStrip::zoomMarked()
{
    for (zel_SldView* view : m_views) {
        if (view != nullptr && view->isSelected() != 0) {
            view->openZoom();
            return;
        }
    }
}

void zel_SlideStrip::onClick(zel_SldView* view)
{
    select(positionOf(view));
}

void zel_SlideStrip::onMenu(zel_SldView* view)
{
    const int position = positionOf(view);
    if (position < 0)
        return;
    select(position);
    if (m_menu)
        m_menu();
}

void zel_SlideStrip::onAccept(zel_SldView*)
{
    if (m_accept)
        m_accept();
}
