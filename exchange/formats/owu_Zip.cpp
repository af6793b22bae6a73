#include "owu_Zip.h"

#include "vc_Environment.h"
#include "win_file.h"
#include "win_path.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace owu_Zip_cpp {

constexpr int kZipCompressionLevel = 7;

std::string osPath(const vc_String& path)
{
    return win::ToOsPath(win::ToNativePath(path.wstr()));
}

// The text before the last separator (either kind); empty without one.
std::wstring folderOf(const std::wstring& path)
{
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

std::wstring nameOf(const std::wstring& path)
{
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

std::wstring withBackslashes(std::wstring text)
{
    for (wchar_t& c : text)
        if (c == L'/')
            c = L'\\';
    return text;
}

bool isRegularFile(const std::string& path)
{
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Writes the archive's entries (already added) and closes it; the archive is
// discarded when that fails, so no half archive stays.
bool closeArchive(zip_t* archive)
{
    if (zip_close(archive) == 0)
        return true;
    zip_discard(archive);
    return false;
}

// Adds the file (native path) as entry name; false when it cannot be read.
bool addFile(zip_t* archive, const std::string& file, const std::string& name)
{
    if (!isRegularFile(file))
        return false;
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, 0);
    if (source == nullptr)
        return false;
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kZipCompressionLevel);
    return true;
}

// The folder's content below the entry prefix (ending in "/"). Links are not
// followed; folders are walked with an explicit list, never by recursion.
void addFolder(zip_t* archive, const std::wstring& nativeFolder, const std::string& prefix, const std::wstring& pattern,
               bool recurse, std::vector<std::string>& added)
{
    std::vector<std::pair<std::wstring, std::string>> pending{{nativeFolder, prefix}};
    while (!pending.empty()) {
        const auto [folder, entryPrefix] = pending.back();
        pending.pop_back();
        if (zip_dir_add(archive, entryPrefix.c_str(), ZIP_FL_ENC_UTF_8) >= 0)
            added.push_back(entryPrefix);
        for (const win::FindData& entry : win::FindFiles(folder + L"/*")) {
            if (entry.isSymbolicLink)
                continue;
            const std::wstring path = folder + L"/" + entry.name;
            const std::string name = entryPrefix + win::ToOsPath(entry.name);
            if (entry.isDirectory) {
                if (recurse)
                    pending.emplace_back(path, name + "/");
                continue;
            }
            if (!pattern.empty() && !win::MatchesFilePattern(entry.name, pattern))
                continue;
            if (addFile(archive, win::ToOsPath(path), name))
                added.push_back(name);
        }
    }
}

// An entry name that stays inside the folder it is extracted to: relative,
// without "..", with "/" as separator. Empty when refused.
std::string safeEntryName(std::string name)
{
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.empty() || name.front() == '/' || (name.size() > 1 && name[1] == ':'))
        return std::string();
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return std::string();
        start = end + 1;
    }
    return name;
}

