// The files of the plant-maintenance exchange: the parameter file of a run,
// the request file of E and M records, the result file merged into one
// result line per LOID, and the field list and result table of a batch run.

#include "MaintenanceErpInterface.h"

#include "ErpLineTable.h"

#include "ow_GlobalContext.h"
#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"

#include <vector>

namespace MaintenanceErpInterface_files_cpp {

using ErpLineTable::joined;
using ErpLineTable::wordsOf;

const wchar_t kLoid[] = L"P_loid";
const wchar_t kTypeText[] = L"<VSKR_OBJTYPE_FULL>";
const wchar_t kTypeCode[] = L"<VSKR_OBJTYPE_INT>";
const wchar_t kHeader[] = L"LOID;REC;DB;MERK_NAME;MERK_WERT;MERK_EINHEIT;EQ_F1;";
constexpr size_t kFixedColumns = 7;

// The value of the line's entry of that name; empty without one.
vc_String entryText(ErpRecord* line, const vc_String& name)
{
    const ErpPair* entry = ErpInterface::findRequestEntry(line, name);
    return entry ? entry->value : vc_String();
}

// The unit of the line's entry of that name; empty without one.
vc_String entryUnit(ErpRecord* line, const vc_String& name)
{
    const ErpPair* entry = ErpInterface::findRequestEntry(line, name);
    return entry ? entry->unit : vc_String();
}

// A cell of the result table: a ";" of the value (a "¦" of SAP's cell) is
// written as "¦" again, so that the value keeps to its own column.
vc_String tableCell(const vc_String& value)
{
    return joined(wordsOf(value, L";"), L"\u00A6");
}

// The database name the project's root project records; empty without one.
vc_String databaseOf(zel_PropertyObject* project)
{
    auto* asProject = dynamic_cast<zel_Project*>(project);
    if (!asProject)
        return vc_String();
    const zel_String name = asProject->getRootDatabaseName();
    return vc_String(name.asChar() ? name.asChar() : "");
}

// The prefix of a class characteristic: the type code without its first
// four characters ("ZEL-PUMP" gives "PUMP-"); none for a short code.
vc_String classPrefix(const vc_String& typeCode)
{
    if (typeCode.length() <= 5)
        return vc_String();
    vc_String prefix = typeCode.mid(4);
    prefix += L"-";
    return prefix;
}

}  // namespace MaintenanceErpInterface_files_cpp

bool MaintenanceErpInterface::readPmParameterFile(const vc_String& key, vc_String& path, PmParameters& parameters)
{
    const vc_String folder = sapDefaultPath();
    if (path.isEmpty())
        path = sapEntry(key);

    vc_FileReader reader;
    if (path.isEmpty()) {
        // Nobody to ask, or no answer: no parameter file.
        zel_ReportScope scope(false);
        if (!scope || !scope->askText(zel_LangInterface::langStr(vc_String(L"ASK_INSERTSAPPARAMFILE")), path, 1) ||
            path.isEmpty()) {
            path.clear();
            return false;
        }
    } else if (!reader.open(path)) {
        path = resolvePath(folder, path);
    }
    if (!reader.open(path)) {
        path.clear();
        return false;
    }

    parameters.characteristics = vc_String(L"P_loid;");
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        const int split = line.find(L'=');
        if (split < 0)
            continue;
        const std::wstring name = line.left(split).wstr();
        const vc_String rest = line.mid(split + 1);
        // The value ends at a further "=", but a stored password is taken whole.
        const int further = rest.find(L'=');
        const vc_String value = further < 0 ? rest : rest.left(further);
        if (name == L"E_FIELDS") {
            parameters.equipmentFields = value;
        } else if (name == L"M_FIELDS") {
            // Each line continues the list, also one whose last word has no ";".
            vc_String& list = parameters.characteristics;
            if (list.charAt(list.length() - 1) != L';' && !value.isEmpty())
                list += L";";
            list += value;
        } else if (name == L"M_FIELDS_CLASSES") {
            if (!parameters.classes.isEmpty())
                parameters.classes += L"|";
            parameters.classes += value;
        } else if (name == L"CAEFILE") {
            parameters.requestFile = resolvePath(folder, value);
        } else if (name == L"SAPFILE") {
            parameters.resultFile = resolvePath(folder, value);
        } else if (name == L"DEFAULTFILE") {
            parameters.defaultFile = resolvePath(folder, value);
        } else if (name == L"KONFIGFILE") {
            parameters.configFile = resolvePath(folder, value);
        } else if (name == L"SAP_LOGIN") {
            parameters.login = value;
        } else if (name == L"SAP_PWD") {
            parameters.storedPassword = rest;
        }
    }
    return true;
}

