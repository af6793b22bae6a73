// TEMPORARY stand-ins for the interface object's settings, tables, value
// conversions and attribute exchange, so that the request and result lines
// and the command list can be tested before those operations are merged.
// Deleted at merge, when the real definitions arrive.
#include "ErpInterface.h"

#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "zel_UcString.h"

namespace {

const wchar_t kSection[] = L"SAP-INITIALISIERUNG";

vc_String entry(const wchar_t* key)
{
    return vc_Environment::getEntry(vc_String(kSection), vc_String(key));
}

vc_String replaced(const vc_String& text, const vc_String& what, const vc_String& with)
{
    std::wstring out = text.wstr();
    for (size_t at = out.find(what.wstr()); at != std::wstring::npos; at = out.find(what.wstr(), at + with.length()))
        out.replace(at, what.wstr().size(), with.wstr());
    return vc_String(out);
}

vc_String upperOf(vc_String text)
{
    text.toUpper();
    return text;
}

}  // namespace

bool ErpInterface::isSapFastUpdate()
{
    return entry(L"SAP_FASTUPDATE") != L"OFF";
}

vc_String ErpInterface::sapDefaultPath()
{
    return entry(L"SAP_DEFAULT_PATH");
}

vc_String ErpInterface::resolvePath(const vc_String& base, const vc_String& name)
{
    if (name.find(L':') >= 0)
        return name;
    vc_String path = base;
    if (path.right(1) != L"\\")
        path += L"\\";
    path += name;
    return path;
}

vc_String ErpInterface::currentUserName()
{
    return vc_String(ow_UserManager::instance()->currentUserName().asWChar());
}

vc_String ErpInterface::internalFieldName(const vc_String& externalName)
{
    for (uint32_t i = 0; i < count(); ++i)
        if (at(i)->word(1) == externalName)
            return at(i)->word(0);
    const vc_TokenString parts(externalName, vc_String(L":"));
    if (parts.word(0) == L"INTERN")
        return parts.word(1);
    return externalName;
}

vc_String ErpInterface::assignLine(const vc_String& externalName)
{
    for (uint32_t i = 0; i < count(); ++i)
        if (at(i)->word(1) == externalName)
            return at(i)->wordNumber() >= 3 ? vc_String(*at(i)) : vc_String();
    return vc_String();
}

vc_String ErpInterface::fieldAccess(const vc_String& externalName)
{
    for (uint32_t i = 0; i < configTable.count(); ++i)
        if (configTable.at(i)->word(0) == externalName)
            return configTable.at(i)->word(1);
    return vc_String(L"RWD");
}

vc_String ErpInterface::defaultValue(const vc_String& externalName)
{
    for (uint32_t i = 0; i < defaultTable.count(); ++i)
        if (defaultTable.at(i)->word(0) == externalName)
            return defaultTable.at(i)->word(1);
    return vc_String();
}

bool ErpInterface::isReadField(const vc_String& externalName)
{
    return upperOf(fieldAccess(externalName)).find(L'R') >= 0;
}

bool ErpInterface::isWriteField(const vc_String& externalName)
{
    return upperOf(fieldAccess(externalName)).find(L'W') >= 0;
}

bool ErpInterface::hasDefault(const vc_String& externalName)
{
    return upperOf(fieldAccess(externalName)).find(L'D') >= 0;
}

vc_TokenString* ErpInterface::findPairByName(ErpRecord* record, const vc_String& name)
{
    if (!record)
        return nullptr;
    for (uint32_t i = 0; i < record->count(); ++i)
        if (record->at(i)->word(1).compare(name, 0) == 0)
            return record->at(i);
    return nullptr;
}

vc_String ErpInterface::importValue(const vc_String& text)
{
    return replaced(replaced(text, vc_String(L"|"), vc_String(L"\n")), vc_String(L"\u00a6"), vc_String(L";"));
}

vc_String ErpInterface::exportValue(const vc_String& text, const vc_String& externalName)
{
    if (isWriteField(externalName)) {
        vc_String value = replaced(replaced(text, vc_String(L"\n"), vc_String(L"|")), vc_String(L";"), vc_String(L","));
        value.trim();
        if (value == L"999999999")
            value.clear();
        if (value.isEmpty() && hasDefault(externalName))
            value = defaultValue(externalName);
        return value;
    }
    return hasDefault(externalName) ? defaultValue(externalName) : vc_String();
}

void ErpInterface::cleanValue(vc_String& text)
{
    text = replaced(replaced(text, vc_String(L"\r\n"), vc_String(L"|")), vc_String(L";"), vc_String(L","));
    text.trim();
    if (text == L"999999999")
        text.clear();
}

vc_String ErpInterface::exchangeAttributeName(const wchar_t* name, const vc_String& objectText)
{
    if (attributeTable.count() == 0)
        return vc_String(name);
    const bool commandTest = currentCommand && !currentCommand->key.isEmpty();
    vc_String fallback;
    for (uint32_t i = 0; i < attributeTable.count(); ++i) {
        const vc_TokenString* line = attributeTable.at(i);
        if (line->word(0) != L"SAP" || line->word(3) != name)
            continue;
        if (commandTest && !currentCommand->key.wildCardCheck(line->word(1), true))
            continue;
        if (!objectText.wildCardCheck(line->word(2), true))
            continue;
        if (line->word(5) == L"HIDE")
            return vc_String();
        if (line->word(1) != L"*")
            return line->word(4);
        fallback = line->word(4);
    }
    return fallback.isEmpty() ? vc_String(name) : fallback;
}
