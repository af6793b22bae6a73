// Source unit OUCSTRING: the persistent wide string.

#include "zel_UcString.h"

#include "PError.h"
#include "vc_Text.h"
#include "win_codepage.h"
#include "win_time.h"
#include "zel_ValuesDetail.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

namespace {

// --- the wchar_t form of the stored units ------------------------------------------------------------
//
// The text is stored as UTF-16 units; readers get it as wchar_t. The
// converted text is kept per string in a side table, checked against the
// stored units on every read, so that a text changed behind the string's back
// (a refresh or rollback re-reads the object in place) is converted anew.
// The table is keyed by the string's address. A string's destructor drops its
// entry; strings inside persistent objects that the binding releases from
// its cache (which runs no destructor) are dropped once their object is no
// longer live.

struct WideCache {
    std::u16string units;
    std::wstring text;
    const void* owner = nullptr;  // the persistent object holding the string; null when transient
};

std::mutex& cacheMutex()
{
    static std::mutex m;
    return m;
}

std::unordered_map<const zel_UcString*, WideCache>& cache()
{
    static auto* table = new std::unordered_map<const zel_UcString*, WideCache>();
    return *table;
}

std::size_t g_pruneAt = 1024;

const void* persistentOwner(const PObject* object)
{
    const uintptr_t header = object->_v_header();
    if (header & 1u)
        return reinterpret_cast<const void*>(header & ~uintptr_t(1));
    if (header != 0 && (header & 3u) == 0)
        return object;
    return nullptr;
}

// Drops the entries of strings whose persistent object is gone. Runs under
// the cache mutex; keep is the entry in use.
void pruneCache(const zel_UcString* keep)
{
    auto& table = cache();
    for (auto it = table.begin(); it != table.end();) {
        if (it->first != keep && it->second.owner && !odb::isLiveObject(it->second.owner))
            it = table.erase(it);
        else
            ++it;
    }
    g_pruneAt = std::max<std::size_t>(1024, table.size() * 2);
}

// --- conversions ---------------------------------------------------------------------------------------------

std::u16string unitsOfWide(const wchar_t* text)
{
    return win::wideToUtf16(text ? std::wstring_view(text) : std::wstring_view());
}

std::u16string unitsOfNarrow(const char* text, std::size_t n)
{
    return win::wideToUtf16(win::toWide(std::string_view(text, n)));
}

std::u16string unitsOfChar(char c)
{
    return unitsOfNarrow(&c, 1);
}

std::u16string unitsOfWchar(wchar_t c)
{
    return win::wideToUtf16(std::wstring_view(&c, 1));
}

std::u16string unitsOfInt(int value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

std::u16string unitsOfDouble(double value)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%.20lf", value);
    return std::u16string(buffer, buffer + std::strlen(buffer));
}

// The first unit of a narrow character converted from the ANSI code page.
char16_t unitOfChar(char c)
{
    const std::u16string units = unitsOfChar(c);
    return units.empty() ? u'\0' : units[0];
}

// A string's new units, made into a local text that nothing else sees: they
// are stored with their terminating 0 without a second copy.
template <class Vector>
void takeUnits(Vector& stored, std::u16string& units)
{
    units.push_back(u'\0');
    stored.set(reinterpret_cast<const o_u2b*>(units.data()), units.size());
}

}  // namespace

// --- construction ----------------------------------------------------------------------------------------

zel_UcString::zel_UcString()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_UcString>::Pointer()->vppConstruct(this);
    static const o_u2b terminator[1] = {0};
    m_pStr.set(terminator, 1);
}

zel_UcString::zel_UcString(const char* text)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_UcString>::Pointer()->vppConstruct(this);
    if (!text)
        return;
    const std::size_t bytes = std::strlen(text);
    std::u16string units = unitsOfNarrow(text, bytes);
    takeUnits(m_pStr, units);
    // Room as for the narrow text's byte count, as the narrow forms always size it.
    if (m_pStr.size() < bytes + 1)
        m_pStr.set_size(bytes + 1);
}

zel_UcString::zel_UcString(const wchar_t* text)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_UcString>::Pointer()->vppConstruct(this);
    if (!text)
        return;
    std::u16string units = unitsOfWide(text);
    takeUnits(m_pStr, units);
}

zel_UcString::zel_UcString(int value)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_UcString>::Pointer()->vppConstruct(this);
    std::u16string units = unitsOfInt(value);
    takeUnits(m_pStr, units);
}

