#include "cad_Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cad::json::Value;

std::string roundTrip(const std::string& text)
{
    std::string error;
    const auto v = cad::json::parse(text, error);
    EXPECT_TRUE(v) << error;
    return v ? cad::json::write(*v) : "";
}

TEST(Json, WritesInItsOwnLayoutAndReadsItBackToTheSameBytes)
{
    const std::string text = "{\n"
                             "  \"name\": \"a\",\n"
                             "  \"point\": [1, -2.5, 0.1],\n"
                             "  \"points\": [\n"
                             "    [0, 0],\n"
                             "    [1e+21, 1e-07]\n"
                             "  ],\n"
                             "  \"empty\": [],\n"
                             "  \"nothing\": {},\n"
                             "  \"flags\": [true, false, null],\n"
                             "  \"nested\": {\n"
                             "    \"z\": 1,\n"
                             "    \"a\": 2\n"
                             "  }\n"
                             "}\n";
    EXPECT_EQ(roundTrip(text), text) << "keys keep their order; numbers their shortest form";
}

TEST(Json, NumbersAndStringsAreWrittenCanonically)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"[1.0, 2.50, -0, 0.1e1, 12345678.9]", "[1, 2.5, 0, 1, 12345678.9]\n"},
        {"[0.30000000000000004]", "[0.30000000000000004]\n"},
        {"[\"\\u00e9\\u20AC\"]", "[\"\xC3\xA9\xE2\x82\xAC\"]\n"},
        {"[\"\\ud83d\\ude00\"]", "[\"\xF0\x9F\x98\x80\"]\n"},
        {"[\"a\\/b\\\"c\\\\d\\n\\t\\r\\b\\f\\u0001\"]", "[\"a/b\\\"c\\\\d\\n\\t\\r\\b\\f\\u0001\"]\n"},
        {"  {\"k\" : \"v\"}  \r\n", "{\n  \"k\": \"v\"\n}\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundTrip(c.in), c.out) << c.in;
}

TEST(Json, ValuesKnowWhereTheyBegan)
{
    std::string error;
    const auto v = cad::json::parse("{\n  \"a\": [1,\n    \"x\"]\n}", error);
    ASSERT_TRUE(v) << error;
    const Value* a = v->find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->line, 2);
    EXPECT_EQ(a->column, 8);
    EXPECT_EQ(a->items()[1].line, 3);
    EXPECT_EQ(a->items()[1].column, 5);
    EXPECT_EQ(v->find("b"), nullptr);
}

TEST(Json, MalformedTextIsRefusedWithItsPlace)
{
    struct Case {
        std::string text;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"", "line 1, column 1: unexpected end of the text"},
        {"[", "line 1, column 2: unexpected end of the text"},
        {"{\"a\": 1,}", "line 1, column 9: a ',' before '}'"},
        {"[1, 2,]", "line 1, column 7: a ',' before ']'"},
        {"[1 2]", "line 1, column 4: expected ',' or ']' in an array"},
        {"{\"a\" 1}", "line 1, column 6: expected ':' after the key"},
        {"{\"a\": 1 \"b\": 2}", "line 1, column 9: expected ',' or '}' in an object"},
        {"{a: 1}", "line 1, column 2: expected a key in quotes"},
        {"{\n  \"a\": 1,\n  \"a\": 2\n}", "line 3, column 3: the key \"a\" is given twice"},
        {"// note\n{}", "line 1, column 1: unexpected character '/'"},
        {"['a']", "line 1, column 2: unexpected character '''"},
        {"[NaN]", "line 1, column 2: unexpected character 'N'"},
        {"[tru]", "line 1, column 2: unknown word"},
        {"[01]", "line 1, column 3: a number cannot begin with 0"},
        {"[1.]", "line 1, column 4: expected a digit after '.'"},
        {"[1e]", "line 1, column 4: expected a digit in the exponent"},
        {"[-]", "line 1, column 3: expected a digit"},
        {"[1e999]", "line 1, column 7: number out of range"},
        {"[\"a", "line 1, column 4: the text ends inside a string"},
        {"[\"a\nb\"]", "line 1, column 4: a control character in a string must be escaped"},
        {"[\"\\x\"]", "line 1, column 5: unknown escape \\x"},
        {"[\"\\u12\"]", "line 1, column 7: expected four hex digits after \\u"},
        {"[\"\\udc00\"]", "line 1, column 9: a low surrogate without a high one"},
        {"[\"\\ud800x\"]", "line 1, column 9: a high surrogate must be followed by a low one"},
        {"[\"\xff\"]", "line 1, column 3: bytes that are not UTF-8"},
        {"[\"\xc0\xaf\"]", "line 1, column 3: bytes that are not UTF-8"},
        {"[\"\xed\xa0\x80\"]", "line 1, column 3: bytes that are not UTF-8"},
        {"{} {}", "line 1, column 4: unexpected text after the value"},
        {std::string(100, '['), "line 1, column 66: nested too deeply"},
        {std::string("[\0]", 3), "line 1, column 2: unexpected character"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(cad::json::parse(c.text, error)) << c.text;
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
    }
}

TEST(Json, DeepButAllowedNestingReads)
{
    const std::string text = std::string(cad::json::kMaxDepth, '[') + std::string(cad::json::kMaxDepth, ']');
    std::string error;
    EXPECT_TRUE(cad::json::parse(text, error)) << error;
}

}  // namespace
