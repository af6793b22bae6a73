// The spreadsheet output of reports: a report of three tables with its
// settings sheet, spec sheets (one per object, its sub-rows below it), the
// PDF work copy and the driver left as none.

#include "sheet_test_support.h"

#include "owu_ObjectExport.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_JetInterface.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace spreadsheet_report_test {

namespace fs = std::filesystem;
using sheettest::golden;
using sheettest::sheetCsv;

class SpreadsheetReportTest : public sheettest::SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        exporter = std::make_unique<owu_ObjectExport>();
        exporter->outputFile = vc_String(fs::path(out("report.xlsx")).wstring().c_str());
        exporter->documentExtension = vc_String(L"xlsx");
        exporter->unitMode = vc_String(L"EXPLICITLY");
        const std::pair<const wchar_t*, const wchar_t*> keys[] = {
            {L"DOCUMENT", L"report.xlsx"},  {L"QUERY", L"P_treeobjects"}, {L"TABLENAME", L"Pipes"},
            {L"QUERY_1", L"P_treeobjects"}, {L"TABLENAME_1", L"Weights"}, {L"QUERY_2", L"P_treeobjects"},
            {L"TABLENAME_2", L"Counts"},    {L"HEADER_2", L"Name|Count"}, {L"STANDARD", L"P_name;LENGTH"},
        };
        for (auto [key, value] : keys) {
            exporter->definitionKeys.emplace_back(key);
            exporter->definitionValues.emplace_back(value);
        }
    }
    // The table's settings: its sheet, titles and the "STANDARD" columns.
    void table(const wchar_t* name, const wchar_t* header, const wchar_t* columns)
    {
        exporter->tableName = vc_String(name);
        exporter->header = vc_TokenString(vc_String(header), vc_String(L";"));
        exporter->columnSetNames = {vc_String(L"STANDARD")};
        exporter->columnSets = {vc_TokenString(vc_String(columns), vc_String(L";"))};
    }
    bool write(std::initializer_list<zel_PropertyObject*> list, bool continuing, int tableNumber)
    {
        vc_Collection<zel_PropertyObject> objects;
        for (zel_PropertyObject* o : list)
            objects.append(o);
        const bool result = exporter->writeSpreadsheetReport(objects, continuing, PL, PL, tableNumber);
        EXPECT_EQ(zel_JetInterface::getDriver(), nullptr) << "the driver is left as none";
        return result;
    }
    static bool officeInstalled()
    {
        for (const char* program : {"/usr/bin/soffice", "/usr/bin/libreoffice", "/usr/local/bin/soffice"})
            if (::access(program, X_OK) == 0)
                return true;
        return false;
    }

    std::unique_ptr<owu_ObjectExport> exporter;
};

TEST_F(SpreadsheetReportTest, AReportOfThreeTablesWritesItsSheetsAndTheSettingsOnce)
{
    table(L"Pipes", L"Name;Length", L"P_name;LENGTH");
    ASSERT_TRUE(write({P1, P2}, false, 1));
    // Values with a unit in one text column.
    exporter->unitMode = vc_String(L"IMPLICITLY");
    table(L"Weights", L"Name;Weight;Length", L"P_name;WEIGHT;LENGTH");
    ASSERT_TRUE(write({P1, P2, E}, true, 2));
    exporter->unitMode = vc_String(L"EXPLICITLY");
    table(L"Counts", L"Name;Count", L"P_name;COUNT");
    ASSERT_TRUE(write({P2}, true, 3));

    const auto sheets = sheettest::book(out("report.xlsx"));
    ASSERT_EQ(sheets.size(), 4u);
    EXPECT_EQ(sheetCsv(out("report.xlsx"), L"Pipes"), golden("report_pipes.csv"));
    EXPECT_EQ(sheetCsv(out("report.xlsx"), L"Weights"), golden("report_weights.csv"));
    EXPECT_EQ(sheetCsv(out("report.xlsx"), L"Counts"), golden("report_counts.csv"));
    // Every key of the definition, also those of tables 2 and 3, and a value holding "|" whole.
    EXPECT_EQ(sheetCsv(out("report.xlsx"), L"VOSKARE_SYS"), golden("report_voskare_sys.csv"));
}

