// The RTF document engine's keywords, property table and custom document
// properties: the "$" markers of a document, the table row repeated and
// filled once per repetition, and the RTF user properties.

#include "rtfDocumentEngine_detail.h"

#include "documentMarkers.h"

#include <algorithm>

namespace rtfDocumentEngine_cpp {

// The first property table row: \trowd ... \row holding a "$"; else the
// first row at all. False when the body has no table.
bool findTableRow(const std::wstring& text, std::size_t from, std::size_t to, std::size_t& start, std::size_t& end)
{
    bool found = false;
    for (std::size_t at = text.find(L"\\trowd", from); at != std::wstring::npos && at < to;
         at = text.find(L"\\trowd", at + 1)) {
        std::size_t close = at;
        for (;;) {
            close = text.find(L"\\row", close + 1);
            if (close == std::wstring::npos || close >= to)
                return found;
            if (close + 4 >= text.size() || !isLetter(text[close + 4]))
                break;
        }
        std::size_t stop = close + 4;
        if (stop < text.size() && text[stop] == L' ')
            ++stop;
        while (stop < text.size() && (text[stop] == L'\r' || text[stop] == L'\n'))
            ++stop;
        if (!found) {
            start = at;
            end = stop;
            found = true;
        }
        if (text.substr(at, stop - at).find(L'$') != std::wstring::npos) {
            start = at;
            end = stop;
            return true;
        }
        at = close;
    }
    return found;
}

}  // namespace rtfDocumentEngine_cpp

std::wstring rtfDocumentEngine::getAllKeywords(bool contentOnly)
{
    using namespace rtfDocumentEngine_cpp;
    if (wordActive())
        return word.getAllKeywords(contentOnly);
    if (!current)
        return {};
    const std::wstring& text = current->text;
    const std::size_t end = bodyEnd(text);
    documentMarkerCollector markers;
    for (std::size_t i = bodyStart(text); i < end; ++i) {
        const wchar_t c = text[i];
        if (c == L'{' && contentOnly && isHeaderFooter(text, i)) {
            i = groupEnd(text, i) - 1;
            continue;
        }
        if (c == L'\\' && i + 1 < end && !isLetter(text[i + 1])) {
            markers.takeLiteral(c);
            markers.takeLiteral(text[i + 1]);
            ++i;
            continue;
        }
        markers.take(c);
    }
    return markers.keywords();
}

int rtfDocumentEngine::initPropertyTable(int repetitions)
{
    using namespace rtfDocumentEngine_cpp;
    if (wordActive())
        return word.initPropertyTable(repetitions);
    if (!current || repetitions < 0)
        return -1;
    current->rows.clear();
    std::size_t start = 0;
    std::size_t end = 0;
    if (!findTableRow(current->text, bodyStart(current->text), bodyEnd(current->text), start, end))
        return -1;
    const std::wstring row = current->text.substr(start, end - start);
    std::wstring copies;
    for (int i = 0; i < repetitions; ++i)
        copies += row;
    current->text.insert(end, copies);
    for (int i = 0; i <= repetitions; ++i)
        current->rows.push_back(start + std::size_t(i) * row.size());
    current->rows.push_back(start + std::size_t(repetitions + 1) * row.size());
    return 0;
}

int rtfDocumentEngine::releasePropertyTable()
{
    if (wordActive())
        return word.releasePropertyTable();
    if (current)
        current->rows.clear();
    return 0;
}

int rtfDocumentEngine::initDocContent(int repetitions)
{
    using namespace rtfDocumentEngine_cpp;
    if (wordActive())
        return word.initDocContent(repetitions);
    if (!current || repetitions < 0)
        return -1;
    const std::wstring body = bodyOf(current->text);
    std::wstring copies;
    for (int i = 0; i < repetitions; ++i)
        copies += body;
    edit(*current, bodyEnd(current->text), 0, copies);
    return 0;
}

std::wstring rtfDocumentEngine::getCustomDocPropty(const std::wstring& name)
{
    if (wordActive())
        return word.getCustomDocPropty(name);
    if (!current || name.empty())
        return {};
    const std::wstring& text = current->text;
    const std::size_t props = text.find(L"{\\*\\userprops");
    if (props == std::wstring::npos)
        return {};
    const std::size_t stop = rtfDocumentEngine_cpp::groupEnd(text, props);
    for (std::size_t at = text.find(L"{\\propname", props); at != std::wstring::npos && at < stop;
         at = text.find(L"{\\propname", at + 1)) {
        const std::size_t close = rtfDocumentEngine_cpp::groupEnd(text, at);
        const std::wstring propName = rtfText::plainText(L"{\\rtf1 " + text.substr(at + 10, close - at - 11) + L"}");
        std::wstring trimmed = propName;
        while (!trimmed.empty() && (trimmed.back() == L'\n' || trimmed.back() == L' '))
            trimmed.pop_back();
        while (!trimmed.empty() && trimmed.front() == L' ')
            trimmed.erase(0, 1);
        if (trimmed != name)
            continue;
        const std::size_t value = text.find(L"{\\staticval", close);
        if (value == std::wstring::npos || value >= stop)
            return {};
        const std::size_t valueEnd = rtfDocumentEngine_cpp::groupEnd(text, value);
        std::wstring result = rtfText::plainText(L"{\\rtf1 " + text.substr(value + 11, valueEnd - value - 12) + L"}");
        while (!result.empty() && (result.back() == L'\n' || result.back() == L' '))
            result.pop_back();
        while (!result.empty() && result.front() == L' ')
            result.erase(0, 1);
        return result;
    }
    return {};
}

bool rtfDocumentEngine::repetitionBounds(int repetition, std::size_t& from, std::size_t& to) const
{
    using namespace rtfDocumentEngine_cpp;
    from = bodyStart(current->text);
    to = bodyEnd(current->text);
    if (current->rows.empty())
        return true;
    if (repetition < 0 || std::size_t(repetition) + 1 >= current->rows.size())
        return false;
    from = current->rows[std::size_t(repetition)];
    to = current->rows[std::size_t(repetition) + 1];
    return true;
}

int rtfDocumentEngine::replaceTableText(int tableRows, int repetition, const std::wstring& marker,
                                        const std::wstring& text)
{
    using namespace rtfDocumentEngine_cpp;
    if (wordActive())
        return word.replaceTableText(tableRows, repetition, marker, text);
    if (!current || marker.empty())
        return -1;
    std::size_t from = 0;
    std::size_t to = 0;
    if (!repetitionBounds(repetition, from, to))
        return -1;
    const std::size_t at = findShown(current->text, marker, from, to, hiddenToSkip());
    if (at == std::wstring::npos)
        return -1;
    edit(*current, at, marker.size(), rtfText::escaped(text));
    return 0;
}
