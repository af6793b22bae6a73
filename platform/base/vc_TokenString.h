#pragma once
// A vc_String read as a list of words between separators.
//
// The whole separator text is one separator, unless the multi-token flag is set:
// then each of its characters separates words on its own. Separators are found
// from the left without overlap; two adjacent separators enclose an empty word,
// a leading or trailing one makes an empty first or last word. The empty text
// is no word at all, or one empty word while the empty-word flag is set.

#include "vc_String.h"
#include "vc_TokenWords.h"

class vc_TokenString : public vc_String {
public:
    vc_TokenString();  // "" with the separator ";"
    explicit vc_TokenString(const vc_String& text, const vc_String& separator = vc_String(L";"));
    vc_TokenString(const vc_TokenString& other);
    vc_TokenString(vc_TokenString&& other) noexcept;
    ~vc_TokenString() override;

    vc_TokenString& operator=(const vc_TokenString& other);  // text, separator, flags
    vc_TokenString& operator=(vc_TokenString&& other) noexcept;
    vc_TokenString& operator=(const vc_String& text);  // as assign
    // Sets the text and clears the empty-word flag.
    void assign(const vc_String& text);

    const vc_String& token() const { return m_token; }
    void token(const vc_String& separator);
    bool multiToken() const { return m_multiToken; }
    void multiToken(bool on) { m_multiToken = on; }
    bool emptyWord() const { return m_emptyWord; }

    int wordNumber() const;
    // A copy of word index; "" when there is none; a negative index gives word 0.
    vc_String word(int index) const;
    // Index of the first word equal to text (with wildcard: the first word that
    // text matches as a case-sensitive pattern); -1 when none.
    int findWord(const vc_String& text, bool wildcard = false) const;
    bool hasWord(const vc_String& text) const { return findWord(text) >= 0; }

    // Appends the separator and the word; on a list without words an empty word
    // sets the empty-word flag and any other word becomes the text.
    void addWord(const vc_String& word);
    // Inserts before word index (at the end when index is past the last word);
    // false for a negative index.
    bool insWord(int index, const vc_String& word);
    // Removes word index with one adjacent separator; false when there is none.
    bool delWord(int index);
    // Replaces word index by word; false when there is none.
    bool replaceWord(int index, const vc_String& word);
    // The text without word index and one adjacent separator; the list is unchanged.
    vc_String withoutWord(int index) const;
    // The words joined by joiner; the separator then becomes "" and the flags
    // are cleared.
    void replaceToken(const vc_String& joiner);
    // Sorts the words in code-unit order; unique drops repeated words. A
    // multi-token list is left as it is.
    void sort(bool unique = false);

private:
    // The words of the text as the separator and the flags read it.
    vc_TokenWords<wchar_t> words() const;

    vc_String m_token;
    bool m_multiToken = false;
    bool m_emptyWord = false;
};
