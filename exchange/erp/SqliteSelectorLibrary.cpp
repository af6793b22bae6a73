// SqliteSelectorLibrary: the selector library's calls answered from the SQLite catalogue.

#include "SqliteSelectorLibrary.h"

#include "ErpLineTable.h"
#include "InstallationCatalogue.h"
#include "SqliteCatalog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

namespace {

const std::wstring kGuid = L"CATALOG_GUID";
const std::wstring kConfigGuid = L"CFGGUID";
const std::wstring kStamp = L"CATALOG_TIMESTAMP";
const std::wstring kItemId = L"KMST_ITEMID";

enum UpdateBits { kNoEntry = 1, kNoConfiguration = 2, kConfigurationWithoutEntry = 4, kOtherStamp = 8 };

std::wstring textAt(const vc_Collection<vc_String>& list, uint32_t index)
{
    const vc_String* text = list.at(index);
    return text ? text->wstr() : std::wstring();
}

// A time stamp (UTC, to the millisecond) that differs from the entry's old one.
std::wstring newStamp(const std::wstring& old)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long millis =
        long(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    wchar_t text[40];
    std::swprintf(text, 40, L"%04d%02d%02d%02d%02d%02d.%03ld", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                  parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
    std::wstring stamp = text;
    while (stamp == old)
        stamp += L"1";
    return stamp;
}

void setWord0(vc_TokenString& stamp, const std::wstring& value)
{
    if (!stamp.replaceWord(0, vc_String(value)))
        stamp.assign(vc_String(value));
}

CatalogueChoiceDialog* g_choiceDialog = nullptr;

// One chosen entry as the library's item: an entry per value, or per field asked for.
vc_Collection<vc_TokenString>* itemOf(const SqliteCatalog::Values& values, const vc_TokenString* fields)
{
    auto* item = new vc_Collection<vc_TokenString>();
    auto add = [item](const std::wstring& value, const std::wstring& name) {
        item->append(ErpLineTable::peerEntry({vc_String(value), vc_String(name)}));
    };
    if (!fields) {
        for (const auto& [name, value] : values)
            add(value, name);
        return item;
    }
    for (int w = 0; w < fields->wordNumber(); ++w) {
        const std::wstring field = fields->word(w).wstr();
        for (const auto& [name, value] : values)
            if (!field.empty() && name == field) {
                add(value, name);
                break;
            }
    }
    return item;
}

}  // namespace

void CatalogueChoiceDialog::install(CatalogueChoiceDialog* dialog)
{
    g_choiceDialog = dialog;
}

CatalogueChoiceDialog* CatalogueChoiceDialog::installed()
{
    return g_choiceDialog;
}

SqliteSelectorLibrary& SqliteSelectorLibrary::installation()
{
    static SqliteSelectorLibrary library;
    return library;
}

SqliteCatalog* SqliteSelectorLibrary::current() const
{
    if (!m_fixed)
        return InstallationCatalogue::instance().catalogue();
    return m_fixed->isOpen() ? m_fixed : nullptr;
}

int SqliteSelectorLibrary::getCvcTimeStamps(const wchar_t* catalogId, const vc_Collection<vc_String>& entryIds,
                                            const vc_Collection<vc_String>& typeCodes,
                                            const CatalogSelectorUser& /*user*/, vc_Collection<vc_String>& stamps)
{
    SqliteCatalog* open = current();
    if (!open)
        return 1;
    SqliteCatalog& catalog = *open;
    for (uint32_t i = 0; i < entryIds.count(); ++i) {
        const std::wstring id = textAt(entryIds, i);
        const std::wstring type = textAt(typeCodes, i);
        long long entry = catalog.findEntryByValue(catalogId, type, kGuid, id);
        const std::size_t colon = id.find(L':');
        if (!entry && colon != std::wstring::npos && colon > 0)
            entry = catalog.findEntryByValue(catalogId, type, id.substr(0, colon), id.substr(colon + 1));
        std::wstring stamp;
        if (entry)
            catalog.findValue(entry, kStamp, stamp);
        stamps.append(new vc_String(stamp));
    }
    return 0;
}

int SqliteSelectorLibrary::updateCatalogObjects(const wchar_t* catalogId, const vc_Collection<vc_String>& keys,
                                                const vc_Collection<vc_String>& typeCodes,
                                                const vc_Collection<vc_Collection<vc_TokenString>>& rows,
                                                const CatalogSelectorUser& /*user*/,
                                                vc_Collection<vc_TokenString>& stamps)
{
    SqliteCatalog* open = current();
    if (!open)
        return kNoEntry;
    SqliteCatalog& catalog = *open;
    int result = 0;
    // Entries this call changed, with the stamp they had before: the objects of a sum row share one entry.
    std::map<long long, std::wstring> changedHere;
    for (uint32_t i = 0; i < keys.count(); ++i) {
        const std::wstring key = textAt(keys, i);
        const std::wstring type = textAt(typeCodes, i);
        vc_TokenString* stamp = stamps.at(i);
        const std::size_t equals = key.find(L'=');
        const std::wstring name = equals == std::wstring::npos ? key : key.substr(0, equals);
        const std::wstring value = equals == std::wstring::npos ? std::wstring() : key.substr(equals + 1);
        const bool configuration = name == kConfigGuid;
        const long long entry = (configuration || name == kGuid) && !value.empty()
                                    ? catalog.findEntryByValue(catalogId, type, name, value)
                                    : 0;
        if (!entry) {
            result |= configuration ? kNoConfiguration : kNoEntry;
            continue;
        }
        if (configuration && stamp) {
            const std::wstring configured = stamp->word(1).wstr();
            if (!configured.empty() && !catalog.findEntryByValue(catalogId, L"", kGuid, configured)) {
                result |= kConfigurationWithoutEntry;
                continue;
            }
        }
        std::wstring current;
        catalog.findValue(entry, kStamp, current);
        const std::wstring objectStamp = stamp ? stamp->word(0).wstr() : std::wstring();
        const auto earlier = changedHere.find(entry);
        const bool tookThisCall = earlier != changedHere.end() && earlier->second == objectStamp;
        if (!current.empty() && objectStamp != current && !tookThisCall) {
            result |= kOtherStamp;
            continue;
        }
        SqliteCatalog::Values changed;
        if (const vc_Collection<vc_TokenString>* objectRows = rows.at(i)) {
            for (uint32_t r = 0; r < objectRows->count(); ++r) {
                const vc_TokenString* row = objectRows->at(r);
                if (!row || row->word(0).wstr().empty())
                    continue;
                std::wstring old;
                const std::wstring newValue = row->word(1).wstr();
                if (!catalog.findValue(entry, row->word(0).wstr(), old) || old != newValue)
                    changed.emplace_back(row->word(0).wstr(), newValue);
            }
        }
        if (changed.empty()) {
            if (stamp && tookThisCall)
                setWord0(*stamp, current);
            continue;
        }
        const std::wstring stampText = newStamp(current);
        changed.emplace_back(kStamp, stampText);
        if (!catalog.setEntryValues(entry, changed)) {
            result |= kNoEntry;
            continue;
        }
        changedHere.emplace(entry, tookThisCall ? earlier->second : current);
        if (stamp)
            setWord0(*stamp, stampText);
    }
    return result;
}

int SqliteSelectorLibrary::updateMovexItemId(const wchar_t* catalogId, const vc_Collection<vc_String>& entryIds,
                                             const vc_Collection<vc_String>& typeCodes,
                                             const CatalogSelectorUser& /*user*/,
                                             const vc_Collection<vc_String>& itemNumbers)
{
    SqliteCatalog* open = current();
    if (!open)
        return int(entryIds.count());
    SqliteCatalog& catalog = *open;
    int missing = 0;
    for (uint32_t i = 0; i < entryIds.count(); ++i) {
        const long long entry = catalog.findEntryByValue(catalogId, textAt(typeCodes, i), kGuid, textAt(entryIds, i));
        if (!entry || !catalog.setEntryValues(entry, {{kItemId, textAt(itemNumbers, i)}}))
            ++missing;
    }
    return missing;
}

int SqliteSelectorLibrary::quickMultiSelect(const wchar_t* /*filter1*/, const wchar_t* /*filter2*/,
                                            const vc_Collection<vc_TokenString>& /*preset*/,
                                            vc_Collection<vc_Collection<vc_TokenString>>& items,
                                            const CatalogSelectorUser& /*user*/, const wchar_t* /*language*/,
                                            const vc_TokenString* fields)
{
    CatalogueChoiceDialog* dialog = g_choiceDialog;
    SqliteCatalog* open = dialog ? current() : nullptr;
    if (!open)
        return 0;
    int handed = 0;
    for (const long long entry : dialog->chooseEntries(*open)) {
        const SqliteCatalog::Values values = open->entryValues(entry);
        if (values.empty())
            continue;
        items.append(itemOf(values, fields));
        ++handed;
    }
    return handed;
}

int SqliteSelectorLibrary::updateCatalogData(const wchar_t* filter,
                                             const vc_Collection<vc_Collection<vc_TokenString>>& items, int /*flag*/,
                                             const wchar_t* keyField, const CatalogSelectorUser& /*user*/)
{
    SqliteCatalog* open = current();
    if (!open)
        return 0;
    SqliteCatalog& catalog = *open;
    const std::wstring key = keyField ? keyField : L"";
    bool all = true;
    for (uint32_t i = 0; i < items.count(); ++i) {
        const vc_Collection<vc_TokenString>* item = items.at(i);
        if (!item)
            continue;
        std::wstring keyValue;
        SqliteCatalog::Values values;
        for (uint32_t e = 0; e < item->count(); ++e) {
            const vc_TokenString* entry = item->at(e);
            const std::wstring name = entry ? entry->word(1).wstr() : std::wstring();
            if (name.empty())
                continue;
            if (name == key)
                keyValue = entry->word(0).wstr();
            else
                values.emplace_back(name, entry->word(0).wstr());
        }
        const long long found = keyValue.empty() ? 0 : catalog.findEntryByValue(filter, L"", key, keyValue);
        if (!found) {
            all = false;
            continue;
        }
        SqliteCatalog::Values changed;
        for (const auto& [name, value] : values) {
            std::wstring old;
            if (!catalog.findValue(found, name, old) || old != value)
                changed.emplace_back(name, value);
        }
        if (changed.empty())
            continue;
        std::wstring stamp;
        catalog.findValue(found, kStamp, stamp);
        changed.emplace_back(kStamp, newStamp(stamp));
        if (!catalog.setEntryValues(found, changed))
            all = false;
    }
    return all ? 1 : 0;
}
