// The tree view's exports of documents. The PDF export writes a PDF of
// every document at and below the selected object into the PDF output
// folder and leaves the AutoCAD drawings among them to the CAD host in the
// PDF service's plot list. The neutral drawing export copies the drawing
// files of the selected drawing and of the drawings below it into a folder
// the user chooses, lists the copies in "$batchneutraldwg.up$" in the
// user's own temporary folder for the CAD host, and opens the first drawing
// there.
#include "zel_TreeView.h"

#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "giu_SuiteDialogs_kit.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "owu_Pdf.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_FileWriter.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WaitDialog.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <typeinfo>
#include <vector>

namespace zel_TreeView_export_cpp {

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

void consoleMessage(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(text(key).wstr().c_str());
}

// The wait dialog and the busy phase of one export, ended on every way out.
class ExportPhase {
public:
    ExportPhase() : m_wait(giu_GuiContext::instance().dialogParent())
    {
        giu_GuiContext::instance().beginBusy();
        m_wait.open();
        m_wait.restorePlacement(true);
    }
    ~ExportPhase() { giu_GuiContext::instance().endBusy(); }
    ExportPhase(const ExportPhase&) = delete;
    ExportPhase& operator=(const ExportPhase&) = delete;
    zel_WaitDialog& wait() { return m_wait; }

private:
    zel_WaitDialog m_wait;
};

bool hasExtension(const std::wstring& path, const wchar_t* wanted)
{
    return win::EqualsNoCase(win::SplitPath(path).ext, wanted);
}

}  // namespace zel_TreeView_export_cpp

namespace tve = zel_TreeView_export_cpp;

std::function<bool(zel_PropertyObject*)>& zel_TreeView::drawingOpener()
{
    static std::function<bool(zel_PropertyObject*)> opener = [](zel_PropertyObject* drawing) {
        return ow_FileUtil().openDrawing(drawing, drawing->databaseName(), vc_String(), false, false);
    };
    return opener;
}

vc_String zel_TreeView::neutralDrawingListFile()
{
    std::wstring folder = vc_Environment::tempPath().wstr();
    if (folder.empty() || !win::IsUsersOwnFolder(win::ToNativePath(folder)))
        folder = win::GetUserTempPath();
    if (folder.empty())
        return vc_String();
    return vc_String(win::JoinPath(folder, L"$batchneutraldwg.up$").c_str());
}

void zel_TreeView::collectDrawings(vc_Collection<zel_PropertyObject>& list, zel_PropertyObject* object)
{
    // Each drawing is walked once, with a list of its own instead of the
    // call stack: drawings below drawings may form circles and long chains.
    std::set<zel_PropertyObject*> seen;
    for (std::uint32_t i = 0; i < list.count(); ++i)
        seen.insert(list.at(i));
    const zel_TokenString drawings("CadDrawing", ";");
    std::vector<zel_PropertyObject*> pending{object};
    while (!pending.empty()) {
        zel_PropertyObject* at = pending.back();
        pending.pop_back();
        vc_Collection<zel_PropertyObject> subs;
        at->collectSubObjectsBySpec(subs, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, drawings, drawings);
        std::vector<zel_PropertyObject*> fresh;
        for (std::uint32_t i = 0; i < subs.count(); ++i) {
            zel_PropertyObject* sub = subs.at(i);
            if (dynamic_cast<zel_CadDrawing*>(sub) == nullptr || !seen.insert(sub).second)
                continue;
            list.append(sub);
            fresh.push_back(sub);
        }
        // The first new one is walked first.
        pending.insert(pending.end(), fresh.rbegin(), fresh.rend());
    }
}

