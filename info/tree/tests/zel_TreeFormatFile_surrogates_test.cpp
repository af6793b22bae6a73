// UTF-16 tree-format files: a surrogate that no other completes (on any
// line, a comment line too) makes the file refused when it is read, said
// naming the file, so that no rewrite loses it; a file of proper pairs reads,
// and is written and read back, as it was.

#include "ow_GlobalContext.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_TreeFormatFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel_TreeFormatFile_surrogates_test {

class Warnings : public zel_ErrorManager {
public:
    void reportWarning(const wchar_t* text) override { said.emplace_back(text ? text : L""); }
    std::vector<std::wstring> said;
};

// The lines as a UTF-16LE file with its mark, each line's units as given, CR LF after each.
std::string utf16File(const std::vector<std::u16string>& lines)
{
    std::string bytes = "\xFF\xFE";
    for (std::u16string line : lines) {
        line += u"\r\n";
        for (const char16_t unit : line) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
    }
    return bytes;
}

class TreeFormatSurrogatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_before = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&log);
    }
    void TearDown() override { ow_GlobalContext::instance().setErrorManager(m_before); }

    wintest::TempDir dir;
    Warnings log;

private:
    zel_ErrorManager* m_before = nullptr;
};

TEST_F(TreeFormatSurrogatesTest, AFileWithAnUnpairedSurrogateIsRefusedNamingIt)
{
    const std::u16string high(1, char16_t(0xD83D));
    const std::u16string low(1, char16_t(0xDE00));
    const struct {
        const char* what;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"a high surrogate alone in the name", {u"TREE" + high + u"X", u"STRUCTURE", u"ZEL-AREA"}},
        {"a low surrogate alone", {u"TREE", u"STRUCTURE", u"ZEL-" + low}},
        {"a high surrogate at the end of a line", {u"TREE", u"STRUCTURE" + high}},
        {"two high surrogates", {u"TREE" + high + high + low, u"STRUCTURE"}},
        {"the pair reversed", {u"TREE" + low + high, u"STRUCTURE"}},
        {"in a comment line", {u"TREE", u"# note " + high, u"STRUCTURE"}},
        {"in the fifth word", {u"TREE", u"STRUCTURE", u"A", u"B", u"C" + low}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.said.clear();
        const std::string file = dir.file("bad.tdf");
        wintest::writeBytes(file, utf16File(c.lines));
        const vc_String path(dir.wfile("bad.tdf"));
        EXPECT_EQ(zel_TreeFormatFile::read(path), L"");
        ASSERT_EQ(log.said.size(), 1u);
        EXPECT_NE(log.said[0].find(path.wstr()), std::wstring::npos) << "the file is named";
    }
}

TEST_F(TreeFormatSurrogatesTest, ProperPairsReadAndAreWrittenBackAsTheyWere)
{
    // U+1F600 and U+10348 as pairs, U+00E4 as one unit.
    const std::u16string pair1 = {char16_t(0xD83D), char16_t(0xDE00)};
    const std::u16string pair2 = {char16_t(0xD800), char16_t(0xDF48)};
    const std::string file = dir.file("good.tdf");
    wintest::writeBytes(file, utf16File({u"B\u00e4ume" + pair1, u"# " + pair2, u"STRUCTURE", u"ZEL-" + pair2}));
    const vc_String path(dir.wfile("good.tdf"));
    const std::wstring read = zel_TreeFormatFile::read(path);
    EXPECT_EQ(read, L"B\u00e4ume\U0001F600;SUB;STRUCTURE;ZEL-\U00010348");
    ASSERT_TRUE(zel_TreeFormatFile::write(path, {L"B\u00e4ume\U0001F600", L"SUB", L"STRUCTURE", L"ZEL-\U00010348"}));
    EXPECT_EQ(zel_TreeFormatFile::read(path), read);
    EXPECT_TRUE(log.said.empty());
}

}  // namespace zel_TreeFormatFile_surrogates_test
