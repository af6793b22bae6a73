#include "ContactUtil.h"

#include "vc_String.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

#include <optional>

namespace {

std::vector<std::wstring> contactWords(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        words.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            return words;
        start = end + 1;
    }
}

// The value text of a property of the object; nothing when it has no such property.
std::optional<std::wstring> contactValue(zel_PropertyObject* object, const wchar_t* name)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (!value)
        return std::nullopt;
    std::wstring text = value->value().asWChar();
    object->deleteProperty(value);
    return text;
}

std::wstring connectionName(int index)
{
    return std::wstring(L"CONNECTION_") + wchar_t(L'A' + index);
}

}  // namespace

bool ContactUtil::acceptsDeviceContact(zel_PropertyObject*, zel_PropertyObject* major)
{
    const std::optional<std::wstring> all = contactValue(major, L"ALL_CONTACTS");
    const std::optional<std::wstring> device = contactValue(major, L"DEVICE_CONTACTS");
    if (!all || all->empty() || !device || device->empty())
        return true;
    const std::vector<std::wstring> allWords = contactWords(*all, L':');
    const std::vector<std::wstring> deviceWords = contactWords(*device, L':');
    for (std::size_t i = 0; i + 1 < deviceWords.size(); ++i)
        for (const std::wstring& word : allWords)
            if (word == deviceWords[i])
                return false;
    return true;
}

int ContactUtil::connectionCount(zel_PropertyObject* contact)
{
    int count = 0;
    while (count < 26 && contactValue(contact, connectionName(count).c_str()))
        ++count;
    return count;
}

std::vector<std::wstring> ContactUtil::fittingFreeContacts(zel_PropertyObject* contact, const std::wstring& freeList)
{
    std::vector<std::wstring> fitting;
    const std::wstring name = contact->getPropertyValue(L"P_name").asWChar();
    const std::size_t words = std::size_t(connectionCount(contact)) + 1;
    std::vector<std::wstring> entries = contactWords(freeList, L':');
    entries.pop_back();  // the last entry never counts
    for (const std::wstring& entry : entries) {
        const std::vector<std::wstring> parts = contactWords(entry, L',');
        if (parts.front() == name && parts.size() == words)
            fitting.push_back(entry);
    }
    return fitting;
}

std::wstring ContactUtil::contactEntry(zel_PropertyObject* contact)
{
    std::wstring entry = contact->getPropertyValue(L"P_name").asWChar();
    const int count = connectionCount(contact);
    for (int i = 0; i < count; ++i)
        entry += L"," + contactValue(contact, connectionName(i).c_str()).value_or(L"");
    return entry;
}

void ContactUtil::takeOverContactEntry(zel_PropertyObject* contact, const std::wstring& entry)
{
    const std::vector<std::wstring> words = contactWords(entry, L',');
    for (std::size_t i = 1; i < words.size() && i <= 26; ++i)
        contact->setPropertyValue(vc_String(connectionName(int(i - 1)).c_str()), words[i].c_str());
}
