#include "ErpInterface.h"

#include "vc_Environment.h"
#include "vc_String.h"

#include <string>

namespace {

std::wstring erpTrimmed(const vc_String& text)
{
    std::wstring s = text.wstr();
    const auto first = s.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    return s.substr(first, s.find_last_not_of(L" \t") - first + 1);
}

}  // namespace

bool ErpInterface::usesChangeManager()
{
    const vc_String section(L"SAP-INITIALISIERUNG");
    const std::wstring use = erpTrimmed(vc_Environment::getEntry(section, vc_String(L"USE_CHANGE_MANAGER")));
    const std::wstring observation = erpTrimmed(vc_Environment::getEntry(section, vc_String(L"OBSERVATION")));
    return use == L"1" && !observation.empty();
}

bool ErpInterface::isSapOn()
{
    return erpTrimmed(vc_Environment::getEntry(vc_String(L"SAP-INITIALISIERUNG"), vc_String(L"SAP"))) == L"ON";
}
