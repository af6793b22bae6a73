// Source unit OSTRING: the persistent narrow string, and the natural order
// and wildcard match that the wide string shares.

#include "zel_String.h"

#include "PError.h"
#include "vc_Text.h"
#include "win_codepage.h"
#include "zel_ValuesDetail.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <new>
#include <ostream>
#include <string>
#include <vector>

std::atomic<bool> useLocaleCollation{false};

namespace {

// --- the natural order -------------------------------------------------------------------------------
//
// One walk for the three text forms: narrow bytes, UTF-16 units (the stored
// wide text) and wchar_t. Each form says what a digit is, how a character is
// upper-cased, how wide a digit run's value is and how a segment is collated.

struct NarrowText {
    using Unit = char;
    using Value = uint32_t;
    static bool isDigit(Unit c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
    static unsigned code(Unit c, bool)
    {
        return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Case-sensitive collation, as the narrow form always is.
    static int collate(const Unit* a, std::size_t na, const Unit* b, std::size_t nb, bool)
    {
        return std::strcoll(std::string(a, na).c_str(), std::string(b, nb).c_str());
    }
};

struct WideCollation {
    static int collate(std::wstring a, std::wstring b, bool caseSensitive)
    {
        // Without the case flag the texts are collated in lower case, as the
        // case-insensitive collation of the platform does.
        if (!caseSensitive) {
            for (wchar_t& c : a)
                c = vc_lowerChar(c);
            for (wchar_t& c : b)
                c = vc_lowerChar(c);
        }
        return std::wcscoll(a.c_str(), b.c_str());
    }
};

struct WideText {
    using Unit = wchar_t;
    using Value = uint64_t;
    static bool isDigit(Unit c) { return vc_isDigit(static_cast<wchar_t>(c)); }
    static unsigned code(Unit c, bool caseSensitive)
    {
        return caseSensitive ? static_cast<unsigned>(c) : static_cast<unsigned>(vc_upperChar(c));
    }
    static int collate(const Unit* a, std::size_t na, const Unit* b, std::size_t nb, bool caseSensitive)
    {
        return WideCollation::collate(std::wstring(a, na), std::wstring(b, nb), caseSensitive);
    }
};

struct Utf16Text {
    using Unit = char16_t;
    using Value = uint64_t;
    static bool isDigit(Unit c) { return vc_isDigit(static_cast<wchar_t>(c)); }
    static unsigned code(Unit c, bool caseSensitive)
    {
        if (caseSensitive)
            return c;
        return static_cast<uint16_t>(vc_upperChar(static_cast<wchar_t>(c)));
    }
    static int collate(const Unit* a, std::size_t na, const Unit* b, std::size_t nb, bool caseSensitive)
    {
        return WideCollation::collate(win::utf16ToWide(std::u16string_view(a, na)),
                                      win::utf16ToWide(std::u16string_view(b, nb)), caseSensitive);
    }
};

// A text with its length: every walk stops at the length, so texts need no
// terminator (stored wide texts may lack one).
template <class T>
struct Text {
    const typename T::Unit* p;
    std::size_t n;
    bool has(std::size_t i) const { return i < n; }
};

// Values the digit run at s[i], moving i past it. A character of the digit
// class that is not '0' to '9' counts as -1 in its place; the arithmetic wraps.
template <class T>
typename T::Value digitRun(const Text<T>& s, std::size_t& i)
{
    std::size_t end = i;
    while (s.has(end) && T::isDigit(s.p[end]))
        ++end;
    typename T::Value value = 0;
    typename T::Value weight = 1;
    for (std::size_t k = end; k > i; --k) {
        const typename T::Unit c = s.p[k - 1];
        const typename T::Value digit = (c >= '0' && c <= '9') ? typename T::Value(c - '0') : typename T::Value(-1);
        value += digit * weight;
        weight *= 10;
    }
    i = end;
    return value;
}

// Compares the digit runs at a[i] and b[j]; 0 when their values are equal.
template <class T>
int compareRuns(const Text<T>& a, std::size_t& i, const Text<T>& b, std::size_t& j)
{
    const typename T::Value va = digitRun<T>(a, i);
    const typename T::Value vb = digitRun<T>(b, j);
    if (va == vb)
        return 0;
    return va > vb ? 1 : -1;
}

template <class T>
int naturalPlain(const Text<T>& a, const Text<T>& b, bool caseSensitive)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (a.has(i) && b.has(j)) {
        if (T::isDigit(a.p[i]) && T::isDigit(b.p[j])) {
            if (int r = compareRuns<T>(a, i, b, j))
                return r;
            continue;
        }
        const unsigned ca = T::code(a.p[i], caseSensitive);
        const unsigned cb = T::code(b.p[j], caseSensitive);
        if (ca != cb)
            return ca > cb ? 1 : -1;
        ++i;
        ++j;
    }
    if (!a.has(i) && !b.has(j))
        return 0;
    return a.has(i) ? 1 : -1;
}

template <class T>
int naturalCollated(const Text<T>& a, const Text<T>& b, bool caseSensitive)
{
    std::size_t i = 0;
    std::size_t j = 0;
    bool pending = false;
    std::size_t segA = 0;
    std::size_t segB = 0;
    std::size_t segLength = 0;
    while (a.has(i) && b.has(j)) {
        if (!(T::isDigit(a.p[i]) && T::isDigit(b.p[j]))) {
            if (!pending) {
                pending = true;
                segA = i;
                segB = j;
                segLength = 0;
            }
            ++segLength;
            ++i;
            ++j;
            continue;
        }
        if (pending) {
            if (int r = T::collate(a.p + segA, segLength, b.p + segB, segLength, caseSensitive))
                return r;
            pending = false;
        }
        if (int r = compareRuns<T>(a, i, b, j))
            return r;
    }
    const std::size_t fromA = pending ? segA : i;
    const std::size_t fromB = pending ? segB : j;
    return T::collate(a.p + fromA, a.n - fromA, b.p + fromB, b.n - fromB, caseSensitive);
}

template <class T>
int natural(const Text<T>& a, const Text<T>& b, bool caseSensitive)
{
    return useLocaleCollation.load(std::memory_order_relaxed) ? naturalCollated<T>(a, b, caseSensitive)
                                                              : naturalPlain<T>(a, b, caseSensitive);
}

template <class T>
Text<T> terminated(const typename T::Unit* s)
{
    std::size_t n = 0;
    if (s)
        while (s[n])
            ++n;
    return Text<T>{s, n};
}

// --- the wildcard match ------------------------------------------------------------------------------------

struct NarrowClass {
    using Char = char;
    static char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
    static bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
    static bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
};

struct WideClass {
    using Char = wchar_t;
    static wchar_t upper(wchar_t c) { return vc_upperChar(c); }
    static bool isDigit(wchar_t c) { return vc_isDigit(c); }
    static bool isAlpha(wchar_t c) { return vc_isAlpha(c); }
};

template <class C>
bool isWildcard(typename C::Char c)
{
    return c == '*' || c == '?' || c == '#' || c == '%';
}

template <class C>
bool wildMatch(const typename C::Char* subjectText, const typename C::Char* patternText, bool caseSensitive)
{
    using Str = std::basic_string<typename C::Char>;
    Str subject(subjectText ? subjectText : Str());
    Str pattern(patternText ? patternText : Str());
    if (!caseSensitive) {
        for (auto& c : subject)
            c = C::upper(c);
        for (auto& c : pattern)
            c = C::upper(c);
    }

    // Pieces: each wildcard on its own, with the run before it (empty or not);
    // a run after the last wildcard only when it is not empty. '|' splits a run.
    struct Piece {
        typename C::Char wildcard;  // 0 for a run
        Str text;
    };
    std::vector<Piece> pieces;
    Str run;
    for (auto c : pattern) {
        if (isWildcard<C>(c)) {
            pieces.push_back({0, run});
            pieces.push_back({c, Str()});
            run.clear();
        } else if (c == '|') {
            if (!run.empty())
                pieces.push_back({0, run});
            run.clear();
        } else {
            run += c;
        }
    }
    if (!run.empty())
        pieces.push_back({0, run});

    std::size_t cursor = 0;
    bool star = false;
    for (const Piece& piece : pieces) {
        if (piece.wildcard == '*') {
            star = true;
        } else if (star) {
            const std::size_t at = subject.find(piece.text, cursor);
            if (at == Str::npos)
                return false;
            cursor = at + piece.text.size();
            star = false;
        } else if (piece.wildcard == '?') {
            if (cursor >= subject.size())
                return false;
            ++cursor;
        } else if (piece.wildcard == '#') {
            if (cursor >= subject.size() || !C::isDigit(subject[cursor]))
                return false;
            ++cursor;
        } else if (piece.wildcard == '%') {
            if (cursor >= subject.size() || !C::isAlpha(subject[cursor]))
                return false;
            ++cursor;
        } else {
            if (subject.compare(cursor, piece.text.size(), piece.text) != 0)
                return false;
            cursor += piece.text.size();
        }
    }
    return cursor == subject.size() || star;
}

// --- number texts ---------------------------------------------------------------------------------------------

std::string intText(int value)
{
    return std::to_string(value);
}

std::string doubleText(double value)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%.20lf", value);
    return buffer;
}

// The bytes that a writer may reach through getBuffer of an empty string.
char g_emptyBuffer[1] = {0};

}  // namespace

