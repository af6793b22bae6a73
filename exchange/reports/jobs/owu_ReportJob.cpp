#include "owu_ReportJob.h"

#include "utl_XMLHelper.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "win_path.h"

namespace owu_ReportJob_cpp {

// A child of the current element with one attribute, then back up.
bool addNamedChild(utl_XMLHelper& xml, const wchar_t* element, const wchar_t* attribute, const vc_String& value)
{
    return xml.addChild(vc_String(element)) && xml.addAttribute(vc_String(attribute), value) && xml.toParent();
}

}  // namespace owu_ReportJob_cpp

owu_ReportJob::Result owu_ReportJob::appendTo(const vc_String& jobFile) const
{
    using owu_ReportJob_cpp::addNamedChild;
    utl_XMLHelper xml;
    // A file that is there but cannot be read as XML is kept: the jobs in it
    // are not ours to drop.
    if (win::PathExists(win::ToNativePath(jobFile.wstr())))
        xml.readFile(jobFile);
    else
        xml.newDocument(vc_String(L"Root"));
    if (!xml.addChild(vc_String(L"Report")))
        return Result::NoReportElement;

    bool ok = xml.addAttribute(vc_String(L"ViewString"), viewString) && xml.addAttribute(vc_String(L"LOID"), loid) &&
              xml.addAttribute(vc_String(L"startFile"), startFile) &&
              xml.addBoolAttribute(vc_String(L"tempDoc"), tempDoc) &&
              xml.addBoolAttribute(vc_String(L"exportDoc"), exportDoc);
    if (ok && withOutputPdf)
        ok = xml.addAttribute(vc_String(L"outputPdf"), outputPdf);
    ok = ok && addNamedChild(xml, L"Host", L"Name", host) && addNamedChild(xml, L"Domain", L"Name", domain) &&
         addNamedChild(xml, L"Database", L"Name", database) && xml.addChild(vc_String(L"Project")) &&
         xml.addAttribute(vc_String(L"Name"), projectName) && xml.addAttribute(vc_String(L"LOID"), projectLoid) &&
         xml.toParent() && xml.addChild(vc_String(L"Revision")) &&
         xml.addAttribute(vc_String(L"RevNr"), revisionNumber) && xml.addAttribute(vc_String(L"LOID"), revisionLoid) &&
         xml.toParent();
    for (const vc_String& object : objectLoids)
        ok = ok && addNamedChild(xml, L"Object", L"LOID", object);
    ok = ok && addNamedChild(xml, L"User", L"LOID", userLoid);
    if (!ok)
        return Result::NoReportElement;
    return xml.writeFile(jobFile) ? Result::Written : Result::NotWritten;
}
