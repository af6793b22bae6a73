// The value tables of list files and their holder.

#include "ow_ListFromFile.h"

#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_ListFromFileData.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"

#include <cwchar>
#include <cwctype>
#include <filesystem>

#include <sys/stat.h>

namespace {

constexpr int kListDefaultColumnWidth = 160;

// Leading blanks, then digits, as _wtoi reads them: anything else gives 0.
int listColumnWidthOf(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > 1000000)
            break;  // a width past any screen
    }
    return int(negative ? -value : value);
}

// A configured folder as a whole path: a relative one is taken from the
// working folder, as the file functions would take it.
std::wstring wholeFolder(const std::wstring& folder)
{
    const std::wstring native = win::ToNativePath(folder);
    if (native.empty() || native.front() == L'/')
        return native;
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(win::ToOsPath(native), ec);
    return ec ? std::wstring() : win::FromOsPath(whole.string());
}

// The list file as it lies on disk, when it lies inside the global
// configuration folder; empty otherwise. The folder name comes from a
// project's property and the variant from a type code: neither may lead out
// of the configuration with "..", a whole path or a symbolic link.
std::wstring confinedListFile(const vc_String& path)
{
    const std::wstring root = wholeFolder(vc_Environment::globalCfgPath().wstr());
    const std::wstring onDisk = win::PathOnDiskNoCase(path.wstr());
    return win::IsInsideFolder(root, onDisk) ? onDisk : std::wstring();
}

constexpr const wchar_t* kOutsideConfiguration = L": outside the configuration folder, not read";

}  // namespace

// --- one table ---------------------------------------------------------------------------------------------

ow_ListFromFileData::ow_ListFromFileData(const vc_String& baseName, const vc_String& variant)
    : m_baseName(baseName), m_variant(variant)
{}

ow_ListFromFileData::~ow_ListFromFileData()
{
    m_columnKeys.clearAndDestroy();
    m_columnTexts.clearAndDestroy();
    m_columnWidths.clearAndDestroy();
    m_rows.clearAndDestroy();
}

