#include "giu_FileUtil.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_SuiteDialogs.h"
#include "ow_Database.h"
#include "ow_FileUtil.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_XCadEvent.h"

#include <string>
#include <sys/stat.h>

namespace giu_FileUtil_cpp {

// The position of the last separator, npos when there is none.
std::size_t lastSeparator(const std::wstring& path)
{
    for (std::size_t i = path.size(); i > 0; --i)
        if (win::IsPathSeparator(path[i - 1]))
            return i - 1;
    return std::wstring::npos;
}

// The path without its last part (empty when it has a single part).
std::wstring withoutLastPart(const std::wstring& path)
{
    const std::size_t sep = lastSeparator(path);
    return sep == std::wstring::npos ? std::wstring() : path.substr(0, sep);
}

std::wstring lastPart(const std::wstring& path)
{
    const std::size_t sep = lastSeparator(path);
    return sep == std::wstring::npos ? path : path.substr(sep + 1);
}

// Whether path lies below folder, compared in capitals: the folder's text
// followed by a separator. A path that merely begins with the same letters
// ("C:\database" against "C:\data") is not below it. rest gets what follows
// the separator.
bool isBelow(const std::wstring& path, const std::wstring& folder, std::wstring& rest)
{
    if (folder.empty() || path.size() <= folder.size())
        return false;
    if (win::UpperCase(path.substr(0, folder.size())) != win::UpperCase(folder))
        return false;
    if (win::IsPathSeparator(folder.back())) {
        rest = path.substr(folder.size());
        return true;
    }
    if (!win::IsPathSeparator(path[folder.size()]))
        return false;
    rest = path.substr(folder.size() + 1);
    return true;
}

// The copy is written only over a regular file that is not a link; a
// write-protected one is made writable for the time of the write and given
// its protection back when the write fails.
bool replaceWith(const std::wstring& target, const std::string& bytes)
{
    const std::string os = win::ToOsPath(target);
    struct stat st {};
    if (os.empty() || ::lstat(os.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode))
        return false;
    const bool protectedFile = (st.st_mode & S_IWUSR) == 0;
    if (protectedFile && ::chmod(os.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0)
        return false;
    if (win::WriteFileAtomically(target, bytes))
        return true;
    if (protectedFile)
        ::chmod(os.c_str(), st.st_mode & 07777);
    return false;
}

vc_String lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(key);
}

// Stream files are ".db" files; their backend profile lies beside them as
// ".be".
const wchar_t kStreamFilter[] = L"*.db|*.db|*.*|*.*||";

}  // namespace giu_FileUtil_cpp

int giu_FileUtil::copyFile(const vc_String& source, const vc_String& target, bool failIfExists)
{
    using namespace giu_FileUtil_cpp;
    const std::wstring to = target.wstr();
    const std::wstring folder = withoutLastPart(to);
    if (!folder.empty() && makePath(vc_String(folder)) == 0)
        return 0;
    std::string bytes;
    if (!win::ReadFileBytes(source.wstr(), bytes))
        return 0;
    const std::string os = win::ToOsPath(to);
    struct stat st {};
    const bool exists = ::lstat(os.c_str(), &st) == 0;
    if (exists && failIfExists)
        return 0;
    const bool written = exists ? replaceWith(to, bytes) : win::CreateNewFile(to, bytes);
    if (!written)
        return 0;
    // The copy takes the source's rights, and stays writable.
    struct stat from {};
    if (::stat(win::ToOsPath(source.wstr()).c_str(), &from) == 0)
        ::chmod(os.c_str(), (from.st_mode & 0777) | S_IWUSR);
    return 1;
}

int giu_FileUtil::makePath(const vc_String& path)
{
    const std::wstring& text = path.wstr();
    std::wstring built;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        while (end < text.size() && !win::IsPathSeparator(text[end]))
            ++end;
        built += text.substr(start, end - start);
        // A drive ("C:") and the root before a leading separator are only
        // extended, never looked up or made.
        if (!built.empty() && built.size() != 2) {
            if (!win::DirectoryExists(built) && !win::CreateDirectory(built))
                return 0;
        }
        built += L'\\';
        if (end >= text.size())
            break;
        start = end + 1;
    }
    return 1;
}

