#pragma once
// zel_UcString: the persistent wide text of the object model.
//
// The text is stored as UTF-16 code units followed by one unit 0 (the empty
// text is the single unit 0). In memory the system reads wide text as wchar_t
// (32 bits here): asWChar and the conversion operator hand out the text
// converted from the stored units. The pointer stays valid until the string
// changes, is re-read from the database, or is destroyed.
//
// Narrow text entering the string is converted from the ANSI code page. A
// vector without any unit (a value made from a null pointer, or a stored one
// that holds none) reads as the empty text everywhere. Every change first asks
// prepareChange and leaves the text as it is when the answer is no.

#include "PVstr.h"
#include "zel_PersistentObject.h"

// The natural order of two wide texts (see compareNatural in zel_String.h);
// caseSensitive compares raw codes instead of upper-case forms (or the
// case-sensitive collation when the locale collation is on). A null text
// counts as "".
int compareNatural(const wchar_t* a, const wchar_t* b, bool caseSensitive = false);

class zel_UcString : public zel_PersistentObject {
public:
    zel_UcString();                       // the empty text (one unit 0)
    zel_UcString(const char* text);       // ANSI code page; null: no unit at all
    zel_UcString(const wchar_t* text);    // null: no unit at all
    explicit zel_UcString(int value);     // decimal
    explicit zel_UcString(double value);  // "%.20lf"
    explicit zel_UcString(char c);        // converted from the ANSI code page
    explicit zel_UcString(wchar_t c);
    zel_UcString(const zel_UcString& other);
    explicit zel_UcString(_V_ACT* act) noexcept : zel_PersistentObject(act), m_pStr(act) {}
    ~zel_UcString() noexcept(false) override;

    // --- reading -----------------------------------------------------------------------------------
    // The text as wchar_t; the same pointer for all three until the text changes.
    const wchar_t* getBuffer() const;
    const wchar_t* asWChar() const { return getBuffer(); }
    operator const wchar_t*() const { return getBuffer(); }

    // Units before the first unit 0; 0 without any unit.
    int length() const noexcept;
    // The unit at pos; 0 outside the text.
    wchar_t charAt(int pos) const noexcept;
    int asInt() const;
    double asDouble() const;
    // False for null.
    bool contains(const char* text) const;
    bool contains(const wchar_t* text) const;
    // Every unit a space (0x20); true for "".
    bool isBlank() const;
    // Every unit a decimal digit; true for "".
    bool isDigits() const;
    // Every unit a digit, '.' or ','; true for "".
    bool isNumeric() const;
    // The wildcard match of zel_String::wildCardCheck on wide text.
    bool wildCardCheck(const zel_UcString& pattern, bool caseSensitive) const;
    // True when this text comes after other in the case-sensitive natural order.
    bool greaterExact(const zel_UcString& other) const;

    // --- changing (each asks prepareChange first) ---------------------------------------------------
    zel_UcString& operator=(const zel_UcString& other);
    zel_UcString& operator=(const char* text);     // null changes nothing
    zel_UcString& operator=(const wchar_t* text);  // null changes nothing
    zel_UcString& operator=(char c);
    zel_UcString& operator=(wchar_t c);
    zel_UcString& operator=(int value);
    zel_UcString& operator=(double value);

    zel_UcString& operator+=(const zel_UcString& other);
    zel_UcString& operator+=(const char* text);     // null changes nothing
    zel_UcString& operator+=(const wchar_t* text);  // null changes nothing
    zel_UcString& operator+=(char c);
    zel_UcString& operator+=(wchar_t c);
    zel_UcString& operator+=(int value);
    zel_UcString& operator+=(double value);

    // c is converted from the ANSI code page. Pads with it up to pos when pos
    // is past the end; a negative pos changes nothing; a character that
    // converts to 0 cuts the text at pos.
    void setCharAt(int pos, char c);
    void clear();
    // Unicode letter case and white space, whatever the process locale (vc_Text.h).
    void toUpper();
    void toLower();
    void trimLeft();
    void trimRight();

    // Replaces the text by the current local date and time,
    // "day.month.year hour:minute:second" without leading zeros.
    void appendDateTime();

    // --- virtual operations --------------------------------------------------------------------------
    zel_PersistentObject* clone() const override;
    zel_PersistentObject* copyPersistent() const override;

    // The stored UTF-16 units; the text is the first length() of them.
    const o_u2b* units() const noexcept;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // Sets the text from units (no prepareChange).
    void setUnits(const o_u2b* units, std::size_t n);
    void appendUnits(const o_u2b* units, std::size_t n);

    Vstr<o_u2b> m_pStr;
};

