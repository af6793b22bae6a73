// The "New_Words" and "Missing_Translations" tables a translator leaves in
// the project's "_Translations" folder: their bytes, their growth from run to
// run with the translations users typed in, their reading back, and where
// they may (not) be written.

#include "owu_ObjectTranslator.h"

#include "vc_HostileXml.h"
#include "win_test_support.h"

#include "vc_Environment.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "win_codepage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace translation_tables_test {

using wintest::readBytes;
using wintest::ScopedEnv;
using wintest::TempDir;
using wintest::writeBytes;
namespace fs = std::filesystem;

std::string fixture(const std::string& name)
{
    return readBytes((fs::path(__FILE__).parent_path() / "fixtures" / name).string());
}

// A suite in a folder of its own: the project folder is the folder itself,
// the dictionaries lie in cfg/, temporary files in tmp/.
class TranslationTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir.file("cfg"));
        fs::create_directories(dir.file("tmp"));
        ::chmod(dir.file("tmp").c_str(), 0700);
        writeBytes(dir.file("voskare.ini"), "[GLOBAL]\nPRJ_PATH=" + dir.path() + "\nGLOBAL_CFG_PATH=" +
                                                dir.file("cfg") + "\nTEMP_PATH=" + dir.file("tmp") + "\n");
        ini.emplace("VOSKARE_INI", dir.file("voskare.ini"));
        vc_Environment::reload();
        vc_Environment::setUserName(vc_String(L"mayer"));
    }
    void TearDown() override
    {
        ini.reset();
        vc_Environment::reload();
    }

    std::string table(const std::string& name) const { return dir.file("_Translations") + "/" + name; }

    std::unique_ptr<owu_ObjectTranslator> translator(const std::string& dictionary = "")
    {
        vc_TokenString list(vc_String(L""), vc_String(L";"));
        if (!dictionary.empty())
            list.addWord(vc_String(win::utf8ToWide(dictionary)));
        auto made = std::make_unique<owu_ObjectTranslator>();
        made->initialise(list, vc_String(L""), vc_String(L"German"), vc_String(L"English"));
        return made;
    }
    // A translator that misses the texts as the object translation does,
    // and ends (writing its tables).
    void run(const std::vector<std::wstring>& texts, const std::string& dictionary = "")
    {
        auto t = translator(dictionary);
        for (const std::wstring& text : texts) {
            t->translate(vc_String(text), false);
            t->collectUntranslated(vc_String(text));
        }
    }

    static std::vector<std::vector<std::wstring>> rowsOf(const std::string& path)
    {
        owu_ObjectTranslator::TableRows rows;
        owu_ObjectTranslator::readSpreadsheet(vc_String(win::utf8ToWide(path)), rows);
        std::vector<std::vector<std::wstring>> texts;
        for (const auto& row : rows) {
            texts.emplace_back();
            for (const vc_String& cell : row)
                texts.back().push_back(cell.wstr());
        }
        return texts;
    }

    TempDir dir;
    std::optional<ScopedEnv> ini;
};

TEST_F(TranslationTables, NewWordsAreWrittenSortedAndEscapedByteForByte)
{
    // In the order met, one repeated; the markup characters must stay text.
    run({L"Zylinder", L"Kessel & <Deckel>", L"\"Rohr\" 'DN50'", L"Zylinder"});
    EXPECT_EQ(readBytes(table("New_Words_GERMAN_ENGLISH.xml")), fixture("New_Words_GERMAN_ENGLISH.xml"));
    // The header row and three texts: four rows, as Excel counts them.
    EXPECT_NE(readBytes(table("New_Words_GERMAN_ENGLISH.xml")).find("ss:ExpandedRowCount=\"4\""), std::string::npos);
    EXPECT_FALSE(fs::exists(table("Missing_Translations_GERMAN_ENGLISH.xml")));
}

TEST_F(TranslationTables, MissingTranslationsCarryTheDictionaryComments)
{
    const std::string dictionary = dir.file("cfg") + "/pumps.dic";
    writeBytes(dictionary, fixture("pumps_utf8.dic"));
    run({L"Dichtung", L"\u00DCberdruck", L"Kessel", L"Tank"}, dictionary);
    EXPECT_EQ(readBytes(table("Missing_Translations_GERMAN_ENGLISH.xml")),
              fixture("Missing_Translations_GERMAN_ENGLISH.xml"));
    const auto words = rowsOf(table("New_Words_GERMAN_ENGLISH.xml"));
    ASSERT_EQ(words.size(), 2u);  // "Tank" was reported before ("#$#"): in neither table
    EXPECT_EQ(words[1][0], L"Kessel");
}

