#include "owu_Zip.h"

#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_file.h"
#include "win_path.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <signal.h>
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
    struct stat info {};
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

// ---- extraction ----------------------------------------------------------
//
// An archive comes from outside the system, so its extraction is all or
// nothing, in three passes:
// 1. plan: every entry is checked from the archive's directory before a byte
//    is written: its name (relative, no "..", not empty, no link, no two files
//    on one final path, letter case ignored as the suite compares paths), its
//    declared sizes against the limits (all files together, and the ratio of
//    each file's size to its packed size), and the place it goes to;
// 2. stage: each file is written into a private folder inside the extraction
//    folder (so that the moves of pass 3 are renames), never more bytes than
//    its entry declares: data that run on past that are damage;
// 3. move: the files are renamed into place, an old file of the same name
//    kept in the private folder until all are in; on a failure every move is
//    undone.
// The private folder goes on every way out. One that a killed run left is
// removed by the next extraction into the same folder, once the process
// named in the folder's name is gone.

// Why an extraction refused the archive; each has its language text.
enum class Refusal { None, Damaged, Name, Duplicate, TooLarge, Ratio, Place, Write, NoFiles };

const wchar_t* refusalKey(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::Damaged:
        return L"ERR_ZIP_DAMAGED";
    case Refusal::Name:
        return L"ERR_ZIP_REFUSED_NAME";
    case Refusal::Duplicate:
        return L"ERR_ZIP_DUPLICATE_NAME";
    case Refusal::TooLarge:
        return L"ERR_ZIP_TOO_LARGE";
    case Refusal::Ratio:
        return L"ERR_ZIP_RATIO";
    case Refusal::Place:
        return L"ERR_ZIP_TARGET";
    case Refusal::Write:
        return L"ERR_ZIP_WRITE";
    case Refusal::NoFiles:
        return L"ERR_ZIP_NO_FILES";
    }
    return L"";
}

constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
// Files up to this size pass whatever their ratio: empty or repetitive small
// files are normal in archives, and the size limit still counts them.
constexpr std::uint64_t kRatioFreeSize = kMiB;
constexpr char kStagingPrefix[] = ".unzip-";

struct Limits {
    std::uint64_t totalBytes = 0;  // all files of the archive together
    std::uint64_t ratio = 0;       // size to packed size of one file
};

Limits readLimits()
{
    Limits limits;
    limits.totalBytes = static_cast<std::uint64_t>(settings::UnzipMaxSizeMb.read()) * kMiB;
    limits.ratio = static_cast<std::uint64_t>(settings::UnzipMaxRatio.read());
    return limits;
}

bool exceedsRatio(std::uint64_t size, std::uint64_t packed, std::uint64_t ratio)
{
    if (size <= kRatioFreeSize)
        return false;
    if (packed == 0)
        return true;
    return packed <= std::numeric_limits<std::uint64_t>::max() / ratio && size > packed * ratio;
}

// The parts of an entry name ("\" separates as "/" does; empty and "."
// parts dropped); false for a name that is absolute, has a drive or a ".."
// part.
bool nameParts(const std::string& name, std::vector<std::string>& parts)
{
    parts.clear();
    if (!name.empty() && (name.front() == '/' || name.front() == '\\'))
        return false;
    if (name.size() > 1 && name[1] == ':')
        return false;
    std::string part;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/' && name[i] != '\\') {
            part += name[i];
            continue;
        }
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
    }
    return true;
}

std::string joined(const std::vector<std::string>& parts, std::size_t count)
{
    std::string path;
    for (std::size_t i = 0; i < count; ++i)
        path += (i == 0 ? "" : "/") + parts[i];
    return path;
}

// Two names of one key land on one file where paths are compared without
// letter case, as the suite compares them.
std::wstring noCaseKey(const std::string& relative)
{
    return win::UpperCase(win::FromOsPath(relative));
}

