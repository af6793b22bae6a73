// The list files of properties (".lff"): any bytes give a table or none,
// never a crash. A table has a column per header word, with the key before
// a ":" and the width after it; its rows are the file's other lines but
// empty and comment lines, each kept whole (no language texts are loaded, so
// no first value is translated). The holder reads the file from its place
// in the configuration folder to the same table, once however often asked.

#include "fuzz_settings.h"
#include "ow_ListFromFile.h"
#include "ow_ListFromFileData.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_Text.h"
#include "vc_TokenString.h"

#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string tableFile()
{
    return fuzz::scratchFolder() + "/cfg/ENGLISH/ListFromFile/MATERIAL_ZEL-PIPE.lff";
}

std::vector<std::wstring> fileLines(const std::string& path)
{
    std::vector<std::wstring> lines;
    vc_FileReader reader;
    if (!reader.open(vc_String(path.c_str())))
        return lines;
    while (!reader.eof())
        lines.push_back(reader.getLine().wstr());
    return lines;
}

bool sameTable(const ow_ListFromFileData& a, const ow_ListFromFileData& b)
{
    if (a.columnCount() != b.columnCount() || a.rowCount() != b.rowCount() ||
        a.clearAllAllowed() != b.clearAllAllowed())
        return false;
    for (int i = 0; i < a.columnCount(); ++i)
        if (std::wstring(a.columnKey(i)->asWChar()) != b.columnKey(i)->asWChar() ||
            a.columnWidth(i) != b.columnWidth(i))
            return false;
    for (int i = 0; i < a.rowCount(); ++i)
        if (a.row(i)->wstr() != b.row(i)->wstr())
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& scratch = fuzz::scratchFolder();
    std::filesystem::create_directories(std::filesystem::path(tableFile()).parent_path());
    fuzz::useGlobalSettings("GLOBAL_CFG_PATH=" + scratch + "/cfg\nLANGUAGE=ENGLISH\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = tableFile();
    fuzz::writeFile(path, data, size);
    const std::vector<std::wstring> lines = fileLines(path);

    // What the file should give, line by line.
    std::size_t at = 0;
    bool clearAll = true;
    if (at < lines.size() && vc_startsWithNoCase(lines[at], L"LFF_CONFIG=")) {
        const vc_TokenString options(vc_String(lines[at].substr(lines[at].find(L'=') + 1)), vc_String(L";"));
        clearAll = !options.hasWord(vc_String(L"NO_CLEAR_ALL"));
        ++at;
    }
    const std::wstring header = at < lines.size() ? lines[at++] : std::wstring();
    std::vector<std::wstring> rows;
    for (; at < lines.size(); ++at)
        if (!lines[at].empty() && !vc_FileReader::isCommentLine(vc_String(lines[at]))) {
            // The first value is shown as a text, which ends at a zero character.
            const std::size_t end = lines[at].find(L';');
            const std::wstring first = lines[at].substr(0, end);
            rows.push_back(first.substr(0, first.find(L'\0')) +
                           (end == std::wstring::npos ? std::wstring() : lines[at].substr(end)));
        }

    ow_ListFromFileData table(vc_String(L"MATERIAL"), vc_String(L"ZEL-PIPE"));
    vc_String error;
    const bool read = table.read(vc_String(path.c_str()), &error);
    fuzz::require(read == !header.empty(), "a list file with a header gives no table, or one without gives one");
    if (!read) {
        fuzz::require(!error.isEmpty(), "a list file that gives no table tells no reason");
    } else {
        fuzz::require(!table.changedOnDisk(), "a list file just read counts as changed");
        fuzz::require(table.clearAllAllowed() == clearAll, "the list file's options are misread");
        const vc_TokenString columns(vc_String(header), vc_String(L";"));
        fuzz::require(table.columnCount() == columns.wordNumber(), "a header word gives no column, or two");
        for (int i = 0; i < table.columnCount(); ++i) {
            const std::wstring word = columns.word(i).wstr();
            const std::size_t colon = word.find(L':');
            // A key is a text up to a zero character, as every key is.
            const std::wstring key = word.substr(0, colon);
            fuzz::require(std::wstring(table.columnKey(i)->asWChar()) == key.substr(0, key.find(L'\0')),
                          "a column key is not the header word before its \":\"");
            if (colon == std::wstring::npos)
                fuzz::require(table.columnWidth(i) == 160, "a column without width is not 160 wide");
        }
        fuzz::require(table.rowCount() == int(rows.size()), "a line of the list file gives no row, or two");
        for (int i = 0; i < table.rowCount(); ++i)
            fuzz::require(table.row(i)->wstr() == rows[std::size_t(i)], "a row is not its line");
        table.translateColumns(vc_String(L"ZEL-PIPE"));
        for (int i = 0; i < table.columnCount(); ++i)
            fuzz::require(table.columnText(i) != nullptr, "a column has no text");
    }

    // The holder: the same table from the file's place, and once only.
    ow_ListFromFile lists;
    ow_ListFromFileData* held = lists.getList(vc_String(L"ZEL-PIPE"), vc_String(L"MATERIAL"), nullptr);
    fuzz::require((held != nullptr) == read, "the holder reads the list file otherwise");
    if (held) {
        fuzz::require(sameTable(*held, table), "the holder gives another table of the same file");
        fuzz::require(lists.getList(vc_String(L"ZEL-PIPE"), vc_String(L"MATERIAL"), nullptr) == held &&
                          lists.listCount() == 1,
                      "a list file asked for again is read again");
    }
    return 0;
}
