// owu_VSKRPDVA: the request files of a PDV-A run, all in the folder of the
// control file and named with the run's prefix: the control file, the file
// list, one data file per object type ("<prefix><type>.dat", a header of
// outside field names with "_NAME_UNIT" columns for units, then a line per
// object) and, for the structure run, "STRUKTUR.dat" and "LINKS.dat".

#include "owu_VSKRPDVA.h"

#include "vc_FileWriter.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "zel_PropertyObject.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace owu_VSKRPDVA_requests_cpp {

const wchar_t kUnit[] = L"UNIT";
const wchar_t kUnitSuffix[] = L"_NAME_UNIT";
const wchar_t kFileList[] = L"Dateilist.lst";

// The folder of a path: everything before its last separator.
std::wstring folderOf(const vc_String& path)
{
    const std::wstring text = path.wstr();
    const auto cut = text.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : text.substr(0, cut);
}

// The header of one type's data file and, column for column, the internal
// names of its fields.
struct Columns {
    std::vector<vc_String> header;
    std::vector<vc_String> internal;
    std::unordered_set<std::wstring> named;  // the header's words
    void add(const vc_String& name, const vc_String& internalName)
    {
        header.push_back(name);
        internal.push_back(internalName);
        named.insert(name.wstr());
    }
    bool holds(const vc_String& name) const { return named.count(name.wstr()) != 0; }
};

Columns columnsOf(ErpInterface& erp, const vc_String& fields, const vc_TokenString* typeEntry)
{
    Columns columns;
    const vc_String unitInternal = erp.internalFieldName(vc_String(kUnit));
    const vc_TokenString general(fields, vc_String(L";"));
    for (int w = 0; w < general.wordNumber(); ++w) {
        const vc_String word = general.word(w);
        if (word != kUnit)
            columns.add(word, erp.internalFieldName(word));
        else if (w > 0)
            columns.add(general.word(w - 1) + kUnitSuffix, unitInternal);
    }
    if (!typeEntry)
        return columns;
    for (int w = 1; w < typeEntry->wordNumber(); ++w) {
        const vc_String word = typeEntry->word(w);
        if (word == kUnit) {
            if (w > 1)
                columns.add(typeEntry->word(w - 1) + kUnitSuffix, unitInternal);
        } else if (!columns.holds(word)) {
            columns.add(word, erp.internalFieldName(word));
        }
    }
    return columns;
}

// Whether a file may be written at the path: nothing stands there, a plain
// file or a link (which the writer replaces); never a folder, pipe or device.
bool writableAt(const std::wstring& path)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(win::ToOsPath(win::ToNativePath(path)), error);
    return status.type() == std::filesystem::file_type::not_found ||
           status.type() == std::filesystem::file_type::regular || status.type() == std::filesystem::file_type::symlink;
}

// Opens the writer replacing the file; false when it cannot be written there.
bool openAt(vc_FileWriter& writer, const std::wstring& path)
{
    return writableAt(path) && writer.openReplacing(vc_String(path), false);
}

std::wstring joinedLine(const std::vector<vc_String>& words)
{
    std::wstring line;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            line += L";";
        line += words[i].wstr();
    }
    return line;
}

// The record's line of the data file in the order of the columns.
std::wstring dataLine(ErpInterface& erp, const Columns& columns, ErpRecord* record)
{
    std::vector<vc_String> values;
    const vc_String unitInternal = erp.internalFieldName(vc_String(kUnit));
    for (size_t k = 0; k < columns.internal.size(); ++k) {
        const ErpPair* pair = ErpInterface::findPairByName(record, columns.internal[k]);
        values.push_back(erp.exportValue(pair ? pair->value : vc_String(), columns.header[k]));
        if (k + 1 < columns.internal.size() && columns.internal[k + 1] == unitInternal) {
            ++k;
            values.push_back(erp.exportValue(pair ? pair->unit : vc_String(), columns.header[k]));
        }
    }
    return joinedLine(values);
}

}  // namespace owu_VSKRPDVA_requests_cpp

