#include "vc_String.h"

#include "vc_Text.h"
#include "win_codepage.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <type_traits>
#include <vector>
#include <wctype.h>

namespace {

// Letter case and character classes (vc_upperChar, vc_isSpace ...) follow the one rule of vc_Text.h:
// Unicode, whatever locale the process runs in, so that user names and
// patterns compare the same way on every machine.

bool isAsciiDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

int sign(long long d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// Compares at most count units of both texts (count < 0: all of them).
int compareUnits(const std::wstring& a, const std::wstring& b, long long count, bool exact)
{
    const std::size_t na = count < 0 ? a.size() : std::min<std::size_t>(a.size(), static_cast<std::size_t>(count));
    const std::size_t nb = count < 0 ? b.size() : std::min<std::size_t>(b.size(), static_cast<std::size_t>(count));
    const std::size_t n = std::min(na, nb);
    for (std::size_t i = 0; i < n; ++i) {
        const wchar_t ca = exact ? a[i] : vc_upperChar(a[i]);
        const wchar_t cb = exact ? b[i] : vc_upperChar(b[i]);
        if (ca != cb)
            return static_cast<std::uint32_t>(ca) < static_cast<std::uint32_t>(cb) ? -1 : 1;
    }
    return sign(static_cast<long long>(na) - static_cast<long long>(nb));
}

// ---- wildcard match ----------------------------------------------------------

struct Piece {
    enum Kind { Text, Star, One, Digit, Letter } kind;
    std::wstring text;
};

std::vector<Piece> splitPattern(const std::wstring& pattern)
{
    std::vector<Piece> pieces;
    std::wstring run;
    for (wchar_t c : pattern) {
        Piece::Kind kind;
        switch (c) {
        case L'*':
            kind = Piece::Star;
            break;
        case L'?':
            kind = Piece::One;
            break;
        case L'#':
            kind = Piece::Digit;
            break;
        case L'%':
            kind = Piece::Letter;
            break;
        case L'|':
            if (!run.empty())
                pieces.push_back({Piece::Text, std::move(run)});
            run.clear();
            continue;
        default:
            run.push_back(c);
            continue;
        }
        // The run before a wildcard is a piece even when empty: after a '*' an
        // empty piece clears the pending star, so "*?" needs exactly one more
        // character rather than any run.
        pieces.push_back({Piece::Text, std::move(run)});
        run.clear();
        pieces.push_back({kind, {}});
    }
    if (!run.empty())
        pieces.push_back({Piece::Text, std::move(run)});
    return pieces;
}

bool wildMatch(const std::wstring& subject, const std::wstring& pattern)
{
    std::size_t cursor = 0;
    bool star = false;
    for (const Piece& p : splitPattern(pattern)) {
        switch (p.kind) {
        case Piece::Star:
            star = true;
            break;
        case Piece::One:
            if (cursor >= subject.size())
                return false;
            ++cursor;
            break;
        case Piece::Digit:
            if (cursor >= subject.size() || !vc_isDigit(subject[cursor]))
                return false;
            ++cursor;
            break;
        case Piece::Letter:
            if (cursor >= subject.size() || !vc_isAlpha(subject[cursor]))
                return false;
            ++cursor;
            break;
        case Piece::Text:
            if (star) {
                const std::size_t at = subject.find(p.text, cursor);
                if (at == std::wstring::npos)
                    return false;
                cursor = at + p.text.size();
                star = false;
            } else {
                if (subject.compare(cursor, p.text.size(), p.text) != 0)
                    return false;
                cursor += p.text.size();
            }
            break;
        }
    }
    return star || cursor == subject.size();
}

// ---- formatting --------------------------------------------------------------

// Numbers are written with the point as decimal separator whatever LC_NUMERIC
// the process has chosen.
class CNumericLocale {
public:
    CNumericLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (c)
            m_old = uselocale(c);
    }
    ~CNumericLocale()
    {
        if (m_old)
            uselocale(m_old);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t m_old = static_cast<locale_t>(nullptr);
};

template <typename T>
void appendNumber(std::wstring& out, const std::string& spec, T value)
{
    CNumericLocale cLocale;
    char small[128];
    const int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0)
        return;
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, small + n);
        return;
    }
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    out.append(big.begin(), big.begin() + n);
}

