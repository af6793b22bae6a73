#include "vc_FileWriter.h"

#include "win_codepage.h"
#include "win_path.h"

#include <string>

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

bool vc_FileWriter::close()
{
    if (!m_file)
        return false;
    bool ok = std::fclose(m_file) == 0 && !m_failed;
    m_file = nullptr;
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
