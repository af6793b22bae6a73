// The list generator object: its defaults, files and setters.

#include "zel_ListToRtf.h"

zel_ListToRtf::zel_ListToRtf(bool pdf) { setDefaults(); pdfOutput = pdf; }
zel_ListToRtf::zel_ListToRtf(const zel_ListToRtf& other) : zel_Object(other) { setDefaults(); pdfOutput = other.pdfOutput; }
zel_ListToRtf::zel_ListToRtf(const wchar_t*, const wchar_t*) { setDefaults(); }
zel_ListToRtf::~zel_ListToRtf() { releaseValueCache(nullptr); }
zel_ListToRtf& zel_ListToRtf::operator=(const zel_ListToRtf&) { return *this; }
void zel_ListToRtf::setDefaults() { outputExtension = vc_String(L".rtf"); }
void zel_ListToRtf::reportConsoleMessage(const wchar_t*) {}
void zel_ListToRtf::setReportLanguage(const wchar_t*) {}
void zel_ListToRtf::setReportObject(zel_PropertyObject* object) { reportObject = object; }
void zel_ListToRtf::setObjects(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>) { setReportObject(object); }
void zel_ListToRtf::openTemplateFile(const wchar_t*) {}
void zel_ListToRtf::openTemplate(const wchar_t*) {}
void zel_ListToRtf::openOutputFile(const wchar_t*) {}
void zel_ListToRtf::closeFiles() {}