TEST_F(TranslationTables, ASecondRunKeepsTypedTranslationsAndAddsNewTextsInOrder)
{
    run({L"Kessel", L"Zylinder"});
    const std::string path = table("New_Words_GERMAN_ENGLISH.xml");
    std::string text = readBytes(path);
    // The user types a translation of "Kessel" into the table.
    const std::string empty = "<Data ss:Type=\"String\">Kessel</Data></Cell><Cell><Data ss:Type=\"String\"></Data>";
    ASSERT_NE(text.find(empty), std::string::npos);
    text.replace(text.find(empty), empty.size(),
                 "<Data ss:Type=\"String\">Kessel</Data></Cell><Cell><Data ss:Type=\"String\">boiler</Data>");
    writeBytes(path, text);

    vc_Environment::setUserName(vc_String(L"schulz"));
    run({L"Kessel", L"Anker", L"Pumpe"});
    const std::vector<std::vector<std::wstring>> expected = {
        {L"GERMAN", L"ENGLISH", L"INFO_GERMAN", L"INFO_ENGLISH", L"Name", L"Database"},
        {L"Anker", L"", L"", L"", L"schulz", L""},
        {L"Kessel", L"boiler", L"", L"", L"mayer", L""},
        {L"Pumpe", L"", L"", L"", L"schulz", L""},
        {L"Zylinder", L"", L"", L"", L"mayer", L""},
    };
    EXPECT_EQ(rowsOf(path), expected);
    EXPECT_NE(readBytes(path).find("ss:ExpandedRowCount=\"5\""), std::string::npos);
}

TEST_F(TranslationTables, ARunWithoutNewTextsLeavesTheFile)
{
    run({L"Kessel"});
    const std::string path = table("New_Words_GERMAN_ENGLISH.xml");
    const std::string before = readBytes(path);
    vc_Environment::setUserName(vc_String(L"schulz"));
    run({L"Kessel"});
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(TranslationTables, TablesAreReadAsExcelSavesThem)
{
    const std::string head = "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                             "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                             "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n";
    const std::string header = "<Row><Cell><Data ss:Type=\"String\">GERMAN</Data></Cell>"
                               "<Cell><Data ss:Type=\"String\">ENGLISH</Data></Cell></Row>\n";
    auto sheet = [&](const std::string& counts, const std::string& rows) {
        return head + "<Worksheet ss:Name=\"VOSKARE\"><Table " + counts + ">\n" + header + rows +
               "</Table></Worksheet></Workbook>\n";
    };
    const std::string counts = "ss:ExpandedColumnCount=\"6\" ss:ExpandedRowCount=\"2\"";
    using Rows = std::vector<std::vector<std::wstring>>;
    const std::vector<std::wstring> headerRow = {L"GERMAN", L"ENGLISH", L"", L"", L"", L""};
    struct Case {
        const char* what;
        std::string file;
        Rows rows;
    } cases[] = {
        {"skipped columns are empty cells",
         sheet(counts, "<Row><Cell><Data ss:Type=\"String\">Kessel</Data></Cell>"
                       "<Cell ss:Index=\"4\"><Data ss:Type=\"String\">boiler</Data></Cell>"
                       "<Cell/><Cell ss:Index=\"6\"><Data ss:Type=\"String\">db</Data></Cell></Row>\n"),
         {headerRow, {L"Kessel", L"", L"", L"boiler", L"", L"db"}}},
        {"a date keeps its date part",
         sheet(counts, "<Row><Cell><Data ss:Type=\"DateTime\">2024-03-01T00:00:00.000</Data></Cell>"
                       "<Cell><ss:Data ss:Type=\"String\">a &amp; b&#10;c</ss:Data></Cell></Row>\n"),
         {headerRow, {L"2024-03-01", L"a & b\nc", L"", L"", L"", L""}}},
        {"another program's file",
         "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Word.Document\"?>\n<Workbook/>\n",
         {}},
        {"no processing instruction", "<?xml version=\"1.0\"?>\n<Workbook/>\n", {}},
        {"fewer than two rows counted", sheet("ss:ExpandedColumnCount=\"6\" ss:ExpandedRowCount=\"1\"", ""), {}},
        {"no counts", sheet("", ""), {}},
        {"not XML at all", "Kessel;boiler\n", {}},
        {"an empty file", "", {}},
    };
    const std::string path = dir.file("table.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path, c.file);
        EXPECT_EQ(rowsOf(path), c.rows);
    }
    EXPECT_EQ(rowsOf(dir.file("missing.xml")), Rows{});
}

// A table with entities of its own holds no rows, whatever kind of entity
// and wherever used; the predefined entities and character references read
// as their characters.
TEST_F(TranslationTables, ATableWithEntitiesOfItsOwnHoldsNoRows)
{
    const std::string path = dir.file("table.xml");
    for (const hostilexml::Case& c : hostilexml::cases()) {
        SCOPED_TRACE(c.name);
        writeBytes(path,
                   "<?xml version=\"1.0\"?>\n" + c.prolog +
                       "<?mso-application progid=\"Excel.Sheet\"?>\n"
                       "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                       "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                       "<Worksheet ss:Name=\"VOSKARE\"><Table ss:ExpandedColumnCount=\"6\" "
                       "ss:ExpandedRowCount=\"2\"><Row><Cell><Data ss:Type=\"String\">GERMAN</Data></Cell></Row>\n"
                       "<Row ss:StyleID=\"" +
                       c.value + "\"><Cell><Data ss:Type=\"String\">" + c.text +
                       "</Data></Cell></Row></Table></Worksheet></Workbook>\n");
        const auto rows = rowsOf(path);
        if (c.refused) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1][0], win::utf8ToWide(c.readText));
    }
}

