// zel_TableView: what the project tree window asks of its table views.

#include "zel_TableView.h"

#include "vc_String.h"
#include "zel_String.h"

void zel_TableView::setLabelByName(const zel_UcString& name, bool redraw)
{
    setLabelName(zel_String(vc_String(name.asWChar()).asChar()));
    if (redraw)
        invalidate();
}
