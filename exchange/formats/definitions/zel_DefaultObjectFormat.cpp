#include "zel_DefaultObjectFormat.h"

#include "vc_String.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_FileReader.h"
#include "zel_LangInterface.h"
#include "zel_UcString.h"

#include <cwchar>

namespace zel_DefaultObjectFormat_cpp {

// The number of backslashes in the run that starts at i.
size_t backslashRun(const std::wstring& text, size_t i)
{
    size_t k = 0;
    while (i + k < text.size() && text[i + k] == L'\\')
        ++k;
    return k;
}

zel_DefaultObjectLineKind kindOf(const std::wstring& keyword, bool block)
{
    using K = zel_DefaultObjectLineKind;
    static const std::pair<const wchar_t*, K> blockWords[] = {
        {L"OBJECT", K::Object},
        {L"STRUCTURE", K::Structure},
        {L"COMPOSITE", K::Composite},
        {L"ENDSTRUCTURE", K::EndStructure},
        {L"ENDCOMPOSITE", K::EndComposite},
    };
    static const std::pair<const wchar_t*, K> contentWords[] = {
        {L"ATTRIBUTE", K::Attribute},     {L"CONNECTIONPOINT", K::ConnectionPoint},
        {L"ARTICLE", K::Article},         {L"GRAPHIC", K::Graphic},
        {L"GRAPHICPROP", K::GraphicProp}, {L"GRAPHICVARIANT", K::GraphicVariant},
        {L"GRAPHICLINK", K::GraphicLink}, {L"TIMESTAMP", K::TimeStamp},
    };
    if (block) {
        for (const auto& [word, kind] : blockWords)
            if (keyword == word)
                return kind;
    } else {
        for (const auto& [word, kind] : contentWords)
            if (keyword == word)
                return kind;
    }
    return K::Other;
}

// Puts the argument in place of the first "%s" or "%ls" of the text at or
// after from and moves from past it, so an argument is never read as a
// mark; false (text unchanged) when there is no mark.
bool placeAt(std::wstring& text, const std::wstring& argument, size_t& from)
{
    const size_t s = text.find(L"%s", from);
    const size_t ls = text.find(L"%ls", from);
    if (s == std::wstring::npos && ls == std::wstring::npos)
        return false;
    const bool wide = ls != std::wstring::npos && (s == std::wstring::npos || ls < s);
    const size_t at = wide ? ls : s;
    text.replace(at, wide ? 3 : 2, argument);
    from = at + argument.size();
    return true;
}

// The same, with the argument appended in quotes when the text has no mark
// for it: a message names its file whatever the language file says.
void placeOrAppend(std::wstring& text, const std::wstring& argument, size_t& from)
{
    if (!placeAt(text, argument, from)) {
        text += L" '" + argument + L"'";
        from = text.size();
    }
}

}  // namespace zel_DefaultObjectFormat_cpp

using namespace zel_DefaultObjectFormat_cpp;

// --- one line ----------------------------------------------------------------------------------------

zel_DefaultObjectLine::zel_DefaultObjectLine(std::wstring text, bool escaped)
    : m_text(std::move(text)), m_escaped(escaped)
{
    size_t start = 0;
    size_t i = 0;
    while (i < m_text.size()) {
        if (m_escaped && m_text[i] == L'\\') {
            const size_t k = backslashRun(m_text, i);
            // An odd run escapes the character after it.
            i += k + ((k % 2 == 1 && i + k < m_text.size()) ? 1 : 0);
            continue;
        }
        if (m_text[i] == L';') {
            m_bounds.emplace_back(start, i);
            start = i + 1;
        }
        ++i;
    }
    // A trailing ";" adds an empty last word; an empty line has one empty word.
    m_bounds.emplace_back(start, m_text.size());
}

namespace zel_DefaultObjectFormat_cpp {

// A word of the old format as a value: every "\n" is a line break, nothing
// else is notation.
std::wstring oldValue(std::wstring raw)
{
    for (size_t at = raw.find(L"\\n"); at != std::wstring::npos; at = raw.find(L"\\n", at + 1))
        raw.replace(at, 2, L"\n");
    return raw;
}

}  // namespace zel_DefaultObjectFormat_cpp

std::wstring zel_DefaultObjectLine::word(int index) const
{
    if (index < 0 || index >= wordCount())
        return {};
    const auto [start, end] = m_bounds[size_t(index)];
    const std::wstring raw = m_text.substr(start, end - start);
    return m_escaped ? zel_DefaultObjectFormat::decodeWord(raw, false) : raw;
}

std::wstring zel_DefaultObjectLine::value(int index) const
{
    if (index < 0 || index >= wordCount())
        return {};
    const auto [start, end] = m_bounds[size_t(index)];
    const std::wstring raw = m_text.substr(start, end - start);
    return m_escaped ? zel_DefaultObjectFormat::decodeWord(raw, true) : oldValue(raw);
}

std::wstring zel_DefaultObjectLine::valueToEnd(int index) const
{
    if (index < 0 || index >= wordCount())
        return {};
    const std::wstring raw = m_text.substr(m_bounds[size_t(index)].first);
    return m_escaped ? zel_DefaultObjectFormat::decodeWord(raw, true) : oldValue(raw);
}

std::wstring zel_DefaultObjectLine::afterKeyword() const
{
    if (wordCount() < 2)
        return {};
    return m_text.substr(m_bounds[1].first);
}

