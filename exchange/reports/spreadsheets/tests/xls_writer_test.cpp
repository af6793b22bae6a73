// The spreadsheet table writer: titles and unit columns, the sheet read back
// from the written .xlsx file, existing tables updated by LOID, title cells,
// Access-type files and what may not be overwritten.

#include "sheet_test_support.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "owu_JetHelper.h"
#include "owu_XlsWriter.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "win_codepage.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_JetInterface.h"
#include "zel_LangInterface.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace xls_writer_test {

namespace fs = std::filesystem;
using sheettest::sheetCsv;

class XlsWriterTest : public sheettest::SheetTest {
protected:
    // A writer of the objects with one "STANDARD" set.
    std::unique_ptr<owu_XlsWriter> writer(std::initializer_list<zel_PropertyObject*> list, const wchar_t* header,
                                          const wchar_t* properties)
    {
        vc_Collection<zel_PropertyObject> objects;
        for (zel_PropertyObject* o : list)
            objects.append(o);
        return std::make_unique<owu_XlsWriter>(objects, vc_TokenString(vc_String(header)),
                                               vc_TokenString(vc_String(properties)));
    }
    void target(owu_XlsWriter& w, const std::string& file, const wchar_t* table, bool units = true,
                const wchar_t* titleCells = nullptr, zel_PropertyObject* report = nullptr,
                zel_PropertyObject* title = nullptr, bool firstIsHeader = false)
    {
        w.setTarget(vc_String(fs::path(file).wstring().c_str()), vc_String(table), units, nullptr, nullptr, titleCells,
                    report, title, false, false, firstIsHeader, vc_String());
    }
    std::wstring loidOf(zel_PropertyObject* object)
    {
        return vc_String(getDatabaseMgr()->getDatabase()->loidText(object).asChar()).wstr();
    }
};

TEST_F(XlsWriterTest, TargetCleansTheTableNameAndTellsSpreadsheetsByTheirExtension)
{
    struct Case {
        const char* file;
        const wchar_t* table;
        const wchar_t* cleaned;
        bool excelDriver;
    } cases[] = {
        {"a.xlsx", L"Pipes/2024 [A]:B\\C?", L"Pipes_2024 _A__B_C_", true},
        {"a.XLS", L"Plain name", L"Plain name", true},
        {"a.mdb", L"T", L"T", false},
    };
    for (const Case& c : cases) {
        zel_JetInterface::setDriver(nullptr);
        auto w = writer({}, L"", L"");
        target(*w, out(c.file), c.table);
        EXPECT_EQ(w->table().wstr(), c.cleaned) << c.file;
        const wchar_t* driver = zel_JetInterface::getDriver();
        EXPECT_EQ(driver != nullptr && std::wstring(driver) == L"EXCEL", c.excelDriver) << c.file;
    }
}

TEST_F(XlsWriterTest, HeaderTitlesAreCleanedNumberedAndGetUnitColumns)
{
    struct Case {
        const wchar_t* header;
        const wchar_t* properties;
        const wchar_t* titles;
    } cases[] = {
        // readable title with its property; an empty title takes the property
        {L"Name;;Weight", L"P_name;DESCRIPTION;WEIGHT", L"Name (P_name);DESCRIPTION (DESCRIPTION);Weight (WEIGHT)"},
        // both empty: "empty"; the second of two equal titles gets its column number
        {L";X (COUNT);X (COUNT)", L";COUNT;COUNT", L"empty;X (COUNT);X (COUNT) (3)"},
        // "." "!" become blanks, leading blanks go
        {L"  No. 1!;", L"COUNT;WEIGHT", L"No  1  (COUNT);WEIGHT (WEIGHT)"},
        // a magnitude gets a unit column after it, unless the next title is one
        {L"Length;Weight", L"LENGTH;WEIGHT", L"Length (LENGTH);<U> (NAME_UNIT) (1);Weight (WEIGHT)"},
        {L"Length;Unit (NAME_UNIT);Weight", L"LENGTH;NAME_UNIT;WEIGHT",
         L"Length (LENGTH);Unit (NAME_UNIT);Weight (WEIGHT)"},
    };
    // The unit column's title leads with the language text of "NAME_UNIT" in capitals.
    std::wstring unit = zel_LangInterface::langStr(vc_String(L"NAME_UNIT")).wstr();
    for (wchar_t& ch : unit)
        ch = static_cast<wchar_t>(std::towupper(ch));
    for (const Case& c : cases) {
        std::wstring titles = c.titles;
        if (const std::size_t at = titles.find(L"<U>"); at != std::wstring::npos)
            titles.replace(at, 3, unit);
        auto w = writer({P1, P2}, c.header, c.properties);
        target(*w, out("titles.xlsx"), L"T");
        ASSERT_TRUE(w->write(true, nullptr)) << w->lastErrorText().copyAsUTF8();
        EXPECT_EQ(w->headerTitles().wstr(), titles);
    }
    // A title is cut to 64 characters.
    auto w = writer({P1}, std::wstring(80, L'x').c_str(), L"COUNT");
    target(*w, out("titles.xlsx"), L"T");
    ASSERT_TRUE(w->write(true, nullptr));
    EXPECT_EQ(w->headerTitles().wstr(), std::wstring(64, L'x'));
}

