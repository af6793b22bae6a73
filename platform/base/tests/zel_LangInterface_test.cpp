#include "zel_LangInterface.h"

#include "vc_StringPrint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder of language files of its own, and no texts left behind.
class zel_LangInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "langXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        zel_LangInterface::clear();
    }

    void TearDown() override
    {
        zel_LangInterface::clear();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    vc_String write(const std::string& name, const std::string& bytes)
    {
        std::ofstream out(m_dir / name, std::ios::binary);
        out << bytes;
        return vc_String((m_dir / name).c_str());
    }

    vc_String folder() const { return vc_String(m_dir.c_str()); }

private:
    fs::path m_dir;
};

}  // namespace

TEST_F(zel_LangInterfaceTest, UnknownKeyComesBackUnchanged)
{
    EXPECT_EQ(zel_LangInterface::langStr(L"ERROR_IN_CATCH"), L"ERROR_IN_CATCH");
    EXPECT_EQ(zel_LangInterface::langStr(L""), L"");
}

TEST_F(zel_LangInterfaceTest, ReadsTheFileFormat)
{
    write("ENGLISH.lng",
          "\xEF\xBB\xBF"  // byte-order mark
          "# comment\r\n"
          "; another comment\r\n"
          "\r\n"
          "ERROR_IN_CATCH=Error in catch block\r\n"
          "  SPACED_KEY  =  text keeps its blanks \r\n"
          "TWO_LINES=first\\nsecond\n"
          "PATH=C:\\temp\\x and \\\\n\n"
          "EQUALS=a=b\n"
          "EMPTY=\n"
          "UMLAUT=Gr\xC3\xB6\xC3\x9F"
          "e\n"
          "DUP=old\n"
          "DUP=new");  // no line end at the end
    vc_String error;
    ASSERT_TRUE(zel_LangInterface::loadLanguage(folder(), L"ENGLISH", &error));
    EXPECT_EQ(error, L"");
    EXPECT_EQ(zel_LangInterface::language(), L"ENGLISH");
    EXPECT_EQ(zel_LangInterface::langStr(L"ERROR_IN_CATCH"), L"Error in catch block");
    EXPECT_EQ(zel_LangInterface::langStr(L"SPACED_KEY"), L"  text keeps its blanks ");
    EXPECT_EQ(zel_LangInterface::langStr(L"TWO_LINES"), L"first\nsecond");
    EXPECT_EQ(zel_LangInterface::langStr(L"PATH"), L"C:\\temp\\x and \\n");
    EXPECT_EQ(zel_LangInterface::langStr(L"EQUALS"), L"a=b");
    EXPECT_EQ(zel_LangInterface::langStr(L"EMPTY"), L"");
    EXPECT_EQ(zel_LangInterface::langStr(L"UMLAUT"), L"Gr\u00F6\u00DFe");
    EXPECT_EQ(zel_LangInterface::langStr(L"DUP"), L"new");
    EXPECT_EQ(zel_LangInterface::langStr(L"# comment"), L"# comment");
}

TEST_F(zel_LangInterfaceTest, PercentSignsAreData)
{
    write("E.lng", "Q1013_YESNO_DELETESHOWPROPS=Delete %s? 100%% %n %d\n");
    ASSERT_TRUE(zel_LangInterface::loadFile(folder() + L"/E.lng"));
    EXPECT_EQ(zel_LangInterface::langStr(L"Q1013_YESNO_DELETESHOWPROPS"), L"Delete %s? 100%% %n %d");
    EXPECT_EQ(zel_LangInterface::langStr(L"%s%n"), L"%s%n");
}

TEST_F(zel_LangInterfaceTest, MalformedLinesAreSkippedAndNamed)
{
    write("GERMAN.lng", "GOOD=gut\nno equals sign\n=no key\nALSO_GOOD=auch gut\n");
    vc_String error;
    ASSERT_TRUE(zel_LangInterface::loadLanguage(folder(), L"GERMAN", &error));
    EXPECT_TRUE(error.strstr(L"line 2")) << error.asChar();
    EXPECT_TRUE(error.strstr(L"line 3")) << error.asChar();
    EXPECT_EQ(zel_LangInterface::langStr(L"GOOD"), L"gut");
    EXPECT_EQ(zel_LangInterface::langStr(L"ALSO_GOOD"), L"auch gut");
}

