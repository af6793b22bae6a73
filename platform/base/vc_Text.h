#pragma once
// The suite's text helpers: letter case, white space, case-blind comparing
// and finding, splitting, and the conversions between wide text
// (std::wstring, wchar_t of 32 bits), narrow text and UTF-8. Every layer from
// the base library up takes these instead of a copy of its own.
//
// Letter case and character classes follow one rule: Unicode's simple case
// mapping and classes, whatever locale the process runs in (the C locale of a
// tool, the user's locale that a Qt program sets), so that names, keys and
// patterns compare the same on every machine and in every program. Where no
// UTF-8 locale is installed at all, the process's own locale serves.
//
// Narrow text is in the process's ANSI code page (see win_codepage.h), as
// everywhere in the suite, unless a function says UTF-8.
//
// The persistent strings of the object model convert through their own
// constructors: zel_UcString(const char*) and zel_String(const wchar_t*) take
// a vc_String, a zel_UcString or a zel_String as they are.

// Splitting (vc_split, vc_splitAny) is in vc_Split.h, which comes with this
// header; splitting has no letter case and no locale.
#include "vc_Split.h"

#include <cstddef>
#include <string>
#include <string_view>

// ---- letter case ------------------------------------------------------------------------------
// Unicode simple case mapping, independent of the process locale.
wchar_t vc_upperChar(wchar_t c);
wchar_t vc_lowerChar(wchar_t c);
std::wstring vc_upper(std::wstring_view text);
std::wstring vc_lower(std::wstring_view text);
// The same for a text given by pointer (a vc_String, a zel_UcString); null gives "".
std::wstring vc_upper(const wchar_t* text);
std::wstring vc_lower(const wchar_t* text);
// Narrow text in the ANSI code page: the characters are mapped as above,
// but a letter whose other case the code page lacks stays as it is. A text
// that is not valid in the code page keeps its bytes, and only its ASCII
// letters are mapped.
std::string vc_upper(std::string_view text);
std::string vc_lower(std::string_view text);

// ---- character classes ------------------------------------------------------------------------
// Unicode classes, independent of the process locale.
bool vc_isSpace(wchar_t c);  // white space: blank, tab, line ends, the Unicode spaces
bool vc_isDigit(wchar_t c);
bool vc_isAlpha(wchar_t c);

// ---- white space ------------------------------------------------------------------------------
// Without the white space (vc_isSpace) at both ends, as vc_String::trim.
std::wstring vc_trimmed(std::wstring_view text);
std::wstring vc_trimmed(const wchar_t* text);  // null gives ""
// Without the characters of chars at both ends (L" \t": blanks and tabs only).
std::wstring vc_trimmed(std::wstring_view text, std::wstring_view chars);
// Narrow: without the bytes of chars at both ends (the default: ASCII white space).
std::string vc_trimmed(std::string_view text, std::string_view chars = " \t\r\n\f\v");

// ---- case-blind comparing and finding ---------------------------------------------------------
// Unit by unit on the upper-cased units (vc_upperChar), as vc_String::compare
// with flag 0: the sign tells the code-unit order of the upper-cased texts.
// Independent of the process locale.
int vc_compareNoCase(std::wstring_view a, std::wstring_view b);
bool vc_equalsNoCase(std::wstring_view a, std::wstring_view b);
// The same for texts given by pointer (vc_String, zel_UcString); null counts as "".
int vc_compareNoCase(const wchar_t* a, const wchar_t* b);
bool vc_equalsNoCase(const wchar_t* a, const wchar_t* b);
bool vc_startsWithNoCase(std::wstring_view text, std::wstring_view start);
bool vc_endsWithNoCase(std::wstring_view text, std::wstring_view end);
// Position of the first case-blind occurrence of what at or after from;
// npos when none (the empty text is found at from when from <= size).
std::size_t vc_findNoCase(std::wstring_view text, std::wstring_view what, std::size_t from = 0);
// Narrow text in the ANSI code page, compared as its wide form.
bool vc_equalsNoCase(std::string_view a, std::string_view b);

// ---- conversions ------------------------------------------------------------------------------
// The process locale plays no part in any of them. Characters the target lacks
// become '?', invalid input U+FFFD (see win_codepage.h).
// ANSI code page to wide text and back; a null text gives "". Every string
// type of the suite goes in as it is: vc_wide takes narrow text (a zel_String,
// a std::string) and gives it converted, or wide text (a vc_String, a
// zel_UcString) and gives it as it is; vc_narrow the other way round.
std::wstring vc_wide(const char* text);
std::wstring vc_wide(std::string_view text);
std::wstring vc_wide(const wchar_t* text);
std::string vc_narrow(const wchar_t* text);
std::string vc_narrow(std::wstring_view text);
std::string vc_narrow(const char* text);
// UTF-8 to wide text and back.
std::wstring vc_fromUtf8(std::string_view text);
std::string vc_toUtf8(std::wstring_view text);
// ASCII, whatever the code page: every character that is not ASCII becomes
// '?', one '?' for each. For texts that must stay one plain narrow line
// (a call log); a null text gives "".
std::string vc_toAscii(std::wstring_view text);
std::string vc_toAscii(const wchar_t* text);
