// ow_Document: the file's contents in the database: store, restore, the contents object and the in-database
// mark, and the folders with their access lists that a restore prepares.

#include "ow_Document.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "win_process.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_TokenString.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kContentsUnit = "ow_document";
constexpr uint32_t kInDatabaseBit = 0x10;

std::wstring lastComponent(const std::wstring& text)
{
    const std::size_t last = text.rfind(L'\\');
    return last == std::wstring::npos ? text : text.substr(last + 1);
}

}  // namespace

zel_BinData* ow_Document::contents()
{
    return pFileContentsPtr.is_null() ? nullptr : pFileContentsPtr.get();
}

bool ow_Document::storeFileInDatabase()
{
    if (hasNoFile())
        return true;
    if (isReadOnly() || !prepareChange())
        return false;
    const std::wstring path = filePath().asWChar();
    if (path.empty() || !win::FileExists(path))
        return false;
    // A link is not read through: what it leads to is no file of the document, and its bytes would pass for
    // the document's own (deleting the document would then drop the link and keep them as its contents).
    if (ow_FileUtil::isSymbolicLink(vc_String(path)))
        return false;
    // A file another program writes is no stable copy.
    if (!ow_FileUtil().isReadOnlyFile(vc_String(path)) && win::IsFileOpenForWriting(path))
        return false;
    bool stored = false;
    ow_model::guardAccess(this, kContentsUnit, __LINE__, [&] {
        if (!ensureContentsObject(false))
            return;
        zel_BinData* data = contents();
        if (!data || !data->readFromFile(path.c_str()))
            return;
        data->noteChangeDone();
        setInDatabase(true);
        stored = true;
    });
    return stored;
}

bool ow_Document::restoreFileFromDatabase(bool readOnlyCopy)
{
    if (ow_KernelState::instance().isReadOnly() || std::string(pType.asChar()) == "VCS-REVI")
        readOnlyCopy = true;
    if (!hasNoFile())
        return false;
    bool restored = false;
    ow_model::guardAccess(this, kContentsUnit, __LINE__, [&] {
        // An empty file stored is restored as an empty file; only a document without contents has nothing.
        zel_BinData* data = contents();
        if (!data)
            return;
        const std::wstring target = filePath().asWChar();
        if (target.empty())
            return;
        createFoldersWithRights();
        const std::size_t slash = target.find_last_of(L"\\/");
        if (slash != std::wstring::npos)
            ow_FileUtil::createDirectoryPath(vc_String(target.substr(0, slash)));
        // The file about to be written over is kept in the backup folder under the document's id first.
        ow_FileUtil::backupFile(getPropertyValue(L"P_loid"), vc_String(target));

        // The new file is written beside the target and takes its place only once it is whole: until then
        // the old file stays as it was. It gets the rights a new file of this user gets.
        win::ReplaceOptions options;
        options.link = win::ReplaceOptions::Link::Replace;
        options.keepMode = false;
        options.refuseWriteProtected = false;
        if (data->writeToFile(target.c_str(), options) != 1) {
            releaseFileContents();
            return;
        }
        const bool keepInDatabase = readOnlyCopy || isReadOnly();
        if (keepInDatabase) {
            ow_FileUtil::setReadOnly(vc_String(target), true);
            setInDatabase(true);
        } else {
            ow_FileUtil::setReadOnly(vc_String(target), false);
            setInDatabase(false);
        }
        releaseFileContents();
        updateFileInfo();
        restored = true;
    });
    return restored;
}

bool ow_Document::copyFileContentsFrom(ow_Document* source)
{
    if (!source || !prepareChange())
        return false;
    bool copied = false;
    ow_model::guardAccess(this, kContentsUnit, __LINE__, [&] {
        zel_BinData* from = source->contents();
        if (!from) {
            copied = clearFileContents();
            return;
        }
        if (!ensureContentsObject(false))
            return;
        zel_BinData* to = contents();
        if (!to || !to->prepareChange())
            return;
        *to = *from;
        copied = to->size() == from->size();
    });
    return copied;
}