int compareNatural(const char* a, const char* b)
{
    return natural<NarrowText>(terminated<NarrowText>(a), terminated<NarrowText>(b), true);
}

int compareNatural(const wchar_t* a, const wchar_t* b, bool caseSensitive)
{
    return natural<WideText>(terminated<WideText>(a), terminated<WideText>(b), caseSensitive);
}

int zel_detail::compareNaturalUnits(const char16_t* a, std::size_t na, const char16_t* b, std::size_t nb,
                                    bool caseSensitive)
{
    return natural<Utf16Text>(Text<Utf16Text>{a, na}, Text<Utf16Text>{b, nb}, caseSensitive);
}

bool zel_detail::wildCardMatch(const char* subject, const char* pattern, bool caseSensitive)
{
    return wildMatch<NarrowClass>(subject, pattern, caseSensitive);
}

bool zel_detail::wildCardMatch(const wchar_t* subject, const wchar_t* pattern, bool caseSensitive)
{
    return wildMatch<WideClass>(subject, pattern, caseSensitive);
}

// --- construction ----------------------------------------------------------------------------------------------

zel_String::zel_String()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_String>::Pointer()->vppConstruct(this);
}

zel_String::zel_String(const char* text)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_String>::Pointer()->vppConstruct(this);
    pStr.assign(text);
}

