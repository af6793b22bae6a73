// TEMPORARY: the settings accessors and the placeholder expansion of the
// interface object, as little as the parameter and observation tests need,
// until their own definitions arrive. Deleted when those are merged.

#include "ErpInterface.h"

#include "vc_Environment.h"

namespace erpparams_pending_standins_cpp {

const vc_String kSection(L"SAP-INITIALISIERUNG");

}  // namespace erpparams_pending_standins_cpp

vc_String ErpInterface::sapEntry(const vc_String& key)
{
    return vc_Environment::getEntry(erpparams_pending_standins_cpp::kSection, key);
}

vc_String ErpInterface::sapDefaultPath()
{
    return sapEntry(vc_String(L"SAP_DEFAULT_PATH"));
}

vc_String ErpInterface::resolvePath(const vc_String& base, const vc_String& name)
{
    if (name.find(L':') >= 0)
        return name;
    vc_String path = base;
    if (path.isEmpty() || path.charAt(path.length() - 1) != L'\\')
        path += L"\\";
    path += name;
    return path;
}

vc_String ErpInterface::sapFilePath(const vc_String& key)
{
    return resolvePath(sapDefaultPath(), sapEntry(key));
}

// Only the GUID placeholder, with a counter standing in for the GUID.
void ErpInterface::expandPlaceholders(vc_String& first, vc_String& second)
{
    static int calls = 0;
    const std::wstring guid = L"GUID-" + std::to_wstring(++calls);
    for (vc_String* text : {&first, &second}) {
        std::wstring s = text->wstr();
        for (std::size_t at; (at = s.find(L"<GUID>")) != std::wstring::npos;)
            s.replace(at, 6, guid);
        *text = vc_String(s);
    }
}
