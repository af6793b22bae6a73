// Sorting and sums of list rows.

#include "zel_ListToRtf.h"

bool zel_ListToRtf::sortObjects(const vc_TokenString&, const vc_Collection<zel_PropertyObject>&,
                                vc_Collection<zel_PropertyObject>&)
{
    return false;
}
bool zel_ListToRtf::sumObjects(const vc_TokenString&, const vc_Collection<zel_PropertyObject>&,
                               vc_Collection<zel_PropertyObject>&, const vc_String&)
{
    return false;
}
bool zel_ListToRtf::sameFieldValue(zel_Property*, zel_Property*) { return false; }
