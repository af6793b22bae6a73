// Source unit OUCTOKSTR: the persistent wide token string.

#include "zel_UcTokenString.h"

#include "win_codepage.h"
#include "zel_TokenWords.h"
#include "zel_ValuesDetail.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

using UnitScanner = zel_detail::WordScanner<char16_t>;

std::u16string_view viewOf(const zel_UcString& s)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(s.units()), std::size_t(s.length()));
}

zel_UcString fromUnits(std::u16string_view units)
{
    return zel_UcString(win::utf16ToWide(units).c_str());
}

}  // namespace

// --- construction ------------------------------------------------------------------------------------

zel_UcTokenString::zel_UcTokenString() : pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UcTokenString>::Pointer()->vppConstruct(this);
}

zel_UcTokenString::zel_UcTokenString(const zel_UcString& text, const zel_UcString& separator)
    : zel_UcString(text), pToken(separator), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UcTokenString>::Pointer()->vppConstruct(this);
}

zel_UcTokenString::zel_UcTokenString(const zel_UcString& text, const wchar_t* separator)
    : zel_UcString(text), pToken(separator), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UcTokenString>::Pointer()->vppConstruct(this);
}

zel_UcTokenString::zel_UcTokenString(const wchar_t* text, const zel_UcString& separator)
    : zel_UcString(text), pToken(separator), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UcTokenString>::Pointer()->vppConstruct(this);
}

zel_UcTokenString::zel_UcTokenString(const wchar_t* text, const wchar_t* separator)
    : zel_UcString(text), pToken(separator), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UcTokenString>::Pointer()->vppConstruct(this);
}

zel_UcTokenString::zel_UcTokenString(const zel_UcString& text)
    : zel_UcString(text), pToken(L""), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UcTokenString>::Pointer()->vppConstruct(this);
}

zel_UcTokenString::zel_UcTokenString(const wchar_t* text)
    : zel_UcString(text), pToken(L""), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UcTokenString>::Pointer()->vppConstruct(this);
}

zel_UcTokenString::zel_UcTokenString(const zel_UcTokenString& other)
    : zel_UcString(other), pToken(other.pToken), pMultiToken(other.pMultiToken),
      pFirstNullPlaced(other.pFirstNullPlaced)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_UcTokenString>::Pointer()->vppConstruct(this);
}

zel_UcTokenString::~zel_UcTokenString() noexcept(false) {}

// --- whole-list operations ---------------------------------------------------------------------------------

zel_UcTokenString& zel_UcTokenString::operator=(const zel_UcTokenString& other)
{
    if (this == &other || !prepareChange())
        return *this;
    zel_UcString::operator=(static_cast<const zel_UcString&>(other));
    pToken = other.pToken;
    pMultiToken = other.pMultiToken;
    pFirstNullPlaced = other.pFirstNullPlaced;
    return *this;
}

void zel_UcTokenString::assign(const zel_UcString& text)
{
    zel_UcString::operator=(text);
    pFirstNullPlaced = 0;
}

void zel_UcTokenString::assign(const wchar_t* text)
{
    zel_UcString::operator=(text);
    pFirstNullPlaced = 0;
}

void zel_UcTokenString::assignUnits(const char16_t* units, std::size_t n)
{
    if (prepareChange())
        setUnits(reinterpret_cast<const o_u2b*>(units), n);
    pFirstNullPlaced = 0;
}

const zel_UcString& zel_UcTokenString::setSeparator(const zel_UcString& separator)
{
    if (prepareChange())
        pToken = separator;
    return pToken;
}

const zel_UcString& zel_UcTokenString::setSeparator(const wchar_t* separator)
{
    if (prepareChange())
        pToken = separator;
    return pToken;
}

bool zel_UcTokenString::multiToken(bool on)
{
    if (prepareChange())
        pMultiToken = on ? 1 : 0;
    return pMultiToken != 0;
}

// --- words -----------------------------------------------------------------------------------------------------

int zel_UcTokenString::wordNumber() const
{
    return UnitScanner(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0).wordNumber();
}

bool zel_UcTokenString::wordBounds(const wchar_t* text, int index, int& start, int& end) const
{
    const std::u16string units = win::wideToUtf16(text ? std::wstring_view(text) : std::wstring_view());
    std::size_t s = 0;
    std::size_t e = 0;
    if (!UnitScanner(units, viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0).bounds(index, s, e))
        return false;
    start = int(s);
    end = e == UnitScanner::npos ? -1 : int(e);
    return true;
}

zel_UcString zel_UcTokenString::word(int index) const
{
    return fromUnits(UnitScanner(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0).word(index));
}

int zel_UcTokenString::findWord(const zel_UcString& w, bool wildcard) const
{
    const UnitScanner words(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0);
    const std::u16string_view wanted = viewOf(w);
    int found = -1;
    if (!wildcard) {
        // Most lists do not hold the text at all.
        if (viewOf(*this).find(wanted) == std::u16string_view::npos)
            return -1;
        words.forEach([&](int i, std::u16string_view word) {
            if (word != wanted)
                return true;
            found = i;
            return false;
        });
        return found;
    }
    const std::wstring pattern(w.asWChar());
    words.forEach([&](int i, std::u16string_view word) {
        if (!zel_detail::wildCardMatch(win::utf16ToWide(word).c_str(), pattern.c_str(), true))
            return true;
        found = i;
        return false;
    });
    return found;
}

