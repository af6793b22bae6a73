#include "win_codepage.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace win {

namespace {

// 0 until the code page is first asked for or set.
std::atomic<unsigned> g_ansiCodePage{0};

unsigned codePageFromEnvironment()
{
    const char* value = std::getenv("VOSKARE_ANSI_CODEPAGE");
    if (value && std::strcmp(value, "1252") == 0)
        return CP_1252;
    return CP_UTF8;
}

unsigned resolve(unsigned codePage)
{
    if (codePage == CP_1252 || codePage == CP_UTF8)
        return codePage;
    return ansiCodePage();
}

// Windows-1252 bytes 0x80 to 0x9F. The five bytes that the code page leaves
// undefined map to the C1 control of the same value, as Windows does, so that
// every byte survives a round trip.
constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

wchar_t from1252(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F)
        return static_cast<wchar_t>(k1252High[b - 0x80]);
    return static_cast<wchar_t>(b);
}

// -1 when the character has no byte in Windows-1252.
int to1252(wchar_t c)
{
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<int>(u);
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] == u)
            return 0x80 + i;
    return -1;
}

bool isScalarValue(std::uint32_t u)
{
    return u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF);
}

// The lone surrogates that stand for the bytes 0x80 to 0xFF of a file name
// that are not UTF-8.
constexpr std::uint32_t kEscapedByteBase = 0xDC00;

// Decodes UTF-8. An ill-formed sequence yields one U+FFFD for its maximal
// valid prefix (at least one byte), and decoding goes on after it; with
// escapeBytes, each byte of it becomes its escaped form instead.
std::wstring decodeUtf8(std::string_view in, bool escapeBytes = false)
{
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    // Most text is plain ASCII, one unit per byte: that run is widened in
    // one pass, without a capacity test per character.
    std::size_t i = 0;
    while (i < n && p[i] < 0x80)
        ++i;
    std::wstring out(i, L'\0');
    for (std::size_t k = 0; k < i; ++k)
        out[k] = static_cast<wchar_t>(p[k]);
    if (i == n)
        return out;
    out.reserve(n);
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out.push_back(static_cast<wchar_t>(b));
            ++i;
            continue;
        }
        int need;
        std::uint32_t cp;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0)
                lo = 0xA0;  // no overlong forms
            if (b == 0xED)
                hi = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0)
                lo = 0x90;  // no overlong forms
            if (b == 0xF4)
                hi = 0x8F;  // nothing above U+10FFFF
        } else {
            out.push_back(escapeBytes ? static_cast<wchar_t>(kEscapedByteBase + b) : ReplacementChar);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            const unsigned char lower = k == 0 ? lo : 0x80;
            const unsigned char upper = k == 0 ? hi : 0xBF;
            if (j >= n || p[j] < lower || p[j] > upper) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[j] & 0x3F);
        }
        if (ok)
            out.push_back(static_cast<wchar_t>(cp));
        else if (!escapeBytes)
            out.push_back(ReplacementChar);
        else
            for (std::size_t k = i; k < j; ++k)
                out.push_back(static_cast<wchar_t>(kEscapedByteBase + p[k]));
        i = j;
    }
    return out;
}

void appendUtf8(std::string& out, std::uint32_t u)
{
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (u >> 18)));
        out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

std::string encodeUtf8(std::wstring_view in, bool* usedDefault, bool escapedBytes = false)
{
    // The leading ASCII run narrowed in one pass, as in decodeUtf8.
    std::size_t ascii = 0;
    while (ascii < in.size() && static_cast<std::uint32_t>(in[ascii]) < 0x80)
        ++ascii;
    std::string out(ascii, '\0');
    for (std::size_t k = 0; k < ascii; ++k)
        out[k] = static_cast<char>(in[k]);
    if (ascii == in.size())
        return out;
    out.reserve(in.size());
    for (wchar_t c : in.substr(ascii)) {
        auto u = static_cast<std::uint32_t>(c);
        if (escapedBytes && u >= kEscapedByteBase + 0x80 && u <= kEscapedByteBase + 0xFF) {
            out.push_back(static_cast<char>(u - kEscapedByteBase));
            continue;
        }
        if (!isScalarValue(u)) {
            // A lone surrogate or an out-of-range value has no UTF-8 form.
            u = ReplacementChar;
            if (usedDefault)
                *usedDefault = true;
        }
        appendUtf8(out, u);
    }
    return out;
}

}  // namespace

unsigned ansiCodePage()
{
    unsigned cp = g_ansiCodePage.load(std::memory_order_acquire);
    if (cp != 0)
        return cp;
    unsigned expected = 0;
    const unsigned fromEnv = codePageFromEnvironment();
    // A concurrent setAnsiCodePage wins over the environment.
    if (g_ansiCodePage.compare_exchange_strong(expected, fromEnv, std::memory_order_acq_rel))
        return fromEnv;
    return expected;
}

bool setAnsiCodePage(unsigned codePage)
{
    if (codePage != CP_1252 && codePage != CP_UTF8)
        return false;
    g_ansiCodePage.store(codePage, std::memory_order_release);
    return true;
}

std::wstring toWide(std::string_view bytes, unsigned codePage)
{
    if (resolve(codePage) == CP_UTF8)
        return decodeUtf8(bytes);
    std::wstring out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.push_back(from1252(static_cast<unsigned char>(b)));
    return out;
}

std::string fromWide(std::wstring_view text, unsigned codePage, bool* usedDefault)
{
    if (usedDefault)
        *usedDefault = false;
    if (resolve(codePage) == CP_UTF8)
        return encodeUtf8(text, usedDefault);
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        const int b = to1252(c);
        if (b < 0) {
            out.push_back(DefaultChar);
            if (usedDefault)
                *usedDefault = true;
        } else {
            out.push_back(static_cast<char>(b));
        }
    }
    return out;
}

std::wstring osBytesToWide(std::string_view bytes)
{
    return decodeUtf8(bytes, true);
}

std::string wideToOsBytes(std::wstring_view text)
{
    return encodeUtf8(text, nullptr, true);
}

std::u16string wideToUtf16(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        const auto u = static_cast<std::uint32_t>(c);
        if (u < 0x10000) {
            out.push_back(static_cast<char16_t>(u));  // lone surrogates pass through
        } else if (u <= 0x10FFFF) {
            const std::uint32_t v = u - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(ReplacementChar));
        }
    }
    return out;
}

std::wstring utf16ToWide(std::u16string_view units)
{
    std::wstring out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            const std::uint32_t cp = 0x10000 + ((static_cast<std::uint32_t>(u) - 0xD800) << 10) +
                                     (static_cast<std::uint32_t>(units[i + 1]) - 0xDC00);
            out.push_back(static_cast<wchar_t>(cp));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}

std::string wideToUtf16le(std::wstring_view text)
{
    const std::u16string units = wideToUtf16(text);
    std::string out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

std::wstring utf16leToWide(std::string_view bytes)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[i]);
        const auto hi = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    std::wstring out = utf16ToWide(units);
    if (bytes.size() % 2 != 0)
        out.push_back(ReplacementChar);
    return out;
}

}  // namespace win
