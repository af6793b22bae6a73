// Reading RTF back: a file's text, text escaped for RTF, and the plain text
// and table rows of an RTF source.

#include "rtfDocumentEngine_detail.h"

#include "win_file.h"
#include "win_path.h"

// --- reading RTF back ---

namespace rtfText {

std::wstring readFile(const std::wstring& path)
{
    // Documents are named as the system names them (templates lower-cased,
    // "\" paths); the file is the one on disk whose name matches but for
    // case. Only a regular file: a FIFO would keep the reader waiting for a
    // writer, a device like /dev/zero would never end.
    std::string bytes;
    if (!win::ReadFileBytes(win::PathOnDiskNoCase(win::ToNativePath(path)), bytes))
        return {};
    return rtfDocumentEngine_cpp::widen(bytes);
}

std::wstring escaped(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    auto unit = [&out](long code) {
        out += L"\\u";
        out += std::to_wstring(code > 32767 ? code - 65536 : code);
        out += L'?';
    };
    for (wchar_t c : text) {
        const auto code = static_cast<unsigned long>(c);
        if (c == L'\\' || c == L'{' || c == L'}') {
            out += L'\\';
            out += c;
        } else if (c == L'\n') {
            out += L"\\par ";
        } else if (c == L'\r') {
        } else if (c == L'\t') {
            out += L"\\tab ";
        } else if (code > 0xFFFF) {
            const unsigned long rest = code - 0x10000;
            unit(long(0xD800 + (rest >> 10)));
            unit(long(0xDC00 + (rest & 0x3FF)));
        } else if (code > 127) {
            unit(long(code));
        } else {
            out += c;
        }
    }
    return out;
}

// One pass over the body, text and the structure words handed to `put`.
template <class Put>
void walk(const std::wstring& rtf, Put&& put)
{
    using namespace rtfDocumentEngine_cpp;
    const std::size_t end = bodyEnd(rtf);
    int skip = 1;  // characters to skip after \u
    int pendingSkip = 0;
    for (std::size_t i = bodyStart(rtf); i < end; ++i) {
        const wchar_t c = rtf[i];
        if (c == L'{') {
            if (startsWith(rtf, i, L"{\\*") || startsWith(rtf, i, L"{\\pict") || isHeaderGroup(rtf, i) ||
                isHeaderFooter(rtf, i)) {
                i = groupEnd(rtf, i) - 1;
            }
            continue;
        }
        if (c == L'}' || c == L'\r' || c == L'\n')
            continue;
        if (c != L'\\') {
            if (pendingSkip > 0) {
                --pendingSkip;
                continue;
            }
            put(std::wstring(), c);
            continue;
        }
        if (i + 1 >= end)
            break;
        const wchar_t next = rtf[i + 1];
        if (!isLetter(next)) {
            ++i;
            if (next == L'\'' && i + 2 < end) {
                put(std::wstring(), wchar_t(std::wcstol(rtf.substr(i + 1, 2).c_str(), nullptr, 16)));
                i += 2;
            } else if (next == L'\\' || next == L'{' || next == L'}') {
                put(std::wstring(), next);
            } else if (next == L'~') {
                put(std::wstring(), L' ');
            }
            continue;
        }
        const std::wstring word = controlWord(rtf, i);
        std::size_t j = i + 1 + word.size();
        std::size_t digits = j;
        if (j < end && rtf[j] == L'-')
            ++j;
        while (j < end && rtf[j] >= L'0' && rtf[j] <= L'9')
            ++j;
        const std::wstring number = rtf.substr(digits, j - digits);
        if (j < end && rtf[j] == L' ')
            ++j;
        i = j - 1;
        if (word == L"u" && !number.empty()) {
            long code = std::wcstol(number.c_str(), nullptr, 10);
            if (code < 0)
                code += 65536;
            put(std::wstring(), wchar_t(code));
            pendingSkip = skip;
        } else if (word == L"uc" && !number.empty()) {
            skip = int(std::wcstol(number.c_str(), nullptr, 10));
        } else if (word == L"tab") {
            put(std::wstring(), L'\t');
        } else {
            put(word, 0);
        }
    }
}

std::wstring plainText(const std::wstring& rtf)
{
    std::wstring out;
    walk(rtf, [&out](const std::wstring& word, wchar_t c) {
        if (word.empty())
            out += c;
        else if (word == L"par" || word == L"line" || word == L"row")
            out += L'\n';
        else if (word == L"cell")
            out += L'\t';
    });
    return out;
}

std::vector<std::vector<std::wstring>> tableRows(const std::wstring& rtf)
{
    std::vector<std::vector<std::wstring>> rows;
    std::vector<std::wstring> row;
    std::wstring cell;
    bool inRow = false;
    walk(rtf, [&](const std::wstring& word, wchar_t c) {
        if (word.empty()) {
            if (inRow)
                cell += c;
        } else if (word == L"trowd") {
            inRow = true;
        } else if (word == L"cell" && inRow) {
            row.push_back(cell);
            cell.clear();
        } else if (word == L"row" && inRow) {
            rows.push_back(row);
            row.clear();
            cell.clear();
            inRow = false;
        } else if (word == L"par" && inRow) {
            cell += L'\n';
        }
    });
    return rows;
}

}  // namespace rtfText
