// Contacts of devices: the descriptor of a contact (its name and connection
// labels), writing a descriptor back, and the searches of contact lists.
#include "owu_ElectricUtil.h"

#include "owu_ElectricSupport.h"
#include "zel_UcTokenString.h"

#include <string>

using namespace owu_electric;

namespace electric_contacts {

// The name of the n-th connection property (n from 1): "CONNECTION_A", ...
std::wstring connectionName(int n)
{
    return std::wstring(L"CONNECTION_") + wchar_t(64 + n);
}

// The letters run from A to Z; beyond them there is no connection property.
constexpr int kLastConnection = 26;

}  // namespace electric_contacts

using namespace electric_contacts;

void owu_ElectricUtil::contactDescriptor(zel_PropertyObject* object, zel_UcTokenString& descriptor)
{
    if (!object)
        return;
    descriptor.assign(L"");
    descriptor.addWord(zel_UcString(getPropertyValueOf(object, L"P_name")));
    for (int n = 1; n <= kLastConnection; ++n) {
        std::wstring value;
        if (!propertyText(object, connectionName(n).c_str(), value))
            break;
        descriptor.addWord(zel_UcString(value.c_str()));
    }
}

void owu_ElectricUtil::setConnections(zel_PropertyObject* object, const zel_UcTokenString& descriptor)
{
    if (!object)
        return;
    const int words = descriptor.wordNumber();
    for (int n = 1; n < words && n <= kLastConnection; ++n)
        object->setPropertyValue(vc_String(connectionName(n).c_str()), vc_wide(descriptor.word(n)).c_str());
}

int owu_ElectricUtil::connectionCount(zel_PropertyObject* object)
{
    if (!object)
        return -1;
    int count = 0;
    for (int n = 1; n <= kLastConnection; ++n) {
        std::wstring value;
        if (!propertyText(object, connectionName(n).c_str(), value))
            break;
        count = n;
    }
    return count;
}

bool owu_ElectricUtil::matchingContacts(zel_PropertyObject* contact, const zel_UcTokenString& list,
                                        zel_UcTokenString& matches, bool collectAll)
{
    if (!contact)
        return false;
    matches.assign(L"");
    const std::wstring name = getPropertyValueOf(contact, L"P_name").wstr();
    const int connections = connectionCount(contact);
    const int entries = list.wordNumber();
    bool any = false;
    for (int i = 0; i + 1 < entries; ++i) {
        const zel_UcString entry = list.word(i);
        const zel_UcTokenString descriptor(entry, L",");
        if (vc_wide(descriptor.word(0)) != name || descriptor.wordNumber() != connections + 1)
            continue;
        if (!collectAll)
            return true;
        matches.addWord(entry);
        any = true;
    }
    if (!any)
        return false;
    matches.assign((vc_wide(matches) + L":").c_str());
    return true;
}

bool owu_ElectricUtil::hasFreeContact(zel_PropertyObject* contact, zel_PropertyObject* device)
{
    if (!contact || !device)
        return false;
    std::wstring all;
    propertyText(device, L"ALL_CONTACTS", all);
    if (all.empty())
        return true;
    std::wstring free;
    if (!propertyText(device, L"FREE_CONTACTS", free))
        return true;
    if (free.empty())
        return false;
    zel_UcTokenString scratch(L"", L":");
    return matchingContacts(contact, zel_UcTokenString(free.c_str(), L":"), scratch, false);
}

bool owu_ElectricUtil::deviceContactsFree(zel_PropertyObject* exchange, zel_PropertyObject* device)
{
    std::wstring all;
    propertyText(device, L"ALL_CONTACTS", all);
    if (all.empty())
        return true;
    std::wstring offered;
    propertyText(exchange, L"DEVICE_CONTACTS", offered);
    if (offered.empty())
        return true;
    const std::wstring bounded = L":" + all + L":";
    const zel_UcTokenString words(offered.c_str(), L":");
    const int count = words.wordNumber();
    for (int i = 0; i + 1 < count; ++i)
        if (bounded.find(L":" + vc_wide(words.word(i)) + L":") != std::wstring::npos)
            return false;
    return true;
}
