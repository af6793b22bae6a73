// Stand-ins, temporary: the report documents and their viewing are being
// built beside the update of report documents. Until they land these give
// what the update needs of them (a report document is its own document; no
// file is shown). Each is weak: the real definition replaces it, and this
// file goes when both are there.
#include "giu_ReportUtil.h"

#include "zel_PropertyObject.h"

__attribute__((weak)) zel_PropertyObject* giu_ReportUtil::openReportProject(zel_PropertyObject* object, bool& opened)
{
    opened = false;
    return object && object->type() == "ZEL-REPO" ? object : nullptr;
}

__attribute__((weak)) bool giu_ReportUtil::viewFile(const vc_String&, zel_PropertyObject*)
{
    return false;
}
