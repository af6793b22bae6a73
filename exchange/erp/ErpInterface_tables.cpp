// The three exchange tables of an ERP run (assign, config and default), the
// look-ups over them, the pairs of a line record and the conversions of
// values between the objects and the ";"-separated exchange lines. A value
// imported may hold ";" (a "¦" of the cell): it stays the value of its own
// pair.

#include "ErpInterface.h"

#include "ErpLineTable.h"

#include <string>

namespace {

// The stored form of an empty value, which travels as empty text.
const wchar_t kEmptyValue[] = L"999999999";

// Every occurrence of `from` replaced by `to`, empty stretches between two
// occurrences kept.
void replaceAll(vc_String& text, const std::wstring& from, const std::wstring& to)
{
    std::wstring s = text.wstr();
    std::wstring::size_type pos = 0;
    bool changed = false;
    while ((pos = s.find(from, pos)) != std::wstring::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
        changed = true;
    }
    if (changed)
        text = vc_String(std::move(s));
}

// The common end of both outward conversions: blanks at the ends dropped and
// the stored empty value made empty.
void finishOutward(vc_String& text)
{
    replaceAll(text, L";", L",");
    text.trim();
    if (text == kEmptyValue)
        text.clear();
}

}  // namespace

void ErpInterface::readAssignTable(const vc_String& path)
{
    ErpLineTable::read(*this, path);
}

void ErpInterface::readConfigTable(const vc_String& path)
{
    ErpLineTable::read(configTable, path);
}

void ErpInterface::readDefaultTable(const vc_String& path)
{
    ErpLineTable::read(defaultTable, path);
}

vc_String ErpInterface::internalFieldName(const vc_String& externalName)
{
    if (const vc_TokenString* line = ErpLineTable::findLine(*this, 1, externalName))
        return line->word(0);
    // "INTERN:name" names a property directly, without an assign line.
    const vc_TokenString parts(externalName, vc_String(L":"));
    if (parts.word(0) == L"INTERN")
        return parts.word(1);
    return externalName;
}

vc_String ErpInterface::internalFieldNames(const vc_String& externalName, const vc_String& separator)
{
    vc_String names;
    bool any = false;
    for (uint32_t i = 0; i < count(); ++i) {
        const vc_TokenString* line = at(i);
        if (!line || line->word(1) != externalName)
            continue;
        if (any)
            names += separator;
        names += line->word(0);
        any = true;
    }
    return any ? names : internalFieldName(externalName);
}

vc_String ErpInterface::externalFieldName(const vc_String& internalName)
{
    if (const vc_TokenString* line = ErpLineTable::findLine(*this, 0, internalName))
        return line->word(1);
    return internalName;
}

vc_String ErpInterface::assignLine(const vc_String& externalName)
{
    const vc_TokenString* line = ErpLineTable::findLine(*this, 1, externalName);
    if (line && line->wordNumber() >= 3)
        return vc_String(line->wstr());
    return vc_String();
}

vc_String ErpInterface::fieldAccess(const vc_String& externalName)
{
    if (const vc_TokenString* line = ErpLineTable::findLine(configTable, 0, externalName))
        return line->word(1);
    return vc_String(L"RWD");
}

vc_String ErpInterface::defaultValue(const vc_String& externalName)
{
    if (const vc_TokenString* line = ErpLineTable::findLine(defaultTable, 0, externalName))
        return line->word(1);
    return vc_String();
}

bool ErpInterface::isReadField(const vc_String& externalName)
{
    return fieldAccess(externalName).toUpper().find(L'R') >= 0;
}

bool ErpInterface::isWriteField(const vc_String& externalName)
{
    return fieldAccess(externalName).toUpper().find(L'W') >= 0;
}

bool ErpInterface::hasDefault(const vc_String& externalName)
{
    return fieldAccess(externalName).toUpper().find(L'D') >= 0;
}

vc_String ErpInterface::resultValue(ErpRecord* record, const vc_String& name)
{
    if (!record)
        return vc_String();
    if (const ErpPair* pair = ErpLineTable::findPair(*record, name))
        return pair->value;
    return vc_String();
}

void ErpInterface::setResultValue(ErpRecord* record, const vc_String& name, const vc_String& value)
{
    if (!record)
        return;
    if (ErpPair* pair = ErpLineTable::findPair(*record, name))
        pair->value = value;
}

ErpPair* ErpInterface::findPairByName(ErpRecord* record, const vc_String& name)
{
    if (!record)
        return nullptr;
    for (uint32_t i = 0; i < record->count(); ++i) {
        ErpPair* pair = record->at(i);
        if (pair && pair->field.compare(name, 0) == 0)
            return pair;
    }
    return nullptr;
}

vc_String ErpInterface::importValue(const vc_String& text)
{
    vc_String value = text;
    replaceAll(value, L"|", L"\n");
    replaceAll(value, L"\u00A6", L";");
    return value;
}

vc_String ErpInterface::exportValue(const vc_String& text, const vc_String& externalName)
{
    if (isWriteField(externalName)) {
        vc_String value = text;
        replaceAll(value, L"\n", L"|");
        finishOutward(value);
        if (value.isEmpty() && hasDefault(externalName))
            return defaultValue(externalName);
        return value;
    }
    if (hasDefault(externalName))
        return defaultValue(externalName);
    return vc_String();
}

void ErpInterface::cleanValue(vc_String& text)
{
    replaceAll(text, L"\r\n", L"|");
    finishOutward(text);
}
