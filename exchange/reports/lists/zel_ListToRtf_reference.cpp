// Row templates, object groups and list order.

#include "zel_ListToRtf.h"

void zel_ListToRtf::resolveTemplateReference(const zel_UcString&, const zel_UcString&, const vc_String&,
                                             const vc_Collection<zel_PropertyObject>&, vc_Collection<vc_String>&,
                                             vc_Collection<vc_Collection<zel_PropertyObject>>&,
                                             vc_Collection<zel_PropertyObject>&, vc_Collection<zel_PropertyObject>&,
                                             bool& fileReference)
{
    fileReference = false;
}