int giu_FileUtil::objectFolder(zel_PropertyObject* object, vc_String& path)
{
    path = vc_String();
    if (object == nullptr)
        return 0;
    const std::wstring root = vc_Environment::prjPath().wstr();
    std::wstring database = object->databaseName().wstr();
    const std::size_t dot = database.find(L'.');
    if (dot != std::wstring::npos)
        database.resize(dot);
    std::wstring leaf;
    zel_OwnedProperty folder(object, zel_UcString(L"FOLDER"));
    if (folder) {
        leaf = folder->value().asWChar();
        folder.reset();
    } else {
        leaf = object->name().asWChar();
    }
    const std::wstring full = root + L"\\" + database + L"\\" + leaf;
    // The folder value is data: it must not lead out of the project path.
    if (root.empty() || ow_FileUtil::confinedPath(root, full).empty())
        return 0;
    if (makePath(vc_String(full)) == 0)
        return 0;
    path = vc_String(full);
    return 1;
}

vc_String giu_FileUtil::rebasePath(const vc_String& path, const vc_String& oldBase, const vc_String& newBase)
{
    using namespace giu_FileUtil_cpp;
    const std::wstring parent = withoutLastPart(oldBase.wstr());
    std::wstring rest;
    if (isBelow(path.wstr(), parent, rest))
        return vc_String(newBase.wstr() + L"\\" + rest);
    return vc_String(parent + L"\\" + lastPart(path.wstr()));
}

vc_String giu_FileUtil::mirrorPath(const vc_String& path, const vc_String& target, const vc_String& base)
{
    using namespace giu_FileUtil_cpp;
    const std::wstring folder = withoutLastPart(target.wstr());
    std::wstring rest;
    if (isBelow(path.wstr(), base.wstr(), rest))
        return vc_String(folder + L"\\" + rest);
    std::wstring whole = path.wstr();
    for (wchar_t& c : whole)
        if (c == L':')
            c = L'_';
    return vc_String(folder + L"\\" + whole);
}

int giu_FileUtil::confirmDataSaved()
{
    using namespace giu_FileUtil_cpp;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication()) {
        if (!host->drawingModified())
            return 1;
        if (view != nullptr)
            view->infoBox(lang(L"INFO_EXPPROJECT").asWChar(), lang(L"INFO_MUSTSAVEDRW").asWChar(), zel_MessageArgs());
        return 0;
    }
    if (view == nullptr)
        return 0;
    if (!view->askYesNo(true, lang(L"INFO_EXPPROJECT").asWChar(), lang(L"YESNO_SAVEDATAQUEST").asWChar(),
                        zel_MessageArgs()))
        return 0;
    if (QBRDatabaseMgr* manager = getDatabaseMgr())
        if (ow_Database* database = manager->getDatabase())
            database->commit();
    return 1;
}

vc_String giu_FileUtil::askImportDatabaseName()
{
    using namespace giu_FileUtil_cpp;
    vc_String path;
    if (!giu_GuiContext::instance().chooseFile(true, lang(L"ASK_IMPORTDBNAME"), vc_String(L"*.db"),
                                               vc_String(kStreamFilter), path))
        return vc_String();
    return path;
}

vc_String giu_FileUtil::askExportDatabaseName(const vc_String& suggested)
{
    using namespace giu_FileUtil_cpp;
    for (;;) {
        vc_String path;
        if (!giu_GuiContext::instance().chooseFile(false, lang(L"ASK_EXPORTDBNAME"), suggested,
                                                   vc_String(kStreamFilter), path))
            return vc_String();
        if (path.isEmpty())
            continue;
        if (!win::FileExists(path.wstr()))
            return path;
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        if (view == nullptr)
            return vc_String();
        if (view->askYesNo(false, lang(L"INFO_EXPPROJECT").asWChar(), lang(L"ASK_OVERWRITEFILE").asWChar(), path))
            return path;
    }
}

int giu_FileUtil::askNewProjectPath(vc_String& path)
{
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();
    vc_String result = vc_Environment::tempPath();
    if (giu_SuiteDialogs::instance().selectDirectory(giu_FileUtil_cpp::lang(L"TITLE_NEWPRJPATHNAME"), path, result) ==
        0)
        return 0;
    path = result;
    return 1;
}

void giu_FileUtil::askDrawingImportName(vc_String& drawingFile)
{
    using namespace giu_FileUtil_cpp;
    if (!win::FileExists(drawingFile.wstr()))
        return;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    if (view->askYesNo(true, lang(L"YESNO_DWGIMP").asWChar(), lang(L"YESNO_DWGREWRITE").asWChar(),
                       zel_MessageArgs::of(drawingFile)))
        return;
    vc_String chosen;
    if (giu_GuiContext::instance().chooseFile(false, lang(L"ASK_NEWDRAWINGNAME"), drawingFile,
                                              vc_String(L"*.dwg|*.dwg|*.*|*.*||"), chosen))
        drawingFile = chosen;
}