void zel_UcTokenString::addWord(const zel_UcString& w)
{
    if (wordNumber() > 0) {
        if (!prepareChange())
            return;
        std::u16string more(
            UnitScanner(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0).joiner());
        more.append(viewOf(w));
        appendUnits(reinterpret_cast<const o_u2b*>(more.data()), more.size());
    } else if (w.length() == 0) {
        pFirstNullPlaced = 1;
    } else {
        assign(w);
    }
}

bool zel_UcTokenString::insWord(int index, const zel_UcString& w)
{
    if (!prepareChange() || index < 0)
        return false;
    const bool empty = length() == 0;
    if (empty && w.length() == 0 && !pFirstNullPlaced) {
        pFirstNullPlaced = 1;
        return true;
    }
    const UnitScanner words(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0);
    if (empty && pFirstNullPlaced) {
        std::u16string text(words.joiner());
        text.append(viewOf(w));
        assignUnits(text.data(), text.size());
        return true;
    }
    bool appended = false;
    const std::u16string text = words.inserted(index, viewOf(w), appended);
    if (appended)
        appendUnits(reinterpret_cast<const o_u2b*>(text.data()), text.size());
    else
        assignUnits(text.data(), text.size());
    return true;
}

bool zel_UcTokenString::delWord(int index)
{
    if (index < 0 || index >= wordNumber() || !prepareChange())
        return false;
    const std::u16string text =
        UnitScanner(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0).without(index);
    assignUnits(text.data(), text.size());
    return true;
}

zel_UcString zel_UcTokenString::withoutWord(int index) const
{
    return fromUnits(UnitScanner(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0).without(index));
}

void zel_UcTokenString::removeEmptyWords()
{
    for (int i = wordNumber() - 1; i >= 0; --i)
        if (word(i).length() == 0)
            delWord(i);
}

void zel_UcTokenString::replaceToken(const zel_UcString& joiner)
{
    const std::u16string_view glue = viewOf(joiner);
    joinWith(glue.data(), glue.size());
}

void zel_UcTokenString::replaceToken(const wchar_t* joiner)
{
    if (!joiner)
        return;
    const std::u16string glue = win::wideToUtf16(joiner);
    joinWith(glue.data(), glue.size());
}

void zel_UcTokenString::replaceToken(const char* joiner)
{
    if (!joiner)
        return;
    const std::u16string glue = win::wideToUtf16(win::ansiToWide(joiner));
    joinWith(glue.data(), glue.size());
}

void zel_UcTokenString::joinWith(const char16_t* units, std::size_t n)
{
    if (!prepareChange())
        return;
    const std::u16string_view glue(units, n);
    std::u16string text;
    UnitScanner(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0)
        .forEach([&](int i, std::u16string_view word) {
            if (i > 0)
                text.append(glue);
            text.append(word);
            return true;
        });
    setUnits(reinterpret_cast<const o_u2b*>(text.data()), text.size());
    pToken = L"";
    pMultiToken = 0;
    pFirstNullPlaced = 0;
}

// --- sorting -------------------------------------------------------------------------------------------------------

bool zel_UcTokenString::search(const zel_UcString& w, int& position) const
{
    return UnitScanner(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0)
        .search(viewOf(w), position, false);
}

bool zel_UcTokenString::searchNatural(const zel_UcString& w, int& position) const
{
    const UnitScanner words(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0);
    const int n = words.wordNumber();
    position = 0;
    if (n == 0)
        return false;
    const std::u16string_view wanted = viewOf(w);
    bool found = false;
    position = n;
    words.forEach([&](int i, std::u16string_view word) {
        int c = zel_detail::compareNaturalUnits(word.data(), word.size(), wanted.data(), wanted.size(), false);
        // Naturally equal words of different lengths ("a7", "a007") keep an
        // order among themselves, except against the last word.
        if (c == 0 && i != n - 1 && word.size() != wanted.size())
            c = word.size() > wanted.size() ? 1 : -1;
        if (c == 0) {
            position = i;
            found = true;
            return false;
        }
        if (c > 0) {
            position = i;
            return false;
        }
        return true;
    });
    return found;
}

void zel_UcTokenString::sort(bool unique)
{
    sortWith(unique, false);
}

void zel_UcTokenString::sortNatural(bool unique)
{
    sortWith(unique, true);
}

void zel_UcTokenString::sortWith(bool unique, bool natural)
{
    if (pMultiToken || !prepareChange())
        return;
    zel_UcTokenString result;
    result.setSeparator(pToken);
    const int n = wordNumber();
    for (int i = 0; i < n; ++i) {
        const zel_UcString w = word(i);
        int position = 0;
        const bool found = natural ? result.searchNatural(w, position) : result.search(w, position);
        if (found && unique)
            continue;
        result.insWord(position, w);
    }
    *this = result;
}
