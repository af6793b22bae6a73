// The persistent narrow string as a plain value: construction, reading,
// changing (refused changes included), concatenation and comparison.

#include "zel_String.h"

#include "win_codepage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// A string whose object may not change: every change asks and is refused.
class RefusingString : public zel_String {
public:
    using zel_String::zel_String;
    using zel_String::operator=;
    bool prepareChange() override
    {
        ++asked;
        return false;
    }
    int asked = 0;
};

class CodePageGuard {
public:
    explicit CodePageGuard(unsigned cp) : m_old(win::ansiCodePage()) { win::setAnsiCodePage(cp); }
    ~CodePageGuard() { win::setAnsiCodePage(m_old); }

private:
    unsigned m_old;
};

std::string text(const zel_String& s)
{
    return std::string(s.asChar(), std::size_t(s.length()));
}

TEST(ZelString, Construction)
{
    EXPECT_EQ(text(zel_String()), "");
    EXPECT_EQ(text(zel_String("abc")), "abc");
    EXPECT_EQ(text(zel_String(static_cast<const char*>(nullptr))), "");
    EXPECT_EQ(text(zel_String(2.5)), "2.50000000000000000000");
    EXPECT_EQ(text(zel_String(-7)), "-7");
    EXPECT_EQ(text(zel_String('x')), "x");
    EXPECT_EQ(text(zel_String('\0')), "");
    EXPECT_EQ(text(zel_String(L"abc")), "abc");
    EXPECT_EQ(text(zel_String(L"\u00e9")), "\xC3\xA9");  // the ANSI code page is UTF-8 here
    zel_String original("copy me");
    EXPECT_EQ(text(zel_String(original)), "copy me");
}

TEST(ZelString, WideTextTheCodePageLacksBecomesItsDefaultCharacter)
{
    CodePageGuard guard(win::CP_1252);
    EXPECT_EQ(text(zel_String(L"a\u4e2d\u00e9")), "a?\xE9");
}

TEST(ZelString, Reading)
{
    const zel_String s("ab");
    EXPECT_EQ(s.length(), 2);
    EXPECT_EQ(s.charAt(0), 'a');
    EXPECT_EQ(s.charAt(-1), 0);
    EXPECT_EQ(s.charAt(2), 0);
    EXPECT_EQ(zel_String("12abc").asInt(), 12);
    EXPECT_EQ(zel_String("abc").asInt(), 0);
    EXPECT_EQ(zel_String("  -5x").asInt(), -5);
    EXPECT_EQ(zel_String("99999999999").asInt(), 2147483647);
    EXPECT_DOUBLE_EQ(zel_String("2.5x").asDouble(), 2.5);
    EXPECT_DOUBLE_EQ(zel_String("x").asDouble(), 0.0);
    EXPECT_TRUE(s.contains("b"));
    EXPECT_TRUE(s.contains(""));
    EXPECT_FALSE(s.contains("c"));
    EXPECT_FALSE(s.contains(nullptr));
    EXPECT_TRUE(zel_String().isBlank());
    EXPECT_TRUE(zel_String("   ").isBlank());
    EXPECT_FALSE(zel_String(" \t").isBlank());
    std::ostringstream out;
    out << zel_String("streamed");
    EXPECT_EQ(out.str(), "streamed");
}

TEST(ZelString, Assignment)
{
    zel_String s("old");
    s = "new";
    EXPECT_EQ(text(s), "new");
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(text(s), "new");
    s = 'c';
    EXPECT_EQ(text(s), "c");
    s = '\0';
    EXPECT_EQ(text(s), "");
    s = 42;
    EXPECT_EQ(text(s), "42");
    s = 0.5;
    EXPECT_EQ(text(s), "0.50000000000000000000");
    s = zel_String("other");
    EXPECT_EQ(text(s), "other");
    // Assigned to itself, through a second name for the object.
    const zel_String& itself = s;
    s = itself;
    EXPECT_EQ(text(s), "other");
    // A text out of the string's own bytes.
    s = s.asChar() + 2;
    EXPECT_EQ(text(s), "her");
}

TEST(ZelString, Appending)
{
    zel_String s("a");
    s += zel_String("b");
    s += "c";
    s += static_cast<const char*>(nullptr);
    s += 'd';
    s += 1;
    s += 0.25;
    EXPECT_EQ(text(s), "abcd10.25000000000000000000");
    zel_String twice("xy");
    twice += twice;
    EXPECT_EQ(text(twice), "xyxy");
}

TEST(ZelString, SetCharAt)
{
    struct Case {
        const char* before;
        int pos;
        char c;
        const char* after;
    };
    const Case cases[] = {
        {"ab", 4, 'x', "abxxx"},  // padded with the character itself
        {"ab", 0, 'x', "xb"},    {"ab", 2, 'x', "abx"},
        {"ab", -1, 'x', "ab"},   {"abc", 1, '\0', "a"},  // 0 cuts inside the text
        {"abc", 3, '\0', "abc"},                         // and changes nothing at or past its end
        {"", 0, 'z', "z"},
    };
    for (const Case& c : cases) {
        zel_String s(c.before);
        s.setCharAt(c.pos, c.c);
        EXPECT_EQ(text(s), c.after) << c.before << " at " << c.pos;
    }
}

