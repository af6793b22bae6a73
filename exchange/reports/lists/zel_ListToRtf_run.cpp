// The list generation run: plain text, or a document through the document
// interface.

#include "zel_ListToRtf.h"

#include "owu_ReportRecalculation.h"

#include "rtfInterface.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

namespace zel_ListToRtf_run {

bool isDocumentExtension(const std::wstring& extension)
{
    for (const wchar_t* known : {L".rtf", L".doc", L".docx", L".docm"})
        if (win::EqualsNoCase(extension, known))
            return true;
    return false;
}

bool driverActive()
{
    const wchar_t* driver = rtfInterface::getDriver();
    return driver && *driver;
}

}  // namespace zel_ListToRtf_run

void zel_ListToRtf::generate(zel_PropertyObject* object, const zel_UcString& templateName,
                             const zel_UcString& templateFolder, const zel_UcString& outputName)
{
    using namespace zel_ListToRtf_run;
    if (!object || status != Ready)
        return;

    bool driverSetHere = false;
    if (!driverActive()) {
        const vc_String driver = vc_Environment::getEnvironment(vc_String(L"SF_REPORTRTFDRIVER"));
        if (isDocumentExtension(win::SplitPath(templateName.asWChar()).ext) && !driver.isEmpty()) {
            rtfInterface::setDriver(driver.asWChar());
            driverSetHere = true;
        }
    }
    const bool documentMode = driverActive();
    if (!documentMode)
        openOutputFile(outputName.asWChar());

    recalculateForReport(object);

    rtfInterface& documents = rtfInterface::rtfInter();
    if (vc_Environment::getEnvironment(vc_String(L"WORD_REPORT_DISABLE_SPELL_CHECK")).wstr() == L"1")
        documents.skipSpellGrammerCheck(true);
    documents.useClipboard(vc_Environment::getEnvironment(vc_String(L"WORD_REPORT_USE_CLIPBOARD")).wstr() == L"1");

    if (!documentMode) {
        expandTemplateToFile(object, templateName, templateFolder);
        closeOutputFile();
    } else {
        // Document mode (content parts through the document interface, joined
        // and saved as RTF, DOC, DOCX or DOCM, or exported as PDF) is not built
        // yet: the run says so instead of writing a file that was never made.
        reportConsoleMessage(L"INFO_LISTDOCUMENTS_NOT_MADE");
        if (driverSetHere)
            rtfInterface::setDriver(nullptr);
    }
    releaseValueCache(nullptr);
    templateTexts.clear();
}

void zel_ListToRtf::writeExportFile(zel_PropertyObject* object, const zel_UcString& exportName)
{
    if (!object || status != Ready)
        return;
    openOutputFile(vc_Environment::getEnvironment(vc_String(L"ZEL_EXPORTFILE")).asWChar());
    recalculateForReport(object);
    vc_String name(exportName.asWChar());
    name += L".exp";
    expandTemplateToFile(object, zel_UcString(name.asWChar()), zel_UcString(vc_Environment::objectRtfPath().asWChar()));
    closeOutputFile();
    templateTexts.clear();
}

// Calculated values are brought up to date before the list reads them, as
// before a report; but while the answer is 1 every run recalculates again,
// and a failure outside the evaluation of on-demand values passes to the
// caller.
void zel_ListToRtf::recalculateForReport(zel_PropertyObject* object)
{
    owu_ReportRecalculation how;
    how.firstRecalculateFlag = true;
    how.answerDoneAfterwards = false;
    how.reportOtherFailures = false;
    how.unit = "OLISTRTF";
    how.run(object, recalcAnswer);
}
