#include "vc_TokenString.h"

#include <algorithm>
#include <vector>

namespace {
constexpr std::size_t npos = std::wstring::npos;
}

vc_TokenString::vc_TokenString() : m_token(L";") {}

vc_TokenString::vc_TokenString(const vc_String& text, const vc_String& separator) : vc_String(text), m_token(separator)
{}

vc_TokenString::vc_TokenString(const vc_TokenString& other) = default;

vc_TokenString::vc_TokenString(vc_TokenString&& other) noexcept
    : vc_String(std::move(other)), m_token(std::move(other.m_token)), m_multiToken(other.m_multiToken),
      m_emptyWord(other.m_emptyWord)
{}

vc_TokenString::~vc_TokenString() = default;

vc_TokenString& vc_TokenString::operator=(const vc_TokenString& other)
{
    if (this != &other) {
        vc_String::operator=(other);
        m_token = other.m_token;
        m_multiToken = other.m_multiToken;
        m_emptyWord = other.m_emptyWord;
    }
    return *this;
}

vc_TokenString& vc_TokenString::operator=(vc_TokenString&& other) noexcept
{
    if (this != &other) {
        vc_String::operator=(std::move(other));
        m_token = std::move(other.m_token);
        m_multiToken = other.m_multiToken;
        m_emptyWord = other.m_emptyWord;
    }
    return *this;
}

vc_TokenString& vc_TokenString::operator=(const vc_String& text)
{
    assign(text);
    return *this;
}

void vc_TokenString::assign(const vc_String& text)
{
    vc_String::operator=(text);
    m_emptyWord = false;
}

void vc_TokenString::token(const vc_String& separator)
{
    m_token = separator;
}

vc_TokenWords<wchar_t> vc_TokenString::words() const
{
    return vc_TokenWords<wchar_t>(m_text, m_token.wstr(), m_multiToken, m_emptyWord);
}

int vc_TokenString::wordNumber() const
{
    return words().wordNumber();
}

vc_String vc_TokenString::word(int index) const
{
    return vc_String(std::wstring(words().word(index)));
}

int vc_TokenString::findWord(const vc_String& text, bool wildcard) const
{
    // A word equal to a non-empty text needs that text somewhere in the list.
    if (!wildcard && !text.isEmpty() && m_text.find(text.wstr()) == npos)
        return -1;
    int found = -1;
    words().forEach([&](int i, std::wstring_view w) {
        if (wildcard ? !vc_String(std::wstring(w)).wildCardCheck(text, true) : w != text.wstr())
            return true;
        found = i;
        return false;
    });
    return found;
}

void vc_TokenString::addWord(const vc_String& word)
{
    if (m_text.empty() && !m_emptyWord) {
        if (word.isEmpty())
            m_emptyWord = true;
        else
            vc_String::operator=(word);
        return;
    }
    m_text += words().joiner();
    m_text += word.wstr();
    changed();
}

bool vc_TokenString::insWord(int index, const vc_String& word)
{
    if (index < 0)
        return false;
    if (m_text.empty() && !m_emptyWord && word.isEmpty()) {
        m_emptyWord = true;
        return true;
    }
    if (m_text.empty() && m_emptyWord) {
        // One empty word so far: the new word follows it, wherever asked.
        m_text = std::wstring(words().joiner()) + word.wstr();
        changed();
        return true;
    }
    bool appended = false;
    const std::wstring text = words().inserted(index, word.wstr(), appended);
    if (appended)
        m_text += text;
    else
        m_text = text;
    changed();
    return true;
}

bool vc_TokenString::delWord(int index)
{
    if (index < 0 || index >= wordNumber())
        return false;
    assign(withoutWord(index));
    return true;
}

bool vc_TokenString::replaceWord(int index, const vc_String& word)
{
    std::size_t start = 0, end = 0;
    if (index < 0 || !words().bounds(index, start, end))
        return false;
    m_text.replace(start, end == npos ? npos : end - start, word.wstr());
    // The only word made empty is still one (empty) word.
    if (m_text.empty())
        m_emptyWord = true;
    changed();
    return true;
}

vc_String vc_TokenString::withoutWord(int index) const
{
    // A negative index names no word here (word() reads it as word 0).
    if (index < 0)
        return vc_String(m_text);
    return vc_String(words().without(index));
}

void vc_TokenString::replaceToken(const vc_String& joiner)
{
    // With no separator the whole text is one piece and stays as it is.
    if (!m_token.isEmpty() && !m_text.empty()) {
        std::wstring joined;
        words().forEach([&](int i, std::wstring_view w) {
            if (i > 0)
                joined += joiner.wstr();
            joined.append(w);
            return true;
        });
        m_text.swap(joined);
        changed();
    }
    m_token.clear();
    m_multiToken = false;
    m_emptyWord = false;
}

void vc_TokenString::sort(bool unique)
{
    if (m_multiToken)
        return;
    std::vector<std::wstring> sorted;
    words().forEach([&](int, std::wstring_view w) {
        sorted.emplace_back(w);
        return true;
    });
    std::sort(sorted.begin(), sorted.end());
    if (unique)
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::wstring text;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i != 0)
            text += m_token.wstr();
        text += sorted[i];
    }
    m_text.swap(text);
    // A list of one empty word keeps being one empty word.
    m_emptyWord = sorted.size() == 1 && sorted[0].empty();
    changed();
}