void zel_TreeView::exportNeutralDwg()
{
    giu_DocumentUtil documents;
    zel_PropertyObject* selected = selectedObject();
    if (selected == nullptr)
        return;
    tve::ExportPhase phase;
    vc_Collection<zel_PropertyObject> list;
    if (dynamic_cast<zel_CadDrawing*>(selected) != nullptr)
        list.append(selected);
    collectDrawings(list, selected);

    // From the last to the first: one drawing per file; the files whose
    // drawing is only in the database are read out.
    std::vector<std::wstring> files;
    std::set<std::wstring> known;
    std::vector<ow_Document*> toReadOut;
    for (std::uint32_t i = list.count(); i-- > 0;) {
        auto* drawing = dynamic_cast<zel_CadDrawing*>(list.at(i));
        if (drawing == nullptr)
            continue;
        // The drawing's file as the document model places it (its name
        // property is the drawing's name, not a path).
        zel_UcString path;
        drawing->getFilePath(path);
        const std::wstring file = path.asWChar();
        if (!known.insert(file).second) {
            list.removeAt(i);
            continue;
        }
        files.push_back(file);
        if (!drawing->hasNoFile())
            continue;
        if (i != 0) {
            toReadOut.push_back(drawing);
        } else if (!documents.readOutDocument(drawing, false, false)) {
            tve::consoleMessage(L"INFO_FILEISNOTWRITTEN");
            return;
        }
    }
    std::vector<ow_Document*> readOut;
    for (ow_Document* drawing : toReadOut) {
        if (!documents.readOutDocument(drawing, false, false)) {
            tve::consoleMessage(L"INFO_FILEISNOTWRITTEN");
            for (ow_Document* back : readOut)
                documents.readInDocument(back, false);
            return;
        }
        readOut.push_back(drawing);
    }
    // Whatever happens now, what was read out only for the export goes back.
    struct ReadInAgain {
        giu_DocumentUtil& documents;
        std::vector<ow_Document*>& drawings;
        ~ReadInAgain()
        {
            for (ow_Document* drawing : drawings)
                documents.readInDocument(drawing, false);
        }
    } readInAgain{documents, readOut};
    if (list.count() == 0)
        return;

    const int step = 16 / static_cast<int>(list.count());
    std::wstring start = vc_Environment::getRegUserVar(vc_String(), vc_String(L"DWGEXP_PATH")).wstr();
    if (start.empty()) {
        start = vc_Environment::tempPath().wstr();
    } else {
        std::error_code ignored;
        std::filesystem::create_directories(start, ignored);
    }
    vc_String chosen;
    giu_FolderDialog chooser(giu_GuiContext::instance().dialogParent());
    if (chooser.run(tve::text(L"TEXT_PATHSELECT"), vc_String(start), chosen) != 1)
        return;
    std::wstring folder = chosen.wstr();
    if (folder.empty())
        return;
    if (folder.size() > 1 && (folder.back() == L'/' || folder.back() == L'\\'))
        folder.pop_back();
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"DWGEXP_PATH"), vc_String(folder));

    const vc_String listFile = neutralDrawingListFile();
    vc_FileWriter writer;
    if (listFile.wstr().empty() || !writer.openReplacing(listFile, false))
        return;
    const vc_String title = tve::text(L"TITLE_NEUTRALDWGEXPORT");
    int listed = 0;
    for (std::size_t m = 0; m < files.size(); ++m) {
        phase.wait().setProgress(step * static_cast<int>(m), title);
        const std::filesystem::path source(win::ToNativePath(files[m]));
        const std::wstring copy = win::ToNativePath(win::JoinPath(folder, source.filename().wstring()));
        // Only a copy that is there is listed: the CAD host would look for
        // the others in vain.
        if (!owu_Pdf::storeFile(vc_String(files[m]), vc_String(copy)))
            continue;
        writer.writeLine(vc_String(copy));
        ++listed;
    }
    const bool written = writer.close();
    // The list stays only for a CAD program that was started on its first
    // drawing: one that never starts would leave it to the next start.
    const auto& open = drawingOpener();
    if (!written || listed == 0 || list.at(0) == nullptr || !open || !open(list.at(0))) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(win::ToNativePath(listFile.wstr())), ignored);
    }
}

// ===== PDF export =====

