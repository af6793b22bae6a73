// Source unit OTOKSTR: the persistent narrow token string.

#include "zel_TokenString.h"

#include "zel_TokenWords.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

using NarrowScanner = zel_detail::WordScanner<char>;

std::string_view viewOf(const zel_String& s)
{
    return std::string_view(s.asChar(), std::size_t(s.length()));
}

}  // namespace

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

zel_TokenString::zel_TokenString(const zel_String& text)
    : zel_String(text), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TokenString>::Pointer()->vppConstruct(this);
}

zel_TokenString::zel_TokenString(const char* text) : zel_String(text), pMultiToken(0), pFirstNullPlaced(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TokenString>::Pointer()->vppConstruct(this);
}

zel_TokenString::zel_TokenString(const zel_TokenString& other)
    : zel_String(other), pToken(other.pToken), pMultiToken(other.pMultiToken),
      pFirstNullPlaced(other.pFirstNullPlaced)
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
    return NarrowScanner(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0).wordNumber();
}

bool zel_TokenString::wordBounds(const char* text, int index, int& start, int& end) const
{
    const std::string_view t = text ? std::string_view(text) : std::string_view();
    std::size_t s = 0;
    std::size_t e = 0;
    if (!NarrowScanner(t, viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0).bounds(index, s, e))
        return false;
    start = int(s);
    end = e == NarrowScanner::npos ? -1 : int(e);
    return true;
}

zel_String zel_TokenString::word(int index) const
{
    const std::string w(NarrowScanner(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0).word(index));
    return zel_String(w.c_str());
}

int zel_TokenString::findWord(const zel_String& w, bool wildcard) const
{
    const NarrowScanner words(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0);
    const std::string_view wanted = viewOf(w);
    int found = -1;
    if (!wildcard) {
        // Most lists do not hold the text at all.
        if (!contains(w.asChar()))
            return -1;
        words.forEach([&](int i, std::string_view word) {
            if (word != wanted)
                return true;
            found = i;
            return false;
        });
        return found;
    }
    words.forEach([&](int i, std::string_view word) {
        if (!zel_String(std::string(word).c_str()).wildCardCheck(w, true))
            return true;
        found = i;
        return false;
    });
    return found;
}

void zel_TokenString::addWord(const zel_String& w)
{
    if (wordNumber() > 0) {
        const std::string joiner(
            NarrowScanner(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0).joiner());
        std::string text(joiner);
        text.append(viewOf(w));
        zel_String::operator+=(text.c_str());
    } else if (w.length() == 0) {
        pFirstNullPlaced = 1;
    } else {
        assign(w);
    }
}

bool zel_TokenString::insWord(int index, const zel_String& w)
{
    if (!prepareChange() || index < 0)
        return false;
    const bool empty = length() == 0;
    if (empty && w.length() == 0 && !pFirstNullPlaced) {
        pFirstNullPlaced = 1;
        return true;
    }
    const NarrowScanner words(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0);
    if (empty && pFirstNullPlaced) {
        std::string text(words.joiner());
        text.append(viewOf(w));
        assign(text.c_str());
        return true;
    }
    bool appended = false;
    const std::string text = words.inserted(index, viewOf(w), appended);
    if (appended)
        zel_String::operator+=(text.c_str());
    else
        assign(text.c_str());
    return true;
}

bool zel_TokenString::delWord(int index)
{
    if (index < 0 || index >= wordNumber() || !prepareChange())
        return false;
    assign(withoutWord(index));
    return true;
}

zel_String zel_TokenString::withoutWord(int index) const
{
    const std::string text =
        NarrowScanner(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0).without(index);
    return zel_String(text.c_str());
}

void zel_TokenString::removeEmptyWords()
{
    for (int i = wordNumber() - 1; i >= 0; --i)
        if (word(i).length() == 0)
            delWord(i);
}

void zel_TokenString::replaceToken(const zel_String& joiner)
{
    replaceToken(joiner.asChar());
}

void zel_TokenString::replaceToken(const char* joiner)
{
    if (!prepareChange())
        return;
    const std::string_view glue = joiner ? std::string_view(joiner) : std::string_view();
    std::string text;
    NarrowScanner(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0)
        .forEach([&](int i, std::string_view word) {
            if (i > 0)
                text.append(glue);
            text.append(word);
            return true;
        });
    setText(text.data(), text.size());
    pToken = "";
    pMultiToken = 0;
    pFirstNullPlaced = 0;
}

// --- sorting -------------------------------------------------------------------------------------------------------

bool zel_TokenString::search(const zel_String& w, int& position) const
{
    return NarrowScanner(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0)
        .search(viewOf(w), position, false);
}

bool zel_TokenString::searchExact(const zel_String& w, int& position) const
{
    return NarrowScanner(viewOf(*this), viewOf(pToken), pMultiToken != 0, pFirstNullPlaced != 0)
        .search(viewOf(w), position, true);
}

void zel_TokenString::sort(bool unique)
{
    sortWith(unique, false);
}

void zel_TokenString::sortExact(bool unique)
{
    sortWith(unique, true);
}

void zel_TokenString::sortWith(bool unique, bool exact)
{
    if (pMultiToken || !prepareChange())
        return;
    zel_TokenString result;
    result.setSeparator(pToken);
    const int n = wordNumber();
    for (int i = 0; i < n; ++i) {
        const zel_String w = word(i);
        int position = 0;
        const bool found = exact ? result.searchExact(w, position) : result.search(w, position);
        if (found && unique)
            continue;
        result.insWord(position, w);
    }
    *this = result;
}
