// The list generation run: plain text, or a document through the document
// interface.

#include "zel_ListToRtf.h"

#include "owu_ReportRecalculation.h"

#include "ow_FileUtil.h"
#include "rtfInterface.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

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

// At most this many passes join the content parts into the result.
constexpr int kJoinPasses = 10;

void removeFile(const std::wstring& name)
{
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(win::ToOsPath(win::ToNativePath(name))), error);
}

}  // namespace zel_ListToRtf_run

void zel_ListToRtf::generateDocument(zel_PropertyObject* object, const zel_UcString& templateName,
                                     const zel_UcString& templateFolder, const zel_UcString& outputName)
{
    using namespace zel_ListToRtf_run;
    rtfInterface& documents = rtfInterface::rtfInter();
    const std::wstring output = outputName.asWChar();
    const std::wstring ext = win::LowerExtension(templateName.asWChar());
    if (ext == L".doc" || ext == L".docx" || ext == L".docm" || ext == L".rtf") {
        outputExtension = vc_String(ext);
    } else {
        outputExtension = vc_String(L".rtf");
        reportConsoleMessage((L"UNKNOWNN_FILE_FORMAT: '" + output + L"'").c_str());
    }
    const win::PathParts parts = win::SplitPath(output);
    const std::wstring outputFolder = parts.drive + parts.dir;
    if (!outputFolder.empty() && !fileExists(vc_String(outputFolder)))
        createDirectoryPath(vc_String(outputFolder));
    std::wstring base = parts.name + parts.ext;
    if (const std::size_t dot = base.find(L'.'); dot != std::wstring::npos)
        base.erase(dot);
    const std::wstring runFolder = vc_Environment::tempPath().wstr() + L"\\" + base;
    createDirectoryPath(vc_String(runFolder));
    tempFolder = vc_String(runFolder + L"\\");

    try {
        expandTemplateInDocument(object, templateName, templateFolder, false);
        if (contentFiles.count() == 0 || status != Ready)
            throw std::runtime_error("the main template could not be filled");
        documents.switchToParent(documentPart(contentFiles.at(0)->wstr(), L"_cont"));
        std::wstring result = output;
        if (pdfOutput)
            result = vc_Environment::tempRTFFile(outputExtension).wstr();
        if (documents.saveAsRtfFile(result) != 0)
            throw std::runtime_error("the document could not be saved");

        std::vector<std::wstring> pending;
        for (std::uint32_t i = 1; i < contentFiles.count(); ++i)
            pending.push_back(contentFiles.at(i)->wstr());
        for (int pass = 0; pass < kJoinPasses && !pending.empty(); ++pass) {
            std::vector<std::wstring> kept;
            for (const std::wstring& entry : pending) {
                const win::PathParts entryParts = win::SplitPath(entry);
                const std::wstring part = documentPart(entry, L"_cont");
                documents.switchToParent(result);
                if (documents.replaceWithContents(L"<" + entryParts.name + entryParts.ext + L">", part) != 0)
                    documents.closeRtfFile2(part, false);
                else
                    kept.push_back(entry);
            }
            pending.swap(kept);
        }
        // A part whose place was never found is left out of the result; the
        // user is told which.
        for (const std::wstring& entry : pending)
            reportConsoleMessage(
                (zel_LangInterface::langStr(vc_String(L"INFO_LISTDOCUMENT_PART_LEFT_OUT")).wstr() + L" " + entry)
                    .c_str());

        documents.switchToParent(result);
        removeLeftoverFields(documents);
        documents.updateTableOfContents();
        if (pdfOutput) {
            const int exported = documents.exportAsPDF(output);
            documents.closeRtfFile(false);
            removeFile(result);
            if (exported != 0)
                throw std::runtime_error("the document could not be exported as PDF");
        } else if (documents.closeRtfFile(true) != 0) {
            throw std::runtime_error("the document could not be saved");
        }
        // Only compound documents take user-defined properties; our RTF and
        // PDF files are left as they are, which is no failure of the run.
        vc_Collection<vc_String> names;
        vc_Collection<vc_String> values;
        documentUpdateProperties(reportObject, names, values);
        if (names.count() != 0)
            ow_FileUtil().writeCustomProperties(win::ToNativePath(output).c_str(), names, values);
        names.clearAndDestroy();
        values.clearAndDestroy();
    } catch (...) {
        // The run fails visibly: the driver goes, and the caller sees the
        // status.
        rtfInterface::setDriver(nullptr);
        reportConsoleMessage(L"INFO_LISTDOCUMENT_NOT_MADE");
        if (status == Ready)
            status = CannotOpenOutput;
    }

    for (std::uint32_t i = 0; i < contentFiles.count(); ++i) {
        const std::wstring entry = contentFiles.at(i)->wstr();
        documents.closeRtfFile2(documentPart(entry, L"_cont"), false);
        documents.closeRtfFile2(documentPart(entry, L"_tmp"), false);
        removeFile(documentPart(entry, L"_cont"));
        removeFile(documentPart(entry, L"_tmp"));
    }
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(win::ToOsPath(win::ToNativePath(runFolder))), error);
}

int zel_ListToRtf::removeLeftoverFields(rtfInterface& documents)
{
    return documents.replace(L"$*[<]*[>]$", L"", true, true);
}

void zel_ListToRtf::documentUpdateProperties(zel_PropertyObject* reportObject, vc_Collection<vc_String>& names,
                                             vc_Collection<vc_String>& values)
{
    if (!reportObject)
        return;
    zel_OwnedProperty update(reportObject, zel_UcString(L"PROP_DOCUPDATE"));
    if (!update)
        return;
    const zel_UcTokenString words(update->value().asWChar(), L":");
    update.reset();
    for (int i = 0; i < words.wordNumber(); ++i) {
        const std::wstring name = words.word(i).asWChar();
        if (name.empty() || name == L"---" || name == L"999999999")
            continue;
        names.append(new vc_String(name.c_str()));
        values.append(new vc_String(reportObject->getPropertyValue(name.c_str())));
    }
}

void zel_ListToRtf::generate(zel_PropertyObject* object, const zel_UcString& templateName,
                             const zel_UcString& templateFolder, const zel_UcString& outputName)
{
    using namespace zel_ListToRtf_run;
    if (!object || status != Ready)
        return;

    bool driverSetHere = false;
    if (!driverActive()) {
        const vc_String driver = settings::SfReportRtfDriver.text();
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
    // Each run starts searching hidden text: a template's "HIDESEARCH_OFF"
    // holds for its own run, not for the reports made after it.
    documents.searchInHiddenText(true);
    if (settings::WordReportDisableSpellCheck.on())
        documents.skipSpellGrammerCheck(true);
    documents.useClipboard(settings::WordReportUseClipboard.on());

    if (!documentMode) {
        expandTemplateToFile(object, templateName, templateFolder);
        closeOutputFile();
    } else {
        generateDocument(object, templateName, templateFolder, outputName);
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
    openOutputFile(settings::ZelExportFile.text().asWChar());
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
