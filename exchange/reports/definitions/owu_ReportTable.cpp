#include "owu_ObjectExport.h"

#include "vc_Environment.h"
#include "win_file.h"
#include "zel_PropertyObject.h"

#include <string>

namespace owu_ReportTable_cpp {

const wchar_t* const kTablePrefixes[] = {L"QUERY_",    L"TABLE_",          L"UNIT_",   L"NAME_",
                                         L"SORT_",     L"PROPERTYFILTER_", L"HEADER_", L"STARTROW_",
                                         L"STARTCOL_", L"STANDARD_",       L"SUM_",    L"ADD_"};

bool startsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

vc_String numbered(const wchar_t* key, int n)
{
    return vc_String(std::wstring(key) + L"_" + std::to_wstring(n));
}

void withoutWords(const vc_TokenString& set, std::vector<vc_String>& columns)
{
    const int words = set.wordNumber();
    for (int i = 0; i < words; ++i) {
        vc_String word = set.word(i);
        if (word == L"P_loid" || word == L"SUM")
            continue;
        columns.push_back(word);
    }
}

bool patternExists(const vc_String& pattern)
{
    if (pattern.isEmpty())
        return false;
    const std::wstring path = pattern.wstr();
    if (path.find_first_of(L"*?") == std::wstring::npos)
        return win::FileExists(path) || win::DirectoryExists(path);
    return !win::FindFiles(path).empty();
}

}  // namespace owu_ReportTable_cpp

int owu_ObjectExport::findDefinitionKey(const vc_String& key) const
{
    for (std::size_t i = 0; i < definitionKeys.size(); ++i)
        if (definitionKeys[i].wstr() == key.wstr())
            return static_cast<int>(i);
    return -1;
}

bool owu_ObjectExport::isTableKeyText(const vc_String& key)
{
    for (const wchar_t* prefix : owu_ReportTable_cpp::kTablePrefixes)
        if (owu_ReportTable_cpp::startsWith(key.wstr(), prefix))
            return true;
    return false;
}

bool owu_ObjectExport::isTableKey(int index) const
{
    if (index < 0 || index >= static_cast<int>(definitionKeys.size()))
        return false;
    return isTableKeyText(definitionKeys[static_cast<std::size_t>(index)]);
}

vc_String owu_ObjectExport::exchangeAttributeNames(const vc_String& value, const vc_String& separators)
{
    // Walks the text once: every word between separators is exchanged, the
    // separators stay as they were.
    const std::wstring& text = value.wstr();
    const std::wstring& seps = separators.wstr();
    std::wstring result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of(seps, start);
        const std::wstring word = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        vc_String exchanged =
            word.empty() ? vc_String()
                         : reportTools.exchangeName(vc_String(word), exchangeObjectType, vc_String(L"REPORT"), 1);
        if (!word.empty() && (translationMode == 0 || translationMode == 3))
            exchanged = translator.translatedPropertyName(exchangeObjectType, exchanged);
        result += word.empty() ? word : exchanged.wstr();
        if (end == std::wstring::npos)
            break;
        result += text[end];
        start = end + 1;
    }
    return vc_String(result);
}

vc_String owu_ObjectExport::noteColumnSetName(const vc_String& name)
{
    if (!(name == L"STANDARD"))
        exchangeObjectType = name;
    return name;
}

void owu_ObjectExport::appendColumnSet(const vc_String& name, const vc_String& value)
{
    columnSetNames.push_back(noteColumnSetName(name));
    columnSets.emplace_back(exchangeAttributeNames(value, vc_String(L";")), vc_String(L";"));
}

void owu_ObjectExport::recutColumnSets(int n, const vc_String& standardValue)
{
    // The sets behind the previous table's "STANDARD" set were that table's;
    // sets carrying a table suffix stay for the tables they name.
    std::size_t lastStandard = columnSetNames.size();
    for (std::size_t i = columnSetNames.size(); i-- > 0;)
        if (columnSetNames[i] == L"STANDARD") {
            lastStandard = i;
            break;
        }
    if (lastStandard < columnSetNames.size()) {
        std::size_t kept = lastStandard;
        for (std::size_t i = lastStandard; i < columnSetNames.size(); ++i) {
            if (columnSetNames[i].find(L'_') < 0)
                continue;
            if (kept != i) {
                columnSetNames[kept] = columnSetNames[i];
                columnSets[kept] = columnSets[i];
            }
            ++kept;
        }
        columnSetNames.resize(kept);
        columnSets.resize(kept);
    }
    appendColumnSet(vc_String(L"STANDARD"), standardValue);
    const std::wstring suffix = L"_" + std::to_wstring(n);
    const std::size_t sets = columnSetNames.size();
    for (std::size_t i = 0; i < sets; ++i) {
        const std::wstring& name = columnSetNames[i].wstr();
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            columnSetNames.push_back(vc_String(name.substr(0, name.size() - suffix.size())));
            vc_TokenString copy = columnSets[i];
            columnSets.push_back(copy);
        }
    }
}

