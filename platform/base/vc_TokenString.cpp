#include "vc_TokenString.h"

#include <algorithm>
#include <vector>

namespace {
constexpr std::size_t npos = std::wstring::npos;
}

vc_TokenString::vc_TokenString() : m_token(L";") {}

vc_TokenString::vc_TokenString(const vc_String& text, const vc_String& separator)
    : vc_String(text), m_token(separator)
{
}

vc_TokenString::vc_TokenString(const vc_TokenString& other) = default;

vc_TokenString::vc_TokenString(vc_TokenString&& other) noexcept
    : vc_String(std::move(other)),
      m_token(std::move(other.m_token)),
      m_multiToken(other.m_multiToken),
      m_emptyWord(other.m_emptyWord)
{
}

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

std::size_t vc_TokenString::nextSeparator(std::size_t from, std::size_t& width) const
{
    const std::wstring& sep = m_token.wstr();
    if (sep.empty())
        return npos;
    if (m_multiToken) {
        width = 1;
        return m_text.find_first_of(sep, from);
    }
    width = sep.size();
    return m_text.find(sep, from);
}

std::wstring vc_TokenString::joinSeparator() const
{
    const std::wstring& sep = m_token.wstr();
    if (m_multiToken && !sep.empty())
        return sep.substr(0, 1);
    return sep;
}

bool vc_TokenString::wordBounds(int index, std::size_t& start, std::size_t& end) const
{
    if (index < 0)
        index = 0;
    if (m_text.empty()) {
        if (!m_emptyWord || index != 0)
            return false;
        start = 0;
        end = npos;
        return true;
    }
    if (m_token.isEmpty())
        return false;
    std::size_t pos = 0;
    for (int i = 0;; ++i) {
        std::size_t width = 0;
        const std::size_t sep = nextSeparator(pos, width);
        if (i == index) {
            start = pos;
            end = sep;
            return true;
        }
        if (sep == npos)
            return false;
        pos = sep + width;
    }
}

int vc_TokenString::wordNumber() const
{
    if (m_text.empty())
        return m_emptyWord ? 1 : 0;
    if (m_token.isEmpty())
        return 0;
    int count = 1;
    std::size_t pos = 0, width = 0;
    for (std::size_t sep; (sep = nextSeparator(pos, width)) != npos; pos = sep + width)
        ++count;
    return count;
}

vc_String vc_TokenString::word(int index) const
{
    std::size_t start = 0, end = 0;
    if (!wordBounds(index, start, end))
        return vc_String();
    return vc_String(m_text.substr(start, end == npos ? npos : end - start));
}

int vc_TokenString::findWord(const vc_String& text, bool wildcard) const
{
    // A word equal to a non-empty text needs that text somewhere in the list.
    if (!wildcard && !text.isEmpty() && m_text.find(text.wstr()) == npos)
        return -1;
    const int n = wordNumber();
    for (int i = 0; i < n; ++i) {
        const vc_String w = word(i);
        if (wildcard ? w.wildCardCheck(text, true) : w == text)
            return i;
    }
    return -1;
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
    m_text += joinSeparator();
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
        m_text = joinSeparator() + word.wstr();
        changed();
        return true;
    }
    std::size_t start = 0, end = 0;
    if (wordBounds(index, start, end) && start < m_text.size()) {
        m_text.insert(start, word.wstr() + joinSeparator());
    } else {
        if (!m_text.empty())
            m_text += joinSeparator();
        m_text += word.wstr();
    }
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
    if (index < 0 || !wordBounds(index, start, end))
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
    std::size_t start = 0, end = 0;
    if (index < 0 || !wordBounds(index, start, end))
        return vc_String(m_text);
    if (end == npos) {
        if (start == 0)
            return vc_String();
        // The last word goes with the separator before it.
        const std::size_t width = m_multiToken ? 1 : m_token.wstr().size();
        return vc_String(m_text.substr(0, start - width));
    }
    const std::size_t width = m_multiToken ? 1 : m_token.wstr().size();
    std::wstring rest = m_text;
    rest.erase(start, end + width - start);
    return vc_String(std::move(rest));
}

void vc_TokenString::replaceToken(const vc_String& joiner)
{
    // With no separator the whole text is one piece and stays as it is.
    if (!m_token.isEmpty() && !m_text.empty()) {
        std::wstring joined;
        std::size_t pos = 0, width = 0;
        for (std::size_t sep; (sep = nextSeparator(pos, width)) != npos; pos = sep + width) {
            joined.append(m_text, pos, sep - pos);
            joined += joiner.wstr();
        }
        joined.append(m_text, pos, npos);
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
    const int n = wordNumber();
    std::vector<std::wstring> words;
    words.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        words.push_back(word(i).wstr());
    std::sort(words.begin(), words.end());
    if (unique)
        words.erase(std::unique(words.begin(), words.end()), words.end());
    std::wstring text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i != 0)
            text += m_token.wstr();
        text += words[i];
    }
    m_text.swap(text);
    // A list of one empty word keeps being one empty word.
    m_emptyWord = words.size() == 1 && words[0].empty();
    changed();
}
