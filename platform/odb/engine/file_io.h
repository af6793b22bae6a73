#pragma once
// Files the engine reads and writes beside its databases: schema files,
// stream files, profile files.
//
// Reading: only regular files are opened (a FIFO or a device would block or
// never end), without waiting for a writer, and never more than a stated
// number of bytes is read.
//
// Writing: a file is replaced whole or not at all (a temporary file in the
// same folder, written, flushed and renamed over the target). A symbolic link
// is followed to the file it names, which stays a link. An existing target
// that is not a regular file (a device, a FIFO, a socket, a folder, a link
// that leads nowhere), or that this process could not overwrite in place
// (its permissions forbid it), is refused: the replacement would otherwise
// swap a device node or another user's protected file for ours.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace odb {

// The system's text of an errno value.
std::string osError(int err);

// Opens a regular file for reading; raises PError(errorNumber) with a text
// that starts with what ("the schema file /x/y") when it cannot be opened or
// is not a regular file. size gets the file's size. The caller closes the
// descriptor.
int openRegularFile(const std::string& path, const std::string& what, int errorNumber, uint64_t& size);

// The whole regular file, at most maxBytes of it; a larger file raises
// PError(errorNumber) (see openRegularFile for the others).
std::string readRegularFile(const std::string& path, uint64_t maxBytes, const std::string& what, int errorNumber);

// A replacement of one file, written through a temporary file.
class FileReplacement {
public:
    // Checks the target and makes the temporary file; raises
    // PError(errorNumber) naming what when the target may not be replaced or
    // no temporary file can be made. A new file gets newFileMode less the
    // umask; an existing one keeps its permission bits.
    FileReplacement(const std::string& path, const std::string& what, int errorNumber, mode_t newFileMode = 0666);
    // Drops the temporary file unless commit succeeded.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    void write(const void* data, std::size_t size);
    void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }
    // Flushes the file and puts it in place of the target.
    void commit();

private:
    [[noreturn]] void fail(const std::string& why);

    std::string m_what;
    int m_error;
    std::string m_target;  // the file the rename replaces (links followed)
    std::string m_temp;
    int m_fd = -1;
    mode_t m_mode = 0600;
    bool m_done = false;
};

// Where a replacement of path would write, links followed; raises
// PError(errorNumber) as FileReplacement does when path may not be replaced.
// existing tells whether the target exists; mode gets its permission bits.
std::string replaceableTarget(const std::string& path, const std::string& what, int errorNumber, bool& existing,
                              mode_t& mode);

}  // namespace odb
