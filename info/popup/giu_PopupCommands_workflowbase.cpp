// Stand-ins of the workflow section's helpers that the status-field reset
// uses: the isometric pipeline look-ups find no pipeline, so no 3D lock
// changes. The workflow section brings the full forms.
#include "giu_PopupUtil.h"

#include "zel_PropertyObject.h"

zel_PropertyObject* giu_PopupUtil::findIsoPipeline(zel_PropertyObject*)
{
    return nullptr;
}

zel_PropertyObject* giu_PopupUtil::findIsoDrawing(zel_PropertyObject*)
{
    return nullptr;
}

void giu_PopupUtil::setLayerLock3D(zel_PropertyObject*, bool) {}
