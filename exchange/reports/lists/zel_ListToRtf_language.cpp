// Report dictionaries and the translation of listed objects.

#include "zel_ListToRtf.h"

void zel_ListToRtf::translateReportText(vc_String&) {}
void zel_ListToRtf::prepareTranslation(zel_PropertyObject*) {}