bool MaintenanceErpInterface::writePmRequestFile(int /*runCode*/, zel_PropertyObject* project, const vc_String& path,
                                                 const vc_String& equipmentFields, const vc_String& characteristics,
                                                 const vc_TokenString& classes, ErpRecordList& lines)
{
    namespace pf = MaintenanceErpInterface_files_cpp;
    vc_FileWriter file;
    // Narrow text; a request that cannot be written whole leaves the earlier file.
    if (!file.openReplacing(path, false))
        return false;

    const std::vector<vc_String> fields =
        equipmentFields.isEmpty() ? std::vector<vc_String>() : pf::wordsOf(equipmentFields, L";");
    std::vector<vc_String> names;
    for (const vc_String& name : pf::wordsOf(characteristics, L";"))
        if (!name.isEmpty())
            names.push_back(name);
    if (!names.empty())
        names.erase(names.begin());  // "P_loid" is the record's key, no characteristic
    const std::vector<vc_String> elements = pf::wordsOf(vc_String(classes.wstr()), L"|");
    const vc_String database = pf::databaseOf(project);

    bool written = file.writeLine(vc_String(pf::kHeader) + equipmentFields);
    for (uint32_t l = 0; l < lines.count(); ++l) {
        ErpRecord* line = lines.at(l);
        if (!line)
            continue;
        const vc_String typeCode = pf::entryText(line, vc_String(pf::kTypeCode));
        const vc_String typeText = pf::entryText(line, vc_String(pf::kTypeText));
        const vc_String loid = pf::entryText(line, vc_String(pf::kLoid));
        std::vector<vc_String> classNames;
        bool hasClass = false;
        for (const vc_String& element : elements) {
            std::vector<vc_String> words = pf::wordsOf(element, L";");
            if (words.empty() || words[0] != typeCode)
                continue;
            hasClass = true;
            for (size_t w = 1; w < words.size(); ++w)
                if (!words[w].isEmpty())
                    classNames.push_back(words[w]);
            break;
        }

        std::vector<vc_String> cells = {loid,        vc_String(L"E"), database, vc_String(),
                                        vc_String(), vc_String(),     typeText};
        for (const vc_String& field : fields)
            cells.push_back(pf::entryText(line, field));
        written = file.writeLine(pf::joined(cells, L";")) && written;

        // One M record per characteristic, sent even when the object lacks it.
        const auto writeCharacteristic = [&](const vc_String& name, const vc_String& shownName,
                                             const vc_String& column7) {
            const vc_String unit = pf::entryUnit(line, name);
            vc_String value = exportValue(pf::entryText(line, name), name);
            if (!value.isEmpty() && !unit.isEmpty())
                value += vc_String(L" ") + unit;
            std::vector<vc_String> record = {loid, vc_String(L"M"), vc_String(), shownName, value, unit, column7};
            record.resize(pf::kFixedColumns + fields.size());
            written = file.writeLine(pf::joined(record, L";")) && written;
        };
        for (const vc_String& name : names)
            writeCharacteristic(name, name, vc_String());
        if (hasClass) {
            const vc_String prefix = pf::classPrefix(typeCode);
            for (const vc_String& name : classNames)
                writeCharacteristic(name, prefix + name, typeText);
        }
    }
    return file.close() && written;
}

bool MaintenanceErpInterface::readPmResultFile(int runCode, zel_PropertyObject* /*project*/, const vc_String& path,
                                               ErpRecordList& lines)
{
    namespace pf = MaintenanceErpInterface_files_cpp;
    vc_FileReader file;
    if (!file.open(path))
        return false;

    const std::vector<vc_String> header = pf::wordsOf(file.getLine(), L";");
    while (!file.eof()) {
        const vc_String text = file.getLine();
        if (vc_FileReader::isCommentLine(text))
            continue;
        const std::vector<vc_String> words = pf::wordsOf(text, L";");
        if (words.size() < pf::kFixedColumns)
            continue;
        const vc_String kind = words[1];
        if (kind != L"E" && kind != L"M")
            continue;

        ErpRecord* line = nullptr;
        for (uint32_t l = 0; l < lines.count() && !line; ++l)
            if (pf::entryText(lines.at(l), vc_String(pf::kLoid)) == words[0] &&
                findRequestEntry(lines.at(l), vc_String(pf::kLoid)))
                line = lines.at(l);
        if (!line) {
            line = new ErpRecord();
            line->append(new ErpPair(words[0], vc_String(pf::kLoid)));
            lines.append(line);
        }

        if (kind == L"E") {
            for (size_t c = pf::kFixedColumns; c < words.size() && c < header.size(); ++c)
                if (!header[c].isEmpty() && isReadField(header[c]))
                    line->append(new ErpPair(importValue(words[c]), header[c]));
        } else if (!words[3].isEmpty() && isReadField(words[3])) {
            line->append(new ErpPair(importValue(words[4]), words[3], words[5]));
        }
    }

    if (runCode == kNewModify) {
        // A line without an error message: SAP took the object, it need not go again.
        for (uint32_t l = 0; l < lines.count(); ++l)
            if (ErpRecord* line = lines.at(l); line && pf::entryText(line, vc_String(L"SAP_ERRMSG")).isEmpty())
                line->append(new ErpPair(vc_String(L"0"), vc_String(L"SAP_UPDATE")));
    }
    return true;
}

void MaintenanceErpInterface::readPmFieldList(const vc_String& path)
{
    fieldList = vc_TokenString(vc_String(), vc_String(L";"));
    vc_FileReader file;
    if (path.isEmpty() || !file.open(path))
        return;
    while (!file.eof()) {
        const vc_String line = file.getLine();
        if (!line.isEmpty() && !vc_FileReader::isCommentLine(line))
            fieldList.addWord(line);
    }
}

void MaintenanceErpInterface::writePmResultTable(const vc_String& path, ErpRecordList& lines)
{
    namespace pf = MaintenanceErpInterface_files_cpp;
    vc_FileWriter file;
    if (!file.openReplacing(path, false))
        return;
    std::vector<vc_String> header = {vc_String(pf::kLoid)};
    for (int w = 0; w < fieldList.wordNumber(); ++w)
        header.push_back(fieldList.word(w));
    file.writeLine(pf::joined(header, L";"));
    for (uint32_t l = 0; l < lines.count(); ++l) {
        std::vector<vc_String> cells;
        for (const vc_String& name : header)
            cells.push_back(pf::tableCell(pf::entryText(lines.at(l), name)));
        file.writeLine(pf::joined(cells, L";"));
    }
    file.close();
}
