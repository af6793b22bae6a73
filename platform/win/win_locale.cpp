#include "win_locale.h"

#include "win_codepage.h"
#include "win_registry.h"

#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

namespace win {

namespace {

constexpr wchar_t kSection[] = L"Control Panel\\International";

// The name of the environment's numeric locale, as setlocale would choose it.
const char* numericLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "C";
}

std::wstring fromLocale(LocaleInfoType type)
{
    locale_t loc = ::newlocale(LC_NUMERIC_MASK, numericLocaleName(), locale_t(0));
    if (loc == locale_t(0))
        return std::wstring();
    const char* text = ::nl_langinfo_l(type == LOCALE_SDECIMAL ? RADIXCHAR : THOUSEP, loc);
    const char* codeset = ::nl_langinfo_l(CODESET, loc);
    std::string bytes = text ? text : "";
    const bool utf8 = codeset && (std::string(codeset) == "UTF-8" || std::string(codeset) == "utf8");
    ::freelocale(loc);
    // Outside UTF-8 only ASCII separators are taken over.
    if (!utf8)
        for (char c : bytes)
            if (static_cast<unsigned char>(c) >= 0x80)
                return std::wstring();
    return toWide(bytes, CP_UTF8);
}

}  // namespace

std::wstring GetUserLocaleInfo(LocaleInfoType type)
{
    if (type != LOCALE_SDECIMAL && type != LOCALE_STHOUSAND)
        return std::wstring();
    std::wstring value;
    if (RegQueryString(kSection, type == LOCALE_SDECIMAL ? L"sDecimal" : L"sThousand", value) && !value.empty())
        return value;
    value = fromLocale(type);
    if (value.empty())
        value = type == LOCALE_SDECIMAL ? L"." : L",";
    return value;
}

}  // namespace win