TEST_F(XlsWriterTest, TheWrittenWorkbookOpensAndHoldsTheRows)
{
    auto w = writer({P1, P2, E}, L"Name;Description;Count;Weight;Length", L"P_name;DESCRIPTION;COUNT;WEIGHT;LENGTH");
    target(*w, out("pipes.xlsx"), L"Pipes");
    ASSERT_TRUE(w->write(true, nullptr)) << w->lastErrorText().copyAsUTF8();
    EXPECT_EQ(sheetCsv(out("pipes.xlsx"), L"Pipes"), sheettest::golden("pipes.csv"));
}

TEST_F(XlsWriterTest, WithoutUnitColumnsMagnitudesAreTextsAndTheHeaderStays)
{
    auto w = writer({P1, P2}, L"Name;Length", L"P_name;LENGTH");
    target(*w, out("plain.xlsx"), L"Plain", false);
    ASSERT_TRUE(w->write(true, nullptr));
    EXPECT_EQ(w->headerTitles().wstr(), L"Name;Length");
    EXPECT_EQ(sheetCsv(out("plain.xlsx"), L"Plain"), sheettest::golden("plain.csv"));
}

TEST_F(XlsWriterTest, AnExistingTableIsUpdatedByLoidAndKeepsItsOtherSheets)
{
    auto first = writer({P1}, L"Loid;Name;Description", L"P_loid;P_name;DESCRIPTION");
    target(*first, out("update.xlsx"), L"Pipes");
    ASSERT_TRUE(first->write(true, nullptr));
    auto other = writer({P2}, L"Name", L"P_name");
    target(*other, out("update.xlsx"), L"Other");
    ASSERT_TRUE(other->write(true, nullptr));

    set(P1, "DESCRIPTION", L"Feed line, renewed");
    auto again = writer({P1, P2}, L"Loid;Name;Description", L"P_loid;P_name;DESCRIPTION");
    target(*again, out("update.xlsx"), L"Pipes");
    ASSERT_TRUE(again->write(false, nullptr)) << again->lastErrorText().copyAsUTF8();

    const std::string expected = "Loid (P_loid),Name (P_name),Description (DESCRIPTION)\n" +
                                 win::wideToUtf8(loidOf(P1)) + ",PIPE-1,\"Feed line, renewed\"\n" +
                                 win::wideToUtf8(loidOf(P2)) + ",PIPE-2,Return line\n";
    EXPECT_EQ(sheetCsv(out("update.xlsx"), L"Pipes"), expected);
    EXPECT_EQ(sheetCsv(out("update.xlsx"), L"Other"), "Name (P_name)\nPIPE-2\n");
}

TEST_F(XlsWriterTest, AnExistingTableKeepsItsColumnsFirstAndGetsTheMissingOnes)
{
    auto first = writer({P1}, L"Name;Count", L"P_name;COUNT");
    target(*first, out("adopt.xlsx"), L"T");
    ASSERT_TRUE(first->write(true, nullptr));
    // The table already has P_name and COUNT; WEIGHT is new and goes behind them.
    auto again = writer({P2}, L"Weight;Count;Name", L"WEIGHT;COUNT;P_name");
    target(*again, out("adopt.xlsx"), L"T");
    ASSERT_TRUE(again->write(false, nullptr));
    EXPECT_EQ(sheetCsv(out("adopt.xlsx"), L"T"),
              "Name (P_name),Count (COUNT),Weight (WEIGHT)\nPIPE-1,3,\nPIPE-2,5,7.25\n");
}

