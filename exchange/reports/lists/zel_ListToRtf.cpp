// The list generator object: its defaults, files and setters.

#include "zel_ListToRtf.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_FileUtil.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

#include <filesystem>
#include <system_error>

namespace zel_ListToRtf_object {

// The folder part of a name: every part but the last, split at "\" (or "/").
std::wstring folderOf(const std::wstring& name)
{
    const std::size_t cut = name.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : name.substr(0, cut);
}

// Whether the writer may open the output: nothing there yet, or a regular
// file. A symbolic link (even to a regular file) is refused, so that the
// list never lands where a link points.
bool mayWriteOutput(const std::wstring& name)
{
    std::error_code error;
    const std::filesystem::path path(win::ToOsPath(win::ToNativePath(name)));
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (error || status.type() == std::filesystem::file_type::not_found)
        return true;
    return status.type() == std::filesystem::file_type::regular;
}

}  // namespace zel_ListToRtf_object

zel_ListToRtf::zel_ListToRtf(bool pdf)
{
    setDefaults();
    pdfOutput = pdf;
}

zel_ListToRtf::zel_ListToRtf(const zel_ListToRtf& other) : zel_Object(other)
{
    setDefaults();
    pdfOutput = other.pdfOutput;
}

zel_ListToRtf::zel_ListToRtf(const wchar_t* templateName, const wchar_t* outputName)
{
    setDefaults();
    openTemplate(templateName);
    if (status == CannotOpenTemplate)
        return;
    const vc_String output(outputName);
    const bool opened =
        (zel_ListToRtf_object::mayWriteOutput(output.wstr()) && writer.openReplacing(output, true)) ||
        (zel_ListToRtf_object::mayWriteOutput(L"output.rtf") && writer.openReplacing(vc_String(L"output.rtf"), true));
    if (!opened) {
        status = CannotOpenOutput;
        reportConsoleMessage(L"INFO_CANNOTOPENOUTFILE");
    }
}

zel_ListToRtf::~zel_ListToRtf()
{
    for (std::uint32_t i = 0; i < connectedDatabases.count(); ++i) {
        zel_String* name = connectedDatabases.at(i);
        if (!name)
            continue;
        try {
            if (ow_Database* database = getDatabaseMgr()->getDatabase())
                database->disconnect(name->asChar());
        } catch (...) {
            // A destructor does not throw: a database that will not let go
            // stays connected until the process ends.
        }
    }
    connectedDatabases.clearAndDestroy();
    contentFiles.clearAndDestroy();
    closeFiles();
    translator.showLog();
    dictTranslator.showLog();
    releaseValueCache(nullptr);
}

zel_ListToRtf& zel_ListToRtf::operator=(const zel_ListToRtf&)
{
    reportError(zel_UcString(L"not implemented (do not implement)"));
    return *this;
}

void zel_ListToRtf::setDefaults()
{
    depth = 0;
    status = Ready;
    tableNumber = 1;
    recalcAnswer = -1;
    reportObject = nullptr;
    languageMode = 1;
    tableOnly = false;
    contentOnly = false;
    keywordList.clear();
    keywordTemplate.clear();
    logoFile.clear();
    unicodeOutput = false;
    isRtfOutput = false;
    isCsvOutput = false;
    isXmlOutput = false;
    pdfOutput = false;
    outputExtension = vc_String(L".rtf");
    fullPropNameInCache = settings::UseFullPropNameInReportCache.on();
    dictTranslator.useReportDictionaryLog();
    translator.setRetranslation(false, true);
    dictTranslator.setRetranslation(false, true);
}

void zel_ListToRtf::reportConsoleMessage(const wchar_t* key)
{
    zel_ReportScope report(false);
    if (report)
        report->showText(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

void zel_ListToRtf::setReportLanguage(const wchar_t* language)
{
    if (!language) {
        reportLanguage.clear();
        return;
    }
    reportLanguage = vc_String(language);
    if (!reportLanguage.isEmpty())
        languageMode = 3;
}

void zel_ListToRtf::setReportObject(zel_PropertyObject* object)
{
    reportObject = object;
    if (!object)
        return;
    zel_OwnedProperty type(object, zel_UcString(L"DOC_TYPE"));
    if (!type)
        return;
    docType = vc_String(type->value().asWChar());
}

void zel_ListToRtf::setObjects(zel_PropertyObject* object, vc_Collection<zel_PropertyObject> list)
{
    objects.clear();
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        zel_PropertyObject* candidate = list.at(i);
        // Of the world objects only those whose option bit 2 is set take part.
        if (auto* world = dynamic_cast<zel_WorldObject*>(candidate); world && !world->hasOptionBits(0x02))
            continue;
        objects.append(candidate);
    }
    setReportObject(object);
}

void zel_ListToRtf::openTemplateFile(const wchar_t* templateName)
{
    if (sourceReader.isOpen())
        sourceReader.close();
    // Template names arrive lower-cased; on disk they keep their own case.
    const vc_String name(templateName);
    const vc_String fallback = vc_String(L"rtf\\default\\") + name;
    if (sourceReader.open(vc_String(win::PathOnDiskNoCase(name.wstr()))) ||
        sourceReader.open(vc_String(win::PathOnDiskNoCase(fallback.wstr())))) {
        status = Ready;
        return;
    }
    status = CannotOpenTemplateFile;
    reportConsoleMessage(L"INFO_CANNOTOPENINFILE");
}

void zel_ListToRtf::openTemplate(const wchar_t* templateName)
{
    if (templateReader.open(vc_String(templateName)) || templateReader.open(vc_String(L"rtf\\default.rtf"))) {
        status = Ready;
        return;
    }
    status = CannotOpenTemplate;
    reportConsoleMessage(L"INFO_CANNOTOPENINFILE");
}

void zel_ListToRtf::openOutputFile(const wchar_t* outputName)
{
    const vc_String name(outputName);
    const std::wstring folder = zel_ListToRtf_object::folderOf(name.wstr());
    if (!folder.empty() && ow_FileUtil::folderStatus(vc_String(folder)) == 0)
        ow_FileUtil::createDirectoryPath(vc_String(folder));
    if (!zel_ListToRtf_object::mayWriteOutput(name.wstr()) || !writer.openReplacing(name, unicodeOutput)) {
        writer.close();
        status = CannotOpenOutput;
        reportConsoleMessage(L"INFO_CANNOTOPENOUTFILE");
        return;
    }
    status = Ready;
    outputExtension = vc_String(L".rtf");
    isRtfOutput = isCsvOutput = isXmlOutput = false;
    std::wstring extension = win::SplitPath(name.wstr()).ext;
    if (extension.size() > 255)
        extension.resize(255);
    if (win::EqualsNoCase(extension, L".RTF"))
        isRtfOutput = true;
    else if (win::EqualsNoCase(extension, L".CSV"))
        isCsvOutput = true;
    else if (win::EqualsNoCase(extension, L".XML"))
        isXmlOutput = true;
}

void zel_ListToRtf::closeFiles()
{
    sourceReader.close();
    templateReader.close();
    writer.close();
    status = Ready;
}
