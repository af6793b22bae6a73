#pragma once
// Shared inside the values layer only: the words of a token string and the
// operations of the token lists on them, for the narrow (char) and the wide
// (UTF-16 unit) form alike.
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

namespace zel_detail {

template <class Unit>
class WordScanner {
public:
    using View = std::basic_string_view<Unit>;
    static constexpr std::size_t npos = View::npos;

    WordScanner(View text, View separator, bool multiToken, bool emptyWord)
        : m_text(text), m_separator(separator), m_multi(multiToken), m_emptyWord(emptyWord)
    {
    }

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

// The operations of a token list that the narrow and the wide list share.
// Form says how a list reads and writes its text:
//   List, Word            the list's class and the string class of a word;
//   Unit                  the code unit of the stored text (char, char16_t);
//   text(list), separator(list), view(word)
//                         the stored text, the separator, a word's text;
//   emptyWord(list), setEmptyWord(list, on)
//                         the empty-word flag;
//   word(view)            a new transient word;
//   holds(list, word)     whether the text holds the word's text at all;
//   pattern(word), matches(view, pattern)
//                         the case-sensitive wildcard match of a word;
//   assign(list, view)    asks prepareChange, sets the text when it may and
//                         clears the empty-word flag;
//   append(list, view)    asks prepareChange, appends when it may;
//   appendInserted(list, view)
//                         appends after an insertion that has asked already
//                         (the narrow list asks again, as its text's += does);
//   becomePlain(list, view)
//                         sets the text without asking, the separator to ""
//                         and both flags off.
template <class Form>
struct TokenList {
    using List = typename Form::List;
    using Word = typename Form::Word;
    using Unit = typename Form::Unit;
    using View = std::basic_string_view<Unit>;
    using Text = std::basic_string<Unit>;
    using Words = WordScanner<Unit>;

    static Words words(const List& list, View text)
    {
        return Words(text, Form::separator(list), list.multiToken(), Form::emptyWord(list));
    }
    static Words words(const List& list) { return words(list, Form::text(list)); }

    static int wordNumber(const List& list) { return words(list).wordNumber(); }

    static bool wordBounds(const List& list, View text, int index, int& start, int& end)
    {
        std::size_t s = 0;
        std::size_t e = 0;
        if (!words(list, text).bounds(index, s, e))
            return false;
        start = int(s);
        end = e == Words::npos ? -1 : int(e);
        return true;
    }

    static Word word(const List& list, int index) { return Form::word(words(list).word(index)); }

    static Word withoutWord(const List& list, int index) { return Form::word(words(list).without(index)); }

    static int findWord(const List& list, const Word& w, bool wildcard)
    {
        const Words all = words(list);
        int found = -1;
        if (!wildcard) {
            // Most lists do not hold the text at all.
            if (!Form::holds(list, w))
                return -1;
            const View wanted = Form::view(w);
            all.forEach([&](int i, View word) {
                if (word != wanted)
                    return true;
                found = i;
                return false;
            });
            return found;
        }
        const auto pattern = Form::pattern(w);
        all.forEach([&](int i, View word) {
            if (!Form::matches(word, pattern))
                return true;
            found = i;
            return false;
        });
        return found;
    }

    static void addWord(List& list, const Word& w)
    {
        if (wordNumber(list) > 0) {
            Text more(words(list).joiner());
            more.append(Form::view(w));
            Form::append(list, more);
        } else if (Form::view(w).empty()) {
            Form::setEmptyWord(list, true);
        } else {
            list.assign(w);
        }
    }

    static bool insWord(List& list, int index, const Word& w)
    {
        if (!list.prepareChange() || index < 0)
            return false;
        const bool empty = Form::text(list).empty();
        if (empty && Form::view(w).empty() && !Form::emptyWord(list)) {
            Form::setEmptyWord(list, true);
            return true;
        }
        const Words all = words(list);
        if (empty && Form::emptyWord(list)) {
            Text text(all.joiner());
            text.append(Form::view(w));
            Form::assign(list, text);
            return true;
        }
        bool appended = false;
        const Text text = all.inserted(index, Form::view(w), appended);
        if (appended)
            Form::appendInserted(list, text);
        else
            Form::assign(list, text);
        return true;
    }

    static bool delWord(List& list, int index)
    {
        if (index < 0 || index >= wordNumber(list) || !list.prepareChange())
            return false;
        Form::assign(list, words(list).without(index));
        return true;
    }

    static void removeEmptyWords(List& list)
    {
        for (int i = list.wordNumber() - 1; i >= 0; --i)
            if (list.word(i).length() == 0)
                list.delWord(i);
    }

    // The words joined with glue become the text; the list becomes a plain text.
    static void join(List& list, View glue)
    {
        if (!list.prepareChange())
            return;
        Text text;
        words(list).forEach([&](int i, View word) {
            if (i > 0)
                text.append(glue);
            text.append(word);
            return true;
        });
        Form::becomePlain(list, text);
    }

    // search(list, word, position) is the position search of the order.
    template <class Search>
    static void sort(List& list, bool unique, Search search)
    {
        if (list.multiToken() || !list.prepareChange())
            return;
        List result;
        result.setSeparator(list.separator());
        const int n = list.wordNumber();
        for (int i = 0; i < n; ++i) {
            const Word w = list.word(i);
            int position = 0;
            const bool found = search(result, w, position);
            if (found && unique)
                continue;
            result.insWord(position, w);
        }
        list = result;
    }
};

}  // namespace zel_detail
