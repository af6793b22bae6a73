#pragma once
// The user's number separators, as Windows' GetLocaleInfoW gives them for the
// user default locale (LOCALE_SDECIMAL, LOCALE_STHOUSAND).
//
// Windows keeps a user's own choice of separators among the per-user values
// ("Control Panel\International", "sDecimal" and "sThousand"); so does this
// stand-in. Without such a value the separator comes from the numeric locale
// of the environment (LC_ALL, else LC_NUMERIC, else LANG). The C and POSIX
// locales name no thousands separator; they count as Windows' default, "."
// and ",". Every call reads the settings afresh.

#include <string>

namespace win {

enum LocaleInfoType : unsigned {
    LOCALE_SDECIMAL = 0x0E,
    LOCALE_STHOUSAND = 0x0F,
};

// The user's text of the item; empty for an item this stand-in does not know.
std::wstring GetUserLocaleInfo(LocaleInfoType type);

}  // namespace win
