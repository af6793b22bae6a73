#pragma once
// The base library's text: a wide-character string (wchar_t, 32-bit on Linux).
// Narrow text given to it or taken from it is in the system's ANSI code page;
// every conversion goes through the code-page module of platform/win.

#include <atomic>
#include <cstdarg>
#include <string>
#include <type_traits>

class vc_String;

namespace vc_StringDetail {
// Arguments of format: a vc_String (or a class derived from it) travels as its
// wide text; anything else must be a number, a pointer or an enumeration,
// which is what a printf-style conversion can take.
inline const wchar_t* formatArg(const vc_String& s);
template <typename T>
requires(!std::is_base_of_v<vc_String, T>) inline const T& formatArg(const T& v)
{
    static_assert(std::is_scalar_v<std::decay_t<T>> || std::is_array_v<T>,
                  "format takes numbers, pointers and vc_String; pass other texts as C text");
    return v;
}
}  // namespace vc_StringDetail

class vc_String {
public:
    vc_String();
    vc_String(const wchar_t* text);             // null gives ""
    vc_String(const wchar_t* text, int count);  // the first count units (fewer at a 0 unit)
    vc_String(const std::wstring& text);
    vc_String(std::wstring&& text);
    vc_String(const char* narrow);             // ANSI code page; null gives ""
    vc_String(const char* narrow, int count);  // the first count bytes
    explicit vc_String(wchar_t c);
    vc_String(const vc_String& other);
    vc_String(vc_String&& other) noexcept;
    virtual ~vc_String();

    vc_String& operator=(const vc_String& other);
    vc_String& operator=(vc_String&& other) noexcept;
    vc_String& operator=(const wchar_t* text);  // null gives ""
    vc_String& operator=(const char* narrow);   // null gives ""

    vc_String& operator+=(const vc_String& other);
    vc_String& operator+=(const wchar_t* text);  // null appends nothing
    vc_String& operator+=(const char* narrow);   // null appends nothing
    vc_String& operator+=(wchar_t c);

    // Reading.
    operator const wchar_t*() const { return m_text.c_str(); }
    const wchar_t* asWChar() const { return m_text.c_str(); }
    const std::wstring& wstr() const { return m_text; }
    // The narrow form in the ANSI code page (characters it lacks become '?').
    // The pointer stays valid until this string changes or is destroyed.
    const char* asChar() const;
    const char* asAsciiChar() const;
    // The text as UTF-8 bytes.
    std::string copyAsUTF8() const;

    int length() const { return static_cast<int>(m_text.size()); }
    bool isEmpty() const { return m_text.empty(); }
    wchar_t charAt(int pos) const;  // 0 outside the text

    // Numbers read from the start of the text (leading white space skipped);
    // 0 when none is read. asInt saturates at the limits of int.
    int asInt() const;
    double asDouble() const;
    // True when the whole text (white space around it aside) is one decimal
    // number: optional sign, digits with at most one '.', optional exponent.
    bool isNum() const;

    // Position of the first occurrence at or after start; -1 when none.
    int find(const vc_String& what, int start = 0) const;
    int find(wchar_t c, int start = 0) const;
    // True when what occurs in the text (the empty text always does).
    bool strstr(const vc_String& what) const;

    vc_String left(int count) const;
    vc_String mid(int start, int count = -1) const;  // -1: up to the end
    vc_String right(int count) const;

    // In place; each returns the string itself.
    vc_String& trim();  // white space at both ends
    vc_String& toUpper();
    vc_String& toLower();
    void clear();

    // printf-style formatting with the conventions of Windows' wide printf:
    // in a wide format "%s" and "%c" take wide text, "%S"/"%hs"/"%hc" narrow;
    // in a narrow format "%s" and "%c" take narrow text, "%S"/"%ls"/"%lc" wide.
    // "%I64d", "%I64u", "%I32d" and "%Id" are understood. The result replaces
    // the text; it is never cut short.
    // A vc_String argument may be passed as it is: it is handed on as its text.
    template <typename... Args>
    vc_String& format(const wchar_t* fmt, const Args&... args)
    {
        return formatArgs(fmt, vc_StringDetail::formatArg(args)...);
    }
    template <typename... Args>
    vc_String& format(const char* fmt, const Args&... args)
    {
        return formatArgs(fmt, vc_StringDetail::formatArg(args)...);
    }
    vc_String& formatV(const wchar_t* fmt, va_list args);
    vc_String& formatV(const char* fmt, va_list args);

    // flag 0 ignores letter case, any other value compares exactly. The result's
    // sign tells the order (code-unit order, on upper-cased units for flag 0).
    int compare(const vc_String& other, int flag) const;
    // As compare over at most the first count units of both texts.
    int compareN(const vc_String& other, int count, int flag) const;

    // The wildcard match: '*' any run, '?' one character, '#' a digit, '%' a
    // letter, '|' splits a run and matches nothing. Without caseSensitive both
    // sides are upper-cased. The first fitting occurrence is taken; no backtracking.
    bool wildCardCheck(const vc_String& pattern, bool caseSensitive) const;

private:
    vc_String& formatArgs(const wchar_t* fmt, ...);
    vc_String& formatArgs(const char* fmt, ...);

protected:
    void changed();  // drops the cached narrow form; called by every change
    std::wstring m_text;

private:
    mutable std::atomic<std::string*> m_narrow{nullptr};
};

vc_String operator+(const vc_String& a, const vc_String& b);
vc_String operator+(const vc_String& a, const wchar_t* b);
vc_String operator+(const wchar_t* a, const vc_String& b);
vc_String operator+(const vc_String& a, const char* b);
vc_String operator+(const char* a, const vc_String& b);
vc_String operator+(const vc_String& a, wchar_t b);
vc_String operator+(wchar_t a, const vc_String& b);

// Equality is unit by unit; the order is plain code-unit order. A null text
// pointer equals no string (== false, != true) and is ordered with none.
bool operator==(const vc_String& a, const vc_String& b);
bool operator!=(const vc_String& a, const vc_String& b);
bool operator<(const vc_String& a, const vc_String& b);
bool operator<=(const vc_String& a, const vc_String& b);
bool operator>(const vc_String& a, const vc_String& b);
bool operator>=(const vc_String& a, const vc_String& b);

bool operator==(const vc_String& a, const wchar_t* b);
bool operator==(const wchar_t* a, const vc_String& b);
bool operator!=(const vc_String& a, const wchar_t* b);
bool operator!=(const wchar_t* a, const vc_String& b);
bool operator<(const vc_String& a, const wchar_t* b);
bool operator<(const wchar_t* a, const vc_String& b);
bool operator>(const vc_String& a, const wchar_t* b);
bool operator>(const wchar_t* a, const vc_String& b);
bool operator<=(const vc_String& a, const wchar_t* b);
bool operator<=(const wchar_t* a, const vc_String& b);
bool operator>=(const vc_String& a, const wchar_t* b);
bool operator>=(const wchar_t* a, const vc_String& b);

bool operator==(const vc_String& a, const char* b);
bool operator==(const char* a, const vc_String& b);
bool operator!=(const vc_String& a, const char* b);
bool operator!=(const char* a, const vc_String& b);

inline const wchar_t* vc_StringDetail::formatArg(const vc_String& s)
{
    return s.asWChar();
}