bool ow_Document::takeFileContents(ow_Document* other)
{
    if (!other || other == this || !prepareChange())
        return false;
    // The other's file on disk is no stored contents: this document keeps (or stores) its own.
    bool stored = false;
    ow_model::guardAccess(other, kContentsUnit, __LINE__, [&] { stored = other->contents() != nullptr; });
    if (!stored)
        return storeFileInDatabase();
    if (!copyFileContentsFrom(other))
        return false;
    if (other->hasNoFile())
        setInDatabase(true);
    return true;
}

bool ow_Document::ensureContentsObject(bool force)
{
    if (!pFileContentsPtr.is_null() && !force)
        return true;
    // The contents live in the document's own database; a transient document has no place for them.
    if (!checkPersistent() || !prepareChange())
        return false;
    clearFileContents();
    ow_Database& db = *getDatabaseMgr()->getDatabase();
    const vc_String previous = db.defaultDatabaseName();
    const vc_String own = databaseName();
    if (!own.isEmpty())
        db.setDefaultDatabase(own);
    zel_BinData* made = nullptr;
    try {
        made = new (PClassObject<zel_BinData>::Pointer()) zel_BinData;
    } catch (...) {
        db.setDefaultDatabase(previous);
        throw;
    }
    db.setDefaultDatabase(previous);
    pFileContentsPtr = made;
    noteChangeDone();
    return true;
}

bool ow_Document::clearFileContents()
{
    if (!pFileContents.isEmpty())
        pFileContents.clear();
    if (pFileContentsPtr.is_null())
        return true;
    if (!prepareChange())
        return false;
    try {
        if (zel_BinData* stored = pFileContentsPtr.get())
            delete stored;
    } catch (...) {
        // An unreadable contents object is dropped with its link.
    }
    pFileContentsPtr = static_cast<const zel_BinData*>(nullptr);
    noteChangeDone();
    return true;
}

namespace {

// A long description is shown as it is; a short one is a language key.
void showReleaseError(const PError& error)
{
    zel_ReportScope scope;
    const vc_String description(error.description());
    if (description.length() > 39)
        scope->showFormatted(L"%s", description.asWChar());
    else
        scope->showFormatted(L"%s", zel_LangInterface::langStr(description).asWChar());
}

}  // namespace

bool ow_Document::releaseFileContents()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (pFileContentsPtr.is_null())
                return false;
            if (!pFileContentsPtr.is_pinned())
                return true;
            zel_BinData* data = pFileContentsPtr.get();
            if (!data || data->is_dirty())
                return false;
            pFileContentsPtr.releaseobj();
            return true;
        } catch (const PError& error) {
            // Only an object the cache holds back may leave after a commit; one more refusal stands. Any other
            // database error leaves the contents where they are: releasing is only a saving of memory.
            if (error.get_error_number() != PError::CannotRelease) {
                showReleaseError(error);
                return true;
            }
            if (attempt == 0)
                getDatabaseMgr()->getDatabase()->commit();
        } catch (...) {
            vc_String text = zel_LangInterface::langStr(L"ERROR_IN_CATCH Filecontents");
            text += vc_String(L"  ( ") + vc_String(kContentsUnit) + vc_String(L" / ");
            text += vc_String(std::to_string(__LINE__).c_str()) + vc_String(L" )");
            zel_ReportScope scope;
            scope->reportFormatted(L"%s", text.asWChar());
            return true;
        }
    }
    return false;
}

