#include "vc_Text.h"

#include "win_codepage.h"

#include <clocale>
#include <cstdint>
#include <locale.h>
#include <wctype.h>

namespace {

// The character-type locale of the case rule: the first UTF-8 locale
// installed, never the process's locale, so that the case of a letter is the
// same in a tool that never sets a locale and in a program that takes the
// user's. Without any the process's own locale serves (null).
locale_t classLocale()
{
    static const locale_t loc = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr)))
                return l;
        }
        return static_cast<locale_t>(nullptr);
    }();
    return loc;
}

wint_t unit(wchar_t c)
{
    return static_cast<wint_t>(c);
}

template <class Map>
std::wstring mapped(std::wstring_view text, Map map)
{
    std::wstring out(text);
    for (wchar_t& c : out)
        c = map(c);
    return out;
}

template <class Map>
std::string mappedNarrow(std::string_view text, Map map, char (*ascii)(char))
{
    const std::wstring wide = win::ansiToWide(text);
    bool lossy = false;
    if (win::fromWide(wide, win::CP_ACP, &lossy) == text && !lossy) {
        std::wstring folded(wide);
        for (wchar_t& c : folded) {
            const wchar_t m = map(c);
            // A letter whose other case the code page lacks (the micro sign
            // of Windows-1252, whose capital is Greek) stays as it is.
            if (m == c)
                continue;
            bool lacks = false;
            win::fromWide(std::wstring_view(&m, 1), win::CP_ACP, &lacks);
            if (!lacks)
                c = m;
        }
        return win::wideToAnsi(folded);
    }
    std::string out(text);
    for (char& c : out)
        c = ascii(c);
    return out;
}

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

template <class Unit, class Keep>
std::basic_string<Unit> trimmedWith(std::basic_string_view<Unit> text, Keep isTrimmed)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isTrimmed(text[b]))
        ++b;
    while (e > b && isTrimmed(text[e - 1]))
        --e;
    return std::basic_string<Unit>(text.substr(b, e - b));
}

}  // namespace

wchar_t vc_upperChar(wchar_t c)
{
    const locale_t l = classLocale();
    return static_cast<wchar_t>(l ? towupper_l(unit(c), l) : towupper(unit(c)));
}

wchar_t vc_lowerChar(wchar_t c)
{
    const locale_t l = classLocale();
    return static_cast<wchar_t>(l ? towlower_l(unit(c), l) : towlower(unit(c)));
}

std::wstring vc_upper(std::wstring_view text)
{
    return mapped(text, vc_upperChar);
}
std::wstring vc_lower(std::wstring_view text)
{
    return mapped(text, vc_lowerChar);
}
std::wstring vc_upper(const wchar_t* text)
{
    return text ? vc_upper(std::wstring_view(text)) : std::wstring();
}
std::wstring vc_lower(const wchar_t* text)
{
    return text ? vc_lower(std::wstring_view(text)) : std::wstring();
}
std::string vc_upper(std::string_view text)
{
    return mappedNarrow(text, vc_upperChar, asciiUpper);
}
std::string vc_lower(std::string_view text)
{
    return mappedNarrow(text, vc_lowerChar, asciiLower);
}

bool vc_isSpace(wchar_t c)
{
    const locale_t l = classLocale();
    return (l ? iswspace_l(unit(c), l) : iswspace(unit(c))) != 0;
}

bool vc_isDigit(wchar_t c)
{
    const locale_t l = classLocale();
    return (l ? iswdigit_l(unit(c), l) : iswdigit(unit(c))) != 0;
}

bool vc_isAlpha(wchar_t c)
{
    const locale_t l = classLocale();
    return (l ? iswalpha_l(unit(c), l) : iswalpha(unit(c))) != 0;
}

std::wstring vc_trimmed(std::wstring_view text)
{
    return trimmedWith(text, vc_isSpace);
}
std::wstring vc_trimmed(const wchar_t* text)
{
    return text ? vc_trimmed(std::wstring_view(text)) : std::wstring();
}

std::wstring vc_trimmed(std::wstring_view text, std::wstring_view chars)
{
    return trimmedWith(text, [chars](wchar_t c) { return chars.find(c) != std::wstring_view::npos; });
}

std::string vc_trimmed(std::string_view text, std::string_view chars)
{
    return trimmedWith(text, [chars](char c) { return chars.find(c) != std::string_view::npos; });
}

int vc_compareNoCase(std::wstring_view a, std::wstring_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const wchar_t ca = vc_upperChar(a[i]);
        const wchar_t cb = vc_upperChar(b[i]);
        if (ca != cb)
            return static_cast<std::uint32_t>(ca) < static_cast<std::uint32_t>(cb) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool vc_equalsNoCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && vc_compareNoCase(a, b) == 0;
}

int vc_compareNoCase(const wchar_t* a, const wchar_t* b)
{
    return vc_compareNoCase(std::wstring_view(a ? a : L""), std::wstring_view(b ? b : L""));
}

bool vc_equalsNoCase(const wchar_t* a, const wchar_t* b)
{
    return vc_equalsNoCase(std::wstring_view(a ? a : L""), std::wstring_view(b ? b : L""));
}

bool vc_startsWithNoCase(std::wstring_view text, std::wstring_view start)
{
    return text.size() >= start.size() && vc_equalsNoCase(text.substr(0, start.size()), start);
}

bool vc_endsWithNoCase(std::wstring_view text, std::wstring_view end)
{
    return text.size() >= end.size() && vc_equalsNoCase(text.substr(text.size() - end.size()), end);
}

std::size_t vc_findNoCase(std::wstring_view text, std::wstring_view what, std::size_t from)
{
    if (from > text.size() || what.size() > text.size() - from)
        return std::wstring_view::npos;
    for (std::size_t at = from; at + what.size() <= text.size(); ++at) {
        if (vc_equalsNoCase(text.substr(at, what.size()), what))
            return at;
    }
    return std::wstring_view::npos;
}

bool vc_equalsNoCase(std::string_view a, std::string_view b)
{
    return a == b || vc_equalsNoCase(win::ansiToWide(a), win::ansiToWide(b));
}

std::wstring vc_wide(const char* text)
{
    return text ? win::ansiToWide(text) : std::wstring();
}
std::wstring vc_wide(std::string_view text)
{
    return win::ansiToWide(text);
}
std::wstring vc_wide(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring();
}
std::string vc_narrow(const char* text)
{
    return text ? std::string(text) : std::string();
}
std::string vc_narrow(const wchar_t* text)
{
    return text ? win::wideToAnsi(text) : std::string();
}
std::string vc_narrow(std::wstring_view text)
{
    return win::wideToAnsi(text);
}
std::wstring vc_fromUtf8(std::string_view text)
{
    return win::utf8ToWide(text);
}
std::string vc_toUtf8(std::wstring_view text)
{
    return win::wideToUtf8(text);
}
std::string vc_toAscii(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const wchar_t c : text)
        out += (c >= 0 && c < 0x80) ? static_cast<char>(c) : '?';
    return out;
}
std::string vc_toAscii(const wchar_t* text)
{
    return text ? vc_toAscii(std::wstring_view(text)) : std::string();
}
