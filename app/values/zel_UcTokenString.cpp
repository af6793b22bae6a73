// Source unit OUCTOKSTR: the persistent wide token string.

#include "zel_UcTokenString.h"

#include "win_codepage.h"
#include "zel_TokenWords.h"
#include "zel_ValuesDetail.h"

#include <cstring>
#include <string>
#include <string_view>

// How the token-list operations shared with the narrow list read and write a
// wide list: its text as the stored UTF-16 units.
struct zel_UcTokenString::Form {
    using List = zel_UcTokenString;
    using Word = zel_UcString;
    using Unit = char16_t;

    static std::u16string_view view(const zel_UcString& s)
    {
        return std::u16string_view(reinterpret_cast<const char16_t*>(s.units()), std::size_t(s.length()));
    }
    static std::u16string_view text(const List& list) { return view(list); }
    static std::u16string_view separator(const List& list) { return view(list.pToken); }
    static bool emptyWord(const List& list) { return list.pFirstNullPlaced != 0; }
    static void setEmptyWord(List& list, bool on) { list.pFirstNullPlaced = on ? 1 : 0; }
    static zel_UcString word(std::u16string_view units) { return zel_UcString(win::utf16ToWide(units).c_str()); }
    static bool holds(const List& list, const zel_UcString& w)
    {
        return view(list).find(view(w)) != std::u16string_view::npos;
    }
    static std::wstring pattern(const zel_UcString& w) { return std::wstring(w.asWChar()); }
    static bool matches(std::u16string_view w, const std::wstring& pattern)
    {
        return zel_detail::wildCardMatch(win::utf16ToWide(w).c_str(), pattern.c_str(), true);
    }
    static void assign(List& list, std::u16string_view text) { list.assignUnits(text.data(), text.size()); }
    static void append(List& list, std::u16string_view text)
    {
        if (list.prepareChange())
            appendInserted(list, text);
    }
    static void appendInserted(List& list, std::u16string_view text)
    {
        list.appendUnits(reinterpret_cast<const o_u2b*>(text.data()), text.size());
    }
    static void becomePlain(List& list, std::u16string_view text)
    {
        list.setUnits(reinterpret_cast<const o_u2b*>(text.data()), text.size());
        list.pToken = L"";
        list.pMultiToken = 0;
        list.pFirstNullPlaced = 0;
    }
};

using zel_detail::TokenList;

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
    return TokenList<Form>::wordNumber(*this);
}

bool zel_UcTokenString::wordBounds(const wchar_t* text, int index, int& start, int& end) const
{
    const std::u16string units = win::wideToUtf16(text ? std::wstring_view(text) : std::wstring_view());
    return TokenList<Form>::wordBounds(*this, units, index, start, end);
}

zel_UcString zel_UcTokenString::word(int index) const
{
    return TokenList<Form>::word(*this, index);
}

int zel_UcTokenString::findWord(const zel_UcString& w, bool wildcard) const
{
    return TokenList<Form>::findWord(*this, w, wildcard);
}

void zel_UcTokenString::addWord(const zel_UcString& w)
{
    TokenList<Form>::addWord(*this, w);
}

bool zel_UcTokenString::insWord(int index, const zel_UcString& w)
{
    return TokenList<Form>::insWord(*this, index, w);
}

bool zel_UcTokenString::delWord(int index)
{
    return TokenList<Form>::delWord(*this, index);
}

zel_UcString zel_UcTokenString::withoutWord(int index) const
{
    return TokenList<Form>::withoutWord(*this, index);
}

void zel_UcTokenString::removeEmptyWords()
{
    TokenList<Form>::removeEmptyWords(*this);
}

void zel_UcTokenString::replaceToken(const zel_UcString& joiner)
{
    TokenList<Form>::join(*this, Form::view(joiner));
}

void zel_UcTokenString::replaceToken(const wchar_t* joiner)
{
    if (!joiner)
        return;
    TokenList<Form>::join(*this, win::wideToUtf16(joiner));
}

void zel_UcTokenString::replaceToken(const char* joiner)
{
    if (!joiner)
        return;
    TokenList<Form>::join(*this, win::wideToUtf16(win::ansiToWide(joiner)));
}

// --- sorting -------------------------------------------------------------------------------------------------------

bool zel_UcTokenString::search(const zel_UcString& w, int& position) const
{
    return TokenList<Form>::words(*this).search(Form::view(w), position, false);
}

bool zel_UcTokenString::searchNatural(const zel_UcString& w, int& position) const
{
    const auto words = TokenList<Form>::words(*this);
    const int n = words.wordNumber();
    const std::u16string_view wanted = Form::view(w);
    return words.search(position, false, [&](int i, std::u16string_view word) {
        int c = zel_detail::compareNaturalUnits(word.data(), word.size(), wanted.data(), wanted.size(), false);
        // Naturally equal words of different lengths ("a7", "a007") keep an
        // order among themselves, except against the last word.
        if (c == 0 && i != n - 1 && word.size() != wanted.size())
            c = word.size() > wanted.size() ? 1 : -1;
        return c;
    });
}

void zel_UcTokenString::sort(bool unique)
{
    TokenList<Form>::sort(*this, unique, [](const zel_UcTokenString& list, const zel_UcString& w, int& position) {
        return list.search(w, position);
    });
}

void zel_UcTokenString::sortNatural(bool unique)
{
    TokenList<Form>::sort(*this, unique, [](const zel_UcTokenString& list, const zel_UcString& w, int& position) {
        return list.searchNatural(w, position);
    });
}
