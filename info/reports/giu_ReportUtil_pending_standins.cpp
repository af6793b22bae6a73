// Stand-ins, temporary: updating report documents and the report run are
// being built beside the report creation. Until they land these answer "nothing done", so that
// every program linking the layer links. Each is weak: the real definition
// replaces it, and this file goes when the last of them is there.
#include "giu_ReportUtil.h"

#include "owu_ObjectExport.h"

__attribute__((weak)) bool giu_ReportUtil::updateReport(zel_PropertyObject*, bool, bool, int)
{
    return false;
}

__attribute__((weak)) bool owu_ObjectExport::runReport(zel_PropertyObject*, zel_PropertyObject*, int)
{
    return false;
}
