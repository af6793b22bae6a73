#include "giu_ReportUtil.h"

#include "vc_TokenString.h"

V_CLASS_DEFINE(giu_ReportUtil, VObject)

giu_ReportUtil::giu_ReportUtil() = default;

giu_ReportUtil::~giu_ReportUtil()
{
    // The four path and favourite lists own their entries; the objects are
    // the caller's.
    reportTemplates.clearAndDestroy();
    documentTemplates.clearAndDestroy();
    documentFavourites.clearAndDestroy();
    reportFavourites.clearAndDestroy();
}