zel_String::zel_String(const wchar_t* text)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_String>::Pointer()->vppConstruct(this);
    if (text) {
        const std::string narrow = win::wideToAnsi(text);
        pStr.assign(narrow.data(), narrow.size());
    }
}

zel_String::zel_String(int value)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_String>::Pointer()->vppConstruct(this);
    const std::string text = intText(value);
    pStr.assign(text.data(), text.size());
}

zel_String::zel_String(double value)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_String>::Pointer()->vppConstruct(this);
    const std::string text = doubleText(value);
    pStr.assign(text.data(), text.size());
}

zel_String::zel_String(char c)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_String>::Pointer()->vppConstruct(this);
    if (c)
        pStr.assign(&c, 1);
}

zel_String::zel_String(const zel_String& other) : zel_PersistentObject(other)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_String>::Pointer()->vppConstruct(this);
    pStr.assign(other.asChar(), std::size_t(other.length()));
}

zel_String::~zel_String() noexcept(false) {}

// --- reading -------------------------------------------------------------------------------------------------------

char* zel_String::getBuffer() noexcept
{
    char* bytes = pStr.buffer();
    if (bytes)
        return bytes;
    g_emptyBuffer[0] = 0;
    return g_emptyBuffer;
}

int zel_String::length() const noexcept
{
    return static_cast<int>(pStr.get_length());
}

char zel_String::charAt(int pos) const noexcept
{
    if (pos < 0 || pos >= length())
        return 0;
    return asChar()[pos];
}

