// The catalogue runs of the material exchange: catalogue items chosen by the
// user go to SAP ("MAT") or are looked up there ("ABG"), and what SAP answers
// goes back into the catalogue. The selector library does the choosing and
// the updating; the main view's exchange asks the registered error manager
// instead, whose request writer takes the tag column from the project.

#include "SapMaterialExchange.h"

#include "CatalogSelectorLibrary.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_FileWriter.h"
#include "zel_ErrorManager.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <string>
#include <vector>

namespace {

constexpr int kExportMode = 0;
constexpr int kImportMode = 1;

std::vector<std::wstring> splitKeepingEmpty(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        words.push_back(text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
        if (at == std::wstring::npos)
            return words;
        start = at + 1;
    }
}

std::wstring joined(const std::vector<std::wstring>& words, const std::wstring& joiner)
{
    std::wstring text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i ? joiner : std::wstring()) + words[i];
    return text;
}

std::wstring trimmed(const std::wstring& text)
{
    vc_String value(text);
    return value.trim().wstr();
}

// "999999999" stands for no value.
std::wstring withoutEmptyMark(const std::wstring& text)
{
    return text == L"999999999" ? std::wstring() : text;
}

// A line break travels as "|", a ";" inside a value as "¦".
std::wstring escapedCell(const std::wstring& value)
{
    return joined(splitKeepingEmpty(joined(splitKeepingEmpty(value, L'\n'), L"|"), L';'), L"\u00a6");
}

bool hasLetter(const vc_String& letters, wchar_t letter)
{
    vc_String upper(letters);
    return upper.toUpper().find(letter) >= 0;
}

// The last entry of the item for the property name.
const vc_TokenString* entryFor(const SapExchangeLine& item, const std::wstring& property)
{
    const vc_TokenString* found = nullptr;
    for (uint32_t i = 0; i < item.count(); ++i)
        if (const vc_TokenString* entry = item.at(i); entry && entry->word(1).wstr() == property)
            found = entry;
    return found;
}

// The user data every catalogue call hands on.
struct SelectorUser {
    vc_Collection<vc_String>* rights1 = nullptr;
    vc_Collection<vc_String>* rights2 = nullptr;
    zel_UcString name;
    std::wstring uid;
    vc_TokenString* tokens = nullptr;

    SelectorUser()
    {
        ow_GlobalContext& context = ow_GlobalContext::instance();
        context.rightLists(rights1, rights2);
        name = context.currentUserName();
        uid = context.currentUserUid() ? context.currentUserUid() : L"";
        tokens = &context.selectorTokens();
    }
};

}  // namespace

bool SapMaterialExchange::exportMaterialsToSap()
{
    return runCatalogExchange(kExportMode, false);
}

bool SapMaterialExchange::importMaterialsFromSap()
{
    return runCatalogExchange(kImportMode, false);
}

bool SapMaterialExchange::exportMaterialsToSapViaErrorManager()
{
    return runCatalogExchange(kExportMode, true);
}

bool SapMaterialExchange::importMaterialsFromSapViaErrorManager()
{
    return runCatalogExchange(kImportMode, true);
}

bool SapMaterialExchange::runCatalogExchange(int runMode, bool viaErrorManager)
{
    vc_String parameterFile, fields, requestFile, resultFile, assignFile, defaultFile, configFile;
    if (!readSapParameterFile(runMode, parameterFile, fields, requestFile, resultFile, assignFile, defaultFile,
                              configFile))
        return false;
    readAssignTable(assignFile);
    readDefaultTable(defaultFile);
    readConfigTable(configFile);

    // The import asks the selector for the values SAP is to look up, in the
    // language of the user; the export takes every value of an item.
    const bool import = runMode == kImportMode;
    vc_TokenString fieldList;
    for (const std::wstring& field : splitKeepingEmpty(fields.wstr(), L';'))
        fieldList.addWord(sapPropertyName(vc_String(field)));
    const vc_String language = import ? vc_Environment::language() : vc_String();
    const vc_TokenString* askedFields = import ? &fieldList : nullptr;

    SelectorUser user;
    SapItemList items(100000);
    vc_Collection<vc_TokenString> preset;
    int chosen = 0;
    if (viaErrorManager) {
        if (zel_ErrorManager* manager = ow_GlobalContext::instance().errorManager())
            chosen = manager->selectCatalogItems(vc_String(L"*"), vc_String(L"*"), preset, items, user.rights1,
                                                 user.rights2, user.name, user.uid.c_str(), *user.tokens, language,
                                                 askedFields);
    } else {
        chosen = mfc_quickMultiSelektor(L"*", L"*", preset, items, user.rights1, user.rights2, user.name.asWChar(),
                                        user.uid.c_str(), *user.tokens, language.asWChar(), askedFields);
    }
    if (chosen == 0) {
        clearItems(items);
        return false;
    }

    const bool written = viaErrorManager
                             ? writeTaggedMaterialRequest(runMode, nullptr, requestFile, fields, items)
                             : writeMaterialRequest(runMode, nullptr, requestFile, fields, items);
    clearItems(items);
    if (!written)
        return false;
    if (!runBridge(parameterFile, vc_String(import ? L"ABG" : L"MAT"), false))
        return false;
    if (!readMaterialResult(runMode, nullptr, resultFile, items)) {
        clearItems(items);
        return false;
    }

    int updated = 0;
    if (viaErrorManager) {
        if (zel_ErrorManager* manager = ow_GlobalContext::instance().errorManager())
            updated = manager->updateCatalogData(vc_String(L"*"), items, 0, vc_String(L"ITEMKEY"), user.rights1,
                                                 user.rights2, user.name, user.uid.c_str(), *user.tokens);
    } else {
        updated = mfc_updateCatalogData(L"*", items, 0, L"ITEMKEY", user.rights1, user.rights2, user.name.asWChar(),
                                        user.uid.c_str(), *user.tokens);
    }
    clearItems(items);
    return updated != 0;
}

