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
bool FileExists(std::wstring_view path);  // exists and is not a folder
bool DirectoryExists(std::wstring_view path);
// Whether anything has the name, whatever it is: a link is not followed, so
// a link that leads nowhere counts (the name is taken all the same).
bool NameTaken(std::wstring_view path);

// One folder; false when it exists already or its parent is missing (as Windows).
bool CreateDirectory(std::wstring_view path);
// The same, for its owner alone (mode 0700 whatever the umask).
bool CreatePrivateDirectory(std::wstring_view path);
// Whether path is a folder that belongs to this user and that nobody else may
// write into (no group or other write permission). Links are followed.
bool IsUsersOwnFolder(std::wstring_view path);
// The same, and one the user may make files in: its owner may write into it
// and search it (a folder of one's own of mode 0500 is passed over).
bool IsUsersOwnWritableFolder(std::wstring_view path);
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
    std::wstring name;  // the name alone, as on disk
    bool isDirectory = false;
    uint64_t size = 0;            // bytes; 0 for folders
    int64_t lastWriteTime = 0;    // seconds since 1970 (UTC)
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

// How a file written whole (FileReplacement, WriteFileAtomically) treats
// what its path names today.
struct ReplaceOptions {
    // A symbolic link at the path is written through (the file it names is
    // replaced, the link stays; a link to nothing is refused), replaced by
    // the new file, or refused.
    enum class Link { Follow, Replace, Refuse };
    Link link = Link::Follow;
    // The new file's permission bits: those of the file it replaces when
    // keepMode and there is one, else newFileMode less the umask (newFileMode
    // as it is with exactMode).
    bool keepMode = true;
    unsigned newFileMode = 0666;
    bool exactMode = false;
    // Whether a file whose permission bits forbid this process to write it
    // (root included) is refused rather than replaced.
    bool refuseWriteProtected = true;
};

// A file written whole or not at all, the one road by which files are
// replaced: the bytes go into a temporary file beside the target, which
// Commit flushes to disk, gives its permission bits and renames over the
// target, so that readers see the old or the new content, never a part. An
// existing target that is not a regular file (a device, a FIFO, a folder) is
// refused by Begin, nothing changed.
// The temporary file is hidden and names its writer:
// ".<name>.~tmp<pid>.XXXXXX", locked by the writer until it is renamed.
// The first write of a process into a folder removes the temporary files
// there whose writer is gone (a writer killed on the way leaves its file);
// a live writer's file, links and files of any other name stay.
class FileReplacement {
public:
    FileReplacement() = default;
    // An unfinished file is abandoned: the target stays as it was.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool Begin(std::wstring_view path, const ReplaceOptions& options = {});
    bool IsOpen() const { return m_fd >= 0; }
    // The temporary file, for writers that write through a descriptor of
    // their own (a dup of it); -1 when none is open.
    int Descriptor() const { return m_fd; }
    // False once a write failed; Commit then fails too.
    bool Write(std::string_view bytes);
    // Puts the file in the target's place; false, with the temporary file
    // removed and the target as it was, when anything failed.
    bool Commit();
    void Abandon();

private:
    int m_fd = -1;
    std::string m_temp;
    std::string m_target;
    std::string m_dir;
    unsigned m_mode = 0;
    bool m_failed = false;
};

// The bytes written whole through FileReplacement; the first form with the
// default options (links followed, write-protected files refused) and
// newFileMode for a new file.
bool WriteFileAtomically(std::wstring_view path, std::string_view bytes, unsigned newFileMode = 0666);
bool WriteFileAtomically(std::wstring_view path, std::string_view bytes, const ReplaceOptions& options);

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
// absolute folder that IsUsersOwnWritableFolder accepts (a shared
// TMPDIR=/tmp is passed over, and so is an own folder the user may not
// write into); else "$XDG_CACHE_HOME/voskare/tmp" (default
// "~/.cache/voskare/tmp"), made for the owner alone when missing. Empty when
// that last folder cannot be made or exists but is not the user's own
// writable folder: a folder another user could write into is never handed out.
std::wstring GetUserTempPath();
// The same when the environment names the folder: $TMPDIR, else
// $XDG_RUNTIME_DIR, each only when it is the user's own writable folder;
// else empty, and no folder is made.
std::wstring GetNamedUserTempPath();

// The lock that writers of one file take in turn while they read, change
// and write it whole: an advisory lock (flock) of the lock file beside it,
// "<file>.lock", made (newFileMode less the umask) when missing and left in
// place. A lock file and not the file itself, since each write renames a
// new file over the path: a lock of the old file would not keep out a
// writer that opened the new one. Readers may take it shared. Held for the
// life of the object; when the lock file cannot be had (a folder that cannot
// be written, a link or FIFO in its place) the work goes on unlocked, as a
// write into such a folder fails anyway.
class FileUpdateLock {
public:
    explicit FileUpdateLock(std::wstring_view file, bool exclusive = true, unsigned newFileMode = 0666);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

    bool IsLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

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

}  // namespace win