void zel_TreeView::pdfDocuments(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& documents,
                                vc_Collection<zel_PropertyObject>& drawings)
{
    if (object == nullptr)
        return;
    if (dynamic_cast<ow_Document*>(object) != nullptr) {
        documents.append(object);
    } else {
        const zel_TokenString types("CadDrawing;ZEL-RDOC;ZEL-REPO", ";");
        object->collectSubObjectsBySpec(documents, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, types, types);
        if (ow_UserManager* users = ow_UserManager::instance())
            users->filterByAcl(documents);
    }
    for (std::uint32_t i = documents.count(); i-- > 0;) {
        zel_PropertyObject* document = documents.at(i);
        const std::wstring noFile = document->getPropertyValue(L"DOC_HASNOFILE").wstr();
        if (vc_upper(document->getPropertyValue(L"PDF_EXPORT").wstr()) == L"0" || (!noFile.empty() && noFile != L"0"))
            documents.removeAt(i);
    }
    for (std::uint32_t i = documents.count(); i-- > 0;) {
        auto* drawing = dynamic_cast<zel_CadDrawing*>(documents.at(i));
        if (drawing == nullptr)
            continue;
        zel_UcString path;
        drawing->getFilePath(path);
        if (!tve::hasExtension(path.asWChar(), L".dwg"))
            continue;
        documents.removeAt(i);
        drawings.append(drawing);
    }
}

std::wstring zel_TreeView::pdfOutputName(zel_PropertyObject* document, const std::wstring& nameProperty)
{
    if (document == nullptr || nameProperty.empty())
        return std::wstring();
    zel_OwnedProperty named(document, zel_UcString(nameProperty.c_str()));
    if (!named)
        return std::wstring();
    std::wstring name = document->getPropertyValue(nameProperty.c_str()).wstr();
    named.reset();
    if (name.empty() || !(document->type() == zel_String("VCS-REVI")))
        return name;
    if (zel_OwnedProperty revision{document, zel_UcString(L"REVISION")}) {
        name += L"_Revision_" + document->getPropertyValue(L"REVISION").wstr();
    }
    return name;
}

int zel_TreeView::pdfProgress(int position, std::uint32_t count)
{
    return count == 0 ? 0 : 16 / static_cast<int>(count) * position;
}

void zel_TreeView::createPdf()
{
    owu_Pdf pdf;
    giu_DocumentUtil files;
    if (!pdf.isPsPrinterAvailable()) {
        tve::consoleMessage(L"ERROR_PDF_PRINTER");
        return;
    }
    zel_PropertyObject* selected = selectedObject();
    if (selected == nullptr)
        return;
    tve::ExportPhase phase;
    vc_Collection<zel_PropertyObject> documents;
    vc_Collection<zel_PropertyObject> drawings;
    pdfDocuments(selected, documents, drawings);
    vc_String nameProperty = settings::PdfOutputFileName.text();
    nameProperty.trim();
    const vc_String title = tve::text(L"TITLE_PDF_EXPORTER");
    for (std::uint32_t i = 0; i < documents.count(); ++i) {
        zel_PropertyObject* document = documents.at(i);
        phase.wait().setProgress(pdfProgress(static_cast<int>(i), documents.count()), title);
        const bool isPdf = tve::hasExtension(document->getPropertyValue(L"P_filename").wstr(), L".PDF");
        auto* file = dynamic_cast<ow_Document*>(document);
        const bool readOut = file != nullptr && file->hasNoFile();
        if (readOut && !files.readOutDocument(file, false, false))
            continue;
        const std::wstring name = pdfOutputName(document, nameProperty.wstr());
        const wchar_t* baseName = name.empty() ? nullptr : name.c_str();
        if (isPdf)
            pdf.copyPdfDocument(document, baseName);
        else
            pdf.documentToPdf(document, baseName);
        if (readOut)
            files.readInDocument(file, false);
    }
    if (drawings.count() == 0)
        return;
    pdf.writeBatchPlotJob(drawings);
    // The job stays only for the CAD program started on its first drawing,
    // which plots the drawings it lists.
    const auto& open = drawingOpener();
    if (drawings.at(0) == nullptr || !open || !open(drawings.at(0)))
        pdf.deleteBatchPlotJob();
}