template <>
PClass* PClassObject<zel_UcString>::Pointer();

// Concatenation: a new transient string, the operands in the order written;
// narrow operands converted from the ANSI code page; a null text operand
// gives a copy of the string.
zel_UcString operator+(const zel_UcString& a, const zel_UcString& b);
zel_UcString operator+(const char* a, const zel_UcString& b);
zel_UcString operator+(const wchar_t* a, const zel_UcString& b);
zel_UcString operator+(const zel_UcString& a, const char* b);
zel_UcString operator+(const zel_UcString& a, const wchar_t* b);
zel_UcString operator+(char a, const zel_UcString& b);
zel_UcString operator+(wchar_t a, const zel_UcString& b);
zel_UcString operator+(const zel_UcString& a, char b);
zel_UcString operator+(const zel_UcString& a, wchar_t b);
zel_UcString operator+(int a, const zel_UcString& b);
zel_UcString operator+(const zel_UcString& a, int b);
zel_UcString operator+(double a, const zel_UcString& b);
zel_UcString operator+(const zel_UcString& a, double b);

// Equality is unit by unit; a null text makes both == and != false. A char
// (converted) or a wchar_t compares with the first unit only.
bool operator==(const zel_UcString& a, const zel_UcString& b);
bool operator!=(const zel_UcString& a, const zel_UcString& b);
bool operator==(const zel_UcString& a, const wchar_t* b);
bool operator!=(const zel_UcString& a, const wchar_t* b);
bool operator==(const wchar_t* a, const zel_UcString& b);
bool operator!=(const wchar_t* a, const zel_UcString& b);
bool operator==(const zel_UcString& a, const char* b);
bool operator!=(const zel_UcString& a, const char* b);
bool operator==(const char* a, const zel_UcString& b);
bool operator!=(const char* a, const zel_UcString& b);
bool operator==(const zel_UcString& a, char b);
bool operator!=(const zel_UcString& a, char b);
bool operator==(char a, const zel_UcString& b);
bool operator!=(char a, const zel_UcString& b);
bool operator==(const zel_UcString& a, wchar_t b);
bool operator!=(const zel_UcString& a, wchar_t b);
bool operator==(wchar_t a, const zel_UcString& b);
bool operator!=(wchar_t a, const zel_UcString& b);

// Order: the sign of the case-insensitive natural order; a null text gives
// false. A character is compared with the first unit, both as unsigned
// 16-bit values.
bool operator<(const zel_UcString& a, const zel_UcString& b);
bool operator>(const zel_UcString& a, const zel_UcString& b);
bool operator<=(const zel_UcString& a, const zel_UcString& b);
bool operator>=(const zel_UcString& a, const zel_UcString& b);
bool operator<(const zel_UcString& a, const wchar_t* b);
bool operator>(const zel_UcString& a, const wchar_t* b);
bool operator<=(const zel_UcString& a, const wchar_t* b);
bool operator>=(const zel_UcString& a, const wchar_t* b);
bool operator<(const wchar_t* a, const zel_UcString& b);
bool operator>(const wchar_t* a, const zel_UcString& b);
bool operator<=(const wchar_t* a, const zel_UcString& b);
bool operator>=(const wchar_t* a, const zel_UcString& b);
bool operator<(const zel_UcString& a, const char* b);
bool operator>(const zel_UcString& a, const char* b);
bool operator<=(const zel_UcString& a, const char* b);
bool operator>=(const zel_UcString& a, const char* b);
bool operator<(const char* a, const zel_UcString& b);
bool operator>(const char* a, const zel_UcString& b);
bool operator<=(const char* a, const zel_UcString& b);
bool operator>=(const char* a, const zel_UcString& b);
bool operator<(const zel_UcString& a, char b);
bool operator>(const zel_UcString& a, char b);
bool operator<=(const zel_UcString& a, char b);
bool operator>=(const zel_UcString& a, char b);
bool operator<(char a, const zel_UcString& b);
bool operator>(char a, const zel_UcString& b);
bool operator<=(char a, const zel_UcString& b);
bool operator>=(char a, const zel_UcString& b);
bool operator<(const zel_UcString& a, wchar_t b);
bool operator>(const zel_UcString& a, wchar_t b);
bool operator<=(const zel_UcString& a, wchar_t b);
bool operator>=(const zel_UcString& a, wchar_t b);
bool operator<(wchar_t a, const zel_UcString& b);
bool operator>(wchar_t a, const zel_UcString& b);
bool operator<=(wchar_t a, const zel_UcString& b);
bool operator>=(wchar_t a, const zel_UcString& b);
