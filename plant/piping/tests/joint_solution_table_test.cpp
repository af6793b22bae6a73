// The connection part table: rule lines answer their pair and the reversed
// pair, the first line that defines a pair wins, keys are exact, and the
// binary search finds every entry and the right place for a missing one.

#include "joint_parts_test_support.h"

#include "JointSolutionTable.h"
#include "vc_Environment.h"

#include <algorithm>
#include <random>

namespace jointparts {
namespace {

std::string between(const JointSolutionTable& table, const wchar_t* first, const wchar_t* second)
{
    return wordsOf(table.lookup(vc_String(first), vc_String(second)));
}

class JointSolutionTableTest : public ::testing::Test {
protected:
    // Reads the files of the folder into a table of the test's own.
    void load()
    {
        table.clear();
        table.load();
    }
    ConfigFolder folder;
    JointSolutionTable table;
};

TEST_F(JointSolutionTableTest, ALineAnswersItsPairAndTheReversedPairBackwards)
{
    folder.write("pipe.sol", "FLT;NCK;ZEL-PFLG,ZEL-PGSK,ZEL-PBRD\n");
    load();
    EXPECT_EQ(between(table, L"FLT", L"NCK"), "ZEL-PFLG,ZEL-PGSK,ZEL-PBRD");
    EXPECT_EQ(between(table, L"NCK", L"FLT"), "ZEL-PBRD,ZEL-PGSK,ZEL-PFLG");
    EXPECT_EQ(table.count(), 2u);
    EXPECT_EQ(table.lookup(vc_String(L"NCK"), vc_String(L"FLT")).token(), vc_String(L","));
}

TEST_F(JointSolutionTableTest, TheFirstLineThatDefinesAPairWins)
{
    // The second line's pair was made by the first line's reversal; the third repeats the first pair.
    folder.write("a.sol", "A;B;X,Y\nB;A;Q\nA;B;R\n");
    // A later file changes nothing either; files are read in name order.
    folder.write("b.sol", "A;B;S\nC;D;T\n");
    load();
    EXPECT_EQ(between(table, L"A", L"B"), "X,Y");
    EXPECT_EQ(between(table, L"B", L"A"), "Y,X");
    EXPECT_EQ(between(table, L"C", L"D"), "T");
    EXPECT_EQ(between(table, L"D", L"C"), "T");
}

TEST_F(JointSolutionTableTest, FilesAreTakenInNameOrderWhateverTheCaseOfTheirExtension)
{
    folder.write("2-late.SOL", "A;B;LATE\n");
    folder.write("1-early.Sol", "A;B;EARLY\n");
    folder.write("3-other.txt", "E;F;NOT_A_RULE_FILE\n");
    load();
    EXPECT_EQ(between(table, L"A", L"B"), "EARLY");
    EXPECT_EQ(between(table, L"E", L"F"), "");

    const std::vector<vc_String> files = vc_Environment::getSolFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0].wstr().find(L"1-early.Sol"), std::wstring::npos);
    EXPECT_NE(files[1].wstr().find(L"2-late.SOL"), std::wstring::npos);
}

TEST_F(JointSolutionTableTest, AbsentPairsAndKeysOfOtherLetterCaseAnswerNothing)
{
    folder.write("rules.sol", "# a comment line\n   ; another one\nFLT;FLT;ZEL-PGSK\nPM;PM;ZEL-PCOP\n");
    load();
    EXPECT_EQ(between(table, L"FLT", L"FLT"), "ZEL-PGSK");
    EXPECT_EQ(between(table, L"flt", L"FLT"), "");
    EXPECT_EQ(between(table, L"FLT", L"flt"), "");
    EXPECT_EQ(between(table, L"FLT", L"PM"), "");
    EXPECT_EQ(between(table, L"# a comment line", L""), "");
    const vc_TokenString none = table.lookup(vc_String(L"X"), vc_String(L"Y"));
    EXPECT_EQ(none.wordNumber(), 0);
    EXPECT_EQ(none.token(), vc_String(L","));
    // A line with two equal keys is one entry.
    EXPECT_EQ(table.count(), 2u);
}

