// The RTF document engine: documents held as their RTF source. Here the
// documents' life and the edits of their text; the keywords, the property
// table and the custom properties are in rtfDocumentEngine_properties.cpp,
// the reading of RTF back as text in rtfDocumentEngine_reading.cpp.

#include "rtfDocumentEngine_detail.h"

#include "documentMarkers.h"
#include "owu_Pdf.h"
#include "owu_PdfWorkFolder.h"
#include "win_file.h"
#include "win_path.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtfDocumentEngine_cpp {

const wchar_t* const kEmptyDocument = L"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n}";

std::string narrow(const std::wstring& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t c : text)
        bytes += static_cast<char>(static_cast<unsigned char>(static_cast<unsigned long>(c) & 0xFF));
    return bytes;
}

std::wstring widen(const std::string& bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (char c : bytes)
        text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return text;
}

std::string osPath(const std::wstring& name)
{
    return win::ToOsPath(win::ToNativePath(name));
}

bool isWordFormat(const std::wstring& name)
{
    const std::wstring ext = win::LowerExtension(name);
    return ext == L".doc" || ext == L".docx" || ext == L".docm";
}

bool isLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// The end of the group that opens at `open` (one past its "}"), escapes
// respected; the text's end when it never closes.
std::size_t groupEnd(const std::wstring& text, std::size_t open)
{
    int level = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\\') {
            ++i;
        } else if (c == L'{') {
            ++level;
        } else if (c == L'}') {
            if (--level == 0)
                return i + 1;
        }
    }
    return text.size();
}

// The control word at `at` (a "\" there): its letters.
std::wstring controlWord(const std::wstring& text, std::size_t at)
{
    std::size_t i = at + 1;
    while (i < text.size() && isLetter(text[i]))
        ++i;
    return text.substr(at + 1, i - at - 1);
}

bool startsWith(const std::wstring& text, std::size_t at, const wchar_t* what)
{
    return text.compare(at, std::char_traits<wchar_t>::length(what), what) == 0;
}

bool isHeaderGroup(const std::wstring& text, std::size_t at)
{
    for (const wchar_t* group : {L"{\\fonttbl", L"{\\colortbl", L"{\\stylesheet", L"{\\info", L"{\\*", L"{\\listtable",
                                 L"{\\listoverridetable", L"{\\filetbl", L"{\\rsidtbl", L"{\\generator"})
        if (startsWith(text, at, group))
            return true;
    return false;
}

bool isHeaderWord(const std::wstring& word)
{
    for (const wchar_t* known :
         {L"rtf",      L"ansi",      L"ansicpg",   L"mac",       L"pc",     L"pca",      L"deff",
          L"deflang",  L"deflangfe", L"adeflang",  L"adeff",     L"uc",     L"viewkind", L"paperw",
          L"paperh",   L"margl",     L"margr",     L"margt",     L"margb",  L"deftab",   L"widowctrl",
          L"fromtext", L"stshfdbch", L"stshfloch", L"stshfhich", L"stshfbi"})
        if (word == known)
            return true;
    return false;
}

// Where the body begins: after "{\rtf1", its header words and groups.
std::size_t bodyStart(const std::wstring& text)
{
    if (!startsWith(text, 0, L"{\\rtf"))
        return 0;
    std::size_t i = 1;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n' || c == L' ') {
            ++i;
        } else if (c == L'{' && isHeaderGroup(text, i)) {
            i = groupEnd(text, i);
        } else if (c == L'\\' && isHeaderWord(controlWord(text, i))) {
            std::size_t j = i + 1;
            while (j < text.size() && isLetter(text[j]))
                ++j;
            while (j < text.size() && (text[j] == L'-' || (text[j] >= L'0' && text[j] <= L'9')))
                ++j;
            if (j < text.size() && text[j] == L' ')
                ++j;
            i = j;
        } else {
            break;
        }
    }
    return i;
}

