#include "OwHyperlinkManager.h"

#include "ow_ContextServices.h"

#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "win_profile.h"

#include <string>

namespace {

constexpr std::size_t kEntryLimit = 1023;

std::wstring readEntry(const std::wstring& file, const vc_String& section, const wchar_t* key)
{
    std::wstring entry = win::GetPrivateProfileString(section.wstr(), key, L"", file);
    if (entry.size() > kEntryLimit)
        entry.resize(kEntryLimit);
    return entry;
}

}  // namespace

bool OwHyperlinkManager::isAllowedValue(zel_Property* property, zel_PropertyObject* object)
{
    if (property == nullptr || object == nullptr)
        return false;
    // A property that cannot be read is not restricted.
    vc_String name, typeCode, value;
    if (!ow_ModelServices::current().describeProperty(property, object, name, typeCode, value))
        return true;
    return isAllowedValue(name, typeCode, value);
}

bool OwHyperlinkManager::isAllowedValue(const vc_String& propertyName, const vc_String& typeCode,
                                        const vc_String& value)
{
    if (m_configPath.isEmpty())
        m_configPath = vc_Environment::globalCfgPath() + L"\\HYPERLINK.CFG";
    const std::wstring file = win::PathOnDiskNoCase(m_configPath.wstr());
    std::wstring entry = readEntry(file, propertyName, typeCode.asWChar());
    if (entry.empty())
        entry = readEntry(file, propertyName, L"*");
    if (entry.empty())
        return true;  // no restriction for this property
    const vc_TokenString patterns{vc_String(entry), vc_String(L";")};
    const int count = patterns.wordNumber();
    for (int i = 0; i < count; ++i)
        if (value.wildCardCheck(patterns.word(i), false))
            return true;
    return false;
}
