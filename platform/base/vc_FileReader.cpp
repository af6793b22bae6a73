#include "vc_FileReader.h"

#include "win_codepage.h"
#include "win_path.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const size_t kChunk = 64 * 1024;

bool looksLikeUtf16WithoutMark(const std::string& head)
{
    // ASCII text in UTF-16LE: printable or white-space characters in even
    // bytes, zeros in odd bytes, for every complete unit of the first 20 bytes.
    size_t units = std::min<size_t>(head.size(), 20) / 2;
    if (units < 1)
        return false;
    for (size_t i = 0; i < units; ++i) {
        unsigned char low = static_cast<unsigned char>(head[2 * i]);
        unsigned char high = static_cast<unsigned char>(head[2 * i + 1]);
        bool text = (low >= 0x20 && low < 0x7F) || low == '\t' || low == '\r' || low == '\n';
        if (high != 0 || !text)
            return false;
    }
    return true;
}
}  // namespace

vc_FileReader::vc_FileReader() = default;

vc_FileReader::vc_FileReader(const vc_String& path)
{
    open(path);
}

vc_FileReader::~vc_FileReader()
{
    close();
}

bool vc_FileReader::open(const vc_String& path)
{
    close();
    std::string osPath = win::ToOsPath(path.wstr());
    if (osPath.empty())
        return false;
    // Regular files only: opening a FIFO would wait for a writer, and a
    // device like /dev/zero never ends.
    const int fd = ::open(osPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_file = ::fdopen(fd, "rb");
    if (!m_file) {
        ::close(fd);
        return false;
    }
    while (m_buffer.size() < 20 && fill()) {
    }
    if (m_buffer.size() >= 2 && static_cast<unsigned char>(m_buffer[0]) == 0xFF &&
        static_cast<unsigned char>(m_buffer[1]) == 0xFE) {
        m_unicode = true;
        m_pos = 2;
    } else if (m_buffer.size() >= 3 && std::memcmp(m_buffer.data(), "\xEF\xBB\xBF", 3) == 0) {
        m_pos = 3;
        m_utf8 = true;  // the mark says UTF-8, whatever the ANSI code page
    } else {
        m_unicode = looksLikeUtf16WithoutMark(m_buffer);
    }
    return true;
}

void vc_FileReader::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_unicode = false;
    m_utf8 = false;
    m_atEnd = false;
    m_failed = false;
    m_buffer.clear();
    m_pos = 0;
}

bool vc_FileReader::fill()
{
    if (!m_file || m_atEnd)
        return false;
    if (m_pos > 0 && m_pos >= m_buffer.size() / 2) {
        m_buffer.erase(0, m_pos);
        m_pos = 0;
    }
    size_t old = m_buffer.size();
    m_buffer.resize(old + kChunk);
    size_t got = std::fread(m_buffer.data() + old, 1, kChunk, m_file);
    m_buffer.resize(old + got);
    if (got == 0)
        m_atEnd = true;  // end of file, or a read error, which ends the file too
    return got > 0;
}

bool vc_FileReader::eof()
{
    if (!m_file)
        return true;
    while (m_buffer.size() == m_pos) {
        if (!fill())
            return true;
    }
    return false;
}

bool vc_FileReader::takeLine(std::wstring& line)
{
    if (eof())
        return false;
    const size_t unit = m_unicode ? 2 : 1;
    size_t scanned = 0;  // bytes after m_pos already searched for the line end
    for (;;) {
        size_t end = std::string::npos;
        if (m_unicode) {
            for (size_t i = m_pos + scanned; i + 1 < m_buffer.size(); i += 2) {
                if (m_buffer[i] == '\n' && m_buffer[i + 1] == 0) {
                    end = i;
                    break;
                }
            }
        } else {
            end = m_buffer.find('\n', m_pos + scanned);
        }
        if (end == std::string::npos) {
            scanned = (m_buffer.size() - m_pos) / unit * unit;
            // A file that never ends its line (a huge sparse file, say) is
            // not taken into memory whole: the reading stops.
            if (scanned > kMaxLineBytes) {
                m_failed = true;
                m_atEnd = true;
                m_buffer.clear();
                m_pos = 0;
                return false;
            }
            if (fill())
                continue;  // fill may move the unread bytes, scanned stays right
        }
        size_t stop = end == std::string::npos ? m_buffer.size() : end;
        std::string_view bytes(m_buffer.data() + m_pos, stop - m_pos);
        line = m_unicode ? win::utf16leToWide(bytes) : (m_utf8 ? win::utf8ToWide(bytes) : win::ansiToWide(bytes));
        m_pos = end == std::string::npos ? m_buffer.size() : end + unit;
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        return true;
    }
}

vc_String vc_FileReader::getLine()
{
    std::wstring line;
    takeLine(line);
    return vc_String(std::move(line));
}

bool vc_FileReader::isCommentLine(const vc_String& line)
{
    for (wchar_t c : line.wstr()) {
        if (c == L' ' || c == L'\t')
            continue;
        return c == L';' || c == L'#';
    }
    return false;
}
