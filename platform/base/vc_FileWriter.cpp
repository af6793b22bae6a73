#include "vc_FileWriter.h"

#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"

#include <memory>
#include <string>

#include <unistd.h>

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
    // A link in the file's place is replaced, never followed; the new file
    // keeps the old one's permission bits.
    win::ReplaceOptions options;
    options.link = win::ReplaceOptions::Link::Replace;
    options.refuseWriteProtected = false;
    auto replacement = std::make_unique<win::FileReplacement>();
    if (!replacement->Begin(path.wstr(), options))
        return false;
    // Buffered writes through a descriptor of our own; the replacement keeps
    // its own for the flush and the rename.
    const int fd = ::dup(replacement->Descriptor());
    if (fd < 0)
        return false;
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        ::close(fd);
        return false;
    }
    m_replacement = std::move(replacement);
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
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    if (m_replacement) {
        if (ok)
            ok = m_replacement->Commit();
        else
            m_replacement->Abandon();
        m_replacement.reset();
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
