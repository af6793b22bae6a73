#include "cm_TableText.h"

#include "ow_UserManager.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <system_error>

namespace cm_TableText {

namespace {

// The text of a quoted cell from `from` (just after its opening quote, or a
// line's start when the cell goes on from the line before), read as a
// spreadsheet writes it: up to the quote that ends it (the one before a ";"
// or the line's end), doubled quotes inside standing for one and ";" inside
// belonging to the cell. A lone quote inside is kept as it stands, as the
// table export writes its texts without doubling their quotes; so is a
// doubled quote that ends the cell ("a"" is the text a"). The position
// after the closing quote, or npos when no quote in the line ends the cell.
std::size_t quotedEnd(std::wstring_view line, std::size_t from, std::wstring* cell)
{
    const auto endsCell = [&](std::size_t after) { return after >= line.size() || line[after] == L';'; };
    const auto keep = [&](wchar_t c) {
        if (cell != nullptr)
            *cell += c;
    };
    for (std::size_t i = from; i < line.size(); ++i) {
        if (line[i] != L'"') {
            keep(line[i]);
            continue;
        }
        if (endsCell(i + 1))
            return i + 1;
        keep(L'"');
        if (line[i + 1] == L'"') {
            ++i;
            if (endsCell(i + 1))
                return i + 1;
        }
    }
    return std::wstring_view::npos;
}

// A cell that begins with a double quote (at `at`): false when no quote
// ends it, and the cell then reads as any other, up to the next ";".
bool quotedCell(std::wstring_view line, std::size_t& at, std::wstring& cell)
{
    cell.clear();
    const std::size_t end = quotedEnd(line, at + 1, &cell);
    if (end == std::wstring_view::npos)
        return false;
    at = end;
    return true;
}

// Whether the line, walked from the cell that begins at `at` as splitLine
// walks it, ends inside a quoted cell.
bool endsInsideQuotes(std::wstring_view line, std::size_t at)
{
    while (true) {
        if (at < line.size() && line[at] == L'"') {
            at = quotedEnd(line, at + 1, nullptr);
            if (at == std::wstring_view::npos)
                return true;
        } else {
            at = std::min(line.find(L';', at), line.size());
        }
        if (at >= line.size())
            return false;
        ++at;  // the ";" after the cell
    }
}

}  // namespace

std::vector<std::wstring> splitLine(std::wstring_view line)
{
    std::vector<std::wstring> cells;
    std::size_t at = 0;
    while (true) {
        std::wstring cell;
        if (at >= line.size() || line[at] != L'"' || !quotedCell(line, at, cell)) {
            const std::size_t end = std::min(line.find(L';', at), line.size());
            cell.assign(line.substr(at, end - at));
            at = end;
        }
        cells.push_back(std::move(cell));
        if (at >= line.size())
            return cells;
        ++at;  // the ";" after the cell
    }
}

std::vector<Record> records(const std::vector<std::wstring>& lines)
{
    std::vector<Record> out;
    // No line at or after this one ends a quoted cell: a search that found
    // none is not made again, so a file of open cells reads in one pass.
    std::size_t noEndFrom = lines.size();
    std::size_t i = 0;
    while (i < lines.size()) {
        Record record{lines[i], i};
        std::size_t last = i;
        bool open = endsInsideQuotes(lines[i], 0);
        while (open) {
            std::size_t end = std::wstring_view::npos;
            std::size_t j = last + 1;
            for (; j < noEndFrom; ++j)
                if ((end = quotedEnd(lines[j], 0, nullptr)) != std::wstring_view::npos)
                    break;
            if (j >= noEndFrom) {
                noEndFrom = std::min(noEndFrom, last + 1);
                break;
            }
            for (std::size_t k = last + 1; k <= j; ++k)
                record.text += L'\n' + lines[k];
            last = j;
            open = end < lines[j].size() && endsInsideQuotes(lines[j], end + 1);
        }
        out.push_back(std::move(record));
        i = last + 1;
    }
    return out;
}

std::wstring quoted(const std::wstring& text)
{
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        out += c;
        if (c == L'"')
            out += L'"';
    }
    return out + L'"';
}

std::wstring joinCells(const std::vector<std::wstring>& cells)
{
    std::wstring line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += L';';
        line += cells[i];
    }
    return line;
}

std::wstring headerName(std::wstring_view cell)
{
    const std::vector<std::wstring> parts = vc_splitAny(cell, L"()");
    const std::size_t n = parts.size();
    if (n < 3 || n % 2 == 0)
        return std::wstring();
    if (n >= 5) {
        // A number in the last pair counts the column, as a C conversion reads it.
        if (std::wcstol(parts[n - 2].c_str(), nullptr, 10) > 0)
            return parts[n - 4];
    }
    return parts[n - 2];
}

std::wstring headerCell(const std::wstring& title, const std::wstring& name)
{
    return guarded(title + L" (" + name + L")");
}

std::wstring unitHeaderCell()
{
    return guarded(zel_LangInterface::langStr(vc_String(L"NAME_UNIT")).wstr() + L" (NAME_UNIT)");
}

bool looksLikeFormula(std::wstring_view text)
{
    if (text.empty())
        return false;
    switch (text.front()) {
    case L'=':
    case L'+':
    case L'-':
    case L'@':
    case L'\t':
    case L'\r':
        return true;
    default:
        return false;
    }
}

