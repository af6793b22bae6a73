#include "zel_FileReader.h"

#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_UcString.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kLineCapacity = 10000;  // wide characters of the line buffer

// The system's text test, on the first bytes of a file: UTF-16 little-endian
// when the file begins with the mark FF FE, or when its bytes come in pairs
// of a non-zero byte and a zero byte (characters of the first 256 code points,
// which no narrow text has between every two characters).
bool looksLikeUtf16(const unsigned char* bytes, std::size_t count)
{
    if (count < 2)
        return false;
    if (bytes[0] == 0xFF && bytes[1] == 0xFE)
        return true;
    for (std::size_t i = 0; i + 1 < count; i += 2)
        if (bytes[i] == 0 || bytes[i + 1] != 0)
            return false;
    return true;
}

// How many bytes at the end of a piece begin a UTF-8 character that the piece
// cuts off (0 when the piece ends with a whole character).
int cutUtf8Tail(const char* bytes, int count)
{
    for (int back = 1; back <= 3 && back <= count; ++back) {
        const unsigned char c = static_cast<unsigned char>(bytes[count - back]);
        if ((c & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back
        int length = 0;
        if ((c & 0xE0) == 0xC0)
            length = 2;
        else if ((c & 0xF0) == 0xE0)
            length = 3;
        else if ((c & 0xF8) == 0xF0)
            length = 4;
        return length > back ? back : 0;
    }
    return 0;
}

void setLine(wchar_t* line, const std::wstring& text)
{
    const std::size_t n = std::min<std::size_t>(text.size(), kLineCapacity);
    std::wmemcpy(line, text.data(), n);
    line[n] = L'\0';
}

}  // namespace

zel_FileReader::zel_FileReader(const zel_UcString& path)
{
    m_path = path.asWChar();
    open(path);
}

zel_FileReader::~zel_FileReader()
{
    close();
}

void zel_FileReader::close()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_carry = 0;
}

void zel_FileReader::open(const zel_UcString& path)
{
    close();
    // Only a regular file within the limit of every reader: a FIFO would
    // wait for a writer that may never come, a device may never end.
    const int fd = win::OpenFileToRead(path.asWChar() != nullptr ? path.asWChar() : L"", win::kReadFileLimit);
    if (fd >= 0) {
        m_file = ::fdopen(fd, "rb");
        if (m_file == nullptr)
            ::close(fd);
    }
    m_left = win::kReadFileLimit;
    if (m_file != nullptr) {
        unsigned char head[20];
        const std::size_t count = std::fread(head, 1, sizeof head, m_file);
        // An empty file stays as it is: its first read ends at once.
        if (count > 0) {
            if (looksLikeUtf16(head, count)) {
                m_unicode = true;
                m_hadMark = count >= 2 && head[0] == 0xFF && head[1] == 0xFE;
                std::fseek(m_file, m_hadMark ? 2 : 0, SEEK_SET);
            } else {
                m_unicode = false;
                m_hadMark = false;
                std::fseek(m_file, 0, SEEK_SET);
            }
        }
    }
    m_pushedBack = false;
}

bool zel_FileReader::eof() const
{
    return m_file == nullptr || std::feof(m_file) != 0 || m_left == 0;
}

// A file that grows while it is read ends at the limit all the same.
int zel_FileReader::nextByte()
{
    if (m_left == 0)
        return EOF;
    const int c = std::getc(m_file);
    if (c != EOF)
        --m_left;
    return c;
}

void zel_FileReader::unreadByte(int c)
{
    if (std::ungetc(c, m_file) != EOF)
        ++m_left;
}

const wchar_t* zel_FileReader::readLine()
{
    if (m_pushedBack) {
        m_pushedBack = false;
        return m_line;
    }
    readPiece();
    setLine(m_line, m_piece);
    return m_line;
}

bool zel_FileReader::readWholeLine(std::wstring& line)
{
    line.clear();
    if (m_pushedBack) {
        m_pushedBack = false;
        line = m_piece;
        return true;
    }
    bool any = false;
    bool ended = false;
    do {
        readPiece();
        if (m_piece.empty() && !m_pieceEnded)
            break;  // the end of the file
        any = true;
        ended = m_pieceEnded;
        line += m_piece;
    } while (!ended);
    // A UTF-16 line may end in a lone LF, which readLine keeps.
    if (ended && m_unicode && !line.empty() && line.back() == L'\n')
        line.pop_back();
    m_piece = line;
    setLine(m_line, line);
    return any;
}

void zel_FileReader::readPiece()
{
    m_piece.clear();
    m_pieceEnded = false;
    if (m_file == nullptr)
        return;
    if (m_unicode)
        readUnicode();
    else
        readNarrow();
}

