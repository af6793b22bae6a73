// Source unit OTOKSTR: the persistent narrow token string.

#include "zel_TokenString.h"

#include "zel_TokenWords.h"
#include "zel_UcTokenString.h"
#include "zel_ValuesDetail.h"

#include <cstring>
#include <string>
#include <string_view>

// How the token-list operations shared with the wide list read and write a
// narrow list.
struct zel_TokenString::Form {
    using List = zel_TokenString;
    using Word = zel_String;
    using Unit = char;

    static std::string_view view(const zel_String& s) { return std::string_view(s.asChar(), std::size_t(s.length())); }
    static std::string_view text(const List& list) { return view(list); }
    static std::string_view separator(const List& list) { return view(list.pToken); }
    static bool emptyWord(const List& list) { return list.pFirstNullPlaced != 0; }
    static void setEmptyWord(List& list, bool on) { list.pFirstNullPlaced = on ? 1 : 0; }
    static zel_String word(std::string_view w) { return zel_String(std::string(w).c_str()); }
    static bool holds(const List& list, const zel_String& w) { return list.contains(w.asChar()); }
    static const char* pattern(const zel_String& w) { return w.asChar(); }
    static bool matches(std::string_view w, const char* pattern)
    {
        return zel_detail::wildCardMatch(std::string(w).c_str(), pattern, true);
    }
    static void assign(List& list, std::string_view text) { list.assign(std::string(text).c_str()); }
    static void append(List& list, std::string_view text) { list.zel_String::operator+=(std::string(text).c_str()); }
    static void appendInserted(List& list, std::string_view text) { append(list, text); }
    static void becomePlain(List& list, std::string_view text)
    {
        list.setText(text.data(), text.size());
        list.pToken = "";
        list.pMultiToken = 0;
        list.pFirstNullPlaced = 0;
    }
};

using zel_detail::TokenList;

// --- construction ------------------------------------------------------------------------------------

zel_TokenString::zel_TokenString() : pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TokenString>::Pointer()->vppConstruct(this);
}

zel_TokenString::zel_TokenString(const zel_String& text, const zel_String& separator)
    : zel_String(text), pToken(separator), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TokenString>::Pointer()->vppConstruct(this);
}

zel_TokenString::zel_TokenString(const zel_String& text, const char* separator)
    : zel_String(text), pToken(separator), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TokenString>::Pointer()->vppConstruct(this);
}

zel_TokenString::zel_TokenString(const char* text, const zel_String& separator)
    : zel_String(text), pToken(separator), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TokenString>::Pointer()->vppConstruct(this);
}

zel_TokenString::zel_TokenString(const char* text, const char* separator)
    : zel_String(text), pToken(separator), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TokenString>::Pointer()->vppConstruct(this);
}

zel_TokenString::zel_TokenString(const zel_String& text) : zel_String(text), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TokenString>::Pointer()->vppConstruct(this);
}

zel_TokenString::zel_TokenString(const char* text) : zel_String(text), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TokenString>::Pointer()->vppConstruct(this);
}

zel_TokenString::zel_TokenString(const zel_UcTokenString& wide)
    : zel_String(wide.asWChar()), pToken(wide.separator().asWChar()), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TokenString>::Pointer()->vppConstruct(this);
}

zel_TokenString::zel_TokenString(const zel_TokenString& other)
    : zel_String(other), pToken(other.pToken), pMultiToken(other.pMultiToken), pFirstNullPlaced(other.pFirstNullPlaced)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TokenString>::Pointer()->vppConstruct(this);
}

zel_TokenString::~zel_TokenString() noexcept(false) {}

// --- whole-list operations ---------------------------------------------------------------------------------

zel_TokenString& zel_TokenString::operator=(const zel_TokenString& other)
{
    if (this == &other || !prepareChange())
        return *this;
    setText(other.asChar(), std::size_t(other.length()));
    pToken = other.pToken;
    pMultiToken = other.pMultiToken;
    pFirstNullPlaced = other.pFirstNullPlaced;
    return *this;
}

void zel_TokenString::assign(const zel_String& text)
{
    zel_String::operator=(text);
    pFirstNullPlaced = 0;
}

void zel_TokenString::assign(const char* text)
{
    zel_String::operator=(text);
    pFirstNullPlaced = 0;
}

const zel_String& zel_TokenString::setSeparator(const zel_String& separator)
{
    if (prepareChange())
        pToken = separator;
    return pToken;
}

const zel_String& zel_TokenString::setSeparator(const char* separator)
{
    if (prepareChange())
        pToken = separator;
    return pToken;
}

bool zel_TokenString::multiToken(bool on)
{
    if (prepareChange())
        pMultiToken = on ? 1 : 0;
    return pMultiToken != 0;
}

// --- words -----------------------------------------------------------------------------------------------------

int zel_TokenString::wordNumber() const
{
    return TokenList<Form>::wordNumber(*this);
}

bool zel_TokenString::wordBounds(const char* text, int index, int& start, int& end) const
{
    return TokenList<Form>::wordBounds(*this, text ? std::string_view(text) : std::string_view(), index, start, end);
}

zel_String zel_TokenString::word(int index) const
{
    return TokenList<Form>::word(*this, index);
}

int zel_TokenString::findWord(const zel_String& w, bool wildcard) const
{
    return TokenList<Form>::findWord(*this, w, wildcard);
}

void zel_TokenString::addWord(const zel_String& w)
{
    TokenList<Form>::addWord(*this, w);
}

bool zel_TokenString::insWord(int index, const zel_String& w)
{
    return TokenList<Form>::insWord(*this, index, w);
}

bool zel_TokenString::delWord(int index)
{
    return TokenList<Form>::delWord(*this, index);
}

zel_String zel_TokenString::withoutWord(int index) const
{
    return TokenList<Form>::withoutWord(*this, index);
}

void zel_TokenString::removeEmptyWords()
{
    TokenList<Form>::removeEmptyWords(*this);
}

void zel_TokenString::replaceToken(const zel_String& joiner)
{
    replaceToken(joiner.asChar());
}

void zel_TokenString::replaceToken(const char* joiner)
{
    TokenList<Form>::join(*this, joiner ? std::string_view(joiner) : std::string_view());
}

// --- sorting -------------------------------------------------------------------------------------------------------

bool zel_TokenString::search(const zel_String& w, int& position) const
{
    return TokenList<Form>::words(*this).search(Form::view(w), position, false);
}

bool zel_TokenString::searchExact(const zel_String& w, int& position) const
{
    return TokenList<Form>::words(*this).search(Form::view(w), position, true);
}

void zel_TokenString::sort(bool unique)
{
    TokenList<Form>::sort(*this, unique, [](const zel_TokenString& list, const zel_String& w, int& position) {
        return list.search(w, position);
    });
}

void zel_TokenString::sortExact(bool unique)
{
    TokenList<Form>::sort(*this, unique, [](const zel_TokenString& list, const zel_String& w, int& position) {
        return list.searchExact(w, position);
    });
}