zel_UcString::zel_UcString(double value)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_UcString>::Pointer()->vppConstruct(this);
    std::u16string units = unitsOfDouble(value);
    takeUnits(m_pStr, units);
}

zel_UcString::zel_UcString(char c)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_UcString>::Pointer()->vppConstruct(this);
    std::u16string units = unitsOfChar(c);
    takeUnits(m_pStr, units);
}

zel_UcString::zel_UcString(wchar_t c)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_UcString>::Pointer()->vppConstruct(this);
    std::u16string units = unitsOfWchar(c);
    takeUnits(m_pStr, units);
}

zel_UcString::zel_UcString(const zel_UcString& other) : zel_PersistentObject(other)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_UcString>::Pointer()->vppConstruct(this);
    if (other.m_pStr.size() == 0)
        setUnits(nullptr, 0);
    else
        m_pStr = other.m_pStr;
}

zel_UcString::~zel_UcString() noexcept(false)
{
    std::lock_guard<std::mutex> lock(cacheMutex());
    cache().erase(this);
}

// --- the stored units ---------------------------------------------------------------------------------------

const o_u2b* zel_UcString::units() const noexcept
{
    static const o_u2b empty[1] = {0};
    return m_pStr.size() ? m_pStr.data() : empty;
}

void zel_UcString::setUnits(const o_u2b* units, std::size_t n)
{
    // The units may lie in this string's own vector.
    std::u16string copy(reinterpret_cast<const char16_t*>(units), n);
    copy.push_back(u'\0');
    m_pStr.set(reinterpret_cast<const o_u2b*>(copy.data()), copy.size());
}

void zel_UcString::appendUnits(const o_u2b* more, std::size_t n)
{
    std::u16string text(reinterpret_cast<const char16_t*>(units()), std::size_t(length()));
    text.append(reinterpret_cast<const char16_t*>(more), n);
    takeUnits(m_pStr, text);
}

// --- reading -----------------------------------------------------------------------------------------------------

const wchar_t* zel_UcString::getBuffer() const
{
    const std::size_t n = std::size_t(length());
    if (n == 0)
        return L"";
    const char16_t* stored = reinterpret_cast<const char16_t*>(units());
    std::lock_guard<std::mutex> lock(cacheMutex());
    auto& table = cache();
    auto [it, inserted] = table.try_emplace(this);
    WideCache& entry = it->second;
    if (inserted) {
        entry.owner = persistentOwner(this);
        if (table.size() > g_pruneAt)
            pruneCache(this);
    }
    if (entry.units.size() != n || std::memcmp(entry.units.data(), stored, n * sizeof(char16_t)) != 0) {
        entry.units.assign(stored, n);
        entry.text = win::utf16ToWide(entry.units);
    }
    return entry.text.c_str();
}

int zel_UcString::length() const noexcept
{
    const std::size_t size = m_pStr.size();
    const o_u2b* data = m_pStr.data();
    std::size_t n = 0;
    while (n < size && data[n] != 0)
        ++n;
    return static_cast<int>(n);
}

wchar_t zel_UcString::charAt(int pos) const noexcept
{
    if (pos < 0 || pos >= length())
        return 0;
    return static_cast<wchar_t>(units()[pos]);
}

int zel_UcString::asInt() const
{
    if (length() == 0)
        return 0;
    int value = 0;
    return std::swscanf(getBuffer(), L"%d", &value) == 1 ? value : 0;
}

double zel_UcString::asDouble() const
{
    if (length() == 0)
        return 0.0;
    double value = 0.0;
    return std::swscanf(getBuffer(), L"%lf", &value) == 1 ? value : 0.0;
}

bool zel_UcString::contains(const char* text) const
{
    if (!text)
        return false;
    const std::u16string needle = unitsOfNarrow(text, std::strlen(text));
    const std::u16string_view haystack(reinterpret_cast<const char16_t*>(units()), std::size_t(length()));
    return haystack.find(needle) != std::u16string_view::npos;
}

bool zel_UcString::contains(const wchar_t* text) const
{
    if (!text)
        return false;
    const std::u16string needle = unitsOfWide(text);
    const std::u16string_view haystack(reinterpret_cast<const char16_t*>(units()), std::size_t(length()));
    return haystack.find(needle) != std::u16string_view::npos;
}

bool zel_UcString::isBlank() const
{
    const o_u2b* u = units();
    for (int i = 0, n = length(); i < n; ++i)
        if (u[i] != 0x20)
            return false;
    return true;
}