void appendPadded(std::wstring& out, std::wstring text, int width, int precision, bool leftAlign)
{
    if (precision >= 0 && text.size() > static_cast<std::size_t>(precision))
        text.resize(static_cast<std::size_t>(precision));
    const std::size_t pad =
        width > 0 && static_cast<std::size_t>(width) > text.size() ? static_cast<std::size_t>(width) - text.size() : 0;
    if (!leftAlign)
        out.append(pad, L' ');
    out += text;
    if (leftAlign)
        out.append(pad, L' ');
}

// A width or precision written in the format; absurd ones stop growing
// instead of overflowing.
int addDigit(int value, char digit)
{
    return value < 100000000 ? value * 10 + (digit - '0') : value;
}

char asciiOf(wchar_t c)
{
    return c >= 0 && c < 0x80 ? static_cast<char>(c) : '\0';
}
char asciiOf(char c)
{
    return c;
}

std::wstring literal(const wchar_t* from, const wchar_t* to)
{
    return std::wstring(from, to);
}
std::wstring literal(const char* from, const char* to)
{
    return win::ansiToWide(std::string_view(from, static_cast<std::size_t>(to - from)));
}

// Walks a printf format of Windows' conventions, taking each argument with the
// type its conversion names and writing it by itself, so that text arguments
// go through the code-page module (never through the C library's multibyte
// locale) and no fixed buffer can cut the result. wideFormat tells which kind
// of text "%s" and "%c" take.
template <typename Ch>
std::wstring formatText(const Ch* fmt, va_list args, bool wideFormat)
{
    std::wstring out;
    if (!fmt)
        return out;
    const Ch* p = fmt;
    while (*p) {
        if (*p != Ch('%')) {
            const Ch* start = p;
            while (*p && *p != Ch('%'))
                ++p;
            out += literal(start, p);
            continue;
        }
        const Ch* specStart = p++;
        if (*p == Ch('%')) {
            out.push_back(L'%');
            ++p;
            continue;
        }
        std::string flags;
        while (*p && std::string_view("-+ #0").find(asciiOf(*p)) != std::string_view::npos)
            flags.push_back(asciiOf(*p++));
        int width = -1;
        if (*p == Ch('*')) {
            width = va_arg(args, int);
            if (width < 0) {
                flags.push_back('-');
                width = -width;
            }
            ++p;
        } else {
            while (*p >= Ch('0') && *p <= Ch('9'))
                width = addDigit(width < 0 ? 0 : width, asciiOf(*p++));
        }
        int precision = -1;
        if (*p == Ch('.')) {
            ++p;
            precision = 0;
            if (*p == Ch('*')) {
                precision = va_arg(args, int);
                ++p;
            } else {
                while (*p >= Ch('0') && *p <= Ch('9'))
                    precision = addDigit(precision, asciiOf(*p++));
            }
        }
        // Length: hh h l ll L w z j t, and Windows' I64, I32 and I.
        enum Len { None, HH, H, L_, LL, LD, W, Z, J, T } len = None;
        if (*p == Ch('h')) {
            ++p;
            len = H;
            if (*p == Ch('h')) {
                ++p;
                len = HH;
            }
        } else if (*p == Ch('l')) {
            ++p;
            len = L_;
            if (*p == Ch('l')) {
                ++p;
                len = LL;
            }
        } else if (*p == Ch('L')) {
            ++p;
            len = LD;
        } else if (*p == Ch('w')) {
            ++p;
            len = W;
        } else if (*p == Ch('z')) {
            ++p;
            len = Z;
        } else if (*p == Ch('j')) {
            ++p;
            len = J;
        } else if (*p == Ch('t')) {
            ++p;
            len = T;
        } else if (*p == Ch('I')) {
            if (p[1] == Ch('6') && p[2] == Ch('4')) {
                p += 3;
                len = LL;
            } else if (p[1] == Ch('3') && p[2] == Ch('2')) {
                p += 3;
                len = None;
            } else {
                ++p;
                len = T;
            }
        }
        const char conv = asciiOf(*p);
        if (!*p)
            break;
        ++p;

        std::string spec = "%" + flags;
        if (width >= 0)
            spec += std::to_string(width);
        if (precision >= 0)
            spec += "." + std::to_string(precision);

        switch (conv) {
        case 'd':
        case 'i': {
            long long v;
            switch (len) {
            case HH:
                v = static_cast<signed char>(va_arg(args, int));
                break;
            case H:
                v = static_cast<short>(va_arg(args, int));
                break;
            case L_:
                v = va_arg(args, long);
                break;
            case LL:
                v = va_arg(args, long long);
                break;
            case Z:
            case T:
                v = va_arg(args, std::ptrdiff_t);
                break;
            case J:
                v = va_arg(args, long long);
                break;
            default:
                v = va_arg(args, int);
                break;
            }
            appendNumber(out, spec + "lld", v);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            unsigned long long v;
            switch (len) {
            case HH:
                v = static_cast<unsigned char>(va_arg(args, unsigned));
                break;
            case H:
                v = static_cast<unsigned short>(va_arg(args, unsigned));
                break;
            case L_:
                v = va_arg(args, unsigned long);
                break;
            case LL:
            case J:
                v = va_arg(args, unsigned long long);
                break;
            case Z:
            case T:
                v = va_arg(args, std::size_t);
                break;
            default:
                v = va_arg(args, unsigned);
                break;
            }
            appendNumber(out, spec + "ll" + conv, v);
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (len == LD)
                appendNumber(out, spec + "L" + conv, va_arg(args, long double));
            else
                appendNumber(out, spec + conv, va_arg(args, double));
            break;
        case 'p':
            appendNumber(out, "%p", va_arg(args, void*));
            break;
        case 'c':
        case 'C': {
            const int v = va_arg(args, int);
            bool wide = wideFormat ? (conv == 'c') : (conv == 'C');
            if (len == H)
                wide = false;
            if (len == L_ || len == W)
                wide = true;
            std::wstring text;
            if (wide) {
                text.assign(1, static_cast<wchar_t>(v));
            } else {
                const char byte = static_cast<char>(v);
                text = win::ansiToWide(std::string_view(&byte, 1));
            }
            appendPadded(out, std::move(text), width, -1, flags.find('-') != std::string::npos);
            break;
        }
        case 's':
        case 'S': {
            const void* v = va_arg(args, const void*);
            bool wide = wideFormat ? (conv == 's') : (conv == 'S');
            if (len == H)
                wide = false;
            if (len == L_ || len == W)
                wide = true;
            std::wstring text;
            if (!v)
                text = L"(null)";
            else if (wide)
                text = static_cast<const wchar_t*>(v);
            else
                text = win::ansiToWide(static_cast<const char*>(v));
            appendPadded(out, std::move(text), width, precision, flags.find('-') != std::string::npos);
            break;
        }
        case 'n':
            // Never lets a format write into memory.
            (void)va_arg(args, void*);
            break;
        default:
            // Not a conversion: the text stands as it was written.
            out += literal(specStart, p);
            break;
        }
    }
    return out;
}

// The formatted text from a copy of the arguments: the caller's list stays
// unread.
template <typename Ch>
std::wstring formatCopy(const Ch* fmt, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    std::wstring text = formatText(fmt, copy, std::is_same_v<Ch, wchar_t>);
    va_end(copy);
    return text;
}

}  // namespace