TEST_F(zel_LangInterfaceTest, FileNameIsFoundWhateverItsLetterCase)
{
    write("german.lng", "KEY=Wert\n");
    ASSERT_TRUE(zel_LangInterface::loadLanguage(folder(), L"GERMAN"));
    EXPECT_EQ(zel_LangInterface::langStr(L"KEY"), L"Wert");
}

TEST_F(zel_LangInterfaceTest, MissingFileKeepsTheTextsAndSaysWhy)
{
    write("ENGLISH.lng", "KEY=value\n");
    ASSERT_TRUE(zel_LangInterface::loadLanguage(folder(), L"ENGLISH"));
    vc_String error;
    EXPECT_FALSE(zel_LangInterface::loadLanguage(folder(), L"FRENCH", &error));
    EXPECT_TRUE(error.strstr(L"FRENCH.lng")) << error.asChar();
    EXPECT_EQ(zel_LangInterface::langStr(L"KEY"), L"value");
    EXPECT_EQ(zel_LangInterface::language(), L"ENGLISH");
}

// A FIFO, a device or a file past the limit is refused with the reason, and
// the texts stay: nothing waits for a writer or reads without end.
TEST_F(zel_LangInterfaceTest, SpecialAndOversizedFilesAreRefused)
{
    write("ENGLISH.lng", "KEY=value\n");
    ASSERT_TRUE(zel_LangInterface::loadLanguage(folder(), L"ENGLISH"));
    const std::string fifo = (fs::path(folder().asChar()) / "PIPE.lng").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const vc_String huge = write("HUGE.lng", "KEY=huge\n");
    fs::resize_file(huge.asChar(), (16u << 20) + 1);
    const struct {
        vc_String path;
        const wchar_t* why;
    } cases[] = {
        {vc_String(fifo.c_str()), L"is a pipe"},
        {vc_String(L"/dev/zero"), L"is a device"},
        {huge, L"is larger than 16777216 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.asChar());
        vc_String error;
        EXPECT_FALSE(zel_LangInterface::loadFile(c.path, &error));
        EXPECT_TRUE(error.strstr(c.why)) << error.asChar();
        EXPECT_EQ(zel_LangInterface::langStr(L"KEY"), L"value");
    }
}

TEST_F(zel_LangInterfaceTest, LoadingAnotherLanguageReplacesTheTexts)
{
    write("ENGLISH.lng", "KEY=value\nONLY_EN=english\n");
    write("GERMAN.lng", "KEY=Wert\n");
    ASSERT_TRUE(zel_LangInterface::loadLanguage(folder(), L"ENGLISH"));
    ASSERT_TRUE(zel_LangInterface::loadLanguage(folder(), L"GERMAN"));
    EXPECT_EQ(zel_LangInterface::langStr(L"KEY"), L"Wert");
    EXPECT_EQ(zel_LangInterface::langStr(L"ONLY_EN"), L"ONLY_EN");
}

TEST_F(zel_LangInterfaceTest, AddStrMakesTheSecondKeyYieldTheFirstKeysText)
{
    write("ENGLISH.lng", "ZEL-PUMP_STATE_1=running\nZEL-MOTR_STATE_1=own text\n");
    write("GERMAN.lng", "ZEL-PUMP_STATE_1=l\xC3\xA4uft\n");
    ASSERT_TRUE(zel_LangInterface::loadLanguage(folder(), L"ENGLISH"));

    zel_LangInterface::addStr(L"ZEL-PUMP_STATE_1", L"ZEL-MOTR_STATE_1");
    EXPECT_EQ(zel_LangInterface::langStr(L"ZEL-MOTR_STATE_1"), L"running");
    // The link outlives a change of language.
    ASSERT_TRUE(zel_LangInterface::loadLanguage(folder(), L"GERMAN"));
    EXPECT_EQ(zel_LangInterface::langStr(L"ZEL-MOTR_STATE_1"), L"l\u00E4uft");

    // A first key without text: the second key yields the first key itself.
    zel_LangInterface::addStr(L"NO_TEXT", L"TARGET");
    EXPECT_EQ(zel_LangInterface::langStr(L"TARGET"), L"NO_TEXT");
}

TEST_F(zel_LangInterfaceTest, AddStrNeverMakesACycle)
{
    write("E.lng", "A=text of a\nB=text of b\n");
    ASSERT_TRUE(zel_LangInterface::loadFile(folder() + L"/E.lng"));
    zel_LangInterface::addStr(L"A", L"B");
    zel_LangInterface::addStr(L"B", L"A");
    zel_LangInterface::addStr(L"C", L"C");
    EXPECT_EQ(zel_LangInterface::langStr(L"A"), L"text of a");
    EXPECT_EQ(zel_LangInterface::langStr(L"B"), L"text of a");
    EXPECT_EQ(zel_LangInterface::langStr(L"C"), L"C");
}

TEST_F(zel_LangInterfaceTest, ASimilarTextIsThatOfTheKeyDifferingOnlyInLetterCase)
{
    write("E.lng", "P_NAME=Name\nP_Name=Name (mixed)\nDIAMETER=Diameter\nSHORT=short text\n");
    ASSERT_TRUE(zel_LangInterface::loadFile(folder() + L"/E.lng"));
    zel_LangInterface::addStr(L"DIAMETER", L"NENNWEITE");
    zel_LangInterface::addStr(L"NO_TEXT", L"TARGET");
    const struct {
        const wchar_t* key;
        const wchar_t* expected;
    } cases[] = {
        {L"DIAMETER", L"Diameter"},    // a text of its own
        {L"diameter", L"Diameter"},    // another letter case
        {L"nennweite", L"Diameter"},   // a linked key in another case
        {L"p_name", L"Name"},          // of two candidates the first in key order
        {L"P_Name", L"Name (mixed)"},  // its own text before any other
        {L"TARGET", L"NO_TEXT"},       // linked to a key without text, as langStr
        {L"SHORT_", L"SHORT_"},        // only letter case counts
        {L"UNKNOWN", L"UNKNOWN"},     {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zel_LangInterface::similarStr(c.key), c.expected) << vc_String(c.key).asChar();
}

TEST_F(zel_LangInterfaceTest, ReadersAndWritersOnSeveralThreads)
{
    write("E.lng", "KEY=one\n");
    write("G.lng", "KEY=two\n");
    ASSERT_TRUE(zel_LangInterface::loadLanguage(folder(), L"E"));
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                const vc_String t = zel_LangInterface::langStr(L"KEY");
                if (t != L"one" && t != L"two")
                    ++bad;
            }
        });
    }
    for (int i = 0; i < 50; ++i) {
        zel_LangInterface::loadLanguage(folder(), i % 2 ? L"E" : L"G");
        zel_LangInterface::addStr(L"KEY", vc_String(L"K") + vc_String(std::to_wstring(i)));
    }
    stop = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(zel_LangInterface::langStr(L"K49"), L"one");
}