bool zel_UcString::isDigits() const
{
    const o_u2b* u = units();
    for (int i = 0, n = length(); i < n; ++i)
        if (!std::iswdigit(static_cast<wint_t>(u[i])))
            return false;
    return true;
}

bool zel_UcString::isNumeric() const
{
    const o_u2b* u = units();
    for (int i = 0, n = length(); i < n; ++i)
        if (!std::iswdigit(static_cast<wint_t>(u[i])) && u[i] != '.' && u[i] != ',')
            return false;
    return true;
}

bool zel_UcString::wildCardCheck(const zel_UcString& pattern, bool caseSensitive) const
{
    const std::wstring subject(getBuffer());
    return zel_detail::wildCardMatch(subject.c_str(), pattern.getBuffer(), caseSensitive);
}

bool zel_UcString::greaterExact(const zel_UcString& other) const
{
    return zel_detail::compareNaturalUnits(reinterpret_cast<const char16_t*>(units()), std::size_t(length()),
                                           reinterpret_cast<const char16_t*>(other.units()),
                                           std::size_t(other.length()), true) > 0;
}

// --- changing --------------------------------------------------------------------------------------------------------

zel_UcString& zel_UcString::operator=(const zel_UcString& other)
{
    if (this == &other || !prepareChange())
        return *this;
    if (other.m_pStr.size() == 0)
        setUnits(nullptr, 0);
    else
        m_pStr = other.m_pStr;
    return *this;
}

zel_UcString& zel_UcString::operator=(const char* text)
{
    if (!text || !prepareChange())
        return *this;
    const std::size_t bytes = std::strlen(text);
    std::u16string units = unitsOfNarrow(text, bytes);
    takeUnits(m_pStr, units);
    if (m_pStr.size() < bytes + 1)
        m_pStr.set_size(bytes + 1);
    return *this;
}

zel_UcString& zel_UcString::operator=(const wchar_t* text)
{
    if (!text || !prepareChange())
        return *this;
    std::u16string units = unitsOfWide(text);
    takeUnits(m_pStr, units);
    return *this;
}

zel_UcString& zel_UcString::operator=(char c)
{
    if (!prepareChange())
        return *this;
    std::u16string units = unitsOfChar(c);
    takeUnits(m_pStr, units);
    return *this;
}

zel_UcString& zel_UcString::operator=(wchar_t c)
{
    if (!prepareChange())
        return *this;
    std::u16string units = unitsOfWchar(c);
    takeUnits(m_pStr, units);
    return *this;
}

zel_UcString& zel_UcString::operator=(int value)
{
    if (!prepareChange())
        return *this;
    std::u16string units = unitsOfInt(value);
    takeUnits(m_pStr, units);
    return *this;
}

zel_UcString& zel_UcString::operator=(double value)
{
    if (!prepareChange())
        return *this;
    std::u16string units = unitsOfDouble(value);
    takeUnits(m_pStr, units);
    return *this;
}

zel_UcString& zel_UcString::operator+=(const zel_UcString& other)
{
    if (!prepareChange())
        return *this;
    const std::u16string more(reinterpret_cast<const char16_t*>(other.units()), std::size_t(other.length()));
    appendUnits(reinterpret_cast<const o_u2b*>(more.data()), more.size());
    return *this;
}

zel_UcString& zel_UcString::operator+=(const char* text)
{
    if (!text || !prepareChange())
        return *this;
    const std::size_t bytes = std::strlen(text);
    const std::u16string more = unitsOfNarrow(text, bytes);
    const std::size_t room = std::size_t(length()) + bytes + 1;
    appendUnits(reinterpret_cast<const o_u2b*>(more.data()), more.size());
    if (m_pStr.size() < room)
        m_pStr.set_size(room);
    return *this;
}

zel_UcString& zel_UcString::operator+=(const wchar_t* text)
{
    if (!text || !prepareChange())
        return *this;
    const std::u16string more = unitsOfWide(text);
    appendUnits(reinterpret_cast<const o_u2b*>(more.data()), more.size());
    return *this;
}

zel_UcString& zel_UcString::operator+=(char c)
{
    if (!prepareChange())
        return *this;
    const std::u16string more = unitsOfChar(c);
    appendUnits(reinterpret_cast<const o_u2b*>(more.data()), more.size());
    return *this;
}

zel_UcString& zel_UcString::operator+=(wchar_t c)
{
    if (!prepareChange())
        return *this;
    const std::u16string more = unitsOfWchar(c);
    appendUnits(reinterpret_cast<const o_u2b*>(more.data()), more.size());
    return *this;
}