void ow_Document::setInDatabase(bool inDatabase)
{
    if (inDatabase == hasNoFile())
        return;
    if (!prepareChange())
        return;
    zel_ChangeNotices::current()->propertyChanged(this, "P_isindb", inDatabase ? L"0" : L"1", inDatabase ? L"1" : L"0",
                                                  0);
    if (inDatabase)
        pWOptions = o_4b(uint32_t(pWOptions) | kInDatabaseBit);
    else
        pWOptions = o_4b(uint32_t(pWOptions) & ~kInDatabaseBit);
    getDatabaseMgr()->getDatabase()->rememberObject(this, false);
    noteChangeDone();
}

bool ow_Document::hasNoStoredContents()
{
    bool none = true;
    ow_model::guardAccess(this, kContentsUnit, __LINE__, [&] {
        const zel_BinData* data = contents();
        none = !data || data->size() == 0;
    });
    return none;
}

bool ow_Document::isStoredContentsOf(const std::wstring& path)
{
    bool same = false;
    ow_model::guardAccess(this, kContentsUnit, __LINE__, [&] {
        zel_BinData* data = contents();
        if (!data)
            return;
        // A link is not followed: the document's file is the link, never what it leads to.
        const int fd = ::open(win::ToOsPath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "rb");
        if (!file) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        const char* stored = data->size() > 0 ? data->data() : nullptr;
        const std::size_t size = std::size_t(data->size());
        std::size_t done = 0;
        char piece[65536];
        same = true;
        for (;;) {
            const std::size_t got = std::fread(piece, 1, sizeof piece, file);
            if (got == 0)
                break;
            if (done + got > size || std::memcmp(stored + done, piece, got) != 0) {
                same = false;
                break;
            }
            done += got;
        }
        same = same && done == size;
        std::fclose(file);
    });
    return same;
}

bool ow_Document::moveInlineContents()
{
    if (pFileContents.isEmpty() || !prepareChange())
        return false;
    if (pFileContentsPtr.is_null() && !ensureContentsObject(false))
        return false;
    zel_BinData* data = contents();
    if (!data || !data->prepareChange())
        return false;
    *data = pFileContents;
    if (data->size() != pFileContents.size())
        return false;
    pFileContents.clear();
    setInDatabase(true);
    return true;
}

bool ow_Document::createFoldersWithRights()
{
    vc_TokenString folders(vc_String(), vc_String(L"|"));
    vc_TokenString visibility(vc_String(), vc_String(L"|"));
    vc_TokenString readOnly(vc_String(), vc_String(L"|"));
    collectFolderAccessLists(folders, visibility, readOnly);
    return ow_FileUtil::createFoldersWithRights(folders, visibility, readOnly);
}

void ow_Document::collectFolderAccessLists(vc_TokenString& folders, vc_TokenString& visibility,
                                           vc_TokenString& readOnly)
{
    auto* project = dynamic_cast<zel_Project*>(this->project());
    if (!project)
        return;
    // Revisions and red-lines take the folders of the drawing or report they belong to.
    ow_Document* start = this;
    if (std::string type = pType.asChar(); type == "VCS-REVI" || type == "QBR-REDL" || type == "QBR-SPDF") {
        vc_Collection<zel_PropertyObject> majors;
        collectMajorObjectsBySpec(majors, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE,
                                  zel_TokenString(zel_String("CadDrawing;ZEL-RDOC;ZEL-REPO"), ";"), zel_TokenString());
        for (uint32_t i = 0; i < majors.count() && start == this; ++i)
            if (auto* owner = dynamic_cast<ow_Document*>(majors.at(i)))
                if (std::string type = owner->type().asChar();
                    type == "CadDrawing" || type == "ZEL-RDOC" || type == "ZEL-REPO")
                    start = owner;
    }
    ow_DocuGroup::collectFolderAccessLists(project, start->getDocumentGroup(), this, folders, visibility, readOnly);
}

