// Source unit UDELOBJ: the files of deleted documents and the folders of deleted document groups.

#include "zel_ObjectDeleter.h"

#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_DocumentReadIn.h"
#include "ow_FileUtil.h"
#include "win_file.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <string>

namespace {

// Into the error file and before the user: the object goes, its file stays on disk.
void reportNotDeleted(const std::wstring& path)
{
    const vc_String text = placeArgument(zel_LangInterface::langStr(vc_String(L"ERROR_FILENOTDEL")), vc_String(path));
    zel_ReportScope scope;
    if (scope)
        scope->reportAndShow(zel_UcString(text.asWChar()));
}

}  // namespace

bool zel_ObjectDeleter::deleteDocumentFile(ow_Document* document)
{
    if (!document || document->hasNoFile())
        return true;
    const std::wstring path = document->filePath().asWChar();
    if (path.empty() || !win::FileExists(path))
        return true;
    // The database takes the file's current content first. The read-in deletes the disk file itself
    // (after a backup) once the content is safe there, unless the files are to stay; a file it could not
    // take (another program writes it) is the only copy and stays.
    ow_DocumentReadIn::readIn(document, !m_deleteFiles);
    if (!document->hasNoFile()) {
        reportNotDeleted(path);
        return false;
    }
    if (!m_deleteFiles || !win::FileExists(path))
        return true;
    const vc_String file(path);
    if (m_clearReadOnly && ow_FileUtil().isReadOnlyFile(file))
        ow_FileUtil::setReadOnly(file, false);
    if ((document->isFileUnchanged() || m_deleteChangedFiles) && !ow_FileUtil().isReadOnlyFile(file) &&
        win::DeleteFile(path))
        return true;
    reportNotDeleted(path);
    return false;
}

void zel_ObjectDeleter::deleteDocumentGroupFolder(zel_PropertyObject* object)
{
    auto* group = dynamic_cast<ow_DocuGroup*>(object);
    // A folder another group of the project shares stays with that group.
    if (!group || group->isPathShared())
        return;
    const zel_UcString folder = group->getFilePath();
    if (folder.length() > 0)
        deleteFolder(folder);
}
