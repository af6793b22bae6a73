// Stand-ins, temporary: the report options dialog, the report documents,
// viewing, printing, updating and the report run are being built beside the
// report creation. Until they land these answer "nothing done", so that
// every program linking the layer links. Each is weak: the real definition
// replaces it, and this file goes when the last of them is there.
#include "giu_ReportUtil.h"

#include "owu_ObjectExport.h"

__attribute__((weak)) bool giu_ReportUtil::askReportFile(zel_PropertyObject*, const vc_String&, const vc_String&,
                                                         vc_String&, bool&, bool&, bool&, zel_PropertyObject*&,
                                                         int&, vc_String&, bool&, bool, bool&, bool, bool, bool&,
                                                         const vc_String&)
{
    return false;
}

__attribute__((weak)) zel_PropertyObject* giu_ReportUtil::createReportDocument(zel_PropertyObject*, const vc_String&,
                                                                              const vc_String&)
{
    return nullptr;
}

__attribute__((weak)) zel_PropertyObject* giu_ReportUtil::createReportDocumentForObjects(
    vc_Collection<zel_PropertyObject>&, const vc_String&, const vc_String&)
{
    return nullptr;
}

__attribute__((weak)) bool giu_ReportUtil::viewFile(const vc_String&, zel_PropertyObject*)
{
    return false;
}

__attribute__((weak)) void giu_ReportUtil::printReport(zel_PropertyObject*) {}

__attribute__((weak)) bool giu_ReportUtil::updateReport(zel_PropertyObject*, bool, bool, int)
{
    return false;
}

__attribute__((weak)) bool owu_ObjectExport::runReport(zel_PropertyObject*, zel_PropertyObject*, int)
{
    return false;
}