bool SapMaterialExchange::writeTaggedMaterialRequest(int runMode, zel_PropertyObject* project, const vc_String& file,
                                                     const vc_String& fields, const SapItemList& items)
{
    std::wstring tag = L"PLANT_BMK";
    if (project) {
        const vc_String tagging = project->getPropertyValue(L"SAP_TAGGING");
        if (!tagging.isEmpty())
            tag = tagging.wstr();
    }

    vc_FileWriter out;
    if (!out.openReplacing(file, false))
        return false;

    const std::vector<std::wstring> columns = splitKeepingEmpty(fields.wstr(), L';');
    const std::size_t count = columns.size();
    std::vector<std::wstring> properties;
    int matnrColumn = -1, tagColumn = -1, orderTextColumn = -1;
    for (std::size_t c = 0; c < count; ++c) {
        properties.push_back(sapPropertyName(vc_String(columns[c])).wstr());
        if (columns[c] == L"MATNR")
            matnrColumn = int(c);
        if (properties[c] == tag)
            tagColumn = int(c);
        if (properties[c] == L"SAP_ORDERTEXT")
            orderTextColumn = int(c);
    }
    bool ok = out.writeLine(fields);

    int lineNumber = 1;
    for (uint32_t i = 0; i < items.count(); ++i) {
        const SapExchangeLine* item = items.at(i);
        std::vector<std::wstring> cells(count);
        for (std::size_t c = 0; c < count; ++c) {
            const vc_String field(columns[c]);
            const vc_String letters = sapAccessRights(field);
            const vc_TokenString* entry = item ? entryFor(*item, properties[c]) : nullptr;
            std::wstring cell;
            if (entry && hasLetter(letters, L'W'))
                cell = withoutEmptyMark(trimmed(escapedCell(entry->word(0).wstr())));
            if (cell.empty() && hasLetter(letters, L'D'))
                cell = sapDefaultValue(field).wstr();
            cells[c] = cell;

            std::size_t filled = c;
            if (c + 1 < count && properties[c + 1] == L"UNIT") {
                filled = c + 1;
                const vc_String unitField(columns[filled]);
                const vc_String unitLetters = sapAccessRights(unitField);
                std::wstring unit;
                if (entry && hasLetter(unitLetters, L'W'))
                    unit = withoutEmptyMark(trimmed(entry->word(3).wstr()));
                if (unit.empty() && hasLetter(unitLetters, L'D'))
                    unit = sapDefaultValue(unitField).wstr();
                cells[filled] = unit;
            }
            const std::wstring number = std::to_wstring(lineNumber);
            const std::wstring& filledField = columns[filled];
            if (runMode == 16 && filledField == L"EIKTXD")
                cells[filled] = number + L"D";
            else if (runMode == 16 && filledField == L"EIKTXE")
                cells[filled] = number + L"E";
            else if ((runMode == 16 || runMode == 2) && filledField == L"POTX1")
                cells[filled] = number;
            c = filled;
        }
        if (runMode == 8 && tagColumn >= 0) {
            const std::wstring markings = cells[std::size_t(tagColumn)];
            cells[std::size_t(tagColumn)] = L"*";
            if (orderTextColumn >= 0) {
                std::wstring& text = cells[std::size_t(orderTextColumn)];
                if (!text.empty())
                    text += L"||";
                text += L"G\u00fcltig f\u00fcr Kennzeichnungsnummern: " + markings;
            }
        }
        if ((runMode == 1 || runMode == 64) && matnrColumn >= 0 && cells[std::size_t(matnrColumn)].empty())
            continue;
        ok = out.writeLine(vc_String(joined(cells, L";"))) && ok;
        ++lineNumber;
    }
    return out.close() && ok;
}
