#include "owu_ObjectExport.h"

#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_Split.h"
#include "vc_Text.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

#include <string>

namespace owu_ReportTemplate_cpp {

// The formatted value of the object's property; false when it has none.
bool formattedValue(zel_PropertyObject* object, const vc_String& name, vc_String& value)
{
    zel_OwnedProperty property(object, zel_UcString(name.asWChar()));
    if (!property)
        return false;
    value = vc_String(property->formattedValue().asWChar());
    return true;
}

std::wstring folderOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

void consoleMessage(const wchar_t* key)
{
    zel_ReportScope report(false);
    if (report)
        report->showText(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

}  // namespace owu_ReportTemplate_cpp

bool owu_ObjectExport::readDefinitionLines(const vc_String& path, std::vector<vc_String>& keys,
                                           std::vector<vc_String>& values)
{
    vc_FileReader reader;
    if (!reader.open(path))
        return true;
    while (!reader.eof()) {
        const std::wstring line = reader.getLine().wstr();
        if (line.find(L'[') != std::wstring::npos && line.find(L']') != std::wstring::npos)
            continue;  // a section line
        const std::size_t equals = line.find(L'=');
        if (equals == std::wstring::npos)
            continue;  // one word only
        keys.push_back(vc_upper(vc_String(line.substr(0, equals))));
        values.push_back(vc_String(line.substr(equals + 1)));
    }
    return true;
}

bool owu_ObjectExport::readStartTemplate(const vc_String& name, const vc_String& file, const vc_String& output)
{
    return readDefinition(name, file, output, true);
}

bool owu_ObjectExport::readTemplate(const vc_String& name, const vc_String& file, const vc_String& output)
{
    return readDefinition(name, file, output, false);
}

bool owu_ObjectExport::readStartTemplateForObject(const vc_String& name, const vc_String& file, const vc_String& output,
                                                  zel_PropertyObject* object)
{
    sourceObject = object;
    if (object) {
        reportTools.setProject(object->project());
        exchangeObjectType = vc_String(object->type().asChar());
    }
    return readStartTemplate(name, file, output);
}

bool owu_ObjectExport::readTemplateForObject(const vc_String& name, const vc_String& file, const vc_String& output,
                                             zel_PropertyObject* object)
{
    sourceObject = object;
    if (object) {
        reportTools.setProject(object->project());
        exchangeObjectType = vc_String(object->type().asChar());
    }
    return readTemplate(name, file, output);
}

bool owu_ObjectExport::readDefinition(const vc_String& name, const vc_String& file, const vc_String& output,
                                      bool startTemplate)
{
    using namespace owu_ReportTemplate_cpp;
    reportName = name;
    templateFile = file;
    documentTemplate = file;
    outputFile = output;

    clearDefinition(startTemplate);

    // The path as it is written: the folder may hold it in another letter
    // case than the lower-cased name the export object keeps.
    const vc_String original = file;
    templateFile.toLower();
    const std::wstring marker = startTemplate ? L"start.tpl" : L".tpl";
    const std::size_t at = templateFile.wstr().find(marker, 1);
    if (at == std::wstring::npos)
        return true;

    readDefinitionLines(vc_String(win::PathOnDiskNoCase(original.wstr())), definitionKeys, definitionValues);

    const vc_String semicolon(L";");
    for (std::size_t i = 0; i < definitionKeys.size(); ++i) {
        const std::wstring& key = definitionKeys[i].wstr();
        const vc_String& value = definitionValues[i];
        if (key == L"APP")
            applicationCode = value;

        if (key == L"APP_TEMPLATE") {
            // The template is a file of the definition's folder: a name
            // that leads out of it leaves the definition file itself.
            const std::wstring folder = folderOf(original.wstr());
            const std::wstring confined = folder.empty() ? std::wstring() : win::ConfinePath(folder, value.wstr());
            if (!confined.empty())
                documentTemplate = vc_String(confined);
            continue;
        }
        if (key == L"APP_EXTENTION") {
            documentExtension = value;
            continue;
        }
        if (key == L"APP_PRAEFIX") {
            readFileNamePrefix(value, startTemplate);
            continue;
        }
        if (key == L"APP_OBJECT") {
            documentType = value;
            continue;
        }
        if (key == L"APP_PROPERTY") {
            documentProperties.emplace_back(value, vc_String(L":"));
            continue;
        }
        if (key == L"APP_NOCOUNTER") {
            noCounter = value.asInt() == 1;
            noCounterSetByFile = true;
            continue;
        }
        if (key == L"APP_FORCECOUNTER" && startTemplate) {
            forceCounter = value.asInt() == 1;
            continue;
        }

        if (key == L"QUERY_ON_TABLESELECTION" && startTemplate)
            queryOnSelection = value.asInt() == 1;
        if (key == L"UNIT") {
            unitMode = value;
            continue;
        }
        if (key == L"NAME") {
            reportName = value;
            continue;
        }
        if (key == L"TABLE") {
            tableName = specSheet ? exchangeAttributeNames(value, semicolon) : value;
            continue;
        }
        if (key == L"QUERY") {
            query = value;
            continue;
        }
        if (key == L"SORT") {
            sort.assign(exchangeAttributeNames(value, semicolon));
            continue;
        }
        if (key == L"PROPERTYFILTER") {
            propertyFilter.assign(exchangeAttributeNames(value, vc_String(L",&;")));
            continue;
        }
        if (key == L"HEADER") {
            header.assign(value);
            continue;
        }
        if (key == L"STARTROW") {
            startRow = value;
            continue;
        }
        if (key == L"STARTCOL") {
            startColumn = value;
            continue;
        }
        if (key == L"TITLE") {
            title = value;
            continue;
        }

        if (key == L"NOHEADER" && value == L"1")
            noHeader = true;
        if (key == L"SUM") {
            if (value == L"1")
                sumRows = true;
            continue;
        }
        if (key == L"ADD") {
            // Read as a "," list, so exchanged at ",".
            addColumns.assign(exchangeAttributeNames(value, vc_String(L",")));
            continue;
        }
        if (key == L"SPECSHEET") {
            specSheet = value == L"1";
            if (specSheet && !tableName.isEmpty())
                tableName = exchangeAttributeNames(tableName, semicolon);
            continue;
        }
        if (key == L"OUTPUT" && startTemplate) {
            if (vc_upper(value) == L"PDF")
                pdfOutput = true;
        }
        if (key == L"APP_UNICODE") {
            unicodeOutput = value == L"1";
            continue;
        }
        if (key == L"APP_DOCUMENTGROUP" && startTemplate)
            readDocumentGroup(value);
        if (key == L"EXECUTE_ADDIN_START_SINGLE")
            addInSingle = value;
        if (key == L"EXECUTE_ADDIN_START_MULTI")
            addInMulti = value;
        if (key == L"LOGO" && value == L"1")
            findCompanyLogo();
        if (key == L"SUBQUERY") {
            subQuery = value;
            continue;
        }
        if (key == L"SUBSORT") {
            subSort.assign(exchangeAttributeNames(value, semicolon));
            continue;
        }
        if (key == L"SUBPROPERTYFILTER") {
            subPropertyFilter.assign(exchangeAttributeNames(value, vc_String(L",&;")));
            continue;
        }

        if (!isTableKey(static_cast<int>(i)))
            appendColumnSet(definitionKeys[i], value);
    }
    return true;
}

// What a definition file sets starts from its default before each read.
void owu_ObjectExport::clearDefinition(bool startTemplate)
{
    documentExtension = L"rtf";
    unitMode = L"IMPLICITLY";
    documentType = L"ZEL-REPO";
    for (vc_String* text : {&tableName, &fileNamePrefix, &fileNamePrefixPattern, &query, &startRow, &startColumn,
                            &title, &addInSingle, &addInMulti, &logoFile})
        text->clear();
    addColumns.assign(vc_String());
    sumRows = false;
    specSheet = false;
    if (startTemplate) {
        queryOnSelection = false;
        pdfOutput = false;
    }
    columnSetNames.clear();
    columnSets.clear();
    documentProperties.clear();
    definitionKeys.clear();
    definitionValues.clear();
    noCounterSetByFile = false;
}

// "APP_PRAEFIX": the file name prefix, with the source object's values
// between "$" signs (a start template takes every one, another template the
// first); a value taken makes the name count as numbered.
void owu_ObjectExport::readFileNamePrefix(const vc_String& value, bool startTemplate)
{
    using namespace owu_ReportTemplate_cpp;
    fileNamePrefixPattern = value;
    fileNamePrefix = value;
    if (!sourceObject || value.find(L'$') < 0)
        return;
    const std::vector<std::wstring> words = vc_split(value.wstr(), L'$');
    const std::size_t n = words.size();
    if (startTemplate) {
        std::wstring result;
        for (std::size_t w = 1; w < n; w += 2) {
            result += words[w - 1];
            vc_String property;
            if (formattedValue(sourceObject, vc_String(words[w]), property)) {
                result += property.wstr();
                if (!noCounterSetByFile)
                    noCounter = true;
            } else {
                result += words[w];
            }
        }
        result += words[n - 1];
        fileNamePrefix = vc_String(result);
    } else {
        vc_String property;
        if (formattedValue(sourceObject, vc_String(words[1]), property)) {
            fileNamePrefix = vc_String(words[0] + property.wstr() + (n > 2 ? words[2] : std::wstring()));
            if (!noCounterSetByFile)
                noCounter = true;
        } else if (n >= 2) {
            fileNamePrefix = vc_String(words[1]);
        }
    }
}

// "APP_DOCUMENTGROUP" of a start template: two paths of the same depth,
// with the source object's values between "$" signs; anything else is
// refused with a console message.
void owu_ObjectExport::readDocumentGroup(const vc_String& value)
{
    using namespace owu_ReportTemplate_cpp;
    const vc_TokenString paths(value, vc_String(L";"));
    const int levels0 = vc_TokenString(paths.word(0), vc_String(L"\\")).wordNumber();
    const int levels1 = vc_TokenString(paths.word(1), vc_String(L"\\")).wordNumber();
    if (levels0 == levels1 && levels0 > 0) {
        if (sourceObject && value.find(L'$') >= 0) {
            const std::vector<std::wstring> words = vc_split(value.wstr(), L'$');
            std::wstring result = words[0];
            for (std::size_t w = 1; w + 1 < words.size(); w += 2) {
                vc_String property;
                if (formattedValue(sourceObject, vc_String(words[w]), property))
                    result += property.wstr();
                result += words[w + 1];
            }
            documentGroupStatement.assign(vc_String(result));
        } else {
            documentGroupStatement.assign(value);
        }
    } else {
        documentGroupStatement.assign(vc_String());
        consoleMessage(L"INFO_INVALID_DOCUMENTGROUP_STATEMENT");
    }
}

void owu_ObjectExport::findCompanyLogo()
{
    if (!logoFile.isEmpty())
        return;
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (!project)
        return;
    const vc_String value = project->getPropertyValue(L"COMPANYLOGO");
    if (value.isEmpty())
        return;
    // The logo is a file of the logo folder; a value that leads out of it
    // names no logo.
    const std::wstring folder = vc_Environment::globalCfgPath().wstr() + L"\\ProjectDefaults\\Logos";
    const std::wstring root = win::ToNativePath(folder);
    const std::wstring confined = win::ConfinePath(root, value.wstr());
    if (confined.empty())
        return;
    const std::wstring onDisk = win::ConfinePath(root, win::PathOnDiskNoCase(confined));
    if (!onDisk.empty() && win::FileExists(onDisk))
        logoFile = vc_String(onDisk);
}