// ---- construction and assignment -------------------------------------------------

vc_String::vc_String() = default;

vc_String::vc_String(const wchar_t* text) : m_text(text ? text : L"") {}

vc_String::vc_String(const wchar_t* text, int count)
{
    if (!text || count <= 0)
        return;
    int n = 0;
    while (n < count && text[n])
        ++n;
    m_text.assign(text, static_cast<std::size_t>(n));
}

vc_String::vc_String(const std::wstring& text) : m_text(text) {}

vc_String::vc_String(std::wstring&& text) : m_text(std::move(text)) {}

vc_String::vc_String(const char* narrow) : m_text(narrow ? win::ansiToWide(narrow) : std::wstring()) {}

vc_String::vc_String(const char* narrow, int count)
{
    if (!narrow || count <= 0)
        return;
    int n = 0;
    while (n < count && narrow[n])
        ++n;
    m_text = win::ansiToWide(std::string_view(narrow, static_cast<std::size_t>(n)));
}

vc_String::vc_String(wchar_t c) : m_text(1, c) {}

vc_String::vc_String(const vc_String& other) : m_text(other.m_text) {}

vc_String::vc_String(vc_String&& other) noexcept : m_text(std::move(other.m_text))
{
    other.m_text.clear();
    other.changed();
}

vc_String::~vc_String()
{
    changed();
}

