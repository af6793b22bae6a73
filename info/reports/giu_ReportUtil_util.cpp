// The report utility's small operations: printing report documents, the
// report-document test and two file helpers.

#include "giu_ReportUtil.h"

#include "ProcessRunner.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ow_DbNetwork.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

bool isReportDocument(zel_PropertyObject* object)
{
    return object != nullptr && std::string(object->type().asChar()) == "ZEL-REPO";
}

// Linux has no shell verb that prints any kind of file: the file goes to the
// print program of the settings, as one argument of its own.
vc_String printProgram()
{
    const vc_String program = settings::ReportPrintProgram.text();
    return program.isEmpty() ? vc_String(L"lp") : program;
}

// Without arguments of a box: the program's path is shown whole and as it is.
void tellPrintProgramNotStarted()
{
    const std::wstring text =
        zel_LangInterface::langStr(vc_String(L"ERROR_REPORTPRINT_NOTSTARTED")).wstr() + L" " + printProgram().wstr();
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView()) {
        view->errorBoxCaption(nullptr, text.c_str(), zel_MessageArgs());
        return;
    }
    VReport::show(nullptr, L"ERROR!", text);
}

}  // namespace

void giu_ReportUtil::printReport(zel_PropertyObject* object)
{
    // A network entry stands for its report document: that is opened first
    // and closed again afterwards.
    bool opened = false;
    zel_PropertyObject* report = openReportProject(object, opened);
    if (report == nullptr)
        return;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    auto* document = dynamic_cast<ow_Document*>(report);
    if (document != nullptr)
        giu_DocumentUtil().readOutDocument(document, false, false);
    bool started = true;
    if (document == nullptr || !document->hasNoFile()) {
        const vc_String file = report->getPropertyValue(L"P_filename");
        if (!file.isEmpty()) {
            const std::vector<std::wstring> args = ow_FileUtil::programArguments(
                printProgram(), vc_String(), zel_UcString(win::ToNativePath(file.wstr()).c_str()), vc_String(),
                vc_String());
            started = ProcessRunner().runExternalProgram(args);
        }
    }
    gui.endBusy();
    if (opened)
        ow_DbNetwork::closeProject(static_cast<ow_DbNetwork*>(object));
    // Nothing was printed: the user is told which program did not start.
    if (!started)
        tellPrintProgramNotStarted();
}

int giu_ReportUtil::printReports(vc_Collection<zel_PropertyObject>& list)
{
    for (std::uint32_t i = 0; i < list.count(); ++i)
        printReport(list.at(i));
    return static_cast<int>(list.count());
}

bool giu_ReportUtil::isReportWithTemplate(zel_PropertyObject* object) const
{
    return isReportDocument(object) && !object->getPropertyValue(L"VIEWTYPE").isEmpty();
}

bool giu_ReportUtil::fileExists(const vc_String& path)
{
    return !path.isEmpty() && ow_FileUtil().fileExists(path.wstr().c_str());
}

vc_String giu_ReportUtil::nextCounterFileName(const vc_String& folder, const vc_String& extension,
                                              const vc_String& prefix)
{
    const std::wstring stem = prefix.isEmpty() ? std::wstring(L"vskr") : prefix.wstr();
    std::wstring candidate;
    for (long counter = 1;; ++counter) {
        wchar_t digits[32];
        std::swprintf(digits, sizeof digits / sizeof digits[0], L"%04ld", counter);
        candidate = stem + digits;
        const std::wstring path = folder.wstr() + L"\\" + candidate;
        if (!fileExists(vc_String(path)) && !fileExists(vc_String(path + L"." + extension.wstr())))
            break;
    }
    if (candidate.find(L'.') == std::wstring::npos)
        return vc_String(candidate + L"." + extension.wstr());
    return vc_String(candidate);
}
