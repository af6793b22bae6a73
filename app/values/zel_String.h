#pragma once
// zel_String: the persistent narrow text of the object model.
//
// The text is bytes in the system's ANSI code page (setUtf8 stores UTF-8),
// held in the binding's PString. Persistent classes embed it as a value;
// other code uses it as a plain value. Every change first asks prepareChange
// and leaves the text as it is when the answer is no.
//
// This unit also holds the natural order of texts (compareNatural) behind the
// ordering operators of the persistent strings and the natural sorts.

#include "PVstr.h"
#include "zel_PersistentObject.h"

#include <atomic>
#include <iosfwd>

// The process-wide switch of the natural order: off, characters compare by
// their upper-case codes; on, the runs between digit runs compare by the
// locale's collation. Off at start; the global context turns it on once,
// together with the C library's collation and character-class locale.
extern std::atomic<bool> useLocaleCollation;

// The natural order of two narrow texts: digit runs compare by their value.
// The sign tells the order. A null text counts as "".
int compareNatural(const char* a, const char* b);

class zel_String : public zel_PersistentObject {
public:
    zel_String();
    zel_String(const char* text);       // null gives ""
    zel_String(const wchar_t* text);    // converted to the ANSI code page
    explicit zel_String(int value);     // decimal
    explicit zel_String(double value);  // "%.20lf"
    explicit zel_String(char c);
    zel_String(const zel_String& other);
    explicit zel_String(_V_ACT* act) noexcept : zel_PersistentObject(act), pStr(act) {}
    ~zel_String() noexcept(false) override;

    // --- reading ---------------------------------------------------------------------------------
    const char* asChar() const noexcept { return pStr.c_str(); }
    operator const char*() const noexcept { return pStr.c_str(); }
    // Writable bytes: writing through them bypasses prepareChange.
    char* getBuffer() noexcept;
    operator char*() noexcept { return getBuffer(); }

    int length() const noexcept;
    // 0 outside the text.
    char charAt(int pos) const noexcept;
    // The number read from the start of the text; 0 when none.
    int asInt() const;
    double asDouble() const;
    // False for null; true for "".
    bool contains(const char* text) const;
    // Every byte a space (0x20); true for "".
    bool isBlank() const;
    // '*' any run, '?' one character, '#' a digit, '%' a letter; '|' splits a
    // run and matches nothing. Without caseSensitive both sides are upper-cased.
    // The first fitting occurrence is taken; there is no backtracking.
    bool wildCardCheck(const zel_String& pattern, bool caseSensitive) const;

    // --- changing (each asks prepareChange first) ------------------------------------------------
    zel_String& operator=(const zel_String& other);
    zel_String& operator=(const char* text);  // null changes nothing
    zel_String& operator=(char c);            // 0 gives ""
    zel_String& operator=(int value);
    zel_String& operator=(double value);
    // Stores the text as UTF-8, without asking prepareChange: its callers have
    // made the owning object changeable. Nothing changes when the conversion
    // yields nothing.
    void setUtf8(const wchar_t* text);

    zel_String& operator+=(const zel_String& other);
    zel_String& operator+=(const char* text);  // null changes nothing
    zel_String& operator+=(char c);
    zel_String& operator+=(int value);
    zel_String& operator+=(double value);

    // Pads with c up to pos when pos is past the end; a negative pos changes
    // nothing; c 0 cuts the text at pos.
    void setCharAt(int pos, char c);
    void clear();
    // Unicode letter case of the text in the ANSI code page, whatever the
    // process locale (vc_upper of vc_Text.h).
    void toUpper();
    void toLower();
    // Spaces (0x20) only.
    void trimLeft();
    void trimRight();

    // --- virtual operations ------------------------------------------------------------------------
    zel_PersistentObject* clone() const override;
    zel_PersistentObject* copyPersistent() const override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // Sets the text (no prepareChange); for the derived token string.
    void setText(const char* text, std::size_t n);

    PString pStr;
};

template <>
PClass* PClassObject<zel_String>::Pointer();

std::ostream& operator<<(std::ostream& out, const zel_String& s);

// Concatenation: a new transient string, the operands in the order written;
// a null text operand gives a copy of the string.
zel_String operator+(const zel_String& a, const zel_String& b);
zel_String operator+(const char* a, const zel_String& b);
zel_String operator+(const zel_String& a, const char* b);
zel_String operator+(char a, const zel_String& b);
zel_String operator+(const zel_String& a, char b);
zel_String operator+(int a, const zel_String& b);
zel_String operator+(const zel_String& a, int b);
zel_String operator+(double a, const zel_String& b);
zel_String operator+(const zel_String& a, double b);

// Equality is byte by byte; a null text equals nothing and differs from
// nothing (both == and != are false). A char compares with the first byte only.
bool operator==(const zel_String& a, const zel_String& b);
bool operator!=(const zel_String& a, const zel_String& b);
bool operator==(const zel_String& a, const char* b);
bool operator!=(const zel_String& a, const char* b);
bool operator==(const char* a, const zel_String& b);
bool operator!=(const char* a, const zel_String& b);
bool operator==(const zel_String& a, char b);
bool operator!=(const zel_String& a, char b);
bool operator==(char a, const zel_String& b);
bool operator!=(char a, const zel_String& b);

// Order: the sign of compareNatural; a null text gives false. A char is
// compared with the first byte, both as signed 8-bit values.
bool operator<(const zel_String& a, const zel_String& b);
bool operator>(const zel_String& a, const zel_String& b);
bool operator<=(const zel_String& a, const zel_String& b);
bool operator>=(const zel_String& a, const zel_String& b);
bool operator<(const zel_String& a, const char* b);
bool operator>(const zel_String& a, const char* b);
bool operator<=(const zel_String& a, const char* b);
bool operator>=(const zel_String& a, const char* b);
bool operator<(const char* a, const zel_String& b);
bool operator>(const char* a, const zel_String& b);
bool operator<=(const char* a, const zel_String& b);
bool operator>=(const char* a, const zel_String& b);
bool operator<(const zel_String& a, char b);
bool operator>(const zel_String& a, char b);
bool operator<=(const zel_String& a, char b);
bool operator>=(const zel_String& a, char b);
bool operator<(char a, const zel_String& b);
bool operator>(char a, const zel_String& b);
bool operator<=(char a, const zel_String& b);
bool operator>=(char a, const zel_String& b);
