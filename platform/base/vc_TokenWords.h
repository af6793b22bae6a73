#pragma once
// The words of a token string's text: the one scanner of the base library's
// token string (vc_TokenString) and of the values layer's narrow and wide
// ones (zel_TokenString, zel_UcTokenString), for any code unit.
//
// Without the multi-token flag the whole separator is one separator; with it
// every character of the separator separates on its own, one character wide.
// Separators are found from the left, each search starting right after the
// previous separator, so they never overlap. The empty text is no word, or one
// empty word while the empty-word flag is set; a non-empty text with an empty
// separator has no words.

#include <cstddef>
#include <string>
#include <string_view>

template <class Unit>
class vc_TokenWords {
public:
    using View = std::basic_string_view<Unit>;
    static constexpr std::size_t npos = View::npos;

    vc_TokenWords(View text, View separator, bool multiToken, bool emptyWord)
        : m_text(text), m_separator(separator), m_multi(multiToken), m_emptyWord(emptyWord)
    {}

    // The text that goes between two words when one is added: the separator,
    // or its first character for a multi-token list.
    View joiner() const { return m_multi ? m_separator.substr(0, 1) : m_separator; }
    std::size_t separatorWidth() const { return m_multi ? 1 : m_separator.size(); }

    // The first separator at or after from; npos when there is none.
    std::size_t nextSeparator(std::size_t from) const
    {
        if (m_separator.empty() || from > m_text.size())
            return npos;
        return m_multi ? m_text.find_first_of(m_separator, from) : m_text.find(m_separator, from);
    }

    int wordNumber() const
    {
        if (m_text.empty())
            return m_emptyWord ? 1 : 0;
        if (m_separator.empty())
            return 0;
        int count = 1;
        for (std::size_t at = nextSeparator(0); at != npos; at = nextSeparator(at + separatorWidth()))
            ++count;
        return count;
    }

    // Start of word index and the separator that ends it (npos when the word
    // ends at the text's end); false when there is no such word. A negative
    // index counts as 0.
    bool bounds(int index, std::size_t& start, std::size_t& end) const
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
        if (m_separator.empty())
            return false;
        std::size_t pos = 0;
        for (int k = 0; k < index; ++k) {
            const std::size_t at = nextSeparator(pos);
            if (at == npos)
                return false;
            pos = at + separatorWidth();
        }
        start = pos;
        end = nextSeparator(pos);
        return true;
    }

    View word(int index) const
    {
        std::size_t start = 0;
        std::size_t end = 0;
        if (!bounds(index, start, end))
            return View();
        return end == npos ? m_text.substr(start) : m_text.substr(start, end - start);
    }

    // Calls f(index, word) for every word in order; stops when f returns false.
    template <class F>
    void forEach(F f) const
    {
        const int n = wordNumber();
        std::size_t pos = 0;
        for (int i = 0; i < n; ++i) {
            const std::size_t at = nextSeparator(pos);
            const View w = at == npos ? m_text.substr(pos) : m_text.substr(pos, at - pos);
            if (!f(i, w))
                return;
            pos = at == npos ? m_text.size() : at + separatorWidth();
        }
    }

    // The text without word index and one adjacent separator: the one after
    // it, or for the last word the one before it.
    std::basic_string<Unit> without(int index) const
    {
        std::size_t start = 0;
        std::size_t end = 0;
        if (!bounds(index, start, end))
            return std::basic_string<Unit>(m_text);
        if (end == npos) {
            if (start == 0)
                return std::basic_string<Unit>();
            return std::basic_string<Unit>(m_text.substr(0, start - separatorWidth()));
        }
        std::basic_string<Unit> result(m_text.substr(0, start));
        result.append(m_text.substr(end + separatorWidth()));
        return result;
    }

    // w inserted before word index: the whole new text. When index is past the
    // words or names an empty word at the very end, appended is set and only
    // what goes after the text is returned (the joiner when the text is not
    // empty, then w). The cases of an empty list with its flag are the caller's.
    std::basic_string<Unit> inserted(int index, View w, bool& appended) const
    {
        std::size_t start = 0;
        std::size_t end = 0;
        std::basic_string<Unit> result;
        if (bounds(index, start, end) && start < m_text.size()) {
            appended = false;
            result.assign(m_text.substr(0, start));
            result.append(w).append(joiner()).append(m_text.substr(start));
            return result;
        }
        appended = true;
        if (!m_text.empty())
            result.append(joiner());
        result.append(w);
        return result;
    }

    // The position search of the sorts: compare(i, word) orders word i
    // against the word searched for (negative, 0, positive). An equal word
    // gives its index and true; else the index of the first greater word (or
    // the word count) and false. An empty list answers position 0 and
    // whenEmpty.
    template <class Compare>
    bool search(int& position, bool whenEmpty, Compare compare) const
    {
        const int n = wordNumber();
        if (n == 0) {
            position = 0;
            return whenEmpty;
        }
        bool found = false;
        position = n;
        forEach([&](int i, View word) {
            const int c = compare(i, word);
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

    // The search in code-unit order. exact: an empty list answers false even
    // for an empty word.
    bool search(View w, int& position, bool exact) const
    {
        return search(position, !exact && w.empty(), [w](int, View word) { return word.compare(w); });
    }

private:
    View m_text;
    View m_separator;
    bool m_multi;
    bool m_emptyWord;
};
