#pragma once
// The drag cursors of the trees on the Qt presenter, and the mouse state a
// drag reads: each named cursor
// resource is shown as the Qt cursor shape that says the same (a move, a
// copy, a refusal, an insertion, a data transfer), set on the widget of the
// window it was set on; no name gives the widget's normal cursor back.

#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "ui_TreeDrag.h"

#include <QCursor>
#include <QMouseEvent>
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

inline void hideDragCursors()
{
    windowCursorListener() = nullptr;
}

// The left button and the modifiers as a mouse event finds them, in the
// core's keyboard state (virtual key 1 for the left button), so that a
// drag's moves know whether the button is held and Ctrl toggles copy and
// move while no key event comes.
constexpr int kKeyLeftButton = 0x01;
inline void noteMouseState(Core& core, const QMouseEvent& mouse)
{
    core.setKeyDown(kKeyLeftButton, (mouse.buttons() & Qt::LeftButton) != 0);
    const Qt::KeyboardModifiers modifiers = mouse.modifiers();
    core.setKeyDown(kKeyShift, (modifiers & Qt::ShiftModifier) != 0);
    core.setKeyDown(kKeyControl, (modifiers & Qt::ControlModifier) != 0);
    core.setKeyDown(kKeyMenu, (modifiers & Qt::AltModifier) != 0);
}

}  // namespace ui
