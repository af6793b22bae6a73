// The encodings of the check-out change lists: references, link values and
// change texts (see the header).

#include "ow_CheckEntries.h"

#include <cstdlib>
#include <cstring>

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

namespace ow_check {

static_assert(sizeof(o_double) == sizeof(Ref), "a reference fills the 8-byte field");

Ref refFromField(const o_double& field)
{
    Ref ref = 0;
    std::memcpy(&ref, &field, sizeof ref);
    return ref;
}

o_double fieldFromRef(Ref ref)
{
    o_double field;
    std::memcpy(&field, &ref, sizeof field);
    return field;
}

zel_PropertyObject* objectOfRef(Ref ref)
{
    if (ref == 0)
        return nullptr;
    try {
        zel_PersistentObject* found =
            getDatabaseMgr()->getDatabase()->objectFromUid(uint32_t(firstWord(ref)), uint32_t(secondWord(ref)));
        if (found && found->is_instance_of(PClassObject<zel_PropertyObject>::Pointer()))
            return static_cast<zel_PropertyObject*>(found);
    } catch (...) {
    }
    return nullptr;
}

Ref sourceRefOf(const zel_PropertyObject& object)
{
    return refOfWords(object.loid1(), object.loid2());
}

Ref ownRefOf(zel_PropertyObject& object)
{
    return object.databaseLoid();
}

o_2b encodeLink(int kindWithFlags, bool removed)
{
    // Only the kinds and flags of the lists: everything fits in 15 bits.
    const int magnitude = kindWithFlags & 0x7fff;
    return o_2b(removed ? -magnitude : magnitude);
}

int linkMagnitude(o_2b value)
{
    return std::abs(int(value));
}

int linkKindOf(o_2b value)
{
    return linkMagnitude(value) & ~(kOneToManyFlag | kOneToOneFlag | kOldOneToOneFlag);
}

bool isRemoval(o_2b value)
{
    return value <= 0;
}

namespace {
CardinalityLookup g_cardinality = nullptr;
}

void reportKey(const char* key, const char* unit, int line)
{
    zel_ReportScope scope(true);
    if (!scope)
        return;
    const std::wstring text = std::wstring(zel_LangInterface::langStr(vc_String(key)).asWChar()) + L"  ( " +
                              vc_String(unit).asWChar() + L" / " + std::to_wstring(line) + L" )";
    scope->report(zel_UcString(text.c_str()));
}

CardinalityLookup setCardinalityLookup(CardinalityLookup lookup)
{
    CardinalityLookup previous = g_cardinality;
    g_cardinality = lookup;
    return previous;
}

LinkRule linkRuleOf(zel_PropertyObject* major, zel_PropertyObject* sub)
{
    if (!g_cardinality || !major || !sub)
        return {};
    return g_cardinality(major->type().asChar(), sub->type().asChar());
}

int cardinalityFlag(zel_PropertyObject* major, zel_PropertyObject* sub)
{
    const std::string text = linkRuleOf(major, sub).cardinality;
    if (text == "1:n")
        return kOneToManyFlag;
    if (text == "1:1")
        return kOneToOneFlag;
    return 0;
}

bool hasCardinalityFlag(o_2b value)
{
    return (linkMagnitude(value) & (kOneToManyFlag | kOneToOneFlag)) != 0;
}

bool namesType(const std::string& majorTypes, const std::string& type)
{
    if (type.empty())
        return false;
    std::size_t from = 0;
    while (from <= majorTypes.size()) {
        std::size_t to = majorTypes.find(',', from);
        if (to == std::string::npos)
            to = majorTypes.size();
        std::size_t first = from;
        std::size_t last = to;
        while (first < last && majorTypes[first] == ' ')
            ++first;
        while (last > first && majorTypes[last - 1] == ' ')
            --last;
        if (majorTypes.compare(first, last - first, type) == 0)
            return true;
        from = to + 1;
    }
    return false;
}

std::wstring escapeValue(const std::wstring& value)
{
    std::wstring out;
    out.reserve(value.size());
    for (wchar_t c : value) {
        if (c == L'%')
            out += L"%25";
        else if (c == L'|')
            out += L"%7C";
        else
            out += c;
    }
    return out;
}

std::wstring unescapeValue(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 2 < text.size()) {
            const std::wstring code = text.substr(i + 1, 2);
            if (code == L"25") {
                out += L'%';
                i += 2;
                continue;
            }
            if (code == L"7C" || code == L"7c") {
                out += L'|';
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::wstring composeChange(const std::wstring& name, const std::wstring& oldValue, const std::wstring& newValue)
{
    return escapeValue(name) + L"|" + escapeValue(oldValue) + L"|" + escapeValue(newValue);
}

bool parseChange(const std::wstring& text, std::wstring& name, std::wstring& oldValue, std::wstring& newValue)
{
    name.clear();
    oldValue.clear();
    newValue.clear();
    const std::size_t first = text.find(L'|');
    name = unescapeValue(text.substr(0, first));
    if (first == std::wstring::npos)
        return false;
    const std::size_t second = text.find(L'|', first + 1);
    oldValue =
        unescapeValue(text.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1));
    if (second == std::wstring::npos)
        return false;
    // A "|" after the third word can only come from an unescaped old text:
    // the rest belongs to the new value.
    newValue = unescapeValue(text.substr(second + 1));
    return true;
}

}  // namespace ow_check
