// owu_KM_VSKRMOVEX: the three files of a Movex run. The parameter file says
// where everything lies; the request file is what the system writes for the
// bridge program; the result file is what the bridge writes back. Request
// and result lines end with ";", whose empty last word is not a column.

#include "owu_KM_VSKRMOVEX.h"

#include "ErpLineTable.h"

#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "vc_Text.h"
#include "zel_String.h"
#include "zel_TokenString.h"

#include <string>
#include <vector>

namespace owu_KM_VSKRMOVEX_files_cpp {

const wchar_t kUnitColumn[] = L"UNIT";

// An empty value names no file: it is not put into the default folder.
vc_String completed(const vc_String& base, const vc_String& value)
{
    return value.isEmpty() ? value : ErpInterface::resolvePath(base, value);
}

// The words of a request or result line before its last one, which only
// closes the line.
std::vector<vc_String> lineWords(const vc_String& line)
{
    std::vector<vc_String> words = ErpLineTable::wordsOf(line, L";");
    if (!words.empty())
        words.pop_back();
    return words;
}

}  // namespace owu_KM_VSKRMOVEX_files_cpp

bool owu_KM_VSKRMOVEX::readMovexParameters(const vc_String& key, vc_String& parameterFile, vc_String& fields,
                                           vc_String& fieldsClasses, vc_String& requestFile, vc_String& resultFile,
                                           vc_String& assignFile, vc_String& defaultFile, vc_String& configFile,
                                           zel_TokenString& filter, vc_String& toErpFolder, vc_String& fromErpFolder)
{
    using namespace owu_KM_VSKRMOVEX_files_cpp;
    const vc_String base = sapDefaultPath();
    vc_FileReader reader;
    if (!openParameterFile(key, parameterFile, reader))
        return false;
    // The keys whose value is taken as it stands, or completed with the
    // default folder; M_FIELDS_CLASSES and FILTER have rules of their own.
    const struct {
        const wchar_t* key;
        vc_String* out;
        bool file;
    } targets[] = {{L"FIELDS", &fields, false},
                   {L"CAEFILE", &requestFile, true},
                   {L"ERPFILE", &resultFile, true},
                   {L"ASSIGNFILE", &assignFile, true},
                   {L"DEFAULTFILE", &defaultFile, true},
                   {L"KONFIGFILE", &configFile, true},
                   {L"ERPFILE_TO_ERP", &toErpFolder, false},
                   {L"ERPFILE_FROM_ERP", &fromErpFolder, false}};
    while (!reader.eof()) {
        const vc_TokenString line(reader.getLine(), vc_String(L"="));
        if (line.wordNumber() < 2)
            continue;
        const std::wstring name = line.word(0).wstr();
        const vc_String value = line.word(1);
        if (name == L"M_FIELDS_CLASSES") {
            // Several lines add up, "|" between their values.
            if (!fieldsClasses.isEmpty())
                fieldsClasses += L"|";
            fieldsClasses += value;
            continue;
        }
        if (name == L"FILTER") {
            // A condition may compare with "=": it takes the whole rest of the line.
            filter.assign(zel_String(line.withoutWord(0).asWChar()));
            continue;
        }
        for (const auto& target : targets)
            if (name == target.key)
                *target.out = target.file ? completed(base, value) : value;
    }
    reader.close();
    return true;
}

bool owu_KM_VSKRMOVEX::writeMovexRequest(const vc_String& path, const vc_String& fields,
                                         const vc_TokenString& classFields, ErpRecordList& records)
{
    using namespace owu_KM_VSKRMOVEX_files_cpp;
    vc_FileWriter file;
    // Narrow text whatever the exchange's encoding: the bridge reads no other.
    if (!file.openReplacing(path, false))
        return false;

    // The columns: the FIELDS words, then the class fields not among them.
    std::vector<vc_String> columns = ErpLineTable::wordsOf(fields, L";");
    for (int e = 0; e < classFields.wordNumber(); ++e) {
        const std::vector<vc_String> entry = ErpLineTable::wordsOf(classFields.word(e), L";");
        for (size_t w = 1; w < entry.size(); ++w) {
            bool present = false;
            for (const vc_String& column : columns)
                present = present || column == entry[w];
            if (!present)
                columns.push_back(externalFieldName(entry[w]));
        }
    }
    std::vector<vc_String> internal;
    internal.reserve(columns.size());
    int afnamColumn = -1;
    for (size_t c = 0; c < columns.size(); ++c) {
        internal.push_back(internalFieldName(columns[c]));
        if (vc_upper(columns[c]) == L"AFNAM")
            afnamColumn = int(c);
    }
    const vc_String requester = afnamColumn >= 0 ? currentUserName() : vc_String();

    std::vector<vc_String> header = columns;
    header.emplace_back();
    bool written = file.writeLine(ErpLineTable::joined(header, L";"));
    for (uint32_t r = 0; r < records.count(); ++r) {
        ErpRecord* record = records.at(r);
        std::vector<vc_String> values(columns.size() + 1);
        for (size_t c = 0; c < columns.size(); ++c) {
            const ErpPair* pair = findPair(record, internal[c]);
            values[c] = exportValue(pair ? pair->value : vc_String(), columns[c]);
            if (c + 1 < columns.size() && internal[c + 1] == kUnitColumn) {
                values[c + 1] = exportValue(pair ? pair->unit : vc_String(), columns[c + 1]);
                ++c;
            }
        }
        if (afnamColumn >= 0)
            values[afnamColumn] = requester;
        written = file.writeLine(ErpLineTable::joined(values, L";")) && written;
    }
    // A write that failed leaves the earlier request file as it was.
    return file.close() && written;
}

bool owu_KM_VSKRMOVEX::readMovexResults(zel_PropertyObject* project, const vc_String& path, ErpRecordList& records)
{
    using namespace owu_KM_VSKRMOVEX_files_cpp;
    vc_FileReader file;
    if (!file.open(path))
        return false;
    if (file.eof()) {
        file.close();
        return true;
    }

    const std::vector<vc_String> columns = lineWords(file.getLine());
    std::vector<vc_String> internal;
    std::vector<bool> readable;
    std::vector<bool> taken;
    for (const vc_String& column : columns) {
        internal.push_back(internalFieldName(column));
        readable.push_back(isReadField(column));
        // A conditional assignment takes the column only in projects whose
        // named property shows the value; the project is the same for every line.
        taken.push_back(readable.back() && ErpLineTable::conditionHolds(assignLine(column), project));
    }

    while (!file.eof()) {
        const vc_String line = file.getLine();
        if (vc_FileReader::isCommentLine(line))
            continue;
        const std::vector<vc_String> words = lineWords(line);
        auto* record = new ErpRecord();
        for (size_t c = 0; c < columns.size() && c < words.size(); ++c) {
            ErpPair* pair = nullptr;
            if (taken[c])
                pair = new ErpPair(importValue(words[c]), internal[c]);
            if (c + 1 < columns.size() && internal[c + 1] == kUnitColumn) {
                // The unit column belongs to the field before it.
                if (pair && readable[c + 1] && c + 1 < words.size())
                    pair->unit = words[c + 1];
                ++c;
            }
            if (pair)
                record->append(pair);
        }
        records.append(record);
    }
    file.close();
    return true;
}

ErpPair* owu_KM_VSKRMOVEX::findPair(ErpRecord* record, const vc_String& name)
{
    return findPairByName(record, name);
}
