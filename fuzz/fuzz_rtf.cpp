// The RTF document engine of the lists: any bytes open as a document or not
// at all, never a crash or a hang. An opened document gives its keywords,
// takes replaces of its fields (as text, in the body, in the repetitions of
// its property table and of its content), the pattern replace of the list
// run's clean-up and a pattern the input brings along (the bytes after its
// last "}", which the engine never reads as part of the document), a file
// inserted in place of a field, and is saved and read back unchanged.
//
// Properties checked: a pattern without "*" and "[" finds what the plain
// search finds; a replace never finds more matches than the body has
// places; a saved document reads back as it was saved.

#include "fuzz_support.h"
#include "rtfDocumentEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::wstring wide(const std::string& narrow)
{
    return std::wstring(narrow.begin(), narrow.end());
}

// The text the engine holds for bytes: one character per byte.
std::wstring asText(const uint8_t* data, size_t size)
{
    std::wstring text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i)
        text += wchar_t(data[i]);
    return text;
}

// The input's own pattern: what follows its last "}", at most 24 characters.
std::wstring trailingPattern(const std::wstring& text)
{
    const size_t close = text.rfind(L'}');
    std::wstring tail = close == std::wstring::npos ? std::wstring() : text.substr(close + 1);
    for (wchar_t& c : tail)
        if (c == L'\r' || c == L'\n')
            c = L'$';
    return tail.substr(0, 24);
}

std::vector<std::wstring> cutAt(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::wstring::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = fuzz::scratchFolder();
    const std::wstring document = wide(folder + "/doc.rtf");
    const std::wstring copy = wide(folder + "/copy.rtf");
    const std::wstring saved = wide(folder + "/saved.rtf");
    fuzz::writeFile(folder + "/doc.rtf", data, size);
    fuzz::writeFile(folder + "/copy.rtf", data, size);
    const std::wstring input = asText(data, size);

    // Reading back any text, a document or not.
    (void)rtfText::plainText(input);
    (void)rtfText::tableRows(input);

    rtfDocumentEngine engine;
    if (engine.openRtfFile(document, true, false) != 0)
        return 0;
    fuzz::require(engine.sourceOf(document) == input, "the opened document differs from its file");
    (void)engine.getCustomDocPropty(L"reportProp_1");
    (void)engine.getAllKeywords(true);
    const std::vector<std::wstring> fields = cutAt(engine.getAllKeywords(false), L'$');

    // The pattern of the input against the plain search on the same text.
    const std::wstring pattern = trailingPattern(input);
    if (!pattern.empty()) {
        rtfDocumentEngine other;
        fuzz::require(other.openRtfFile(copy, true, false) == 0, "the same bytes do not open twice");
        const int found = engine.replace(pattern, L"#", true, true);
        fuzz::require(found >= 0 && size_t(found) <= input.size() + 1, "more matches than places");
        if (pattern.find_first_of(L"*[") == std::wstring::npos)
            fuzz::require(other.replace(pattern, L"#", true, false) == found,
                          "a pattern without wild cards finds other matches than the plain search");
    }

    // The fields: a few replaced by texts that need escapes, one by a file.
    const size_t kFields = 32;
    for (size_t i = 0; i < fields.size() && i < kFields; ++i) {
        const std::wstring marker = L"$" + fields[i] + L"$";
        if (i == 0)
            (void)engine.insertFile(-1, marker, document, 1 << 16, nullptr);
        else
            (void)engine.replace(marker, i % 2 ? L"a{b}\\c\n\u00e4" : L"", i % 3 == 0, false);
    }

    // The property table and the content, repeated and filled.
    if (engine.initPropertyTable(2) == 0) {
        for (int r = 0; r < 3; ++r)
            for (size_t i = 0; i < fields.size() && i < kFields; ++i)
                (void)engine.replaceTableText(3, r, L"$" + fields[i] + L"$", L"row " + std::to_wstring(r));
        (void)engine.releasePropertyTable();
    }
    if (engine.initDocContent(1) == 0)
        (void)engine.replace(L"$", L"", false, false);

    // The run's clean-up and the end of the document.
    (void)engine.replace(L"$*[<]*[>]$", L"", true, true);
    (void)engine.delDoubleLineBreakAtEnd();
    (void)engine.addBookMarke();
    (void)rtfText::plainText(engine.sourceOf(document));
    (void)rtfText::tableRows(engine.sourceOf(document));

    if (engine.saveAsRtfFile(saved) == 0) {
        const std::wstring held = engine.sourceOf(saved);
        fuzz::require(rtfText::readFile(saved) == held, "a saved document reads back otherwise");
    }
    return 0;
}
