#pragma once
// zel_UcTokenString: the wide twin of zel_TokenString, a list of words held in
// one persistent wide text with a separator. Words compare unit by unit; the
// wildcard match is the wide one; instead of the exact sort it has the natural
// sort.

#include "zel_UcString.h"

class zel_UcTokenString : public zel_UcString {
public:
    zel_UcTokenString();
    zel_UcTokenString(const zel_UcString& text, const zel_UcString& separator);
    zel_UcTokenString(const zel_UcString& text, const wchar_t* separator);
    zel_UcTokenString(const wchar_t* text, const zel_UcString& separator);
    zel_UcTokenString(const wchar_t* text, const wchar_t* separator);
    // The separator is "".
    explicit zel_UcTokenString(const zel_UcString& text);
    explicit zel_UcTokenString(const wchar_t* text);
    // Text, separator and both flags.
    zel_UcTokenString(const zel_UcTokenString& other);
    explicit zel_UcTokenString(_V_ACT* act) noexcept : zel_UcString(act), pToken(act) {}
    ~zel_UcTokenString() noexcept(false) override;

    // Text, separator and both flags.
    zel_UcTokenString& operator=(const zel_UcTokenString& other);
    // Sets the text (asking prepareChange) and clears the empty-word flag.
    void assign(const zel_UcString& text);
    void assign(const wchar_t* text);

    const zel_UcString& separator() const { return pToken; }
    const zel_UcString& setSeparator(const zel_UcString& separator);
    const zel_UcString& setSeparator(const wchar_t* separator);
    bool multiToken(bool on);
    bool multiToken() const { return pMultiToken != 0; }

    int wordNumber() const;
    // As zel_TokenString::wordBounds, on wide text; positions count UTF-16 units.
    bool wordBounds(const wchar_t* text, int index, int& start, int& end) const;
    zel_UcString word(int index) const;
    int findWord(const zel_UcString& w, bool wildcard = false) const;
    void addWord(const zel_UcString& w);
    bool insWord(int index, const zel_UcString& w);
    bool delWord(int index);
    zel_UcString withoutWord(int index) const;
    void removeEmptyWords();
    // Joins the words with joiner; the separator becomes "" and both flags are
    // cleared. A null joiner, wide or narrow, changes nothing; a narrow one is
    // converted from the ANSI code page.
    void replaceToken(const zel_UcString& joiner);
    void replaceToken(const wchar_t* joiner);
    void replaceToken(const char* joiner);
    // Sorts the words in unit order (sort) or in the case-insensitive natural
    // order (sortNatural); unique drops repeated words. A multi-token list
    // stays as it is.
    void sort(bool unique);
    void sortNatural(bool unique);
    bool search(const zel_UcString& w, int& position) const;
    // The position for w in a naturally sorted list; an empty list answers
    // position 0, not found.
    bool searchNatural(const zel_UcString& w, int& position) const;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

private:
    // How the token-list operations shared with the narrow list read and write this one.
    struct Form;

    void assignUnits(const char16_t* units, std::size_t n);

    zel_UcString pToken;
    char pMultiToken;
    char pFirstNullPlaced;
};

template <>
PClass* PClassObject<zel_UcTokenString>::Pointer();