zel_UcString& zel_UcString::operator+=(int value)
{
    if (!prepareChange())
        return *this;
    const std::u16string more = unitsOfInt(value);
    appendUnits(reinterpret_cast<const o_u2b*>(more.data()), more.size());
    return *this;
}

zel_UcString& zel_UcString::operator+=(double value)
{
    if (!prepareChange())
        return *this;
    const std::u16string more = unitsOfDouble(value);
    appendUnits(reinterpret_cast<const o_u2b*>(more.data()), more.size());
    return *this;
}

void zel_UcString::setCharAt(int pos, char c)
{
    if (pos < 0)
        return;
    const char16_t unit = unitOfChar(c);
    const std::size_t n = std::size_t(length());
    std::u16string text(reinterpret_cast<const char16_t*>(units()), n);
    if (unit == 0) {
        if (std::size_t(pos) >= n || !prepareChange())
            return;
        text.resize(std::size_t(pos));
    } else {
        if (!prepareChange())
            return;
        if (std::size_t(pos) >= n)
            text.append(std::size_t(pos) + 1 - n, unit);
        text[std::size_t(pos)] = unit;
    }
    setUnits(reinterpret_cast<const o_u2b*>(text.data()), text.size());
}

void zel_UcString::clear()
{
    if (prepareChange())
        setUnits(nullptr, 0);
}

namespace {
template <class F>
void mapUnits(Vstr<o_u2b>& vector, std::size_t n, F f)
{
    o_u2b* u = vector.data();
    for (std::size_t i = 0; i < n; ++i) {
        const wint_t mapped = f(static_cast<wint_t>(u[i]));
        if (mapped <= 0xFFFF && !(u[i] >= 0xD800 && u[i] <= 0xDFFF))
            u[i] = static_cast<o_u2b>(mapped);
    }
}
}  // namespace

void zel_UcString::toUpper()
{
    if (prepareChange())
        mapUnits(m_pStr, std::size_t(length()), [](wint_t c) { return wint_t(vc_upperChar(wchar_t(c))); });
}

void zel_UcString::toLower()
{
    if (prepareChange())
        mapUnits(m_pStr, std::size_t(length()), [](wint_t c) { return wint_t(vc_lowerChar(wchar_t(c))); });
}

void zel_UcString::trimLeft()
{
    if (!prepareChange())
        return;
    const o_u2b* u = units();
    const std::size_t n = std::size_t(length());
    std::size_t skip = 0;
    while (skip < n && vc_isSpace(wchar_t(u[skip])))
        ++skip;
    if (skip)
        setUnits(u + skip, n - skip);
}

void zel_UcString::trimRight()
{
    if (!prepareChange())
        return;
    const o_u2b* u = units();
    const std::size_t n = std::size_t(length());
    std::size_t keep = n;
    while (keep > 0 && vc_isSpace(wchar_t(u[keep - 1])))
        --keep;
    if (keep != n || m_pStr.size() == 0)
        setUnits(u, keep);
}

void zel_UcString::appendDateTime()
{
    const win::LocalTime now = win::GetLocalTime();
    wchar_t text[64];
    std::swprintf(text, 64, L"%u.%u.%u %u:%u:%u", unsigned(now.day), unsigned(now.month), unsigned(now.year),
                  unsigned(now.hour), unsigned(now.minute), unsigned(now.second));
    *this = text;
}

// --- copies --------------------------------------------------------------------------------------------------------------

zel_PersistentObject* zel_UcString::clone() const
{
    return zel_detail::transientCopy(*this);
}

zel_PersistentObject* zel_UcString::copyPersistent() const
{
    return zel_detail::persistentCopy(*this, "OUCSTRING", 443, 255);
}

// --- concatenation ---------------------------------------------------------------------------------------------------------

namespace {

std::u16string_view textOf(const zel_UcString& s)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(s.units()), std::size_t(s.length()));
}

zel_UcString joined(std::u16string_view a, std::u16string_view b)
{
    std::u16string text;
    text.reserve(a.size() + b.size());
    text.append(a).append(b);
    return zel_UcString(win::utf16ToWide(text).c_str());
}

}  // namespace

zel_UcString operator+(const zel_UcString& a, const zel_UcString& b)
{
    return joined(textOf(a), textOf(b));
}
zel_UcString operator+(const char* a, const zel_UcString& b)
{
    return a ? joined(unitsOfNarrow(a, std::strlen(a)), textOf(b)) : zel_UcString(b);
}
zel_UcString operator+(const wchar_t* a, const zel_UcString& b)
{
    return a ? joined(unitsOfWide(a), textOf(b)) : zel_UcString(b);
}
zel_UcString operator+(const zel_UcString& a, const char* b)
{
    return b ? joined(textOf(a), unitsOfNarrow(b, std::strlen(b))) : zel_UcString(a);
}
zel_UcString operator+(const zel_UcString& a, const wchar_t* b)
{
    return b ? joined(textOf(a), unitsOfWide(b)) : zel_UcString(a);
}
zel_UcString operator+(char a, const zel_UcString& b)
{
    return joined(unitsOfChar(a), textOf(b));
}
zel_UcString operator+(wchar_t a, const zel_UcString& b)
{
    return joined(unitsOfWchar(a), textOf(b));
}
zel_UcString operator+(const zel_UcString& a, char b)
{
    return joined(textOf(a), unitsOfChar(b));
}
zel_UcString operator+(const zel_UcString& a, wchar_t b)
{
    return joined(textOf(a), unitsOfWchar(b));
}
zel_UcString operator+(int a, const zel_UcString& b)
{
    return joined(unitsOfInt(a), textOf(b));
}
zel_UcString operator+(const zel_UcString& a, int b)
{
    return joined(textOf(a), unitsOfInt(b));
}
zel_UcString operator+(double a, const zel_UcString& b)
{
    return joined(unitsOfDouble(a), textOf(b));
}
zel_UcString operator+(const zel_UcString& a, double b)
{
    return joined(textOf(a), unitsOfDouble(b));
}

// --- comparison ---------------------------------------------------------------------------------------------------------------

namespace {

// The order of two texts: the sign of the case-insensitive natural order.
int order(std::u16string_view a, std::u16string_view b)
{
    return zel_detail::compareNaturalUnits(a.data(), a.size(), b.data(), b.size(), false);
}

std::u16string narrowUnits(const char* text)
{
    return unitsOfNarrow(text, std::strlen(text));
}

// The first unit of the text; 0 for the empty text.
uint16_t firstUnit(const zel_UcString& s)
{
    return s.length() ? s.units()[0] : 0;
}

uint16_t unitOf(char c)
{
    return unitOfChar(c);
}

uint16_t unitOf(wchar_t c)
{
    const std::u16string units = unitsOfWchar(c);
    return units.empty() ? 0 : units[0];
}

}  // namespace

bool operator==(const zel_UcString& a, const zel_UcString& b)
{
    return textOf(a) == textOf(b);
}
bool operator!=(const zel_UcString& a, const zel_UcString& b)
{
    return textOf(a) != textOf(b);
}
bool operator==(const zel_UcString& a, const wchar_t* b)
{
    return b && textOf(a) == unitsOfWide(b);
}
bool operator!=(const zel_UcString& a, const wchar_t* b)
{
    return b && textOf(a) != unitsOfWide(b);
}
bool operator==(const wchar_t* a, const zel_UcString& b)
{
    return b == a;
}
bool operator!=(const wchar_t* a, const zel_UcString& b)
{
    return b != a;
}
bool operator==(const zel_UcString& a, const char* b)
{
    return b && textOf(a) == narrowUnits(b);
}
bool operator!=(const zel_UcString& a, const char* b)
{
    return b && textOf(a) != narrowUnits(b);
}
bool operator==(const char* a, const zel_UcString& b)
{
    return b == a;
}
bool operator!=(const char* a, const zel_UcString& b)
{
    return b != a;
}
bool operator==(const zel_UcString& a, char b)
{
    return firstUnit(a) == unitOf(b);
}
bool operator!=(const zel_UcString& a, char b)
{
    return firstUnit(a) != unitOf(b);
}
bool operator==(char a, const zel_UcString& b)
{
    return b == a;
}
bool operator!=(char a, const zel_UcString& b)
{
    return b != a;
}
bool operator==(const zel_UcString& a, wchar_t b)
{
    return firstUnit(a) == unitOf(b);
}
bool operator!=(const zel_UcString& a, wchar_t b)
{
    return firstUnit(a) != unitOf(b);
}
bool operator==(wchar_t a, const zel_UcString& b)
{
    return b == a;
}
bool operator!=(wchar_t a, const zel_UcString& b)
{
    return b != a;
}