TEST_F(TranslationTables, AForeignFileIsReplacedByATableOfTheNewTexts)
{
    const std::string path = table("New_Words_GERMAN_ENGLISH.xml");
    fs::create_directories(dir.file("_Translations"));
    writeBytes(path, "not a table");
    run({L"Kessel"});
    ASSERT_EQ(rowsOf(path).size(), 2u);
}

TEST_F(TranslationTables, RowsAreInsertedByTheirFirstCell)
{
    auto row = [](const wchar_t* first) { return owu_ObjectTranslator::TableRow{vc_String(first)}; };
    owu_ObjectTranslator::TableRows rows{row(L"HEAD")};
    struct Case {
        const wchar_t* text;
        int result;
    } cases[] = {
        {L"m", 1}, {L"c", 1}, {L"x", 3}, {L"e", 2}, {L"a", 1}, {L"e", -3}, {L"x", -5}, {L"a", -1}, {L"E", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(owu_ObjectTranslator::insertRowSorted(row(c.text), rows, 1, static_cast<int>(rows.size())), c.result)
            << win::wideToUtf8(c.text);
    }
    std::wstring order;
    for (const auto& r : rows)
        order += r.front().wstr() + L",";
    // Exact comparison: capitals before small letters; no repeats.
    EXPECT_EQ(order, L"HEAD,E,a,c,e,m,x,");

    owu_ObjectTranslator::TableRows none;
    EXPECT_EQ(owu_ObjectTranslator::insertRowSorted(row(L"a"), none, 0, 0), 1);
    EXPECT_EQ(none.size(), 1u);
}

TEST_F(TranslationTables, ATableIsNeverWrittenThroughALinkOrOutsideTheProject)
{
    // A link in the file's place: neither followed nor replaced.
    fs::create_directories(dir.file("_Translations"));
    writeBytes(dir.file("elsewhere.xml"), "precious");
    fs::create_symlink(dir.file("elsewhere.xml"), table("New_Words_GERMAN_ENGLISH.xml"));
    run({L"Kessel"});
    EXPECT_EQ(readBytes(dir.file("elsewhere.xml")), "precious");
    EXPECT_TRUE(fs::is_symlink(table("New_Words_GERMAN_ENGLISH.xml")));

    // The folder a link out of the project folder: nothing is written there.
    TempDir outside;
    fs::remove_all(dir.file("_Translations"));
    fs::create_directory_symlink(outside.path(), dir.file("_Translations"));
    run({L"Kessel"});
    EXPECT_TRUE(fs::is_empty(outside.path()));

    // A language that names a folder does not lead out of the folder.
    fs::remove(dir.file("_Translations"));
    auto t = std::make_unique<owu_ObjectTranslator>();
    t->initialise(vc_TokenString(vc_String(L"")), vc_String(L""), vc_String(L"German"), vc_String(L"../../x"));
    EXPECT_EQ(t->translationTableFile(vc_String(L"New_Words")).wstr(), L"");
    t->translate(vc_String(L"Kessel"), false);
    t->collectUntranslated(vc_String(L"Kessel"));
    t.reset();
    EXPECT_FALSE(fs::exists(dir.file("x.xml")));
}

TEST_F(TranslationTables, AFailedWriteLeavesTheOldTable)
{
    run({L"Kessel"});
    const std::string path = table("New_Words_GERMAN_ENGLISH.xml");
    const std::string before = readBytes(path);
    ::chmod(path.c_str(), 0444);
    run({L"Anker"});
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(readBytes(path), before);
}

}  // namespace translation_tables_test
