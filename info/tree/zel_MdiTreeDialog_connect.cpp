// The project tree window's connect mode: a wire or cable waits for the
// object the next click into the tree picks as its target.
#include "zel_MdiTreeDialog.h"

#include "kit.h"
#include "ui_TreeDrag.h"

bool zel_MdiTreeDialog::setConnectObject(zel_PropertyObject* object)
{
    if (object == m_connectObject)
        return false;
    zel_PropertyObject* before = m_connectObject;
    m_connectObject = object;
    // The cursor belongs to the window: the tree's own drag cursor, reset
    // on every move of the mouse, leaves it showing through.
    if (before == nullptr)
        VMouseCursor(connectCursorName()).setOn(*this);
    else if (object == nullptr)
        VMouseCursor::setArrow(*this);
    return true;
}
