#pragma once
// zel_TokenString: a list of words held in one persistent narrow text, with a
// separator. Stored as an attribute of persistent objects and used as a plain
// value wherever lists travel as text.
//
// Without the multi-token flag the whole separator text is one separator;
// with it every single character of the separator separates words. Words are
// the pieces before, between and after the separators, numbered from 0; two
// adjacent separators enclose an empty word. The empty text is no word, or
// one empty word while the empty-word flag is set.
//
// Every change asks prepareChange first and does nothing when it refuses
// (insWord and delWord then answer false). clone and copyPersistent are the
// base string's: they copy the text alone.

#include "zel_String.h"

class zel_UcTokenString;

class zel_TokenString : public zel_String {
public:
    zel_TokenString();
    zel_TokenString(const zel_String& text, const zel_String& separator);
    zel_TokenString(const zel_String& text, const char* separator);
    zel_TokenString(const char* text, const zel_String& separator);
    zel_TokenString(const char* text, const char* separator);
    // The separator is "".
    explicit zel_TokenString(const zel_String& text);
    explicit zel_TokenString(const char* text);
    // The wide list's text and separator in the ANSI code page (as
    // zel_String(const wchar_t*)); both flags start cleared.
    explicit zel_TokenString(const zel_UcTokenString& wide);
    // Text, separator and both flags.
    zel_TokenString(const zel_TokenString& other);
    explicit zel_TokenString(_V_ACT* act) noexcept : zel_String(act), pToken(act) {}
    ~zel_TokenString() noexcept(false) override;

    // Text, separator and both flags.
    zel_TokenString& operator=(const zel_TokenString& other);
    // Sets the text (asking prepareChange) and clears the empty-word flag.
    void assign(const zel_String& text);
    void assign(const char* text);

    const zel_String& separator() const { return pToken; }
    const zel_String& setSeparator(const zel_String& separator);
    const zel_String& setSeparator(const char* separator);
    bool multiToken(bool on);
    bool multiToken() const { return pMultiToken != 0; }

    int wordNumber() const;
    // Start of word index within text and the position of the separator that
    // ends it (-1 when it ends at the text's end), with this list's separator
    // and flags; false when text has no such word. A negative index counts as 0.
    bool wordBounds(const char* text, int index, int& start, int& end) const;
    // Word index; "" when there is none; a negative index gives word 0.
    zel_String word(int index) const;
    // Without wildcard: the index of the first word equal to w, -1 when none.
    // With wildcard: the first word that w matches as a case-sensitive pattern.
    int findWord(const zel_String& w, bool wildcard = false) const;
    // Appends the separator (its first character for a multi-token list) and
    // w. On a list without words an empty w makes it one empty word and any
    // other w becomes the text.
    void addWord(const zel_String& w);
    // Inserts w before word index (at the end past the last word).
    bool insWord(int index, const zel_String& w);
    bool delWord(int index);
    // The text without word index and one adjacent separator; the list is unchanged.
    zel_String withoutWord(int index) const;
    void removeEmptyWords();
    // Joins the words with joiner (nothing for null); the separator becomes ""
    // and both flags are cleared.
    void replaceToken(const zel_String& joiner);
    void replaceToken(const char* joiner);
    // Sorts the words in byte order; unique drops repeated words. A
    // multi-token list stays as it is.
    void sort(bool unique);
    void sortExact(bool unique);
    // The position for w in a list sorted in byte order: true with the index
    // of an equal word, else false with the index of the first greater word.
    // An empty list answers position 0, found only for an empty w (search) or
    // never (searchExact).
    bool search(const zel_String& w, int& position) const;
    bool searchExact(const zel_String& w, int& position) const;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

private:
    // How the token-list operations shared with the wide list read and write this one.
    struct Form;

    zel_String pToken;
    char pMultiToken;
    char pFirstNullPlaced;
};

template <>
PClass* PClassObject<zel_TokenString>::Pointer();
