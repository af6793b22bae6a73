#pragma once
// Files and folders: existence, creation, deletion, copy, move, listing by
// wildcard (Windows' FindFirstFile/FindNextFile), free disk space and the
// temporary folder. Paths may use "\" or "/" (see win_path.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

bool PathExists(std::wstring_view path);
bool FileExists(std::wstring_view path);        // exists and is not a folder
bool DirectoryExists(std::wstring_view path);

// One folder; false when it exists already or its parent is missing (as Windows).
bool CreateDirectory(std::wstring_view path);
// The same, for its owner alone (mode 0700 whatever the umask).
bool CreatePrivateDirectory(std::wstring_view path);
// Whether path is a folder that belongs to this user and that nobody else may
// write into (no group or other write permission). Links are followed.
bool IsUsersOwnFolder(std::wstring_view path);
// The folder and every missing parent; true when the folder exists afterwards.
bool CreateDirectories(std::wstring_view path);
// A file (not a folder); false when it does not exist.
bool DeleteFile(std::wstring_view path);
// An empty folder.
bool RemoveDirectory(std::wstring_view path);
// Copies content and permission bits. With failIfExists an existing target
// makes it fail; otherwise the target is replaced.
bool CopyFile(std::wstring_view from, std::wstring_view to, bool failIfExists);
// The read-only attribute: every write permission of the file taken away
// (SetFileReadOnly), or whether the owner may not write it. False when the
// file does not exist.
bool SetFileReadOnly(std::wstring_view path);
bool IsFileReadOnly(std::wstring_view path);
// Renames, or copies and deletes across file systems. Without replaceExisting
// an existing target makes it fail (Windows' MoveFile).
bool MoveFile(std::wstring_view from, std::wstring_view to, bool replaceExisting = false);

// One entry of a folder listing.
struct FindData {
    std::wstring name;          // the name alone, as on disk
    bool isDirectory = false;
    uint64_t size = 0;          // bytes; 0 for folders
    int64_t lastWriteTime = 0;  // seconds since 1970 (UTC)
    bool isSymbolicLink = false;  // the entry itself is a link (the fields above describe its target)
};

// True when name matches the pattern as Windows matches file names: "*" any
// run, "?" one character, letter case ignored; a pattern ending in ".*" also
// matches a name without a point ("*.*" matches every name).
bool MatchesFilePattern(std::wstring_view name, std::wstring_view pattern);

// The entries of the pattern's folder whose names match its last component,
// e.g. "c:\cfg\*.ini". "." and ".." are never listed. A folder that does not
// exist as written is looked up without case. Entries come sorted by name
// without case, as NTFS lists them.
std::vector<FindData> FindFiles(std::wstring_view pattern);

// FindFirstFile/FindNextFile in one object: First lists the folder, Next steps on.
class FileFind {
public:
    // False when nothing matches (or the folder cannot be read).
    bool First(std::wstring_view pattern, FindData& entry);
    bool Next(FindData& entry);
    void Close();

private:
    std::vector<FindData> m_entries;
    size_t m_next = 0;
};

// The most ReadFileBytes reads unless told otherwise: what a block of binary
// data can hold (its size is counted in an int).
constexpr uint64_t kReadFileLimit = 0x7FFFFFFF;

// The whole file as bytes; false (bytes empty) when it cannot be read. Only
// regular files are read: a FIFO, a device or a folder is refused without
// waiting for a writer or reading without end, and so is a file larger than
// maxBytes. why, when given, gets the reason ("... is a pipe", "... is larger
// than N bytes", the system's error).
bool ReadFileBytes(std::wstring_view path, std::string& bytes, uint64_t maxBytes = kReadFileLimit,
                   std::wstring* why = nullptr);
// The checks of ReadFileBytes for readers that read a file piece by piece:
// a descriptor (opened for reading, closed on exec) of a regular file of at
// most maxBytes, or -1 with the reason in why. The caller closes it.
int OpenFileToRead(std::wstring_view path, uint64_t maxBytes = kReadFileLimit, std::wstring* why = nullptr);
// The same for writers that write a file piece by piece: opens the file for
// writing, made with newFileMode less the umask when missing, emptied unless
// append (then every write goes to its end). An existing target that is not
// a regular file (a FIFO, a device, a folder) is refused at once, neither
// waited for nor emptied. -1, with the reason in why, when refused.
int OpenFileToWrite(std::wstring_view path, bool append, unsigned newFileMode = 0666, std::wstring* why = nullptr);

// Writes the file whole or not at all: a temporary file in the same folder is
// written, flushed and renamed over the target, so readers see the old or the
// new content, never a part. A target that is a symbolic link is followed. An
// existing file keeps its permission bits; a new one gets newFileMode less
// the umask. An existing target that is not a regular file (a device, a FIFO,
// a folder, a link to nothing) or whose permission bits forbid this process
// to write it (root included) is refused: false, nothing changed.
// The temporary file is named "<target>.tmp" and six letters or digits and
// stays locked by its writer until it is renamed; each write first removes
// such files of the same target that no writer holds any more (the leftovers
// of writers that were killed), never a live writer's.
bool WriteFileAtomically(std::wstring_view path, std::string_view bytes, unsigned newFileMode = 0666);

// Makes path a new regular file holding bytes, readable and writable by its
// owner alone. Never replaces or follows anything: false, with nothing
// written, when path exists already (of any kind) or cannot be made; a file
// whose write failed is removed again.
bool CreateNewFile(std::wstring_view path, std::string_view bytes);

// Bytes free for this user, the volume's size and its free bytes, for the
// volume that holds path; false when the path cannot be asked about.
bool GetDiskFreeSpace(std::wstring_view path, uint64_t* freeBytesForCaller, uint64_t* totalBytes,
                      uint64_t* totalFreeBytes);

// The folder for temporary files ($TMPDIR, else /tmp), ending with "/". It
// may be shared by every user of the machine: fit for files of unique names
// made with CreateNewFile or mkdtemp, never for a file of a fixed name.
std::wstring GetTempPath();

// This user's own folder for temporary files, as Windows gives every user one,
// ending with "/": $TMPDIR, else $XDG_RUNTIME_DIR, each only when it names an
// absolute folder that IsUsersOwnFolder accepts (a shared TMPDIR=/tmp is
// passed over); else "$XDG_CACHE_HOME/voskare/tmp" (default
// "~/.cache/voskare/tmp"), made for the owner alone when missing. Empty when
// that last folder cannot be made or exists but is not the user's own: a
// folder another user could write into is never handed out.
std::wstring GetUserTempPath();


// An advisory lock of a whole regular file (flock), held until Unlock or the
// end of the object, so that processes which rewrite a shared file in turn
// (read, change, write whole) do not lose each other's changes. Lock waits
// for the lock; it refuses a path that is not a regular file or that is a
// symbolic link. A file renamed over the path while Lock waited is locked
// anew, so the holder always holds the file the path names now. False, with
// nothing held, when the file cannot be had.
class ExclusiveFileLock {
public:
    ExclusiveFileLock() = default;
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    bool Lock(std::wstring_view path);
    void Unlock();
    bool IsLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace win
