// The object model's file and folder utilities.

#include "ow_FileUtil.h"

#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Split.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

std::mutex& rightsMutex()
{
    static std::mutex m;
    return m;
}
ow_FolderRightsClient*& accessClient()
{
    static ow_FolderRightsClient* client = nullptr;
    return client;
}

std::wstring withoutTrailingSeparator(std::wstring path)
{
    while (path.size() > 1 && win::IsPathSeparator(path.back()))
        path.pop_back();
    return path;
}

bool hasWildcard(const std::wstring& path)
{
    return path.find_first_of(L"*?") != std::wstring::npos;
}

// A trailing separator would make lstat follow the link.
bool isSymbolicLink(const std::wstring& path)
{
    struct stat st {};
    return ::lstat(win::ToOsPath(withoutTrailingSeparator(path)).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

// --- access-control client --------------------------------------------------------------------------------

void ow_FolderRightsClient::install(ow_FolderRightsClient* client)
{
    std::lock_guard<std::mutex> lock(rightsMutex());
    accessClient() = client;
}

ow_FolderRightsClient* ow_FolderRightsClient::installed()
{
    std::lock_guard<std::mutex> lock(rightsMutex());
    return accessClient();
}

// --- free helpers -----------------------------------------------------------------------------------------

bool createDirectoryPath(const vc_String& path)
{
    const std::wstring wide = path.wstr();
    if (wide.empty() || win::FileExists(wide))
        return false;
    return win::DirectoryExists(wide) || win::CreateDirectories(wide);
}

bool fileExists(const vc_String& path)
{
    return win::PathExists(path.wstr());
}

bool isSingleFolderName(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/") == std::wstring::npos;
}

// --- files ------------------------------------------------------------------------------------------------

bool ow_FileUtil::fileExists(const wchar_t* path) const
{
    if (!path || !*path)
        return false;
    const std::wstring wide(path);
    if (!hasWildcard(wide))
        return win::PathExists(wide);
    return !win::FindFiles(wide).empty();
}

int64_t ow_FileUtil::fileSize(const wchar_t* path, uint32_t& blocks) const
{
    blocks = 0;
    if (!path || !*path || !win::FileExists(path))
        return 0;
    struct stat st {};
    if (::stat(win::ToOsPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    const int64_t size = int64_t(st.st_size);
    blocks = uint32_t(size / 1048576 + 1);
    return size;
}

bool ow_FileUtil::isReadOnlyFile(const vc_String& path) const
{
    std::wstring wide = path.wstr();
    if (wide.empty())
        return false;
    if (hasWildcard(wide)) {
        const std::vector<win::FindData> found = win::FindFiles(wide);
        if (found.empty())
            return false;
        const win::PathParts parts = win::SplitPath(wide);
        wide = parts.drive + parts.dir + found.front().name;
    }
    struct stat st {};
    if (::stat(win::ToOsPath(wide).c_str(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool ow_FileUtil::setReadOnly(const vc_String& path, bool readOnly)
{
    const std::string os = win::ToOsPath(path.wstr());
    struct stat st {};
    // A link has no rights of its own: chmod would change those of whatever it leads to.
    if (os.empty() || ::lstat(os.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
        return false;
    mode_t mode = st.st_mode & 07777;
    if (readOnly) {
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode |= S_IWUSR | ((S_IWGRP | S_IWOTH) & ~mask & ((mode & (S_IRGRP | S_IROTH)) >> 1));
    }
    return mode == (st.st_mode & 07777) || ::chmod(os.c_str(), mode) == 0;
}

bool ow_FileUtil::isSymbolicLink(const vc_String& path)
{
    return ::isSymbolicLink(path.wstr());
}

bool ow_FileUtil::copyRegularFile(const std::wstring& from, const std::wstring& to)
{
    namespace fs = std::filesystem;
    // By the names' bytes: the library's wide conversion refuses names that
    // are not UTF-8 (it would throw instead of copying).
    const fs::path source(win::ToOsPath(from));
    const fs::path target(win::ToOsPath(to));
    std::error_code error;
    if (fs::is_symlink(source, error) || !fs::is_regular_file(source, error) || fs::is_symlink(target, error))
        return false;
    if (fs::exists(target, error) && !fs::is_regular_file(target, error))
        return false;
    return fs::copy_file(source, target, fs::copy_options::overwrite_existing, error) && !error;
}

std::wstring ow_FileUtil::confinedPath(const std::wstring& root, const std::wstring& path)
{
    std::wstring whole = win::ToNativePath(root);
    if (whole.empty())
        return {};
    if (whole.front() != L'/') {
        std::error_code ec;
        const std::filesystem::path made = std::filesystem::absolute(win::ToOsPath(whole), ec);
        if (ec)
            return {};
        whole = win::FromOsPath(made.string());
    }
    return win::IsInsideFolder(whole, path) ? path : std::wstring();
}

bool ow_FileUtil::backupFile(const vc_String& loid, const vc_String& path)
{
    const std::wstring from = path.wstr();
    if (from.empty() || !win::FileExists(from))
        return false;
    std::wstring id = loid.wstr();
    for (wchar_t& c : id)
        if (!std::iswalnum(wint_t(c)))
            c = L'_';
    const std::wstring folder = win::JoinPath(vc_Environment::prjPath().wstr(), L"backup");
    if (!win::DirectoryExists(folder) && !win::CreateDirectories(folder))
        return false;
    const std::wstring name =
        from.substr(from.find_last_of(L"\\/") == std::wstring::npos ? 0 : from.find_last_of(L"\\/") + 1);
    return win::CopyFile(from, win::JoinPath(folder, id + L"_" + name), false);
}

void ow_FileUtil::appendSuffix(vc_String& text, const vc_String& suffix) const
{
    const std::wstring t = text.wstr();
    const std::wstring s = suffix.wstr();
    if (t.size() >= s.size() && win::EqualsNoCase(std::wstring_view(t).substr(t.size() - s.size()), s))
        return;
    text = vc_String(t + s);
}

vc_String ow_FileUtil::uniqueFileName(const vc_String& path) const
{
    if (folderStatus(path) == 0)
        return path;
    const std::wstring whole = path.wstr();
    const std::size_t slash = whole.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : whole.substr(0, slash + 1);
    const std::wstring file = slash == std::wstring::npos ? whole : whole.substr(slash + 1);
    const std::vector<std::wstring> parts = vc_split(file, L'.');
    for (unsigned n = 0;; ++n) {
        std::wstring name = parts[0] + L"_" + std::to_wstring(n);
        if (parts.size() == 2)
            name += L"." + parts[1];
        const vc_String candidate(folder + name);
        if (folderStatus(candidate) == 0)
            return candidate;
    }
}

bool ow_FileUtil::isVisioFile(const wchar_t* path) const
{
    return path && win::EqualsNoCase(win::SplitPath(path).ext, L".VSD");
}

// --- names ------------------------------------------------------------------------------------------------

bool ow_FileUtil::isValidFolderName(const vc_String& name)
{
    const std::wstring wide = name.wstr();
    if (wide.find_first_of(L"/\\:*?<>|\"") != std::wstring::npos)
        return false;
    return wide.empty() || wide.back() != L' ';
}

bool ow_FileUtil::isValidFileName(const vc_String& name)
{
    const std::wstring wide = name.wstr();
    if (wide.find_first_of(L"\"*/:<>?\\|") != std::wstring::npos)
        return false;
    return wide.find_first_not_of(L' ') != std::wstring::npos;
}

void ow_FileUtil::replaceInvalidChars(vc_String& text)
{
    std::wstring wide = text.wstr();
    for (wchar_t& c : wide)
        if (std::wstring_view(L"\"*/:<>?\\|").find(c) != std::wstring_view::npos)
            c = L'_';
    text = vc_String(wide);
}

// --- folders ----------------------------------------------------------------------------------------------

int ow_FileUtil::folderStatus(const vc_String& path)
{
    const std::wstring wide = path.wstr();
    if (wide.empty())
        return 0;
    // A path ending in a separator names no entry (as Windows' FindFirstFile).
    if (win::IsPathSeparator(wide.back()) && wide.size() > 1)
        return 0;
    if (win::DirectoryExists(wide))
        return 1;
    return win::PathExists(wide) ? -1 : 0;
}

bool ow_FileUtil::createDirectoryPath(const vc_String& path)
{
    const std::wstring wide = path.wstr();
    if (wide.empty())
        return false;
    const int status = folderStatus(path);
    if (status != 0)
        return status == 1;
    const std::wstring folder = withoutTrailingSeparator(wide);
    if (win::FileExists(folder))
        return false;
    if (!win::DirectoryExists(folder))
        win::CreateDirectories(folder);
    return folderStatus(path) == 1;
}

bool ow_FileUtil::createFoldersWithRights(const vc_TokenString& folders, const vc_TokenString& visibility,
                                          const vc_TokenString& readOnly)
{
    ow_FolderRightsClient* client = ow_FolderRightsClient::installed();
    const bool ready = client && client->initialize() == 0;
    bool all = true;
    for (int i = 0; i < folders.wordNumber(); ++i) {
        const std::wstring path = withoutTrailingSeparator(folders.word(i).wstr());
        if (path.empty())
            continue;
        const vc_String folder(path);
        int status = folderStatus(folder);
        if (status == 0) {
            createDirectoryPath(folder);
            status = folderStatus(folder);
        }
        // Rights go only to a folder that is there: never to a file, nor to a
        // path that may be made later by someone else.
        if (status != 1) {
            all = false;
            continue;
        }
        if (!ready)
            continue;
        // The list of folders that have their rights compares without letter case; the rights go to the
        // folder under its own name, which is the only one the disk knows.
        ow_KernelState& state = ow_KernelState::instance();
        const vc_String key(vc_lower(path));
        if (state.isHandledFile(key))
            continue;
        state.addHandledFile(key);
        client->changeVisibility(path, vc_split(visibility.word(i).wstr(), L';', vc_Pieces::nonEmpty));
        client->changeReadOnly(path, vc_split(readOnly.word(i).wstr(), L';', vc_Pieces::nonEmpty));
    }
    return all;
}

bool ow_FileUtil::moveFolderContents(const vc_String& source, const vc_String& target, bool descend)
{
    if (!createDirectoryPath(target))
        return false;
    const std::wstring from = source.wstr();
    const std::wstring to = target.wstr();
    bool all = true;
    for (const win::FindData& entry : win::FindFiles(win::JoinPath(from, L"*"))) {
        const std::wstring a = win::JoinPath(from, entry.name);
        const std::wstring b = win::JoinPath(to, entry.name);
        if (entry.isDirectory && !entry.isSymbolicLink && descend)
            all = moveFolderContents(vc_String(a), vc_String(b), true) && all;
        else
            all = win::MoveFile(a, b, false) && all;
    }
    return all;
}

bool ow_FileUtil::deleteFolder(const vc_String& folder)
{
    const std::wstring path = folder.wstr();
    // A folder that is a link goes as a link: what it leads to is no part of it.
    if (::isSymbolicLink(path))
        return ::unlink(win::ToOsPath(withoutTrailingSeparator(path)).c_str()) == 0;
    bool all = true;
    for (const win::FindData& entry : win::FindFiles(win::JoinPath(path, L"*"))) {
        const std::wstring inner = win::JoinPath(path, entry.name);
        // A link goes as a link: what it leads to lies outside this folder.
        if (entry.isDirectory && !entry.isSymbolicLink)
            all = deleteFolder(vc_String(inner)) && all;
        else
            all = (::unlink(win::ToOsPath(inner).c_str()) == 0) && all;
    }
    win::RemoveDirectory(path);
    return all;
}

void ow_FileUtil::findFiles(const vc_String& folder, vc_Collection<vc_String>& found, const vc_String& name)
{
    const std::wstring path = withoutTrailingSeparator(folder.wstr());
    const std::wstring wanted = name.wstr();
    for (const win::FindData& entry : win::FindFiles(win::JoinPath(path, L"*"))) {
        const std::wstring inner = win::JoinPath(path, entry.name);
        if (entry.isDirectory) {
            if (!entry.isSymbolicLink)
                findFiles(vc_String(inner), found, name);
        } else if (vc_lower(entry.name) == wanted) {
            found.append(new vc_String(win::ToNativePath(win::JoinPath(path, wanted))));
        }
    }
}
