#pragma once
// The drag cursors of the trees on the Qt presenter: each named cursor
// resource is shown as the Qt cursor shape that says the same (a move, a
// copy, a refusal, an insertion, a data transfer), set on the widget of the
// window it was set on; no name gives the widget's normal cursor back.

#include "ui_QtPresenter.h"
#include "ui_TreeDrag.h"

#include <QCursor>
#include <QWidget>

#include <string>

namespace ui {

inline Qt::CursorShape dragCursorShape(const std::wstring& name)
{
    const auto has = [&name](const wchar_t* part) { return name.find(part) != std::wstring::npos; };
    if (has(L"STOP") || has(L"NOT"))
        return Qt::ForbiddenCursor;
    if (has(L"DATA"))
        return Qt::PointingHandCursor;
    if (has(L"INSERT"))
        return Qt::CrossCursor;
    if (has(L"COPY"))
        return Qt::DragCopyCursor;
    if (has(L"MOVE"))
        return Qt::DragMoveCursor;
    return Qt::DragLinkCursor;  // "OKCURSOR": a drop that links
}

// Shows the drag cursors on the presenter's widgets from now on.
inline void showDragCursors(QtPresenter& presenter)
{
    windowCursorListener() = [&presenter](Handle window, const std::wstring& name) {
        QWidget* widget = presenter.widget(window);
        if (widget == nullptr)
            return;
        if (name.empty())
            widget->unsetCursor();
        else
            widget->setCursor(QCursor(dragCursorShape(name)));
    };
}

inline void hideDragCursors() { windowCursorListener() = nullptr; }

}  // namespace ui