// Where the body ends: at the document's closing brace.
std::size_t bodyEnd(const std::wstring& text)
{
    const std::size_t close = text.rfind(L'}');
    return close == std::wstring::npos ? text.size() : close;
}

// The body of a document, to be put into another: a control word at its end
// gets its closing blank, so that the text after the place it goes into
// stays text.
std::wstring bodyOf(const std::wstring& text)
{
    const std::size_t start = bodyStart(text);
    const std::size_t end = bodyEnd(text);
    std::wstring body = end > start ? text.substr(start, end - start) : std::wstring();
    std::size_t i = body.size();
    while (i > 0 && ((body[i - 1] >= L'0' && body[i - 1] <= L'9') || body[i - 1] == L'-'))
        --i;
    const std::size_t digits = i;
    while (i > 0 && isLetter(body[i - 1]))
        --i;
    if (i < digits && i > 0 && body[i - 1] == L'\\' && (i < 2 || body[i - 2] != L'\\'))
        body += L' ';
    return body;
}

// An edit of the document's source; the property table's bounds after it
// move with it.
void edit(Document& document, std::size_t at, std::size_t length, const std::wstring& by)
{
    document.text.replace(at, length, by);
    const long delta = long(by.size()) - long(length);
    for (std::size_t& bound : document.rows)
        if (bound > at)
            bound = std::size_t(long(bound) + delta);
}

// The spans of the source whose text is hidden: from "\v" to "\v0",
// "\plain" or the end of the group it was set in, in order.
std::vector<Span> hiddenSpans(const std::wstring& text)
{
    std::vector<Span> spans;
    std::vector<bool> outer;
    bool hidden = false;
    std::size_t start = 0;
    auto become = [&](bool on, std::size_t at) {
        if (on == hidden)
            return;
        if (on)
            start = at;
        else
            spans.push_back({start, at});
        hidden = on;
    };
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const wchar_t c = text[i];
        if (c == L'{') {
            outer.push_back(hidden);
        } else if (c == L'}') {
            const bool back = !outer.empty() && outer.back();
            if (!outer.empty())
                outer.pop_back();
            become(back, i);
        } else if (c == L'\\' && i + 1 < n) {
            if (!isLetter(text[i + 1])) {
                ++i;  // a control symbol: "\\", "\{", "\}", "\'"
                continue;
            }
            std::size_t j = i + 1;
            while (j < n && isLetter(text[j]))
                ++j;
            const std::wstring word = text.substr(i + 1, j - i - 1);
            std::size_t k = j;
            if (k < n && text[k] == L'-')
                ++k;
            const std::size_t digits = k;
            while (k < n && text[k] >= L'0' && text[k] <= L'9')
                ++k;
            const bool zero = k > digits && text.compare(digits, k - digits, std::wstring(k - digits, L'0')) == 0;
            if (word == L"v")
                become(!zero, i);
            else if (word == L"plain")
                become(false, i);
            i = (k > j ? k : j) - 1;
        }
    }
    if (hidden)
        spans.push_back({start, n});
    return spans;
}

bool within(const std::vector<Span>& spans, std::size_t at)
{
    const auto after =
        std::upper_bound(spans.begin(), spans.end(), at, [](std::size_t x, const Span& s) { return x < s.at; });
    return after != spans.begin() && at < std::prev(after)->end;
}

// The first place of the text in [from, to) that does not begin in hidden
// text (none are hidden when the spans are empty); npos when there is none.
std::size_t findShown(const std::wstring& source, const std::wstring& text, std::size_t from, std::size_t to,
                      const std::vector<Span>& hidden)
{
    for (std::size_t at = source.find(text, from); at != std::wstring::npos && at + text.size() <= to;
         at = source.find(text, at + 1))
        if (!within(hidden, at))
            return at;
    return std::wstring::npos;
}