// The installed texts: the folder the environment names wins; a language
// without a file of its own gets the English texts; without either the
// texts stay and the reason is given.
TEST_F(zel_LangInterfaceTest, InstalledTextsComeFromTheNamedFolderWithEnglishAsFallBack)
{
    write("ENGLISH.lng", "KEY=value\n");
    write("GERMAN.lng", "KEY=Wert\n");
    ASSERT_EQ(setenv("VOSKARE_LANG_DIR", folder().asChar(), 1), 0);
    EXPECT_EQ(zel_LangInterface::installedFolder(), folder());

    struct Case {
        const wchar_t* asked;
        const wchar_t* text;
        const wchar_t* loaded;
    };
    const Case cases[] = {
        {L"GERMAN", L"Wert", L"GERMAN"},
        {L"ENGLISH", L"value", L"ENGLISH"},
        {L"FRENCH", L"value", L"ENGLISH"},
    };
    for (const Case& c : cases) {
        zel_LangInterface::clear();
        vc_String error;
        EXPECT_TRUE(zel_LangInterface::loadInstalled(c.asked, &error)) << error.asChar();
        EXPECT_EQ(zel_LangInterface::langStr(L"KEY"), c.text);
        EXPECT_EQ(zel_LangInterface::language(), c.loaded);
    }

    ASSERT_EQ(setenv("VOSKARE_LANG_DIR", (folder().asChar() + std::string("/none")).c_str(), 1), 0);
    vc_String error;
    EXPECT_FALSE(zel_LangInterface::loadInstalled(L"FRENCH", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(zel_LangInterface::langStr(L"KEY"), L"value");

    unsetenv("VOSKARE_LANG_DIR");
    // Without the variable: share/voskare/lang beside the program's folder.
    EXPECT_TRUE(zel_LangInterface::installedFolder().strstr(L"share/voskare/lang"))
        << zel_LangInterface::installedFolder().asChar();
}