TEST(ZelString, CaseAndTrim)
{
    zel_String s("MiXed 1");
    s.toUpper();
    EXPECT_EQ(text(s), "MIXED 1");
    s.toLower();
    EXPECT_EQ(text(s), "mixed 1");

    zel_String spaces("   ");
    spaces.trimRight();
    EXPECT_EQ(text(spaces), "");
    zel_String tab("\tab ");
    tab.trimLeft();
    EXPECT_EQ(text(tab), "\tab ");  // spaces only
    tab.trimRight();
    EXPECT_EQ(text(tab), "\tab");
    zel_String lead("  ab");
    lead.trimLeft();
    EXPECT_EQ(text(lead), "ab");
    lead.clear();
    EXPECT_EQ(text(lead), "");
}

TEST(ZelString, SetUtf8StoresUtf8WhateverTheCodePage)
{
    CodePageGuard guard(win::CP_1252);
    zel_String s("keep");
    s.setUtf8(L"\u00e9");
    EXPECT_EQ(text(s), "\xC3\xA9");
    s.setUtf8(L"");
    EXPECT_EQ(text(s), "\xC3\xA9");
    s.setUtf8(nullptr);
    EXPECT_EQ(text(s), "\xC3\xA9");
}

TEST(ZelString, RefusedChangesLeaveTheText)
{
    RefusingString s("fixed");
    s = "x";
    s = 'x';
    s = 1;
    s = 1.0;
    s = zel_String("x");
    s += "x";
    s += zel_String("x");
    s += 'x';
    s += 1;
    s += 1.0;
    s.setCharAt(0, 'x');
    s.clear();
    s.toUpper();
    s.toLower();
    s.trimLeft();
    s.trimRight();
    EXPECT_EQ(text(s), "fixed");
    EXPECT_EQ(s.asked, 16);
    // setUtf8 does not ask: its callers have made the owner changeable.
    s.setUtf8(L"utf");
    EXPECT_EQ(text(s), "utf");
    EXPECT_EQ(s.asked, 16);
}

TEST(ZelString, Concatenation)
{
    const zel_String ab("ab");
    EXPECT_EQ(text(ab + zel_String("cd")), "abcd");
    EXPECT_EQ(text("x" + ab), "xab");
    EXPECT_EQ(text(ab + "x"), "abx");
    EXPECT_EQ(text(static_cast<const char*>(nullptr) + ab), "ab");
    EXPECT_EQ(text(ab + static_cast<const char*>(nullptr)), "ab");
    EXPECT_EQ(text('c' + ab), "cab");
    EXPECT_EQ(text(ab + 'c'), "abc");
    EXPECT_EQ(text(3 + ab), "3ab");
    EXPECT_EQ(text(ab + -3), "ab-3");
    EXPECT_EQ(text(0.5 + ab), "0.50000000000000000000ab");
    EXPECT_EQ(text(ab + 0.5), "ab0.50000000000000000000");
    // Long results come out the same as short ones.
    const std::string big(3000, 'q');
    EXPECT_EQ(text(zel_String(big.c_str()) + ab), big + "ab");
}

TEST(ZelString, Equality)
{
    const zel_String abc("abc");
    EXPECT_TRUE(abc == zel_String("abc"));
    EXPECT_TRUE(abc != zel_String("abd"));
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE("abc" == abc);
    EXPECT_TRUE(abc != "ab");
    // A null text equals nothing and differs from nothing.
    EXPECT_FALSE(abc == static_cast<const char*>(nullptr));
    EXPECT_FALSE(abc != static_cast<const char*>(nullptr));
    // A char is compared with the first byte only.
    EXPECT_TRUE(abc == 'a');
    EXPECT_TRUE('a' == abc);
    EXPECT_FALSE(zel_String() == 'a');
    EXPECT_TRUE(zel_String() == '\0');
}

TEST(ZelString, CharOrderIsSigned)
{
    const zel_String accented("\xE9");  // a byte above 0x7F is negative as a signed char
    EXPECT_TRUE(accented < 'a');
    EXPECT_TRUE('a' > accented);
    EXPECT_TRUE(zel_String("b") > 'a');
    EXPECT_TRUE(zel_String("b") >= 'b');
    EXPECT_TRUE('b' <= zel_String("b"));
}

TEST(ZelString, CloneCopiesTheText)
{
    const zel_String s("cloned");
    zel_PersistentObject* copy = s.clone();
    ASSERT_NE(copy, nullptr);
    auto* string = static_cast<zel_String*>(copy);
    EXPECT_EQ(text(*string), "cloned");
    EXPECT_STREQ(copy->class_name(), "zel_String");
    EXPECT_FALSE(copy->is_persistent());
    delete copy;
}

TEST(ZelString, GetBufferOfAnEmptyStringIsWritableAndEmpty)
{
    zel_String s;
    char* p = s.getBuffer();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, 0);
    zel_String t("ab");
    t.getBuffer()[0] = 'x';  // bypasses prepareChange, as documented
    EXPECT_EQ(text(t), "xb");
}

}  // namespace