// Every span (in order, not overlapping) replaced by the same text in one
// pass; the property table's bounds move as one edit after the other would
// move them.
void editAll(Document& document, const std::vector<Span>& spans, const std::wstring& by)
{
    if (spans.empty())
        return;
    std::wstring& text = document.text;
    std::size_t removed = 0;
    bool shrinks = true;
    for (const Span& span : spans) {
        removed += span.end - span.at;
        shrinks = shrinks && span.end - span.at >= by.size();
    }
    if (!document.rows.empty()) {
        // A bound moves with the edits that start before it: the text of
        // the spans before it goes, that many copies of `by` come.
        std::vector<std::size_t> removedBefore(spans.size() + 1, 0);
        for (std::size_t i = 0; i < spans.size(); ++i)
            removedBefore[i + 1] = removedBefore[i] + (spans[i].end - spans[i].at);
        for (std::size_t& bound : document.rows) {
            const auto first = std::lower_bound(spans.begin(), spans.end(), bound,
                                                [](const Span& span, std::size_t b) { return span.at < b; });
            const std::size_t before = std::size_t(first - spans.begin());
            bound = bound - removedBefore[before] + before * by.size();
        }
    }
    if (shrinks) {
        // Nothing grows (the clean-up puts in nothing): the text moves up in
        // place, with no new copy of the whole document.
        using Traits = std::wstring::traits_type;
        std::size_t write = spans.front().at;
        std::size_t read = spans.front().at;
        for (const Span& span : spans) {
            Traits::move(&text[write], &text[read], span.at - read);
            write += span.at - read;
            Traits::copy(&text[write], by.data(), by.size());
            write += by.size();
            read = span.end;
        }
        Traits::move(&text[write], &text[read], text.size() - read);
        text.resize(write + text.size() - read);
        return;
    }
    std::wstring out;
    out.reserve(text.size() - removed + spans.size() * by.size());
    std::size_t copied = 0;
    for (const Span& span : spans) {
        out.append(text, copied, span.at - copied);
        out += by;
        copied = span.end;
    }
    out.append(text, copied, std::wstring::npos);
    text = std::move(out);
}

bool isHeaderFooter(const std::wstring& text, std::size_t at)
{
    return startsWith(text, at, L"{\\header") || startsWith(text, at, L"{\\footer");
}

// The content a file inserts: the body of an RTF file, else its text in the
// ANSI code page, as RTF reads it.
std::wstring fileContent(const std::wstring& file, const std::wstring& source)
{
    if (win::LowerExtension(file) == L".rtf" || startsWith(source, 0, L"{\\rtf"))
        return bodyOf(source);
    std::wstring out;
    for (wchar_t c : source) {
        if (c == L'\r')
            continue;
        if (c > 127) {
            wchar_t hex[8];
            std::swprintf(hex, 8, L"\\'%02x", unsigned(c));
            out += hex;
        } else {
            out += rtfText::escaped(std::wstring(1, c));
        }
    }
    return out;
}

// The pattern search of replace: "*" any text without a "$" (the field
// delimiter, so that one match never joins two fields), "[c]" the
// character c, anything else itself.
//
// The pattern is its literal pieces: the one before the first "*" and one
// after each "*". A match at a start has the first piece there and each
// further piece after the end of the one before, with no "$" in between.
// Of all the places a piece is found at, the first one is the one to take:
// whatever matches through a later place also matches through the first.
// The "*" after the first place only gets more room, and that room holds no
// "$": the part of it before the later place lies in the "*" that reached
// the later place, and a "$" in the part inside the later place would, as
// the piece repeats itself where its two places overlap, also stand before
// the later place. The first places also make the shortest "*" texts: the
// match a search trying the shortest first would find.
//
// So each start needs one look-up per piece, "the first place at or after
// x", and as the starts go forward, so does each piece's x: a piece keeps
// the answer it found and searches again only once x passes it. The text is
// searched about once per piece, with no backtracking and no recursion,
// whatever the text.
class PatternSearch {
public:
    PatternSearch(const std::wstring& text, const std::wstring& pattern) : m_text(text)
    {
        m_pieces.emplace_back();
        for (std::size_t p = 0; p < pattern.size();) {
            if (pattern[p] == L'*') {
                m_pieces.emplace_back();
                ++p;
                continue;
            }
            wchar_t literal = pattern[p];
            std::size_t next = p + 1;
            if (literal == L'[' && p + 2 < pattern.size() && pattern[p + 2] == L']') {
                literal = pattern[p + 1];
                next = p + 3;
            }
            m_pieces.back().text += literal;
            p = next;
        }
    }

