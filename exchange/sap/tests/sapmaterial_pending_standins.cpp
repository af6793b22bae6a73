// TEMPORARY stand-ins for the operations of the material exchange that the
// tables, parameter files, bridge frame and material files provide; written
// to their documented behaviour so the runs can be tested meanwhile. Goes
// when those operations are merged.

#include "SapMaterialExchange.h"

#include "ErpInterface.h"
#include "SapBridge.h"
#include "ow_GlobalContext.h"
#include "vc_FileReader.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <string>
#include <vector>

namespace {

void readTable(vc_Collection<vc_TokenString>& table, const vc_String& file)
{
    table.clearAndDestroy();
    if (file.isEmpty())
        return;
    vc_FileReader in(file);
    if (!in.isOpen())
        return;
    while (!in.eof()) {
        vc_String line = in.getLine();
        if (line.trim().isEmpty() || vc_FileReader::isCommentLine(line))
            continue;
        table.append(new vc_TokenString(line));
    }
}

const vc_TokenString* lineFor(const vc_Collection<vc_TokenString>& table, int word, const vc_String& value)
{
    for (uint32_t i = 0; i < table.count(); ++i)
        if (table.at(i)->word(word) == value)
            return table.at(i);
    return nullptr;
}

std::vector<std::wstring> cellsOf(const std::wstring& text)
{
    std::vector<std::wstring> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(L';', start);
        cells.push_back(text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
        if (at == std::wstring::npos)
            return cells;
        start = at + 1;
    }
}

bool has(const vc_String& letters, wchar_t c)
{
    vc_String upper(letters);
    return upper.toUpper().find(c) >= 0;
}

}  // namespace

void SapMaterialExchange::readAssignTable(const vc_String& file) { readTable(assignTable, file); }
void SapMaterialExchange::readDefaultTable(const vc_String& file) { readTable(defaultTable, file); }
void SapMaterialExchange::readConfigTable(const vc_String& file) { readTable(configTable, file); }

vc_String SapMaterialExchange::sapAssignmentLine(const vc_String& sapField)
{
    const vc_TokenString* line = lineFor(assignTable, 1, sapField);
    return line && line->wordNumber() >= 3 ? vc_String(*line) : vc_String();
}

vc_String SapMaterialExchange::sapPropertyName(const vc_String& sapField)
{
    if (const vc_TokenString* line = lineFor(assignTable, 1, sapField))
        return line->word(0);
    const vc_TokenString parts(sapField, vc_String(L":"));
    return parts.word(0) == L"INTERN" ? parts.word(1) : sapField;
}

vc_String SapMaterialExchange::sapDefaultValue(const vc_String& sapField)
{
    const vc_TokenString* line = lineFor(defaultTable, 0, sapField);
    return line ? line->word(1) : vc_String();
}

vc_String SapMaterialExchange::sapAccessRights(const vc_String& sapField)
{
    const vc_TokenString* line = lineFor(configTable, 0, sapField);
    return line ? line->word(1) : vc_String(L"RWD");
}

vc_String SapMaterialExchange::sapLogin() { return ErpInterface().sapLogin(); }