// Bytes up to and including the line end, at most a piece; CR LF reads as
// one LF, which is removed.
void zel_FileReader::readNarrow()
{
    int n = 0;
    for (; n < m_carry; ++n)
        m_raw[n] = m_carried[n];
    m_carry = 0;
    bool lineEnd = false;
    while (n < kMaxPiece) {
        int c = nextByte();
        if (c == EOF)
            break;
        if (c == '\r') {
            const int next = nextByte();
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                unreadByte(next);
        }
        m_raw[n++] = static_cast<char>(c);
        if (c == '\n') {
            lineEnd = true;
            break;
        }
    }
    if (n == 0)
        return;
    int length = n;
    m_pieceEnded = lineEnd;
    if (lineEnd) {
        --length;
    } else if (n == kMaxPiece && win::ansiCodePage() == win::CP_UTF8) {
        // A character cut by the piece's end begins the next piece instead of
        // turning into two replacement characters.
        m_carry = cutUtf8Tail(m_raw, n);
        length -= m_carry;
        std::memcpy(m_carried, m_raw + length, static_cast<std::size_t>(m_carry));
    }
    m_piece = win::ansiToWide(std::string_view(m_raw, static_cast<std::size_t>(length)));
}

// 16-bit units up to and including the next LF unit, at most a piece; a
// final CR LF is removed, a lone LF stays.
void zel_FileReader::readUnicode()
{
    std::u16string units;
    if (m_carry > 0) {
        units += static_cast<char16_t>(static_cast<unsigned char>(m_carried[0]) |
                                       static_cast<unsigned char>(m_carried[1]) << 8);
        m_carry = 0;
    }
    while (static_cast<int>(units.size()) < kMaxPiece) {
        const int low = nextByte();
        if (low == EOF)
            break;
        const int high = nextByte();
        if (high == EOF) {
            units += u'\uFFFD';  // a last byte that makes no whole unit
            break;
        }
        const char16_t unit = static_cast<char16_t>(low | high << 8);
        units += unit;
        if (unit == u'\n')
            break;
    }
    if (units.empty())
        return;
    m_pieceEnded = units.back() == u'\n';
    const std::size_t size = units.size();
    if (size >= 2 && units[size - 2] == u'\r' && units[size - 1] == u'\n') {
        units.resize(size - 2);
    } else if (static_cast<int>(size) == kMaxPiece && units.back() >= 0xD800 && units.back() <= 0xDBFF) {
        // The first half of a pair cut by the piece's end begins the next piece.
        m_carried[0] = static_cast<char>(units.back() & 0xFF);
        m_carried[1] = static_cast<char>(units.back() >> 8);
        m_carry = 2;
        units.pop_back();
    }
    m_piece = win::utf16ToWide(units);
}

bool zel_FileReader::pushBack()
{
    m_pushedBack = true;
    return true;
}

bool zel_FileReader::rewind()
{
    if (m_file == nullptr)
        return false;
    m_carry = 0;
    m_left = win::kReadFileLimit;
    return std::fseek(m_file, 0, SEEK_SET) == 0;
}

bool zel_FileReader::seekToEnd()
{
    if (m_file == nullptr)
        return false;
    m_carry = 0;
    m_left = win::kReadFileLimit;
    return std::fseek(m_file, 0, SEEK_END) == 0;
}

bool zel_FileReader::isCommentLine(const zel_UcString& line)
{
    const wchar_t* text = line.asWChar();
    if (text == nullptr || *text == L'\0')
        return true;
    while (*text == L' ')
        ++text;
    return *text == L';' || *text == L'#';
}

namespace zel_FileReader_cpp {

// A folder reached again through a link (a link to a folder above it, or
// two links to one folder) is walked once: the walk ends on any tree.
using Visited = std::set<std::pair<dev_t, ino_t>>;

bool firstVisit(const std::wstring& folder, Visited& visited)
{
    struct stat status {};
    if (::stat(win::ToOsPath(win::ToNativePath(folder)).c_str(), &status) != 0)
        return false;
    return visited.insert({status.st_dev, status.st_ino}).second;
}

void collectFilesIn(const std::wstring& base, vc_Collection<zel_UcString>& files, const zel_UcString& extensionPattern,
                    Visited& visited)
{
    if (!firstVisit(base, visited))
        return;
    win::FileFind find;
    win::FindData entry;
    if (!find.First(base + L"\\*.*", entry))
        return;
    do {
        const std::wstring path = base + L"\\" + entry.name;
        if (entry.isDirectory) {
            if (entry.name != L"." && entry.name != L"..")
                collectFilesIn(path, files, extensionPattern, visited);
            continue;
        }
        const vc_TokenString words{vc_String(entry.name), vc_String(L".")};
        const int count = words.wordNumber();
        if (count < 1)
            continue;
        const zel_UcString extension(words.word(count - 1).asWChar());
        if (extension.wildCardCheck(extensionPattern, false))
            files.append(new zel_UcString(path.c_str()));
    } while (find.Next(entry));
    find.Close();
}

}  // namespace zel_FileReader_cpp

void zel_FileReader::collectFiles(const zel_UcString& folder, vc_Collection<zel_UcString>& files,
                                  const zel_UcString& extensionPattern)
{
    const std::wstring base(folder.asWChar());
    if (!vc_Environment::isModuleActive(vc_String(base)))
        return;
    zel_FileReader_cpp::Visited visited;
    zel_FileReader_cpp::collectFilesIn(base, files, extensionPattern, visited);
}