    // The first match that starts at or after `from` and ends by `limit`:
    // its start and end; false when there is none.
    bool next(std::size_t from, std::size_t limit, std::size_t& at, std::size_t& end)
    {
        Piece& head = m_pieces.front();
        for (std::size_t start = from; start < limit; ++start) {
            if (!head.text.empty()) {
                start = head.place(m_text, start);
                if (start == std::wstring::npos || start >= limit)
                    return false;
            }
            std::size_t reached = start + head.text.size();
            bool matched = true;
            for (std::size_t i = 1; i < m_pieces.size() && matched; ++i) {
                Piece& piece = m_pieces[i];
                const std::size_t place = piece.place(m_text, reached);
                // Not found at all: no later start finds it either.
                if (place == std::wstring::npos)
                    return false;
                matched = piece.dollar(m_text, reached) >= place;
                reached = place + piece.text.size();
            }
            if (!matched)
                continue;
            // The shortest match from here ends too late, and so do those
            // of all later starts.
            if (reached > limit)
                return false;
            at = start;
            end = reached;
            return true;
        }
        return false;
    }

private:
    // "The first place at or after x", its last answer kept: nothing lies
    // between the x it was asked for and the answer.
    struct Cursor {
        std::size_t asked = std::wstring::npos;
        std::size_t found = std::wstring::npos;

        template <class Find>
        std::size_t at(std::size_t x, Find find)
        {
            if (asked == std::wstring::npos || x < asked || (found != std::wstring::npos && x > found)) {
                asked = x;
                found = find(x);
            }
            return found;
        }
    };
    struct Piece {
        std::wstring text;
        Cursor places;
        Cursor dollars;

        std::size_t place(const std::wstring& in, std::size_t x)
        {
            return places.at(x, [&](std::size_t from) { return in.find(text, from); });
        }
        // The first "$" at or after x; the text's size when there is none.
        std::size_t dollar(const std::wstring& in, std::size_t x)
        {
            const std::size_t found = dollars.at(x, [&](std::size_t from) { return in.find(L'$', from); });
            return found == std::wstring::npos ? in.size() : found;
        }
    };

    const std::wstring& m_text;
    std::vector<Piece> m_pieces;
};

std::wstring hexOf(const std::string& bytes)
{
    static const wchar_t* digits = L"0123456789abcdef";
    std::wstring out;
    out.reserve(bytes.size() * 2 + bytes.size() / 64);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
        if (i % 64 == 63)
            out += L'\n';
    }
    return out;
}

}  // namespace rtfDocumentEngine_cpp

rtfDocumentEngine::rtfDocumentEngine() = default;
rtfDocumentEngine::~rtfDocumentEngine() = default;

rtfDocumentEngine::Document* rtfDocumentEngine::find(const std::wstring& name) const
{
    for (const auto& document : documents)
        if (win::EqualsNoCase(document->name, name))
            return document.get();
    return nullptr;
}

rtfDocumentEngine::Document* rtfDocumentEngine::active() const
{
    return current;
}