bool isLinkEntry(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return true;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

struct PlannedFile {
    zip_uint64_t index = 0;
    std::uint64_t size = 0;  // as declared, and exactly what is written
    std::string relative;    // below the extraction folder, "/" between parts
};

struct Plan {
    std::vector<std::string> folders;  // the folder entries kept (relative)
    std::vector<PlannedFile> files;    // in archive order
};

// Pass 1 from the archive alone. culprit is the entry name a refusal concerns.
Refusal planEntries(zip_t* archive, bool keepFolderNames, const Limits& limits, Plan& plan, std::string& culprit)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        return Refusal::Damaged;
    std::set<std::wstring> fileKeys;
    std::set<std::wstring> folderKeys;
    const auto addFolderKeys = [&folderKeys](const std::vector<std::string>& parts, std::size_t levels) {
        for (std::size_t level = 1; level <= levels; ++level)
            folderKeys.insert(noCaseKey(joined(parts, level)));
    };
    std::uint64_t total = 0;
    std::vector<std::string> parts;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
        culprit = raw == nullptr ? std::string() : std::string(raw);
        if (culprit.empty() || !nameParts(culprit, parts) || isLinkEntry(archive, index))
            return Refusal::Name;
        if (culprit.back() == '/' || culprit.back() == '\\') {
            // A folder entry without parts names the extraction folder itself.
            if (keepFolderNames && !parts.empty()) {
                plan.folders.push_back(joined(parts, parts.size()));
                addFolderKeys(parts, parts.size());
            }
            continue;
        }
        // A file needs a name of its own: "db/." names none.
        if (parts.empty() || culprit.compare(culprit.find_last_of("/\\") + 1, std::string::npos, ".") == 0)
            return Refusal::Name;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
            (stat.valid & ZIP_STAT_COMP_SIZE) == 0)
            return Refusal::Damaged;
        if (stat.size > limits.totalBytes - total)
            return Refusal::TooLarge;
        total += stat.size;
        if (exceedsRatio(stat.size, stat.comp_size, limits.ratio))
            return Refusal::Ratio;
        if (keepFolderNames)
            addFolderKeys(parts, parts.size() - 1);
        else
            parts.erase(parts.begin(), parts.end() - 1);
        const std::string relative = joined(parts, parts.size());
        if (!fileKeys.insert(noCaseKey(relative)).second)
            return Refusal::Duplicate;
        plan.files.push_back({index, stat.size, relative});
    }
    // A file where another entry needs a folder of that name.
    for (const PlannedFile& file : plan.files) {
        if (folderKeys.count(noCaseKey(file.relative)) != 0) {
            culprit = file.relative;
            return Refusal::Duplicate;
        }
    }
    culprit.clear();
    return plan.files.empty() ? Refusal::NoFiles : Refusal::None;
}