int zel_String::asInt() const
{
    const long long value = std::strtoll(asChar(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double zel_String::asDouble() const
{
    return std::strtod(asChar(), nullptr);
}

bool zel_String::contains(const char* text) const
{
    return text && std::strstr(asChar(), text) != nullptr;
}

bool zel_String::isBlank() const
{
    for (const char* p = asChar(); *p; ++p)
        if (*p != ' ')
            return false;
    return true;
}

bool zel_String::wildCardCheck(const zel_String& pattern, bool caseSensitive) const
{
    return zel_detail::wildCardMatch(asChar(), pattern.asChar(), caseSensitive);
}

std::ostream& operator<<(std::ostream& out, const zel_String& s)
{
    return out << s.asChar();
}

// --- changing ------------------------------------------------------------------------------------------------------

void zel_String::setText(const char* text, std::size_t n)
{
    // The text may lie in this string's own bytes.
    const std::string copy(text, n);
    pStr.assign(copy.data(), copy.size());
}

zel_String& zel_String::operator=(const zel_String& other)
{
    if (this == &other || !prepareChange())
        return *this;
    setText(other.asChar(), std::size_t(other.length()));
    return *this;
}

zel_String& zel_String::operator=(const char* text)
{
    if (!text || !prepareChange())
        return *this;
    setText(text, std::strlen(text));
    return *this;
}

zel_String& zel_String::operator=(char c)
{
    if (!prepareChange())
        return *this;
    setText(&c, c ? 1 : 0);
    return *this;
}

zel_String& zel_String::operator=(int value)
{
    if (!prepareChange())
        return *this;
    const std::string text = intText(value);
    setText(text.data(), text.size());
    return *this;
}

zel_String& zel_String::operator=(double value)
{
    if (!prepareChange())
        return *this;
    const std::string text = doubleText(value);
    setText(text.data(), text.size());
    return *this;
}

void zel_String::setUtf8(const wchar_t* text)
{
    if (!text)
        return;
    const std::string utf8 = win::wideToUtf8(text);
    if (utf8.empty())
        return;
    pStr.assign(utf8.data(), utf8.size());
}

zel_String& zel_String::operator+=(const zel_String& other)
{
    if (!prepareChange())
        return *this;
    const std::string copy(other.asChar(), std::size_t(other.length()));
    pStr.append(copy.data(), copy.size());
    return *this;
}

zel_String& zel_String::operator+=(const char* text)
{
    if (!text || !prepareChange())
        return *this;
    const std::string copy(text);
    pStr.append(copy.data(), copy.size());
    return *this;
}

zel_String& zel_String::operator+=(char c)
{
    if (!prepareChange())
        return *this;
    pStr.append(&c, 1);
    return *this;
}

zel_String& zel_String::operator+=(int value)
{
    if (!prepareChange())
        return *this;
    const std::string text = intText(value);
    pStr.append(text.data(), text.size());
    return *this;
}

zel_String& zel_String::operator+=(double value)
{
    if (!prepareChange())
        return *this;
    const std::string text = doubleText(value);
    pStr.append(text.data(), text.size());
    return *this;
}

void zel_String::setCharAt(int pos, char c)
{
    if (pos < 0)
        return;
    const int n = length();
    if (c == 0) {
        if (pos < n && prepareChange())
            setText(asChar(), std::size_t(pos));
        return;
    }
    if (!prepareChange())
        return;
    std::string text(asChar(), std::size_t(n));
    if (pos >= n)
        text.append(std::size_t(pos + 1 - n), c);
    text[std::size_t(pos)] = c;
    pStr.assign(text.data(), text.size());
}

void zel_String::clear()
{
    if (prepareChange())
        pStr.assign("", 0);
}

void zel_String::toUpper()
{
    if (!prepareChange())
        return;
    const std::string folded = vc_upper(std::string_view(asChar(), std::size_t(length())));
    setText(folded.data(), folded.size());
}

void zel_String::toLower()
{
    if (!prepareChange())
        return;
    const std::string folded = vc_lower(std::string_view(asChar(), std::size_t(length())));
    setText(folded.data(), folded.size());
}

void zel_String::trimLeft()
{
    if (!prepareChange())
        return;
    const char* p = asChar();
    std::size_t skip = 0;
    while (p[skip] == ' ')
        ++skip;
    if (skip)
        setText(p + skip, std::size_t(length()) - skip);
}

void zel_String::trimRight()
{
    if (!prepareChange())
        return;
    const char* p = asChar();
    std::size_t n = std::size_t(length());
    while (n > 0 && p[n - 1] == ' ')
        --n;
    if (n != std::size_t(length()))
        setText(p, n);
}

// --- copies --------------------------------------------------------------------------------------------------------

zel_PersistentObject* zel_String::clone() const
{
    return zel_detail::transientCopy(*this);
}

zel_PersistentObject* zel_String::copyPersistent() const
{
    return zel_detail::persistentCopy(*this, "OSTRING", 385, 255);
}

// --- concatenation ---------------------------------------------------------------------------------------------------

namespace {

zel_String joined(const char* a, std::size_t na, const char* b, std::size_t nb)
{
    std::string text;
    text.reserve(na + nb);
    text.append(a, na).append(b, nb);
    return zel_String(text.c_str());
}

zel_String joined(const std::string& a, const zel_String& b)
{
    return joined(a.data(), a.size(), b.asChar(), std::size_t(b.length()));
}

zel_String joined(const zel_String& a, const std::string& b)
{
    return joined(a.asChar(), std::size_t(a.length()), b.data(), b.size());
}

}  // namespace

zel_String operator+(const zel_String& a, const zel_String& b)
{
    return joined(a.asChar(), std::size_t(a.length()), b.asChar(), std::size_t(b.length()));
}

zel_String operator+(const char* a, const zel_String& b)
{
    return a ? joined(std::string(a), b) : zel_String(b);
}

zel_String operator+(const zel_String& a, const char* b)
{
    return b ? joined(a, std::string(b)) : zel_String(a);
}

zel_String operator+(char a, const zel_String& b)
{
    return joined(std::string(1, a), b);
}

zel_String operator+(const zel_String& a, char b)
{
    return joined(a, std::string(1, b));
}

zel_String operator+(int a, const zel_String& b)
{
    return joined(intText(a), b);
}

zel_String operator+(const zel_String& a, int b)
{
    return joined(a, intText(b));
}

zel_String operator+(double a, const zel_String& b)
{
    return joined(doubleText(a), b);
}

zel_String operator+(const zel_String& a, double b)
{
    return joined(a, doubleText(b));
}

// --- comparison --------------------------------------------------------------------------------------------------------

bool operator==(const zel_String& a, const zel_String& b)
{
    return std::strcmp(a.asChar(), b.asChar()) == 0;
}
bool operator!=(const zel_String& a, const zel_String& b)
{
    return !(a == b);
}
bool operator==(const zel_String& a, const char* b)
{
    return b && std::strcmp(a.asChar(), b) == 0;
}
bool operator!=(const zel_String& a, const char* b)
{
    return b && std::strcmp(a.asChar(), b) != 0;
}
bool operator==(const char* a, const zel_String& b)
{
    return b == a;
}
bool operator!=(const char* a, const zel_String& b)
{
    return b != a;
}
bool operator==(const zel_String& a, char b)
{
    return a.asChar()[0] == b;
}
bool operator!=(const zel_String& a, char b)
{
    return a.asChar()[0] != b;
}
bool operator==(char a, const zel_String& b)
{
    return b == a;
}
bool operator!=(char a, const zel_String& b)
{
    return b != a;
}

bool operator<(const zel_String& a, const zel_String& b)
{
    return compareNatural(a.asChar(), b.asChar()) < 0;
}
bool operator>(const zel_String& a, const zel_String& b)
{
    return compareNatural(a.asChar(), b.asChar()) > 0;
}
bool operator<=(const zel_String& a, const zel_String& b)
{
    return compareNatural(a.asChar(), b.asChar()) <= 0;
}
bool operator>=(const zel_String& a, const zel_String& b)
{
    return compareNatural(a.asChar(), b.asChar()) >= 0;
}
bool operator<(const zel_String& a, const char* b)
{
    return b && compareNatural(a.asChar(), b) < 0;
}
bool operator>(const zel_String& a, const char* b)
{
    return b && compareNatural(a.asChar(), b) > 0;
}
bool operator<=(const zel_String& a, const char* b)
{
    return b && compareNatural(a.asChar(), b) <= 0;
}
bool operator>=(const zel_String& a, const char* b)
{
    return b && compareNatural(a.asChar(), b) >= 0;
}
bool operator<(const char* a, const zel_String& b)
{
    return a && compareNatural(a, b.asChar()) < 0;
}
bool operator>(const char* a, const zel_String& b)
{
    return a && compareNatural(a, b.asChar()) > 0;
}
bool operator<=(const char* a, const zel_String& b)
{
    return a && compareNatural(a, b.asChar()) <= 0;
}
bool operator>=(const char* a, const zel_String& b)
{
    return a && compareNatural(a, b.asChar()) >= 0;
}

namespace {
signed char firstByte(const zel_String& s)
{
    return static_cast<signed char>(s.asChar()[0]);
}
}  // namespace

bool operator<(const zel_String& a, char b)
{
    return firstByte(a) < static_cast<signed char>(b);
}
bool operator>(const zel_String& a, char b)
{
    return firstByte(a) > static_cast<signed char>(b);
}
bool operator<=(const zel_String& a, char b)
{
    return firstByte(a) <= static_cast<signed char>(b);
}
bool operator>=(const zel_String& a, char b)
{
    return firstByte(a) >= static_cast<signed char>(b);
}
bool operator<(char a, const zel_String& b)
{
    return static_cast<signed char>(a) < firstByte(b);
}
bool operator>(char a, const zel_String& b)
{
    return static_cast<signed char>(a) > firstByte(b);
}
bool operator<=(char a, const zel_String& b)
{
    return static_cast<signed char>(a) <= firstByte(b);
}
bool operator>=(char a, const zel_String& b)
{
    return static_cast<signed char>(a) >= firstByte(b);
}
