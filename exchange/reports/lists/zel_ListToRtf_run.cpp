// The list generation run: plain text, or a document through the document
// interface.

#include "zel_ListToRtf.h"

void zel_ListToRtf::generate(zel_PropertyObject*, const zel_UcString&, const zel_UcString&, const zel_UcString&) {}
void zel_ListToRtf::writeExportFile(zel_PropertyObject*, const zel_UcString&) {}