int rtfDocumentEngine::openRtfFile(const std::wstring& name, bool readFields, bool fillCopy)
{
    using namespace rtfDocumentEngine_cpp;
    if (!name.empty() && isWordFormat(name)) {
        const int opened = word.openRtfFile(name, readFields, fillCopy);
        if (opened == 0)
            current = nullptr;
        return opened;
    }
    if (name.empty())
        return -1;
    std::wstring text = rtfText::readFile(name);
    if (!startsWith(text, 0, L"{\\rtf"))
        return -1;
    Document* document = find(name);
    if (!document) {
        documents.push_back(std::make_unique<Document>());
        document = documents.back().get();
        document->name = name;
    }
    document->text = std::move(text);
    document->rows.clear();
    current = document;
    word.deactivate();
    return 0;
}

int rtfDocumentEngine::createRtfFile(const std::wstring& name)
{
    using namespace rtfDocumentEngine_cpp;
    if (name.empty())
        return -1;
    if (isWordFormat(name)) {
        const int made = word.createRtfFile(name);
        if (made == 0)
            current = nullptr;
        return made;
    }
    Document* document = find(name);
    if (!document) {
        documents.push_back(std::make_unique<Document>());
        document = documents.back().get();
        document->name = name;
    }
    document->text = kEmptyDocument;
    document->rows.clear();
    current = document;
    word.deactivate();
    return 0;
}

bool rtfDocumentEngine::write(const Document& document, const std::wstring& name) const
{
    using namespace rtfDocumentEngine_cpp;
    if (isWordFormat(name))
        return false;
    // Only over a regular file, never through a link; the saved file is
    // readable by everybody, as the documents it stands for are.
    win::ReplaceOptions options;
    options.link = win::ReplaceOptions::Link::Refuse;
    options.keepMode = false;
    options.newFileMode = 0644;
    options.exactMode = true;
    options.refuseWriteProtected = false;
    return win::WriteFileAtomically(win::FromOsPath(osPath(name)), narrow(document.text), options);
}

int rtfDocumentEngine::closeRtfFile(bool save)
{
    if (wordActive())
        return closeRtfFile2(word.getActivDocName(), save);
    if (!current)
        return -1;
    return closeRtfFile2(current->name, save);
}

int rtfDocumentEngine::closeRtfFile2(const std::wstring& name, bool save)
{
    if (word.holds(name)) {
        const bool wasActive = wordActive();
        const int closed = word.closeRtfFile2(name, save);
        if (!wasActive)
            word.deactivate();
        else if (!word.hasActive() && !documents.empty())
            current = documents.back().get();
        return closed;
    }
    Document* document = find(name);
    if (!document)
        return -1;
    const bool saved = !save || write(*document, document->name);
    if (current == document)
        current = nullptr;
    for (auto it = documents.begin(); it != documents.end(); ++it)
        if (it->get() == document) {
            documents.erase(it);
            break;
        }
    if (!current && !documents.empty() && !word.hasActive())
        current = documents.back().get();
    return saved ? 0 : -1;
}

int rtfDocumentEngine::saveRtfFile()
{
    if (wordActive())
        return word.saveRtfFile();
    return current && write(*current, current->name) ? 0 : -1;
}

int rtfDocumentEngine::saveAsRtfFile(const std::wstring& name)
{
    if (wordActive())
        return word.saveAsRtfFile(name);
    if (!current || !write(*current, name))
        return -1;
    // The document goes on under its new name, as a word processor does.
    if (Document* other = find(name); other && other != current)
        closeRtfFile2(name, false);
    current->name = name;
    return 0;
}

int rtfDocumentEngine::exportAsPDF(const std::wstring& name)
{
    if (wordActive())
        return word.exportAsPDF(name);
    if (!current)
        return -1;
    // The document as it is now, written into a private folder and
    // converted by the system's one office road.
    owu_PdfWorkFolder work;
    if (!work.ok())
        return -1;
    const std::wstring stem = win::SplitPath(name).name;
    const std::wstring source = work.file((stem.empty() ? std::wstring(L"document") : stem) + L".rtf").wstr();
    if (!write(*current, source))
        return -1;
    return OfficeConverter::libreOffice().exportPdf(OfficeConverter::Word, source, name) ? 0 : -1;
}