zel_DefaultObjectLineKind zel_DefaultObjectLine::blockKind() const
{
    std::wstring keyword = word(0);
    const size_t dot = keyword.find(L'.');
    if (dot != std::wstring::npos)
        keyword.resize(dot);
    return kindOf(win::UpperCase(std::move(keyword)), true);
}

zel_DefaultObjectLineKind zel_DefaultObjectLine::contentKind() const
{
    return kindOf(word(0), false);
}

bool zel_DefaultObjectLine::isComment() const
{
    return zel_FileReader::isCommentLine(zel_UcString(m_text.c_str()));
}

// --- escapes -----------------------------------------------------------------------------------------

std::wstring zel_DefaultObjectFormat::encodeWord(const std::wstring& text, bool lineBreaks)
{
    std::wstring out;
    out.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L'\\') {
            const size_t k = backslashRun(text, i);
            const wchar_t after = i + k < text.size() ? text[i + k] : L'\0';
            const bool escaping = after == L'\0' || after == L';' || after == L'\n' || (lineBreaks && after == L'n');
            out.append(escaping ? 2 * k : k, L'\\');
            i += k;
            continue;
        }
        if (c == L';')
            out += L"\\;";
        else if (c == L'\n')
            out += L"\\n";
        else
            out += c;
        ++i;
    }
    return out;
}

std::wstring zel_DefaultObjectFormat::decodeWord(const std::wstring& raw, bool lineBreaks)
{
    std::wstring out;
    out.reserve(raw.size());
    size_t i = 0;
    while (i < raw.size()) {
        if (raw[i] != L'\\') {
            out += raw[i++];
            continue;
        }
        const size_t k = backslashRun(raw, i);
        const size_t after = i + k;
        const wchar_t c = after < raw.size() ? raw[after] : L'\0';
        if (c == L';' || (lineBreaks && c == L'n')) {
            out.append(k / 2, L'\\');
            if (k % 2 == 1) {
                out += c == L';' ? L';' : L'\n';
                i = after + 1;
            } else {
                i = after;
            }
        } else if (c == L'\0' && k % 2 == 0) {
            out.append(k / 2, L'\\');
            i = after;
        } else {
            out.append(k, L'\\');
            i = after;
        }
    }
    return out;
}

void zel_DefaultObjectFormat::message(const char* key, const vc_String& argument, int lineNumber,
                                      const vc_String& second)
{
    size_t from = 0;
    std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr();
    placeOrAppend(text, argument.wstr(), from);
    if (!second.wstr().empty())
        placeOrAppend(text, second.wstr(), from);
    if (lineNumber > 0) {
        std::wstring line = zel_LangInterface::langStr(vc_String("INFO_DEFFILE_LINE")).wstr();
        size_t at = 0;
        if (!placeAt(line, std::to_wstring(lineNumber), at))
            line += L" " + std::to_wstring(lineNumber);
        text += L", " + line;
    }
    zel_ReportScope scope;
    scope->messageFormatted(0, 0, L"%s", text.c_str());
}

// --- the lines of a file -----------------------------------------------------------------------------

zel_DefaultObjectFileReader::zel_DefaultObjectFileReader() : m_reader(std::make_unique<zel_FileReader>()) {}

zel_DefaultObjectFileReader::~zel_DefaultObjectFileReader() = default;

bool zel_DefaultObjectFileReader::open(const vc_String& path)
{
    m_reader->open(zel_UcString(path.asWChar()));
    m_pushedBack = false;
    m_tooLong = false;
    m_escaped = false;
    m_lineNumber = 0;
    return m_reader->isOpen();
}

bool zel_DefaultObjectFileReader::isOpen() const
{
    return m_reader->isOpen();
}

void zel_DefaultObjectFileReader::close()
{
    m_reader->close();
}

bool zel_DefaultObjectFileReader::next(zel_DefaultObjectLine& line)
{
    if (m_pushedBack) {
        m_pushedBack = false;
        line = m_last;
        return true;
    }
    if (m_reader->eof())
        return false;
    std::wstring text = m_reader->readLine();
    // An empty read at the end is the end, not a line.
    if (text.empty() && m_reader->eof())
        return false;
    // The base reader hands a long line out in pieces: join them, and refuse
    // a line longer than a line may be as a whole.
    bool cut = text.size() >= size_t(zel_FileReader::kMaxPiece);
    m_tooLong = false;
    while (cut && !m_reader->eof()) {
        const std::wstring piece = m_reader->readLine();
        if (text.size() + piece.size() > size_t(kMaxLineLength))
            m_tooLong = true;
        else
            text += piece;
        cut = piece.size() >= size_t(zel_FileReader::kMaxPiece);
    }
    ++m_lineNumber;
    // The mark of the escapes opens a file of the writer: it says how the
    // lines read and is no line of the file's content.
    if (m_lineNumber == 1 && !m_tooLong && text == zel_DefaultObjectFormat::kEscapesMark) {
        m_escaped = true;
        return next(line);
    }
    m_last = zel_DefaultObjectLine(m_tooLong ? std::wstring(L" ") : std::move(text), m_escaped);
    line = m_last;
    return true;
}

void zel_DefaultObjectFileReader::pushBack()
{
    m_pushedBack = true;
}

bool zel_DefaultObjectFileReader::atEnd()
{
    return !m_pushedBack && m_reader->eof();
}