bool operator<(const zel_UcString& a, const zel_UcString& b)
{
    return order(textOf(a), textOf(b)) < 0;
}
bool operator>(const zel_UcString& a, const zel_UcString& b)
{
    return order(textOf(a), textOf(b)) > 0;
}
bool operator<=(const zel_UcString& a, const zel_UcString& b)
{
    return order(textOf(a), textOf(b)) <= 0;
}
bool operator>=(const zel_UcString& a, const zel_UcString& b)
{
    return order(textOf(a), textOf(b)) >= 0;
}
bool operator<(const zel_UcString& a, const wchar_t* b)
{
    return b && order(textOf(a), unitsOfWide(b)) < 0;
}
bool operator>(const zel_UcString& a, const wchar_t* b)
{
    return b && order(textOf(a), unitsOfWide(b)) > 0;
}
bool operator<=(const zel_UcString& a, const wchar_t* b)
{
    return b && order(textOf(a), unitsOfWide(b)) <= 0;
}
bool operator>=(const zel_UcString& a, const wchar_t* b)
{
    return b && order(textOf(a), unitsOfWide(b)) >= 0;
}
bool operator<(const wchar_t* a, const zel_UcString& b)
{
    return a && order(unitsOfWide(a), textOf(b)) < 0;
}
bool operator>(const wchar_t* a, const zel_UcString& b)
{
    return a && order(unitsOfWide(a), textOf(b)) > 0;
}
bool operator<=(const wchar_t* a, const zel_UcString& b)
{
    return a && order(unitsOfWide(a), textOf(b)) <= 0;
}
bool operator>=(const wchar_t* a, const zel_UcString& b)
{
    return a && order(unitsOfWide(a), textOf(b)) >= 0;
}
bool operator<(const zel_UcString& a, const char* b)
{
    return b && order(textOf(a), narrowUnits(b)) < 0;
}
bool operator>(const zel_UcString& a, const char* b)
{
    return b && order(textOf(a), narrowUnits(b)) > 0;
}
bool operator<=(const zel_UcString& a, const char* b)
{
    return b && order(textOf(a), narrowUnits(b)) <= 0;
}
bool operator>=(const zel_UcString& a, const char* b)
{
    return b && order(textOf(a), narrowUnits(b)) >= 0;
}
bool operator<(const char* a, const zel_UcString& b)
{
    return a && order(narrowUnits(a), textOf(b)) < 0;
}
bool operator>(const char* a, const zel_UcString& b)
{
    return a && order(narrowUnits(a), textOf(b)) > 0;
}
bool operator<=(const char* a, const zel_UcString& b)
{
    return a && order(narrowUnits(a), textOf(b)) <= 0;
}
bool operator>=(const char* a, const zel_UcString& b)
{
    return a && order(narrowUnits(a), textOf(b)) >= 0;
}
bool operator<(const zel_UcString& a, char b)
{
    return firstUnit(a) < unitOf(b);
}
bool operator>(const zel_UcString& a, char b)
{
    return firstUnit(a) > unitOf(b);
}
bool operator<=(const zel_UcString& a, char b)
{
    return firstUnit(a) <= unitOf(b);
}
bool operator>=(const zel_UcString& a, char b)
{
    return firstUnit(a) >= unitOf(b);
}
bool operator<(char a, const zel_UcString& b)
{
    return unitOf(a) < firstUnit(b);
}
bool operator>(char a, const zel_UcString& b)
{
    return unitOf(a) > firstUnit(b);
}
bool operator<=(char a, const zel_UcString& b)
{
    return unitOf(a) <= firstUnit(b);
}
bool operator>=(char a, const zel_UcString& b)
{
    return unitOf(a) >= firstUnit(b);
}
bool operator<(const zel_UcString& a, wchar_t b)
{
    return firstUnit(a) < unitOf(b);
}
bool operator>(const zel_UcString& a, wchar_t b)
{
    return firstUnit(a) > unitOf(b);
}
bool operator<=(const zel_UcString& a, wchar_t b)
{
    return firstUnit(a) <= unitOf(b);
}
bool operator>=(const zel_UcString& a, wchar_t b)
{
    return firstUnit(a) >= unitOf(b);
}
bool operator<(wchar_t a, const zel_UcString& b)
{
    return unitOf(a) < firstUnit(b);
}
bool operator>(wchar_t a, const zel_UcString& b)
{
    return unitOf(a) > firstUnit(b);
}
bool operator<=(wchar_t a, const zel_UcString& b)
{
    return unitOf(a) <= firstUnit(b);
}
bool operator>=(wchar_t a, const zel_UcString& b)
{
    return unitOf(a) >= firstUnit(b);
}
