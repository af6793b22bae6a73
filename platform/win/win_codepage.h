#pragma once
// Code pages: every conversion between narrow text, wide text (wchar_t, 32-bit
// on Linux), UTF-16LE code units (files and the database) and UTF-8 goes
// through here.
//
// Narrow text is in the process's "ANSI code page": UTF-8 (65001) unless
// Windows-1252 is chosen, with setAnsiCodePage(1252) or, at start, with the
// environment variable VOSKARE_ANSI_CODEPAGE set to 1252 (or 65001).
//
// Conversions never fail: a character that the target lacks becomes the
// default character '?', and input that is not valid in its encoding becomes
// U+FFFD (one for each maximal invalid sequence), as the Unicode standard
// recommends.

#include <string>
#include <string_view>

namespace win {

constexpr unsigned CP_ACP = 0;      // the process's ANSI code page
constexpr unsigned CP_1252 = 1252;  // Windows Latin 1
constexpr unsigned CP_UTF8 = 65001;

constexpr char DefaultChar = '?';
constexpr wchar_t ReplacementChar = 0xFFFD;

// The ANSI code page in force: 65001 or 1252.
unsigned ansiCodePage();
// Chooses the ANSI code page for the whole process; false (and no change) for
// a code page other than 1252 and 65001. Strings converted before keep their bytes.
bool setAnsiCodePage(unsigned codePage);

// Narrow text in codePage (CP_ACP: the ANSI code page) to wide text and back.
// An unsupported code page is treated as the ANSI code page.
std::wstring toWide(std::string_view bytes, unsigned codePage = CP_ACP);
// usedDefault, when given, is set when a character had to become '?'.
std::string fromWide(std::wstring_view text, unsigned codePage = CP_ACP, bool* usedDefault = nullptr);

inline std::wstring ansiToWide(std::string_view bytes)
{
    return toWide(bytes, CP_ACP);
}
inline std::string wideToAnsi(std::wstring_view text)
{
    return fromWide(text, CP_ACP);
}
inline std::wstring utf8ToWide(std::string_view bytes)
{
    return toWide(bytes, CP_UTF8);
}
inline std::string wideToUtf8(std::wstring_view text)
{
    return fromWide(text, CP_UTF8);
}

// File names as the file system holds them: bytes, UTF-8 as a rule but not
// always (a name copied from another system may be Latin-1). Each byte that
// is not part of valid UTF-8 becomes the lone surrogate U+DC80 + (byte -
// 0x80), which no valid UTF-8 name decodes to, and turns back into that byte,
// so that any name read from disk names the same file again and two names
// never become one. Other lone surrogates and values above U+10FFFF have no
// byte form and become U+FFFD.
std::wstring osBytesToWide(std::string_view bytes);
std::string wideToOsBytes(std::wstring_view text);

// Wide text to UTF-16 code units and back. Characters above U+FFFF become
// surrogate pairs. A lone surrogate unit is kept as it is in both directions,
// so that any sequence of UTF-16 units survives the round trip; a value that
// is no Unicode scalar value at all (above U+10FFFF) becomes U+FFFD.
std::u16string wideToUtf16(std::wstring_view text);
std::wstring utf16ToWide(std::u16string_view units);

// UTF-16LE bytes as stored in files and the database; an odd last byte is
// not a unit and becomes U+FFFD.
std::string wideToUtf16le(std::wstring_view text);
std::wstring utf16leToWide(std::string_view bytes);

}  // namespace win
