// Field expressions: keywords, property names and the value cache.

#include "zel_ListToRtf.h"

zel_Property* zel_ListToRtf::evaluateField(zel_PropertyObject*, const zel_UcString&, zel_UcString&) { return nullptr; }
vc_String zel_ListToRtf::reportPropertyName(const vc_String& name, const vc_String&) { return name; }
bool zel_ListToRtf::findCachedValue(const ValueRecord&, const char*, int& position) { position = 0; return false; }
void zel_ListToRtf::releaseValueCache(const vc_Collection<zel_PropertyObject>*) {}
