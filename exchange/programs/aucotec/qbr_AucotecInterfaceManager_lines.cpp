// The exchange lines of objects, the character rules and the setting of an
// object's properties from an import line.

#include "qbr_AucotecInterfaceManager.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <algorithm>
#include <string>

namespace qbr_AucotecInterfaceManager_lines_cpp {

constexpr int kMagnitude = 3;

// A value as one field of a line: the format has no quoting, so a ";" would
// open a new column and a line break a new record. They travel as "," and
// "|", as in the other exchange files of the system.
std::wstring fieldText(const std::wstring& value)
{
    std::wstring text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const wchar_t c = value[i];
        if (c == L';')
            text += L',';
        else if (c == L'\r' || c == L'\n') {
            text += L'|';
            if (c == L'\r' && i + 1 < value.size() && value[i + 1] == L'\n')
                ++i;
        } else
            text += c;
    }
    return text;
}

std::wstring textOf(const zel_UcString& text)
{
    return text.asWChar() ? std::wstring(text.asWChar()) : std::wstring();
}

// The property name of an attribute entry: the entry up to its first ".".
vc_String nameOfEntry(const vc_String& entry)
{
    const int dot = entry.find(L'.');
    return dot < 0 ? entry : entry.left(dot);
}

}  // namespace qbr_AucotecInterfaceManager_lines_cpp

vc_String qbr_AucotecInterfaceManager::loidText(zel_PropertyObject* object)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    return db && object ? vc_String(db->loidText(object).asChar()) : vc_String();
}

bool qbr_AucotecInterfaceManager::buildObjectLine(vc_String& line, zel_PropertyObject* object, bool forExport)
{
    if (!object)
        return false;
    const AucotecExchangeDefinition* definition = findDefinition(vc_String(object->type().asChar()), forExport);
    if (!definition)
        return false;
    const vc_String attributes = definition->attributes;  // the list may change while values are computed
    formatObjectLine(line, object, attributes, forExport);
    return true;
}

bool qbr_AucotecInterfaceManager::formatObjectLine(vc_String& line, zel_PropertyObject* object,
                                                   const vc_String& attributeList, bool forExport)
{
    using namespace qbr_AucotecInterfaceManager_lines_cpp;
    // An export line leads with the LOID. An import line has the layout the
    // import files have, field i for entry i (the LOID where the list names
    // "P_loid"), so that it can be compared with a line of such a file.
    std::wstring text = forExport ? fieldText(loidText(object).wstr()) : std::wstring();
    bool first = !forExport;
    const auto addField = [&text, &first](const std::wstring& value) {
        if (!first)
            text += L';';
        first = false;
        text += fieldText(value);
    };
    const vc_TokenString entries(attributeList, vc_String(L":"));
    const int count = entries.wordNumber();
    bool plantNameUsed = false;
    for (int i = 0; i < count; ++i) {
        const vc_String name = nameOfEntry(entries.word(i));
        if (name == L"NEXTPLANT") {
            vc_String value = object->getPropertyValue(L"NEXTPLANT");
            if (value.isEmpty()) {
                plantNameUsed = true;
                value = object->getPropertyValue(L"PLANT_NAME");
            }
            addField(value.wstr());
            continue;
        }
        if (name == L"PLANT_NAME" && plantNameUsed) {
            addField(std::wstring());
            continue;
        }
        zel_OwnedProperty property(object, zel_UcString(name.asWChar()));
        if (!property) {
            addField(std::wstring());
            continue;
        }
        addField(textOf(property->displayText()));
        if (forExport && property->dataType() == kMagnitude)
            addField(textOf(property->viewUnit()));
    }
    line = vc_String(std::move(text));
    return true;
}

vc_String qbr_AucotecInterfaceManager::filterValue(const vc_String& propertyName, const vc_String& value,
                                                   const vc_String& typeCode) const
{
    const vc_String key = configLine.word(0);
    const int at = key.find(vc_String(L"AUCO_CFG"));
    const vc_String configuredType = at < 0 ? vc_String() : key.mid(at + 8);
    if (zel_String(typeCode.asChar()) != zel_String(configuredType.asChar()))
        return value;
    std::wstring text = value.wstr();
    const vc_TokenString rules(configLine.word(1), vc_String(L":"));
    const int count = rules.wordNumber();
    for (int i = 0; i < count; ++i) {
        const vc_String rule = rules.word(i);
        const int dot = rule.find(L'.');
        // A rule without a character after its "." removes nothing.
        if (dot < 0 || dot + 1 >= rule.length())
            continue;
        const vc_String name = rule.left(dot);
        if (!name.isEmpty() && !(name == propertyName))
            continue;
        text.erase(std::remove(text.begin(), text.end(), rule.charAt(dot + 1)), text.end());
    }
    return vc_String(std::move(text));
}

bool qbr_AucotecInterfaceManager::applyLine(const vc_String& line, zel_PropertyObject* object)
{
    if (!object)
        return true;
    const vc_String typeCode(object->type().asChar());
    vc_TokenString names(vc_String(), vc_String(L";"));
    attributeNames(typeCode, names, false);
    const vc_TokenString fields(line, vc_String(L";"));
    // Every field that the list names is applied, the last one too: a line
    // that ends with its last value loses nothing, and a field behind the
    // list (a closing ";") has no name and is passed over.
    const int count = std::min(fields.wordNumber(), names.wordNumber());
    for (int i = 0; i < count; ++i) {
        const vc_String name = names.word(i);
        if (name.isEmpty())
            continue;
        const vc_String value = filterValue(name, fields.word(i), typeCode);
        object->setPropertyValue(name, value.asWChar());
    }
    return true;
}

vc_TokenString qbr_AucotecInterfaceManager::stripQuotes(const vc_String& text)
{
    vc_String rest = text.mid(1);
    const int quote = static_cast<int>(rest.wstr().rfind(L'"'));
    if (quote >= 0)
        rest = rest.left(quote);
    return vc_TokenString(rest, vc_String(L";"));
}
