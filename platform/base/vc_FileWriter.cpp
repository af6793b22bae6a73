#include "vc_FileWriter.h"

#include "win_codepage.h"
#include "win_path.h"

#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vc_FileWriter_cpp {

// The process's file mode mask, read where the kernel shows it: umask()
// would set it for every thread in between.
mode_t currentUmask()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 022;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask);
    }
    return 022;
}

}  // namespace vc_FileWriter_cpp

using vc_FileWriter_cpp::currentUmask;

vc_FileWriter::vc_FileWriter() = default;

vc_FileWriter::vc_FileWriter(const vc_String& path, bool unicode)
{
    open(path, unicode);
}

vc_FileWriter::~vc_FileWriter()
{
    close();
}

bool vc_FileWriter::open(const vc_String& path, bool unicode)
{
    close();
    m_unicode = unicode;
    m_failed = false;
    std::string osPath = win::ToOsPath(path.wstr());
    if (osPath.empty())
        return false;
    m_file = std::fopen(osPath.c_str(), "wbe");
    if (!m_file)
        return false;
    if (unicode && !putBytes(std::string("\xFF\xFE", 2))) {
        close();
        return false;
    }
    return true;
}

bool vc_FileWriter::openReplacing(const vc_String& path, bool unicode)
{
    close();
    m_unicode = unicode;
    m_failed = false;
    const std::string osPath = win::ToOsPath(path.wstr());
    if (osPath.empty())
        return false;
    std::string temp = osPath + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    m_finalPath = osPath;
    m_tempPath = temp;
    if (unicode && !putBytes(std::string("\xFF\xFE", 2))) {
        close();
        return false;
    }
    return true;
}

bool vc_FileWriter::close()
{
    if (!m_file)
        return false;
    bool ok = std::fflush(m_file) == 0 && !m_failed;
    if (ok && !m_tempPath.empty())
        ok = ::fsync(::fileno(m_file)) == 0;
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    if (!m_tempPath.empty()) {
        // The new file takes the old one's mode bits as mkostemp made it 0600.
        struct stat old {};
        if (ok && ::stat(m_finalPath.c_str(), &old) == 0 && S_ISREG(old.st_mode))
            ::chmod(m_tempPath.c_str(), old.st_mode & 07777);
        else if (ok)
            ::chmod(m_tempPath.c_str(), 0666 & ~currentUmask());
        if (ok)
            ok = ::rename(m_tempPath.c_str(), m_finalPath.c_str()) == 0;
        if (!ok)
            ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
        m_finalPath.clear();
    }
    return ok;
}

bool vc_FileWriter::putBytes(const std::string& bytes)
{
    if (!m_file)
        return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        m_failed = true;
        return false;
    }
    return true;
}

bool vc_FileWriter::put(const std::wstring& text, bool lineEnd)
{
    if (!m_file)
        return false;
    std::wstring all = lineEnd ? text + L"\r\n" : text;
    return putBytes(m_unicode ? win::wideToUtf16le(all) : win::wideToAnsi(all));
}

bool vc_FileWriter::putNarrow(const char* text, bool lineEnd)
{
    if (!m_file)
        return false;
    std::string bytes = text ? text : "";
    if (m_unicode)
        return put(win::ansiToWide(bytes), lineEnd);
    if (lineEnd)
        bytes += "\r\n";
    return putBytes(bytes);
}

bool vc_FileWriter::writeLine(const vc_String& text)
{
    return put(text.wstr(), true);
}

bool vc_FileWriter::writeLine(const wchar_t* text)
{
    return put(text ? text : L"", true);
}

bool vc_FileWriter::writeLine(const char* text)
{
    return putNarrow(text, true);
}

bool vc_FileWriter::writeString(const vc_String& text)
{
    return put(text.wstr(), false);
}

bool vc_FileWriter::writeString(const wchar_t* text)
{
    return put(text ? text : L"", false);
}

bool vc_FileWriter::writeString(const char* text)
{
    return putNarrow(text, false);
}