vc_String& vc_String::operator=(const vc_String& other)
{
    if (this != &other) {
        m_text = other.m_text;
        changed();
    }
    return *this;
}

vc_String& vc_String::operator=(vc_String&& other) noexcept
{
    if (this != &other) {
        m_text = std::move(other.m_text);
        other.m_text.clear();
        other.changed();
        changed();
    }
    return *this;
}

vc_String& vc_String::operator=(const wchar_t* text)
{
    // The text may lie inside this string's own buffer.
    std::wstring copy(text ? text : L"");
    m_text.swap(copy);
    changed();
    return *this;
}

vc_String& vc_String::operator=(const char* narrow)
{
    m_text = narrow ? win::ansiToWide(narrow) : std::wstring();
    changed();
    return *this;
}

vc_String& vc_String::operator+=(const vc_String& other)
{
    m_text += other.m_text;
    changed();
    return *this;
}

vc_String& vc_String::operator+=(const wchar_t* text)
{
    if (text) {
        m_text += std::wstring(text);
        changed();
    }
    return *this;
}

vc_String& vc_String::operator+=(const char* narrow)
{
    if (narrow) {
        m_text += win::ansiToWide(narrow);
        changed();
    }
    return *this;
}

vc_String& vc_String::operator+=(wchar_t c)
{
    m_text.push_back(c);
    changed();
    return *this;
}

void vc_String::changed()
{
    delete m_narrow.exchange(nullptr, std::memory_order_acq_rel);
}

// ---- reading ----------------------------------------------------------------------

const char* vc_String::asChar() const
{
    std::string* cached = m_narrow.load(std::memory_order_acquire);
    if (!cached) {
        // Two readers may race here; the loser drops its copy.
        auto* fresh = new std::string(win::wideToAnsi(m_text));
        std::string* expected = nullptr;
        if (m_narrow.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) {
            cached = fresh;
        } else {
            delete fresh;
            cached = expected;
        }
    }
    return cached->c_str();
}

const char* vc_String::asAsciiChar() const
{
    return asChar();
}

std::string vc_String::copyAsUTF8() const
{
    return win::wideToUtf8(m_text);
}

wchar_t vc_String::charAt(int pos) const
{
    if (pos < 0 || pos >= length())
        return 0;
    return m_text[static_cast<std::size_t>(pos)];
}