TEST_F(JointSolutionTableTest, WithoutRuleFilesEveryPairIsEmpty)
{
    load();
    EXPECT_EQ(table.count(), 0u);
    EXPECT_EQ(between(table, L"FLT", L"NCK"), "");
    uint32_t position = 99;
    EXPECT_FALSE(table.find(vc_String(L"FLT"), vc_String(L"NCK"), position));
    EXPECT_EQ(position, 0u);
}

TEST_F(JointSolutionTableTest, FindGivesTheInsertionPositionOfAMissingPair)
{
    folder.write("rules.sol", "B;B;X\nD;D;Y\nD;F;Z\n");  // entries (B,B) (D,D) (D,F) (F,D)
    load();
    ASSERT_EQ(table.count(), 4u);
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
        bool found;
        uint32_t position;
    };
    for (const Case& c : {Case{L"A", L"Z", false, 0}, Case{L"B", L"A", false, 0}, Case{L"B", L"B", true, 0},
                          Case{L"B", L"C", false, 1}, Case{L"C", L"A", false, 1}, Case{L"D", L"D", true, 1},
                          Case{L"D", L"E", false, 2}, Case{L"D", L"F", true, 2}, Case{L"E", L"A", false, 3},
                          Case{L"F", L"D", true, 3}, Case{L"F", L"E", false, 4}, Case{L"Z", L"Z", false, 4}}) {
        uint32_t position = 99;
        EXPECT_EQ(table.find(vc_String(c.first), vc_String(c.second), position), c.found)
            << narrowText(vc_String(c.first)) << "/" << narrowText(vc_String(c.second));
        EXPECT_EQ(position, c.position) << narrowText(vc_String(c.first)) << "/" << narrowText(vc_String(c.second));
    }
}

TEST_F(JointSolutionTableTest, RulesInAnyOrderAreAllFoundAndKeptSorted)
{
    // Many pairs in shuffled order: every insertion must land where the search later finds it.
    std::vector<std::string> lines;
    for (int a = 0; a < 30; ++a)
        for (int b = a; b < 30; b += 3)
            lines.push_back("K" + std::to_string(a) + ";K" + std::to_string(b) + ";P" + std::to_string(a) + ",Q" +
                            std::to_string(b));
    std::shuffle(lines.begin(), lines.end(), std::mt19937(7));
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    folder.write("many.sol", text);
    load();

    for (int a = 0; a < 30; ++a)
        for (int b = a; b < 30; b += 3) {
            const std::wstring first = L"K" + std::to_wstring(a);
            const std::wstring second = L"K" + std::to_wstring(b);
            const std::string forward = "P" + std::to_string(a) + ",Q" + std::to_string(b);
            ASSERT_EQ(between(table, first.c_str(), second.c_str()), forward);
            if (a != b) {
                ASSERT_EQ(between(table, second.c_str(), first.c_str()),
                          "Q" + std::to_string(b) + ",P" + std::to_string(a));
            }
        }
    // Positions rise with the key pairs.
    uint32_t previous = 0;
    bool firstEntry = true;
    std::vector<std::pair<std::wstring, std::wstring>> keys;
    for (int a = 0; a < 30; ++a)
        for (int b = a; b < 30; b += 3) {
            keys.emplace_back(L"K" + std::to_wstring(a), L"K" + std::to_wstring(b));
            keys.emplace_back(L"K" + std::to_wstring(b), L"K" + std::to_wstring(a));
        }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    ASSERT_EQ(table.count(), keys.size());
    for (const auto& [first, second] : keys) {
        uint32_t position = 0;
        ASSERT_TRUE(table.find(vc_String(first.c_str()), vc_String(second.c_str()), position));
        if (!firstEntry) {
            EXPECT_EQ(position, previous + 1);
        }
        previous = position;
        firstEntry = false;
    }
}

}  // namespace
}  // namespace jointparts
