// STAND-IN: the membership of CAD-side objects in a drawing, until the
// drawing's own unit defines it; delete this file then and keep the callers.

#include "zel_CadDrawing.h"

#include "zel_ChangeNotices.h"
#include "zel_XCadObject.h"

namespace {
constexpr int kMemberLink = 8;
}

void zel_CadDrawing::addXCadObject(zel_XCadObject* object)
{
    if (!object || object->getDrawing() == this || !prepareChange() || !object->prepareChange())
        return;
    if (zel_CadDrawing* former = object->getDrawing())
        former->removeXCadObject(object);
    pXCadObjects.add(object);
    zel_ChangeNotices::current()->linkAdded(this, object, kMemberLink);
    object->noteChangeDone();
    noteChangeDone();
}

void zel_CadDrawing::removeXCadObject(zel_XCadObject* object)
{
    if (!object || !prepareChange() || !object->prepareChange())
        return;
    if (pXCadObjects.remove(object))
        zel_ChangeNotices::current()->linkRemoved(this, object, kMemberLink);
    object->noteChangeDone();
    noteChangeDone();
}