bool ow_Document::readOutFile(bool subDocuments, bool uniqueName)
{
    if (!hasNoFile() || hasNoStoredContents())
        return false;
    auto* project = dynamic_cast<zel_Project*>(this->project());
    std::wstring folder;
    if (project)
        folder = project->getProjectPath().asWChar();
    if (ow_DocuGroup* group = getDocumentGroup())
        folder = group->getFilePath().asWChar();
    else if (ow_Document* owner = getOwnerDocument()) {
        const std::wstring ownerPath = owner->filePath().asWChar();
        const std::size_t slash = ownerPath.rfind(L'\\');
        if (slash != std::wstring::npos)
            folder = ownerPath.substr(0, slash);
    }
    while (folder.size() > 1 && win::IsPathSeparator(folder.back()))
        folder.pop_back();
    const std::wstring current = filePath().asWChar();
    const std::wstring currentName = getFileName().asWChar();
    std::wstring target = folder.empty() ? current : win::JoinPath(folder, currentName);

    auto notWritten = [&](const std::wstring& path) {
        zel_ReportScope scope;
        if (scope) {
            vc_String text = zel_LangInterface::langStr(vc_String(L"SYSWARNING_FILENOTGEN"));
            if (!path.empty())
                text = placeArgument(text, vc_String(path));
            scope->showMessage(text.asWChar());
        }
    };
    // A document whose path leads out of the project folder (its group's folder is a link to elsewhere) is
    // written nowhere, and keeps its name.
    if (project && current.empty()) {
        notWritten(target);
        return false;
    }
    if (uniqueName && project && win::PathExists(target)) {
        target = project->makeUniqueDocumentFileName(vc_String(target), this).wstr();
    } else {
        for (int round = 0; win::PathExists(target); ++round) {
            zel_ReportScope scope;
            if (!scope || round > 100)
                return false;
            if (scope->askYesNo(zel_UcString(zel_LangInterface::langStr(vc_String(L"ASK_OVERWRITEFILE")).asWChar())))
                break;
            vc_String answer(win::SplitPath(target).name + win::SplitPath(target).ext);
            if (!scope->askText(zel_LangInterface::langStr(vc_String(L"ASK_FILENAME")), answer, 0)) {
                scope->showMessage(zel_LangInterface::langStr(vc_String(L"SYSWARNING_FILENOTGEN")).asWChar());
                return false;
            }
            std::wstring name = answer.wstr();
            // A name that is no single valid file name would not be taken: it is asked again, so the declined
            // file is never written over.
            if (!ow_FileUtil::isValidFileName(vc_String(name)) || name == L"." || name == L"..")
                continue;
            if (win::SplitPath(name).ext.empty())
                name += win::SplitPath(target).ext;
            target = folder.empty() ? name : win::JoinPath(folder, name);
        }
    }
    const zel_UcString before = pUcFileName;
    const zel_UcString nameBefore = name();
    setFileName(zel_UcString(target.c_str()));
    if (!win::EqualsNoCase(lastComponent(target), getFileName().asWChar()) || !restoreFileFromDatabase(false)) {
        notWritten(target);
        // The name goes back through the setter, so the change is told and a drawing's name follows its file
        // name back; the side files of the target that was not written go with it, as a "no file" name would.
        setFileName(before);
        if (!(name() == nameBefore))
            setName(nameBefore);
        return false;
    }
    updateFileInfo();
    if (subDocuments) {
        for (std::size_t i = 0; i < pWorldObjects.size(); ++i)
            if (auto* below = dynamic_cast<ow_Document*>(pWorldObjects.relative(i)))
                below->readOutFile(true, false);
        for (std::size_t i = 0; i < pCompositeSubObjects.size(); ++i)
            if (auto* below = dynamic_cast<ow_Document*>(pCompositeSubObjects.relative(i)))
                below->readOutFile(true, false);
    }
    return true;
}

void ow_Document::releaseFile(bool /*subDocuments*/)
{
    zel_ReportScope scope;
    if (scope)
        scope->showMessage(zel_LangInterface::langStr(vc_String(L"INFO_FILE_NO_RELEASE")).asWChar());
}
