#pragma once
// What the fuzz targets share: a scratch folder of the process's own, files
// written into it, and a check that stops the run loudly.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// A folder of this process, removed at its normal end.
inline const std::string& scratchFolder()
{
    // Never destroyed: the removal at exit still needs the name.
    static const std::string* const folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        auto* templ = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/voskare-fuzz-XXXXXX");
        if (!::mkdtemp(templ->data()))
            std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchFolder(), ec);
        });
        return templ;
    }();
    return *folder;
}

// Replaces the file with the bytes.
inline void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        std::abort();
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            std::abort();
        done += size_t(n);
    }
    ::close(fd);
}

// A property every input must keep; a broken one is a finding.
inline void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzz
