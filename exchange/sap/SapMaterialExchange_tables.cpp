// The three exchange tables of the material-side SAP runs (assignment,
// default and configuration), the look-ups over them and the settings
// these runs read besides their parameter files.

#include "SapMaterialExchange.h"

#include "ErpLineTable.h"
#include "vc_Environment.h"
#include "vc_Settings.h"

namespace SapMaterialExchange_tables_cpp {

// A table is loaded from its setting only while it holds no line: a table
// the run loaded from its parameter file is never replaced behind its back,
// and an empty one is tried again by every look-up.
vc_Collection<vc_TokenString>& loaded(vc_Collection<vc_TokenString>& table, const vc_PathSetting& setting)
{
    if (table.count() == 0)
        ErpLineTable::read(table, setting.text());
    return table;
}

void readTable(vc_Collection<vc_TokenString>& table, const vc_String& file, const vc_PathSetting& setting)
{
    ErpLineTable::read(table, file.isEmpty() ? setting.text() : file);
}

}  // namespace SapMaterialExchange_tables_cpp

vc_String SapMaterialExchange::sapSetting(const wchar_t* key)
{
    return vc_Environment::getEntry(vc_String(L"SAP-INITIALISIERUNG"), vc_String(key));
}

void SapMaterialExchange::readAssignTable(const vc_String& file)
{
    using namespace SapMaterialExchange_tables_cpp;
    readTable(assignTable, file, settings::SapAssignFile);
}

void SapMaterialExchange::readDefaultTable(const vc_String& file)
{
    using namespace SapMaterialExchange_tables_cpp;
    readTable(defaultTable, file, settings::SapDefaultFile);
}

void SapMaterialExchange::readConfigTable(const vc_String& file)
{
    using namespace SapMaterialExchange_tables_cpp;
    readTable(configTable, file, settings::SapConfigFile);
}

vc_String SapMaterialExchange::sapAssignmentLine(const vc_String& sapField)
{
    using namespace SapMaterialExchange_tables_cpp;
    const vc_TokenString* line = ErpLineTable::findLine(loaded(assignTable, settings::SapAssignFile), 1, sapField);
    if (line && line->wordNumber() >= 3)
        return vc_String(line->wstr());
    return vc_String();
}

vc_String SapMaterialExchange::sapPropertyName(const vc_String& sapField)
{
    using namespace SapMaterialExchange_tables_cpp;
    // "INTERN:name" names a property directly: the name stands for the
    // field both as the key and as the answer without an assignment.
    vc_String field = sapField;
    if (sapField.find(L':') >= 0) {
        const vc_TokenString parts(sapField, vc_String(L":"));
        if (parts.word(0) == L"INTERN")
            field = parts.word(1);
    }
    if (const vc_TokenString* line = ErpLineTable::findLine(loaded(assignTable, settings::SapAssignFile), 1, field))
        return line->word(0);
    return field;
}

vc_String SapMaterialExchange::sapFieldName(const vc_String& propertyName)
{
    using namespace SapMaterialExchange_tables_cpp;
    if (const vc_TokenString* line =
            ErpLineTable::findLine(loaded(assignTable, settings::SapAssignFile), 0, propertyName))
        return line->word(1);
    return propertyName;
}

vc_String SapMaterialExchange::sapDefaultValue(const vc_String& sapField)
{
    using namespace SapMaterialExchange_tables_cpp;
    if (const vc_TokenString* line =
            ErpLineTable::findLine(loaded(defaultTable, settings::SapDefaultFile), 0, sapField))
        return line->word(1);
    return vc_String();
}

vc_String SapMaterialExchange::sapAccessRights(const vc_String& sapField)
{
    using namespace SapMaterialExchange_tables_cpp;
    if (const vc_TokenString* line = ErpLineTable::findLine(loaded(configTable, settings::SapConfigFile), 0, sapField))
        return line->word(1);
    return vc_String(L"RWD");
}

vc_String SapMaterialExchange::sapLogin()
{
    using namespace SapMaterialExchange_tables_cpp;
    return settings::SapLogin.text();
}

bool SapMaterialExchange::isSapOn()
{
    using namespace SapMaterialExchange_tables_cpp;
    return settings::SapOn.on();
}