int vc_String::asInt() const
{
    std::size_t i = 0;
    while (i < m_text.size() && vc_isSpace(m_text[i]))
        ++i;
    bool negative = false;
    if (i < m_text.size() && (m_text[i] == L'+' || m_text[i] == L'-'))
        negative = m_text[i++] == L'-';
    long long value = 0;
    bool overflow = false;
    for (; i < m_text.size() && isAsciiDigit(m_text[i]); ++i) {
        if (!overflow) {
            value = value * 10 + (m_text[i] - L'0');
            if (value > static_cast<long long>(INT_MAX) + 1)
                overflow = true;
        }
    }
    if (negative)
        value = -value;
    if (overflow || value > INT_MAX)
        return negative ? INT_MIN : INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double vc_String::asDouble() const
{
    std::size_t i = 0;
    while (i < m_text.size() && vc_isSpace(m_text[i]))
        ++i;
    bool negative = false;
    if (i < m_text.size() && (m_text[i] == L'+' || m_text[i] == L'-'))
        negative = m_text[i++] == L'-';
    if (i < m_text.size() && (m_text[i] == L'+' || m_text[i] == L'-'))
        return 0.0;  // a second sign is no number
    // The number's characters are ASCII; from_chars reads them without regard
    // to the locale's decimal separator.
    std::string ascii;
    for (; i < m_text.size() && m_text[i] > 0 && m_text[i] < 0x80; ++i)
        ascii.push_back(static_cast<char>(m_text[i]));
    double value = 0.0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    // Out of range: from_chars leaves the value alone; scanf gives the limit.
    if (result.ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow by the exponent's sign.
        const std::size_t e = ascii.find_first_of("eE");
        const bool tiny = e != std::string::npos && e + 1 < ascii.size() && ascii[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

bool vc_String::isNum() const
{
    std::size_t i = 0, n = m_text.size();
    while (i < n && vc_isSpace(m_text[i]))
        ++i;
    while (n > i && vc_isSpace(m_text[n - 1]))
        --n;
    if (i < n && (m_text[i] == L'+' || m_text[i] == L'-'))
        ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (isAsciiDigit(m_text[i]))
            ++digits;
        else if (m_text[i] == L'.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < n && (m_text[i] == L'e' || m_text[i] == L'E')) {
        ++i;
        if (i < n && (m_text[i] == L'+' || m_text[i] == L'-'))
            ++i;
        std::size_t expDigits = 0;
        for (; i < n && isAsciiDigit(m_text[i]); ++i)
            ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

int vc_String::find(const vc_String& what, int start) const
{
    if (start < 0)
        start = 0;
    if (start > length())
        return -1;
    const std::size_t at = m_text.find(what.m_text, static_cast<std::size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int vc_String::find(wchar_t c, int start) const
{
    if (start < 0)
        start = 0;
    if (start >= length())
        return -1;
    const std::size_t at = m_text.find(c, static_cast<std::size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

bool vc_String::strstr(const vc_String& what) const
{
    return m_text.find(what.m_text) != std::wstring::npos;
}

vc_String vc_String::left(int count) const
{
    if (count <= 0)
        return vc_String();
    return vc_String(m_text.substr(0, static_cast<std::size_t>(count)));
}

vc_String vc_String::mid(int start, int count) const
{
    if (start < 0)
        start = 0;
    if (start >= length() || count == 0)
        return vc_String();
    const std::size_t n = count < 0 ? std::wstring::npos : static_cast<std::size_t>(count);
    return vc_String(m_text.substr(static_cast<std::size_t>(start), n));
}

vc_String vc_String::right(int count) const
{
    if (count <= 0)
        return vc_String();
    if (count >= length())
        return *this;
    return vc_String(m_text.substr(m_text.size() - static_cast<std::size_t>(count)));
}

// ---- changing ---------------------------------------------------------------------

vc_String& vc_String::trim()
{
    std::size_t b = 0, e = m_text.size();
    while (b < e && vc_isSpace(m_text[b]))
        ++b;
    while (e > b && vc_isSpace(m_text[e - 1]))
        --e;
    if (b != 0 || e != m_text.size()) {
        m_text = m_text.substr(b, e - b);
        changed();
    }
    return *this;
}

vc_String& vc_String::toUpper()
{
    for (wchar_t& c : m_text)
        c = vc_upperChar(c);
    changed();
    return *this;
}

vc_String& vc_String::toLower()
{
    for (wchar_t& c : m_text)
        c = vc_lowerChar(c);
    changed();
    return *this;
}

void vc_String::clear()
{
    m_text.clear();
    changed();
}

vc_String& vc_String::formatArgs(const wchar_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    formatV(fmt, args);
    va_end(args);
    return *this;
}

vc_String& vc_String::formatArgs(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    formatV(fmt, args);
    va_end(args);
    return *this;
}

vc_String& vc_String::formatV(const wchar_t* fmt, va_list args)
{
    // The format may be this string's own text: build first, then replace.
    std::wstring text = formatCopy(fmt, args);
    m_text.swap(text);
    changed();
    return *this;
}

vc_String& vc_String::formatV(const char* fmt, va_list args)
{
    std::wstring text = formatCopy(fmt, args);
    m_text.swap(text);
    changed();
    return *this;
}

// ---- comparing ----------------------------------------------------------------------

int vc_String::compare(const vc_String& other, int flag) const
{
    return compareUnits(m_text, other.m_text, -1, flag != 0);
}

int vc_String::compareN(const vc_String& other, int count, int flag) const
{
    if (count <= 0)
        return 0;
    return compareUnits(m_text, other.m_text, count, flag != 0);
}

bool vc_String::wildCardCheck(const vc_String& pattern, bool caseSensitive) const
{
    if (caseSensitive)
        return wildMatch(m_text, pattern.m_text);
    return wildMatch(vc_upper(m_text), vc_upper(pattern.m_text));
}

// ---- free operators ---------------------------------------------------------------------

vc_String operator+(const vc_String& a, const vc_String& b)
{
    return vc_String(a.wstr() + b.wstr());
}

vc_String operator+(const vc_String& a, const wchar_t* b)
{
    vc_String r(a);
    r += b;
    return r;
}

vc_String operator+(const wchar_t* a, const vc_String& b)
{
    vc_String r(a);
    r += b;
    return r;
}

vc_String operator+(const vc_String& a, const char* b)
{
    vc_String r(a);
    r += b;
    return r;
}

vc_String operator+(const char* a, const vc_String& b)
{
    vc_String r(a);
    r += b;
    return r;
}

vc_String operator+(const vc_String& a, wchar_t b)
{
    vc_String r(a);
    r += b;
    return r;
}

vc_String operator+(wchar_t a, const vc_String& b)
{
    vc_String r(a);
    r += b;
    return r;
}

bool operator==(const vc_String& a, const vc_String& b)
{
    return a.wstr() == b.wstr();
}
bool operator!=(const vc_String& a, const vc_String& b)
{
    return a.wstr() != b.wstr();
}
bool operator<(const vc_String& a, const vc_String& b)
{
    return a.wstr() < b.wstr();
}
bool operator<=(const vc_String& a, const vc_String& b)
{
    return a.wstr() <= b.wstr();
}
bool operator>(const vc_String& a, const vc_String& b)
{
    return a.wstr() > b.wstr();
}
bool operator>=(const vc_String& a, const vc_String& b)
{
    return a.wstr() >= b.wstr();
}

bool operator==(const vc_String& a, const wchar_t* b)
{
    return b && a.wstr() == b;
}
bool operator==(const wchar_t* a, const vc_String& b)
{
    return a && b.wstr() == a;
}
bool operator!=(const vc_String& a, const wchar_t* b)
{
    return !(a == b);
}
bool operator!=(const wchar_t* a, const vc_String& b)
{
    return !(a == b);
}
bool operator<(const vc_String& a, const wchar_t* b)
{
    return b && a.wstr().compare(b) < 0;
}
bool operator<(const wchar_t* a, const vc_String& b)
{
    return a && b.wstr().compare(a) > 0;
}
bool operator>(const vc_String& a, const wchar_t* b)
{
    return b && a.wstr().compare(b) > 0;
}
bool operator>(const wchar_t* a, const vc_String& b)
{
    return a && b.wstr().compare(a) < 0;
}
bool operator<=(const vc_String& a, const wchar_t* b)
{
    return b && a.wstr().compare(b) <= 0;
}
bool operator<=(const wchar_t* a, const vc_String& b)
{
    return a && b.wstr().compare(a) >= 0;
}
bool operator>=(const vc_String& a, const wchar_t* b)
{
    return b && a.wstr().compare(b) >= 0;
}
bool operator>=(const wchar_t* a, const vc_String& b)
{
    return a && b.wstr().compare(a) <= 0;
}

bool operator==(const vc_String& a, const char* b)
{
    return b && a == vc_String(b);
}
bool operator==(const char* a, const vc_String& b)
{
    return a && vc_String(a) == b;
}
bool operator!=(const vc_String& a, const char* b)
{
    return !(a == b);
}
bool operator!=(const char* a, const vc_String& b)
{
    return !(a == b);
}