TEST_F(XlsWriterTest, TitleCellsReadTheReportObjectAndTheTitleObject)
{
    auto w = writer({P1}, L"Name", L"P_name");
    w->setTarget(vc_String(fs::path(out("title.xlsx")).wstring().c_str()), vc_String(L"T"), true, L"3", L"1",
                 L"A1:REPORT.DESCRIPTION;B1:COUNT;C1:NOSUCH", PL, P2, false, false, false, vc_String());
    ASSERT_TRUE(w->write(true, nullptr));
    // A1 and B1 the title cells (C1 names no property: empty); the table at row 3, column 1.
    EXPECT_EQ(sheetCsv(out("title.xlsx"), L"T"), "Water plant,5\n"
                                                 ",\n"
                                                 ",\n"
                                                 ",Name (P_name)\n"
                                                 ",PIPE-1\n");
}

TEST_F(XlsWriterTest, TheFirstObjectAsHeaderIsNoRowAndFeedsTheTitleCells)
{
    vc_Collection<zel_PropertyObject> one;
    one.append(P1);
    auto w = writer({P1}, L"Name", L"P_name");
    target(*w, out("spec.xlsx"), L"Spec", true, L"B1:DESCRIPTION", PL, P2, true);
    w->setTarget(vc_String(fs::path(out("spec.xlsx")).wstring().c_str()), vc_String(L"Spec"), true, L"2", nullptr,
                 L"B1:DESCRIPTION", PL, P2, false, false, true, vc_String());
    ASSERT_TRUE(w->write(true, nullptr));
    EXPECT_EQ(sheetCsv(out("spec.xlsx"), L"Spec"), ",Feed line\n,\nName (P_name),\n");
}

TEST_F(XlsWriterTest, TextRowsFillTheColumnsInOrder)
{
    auto w = writer({}, L"LABEL;VALUE", L"");
    target(*w, out("text.xlsx"), L"VOSKARE_SYS");
    ASSERT_TRUE(w->openDatabase() || w->createDatabase());
    ASSERT_TRUE(w->newTable());
    ASSERT_TRUE(w->createColumns());
    vc_Collection<vc_TokenString> rows;
    vc_TokenString a(vc_String(L"QUERY|P_treeobjects"), vc_String(L"|"));
    vc_TokenString b(vc_String(L"ONLYKEY"), vc_String(L"|"));
    rows.append(&a);
    rows.append(&b);
    EXPECT_TRUE(w->writeTextRows(rows));
    EXPECT_TRUE(w->closeTable());
    w->closeDatabase();
    EXPECT_FALSE(w->closeFailed());
    EXPECT_EQ(sheetCsv(out("text.xlsx"), L"VOSKARE_SYS"), "LABEL,VALUE\nQUERY,P_treeobjects\nONLYKEY,\n");
}

TEST_F(XlsWriterTest, AccessTypeFilesAreWrittenAsSqliteAndUpdatedInPlace)
{
    auto w = writer({P1, P2}, L"Loid;Name;Weight", L"P_loid;P_name;WEIGHT");
    target(*w, out("pipes.mdb"), L"Pipes");
    ASSERT_TRUE(w->write(true, nullptr)) << w->lastErrorText().copyAsUTF8();
    std::ifstream in(out("pipes.mdb"), std::ios::binary);
    std::string magic(15, '\0');
    in.read(magic.data(), 15);
    EXPECT_EQ(magic, "SQLite format 3");

    set(P2, "WEIGHT", L"8.5");
    auto again = writer({P2}, L"Loid;Name;Weight", L"P_loid;P_name;WEIGHT");
    target(*again, out("pipes.mdb"), L"Pipes");
    ASSERT_TRUE(again->write(false, nullptr)) << again->lastErrorText().copyAsUTF8();
    EXPECT_EQ(sheetCsv(out("pipes.mdb"), L"Pipes"), "Loid (P_loid),Name (P_name),Weight (WEIGHT)\n" +
                                                        win::wideToUtf8(loidOf(P1)) + ",PIPE-1,12.5\n" +
                                                        win::wideToUtf8(loidOf(P2)) + ",PIPE-2,8.5\n");
}

TEST_F(XlsWriterTest, WholeNumbersOfAnAccessTypeFileReadBackWithoutAFraction)
{
    set(P1, "WEIGHT", L"4711");
    set(P2, "WEIGHT", L"0.25");
    auto w = writer({P1, P2}, L"Name;Weight", L"P_name;WEIGHT");
    target(*w, out("whole.mdb"), L"Pipes");
    ASSERT_TRUE(w->write(true, nullptr)) << w->lastErrorText().copyAsUTF8();
    EXPECT_EQ(sheetCsv(out("whole.mdb"), L"Pipes"), "Name (P_name),Weight (WEIGHT)\nPIPE-1,4711\nPIPE-2,0.25\n");
}

