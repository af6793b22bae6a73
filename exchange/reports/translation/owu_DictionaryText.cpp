#include "owu_DictionaryText.h"

#include "win_codepage.h"
#include "win_file.h"

namespace owu_DictionaryText_cpp {

constexpr unsigned kWindows1252 = 1252;
// A dictionary larger than this is no dictionary of ours; it is not read.
constexpr uint64_t kMaxDictionaryBytes = uint64_t(256) << 20;

bool isValidUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        std::size_t more;
        unsigned min;
        unsigned value;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, min = 0x80, value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, min = 0x800, value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, value = c & 0x07;
        } else {
            return false;
        }
        if (i + more >= n)
            return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const unsigned char d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (d & 0x3F);
        }
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

bool looksLikeUtf16WithoutMark(const std::string& bytes)
{
    return bytes.size() >= 2 && bytes[0] != 0 && static_cast<unsigned char>(bytes[0]) < 0x80 && bytes[1] == 0;
}

}  // namespace owu_DictionaryText_cpp

namespace dictionarytext_cpp = owu_DictionaryText_cpp;

bool owu_DictionaryText::read(const vc_String& path)
{
    std::string bytes;
    if (!win::ReadFileBytes(path.wstr(), bytes, dictionarytext_cpp::kMaxDictionaryBytes))
        return false;
    parse(bytes);
    return true;
}

void owu_DictionaryText::parse(const std::string& bytes)
{
    m_original = bytes;
    m_lines.clear();
    m_mark.clear();
    m_changed = false;
    std::size_t start = 0;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        m_encoding = Encoding::Utf16le;
        start = 2;
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        m_encoding = Encoding::Utf8;
        start = 3;
    } else if (dictionarytext_cpp::looksLikeUtf16WithoutMark(bytes)) {
        m_encoding = Encoding::Utf16le;
    } else {
        m_encoding = dictionarytext_cpp::isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Cp1252;
    }
    m_mark = bytes.substr(0, start);

    const std::size_t unit = m_encoding == Encoding::Utf16le ? 2 : 1;
    auto isUnit = [&](std::size_t at, char c) {
        return at + unit <= bytes.size() && bytes[at] == c && (unit == 1 || bytes[at + 1] == 0);
    };
    std::size_t lineStart = start;
    std::size_t at = start;
    while (at + unit <= bytes.size()) {
        if (!isUnit(at, '\n')) {
            at += unit;
            continue;
        }
        std::size_t contentEnd = at;
        if (contentEnd >= lineStart + unit && isUnit(contentEnd - unit, '\r'))
            contentEnd -= unit;
        Line line;
        line.raw = bytes.substr(lineStart, contentEnd - lineStart);
        line.end = bytes.substr(contentEnd, at + unit - contentEnd);
        m_lines.push_back(std::move(line));
        at += unit;
        lineStart = at;
    }
    if (lineStart < bytes.size()) {
        Line line;
        line.raw = bytes.substr(lineStart);
        m_lines.push_back(std::move(line));
    }
    for (Line& line : m_lines) {
        switch (m_encoding) {
        case Encoding::Utf16le:
            line.text = vc_String(win::utf16leToWide(line.raw));
            break;
        case Encoding::Utf8:
            line.text = vc_String(win::utf8ToWide(line.raw));
            break;
        case Encoding::Cp1252:
            line.text = vc_String(win::toWide(line.raw, dictionarytext_cpp::kWindows1252));
            break;
        }
    }
}

std::string owu_DictionaryText::encode(const vc_String& text) const
{
    switch (m_encoding) {
    case Encoding::Utf16le:
        return win::wideToUtf16le(text.wstr());
    case Encoding::Utf8:
        return win::wideToUtf8(text.wstr());
    case Encoding::Cp1252:
        return win::fromWide(text.wstr(), dictionarytext_cpp::kWindows1252);
    }
    return std::string();
}

void owu_DictionaryText::setLine(std::size_t index, const vc_String& text)
{
    Line& line = m_lines[index];
    if (line.text == text)
        return;
    line.text = text;
    line.raw = encode(text);
    line.changed = true;
    m_changed = true;
}

void owu_DictionaryText::replaceLines(std::size_t from, const std::vector<vc_String>& lines)
{
    std::string end;
    for (const Line& line : m_lines)
        if (!line.end.empty()) {
            end = line.end;
            break;
        }
    if (end.empty())
        end = encode(vc_String(L"\r\n"));
    const std::string lastEnd = m_lines.empty() ? end : m_lines.back().end;
    if (from > m_lines.size())
        from = m_lines.size();
    m_lines.resize(from);
    for (const vc_String& text : lines) {
        Line line;
        line.text = text;
        line.raw = encode(text);
        line.changed = true;
        m_lines.push_back(line);
    }
    for (Line& line : m_lines)
        line.end = end;
    if (!m_lines.empty())
        m_lines.back().end = lastEnd;
    m_changed = true;
}

std::string owu_DictionaryText::bytes() const
{
    if (!m_changed)
        return m_original;
    std::string out = m_mark;
    for (const Line& line : m_lines)
        out += line.raw + line.end;
    return out;
}

bool owu_DictionaryText::isComment(const vc_String& line)
{
    for (wchar_t c : line.wstr()) {
        if (c == L' ' || c == L'\t')
            continue;
        return c == L';' || c == L'#';
    }
    return true;
}

vc_String owu_DictionaryText::join(const std::vector<std::wstring>& cells)
{
    std::wstring text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            text += L';';
        text += cells[i];
    }
    return vc_String(text);
}