int rtfDocumentEngine::appendContentFile(const std::wstring& name)
{
    using namespace rtfDocumentEngine_cpp;
    if (wordActive())
        return word.appendContentFile(name);
    if (!current)
        return -1;
    const std::wstring source = rtfText::readFile(name);
    if (source.empty())
        return -1;
    edit(*current, bodyEnd(current->text), 0, bodyOf(source));
    return 0;
}

int rtfDocumentEngine::replaceWithContents(const std::wstring& marker, const std::wstring& name)
{
    using namespace rtfDocumentEngine_cpp;
    if (wordActive())
        return word.replaceWithContents(marker, name);
    if (!current || marker.empty())
        return 0;
    std::wstring content;
    if (Document* part = find(name))
        content = bodyOf(part->text);
    else
        content = bodyOf(rtfText::readFile(name));
    const std::size_t at =
        findShown(current->text, marker, bodyStart(current->text), current->text.size(), hiddenToSkip());
    if (at == std::wstring::npos)
        return 0;
    edit(*current, at, marker.size(), content);
    return 1;
}

int rtfDocumentEngine::replace(const std::wstring& text, const std::wstring& by, bool all, bool pattern)
{
    using namespace rtfDocumentEngine_cpp;
    if (wordActive())
        return word.replace(text, by, all, pattern);
    if (!current || text.empty())
        return 0;
    const std::wstring& source = current->text;
    const std::size_t limit = bodyEnd(source);
    // The matches are found in the text as it is, one after the other, and
    // put in at once: what replaces one match is never searched again.
    std::vector<Span> matches;
    const std::vector<Span> hidden = hiddenToSkip();
    std::optional<PatternSearch> search;
    if (pattern)
        search.emplace(source, text);
    for (std::size_t from = bodyStart(source); from < limit;) {
        Span match;
        if (search) {
            if (!search->next(from, limit, match.at, match.end))
                break;
            if (within(hidden, match.at)) {
                from = match.at + 1;
                continue;
            }
        } else {
            match.at = findShown(source, text, from, limit, hidden);
            if (match.at == std::wstring::npos)
                break;
            match.end = match.at + text.size();
        }
        matches.push_back(match);
        if (!all)
            break;
        // An empty match is taken once: the search goes on behind it.
        from = match.end > match.at ? match.end : match.end + 1;
    }
    editAll(*current, matches, rtfText::escaped(by));
    return int(matches.size());
}

int rtfDocumentEngine::delDoubleLineBreakAtEnd()
{
    using namespace rtfDocumentEngine_cpp;
    if (wordActive())
        return word.delDoubleLineBreakAtEnd();
    if (!current)
        return 0;
    const std::size_t end = bodyEnd(current->text);
    // The body's last two paragraph marks with nothing but blanks between.
    std::size_t i = end;
    auto skipBlanks = [&]() {
        while (i > 0 &&
               (current->text[i - 1] == L' ' || current->text[i - 1] == L'\r' || current->text[i - 1] == L'\n'))
            --i;
    };
    skipBlanks();
    if (i < 4 || current->text.compare(i - 4, 4, L"\\par") != 0)
        return 0;
    const std::size_t last = i - 4;
    i = last;
    skipBlanks();
    if (i < 4 || current->text.compare(i - 4, 4, L"\\par") != 0)
        return 0;
    edit(*current, last, end - last, L"");
    return 1;
}

int rtfDocumentEngine::switchToParent(const std::wstring& name)
{
    if (word.holds(name)) {
        current = nullptr;
        return word.switchToParent(name);
    }
    Document* document = find(name);
    if (!document)
        return -1;
    current = document;
    word.deactivate();
    return 0;
}

