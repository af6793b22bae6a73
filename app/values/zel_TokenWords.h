#pragma once
// Shared inside the values layer only: the operations of the token lists on
// their words (vc_TokenWords), for the narrow (char) and the wide (UTF-16
// unit) form alike.

#include "vc_TokenWords.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zel_detail {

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
    using Words = vc_TokenWords<Unit>;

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
