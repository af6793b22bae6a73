// Attaching a chosen file to a document that has none yet, and the drawing
// data file (".ddf") that ties a drawing file to its drawing object.

#include "giu_ReportUtil.h"

#include "QBRDatabaseMgr.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "vc_Settings.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_UpdateManagerInfo.h"

#include <string>

namespace {

void setHasNoFile(ow_Document* document, bool none)
{
    document->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(none ? L"1" : L"0"), false);
}

// The stored name with the chosen file's extension when it has none (a lone
// "." counts as none).
std::wstring nameWithExtension(std::wstring name, const std::wstring& chosen)
{
    const std::wstring extension = win::SplitPath(name).ext;
    if (!extension.empty() && extension != L".")
        return name;
    if (extension == L".")
        name.pop_back();
    return name + win::SplitPath(chosen).ext;
}

// Copies the file over target through a new file beside it, which only a
// whole copy puts in target's place: a failed copy leaves the old file, and
// a link at target is replaced, never written through.
bool copyReplacing(const std::wstring& from, const std::wstring& target)
{
    if (win::DirectoryExists(target))
        return false;
    const std::wstring fresh = target + L".attach~";
    win::DeleteFile(fresh);
    if (!win::CopyFile(from, fresh, true))
        return false;
    if (!win::MoveFile(fresh, target, true)) {
        win::DeleteFile(fresh);
        return false;
    }
    return true;
}

// The question's text with the two texts in the places of its first two
// "%s", in one pass, so that a "%s" in the file name stays text; a short
// result is taken as a language key once more, as the error manager's
// messages are.
vc_String attachedQuestion(const vc_String& fileName, const vc_String& documentId)
{
    const std::wstring format = zel_LangInterface::langStr(vc_String(L"YESNO_SHOW_FILE_ATTACHED_TO_DOC")).wstr();
    const std::wstring arguments[] = {fileName.wstr(), documentId.wstr()};
    std::wstring text;
    std::size_t placed = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (placed < 2 && format.compare(i, 2, L"%s") == 0) {
            text += arguments[placed++];
            ++i;
        } else {
            text += format[i];
        }
    }
    if (text.size() < 40)
        return zel_LangInterface::langStr(vc_String(text));
    return vc_String(text);
}

}  // namespace

bool giu_ReportUtil::attachFileToDocument(zel_PropertyObject* object)
{
    auto* document = dynamic_cast<ow_Document*>(object);
    if (document == nullptr || document->getPropertyValue(L"DOC_HASNOFILE").wstr() != L"1")
        return false;
    const bool drawing = dynamic_cast<zel_CadDrawing*>(document) != nullptr;

    zel_UpdateManagerInfo::instance()->flushPending();
    vc_String chosen;
    if (!giu_GuiContext::instance().chooseFile(true, vc_String(), vc_String(drawing ? L"" : L"\\*.*"),
                                               vc_String(drawing ? L"(*.dwg;*.vsd)|*.dwg;*.vsd||" : L"*.*"), chosen) ||
        chosen.isEmpty())
        return false;

    // Without a name of its own the document has no place for a file.
    const std::wstring stored = document->getPropertyValue(drawing ? L"P_name" : L"P_filename").wstr();
    if (stored.empty())
        return false;
    const std::wstring name = nameWithExtension(stored, chosen.wstr());
    setHasNoFile(document, false);
    document->setFileName(zel_UcString(name.c_str()));
    zel_UcString filePath;
    document->getFilePath(filePath);
    const std::wstring target = filePath.asWChar();
    // The file's folder: the document's path is confined to its project,
    // whatever folder the stored name mentions.
    const win::PathParts parts = win::SplitPath(target);
    if (target.empty() || !createDirectoryPath(vc_String(parts.drive + parts.dir)) ||
        !copyReplacing(chosen.wstr(), target)) {
        setHasNoFile(document, true);
        return false;
    }

    ow_Database& database = *getDatabaseMgr()->getDatabase();
    const vc_String loid(database.loidText(document).asChar());
    if (drawing)
        registerDrawingFile(vc_String(target), database.databaseNameOf(document), loid);

    vc_String idProperty = settings::DocIdProp.text();
    if (idProperty.isEmpty())
        idProperty = vc_String(L"INT_DRAWINGNO");
    const win::PathParts picked = win::SplitPath(chosen.wstr());
    const vc_String question =
        attachedQuestion(vc_String(picked.name + picked.ext), document->getPropertyValue(idProperty));
    bool open = false;
    {
        zel_ReportScope errors;
        if (errors)
            open = errors->askYesNo(zel_UcString(question.wstr().c_str()));
    }
    if (open)
        ow_FileUtil().openDrawing(document, document->databaseName(), loid, false, false);
    return true;
}

int giu_ReportUtil::registerDrawingFile(const vc_String& filePath, const vc_String& databaseName,
                                        const vc_String& loidText)
{
    giu_DocumentUtil files;
    vc_String database;
    vc_String loid;
    files.readDrawingDataFile(filePath, database, loid);
    if (database.wstr() == databaseName.wstr() && !loid.isEmpty() &&
        getDatabaseMgr()->getDatabase()->objectFromLoid(zel_String(loid.wstr().c_str())) != nullptr)
        return 0;
    files.writeDrawingDataFile(filePath, databaseName, loidText);
    return 2;
}