TEST_F(XlsWriterTest, ALinkInThePlaceOfTheFileIsNotWrittenThrough)
{
    const std::string victim = out("victim.txt");
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, out("link.xlsx"));
    auto w = writer({P1}, L"Name", L"P_name");
    target(*w, out("link.xlsx"), L"T");
    EXPECT_FALSE(w->write(true, nullptr));
    std::ifstream in(victim);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep");
    EXPECT_TRUE(fs::is_symlink(out("link.xlsx")));
}

TEST_F(XlsWriterTest, AFailedWriteLeavesTheOldFile)
{
    auto w = writer({P1}, L"Name", L"P_name");
    target(*w, out("keep.xlsx"), L"T");
    ASSERT_TRUE(w->write(true, nullptr));
    // The new file stops growing half way (whoever runs the test): the
    // replacement fails and the old file stays whole.
    const std::string before = sheetCsv(out("keep.xlsx"), L"T");
    auto again = writer({P2}, L"Name", L"P_name");
    target(*again, out("keep.xlsx"), L"T");
    bool written = true;
    {
        wintest::FileSizeLimit halfWay(64);
        written = again->write(true, nullptr);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(sheetCsv(out("keep.xlsx"), L"T"), before);
}

TEST_F(XlsWriterTest, ANewFileInAMissingFolderIsACleanFailure)
{
    auto w = writer({P1}, L"Name", L"P_name");
    target(*w, out("no/such/folder.xlsx"), L"T");
    struct Shown : zel_ErrorManager {
        void showText(const wchar_t* text) override { texts.push_back(text ? text : L""); }
        std::vector<std::wstring> texts;
    } shown;
    zel_ErrorManager* previous = ow_GlobalContext::instance().errorManager();
    ow_GlobalContext::instance().setErrorManager(&shown);
    const bool written = w->write(true, nullptr);
    ow_GlobalContext::instance().setErrorManager(previous);
    EXPECT_FALSE(written);
    EXPECT_FALSE(fs::exists(out("no/such/folder.xlsx")));
    EXPECT_EQ(shown.texts,
              std::vector<std::wstring>{zel_LangInterface::langStr(L"ERROR_CANNOTCREATEACCESSFILE").wstr()});
}

}  // namespace xls_writer_test

namespace xls_writer_test {

// A new column takes the name the DAO assignment file gives its title, and
// the columns of an existing table are read back to property names through
// it: the LOID column named "Ident" is found, and the update edits the
// object's row.
class XlsWriterAssignTest : public XlsWriterTest {
protected:
    std::string extraIni() const override { return XlsWriterTest::extraIni() + "DAO_ASSIGN_FILE=" + assign() + "\n"; }
    std::string assign() const { return dir.file("assign.txt"); }
    void SetUp() override
    {
        XlsWriterTest::SetUp();
        std::ofstream(assign()) << "# property or title;column\nP_loid;Ident\nLoid (P_loid);Ident\n";
        owu_JetHelper().readAssignFile();
    }
    void TearDown() override
    {
        std::filesystem::remove(assign());
        owu_JetHelper().readAssignFile();  // the file is gone: the list is left empty
        XlsWriterTest::TearDown();
    }
};

TEST_F(XlsWriterAssignTest, ColumnsAreNamedAndFoundThroughTheAssignmentFile)
{
    auto first = writer({P1}, L"Loid;Name", L"P_loid;P_name");
    target(*first, out("assigned.xlsx"), L"T");
    ASSERT_TRUE(first->write(true, nullptr)) << first->lastErrorText().copyAsUTF8();
    const std::string loid = win::wideToUtf8(loidOf(P1));
    EXPECT_EQ(sheetCsv(out("assigned.xlsx"), L"T"), "Ident,Name (P_name)\n" + loid + ",PIPE-1\n");
    P1->setName(zel_UcString(L"PIPE-1A"));
    auto again = writer({P1}, L"Loid;Name", L"P_loid;P_name");
    target(*again, out("assigned.xlsx"), L"T");
    ASSERT_TRUE(again->write(false, nullptr)) << again->lastErrorText().copyAsUTF8();
    EXPECT_EQ(sheetCsv(out("assigned.xlsx"), L"T"), "Ident,Name (P_name)\n" + loid + ",PIPE-1A\n");
}

}  // namespace xls_writer_test
