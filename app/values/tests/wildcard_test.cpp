// The wildcard match of the persistent strings: '*' any run, '?' one
// character, '#' a digit, '%' a letter, '|' splits a run; the first fitting
// occurrence is taken and nothing backtracks.

#include "zel_String.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WildCase {
    const char* subject;
    const char* pattern;
    bool caseSensitive;
    bool matches;
};

const WildCase kCases[] = {
    {"abbc", "a*c", true, true},    {"aba", "*a", true, false},  // the first 'a' is taken, "ba" is left over
    {"ab", "a*?", true, true},                                   // exactly two characters beginning with 'a'
    {"abc", "a*?", true, false},    {"a", "a*?", true, false},
    {"a", "a?", true, false},       {"ab", "a?", true, true},
    {"7x", "#%", true, true},       {"x7", "#%", true, false},
    {"77", "#%", true, false},      {"7", "#", true, true},
    {"", "#", true, false},         {"ab", "a|b", true, true},
    {"", "", true, true},  // the empty pattern matches only the empty text
    {"a", "", true, false},         {"anything", "*", true, true},
    {"", "*", true, true},          {"ABC", "a?c", false, true},
    {"ABC", "a?c", true, false},    {"abc", "A*", false, true},
    {"abcabd", "*abd", true, true}, {"abXcd", "ab*cd", true, true},
    {"abc", "a**c", true, true},    {"axbyc", "a*b*c", true, true},
    {"ab", "ab*", true, true},      {"abc", "?", true, false},
    {"abc", "a*b", true, false},  // "c" is left after the first "b"
    {"a.dwg", "*.dwg", true, true}, {"a.dwgx", "*.dwg", true, false},
};

TEST(WildCard, NarrowTable)
{
    for (const WildCase& c : kCases)
        EXPECT_EQ(zel_String(c.subject).wildCardCheck(zel_String(c.pattern), c.caseSensitive), c.matches)
            << "'" << c.subject << "' / '" << c.pattern << "'";
}

TEST(WildCard, WideTable)
{
    for (const WildCase& c : kCases) {
        const std::wstring subject(c.subject, c.subject + std::char_traits<char>::length(c.subject));
        const std::wstring pattern(c.pattern, c.pattern + std::char_traits<char>::length(c.pattern));
        EXPECT_EQ(zel_UcString(subject.c_str()).wildCardCheck(zel_UcString(pattern.c_str()), c.caseSensitive),
                  c.matches)
            << "'" << c.subject << "' / '" << c.pattern << "'";
    }
}

TEST(WildCard, WideCountsCharactersNotUnits)
{
    // A character beyond the basic plane is one character for '?'.
    EXPECT_TRUE(zel_UcString(L"a\U0001F600").wildCardCheck(zel_UcString(L"a?"), true));
}

}  // namespace