bool owu_ObjectExport::loadTableDefinition(int n)
{
    using owu_ReportTable_cpp::numbered;
    noHeader = false;
    sumRows = false;
    specSheet = false;
    addColumns.assign(vc_String());
    addInSingle.clear();
    addInMulti.clear();

    const int queryAt = findDefinitionKey(numbered(L"QUERY", n));
    if (queryAt < 0)
        return false;
    query = definitionValues[static_cast<std::size_t>(queryAt)];

    auto valueOf = [&](const wchar_t* key, vc_String& value) {
        const int at = findDefinitionKey(numbered(key, n));
        if (at < 0)
            return false;
        value = definitionValues[static_cast<std::size_t>(at)];
        return true;
    };
    const vc_String semicolon(L";");
    vc_String value;
    if (valueOf(L"SUBQUERY", value))
        subQuery = value;
    if (valueOf(L"TABLE", value))
        tableName = value;
    if (valueOf(L"UNIT", value))
        unitMode = value;
    if (valueOf(L"NAME", value))
        reportName = value;
    if (valueOf(L"SORT", value))
        sort.assign(exchangeAttributeNames(value, semicolon));
    if (valueOf(L"SUBSORT", value))
        subSort.assign(exchangeAttributeNames(value, semicolon));
    if (valueOf(L"SUM", value))
        sumRows = value == L"1";
    // The columns are read as a "," list, so they are exchanged word by word
    // at ",": exchanged at ";" a list of two columns would pass as one name.
    if (valueOf(L"ADD", value))
        addColumns.assign(exchangeAttributeNames(value, vc_String(L",")));
    if (valueOf(L"SPECSHEET", value)) {
        specSheet = value == L"1";
        if (specSheet && !tableName.isEmpty())
            tableName = exchangeAttributeNames(tableName, semicolon);
    }
    if (valueOf(L"PROPERTYFILTER", value))
        propertyFilter.assign(exchangeAttributeNames(value, semicolon));
    if (valueOf(L"SUBPROPERTYFILTER", value))
        subPropertyFilter.assign(exchangeAttributeNames(value, semicolon));
    if (valueOf(L"HEADER", value))
        header.assign(value);
    if (valueOf(L"STARTROW", value))
        startRow = value;
    if (valueOf(L"STARTCOL", value))
        startColumn = value;
    if (valueOf(L"TITLE", value))
        title = value;
    if (valueOf(L"NOHEADER", value) && value == L"1")
        noHeader = true;

    logoFile.clear();
    if (valueOf(L"LOGO", value) && value == L"1")
        findCompanyLogo();
    if (valueOf(L"EXECUTE_ADDIN_START_SINGLE", value))
        addInSingle = value;
    if (valueOf(L"EXECUTE_ADDIN_START_MULTI", value))
        addInMulti = value;
    if (valueOf(L"STANDARD", value))
        recutColumnSets(n, value);
    return true;
}

std::vector<vc_String> owu_ObjectExport::rowColumns(const zel_String& typeCode, int tableNumber) const
{
    const std::wstring suffix = L"_" + std::to_wstring(tableNumber - 1);
    const std::wstring type = vc_String(typeCode.asChar()).wstr();
    std::vector<vc_String> columns;
    for (std::size_t i = 0; i < columnSetNames.size(); ++i) {
        const std::wstring& name = columnSetNames[i].wstr();
        if (name == type || name == type + suffix) {
            owu_ReportTable_cpp::withoutWords(columnSets[i], columns);
            return columns;
        }
    }
    for (std::size_t i = columnSetNames.size(); i-- > 0;) {
        const std::wstring& name = columnSetNames[i].wstr();
        if (name == L"STANDARD" || name == L"STANDARD" + suffix) {
            owu_ReportTable_cpp::withoutWords(columnSets[i], columns);
            return columns;
        }
    }
    return columns;
}

bool owu_ObjectExport::isApplicationAvailable() const
{
    if (applicationCode.isEmpty())
        return false;
    if (owu_ReportTable_cpp::patternExists(applicationCode))
        return true;
    const vc_String program = vc_Environment::getEntry(applicationCode, vc_String(L"APP"));
    return !program.isEmpty() && owu_ReportTable_cpp::patternExists(program);
}