bool SapMaterialExchange::readSapParameterFile(int runMode, vc_String& parameterFile, vc_String& fields,
                                               vc_String& requestFile, vc_String& resultFile, vc_String& assignFile,
                                               vc_String& defaultFile, vc_String& configFile)
{
    const wchar_t* key = nullptr;
    switch (runMode) {
    case 0: key = L"SAPINI_CAESAP"; break;
    case 1: key = L"SAPINI_SAPCAE"; break;
    case 2: key = L"SAPINI_RESERVE"; break;
    case 4: key = L"SAPINI_RESERVE_CS"; break;
    case 8: key = L"SAPINI_RESERVE_NCS"; break;
    case 16: key = L"SAPINI_EXPORT"; break;
    case 32: key = L"SAPINI_CHANGE"; break;
    case 64: key = L"SAPINI_CLEAN"; break;
    default: return false;
    }
    ErpInterface erp;
    if (!erp.erpFileFromSettings(vc_String(key), L"ASK_INSERTSAPPARAMFILE", parameterFile))
        return false;
    vc_FileReader in(parameterFile);
    if (!in.isOpen())
        return false;
    const vc_String base = erp.sapDefaultPath();
    while (!in.eof()) {
        const vc_String line = in.getLine();
        const int equals = line.find(L'=');
        if (equals <= 0)
            continue;
        vc_String name = line.left(equals);
        name.trim().toUpper();
        const vc_String value = line.mid(equals + 1);
        if (name == L"FIELDS")
            fields = value;
        else if (name == L"CAEFILE")
            requestFile = ErpInterface::resolvePath(base, value);
        else if (name == L"SAPFILE")
            resultFile = ErpInterface::resolvePath(base, value);
        else if (name == L"ASSIGNFILE")
            assignFile = ErpInterface::resolvePath(base, value);
        else if (name == L"DEFAULTFILE")
            defaultFile = ErpInterface::resolvePath(base, value);
        else if (name == L"KONFIGFILE")
            configFile = ErpInterface::resolvePath(base, value);
    }
    return true;
}

bool SapMaterialExchange::runBridge(const vc_String& parameterFile, const vc_String& runModeCode)
{
    std::vector<std::wstring> words{L"INIFILE=" + parameterFile.wstr(), L"USER=" + sapLogin().wstr()};
    if (!runModeCode.isEmpty())
        words.push_back(L"RUNNINGMODE=" + runModeCode.wstr());
    if (SapBridge::run(words, vc_String()))
        return true;
    if (zel_ErrorManager* manager = ow_GlobalContext::instance().errorManager())
        manager->showMessage(zel_LangInterface::langStr(vc_String(L"INFO_ERROR_ON_PROGRAM")).asWChar());
    return false;
}

bool SapMaterialExchange::writeMaterialRequest(int runKind, zel_PropertyObject* /*reference*/, const vc_String& file,
                                               const vc_String& fields, const SapItemList& items)
{
    return writeTaggedMaterialRequest(runKind, nullptr, file, fields, items);
}

bool SapMaterialExchange::readMaterialResult(int /*runKind*/, zel_PropertyObject* reference, const vc_String& file,
                                             SapItemList& items)
{
    vc_FileReader in(file);
    if (!in.isOpen())
        return false;
    std::vector<std::wstring> fields = cellsOf(in.getLine().wstr());
    std::vector<std::wstring> properties;
    for (const std::wstring& field : fields)
        properties.push_back(sapPropertyName(vc_String(field)).wstr());
    while (!in.eof()) {
        const vc_String line = in.getLine();
        if (vc_FileReader::isCommentLine(line))
            continue;
        const std::vector<std::wstring> cells = cellsOf(line.wstr());
        auto* item = new SapExchangeLine();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const vc_String field(c < fields.size() ? fields[c] : std::wstring());
            const std::wstring property = c < properties.size() ? properties[c] : field.wstr();
            vc_TokenString entry;
            if (has(sapAccessRights(field), L'R')) {
                std::wstring value;
                for (wchar_t ch : cells[c])
                    value += ch == L'|' ? std::wstring(L"\r\n") : ch == L'\u00a6' ? std::wstring(L";") : std::wstring(1, ch);
                bool taken = true;
                const vc_TokenString condition(sapAssignmentLine(field));
                if (reference && !condition.isEmpty()) {
                    if (zel_Property* shown = reference->getProperty(zel_UcString(condition.word(2).asWChar()))) {
                        taken = vc_String(shown->displayText().asWChar()) == condition.word(3);
                        reference->deleteProperty(shown);
                    }
                }
                if (taken) {
                    entry.addWord(vc_String(value));
                    entry.addWord(vc_String(property));
                }
            }
            if (c + 1 < cells.size() && c + 1 < properties.size() && properties[c + 1] == L"UNIT") {
                ++c;
                entry.addWord(vc_String());
                entry.addWord(has(sapAccessRights(vc_String(fields[c])), L'R') ? vc_String(cells[c]) : vc_String());
            }
            if (!entry.isEmpty())
                item->append(new vc_TokenString(entry));
        }
        items.append(item);
    }
    return true;
}
