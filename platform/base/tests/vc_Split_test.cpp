#include "vc_Split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vc_Split_test {

using Pieces = std::vector<std::wstring>;

enum class By { Unit, Text, Any };

struct SplitCase {
    const char* name;
    By by;
    const wchar_t* text;
    const wchar_t* separator;  // By::Unit: its first character
    vc_Pieces pieces;
    Pieces expected;
};

Pieces splitOf(const SplitCase& c)
{
    switch (c.by) {
    case By::Unit:
        return vc_split(c.text, c.separator[0], c.pieces);
    case By::Text:
        return vc_split(std::wstring_view(c.text), std::wstring_view(c.separator), c.pieces);
    case By::Any:
        return vc_splitAny(c.text, c.separator, c.pieces);
    }
    return {};
}

class vc_SplitCases : public ::testing::TestWithParam<SplitCase> {};

}  // namespace vc_Split_test

using vc_Split_test::By;
using vc_Split_test::Pieces;
using vc_Split_test::vc_SplitCases;
using PieceCase = vc_Split_test::SplitCase;

TEST_P(vc_SplitCases, Pieces)
{
    const PieceCase& c = GetParam();
    EXPECT_EQ(vc_Split_test::splitOf(c), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    vc_Split, vc_SplitCases,
    ::testing::Values(
        // Every piece.
        PieceCase{"Plain", By::Unit, L"a;b;c", L";", vc_Pieces::all, {L"a", L"b", L"c"}},
        PieceCase{"NoSeparator", By::Unit, L"abc", L";", vc_Pieces::all, {L"abc"}},
        PieceCase{"EmptyTextIsOneEmptyPiece", By::Unit, L"", L";", vc_Pieces::all, {L""}},
        PieceCase{"EmptyBetweenAndAtTheEnds", By::Unit, L";a;;b;", L";", vc_Pieces::all, {L"", L"a", L"", L"b", L""}},
        PieceCase{"OnlySeparators", By::Unit, L";;", L";", vc_Pieces::all, {L"", L"", L""}},
        PieceCase{"BlanksStay", By::Unit, L" a ; b", L";", vc_Pieces::all, {L" a ", L" b"}},
        // Every piece, none for the empty text.
        PieceCase{"AllOrNoneOfEmptyText", By::Unit, L"", L";", vc_Pieces::allOrNone, {}},
        PieceCase{"AllOrNoneKeepsEmptyPieces", By::Unit, L";a;", L";", vc_Pieces::allOrNone, {L"", L"a", L""}},
        PieceCase{"AllOrNoneOfOneSeparator", By::Unit, L";", L";", vc_Pieces::allOrNone, {L"", L""}},
        // The pieces that are not empty.
        PieceCase{"NonEmpty", By::Unit, L";a;;b;", L";", vc_Pieces::nonEmpty, {L"a", L"b"}},
        PieceCase{"NonEmptyOfEmptyText", By::Unit, L"", L";", vc_Pieces::nonEmpty, {}},
        PieceCase{"NonEmptyAtBlanks", By::Unit, L"a  b", L" ", vc_Pieces::nonEmpty, {L"a", L"b"}},
        PieceCase{"NonEmptyBlankIsAPiece", By::Unit, L"a; ;b", L";", vc_Pieces::nonEmpty, {L"a", L" ", L"b"}},
        // Trimmed.
        PieceCase{"Trimmed", By::Unit, L" a ;\tb\t; ; c d ", L";", vc_Pieces::trimmed, {L"a", L"b", L"c d"}},
        PieceCase{"TrimmedLeavesOtherWhiteSpace", By::Unit, L"a\r;\nb", L";", vc_Pieces::trimmed, {L"a\r", L"\nb"}},
        PieceCase{"TrimmedOfBlanksOnly", By::Unit, L" \t ", L";", vc_Pieces::trimmed, {}},
        // A separator text.
        PieceCase{"Text", By::Text, L"a||b||", L"||", vc_Pieces::all, {L"a", L"b", L""}},
        PieceCase{"TextDoesNotOverlap", By::Text, L"a|||b", L"||", vc_Pieces::all, {L"a", L"|b"}},
        PieceCase{"TextOfOneCharacter", By::Text, L"a;b", L";", vc_Pieces::all, {L"a", L"b"}},
        PieceCase{"LineEnds", By::Text, L"a\r\nb\nc\r\n", L"\r\n", vc_Pieces::all, {L"a", L"b\nc", L""}},
        PieceCase{"EmptySeparatorTextLeavesTheText", By::Text, L"a;b", L"", vc_Pieces::all, {L"a;b"}},
        PieceCase{"EmptySeparatorTextOfEmptyText", By::Text, L"", L"", vc_Pieces::allOrNone, {}},
        PieceCase{"TextNonEmpty", By::Text, L"#a##b#", L"#", vc_Pieces::nonEmpty, {L"a", L"b"}},
        // Any of several characters.
        PieceCase{"Any", By::Any, L"Name (KEY)", L"()", vc_Pieces::all, {L"Name ", L"KEY", L""}},
        PieceCase{"AnyEachCharacterOnItsOwn", By::Any, L"a)(b", L"()", vc_Pieces::all, {L"a", L"", L"b"}},
        PieceCase{"AnyNonEmpty", By::Any, L"a\r\n\r\nb\n", L"\r\n", vc_Pieces::nonEmpty, {L"a", L"b"}},
        PieceCase{"AnyOfNoCharacters", By::Any, L"a;b", L"", vc_Pieces::all, {L"a;b"}},
        PieceCase{"AnyAllOrNone", By::Any, L"", L";,", vc_Pieces::allOrNone, {}}),
    [](const ::testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.name); });

TEST(vc_Split, NarrowFormsKeepEveryPiece)
{
    EXPECT_EQ(vc_split(std::string_view("a b  c"), ' '), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(vc_split(std::string_view(""), ' '), (std::vector<std::string>{""}));
    EXPECT_EQ(vc_split(std::string_view("1,5;;2"), std::string_view(";;")), (std::vector<std::string>{"1,5", "2"}));
    EXPECT_EQ(vc_split(std::string_view("x"), std::string_view("")), (std::vector<std::string>{"x"}));
}

TEST(vc_Split, PiecesOfATextThatHoldsZeroUnits)
{
    const std::wstring text(L"a\0b;c", 5);
    EXPECT_EQ(vc_split(text, L';'), (Pieces{std::wstring(L"a\0b", 3), L"c"}));
}
