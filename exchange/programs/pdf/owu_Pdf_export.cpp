// owu_Pdf: documents exported to PDF below the output folder, PDF documents
// copied there, and the PDF files of a document group joined into one.
//
// A document's PDF lies below outputPath in the document's own folder path:
// /plant/docs/Pump.docx with the output folder /pdf gives
// /pdf/plant/docs/Pump.pdf. A name that would lead out of the output folder
// (a ".." in a file or output name, a link on the way) is refused.

#include "owu_Pdf.h"
#include "owu_PdfWorkFolder.h"

#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_Text.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectSorter.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace owu_Pdf_export_cpp {

// outputPath followed by the folder of a path (without its drive); empty
// when that leads out of the output folder.
std::wstring outputFolder(const win::PathParts& parts)
{
    const std::wstring root = owu_Pdf::outputPath.wstr();
    const std::wstring folder = root + parts.dir;
    if (root.empty() || win::ConfinePath(root, folder).empty())
        return std::wstring();
    return folder;
}

// A file name below the output folder, or empty when it would leave it.
std::wstring confinedName(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty() || name.find_first_of(L"/\\") != std::wstring::npos || name == L".." || name == L".")
        return std::wstring();
    return folder + name;
}

}  // namespace owu_Pdf_export_cpp

void owu_Pdf::reportFailure(const wchar_t* key, const std::wstring& first, const std::wstring& second)
{
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (!errors)
        return;
    vc_String text;
    text.format(zel_LangInterface::langStr(vc_String(key)).asWChar(), first.c_str(), second.c_str());
    std::wstring shown = zel_LangInterface::langStr(text).wstr();
    if (shown.size() > 511)
        shown.resize(511);
    errors->reportWithUser(shown.c_str());
}

void owu_Pdf::documentToPdf(zel_PropertyObject* document, const wchar_t* outputName)
{
    using namespace owu_Pdf_export_cpp;
    if (!document)
        return;
    const bool drawing = dynamic_cast<zel_CadDrawing*>(document) != nullptr;
    const std::wstring path = document->getPropertyValue(drawing ? L"P_name" : L"P_filename").wstr();
    resultPath = vc_String();
    const win::PathParts parts = win::SplitPath(path);
    const std::wstring name = outputName ? std::wstring(outputName) : parts.name;
    const std::wstring folder = outputFolder(parts);

    if (win::EqualsNoCase(parts.ext, L".VSD")) {
        const std::wstring target = confinedName(folder, name);
        auto* file = dynamic_cast<ow_Document*>(document);
        if (file && file->isFileInUse()) {
            if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
                vc_String text;
                text.format(zel_LangInterface::langStr(vc_String(L"INFO_FILEISOPENED")).asWChar(), path.c_str());
                errors->showMessage(text.asWChar());
            }
            return;
        }
        const bool made = !target.empty() && win::CreateDirectories(folder) &&
                          exportVisioToPdf(vc_String(path.c_str()), vc_String((target + L".pdf").c_str()));
        if (!made)
            reportFailure(L"ERROR_OWUPDF_FILE2PDF", path, (target.empty() ? folder + name : target) + L".pdf");
        return;
    }

    // The PostScript is printed into a private folder: a file of that name
    // beside the document is the user's, neither overwritten nor deleted.
    owu_PdfWorkFolder work;
    const vc_String ps = work.file(parts.name + L".ps");
    const vc_String document_(path.c_str());
    bool printed = false;
    if (work.ok() && !path.empty()) {
        const std::wstring& ext = parts.ext;
        if (win::EqualsNoCase(ext, L".RTF") || win::EqualsNoCase(ext, L".DOC") || win::EqualsNoCase(ext, L".DOCX") ||
            win::EqualsNoCase(ext, L".DOCM"))
            printed = printWordToPs(document_, psPrinter, ps);
        else if (win::EqualsNoCase(ext, L".XLS") || win::EqualsNoCase(ext, L".XLSX") ||
                 win::EqualsNoCase(ext, L".XLSM"))
            printed = printExcelToPs(document_, psPrinter, ps);
    }
    const std::wstring target = confinedName(folder, name);
    const std::wstring pdf = (target.empty() ? folder + name : target) + L".pdf";
    bool converted = false;
    if (printed) {
        if (!target.empty() && win::CreateDirectories(folder))
            converted = usesGhostscript() ? psToPdf(ps, vc_String(pdf.c_str()))
                                          : distill(ps, vc_String(pdf.c_str()), vc_String());
        resultPath = vc_String(pdf.c_str());
    } else {
        reportFailure(L"ERROR_OWUPDF_FILE2PS", path, ps.wstr());
    }
    if (!converted)
        reportFailure(L"ERROR_OWUPDF_PS2PDF", path, pdf);
}

void owu_Pdf::copyPdfDocument(zel_PropertyObject* document, const wchar_t* outputName)
{
    using namespace owu_Pdf_export_cpp;
    if (!document)
        return;
    const std::wstring path = document->getPropertyValue(L"P_filename").wstr();
    const win::PathParts parts = win::SplitPath(path);
    const std::wstring folder = outputFolder(parts);
    const std::wstring target = confinedName(folder, (outputName ? std::wstring(outputName) : parts.name) + parts.ext);
    std::wstring why;
    if (target.empty()) {
        why = std::wstring(L"the name leads out of the output folder");
    } else if (!win::CreateDirectories(folder)) {
        why = win::FromOsPath(std::strerror(errno));
    } else {
        errno = 0;
        if (storeFile(vc_String(path.c_str()), vc_String(target.c_str())))
            return;
        why = win::FromOsPath(std::strerror(errno ? errno : EIO));
    }
    reportFailure(L"ERROR_OWUPDF_COPYOBJ2PDF", target.empty() ? folder + parts.name + parts.ext : target, why);
}

void owu_Pdf::docuGroupToPdf(zel_PropertyObject* group, vc_Collection<zel_PropertyObject>& documents)
{
    using namespace owu_Pdf_export_cpp;
    auto* docuGroup = dynamic_cast<ow_DocuGroup*>(group);
    if (!docuGroup)
        return;
    zel_ObjectSorter sorter(zel_TokenString(sortKeys.asChar(), ";"));
    sorter.sort(documents);

    const win::PathParts groupParts = win::SplitPath(docuGroup->getFilePath().asWChar());
    std::wstring folder = outputPath.wstr() + groupParts.dir + groupParts.name + groupParts.ext;
    if (folder.empty() || !win::IsPathSeparator(folder.back()))
        folder += L"\\";

    zel_OwnedProperty property(group, zel_UcString(L"PDF_FILENAME"));
    if (!property)
        return;
    std::wstring target = folder + property->value().asWChar();
    if (!vc_endsWithNoCase(target, L".pdf"))
        target += L".pdf";
    property.reset();
    if (win::ConfinePath(outputPath.wstr(), target).empty())
        return;

    vc_Collection<vc_String> pdfs;
    for (uint32_t i = 0; i < documents.count(); ++i) {
        auto* document = dynamic_cast<ow_Document*>(documents.at(i));
        if (!document)
            continue;
        const win::PathParts parts = win::SplitPath(document->filePath().asWChar());
        const std::wstring pdf = outputPath.wstr() + parts.dir + parts.name + L".pdf";
        if (win::FileExists(pdf))
            pdfs.append(new vc_String(pdf.c_str()));
    }
    if (pdfs.count() > 0)
        mergePdfs(pdfs, vc_String(target.c_str()));
    pdfs.clearAndDestroy();
}
