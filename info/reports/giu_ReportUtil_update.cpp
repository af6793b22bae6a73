// Report documents made again from the template they remember: into their
// own file (update), or into a new-version copy "VV_<name>" beside it.

#include "giu_ReportUtil.h"

#include "gi_CheckSt.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "ow_DbNetwork.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "owu_ObjectExport.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <cwchar>
#include <cwctype>
#include <string>

namespace giu_ReportUtil_update_cpp {

// The value of the property; false when the object has no such property.
bool propertyValue(zel_PropertyObject* object, const wchar_t* name, std::wstring& value)
{
    zel_OwnedProperty property(object, zel_UcString(name));
    if (!property)
        return false;
    value = property->value().asWChar();
    return true;
}

// Whether the project offers the language (its "P_languages", ";" list).
bool projectOffers(zel_PropertyObject* project, const std::wstring& language)
{
    std::wstring languages;
    propertyValue(project, L"P_languages", languages);
    const vc_TokenString list(vc_String(win::UpperCase(languages).c_str()), vc_String(L";"));
    const std::wstring wanted = win::UpperCase(language);
    for (int i = 0; i < list.wordNumber(); ++i)
        if (list.word(i).wstr() == wanted)
            return true;
    return false;
}

void closeOpenedProject(zel_PropertyObject* object, bool opened)
{
    if (opened)
        ow_DbNetwork::closeProject(dynamic_cast<ow_DbNetwork*>(object));
}

}  // namespace giu_ReportUtil_update_cpp

bool giu_ReportUtil::recreateReport(zel_PropertyObject* report, int recalcAnswer, bool inPlace, vc_String& fileName,
                                    bool& languageRefused)
{
    using namespace giu_ReportUtil_update_cpp;
    languageRefused = false;
    if (!report)
        return false;

    vc_Collection<zel_PropertyObject> majors;
    report->collectMajorObjects(majors, 4, zel_TypeNumberList(), zel_TypeNumberList());
    zel_PropertyObject* reportObject = majors.count() > 0 ? majors.at(0) : nullptr;
    const bool onProject = reportObject == nullptr;
    if (onProject)
        reportObject = report->project();
    if (!reportObject)
        return false;

    auto* document = dynamic_cast<ow_Document*>(report);
    zel_UcString templatePath;
    if (document)
        document->resolveTemplatePath(templatePath, true);
    std::wstring file;
    if (!propertyValue(report, L"P_filename", file))
        return false;
    if (templatePath.length() == 0 || file.empty())
        return false;

    if (inPlace) {
        giu_DocumentUtil().readOutDocument(document, true, false);
        if (document->hasNoFile())
            return false;
    } else {
        const std::size_t cut = file.find_last_of(L"\\/");
        const std::wstring folder = cut == std::wstring::npos ? std::wstring() : file.substr(0, cut);
        const wchar_t separator = cut == std::wstring::npos ? L'\\' : file[cut];
        file = folder + separator + L"VV_" + (cut == std::wstring::npos ? file : file.substr(cut + 1));
        win::CreateDirectories(win::ToNativePath(folder));
        document->createFoldersWithRights();
        ow_KernelState::instance().resetHandledFiles();
    }
    fileName = vc_String(file.c_str());

    std::wstring modeText;
    const int mode =
        propertyValue(report, L"REPORTLANGUAGE", modeText) ? std::wcstol(modeText.c_str(), nullptr, 10) : 1;
    std::wstring outputLanguage;
    if (mode == 3 && propertyValue(report, L"REPORTOUTPUTLANGUAGE", outputLanguage)) {
        zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
        if (project && !projectOffers(project, outputLanguage)) {
            // The text is data: its one "%s" takes the language, nothing else is read.
            std::wstring message = zel_LangInterface::langStr(vc_String(L"ERROR_REPORTLANG_NOT_AVAILABLE")).wstr();
            const std::size_t mark = message.find(L"%s");
            if (mark != std::wstring::npos)
                message.replace(mark, 2, zel_LangInterface::langStr(vc_String(outputLanguage.c_str())).wstr());
            giu_GuiContext::instance().endBusy();
            {
                zel_ReportScope errors(false);
                if (errors)
                    errors->showText(message.c_str());
            }
            languageRefused = true;
            return false;
        }
    }

    owu_ObjectExport run;
    run.prepareLanguages(mode, outputLanguage.c_str());
    run.recalcWithoutAsking = silent;
    run.readStartTemplate(vc_String(), vc_String(templatePath.asWChar()), fileName);
    if (onProject)
        run.takeReportObjects(report);
    run.reportJob = inBackground;
    run.clientMode = onServer;
    return run.runReport(reportObject, report, recalcAnswer);
}

bool giu_ReportUtil::recreateReportCopy(zel_PropertyObject* object, bool view, int recalcAnswer)
{
    bool opened = false;
    zel_PropertyObject* report = openReportProject(object, opened);
    if (!report)
        return false;
    vc_String fileName;
    bool languageRefused = false;
    const bool ok = recreateReport(report, recalcAnswer, false, fileName, languageRefused);
    if (ok && view)
        viewFile(fileName, object);
    giu_GuiContext::instance().endBusy();
    giu_ReportUtil_update_cpp::closeOpenedProject(object, opened);
    return ok;
}

bool giu_ReportUtil::updateReport(zel_PropertyObject* object, bool view, bool withRevisionCheck, int recalcAnswer)
{
    using namespace giu_ReportUtil_update_cpp;
    gi_CheckSt check(giu_GuiContext::instance().dialogParent());
    bool opened = false;
    zel_PropertyObject* report = openReportProject(object, opened);
    if (!report)
        return false;
    std::wstring file;
    if (!propertyValue(object, L"P_filename", file) || file.empty()) {
        closeOpenedProject(object, opened);
        return false;
    }
    if (withRevisionCheck)
        check.open(report, true);

    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    bool ok = false;
    vc_String fileName(file.c_str());
    if (!check.wasCancelled()) {
        inBackground = check.inBackground();
        onServer = check.onServer();
        bool languageRefused = false;
        // "No revision" asks for the report as it is now, without a new
        // revision of the document.
        if (!withRevisionCheck || check.wasAccepted() != 0 || check.noRevisionChosen())
            ok = recreateReport(report, recalcAnswer, true, fileName, languageRefused);
        else
            ok = true;
    }
    // A report made elsewhere is not there yet to be shown.
    if (ok && !inBackground && !onServer && view)
        viewFile(fileName, object);
    gui.endBusy();
    closeOpenedProject(object, opened);
    return ok;
}

bool giu_ReportUtil::updateReports(vc_Collection<zel_PropertyObject>& list)
{
    int recalcAnswer = 0;
    bool viewAnswer = false;
    {
        zel_ReportScope errors(false);
        if (errors) {
            recalcAnswer =
                errors->askYesNo(zel_UcString(zel_LangInterface::langStr(vc_String(L"YESNO_RESETCALCPROPS")).asWChar()))
                    ? 1
                    : 0;
            viewAnswer =
                errors->askYesNo(zel_UcString(zel_LangInterface::langStr(vc_String(L"YESNO_VIEWREPORTS")).asWChar()));
        }
    }
    for (std::uint32_t i = 0; i < list.count(); ++i)
        updateReport(list.at(i), viewAnswer, false, recalcAnswer);
    return true;
}
