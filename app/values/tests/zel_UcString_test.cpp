// The persistent wide string as a plain value: the stored UTF-16 units and
// their wchar_t form, construction, reading, changing, concatenation and
// comparison.

#include "zel_UcString.h"

#include "win_codepage.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// Shows the stored vector, as the database stores it.
class Probe : public zel_UcString {
public:
    using zel_UcString::zel_UcString;
    using zel_UcString::operator=;
    std::size_t elements() const { return m_pStr.size(); }
};

class RefusingUcString : public zel_UcString {
public:
    using zel_UcString::zel_UcString;
    using zel_UcString::operator=;
    bool prepareChange() override
    {
        ++asked;
        return false;
    }
    int asked = 0;
};

std::wstring text(const zel_UcString& s)
{
    return std::wstring(s.asWChar());
}

TEST(ZelUcString, EmptyAndNullValues)
{
    const Probe empty;
    EXPECT_EQ(empty.elements(), 1u);
    EXPECT_EQ(empty.length(), 0);
    EXPECT_EQ(empty.units()[0], 0);

    const Probe fromEmpty("");
    EXPECT_EQ(fromEmpty.elements(), 1u);

    // A null pointer leaves the vector without elements; it reads as "".
    const Probe fromNull(static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(fromNull.elements(), 0u);
    EXPECT_EQ(fromNull.length(), 0);
    EXPECT_TRUE(fromNull == L"");
    EXPECT_TRUE(fromNull == zel_UcString());
    EXPECT_EQ(fromNull.asInt(), 0);
    EXPECT_DOUBLE_EQ(fromNull.asDouble(), 0.0);
    EXPECT_STREQ(fromNull.asWChar(), L"");
    EXPECT_EQ(Probe(static_cast<const char*>(nullptr)).elements(), 0u);

    // Assigning such a value gives the empty text with its terminating unit.
    Probe target(L"x");
    target = fromNull;
    EXPECT_EQ(target.elements(), 1u);
    EXPECT_EQ(target.length(), 0);
}

TEST(ZelUcString, Construction)
{
    EXPECT_EQ(text(zel_UcString("ab")), L"ab");
    EXPECT_EQ(text(zel_UcString(L"ab")), L"ab");
    EXPECT_EQ(text(zel_UcString(12)), L"12");
    EXPECT_EQ(text(zel_UcString(2.5)), L"2.50000000000000000000");
    EXPECT_EQ(text(zel_UcString('c')), L"c");
    EXPECT_EQ(text(zel_UcString(L'\u00e9')), L"\u00e9");
    EXPECT_EQ(text(zel_UcString(zel_UcString(L"copy"))), L"copy");
    // A multi-byte narrow text: the vector is sized for its bytes; the text
    // ends at the first unit 0.
    const Probe accented("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(text(accented), L"\u00e9t\u00e9");
    EXPECT_EQ(accented.length(), 3);
    EXPECT_EQ(accented.elements(), 6u);
}

TEST(ZelUcString, UnitsBeyondTheBasicPlane)
{
    const zel_UcString s(L"a\U0001F600");
    EXPECT_EQ(s.length(), 3);  // UTF-16 units
    EXPECT_EQ(s.units()[1], 0xD83D);
    EXPECT_EQ(s.units()[2], 0xDE00);
    EXPECT_EQ(text(s), L"a\U0001F600");
}

TEST(ZelUcString, BufferFollowsTheText)
{
    zel_UcString s(L"first");
    const wchar_t* p = s.asWChar();
    EXPECT_EQ(p, s.getBuffer());
    EXPECT_EQ(p, static_cast<const wchar_t*>(s));
    s = L"second";
    EXPECT_STREQ(s.asWChar(), L"second");
    zel_UcString other(L"other");
    EXPECT_STREQ(other.asWChar(), L"other");
    EXPECT_STREQ(s.asWChar(), L"second");
}

TEST(ZelUcString, Reading)
{
    const zel_UcString s(L"ab");
    EXPECT_EQ(s.charAt(1), L'b');
    EXPECT_EQ(s.charAt(-1), 0);
    EXPECT_EQ(s.charAt(2), 0);
    EXPECT_EQ(zel_UcString(L" 42x").asInt(), 42);
    EXPECT_EQ(zel_UcString(L"x").asInt(), 0);
    EXPECT_DOUBLE_EQ(zel_UcString(L"1.5").asDouble(), 1.5);
    EXPECT_TRUE(s.contains("b"));
    EXPECT_TRUE(s.contains(L"ab"));
    EXPECT_FALSE(s.contains(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(s.contains(static_cast<const wchar_t*>(nullptr)));

    struct Case {
        const wchar_t* text;
        bool blank, digits, numeric;
    };
    const Case cases[] = {
        {L"", true, true, true},       {L"  ", true, false, false},      {L"12", false, true, true},
        {L"12a", false, false, false}, {L"1.234,5", false, false, true}, {L"-1", false, false, false},
    };
    for (const Case& c : cases) {
        const zel_UcString v(c.text);
        EXPECT_EQ(v.isBlank(), c.blank) << c.text;
        EXPECT_EQ(v.isDigits(), c.digits) << c.text;
        EXPECT_EQ(v.isNumeric(), c.numeric) << c.text;
    }
}

TEST(ZelUcString, NarrowPlusWide)
{
    EXPECT_EQ(text("ab" + zel_UcString(L"cd")), L"abcd");
    EXPECT_EQ(text("\xC3\xA9" + zel_UcString(L"cd")), L"\u00e9cd");
}

TEST(ZelUcString, Concatenation)
{
    const zel_UcString ab(L"ab");
    EXPECT_EQ(text(ab + zel_UcString(L"c")), L"abc");
    EXPECT_EQ(text(L"x" + ab), L"xab");
    EXPECT_EQ(text(ab + L"x"), L"abx");
    EXPECT_EQ(text(ab + "x"), L"abx");
    EXPECT_EQ(text(static_cast<const wchar_t*>(nullptr) + ab), L"ab");
    EXPECT_EQ(text(ab + static_cast<const char*>(nullptr)), L"ab");
    EXPECT_EQ(text('c' + ab), L"cab");
    EXPECT_EQ(text(L'c' + ab), L"cab");
    EXPECT_EQ(text(ab + 'c'), L"abc");
    EXPECT_EQ(text(ab + L'c'), L"abc");
    EXPECT_EQ(text(7 + ab), L"7ab");
    EXPECT_EQ(text(ab + 7), L"ab7");
    EXPECT_EQ(text(0.5 + ab), L"0.50000000000000000000ab");
    EXPECT_EQ(text(ab + 0.5), L"ab0.50000000000000000000");
}

TEST(ZelUcString, Appending)
{
    Probe s(L"a");
    s += zel_UcString(L"b");
    s += L"c";
    s += static_cast<const wchar_t*>(nullptr);
    s += 'd';
    s += L'e';
    s += 1;
    s += 0.5;
    EXPECT_EQ(text(s), L"abcde10.50000000000000000000");
    // A narrow text gives room for its bytes; the length counts to the first 0 unit.
    Probe narrow(L"x");
    narrow += "\xC3\xA9\xC3\xA9";
    EXPECT_EQ(narrow.length(), 3);
    EXPECT_GT(narrow.elements(), 4u);
    EXPECT_EQ(text(narrow), L"x\u00e9\u00e9");
    narrow += L"!";
    EXPECT_EQ(text(narrow), L"x\u00e9\u00e9!");
    zel_UcString twice(L"yz");
    twice += twice;
    EXPECT_EQ(text(twice), L"yzyz");
}

TEST(ZelUcString, Changing)
{
    zel_UcString s(L"ab");
    s.setCharAt(4, 'x');
    EXPECT_EQ(text(s), L"abxxx");
    s.setCharAt(1, '\0');
    EXPECT_EQ(text(s), L"a");
    s.setCharAt(-1, 'q');
    EXPECT_EQ(text(s), L"a");

    zel_UcString w(L"\t\r\n ab \t");
    w.trimLeft();
    EXPECT_EQ(text(w), L"ab \t");
    w.trimRight();
    EXPECT_EQ(text(w), L"ab");
    zel_UcString blank(L" \t\r\n");
    blank.trimRight();
    EXPECT_EQ(text(blank), L"");

    zel_UcString c(L"MiX");
    c.toUpper();
    EXPECT_EQ(text(c), L"MIX");
    c.toLower();
    EXPECT_EQ(text(c), L"mix");
    c.clear();
    EXPECT_EQ(c.length(), 0);

    zel_UcString a;
    a = "narrow";
    EXPECT_EQ(text(a), L"narrow");
    a = static_cast<const char*>(nullptr);
    a = static_cast<const wchar_t*>(nullptr);
    EXPECT_EQ(text(a), L"narrow");
    a = 'n';
    EXPECT_EQ(text(a), L"n");
    a = L'w';
    EXPECT_EQ(text(a), L"w");
    a = -3;
    EXPECT_EQ(text(a), L"-3");
    a = 1.25;
    EXPECT_EQ(text(a), L"1.25000000000000000000");
}

TEST(ZelUcString, RefusedChangesLeaveTheText)
{
    RefusingUcString s(L"fixed");
    s = L"x";
    s = "x";
    s = 'x';
    s = L'x';
    s = 1;
    s = 1.0;
    s = zel_UcString(L"x");
    s += L"x";
    s += "x";
    s += 'x';
    s += L'x';
    s += 1;
    s += 1.0;
    s += zel_UcString(L"x");
    s.setCharAt(0, 'x');
    s.clear();
    s.toUpper();
    s.toLower();
    s.trimLeft();
    s.trimRight();
    EXPECT_EQ(text(s), L"fixed");
    EXPECT_EQ(s.asked, 20);
}

TEST(ZelUcString, Equality)
{
    const zel_UcString abc(L"abc");
    EXPECT_TRUE(abc == zel_UcString(L"abc"));
    EXPECT_TRUE(abc != zel_UcString(L"ab"));
    EXPECT_TRUE(abc == L"abc");
    EXPECT_TRUE(L"abc" == abc);
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE("abd" != abc);
    EXPECT_FALSE(abc == static_cast<const wchar_t*>(nullptr));
    EXPECT_FALSE(abc != static_cast<const wchar_t*>(nullptr));
    EXPECT_FALSE(abc == static_cast<const char*>(nullptr));
    EXPECT_FALSE(abc != static_cast<const char*>(nullptr));
    // A character against the first unit only.
    EXPECT_TRUE(abc == 'a');
    EXPECT_TRUE(abc == L'a');
    EXPECT_TRUE('a' == abc);
    EXPECT_FALSE(abc != L'a');
}

TEST(ZelUcString, OrderWithCharactersIsUnsigned16Bit)
{
    const zel_UcString accented(L"\u00e9");
    EXPECT_TRUE(accented > L'a');
    EXPECT_TRUE(accented > 'a');
    EXPECT_TRUE(L'a' < accented);
    EXPECT_TRUE(zel_UcString(L"b") >= L'b');
    EXPECT_FALSE(zel_UcString(L"a") < static_cast<const wchar_t*>(nullptr));
    EXPECT_FALSE(static_cast<const char*>(nullptr) > zel_UcString(L"a"));
    EXPECT_TRUE(zel_UcString(L"Item 10") > "item 9");
}

TEST(ZelUcString, AppendDateTimeReplacesTheText)
{
    zel_UcString s(L"earlier");
    s.appendDateTime();
    const std::string narrow = win::wideToUtf8(s.asWChar());
    EXPECT_TRUE(std::regex_match(narrow, std::regex(R"([1-9]\d?\.[1-9]\d?\.\d{4} \d{1,2}:\d{1,2}:\d{1,2})"))) << narrow;
}

TEST(ZelUcString, CloneCopiesTheText)
{
    const zel_UcString s(L"cloned");
    zel_PersistentObject* copy = s.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(static_cast<zel_UcString*>(copy)->asWChar(), L"cloned");
    EXPECT_STREQ(copy->class_name(), "zel_UcString");
    delete copy;
}

}  // namespace
