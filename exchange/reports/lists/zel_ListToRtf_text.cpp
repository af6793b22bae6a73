// Template markup and its expansion into the plain output file.

#include "zel_ListToRtf.h"

void zel_ListToRtf::expandTemplateToFile(zel_PropertyObject*, const zel_UcString&, const zel_UcString&) {}
void zel_ListToRtf::closeOutputFile() {}
void zel_ListToRtf::expandField(zel_PropertyObject*, const zel_UcString&, const zel_UcString&, const zel_UcString&,
                                bool&)
{
}