ow_ListFromFileData::FileStamp ow_ListFromFileData::stampOf(const vc_String& path)
{
    FileStamp stamp;
    const std::string onDisk = win::ToOsPath(win::ToNativePath(win::PathOnDiskNoCase(path.wstr())));
    struct stat st {};
    if (onDisk.empty() || ::stat(onDisk.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    stamp.present = true;
    stamp.modified = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.size = std::int64_t(st.st_size);
    return stamp;
}

bool ow_ListFromFileData::changedOnDisk() const
{
    return !(stampOf(m_path) == m_stamp);
}

void ow_ListFromFileData::takeContentsOf(ow_ListFromFileData& other)
{
    // The element pointers change hands: the other table is left empty, so
    // that its destructor frees nothing of them.
    auto take = [](auto& mine, auto& theirs) {
        mine.clearAndDestroy();
        mine = theirs;
        theirs.clear();
    };
    take(m_columnKeys, other.m_columnKeys);
    take(m_columnTexts, other.m_columnTexts);
    take(m_columnWidths, other.m_columnWidths);
    take(m_rows, other.m_rows);
    m_clearAll = other.m_clearAll;
    m_path = other.m_path;
    m_stamp = other.m_stamp;
}

bool ow_ListFromFileData::read(const vc_String& path, vc_String* error)
{
    auto fail = [&](const wchar_t* why) {
        if (error)
            *error = path + vc_String(why);
        return false;
    };
    // Stamped before reading: a file written while it is read counts as
    // changed at the next request.
    m_path = path;
    m_stamp = stampOf(path);
    // The folder may hold the file in any letter case, as on Windows.
    vc_FileReader reader;
    if (!reader.open(vc_String(win::PathOnDiskNoCase(path.wstr()))))
        return fail(L": no such file, or not a regular file that can be read");
    std::wstring header;
    if (!reader.eof())
        header = reader.getLine().wstr();
    if (vc_startsWithNoCase(header, L"LFF_CONFIG=")) {
        const vc_TokenString options(vc_String(header.substr(header.find(L'=') + 1)), vc_String(L";"));
        for (int i = 0; i < options.wordNumber(); ++i)
            if (options.word(i) == L"NO_CLEAR_ALL")
                m_clearAll = false;
        header = reader.eof() ? std::wstring() : reader.getLine().wstr();
    }
    if (header.empty())
        return fail(L": the header line with the column keys is missing or empty");
    const vc_TokenString columns(vc_String(header), vc_String(L";"));
    for (int i = 0; i < columns.wordNumber(); ++i) {
        const std::wstring entry = columns.word(i).wstr();
        const std::size_t colon = entry.find(L':');
        m_columnKeys.append(new zel_UcString(entry.substr(0, colon).c_str()));
        m_columnWidths.append(new int(colon == std::wstring::npos ? kListDefaultColumnWidth
                                                                  : listColumnWidthOf(entry.substr(colon + 1))));
    }
    const std::string base = m_baseName.asChar();
    const std::string variant = m_variant.asChar();
    const vc_String language = zel_PropertyFormat::currentLanguage();
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        if (line.isEmpty() || vc_FileReader::isCommentLine(line))
            continue;
        auto* row = new vc_TokenString(line, vc_String(L";"));
        if (row->wordNumber() > 0) {
            const zel_UcString shown = zel_PropertyFormat::translatedValue(variant.c_str(), base.c_str(),
                                                                           row->word(0).asWChar(), language.asWChar());
            row->replaceWord(0, vc_String(shown.asWChar()));
        }
        m_rows.append(row);
    }
    return true;
}

void ow_ListFromFileData::translateColumns(const vc_String& variant)
{
    m_columnTexts.clearAndDestroy();
    for (uint32_t i = 0; i < m_columnKeys.count(); ++i) {
        vc_String key(m_columnKeys.at(i)->asWChar());
        key += L"_";
        key += variant;
        m_columnTexts.append(new vc_String(zel_LangInterface::langStr(key)));
    }
}

const zel_UcString* ow_ListFromFileData::columnKey(int index) const
{
    return index >= 0 && index < columnCount() ? m_columnKeys.at(uint32_t(index)) : nullptr;
}

const vc_String* ow_ListFromFileData::columnText(int index) const
{
    return index >= 0 && index < int(m_columnTexts.count()) ? m_columnTexts.at(uint32_t(index)) : nullptr;
}

int ow_ListFromFileData::columnWidth(int index) const
{
    return index >= 0 && index < int(m_columnWidths.count()) ? *m_columnWidths.at(uint32_t(index)) : 0;
}

const vc_TokenString* ow_ListFromFileData::row(int index) const
{
    return index >= 0 && index < rowCount() ? m_rows.at(uint32_t(index)) : nullptr;
}

// --- the holder ------------------------------------------------------------------------------------------

ow_ListFromFile::~ow_ListFromFile()
{
    m_lists.clearAndDestroy();
}

bool ow_ListFromFile::keepCurrent(ow_ListFromFileData* table)
{
    if (!table->changedOnDisk())
        return true;
    // Read again into the same table, so that one table per file stays in
    // the list and whoever borrowed it sees the new rows. A file that gives
    // no table any more takes its table out of the list.
    auto* fresh = new ow_ListFromFileData(table->name(), table->suffix());
    m_lastError = vc_String();
    // The file may have been replaced by a link out of the configuration.
    const bool inside = !confinedListFile(table->path()).empty();
    if (!inside)
        m_lastError = table->path() + vc_String(kOutsideConfiguration);
    const bool read = inside && fresh->read(table->path(), &m_lastError);
    if (read)
        table->takeContentsOf(*fresh);
    delete fresh;
    if (read)
        return true;
    m_lists.remove(table);
    delete table;
    return false;
}

ow_ListFromFileData* ow_ListFromFile::getList(const vc_String& variant, const vc_String& baseName,
                                              zel_PropertyObject* object)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    ow_ListFromFileData* hit = nullptr;
    ow_ListFromFileData* fallBack = nullptr;
    // The walk stops at the hit; without one (or when the hit's file gives
    // no table any more) it is walked to its end for the table without
    // variant.
    auto walk = [&](bool toTheEnd) {
        for (uint32_t i = 0; i < m_lists.count() && (toTheEnd || !hit); ++i) {
            ow_ListFromFileData* table = m_lists.at(i);
            if (table->name() != baseName)
                continue;
            if (table->suffix().isEmpty())
                fallBack = table;
            else if (!toTheEnd && table->suffix() == variant)
                hit = table;
        }
    };
    walk(false);
    // A table read before shows its file as it is now.
    if (hit && !keepCurrent(hit)) {
        hit = nullptr;
        walk(true);
    }
    if (fallBack && !keepCurrent(fallBack))
        fallBack = nullptr;
    // A request without variant takes the table without variant read
    // before: reading the base file again on every such request would add a
    // table each time, without bound until the next reset.
    if (!hit && variant.isEmpty())
        hit = fallBack;
    if (!hit)
        hit = loadList(baseName, variant, object);
    if (!hit)
        hit = fallBack ? fallBack : loadList(baseName, vc_String(), object);
    if (hit)
        hit->translateColumns(variant);
    return hit;
}

ow_ListFromFileData* ow_ListFromFile::loadList(const vc_String& baseName, const vc_String& variant,
                                               zel_PropertyObject* object)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    vc_String path;
    try {
        if (!object)
            object = ow_GlobalContext::instance().currentProject();
        if (m_folderPropertyName.length() == 0) {
            vc_String name = settings::ListFromFileProp.text();
            if (name.isEmpty())
                name = vc_String(L"LISTFROMFILEDIR");
            m_folderPropertyName = name.asWChar();
        }
        zel_OwnedProperty folder(object, m_folderPropertyName);
        if (folder) {
            m_folderName = folder->value();
            folder.reset();
        } else {
            m_folderName = L"ListFromFile";
        }
        path = vc_Environment::globalCfgPath() + vc_String(L"\\") + vc_Environment::language() + vc_String(L"\\") +
               vc_String(m_folderName.asWChar()) + vc_String(L"\\") + baseName;
        if (!variant.isEmpty()) {
            path += L"_";
            path += variant;
        }
        path += L".lff";
    } catch (const PError&) {
        // The folder stays as far as it was found; the path built so far is tried.
    }
    auto* table = new ow_ListFromFileData(baseName, variant);
    m_lastError = vc_String();
    if (path.isEmpty()) {
        m_lastError = vc_String(L"the path of the list file could not be made");
        delete table;
        return nullptr;
    }
    if (confinedListFile(path).empty()) {
        m_lastError = path + vc_String(kOutsideConfiguration);
        delete table;
        return nullptr;
    }
    if (!table->read(path, &m_lastError)) {
        delete table;
        return nullptr;
    }
    m_lists.append(table);
    return table;
}

void ow_ListFromFile::reset()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_lists.clearAndDestroy();
    m_folderName = L"";
}