bool isLinkEntry(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return true;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Copies the entry into a new file beside target, then renames it over
// target; an existing target that is no regular file is refused.
bool extractEntry(zip_t* archive, zip_uint64_t index, const std::string& target)
{
    struct stat info{};
    if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return false;
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (entry == nullptr)
        return false;
    std::string temp = target + ".zipXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        zip_fclose(entry);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(entry, buffer, sizeof buffer);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        const char* at = buffer;
        zip_int64_t left = got;
        while (left > 0) {
            const ssize_t written = ::write(fd, at, static_cast<std::size_t>(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                ok = false;
                break;
            }
            at += written;
            left -= written;
        }
        if (!ok)
            break;
    }
    if (zip_fclose(entry) != 0)
        ok = false;
    ::fchmod(fd, 0644);
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace owu_Zip_cpp

using namespace owu_Zip_cpp;

CZip::CZip()
{
    setExtractFolder(vc_Environment::tempPath());
}

CZip::~CZip() = default;

void CZip::setExtractFolder(const vc_String& path)
{
    std::wstring folder = path.wstr();
    if (folder.empty() || !win::IsPathSeparator(folder.back()))
        folder += L'\\';
    m_extractFolder = folder;
}

void CZip::setArchivePath(const vc_String& path)
{
    m_archivePath = path;
}

bool CZip::zipFile(const vc_String& filePath)
{
    m_createdArchive = vc_String();
    std::string archivePath;
    if (m_archivePath.isEmpty()) {
        const std::wstring folder = owu_Zip_cpp::folderOf(filePath.wstr());
        std::string pattern = osPath(folder.empty() ? vc_String(L".") : vc_String(folder)) + "/QBRZXXXXXX.tmp";
        const int fd = ::mkstemps(pattern.data(), 4);
        if (fd < 0)
            return false;
        ::close(fd);
        archivePath = pattern;
    } else {
        archivePath = osPath(m_archivePath);
    }
    struct stat info{};
    if (::lstat(archivePath.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return false;
    ::unlink(archivePath.c_str());
    bool added = false;
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive != nullptr) {
        const std::string name = win::ToOsPath(nameOf(filePath.wstr()));
        added = !name.empty() && addFile(archive, osPath(filePath), name);
        added = closeArchive(archive) && added;
    }
    if (!added) {
        ::unlink(archivePath.c_str());
        return false;
    }
    m_createdArchive = m_archivePath.isEmpty() ? vc_String(win::FromOsPath(archivePath)) : m_archivePath;
    return true;
}

bool CZip::zipFolder(const vc_String& folderPath, const vc_String& pattern, bool recurse)
{
    if (m_archivePath.isEmpty())
        return false;
    std::wstring folder = folderPath.wstr();
    if (!folder.empty() && win::IsPathSeparator(folder.back()))
        folder.pop_back();
    const std::wstring name = nameOf(folder);
    if (name.empty())
        return false;
    const std::string archivePath = osPath(m_archivePath);
    struct stat info{};
    if (::lstat(archivePath.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return false;
    ::unlink(archivePath.c_str());
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        return false;
    std::vector<std::string> added;
    const std::wstring nativeFolder = win::ToNativePath(folder);
    if (win::DirectoryExists(nativeFolder))
        addFolder(archive, nativeFolder, win::ToOsPath(name) + "/", pattern.wstr(), recurse, added);
    const bool written = closeArchive(archive);
    // Folder entries alone are no success: a pattern without matches adds no file.
    const bool anyFile = std::any_of(added.begin(), added.end(), [](const std::string& n) { return n.back() != '/'; });
    if (!written || !anyFile) {
        ::unlink(archivePath.c_str());
        return false;
    }
    return true;
}

bool CZip::unzip(const vc_String& archivePath, bool keepFolderNames)
{
    int error = 0;
    zip_t* archive = zip_open(osPath(archivePath).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr)
        return false;
    const std::wstring root = win::ToNativePath(m_extractFolder.wstr());
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // Every entry is checked before anything is written.
    std::vector<std::pair<zip_uint64_t, std::string>> files;
    std::vector<std::string> folders;
    bool ok = count >= 0;
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
        std::string name = raw == nullptr ? std::string() : safeEntryName(raw);
        if (name.empty() || isLinkEntry(archive, index)) {
            ok = false;
            break;
        }
        const bool isFolder = name.back() == '/';
        if (!keepFolderNames) {
            if (isFolder)
                continue;
            name = name.substr(name.find_last_of('/') + 1);
        }
        const std::wstring target = win::ConfinePath(root, win::FromOsPath(name));
        if (target.empty()) {
            ok = false;
            break;
        }
        if (isFolder)
            folders.push_back(win::ToOsPath(target));
        else
            files.emplace_back(index, name);
    }
    std::vector<vc_String> extracted;
    for (const std::string& folder : folders)
        ok = ok && win::CreateDirectories(win::FromOsPath(folder));
    for (std::size_t i = 0; ok && i < files.size(); ++i) {
        const std::wstring relative = win::FromOsPath(files[i].second);
        const std::wstring parent = owu_Zip_cpp::folderOf(relative);
        if (!parent.empty() && !win::CreateDirectories(win::ConfinePath(root, parent))) {
            ok = false;
            break;
        }
        // Confined again now that the folders exist: a link made meanwhile is seen.
        const std::wstring target = win::ConfinePath(root, relative);
        ok = !target.empty() && extractEntry(archive, files[i].first, win::ToOsPath(target));
        if (ok)
            extracted.emplace_back(owu_Zip_cpp::withBackslashes(m_extractFolder.wstr() + relative));
    }
    zip_discard(archive);
    if (!ok)
        return false;
    m_extractedFiles = std::move(extracted);
    return !m_extractedFiles.empty();
}

void CZip::firstExtractedFile(vc_String& path) const
{
    path = m_extractedFiles.empty() ? vc_String() : m_extractedFiles.front();
}

std::size_t CZip::extractedFiles(std::vector<vc_String>& files) const
{
    files = m_extractedFiles;
    return files.size();
}