bool owu_VSKRPDVA::writeRequestFiles(int32_t structureMode, zel_PropertyObject* project, const vc_String& controlFile,
                                     const vc_String& fields, const vc_Collection<vc_TokenString>& typeFields,
                                     vc_Collection<ErpRecordList>& sets,
                                     const vc_Collection<vc_Collection<vc_String>>& structureLists)
{
    using namespace owu_VSKRPDVA_requests_cpp;
    const bool structure = structureMode == 0;
    const std::wstring folder = folderOf(controlFile) + L"\\";
    const std::wstring prefix = filePrefix.wstr();

    // Every file is written beside its old self and put in its place only
    // when whole; a link standing there is replaced, never written through.
    vc_FileWriter control;
    if (!openAt(control, controlFile.wstr()))
        return false;
    std::tm now{};
    if (!stamps().localTime(now))
        return false;
    wchar_t stamp[32];
    std::swprintf(stamp, 32, L"%02d.%02d.%04d %02d:%02d:%02d", now.tm_mday, now.tm_mon + 1, now.tm_year + 1900,
                  now.tm_hour, now.tm_min, now.tm_sec);
    const vc_String version = settings::CurrentVersion.read();
    const vc_String projectNumber = project ? project->getPropertyValue(L"PROJECT_NO") : vc_String();
    const vc_String projectLoid = project ? project->getPropertyValue(L"P_loid") : vc_String();
    control.writeLine(projectNumber);
    control.writeLine(projectLoid);
    control.writeLine(stamp);
    control.writeLine(vc_String(prefix + kFileList));
    control.writeLine(vc_String(L"VOSKARE ") + version);
    if (!control.close())
        return false;

    vc_FileWriter list;
    if (!openAt(list, folder + prefix + kFileList))
        return false;
    const uint32_t types = std::min(typeFields.count(), sets.count());
    for (uint32_t t = 0; t < types; ++t) {
        const ErpRecordList* set = sets.at(t);
        const vc_TokenString* entry = typeFields.at(t);
        if (set && set->count() > 0 && entry)
            list.writeLine(vc_String(prefix + entry->word(0).wstr() + L".dat"));
    }
    vc_FileWriter structureFile;
    vc_FileWriter linkFile;
    if (structure) {
        list.writeLine(vc_String(prefix + L"STRUKTUR.dat"));
        if (!openAt(structureFile, folder + prefix + L"STRUKTUR.dat") ||
            !openAt(linkFile, folder + prefix + L"LINKS.dat"))
            return false;
        structureFile.writeLine(L"P_loid;Connect_to;Anzahl");
        linkFile.writeLine(L"P_type;Connect_to;Anzahl");
    }
    if (!list.close())
        return false;

    for (uint32_t t = 0; t < types; ++t) {
        ErpRecordList* set = sets.at(t);
        const vc_TokenString* entry = typeFields.at(t);
        if (!set || set->count() == 0 || !entry)
            continue;
        const Columns columns = columnsOf(*this, fields, entry);
        vc_FileWriter data;
        if (!openAt(data, folder + prefix + entry->word(0).wstr() + L".dat"))
            continue;
        data.writeLine(vc_String(joinedLine(columns.header)));
        const vc_Collection<vc_String>* lines =
            structure && t < structureLists.count() ? structureLists.at(t) : nullptr;
        for (uint32_t j = 0; j < set->count(); ++j) {
            data.writeLine(vc_String(dataLine(*this, columns, set->at(j))));
            if (!lines)
                continue;
            if (2 * j < lines->count() && lines->at(2 * j))
                structureFile.writeLine(*lines->at(2 * j));
            if (2 * j + 1 < lines->count() && lines->at(2 * j + 1))
                linkFile.writeLine(*lines->at(2 * j + 1));
        }
        data.close();
    }
    if (structure)
        return structureFile.close() && linkFile.close();
    return true;
}