std::wstring guarded(const std::wstring& text)
{
    return looksLikeFormula(text) ? L"'" + text : text;
}

std::wstring valuePart(const std::wstring& text)
{
    const std::vector<std::wstring> words = vc_split(text, L' ', vc_Pieces::nonEmpty);
    if (words.size() < 2)
        return text;
    // Up to the blank before the last word, so that inner blanks stay.
    const std::size_t last = text.rfind(words.back());
    std::wstring value = text.substr(0, last);
    while (!value.empty() && value.back() == L' ')
        value.pop_back();
    return value;
}

std::wstring escapeLineBreaks(const std::wstring& text, bool loneLineFeeds)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
            out += L"\\n";
            ++i;
        } else if (text[i] == L'\n' && loneLineFeeds) {
            out += L"\\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<bool> magnitudeColumns(const std::vector<zel_PropertyObject*>& objects,
                                   const std::vector<std::wstring>& names)
{
    std::vector<bool> magnitude(names.size(), false);
    for (std::size_t c = 0; c < names.size(); ++c) {
        for (zel_PropertyObject* object : objects) {
            if (object == nullptr)
                continue;
            zel_OwnedProperty property(object, zel_UcString(names[c].c_str()));
            if (!property)
                continue;
            magnitude[c] = property->dataType() == 3;
            break;
        }
    }
    return magnitude;
}

std::wstring displayText(zel_PropertyObject* object, const std::wstring& name)
{
    if (object == nullptr)
        return std::wstring();
    try {
        zel_OwnedProperty property(object, zel_UcString(name.c_str()));
        if (!property)
            return zel_LangInterface::langStr(vc_String(L"P_not_exist")).wstr();
        ow_UserManager* users = ow_UserManager::instance();
        if (property->isHidden() || (users != nullptr && users->mayReadProperty(property.get()) == 0))
            return zel_LangInterface::langStr(vc_String(L"P_no_rights")).wstr();
        return property->formattedValue().asWChar();
    } catch (...) {
        return std::wstring();
    }
}

std::string tableText(const std::vector<zel_PropertyObject*>& objects, const std::vector<std::wstring>& names,
                      const std::vector<std::wstring>& titles, bool loneLineFeeds,
                      const std::function<void(std::size_t)>& onRow)
{
    constexpr int kText = 0;
    constexpr int kMemo = 7;
    const std::wstring notThere = zel_LangInterface::langStr(vc_String(L"P_not_exist")).wstr();
    const std::vector<bool> magnitude = magnitudeColumns(objects, names);

    std::vector<std::wstring> lines;
    std::vector<std::wstring> header;
    for (std::size_t c = 0; c < names.size(); ++c) {
        header.push_back(headerCell(c < titles.size() ? titles[c] : names[c], names[c]));
        if (magnitude[c])
            header.push_back(unitHeaderCell());
    }
    lines.push_back(joinCells(header));

    for (std::size_t r = 0; r < objects.size(); ++r) {
        if (onRow)
            onRow(r);
        zel_PropertyObject* object = objects[r];
        if (object == nullptr)
            continue;
        std::vector<std::wstring> cells;
        for (std::size_t c = 0; c < names.size(); ++c) {
            std::wstring text = displayText(object, names[c]);
            if (text == notThere) {
                cells.emplace_back();
                if (magnitude[c])
                    cells.emplace_back();
                continue;
            }
            zel_OwnedProperty property(object, zel_UcString(names[c].c_str()));
            const int type = property ? property->dataType() : -1;
            const std::wstring unit =
                magnitude[c] && property ? guarded(property->viewUnit().asWChar()) : std::wstring();
            if (type == kMemo)
                text = escapeLineBreaks(text, loneLineFeeds);
            if (type == kText || type == kMemo) {
                // Inside the quotes the apostrophe keeps the spreadsheet from
                // reading the text as a number, a date or a formula; a
                // quotation mark inside is doubled, or a spreadsheet would
                // end the cell there (the import reads a doubled one as one).
                cells.push_back(quoted(L"'" + text));
                if (magnitude[c])
                    cells.push_back(unit);
            } else if (magnitude[c]) {
                cells.push_back(guarded(valuePart(text)));
                cells.push_back(unit);
            } else {
                cells.push_back(guarded(text));
            }
        }
        lines.push_back(joinCells(cells));
    }
    return ansiLines(lines);
}

std::string ansiLines(const std::vector<std::wstring>& lines)
{
    std::string bytes;
    for (const std::wstring& line : lines) {
        bytes += vc_String(line.c_str()).asChar();
        bytes += "\r\n";
    }
    return bytes;
}

bool writeUserFile(const std::wstring& path, const std::string& bytes)
{
    if (path.empty())
        return false;
    const std::wstring native = win::ToNativePath(path);
    std::error_code error;
    const std::filesystem::file_status seen =
        std::filesystem::symlink_status(std::filesystem::path(win::wideToUtf8(native)), error);
    // A link, a folder, a device: never written through.
    if (!error && seen.type() != std::filesystem::file_type::not_found &&
        seen.type() != std::filesystem::file_type::regular)
        return false;
    return win::WriteFileAtomically(native, bytes);
}

}  // namespace cm_TableText
