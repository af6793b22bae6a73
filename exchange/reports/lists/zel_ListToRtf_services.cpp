// Document caches, text escapes and the report container.

#include "zel_ListToRtf.h"

const wchar_t* zel_ListToRtf::documentKeywordList(const wchar_t*, bool) { return nullptr; }
const wchar_t* zel_ListToRtf::customDocumentProperty(const wchar_t*) { return L""; }
const wchar_t* zel_ListToRtf::decodeUmlauts(const wchar_t* text) { return text; }
void zel_ListToRtf::escapeMarkup(zel_UcTokenString&) const {}
void zel_ListToRtf::addToReportContainer(const vc_Collection<zel_PropertyObject>*) {}