TEST_F(SpreadsheetReportTest, SpecSheetsGiveEachObjectASheetWithItsSubRows)
{
    zel_WorldObject* F = make("ZEL-PIPE", L"PIPE-4");
    exporter->specSheet = true;
    exporter->subQuery = vc_String(listtest::kChildren);
    exporter->title = vc_String(L"A1:P_name");
    exporter->startRow = vc_String(L"2");
    table(L"DESCRIPTION", L"Name;Weight", L"P_name;WEIGHT");
    ASSERT_TRUE(write({PL, E, F}, true, 1));

    std::vector<std::wstring> names;
    for (const auto& sheet : sheettest::book(out("report.xlsx")))
        names.push_back(sheet.name);
    // E and F have no description: the sheet "DESCRIPTION" each, the second
    // numbered rather than replacing the first.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Water plant;DESCRIPTION", L"DESCRIPTION", L"DESCRIPTION (2)"}));
    EXPECT_EQ(sheetCsv(out("report.xlsx"), L"Water plant;DESCRIPTION"),
              "PLANT-1,\n,\nName (P_name),Weight (WEIGHT)\nPIPE-1,12.5\nPIPE-2,7.25\n");
    EXPECT_EQ(sheetCsv(out("report.xlsx"), L"DESCRIPTION"), "PIPE-3,\n,\nName (P_name),Weight (WEIGHT)\n");
    EXPECT_EQ(sheetCsv(out("report.xlsx"), L"DESCRIPTION (2)"), "PIPE-4,\n,\nName (P_name),Weight (WEIGHT)\n");
}

TEST_F(SpreadsheetReportTest, ASpecSheetTableWithoutObjectsWritesNothingAndSucceeds)
{
    exporter->specSheet = true;
    table(L"DESCRIPTION", L"Name", L"P_name");
    EXPECT_TRUE(write({}, true, 1));
    EXPECT_FALSE(fs::exists(out("report.xlsx")));
}

TEST_F(SpreadsheetReportTest, ASpecSheetThatFailsFailsTheTable)
{
    // The first object's sheet cannot be written (a link stands where the
    // file goes), the last one alone would have reported success.
    exporter->specSheet = true;
    std::ofstream(out("victim.txt")) << "keep";
    fs::create_symlink(out("victim.txt"), out("report.xlsx"));
    table(L"DESCRIPTION", L"Name", L"P_name");
    EXPECT_FALSE(write({P1, P2}, true, 1));
    EXPECT_TRUE(fs::is_symlink(out("report.xlsx")));
}

TEST_F(SpreadsheetReportTest, APdfReportWritesIntoOneWorkCopyAndNoSettingsSheet)
{
    table(L"Pipes", L"Name", L"P_name");
    exporter->pdfOutput = true;
    exporter->outputFile = vc_String(fs::path(out("report.pdf")).wstring().c_str());
    const bool first = write({P1}, false, 1);
    const std::wstring work = exporter->pdfWorkFile.wstr();
    ASSERT_FALSE(work.empty());
    EXPECT_EQ(fs::path(work).extension(), ".xlsx");
    table(L"Counts", L"Name", L"P_name");
    const bool second = write({P2}, true, 2);
    EXPECT_EQ(exporter->pdfWorkFile.wstr(), work) << "one work copy for all tables";

    std::vector<std::wstring> names;
    for (const auto& sheet : sheettest::book(fs::path(work).string()))
        names.push_back(sheet.name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Pipes", L"Counts"}));
    if (!officeInstalled()) {
        // Without LibreOffice no PDF can be made: said, not passed off as done.
        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        EXPECT_FALSE(fs::exists(out("report.pdf")));
    }
}

TEST_F(SpreadsheetReportTest, AWorkCopyThatCannotBeMadeStopsTheReport)
{
    // The spreadsheet to copy is a folder: no copy, nothing written.
    fs::create_directories(out("report.xlsx"));
    table(L"Pipes", L"Name", L"P_name");
    exporter->pdfOutput = true;
    EXPECT_FALSE(write({P1}, false, 1));
    EXPECT_TRUE(exporter->pdfWorkFile.wstr().empty());
}

}  // namespace spreadsheet_report_test