// Whether the relative path can become a file (or with folder a folder)
// below root: inside it also through the links on disk, and what stands
// there already is of the same kind, as are the levels above it.
bool isFreePlace(const std::wstring& root, const std::string& relative, bool folder)
{
    const std::wstring target = win::ConfinePath(root, win::FromOsPath(relative));
    if (target.empty())
        return false;
    struct stat info {};
    const std::string osTarget = win::ToOsPath(target);
    if (::lstat(osTarget.c_str(), &info) == 0) {
        if (folder ? ::stat(osTarget.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
            return false;
    }
    for (std::size_t cut = relative.find('/'); cut != std::string::npos; cut = relative.find('/', cut + 1)) {
        const std::string above = win::ToOsPath(win::ConfinePath(root, win::FromOsPath(relative.substr(0, cut))));
        if (::stat(above.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

Refusal checkPlaces(const std::wstring& root, const Plan& plan, std::string& culprit)
{
    for (const std::string& folder : plan.folders) {
        if (!isFreePlace(root, folder, true)) {
            culprit = folder;
            return Refusal::Place;
        }
    }
    for (const PlannedFile& file : plan.files) {
        if (!isFreePlace(root, file.relative, false)) {
            culprit = file.relative;
            return Refusal::Place;
        }
    }
    return Refusal::None;
}

// The owner's process id in the name of an extraction's private folder
// (".unzip-<pid>-XXXXXX" as mkdtemp fills it); 0 for any other name.
pid_t stagingOwner(const std::string& name)
{
    const std::size_t prefix = sizeof kStagingPrefix - 1;
    const std::size_t dash = name.find('-', prefix);
    if (name.compare(0, prefix, kStagingPrefix) != 0 || dash == std::string::npos || name.size() != dash + 7)
        return 0;
    for (std::size_t i = dash + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return 0;
    }
    const char* begin = name.data() + prefix;
    const char* end = name.data() + dash;
    int pid = 0;
    const auto [stop, error] = std::from_chars(begin, end, pid);
    if (error != std::errc() || stop != end || *begin == '0' || pid <= 0)
        return 0;
    return static_cast<pid_t>(pid);
}

// Removes the private folders that runs of this user left in the folder when
// they were killed: only folders of the exact name pattern, and only when the
// process the name names no longer runs.
void removeStaleStaging(const std::string& osRoot)
{
    std::vector<std::string> stale;
    {
        const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(osRoot.c_str()), ::closedir);
        if (!listing)
            return;
        while (const dirent* entry = ::readdir(listing.get())) {
            const std::string name = entry->d_name;
            const pid_t owner = stagingOwner(name);
            if (owner == 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH)
                continue;
            const std::string path = osRoot + "/" + name;
            struct stat info {};
            if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid())
                stale.push_back(path);
        }
    }
    for (const std::string& path : stale) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

// The private folder of one extraction (mode 0700, the process id in its
// name), removed with everything in it however the extraction ends.
class StagingFolder {
public:
    explicit StagingFolder(const std::string& osRoot)
    {
        std::string pattern = osRoot + "/" + kStagingPrefix + std::to_string(::getpid()) + "-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~StagingFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool isMade() const { return !m_path.empty(); }
    // The staged new file, and the place kept for the old one, of file n.
    std::string newFile(std::size_t n) const { return m_path + "/n" + std::to_string(n); }
    std::string oldFile(std::size_t n) const { return m_path + "/o" + std::to_string(n); }

private:
    std::string m_path;
};

bool writeAll(int fd, const char* at, std::size_t left)
{
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies the entry's data, exactly its declared size: one byte more is asked
// for at the end, so data running on are seen without being written, and the
// last read reaches the end where the library checks the checksum.
Refusal copyEntry(zip_t* archive, const PlannedFile& file, int fd)
{
    zip_file_t* entry = zip_fopen_index(archive, file.index, 0);
    if (entry == nullptr)
        return Refusal::Damaged;
    Refusal result = Refusal::None;
    std::uint64_t written = 0;
    char buffer[65536];
    for (;;) {
        const std::uint64_t left = file.size - written;
        const zip_int64_t got = zip_fread(entry, buffer, std::min<std::uint64_t>(sizeof buffer, left + 1));
        if (got < 0 || static_cast<std::uint64_t>(got) > left || (got == 0 && left != 0)) {
            result = Refusal::Damaged;
            break;
        }
        if (got == 0)
            break;
        if (!writeAll(fd, buffer, static_cast<std::size_t>(got))) {
            result = Refusal::Write;
            break;
        }
        written += static_cast<std::uint64_t>(got);
    }
    if (zip_fclose(entry) != 0 && result == Refusal::None)
        result = Refusal::Damaged;
    return result;
}

// Pass 2 for one file: a new file in the private folder, whole on the disk
// when this answers None.
Refusal stageFile(zip_t* archive, const PlannedFile& file, const std::string& staged)
{
    const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Refusal::Write;
    Refusal result = copyEntry(archive, file, fd);
    if (result == Refusal::None && (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0))
        result = Refusal::Write;
    if (::close(fd) != 0 && result == Refusal::None)
        result = Refusal::Write;
    return result;
}

// Pass 3: the moves into place. Until commit the destructor undoes them, the
// last first: a new file goes, the old one comes back, and the folders made
// for them are removed again.
class Placement {
public:
    explicit Placement(std::size_t files) { m_moves.reserve(files); }
    ~Placement()
    {
        if (m_committed)
            return;
        for (auto move = m_moves.rbegin(); move != m_moves.rend(); ++move) {
            if (move->placed)
                ::unlink(move->target.c_str());
            if (move->keptOld)
                ::rename(move->old.c_str(), move->target.c_str());
        }
        for (auto folder = m_madeFolders.rbegin(); folder != m_madeFolders.rend(); ++folder)
            ::rmdir(folder->c_str());
    }
    Placement(const Placement&) = delete;
    Placement& operator=(const Placement&) = delete;

    // The missing folders of the relative path below osRoot, level by level.
    bool makeFolders(const std::string& osRoot, const std::string& relative)
    {
        for (std::size_t cut = 0; cut != std::string::npos;) {
            cut = relative.find('/', cut + 1);
            const std::string folder = osRoot + "/" + relative.substr(0, cut);
            m_madeFolders.push_back(folder);
            if (::mkdir(folder.c_str(), 0755) == 0)
                continue;
            m_madeFolders.pop_back();
            struct stat info {};
            if (errno != EEXIST || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
                return false;
        }
        return true;
    }
    // The staged file renamed over target; an old regular file there goes to
    // old first, anything else there is refused.
    bool place(const std::string& staged, const std::string& target, const std::string& old)
    {
        m_moves.push_back({target, old, false, false});
        Move& move = m_moves.back();
        struct stat info {};
        if (::lstat(target.c_str(), &info) == 0) {
            if (!S_ISREG(info.st_mode) || ::rename(target.c_str(), old.c_str()) != 0)
                return false;
            move.keptOld = true;
        } else if (errno != ENOENT) {
            return false;
        }
        if (::rename(staged.c_str(), target.c_str()) != 0)
            return false;
        move.placed = true;
        return true;
    }
    void commit() { m_committed = true; }

private:
    struct Move {
        std::string target;
        std::string old;
        bool keptOld = false;
        bool placed = false;
    };
    std::vector<Move> m_moves;
    std::vector<std::string> m_madeFolders;
    bool m_committed = false;
};

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// The three passes; on None the files of the plan are in place, in archive
// order in placed (relative paths).
Refusal extractArchive(const std::string& archivePath, const std::wstring& root, bool keepFolderNames,
                       std::vector<std::string>& placed, std::string& culprit)
{
    std::string osRoot = win::ToOsPath(root);
    while (osRoot.size() > 1 && osRoot.back() == '/')
        osRoot.pop_back();
    removeStaleStaging(osRoot);
    int error = 0;
    const std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive)
        return Refusal::Damaged;
    Plan plan;
    Refusal refusal = planEntries(archive.get(), keepFolderNames, readLimits(), plan, culprit);
    if (refusal == Refusal::None)
        refusal = checkPlaces(root, plan, culprit);
    if (refusal != Refusal::None)
        return refusal;

    const StagingFolder staging(osRoot);
    if (!staging.isMade())
        return Refusal::Write;
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        culprit = plan.files[i].relative;
        refusal = stageFile(archive.get(), plan.files[i], staging.newFile(i));
        if (refusal != Refusal::None)
            return refusal;
    }

    Placement placement(plan.files.size());
    for (const std::string& folder : plan.folders) {
        culprit = folder;
        if (win::ConfinePath(root, win::FromOsPath(folder)).empty() || !placement.makeFolders(osRoot, folder))
            return Refusal::Place;
    }
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        const std::string& relative = plan.files[i].relative;
        culprit = relative;
        const std::size_t cut = relative.find_last_of('/');
        if (win::ConfinePath(root, win::FromOsPath(relative)).empty() ||
            (cut != std::string::npos && !placement.makeFolders(osRoot, relative.substr(0, cut))))
            return Refusal::Place;
        // Confined again now that the folders exist: a link made meanwhile is seen.
        const std::wstring target = win::ConfinePath(root, win::FromOsPath(relative));
        if (target.empty() || !placement.place(staging.newFile(i), win::ToOsPath(target), staging.oldFile(i)))
            return Refusal::Place;
    }
    placement.commit();
    culprit.clear();
    for (const PlannedFile& file : plan.files)
        placed.push_back(file.relative);
    return Refusal::None;
}

// An entry name as an error line may show it: control characters as "?".
std::string printable(std::string name)
{
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return name;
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
    struct stat info {};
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
    struct stat info {};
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
    m_errorKey = vc_String();
    m_errorEntry = vc_String();
    std::vector<std::string> placed;
    std::string culprit;
    const Refusal refusal = extractArchive(osPath(archivePath), win::ToNativePath(m_extractFolder.wstr()),
                                           keepFolderNames, placed, culprit);
    if (refusal == Refusal::NoFiles)
        m_extractedFiles.clear();
    if (refusal != Refusal::None) {
        m_errorKey = vc_String(refusalKey(refusal));
        m_errorEntry = vc_String(win::FromOsPath(printable(culprit)));
        return false;
    }
    std::vector<vc_String> extracted;
    for (const std::string& relative : placed)
        extracted.emplace_back(owu_Zip_cpp::withBackslashes(m_extractFolder.wstr() + win::FromOsPath(relative)));
    m_extractedFiles = std::move(extracted);
    return true;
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