int rtfDocumentEngine::addBookMarke()
{
    using namespace rtfDocumentEngine_cpp;
    if (wordActive())
        return word.addBookMarke();
    if (!current)
        return -1;
    const std::wstring mark = L"Report" + std::to_wstring(++bookmarks);
    edit(*current, bodyStart(current->text), 0, L"{\\*\\bkmkstart " + mark + L"}{\\*\\bkmkend " + mark + L"}");
    return 0;
}

std::wstring rtfDocumentEngine::getActivDocName()
{
    if (wordActive())
        return word.getActivDocName();
    return current ? current->name : std::wstring();
}

int rtfDocumentEngine::insertFile(int repetition, const std::wstring& marker, const std::wstring& file,
                                  std::uint64_t maxBytes, std::wstring* why)
{
    using namespace rtfDocumentEngine_cpp;
    if (wordActive())
        return word.insertFile(repetition, marker, file, maxBytes, why);
    if (!current || marker.empty())
        return -1;
    std::size_t from = bodyStart(current->text);
    std::size_t to = bodyEnd(current->text);
    if (repetition >= 0 && !repetitionBounds(repetition, from, to))
        return -1;
    const std::size_t at = findShown(current->text, marker, from, to, hiddenToSkip());
    if (at == std::wstring::npos)
        return -1;
    // A FIFO or a device is refused, never waited for or read without end.
    std::string bytes;
    if (!win::ReadFileBytes(file, bytes, maxBytes, why))
        return -1;
    edit(*current, at, marker.size(), fileContent(file, widen(bytes)));
    return 0;
}

int rtfDocumentEngine::updateTableOfContents()
{
    if (wordActive())
        return word.updateTableOfContents();
    // RTF readers build a table of contents from its field when they show
    // the document; there is nothing to update in the file.
    return 0;
}

void rtfDocumentEngine::searchInHiddenText(bool on)
{
    searchHidden = on;
    word.searchInHiddenText(on);
}

std::vector<rtfDocumentEngine_cpp::Span> rtfDocumentEngine::hiddenToSkip() const
{
    if (searchHidden || !current)
        return {};
    return rtfDocumentEngine_cpp::hiddenSpans(current->text);
}

// Spelling, grammar and the clipboard play no part in editing the source.
void rtfDocumentEngine::skipSpellGrammerCheck(bool) {}
void rtfDocumentEngine::useClipboard(bool) {}

int rtfDocumentEngine::replaceLogo(const std::wstring& file)
{
    using namespace rtfDocumentEngine_cpp;
    if (wordActive())
        return word.replaceLogo(file);
    if (!current)
        return -1;
    const std::wstring ext = win::LowerExtension(file);
    const wchar_t* kind = ext == L".png" ? L"\\pngblip" : (ext == L".jpg" || ext == L".jpeg") ? L"\\jpegblip" : nullptr;
    if (!kind)
        return -1;
    const std::size_t at = current->text.find(L"{\\pict", bodyStart(current->text));
    if (at == std::wstring::npos)
        return -1;
    std::string bytes;
    if (!win::ReadFileBytes(file, bytes))
        return -1;
    // The new picture keeps the size the old one was given.
    const std::size_t end = groupEnd(current->text, at);
    const std::wstring old = current->text.substr(at, end - at);
    std::wstring sizes;
    for (const wchar_t* word : {L"\\picwgoal", L"\\pichgoal"}) {
        const std::size_t w = old.find(word);
        if (w == std::wstring::npos)
            continue;
        std::size_t j = w + std::char_traits<wchar_t>::length(word);
        while (j < old.size() && old[j] >= L'0' && old[j] <= L'9')
            ++j;
        sizes += old.substr(w, j - w);
    }
    edit(*current, at, end - at, std::wstring(L"{\\pict") + kind + sizes + L"\n" + hexOf(bytes) + L"}");
    return 0;
}

std::wstring rtfDocumentEngine::sourceOf(const std::wstring& name) const
{
    const Document* document = find(name);
    return document ? document->text : std::wstring();
}
