// The table data export: table text and SpreadsheetML byte for byte from a
// pump of each data type, the formula guard of every cell a spreadsheet
// would run, the header-cell rule of the import, and files that are never
// written through a link.

#include "csv_world.h"

#include "cm_TableText.h"
#include "cmd_ExportTableData.h"
#include "info_test_support.h"

#include <filesystem>

namespace csv_export_test {

using namespace csvtest;

const std::vector<std::wstring> kNames{L"P_loid", L"P_name", L"DESCRIPTION", L"COUNT", L"WEIGHT",
                                       L"LENGTH", L"ACTIVE", L"BUILT",       L"NOTE"};
const std::vector<std::wstring> kTitles{L"Identity", L"Name",   L"Description", L"Count", L"Weight",
                                        L"Length",   L"Active", L"Built",       L"Note"};

class Export : public CsvWorld {
protected:
    std::string exported(int format, const std::string& name)
    {
        cmd_ExportTableData command;
        command.setUp(vc_String(file(name).c_str()), std::vector<zel_PropertyObject*>{P1, nullptr, P2, E}, kTitles,
                      kNames, format);
        command.run();
        EXPECT_TRUE(command.succeeded());
        return wintest::readBytes(file(name));
    }
};

TEST_F(Export, TableTextIsAnsiWithQuotesUnitsAndGuards)
{
    const std::string bytes = exported(0, "pumps.csv");
    if (std::getenv("CSV_DUMP"))
        wintest::writeBytes(std::getenv("CSV_DUMP") + std::string(".csv"), withNames(bytes));
    EXPECT_EQ(withNames(bytes), wintest::readBytes(fixture("csv_export.csv")));
}

TEST_F(Export, SpreadsheetMlIsTheExcel2003Workbook)
{
    const std::string bytes = exported(1, "pumps.xml");
    if (std::getenv("CSV_DUMP"))
        wintest::writeBytes(std::getenv("CSV_DUMP") + std::string(".xml"), withNames(bytes));
    EXPECT_EQ(withNames(bytes), wintest::readBytes(fixture("csv_export.xml")));
}

TEST_F(Export, ObjectsWithoutTheColumnsGiveEmptyCells)
{
    cmd_ExportTableData command;
    command.setUp(vc_String(file("empty.csv").c_str()), std::vector<zel_PropertyObject*>{E},
                  {L"Length", L"Description"}, {L"LENGTH", L"DESCRIPTION"}, 0);
    command.run();
    // No object has LENGTH, so it is no magnitude column.
    EXPECT_EQ(wintest::readBytes(file("empty.csv")), "Length (LENGTH);Description (DESCRIPTION)\r\n;\r\n");
}

TEST_F(Export, ColumnWhoseFirstObjectLacksThePropertyIsDecidedByTheNext)
{
    zel_PropertyObject* bare = make("ZEL-PIPE", L"BARE");
    cmd_ExportTableData command;
    command.setUp(vc_String(file("later.csv").c_str()), std::vector<zel_PropertyObject*>{bare, P2}, {L"Length"},
                  {L"LENGTH"}, 0);
    command.run();
    EXPECT_EQ(wintest::readBytes(file("later.csv")), "Length (LENGTH);Unit (NAME_UNIT)\r\n;\r\n250;mm\r\n");
}

TEST_F(Export, FileThatCannotBeWrittenIsReportedAndTheOldOneStays)
{
    const std::string target = file("elsewhere.csv");
    wintest::writeBytes(target, "old\r\n");
    std::filesystem::create_symlink(target, file("link.csv"));
    cmd_ExportTableData command;
    command.setUp(vc_String(file("link.csv").c_str()), std::vector<zel_PropertyObject*>{P1}, {L"Name"}, {L"P_name"}, 0);
    command.run();
    EXPECT_FALSE(command.succeeded());
    EXPECT_EQ(wintest::readBytes(target), "old\r\n") << "never written through a link";
    EXPECT_TRUE(view.wasAsked(L"error|-|" + textOf(L"ERROR_FILEOPEN")));

    cmd_ExportTableData missingFolder;
    missingFolder.setUp(vc_String(file("no/such/folder/x.xml").c_str()), std::vector<zel_PropertyObject*>{P1},
                        {L"Name"}, {L"P_name"}, 1);
    missingFolder.run();
    EXPECT_FALSE(missingFolder.succeeded());
}

// A long export shows its progress: more than 500 objects a wait dialog over
// the main view, closed when the file is written; 500 none. Both writers.
TEST_F(Export, MoreThanFiveHundredObjectsShowAWaitDialog)
{
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    infotest::MainViewScope mainView;
    ASSERT_TRUE(mainView.view().exists());
    for (int format : {0, 1})
        for (std::size_t count : {std::size_t(500), std::size_t(501)}) {
            const std::string name = "long" + std::to_string(count) + (format == 0 ? ".csv" : ".xml");
            infotest::WaitWatch screen(mainView.view().handle());
            ui::Core::instance().setPresenter(&screen);
            cmd_ExportTableData command;
            command.setUp(vc_String(file(name).c_str()), std::vector<zel_PropertyObject*>(count, P1), kTitles, kNames,
                          format);
            command.run();
            ui::Core::instance().setPresenter(nullptr);
            EXPECT_TRUE(command.succeeded()) << name;
            EXPECT_EQ(screen.opened.size(), count > 500 ? 1u : 0u) << name;
            EXPECT_EQ(screen.closed, screen.opened) << name << ": closed after the last row";
        }
}

TEST(TableText, FormulaGuardCoversEveryCellASpreadsheetRuns)
{
    const std::vector<std::pair<std::wstring, std::wstring>> cases{
        {L"=1+1", L"'=1+1"}, {L"+1", L"'+1"},   {L"-5", L"'-5"}, {L"@SUM(A1)", L"'@SUM(A1)"},
        {L"\tx", L"'\tx"},   {L"\rx", L"'\rx"}, {L"12", L"12"},  {L"", L""},
        {L"a=b", L"a=b"},    {L"'=x", L"'=x"}};
    for (const auto& [text, cell] : cases)
        EXPECT_EQ(cm_TableText::guarded(text), cell) << vc_String(text.c_str()).asChar();
}

TEST(TableText, HeaderCellNamesTheColumnByItsParentheses)
{
    const std::vector<std::pair<std::wstring, std::wstring>> cases{{L"Length (P_length)", L"P_length"},
                                                                   {L"Length (P_length) (2)", L"P_length"},
                                                                   {L"Diameter (inner) (P_dia)", L"P_dia"},
                                                                   {L"P_loid", L""},
                                                                   {L"Length", L""},
                                                                   {L"Unit (NAME_UNIT)", L"NAME_UNIT"},
                                                                   {L"Odd (a", L""},
                                                                   {L"Count (0)", L"0"},
                                                                   {L"", L""}};
    for (const auto& [cell, name] : cases)
        EXPECT_EQ(cm_TableText::headerName(cell), name) << vc_String(cell.c_str()).asChar();
}

// A line splits at its separators, and a cell in double quotes is read as
// a spreadsheet writes it.
TEST(TableText, LinesSplitAtTheSeparatorsOutsideQuotes)
{
    const struct {
        const wchar_t* line;
        std::vector<std::wstring> cells;
    } cases[] = {
        {L"a;;b", {L"a", L"", L"b"}},
        {L"a;", {L"a", L""}},
        {L"", {L""}},
        {L"\"x;y\"", {L"x;y"}},
        {L"\"x;y\";z", {L"x;y", L"z"}},
        // Doubled quotes stand for one; an empty quoted cell is empty.
        {L"\"say \"\"hi\"\"\";\"\";\"\"\"\"", {L"say \"hi\"", L"", L"\""}},
        // The export's text cell: quote, apostrophe, text, quote.
        {L"\"'Pump 1\";2", {L"'Pump 1", L"2"}},
        // The export does not double a quote inside a text: a lone one stays,
        // and a doubled one at the end is that quote and the closing one.
        {L"\"'one \"two\" three\";\"'a\"\"", {L"'one \"two\" three", L"'a\""}},
        // Quotes inside an unquoted cell are the cell's own.
        {L"a \"b\";c", {L"a \"b\"", L"c"}},
        // A quote never ended: the cell reads up to the next separator.
        {L"\"12;m;x", {L"\"12", L"m", L"x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cm_TableText::splitLine(c.line), c.cells) << vc_String(c.line).asChar();
}

// A quoted cell that holds line breaks (as a spreadsheet writes a note of
// several lines) joins its lines into one record; a quote that no later
// line ends leaves the lines as they are.
TEST(TableText, AQuotedCellJoinsTheLinesItHolds)
{
    using Lines = std::vector<std::wstring>;
    const struct {
        const char* what;
        Lines lines;
        std::vector<std::pair<std::wstring, std::size_t>> records;
        std::vector<std::wstring> firstCells;
    } cases[] = {
        {"no quotes", {L"a;b", L"", L"c"}, {{L"a;b", 0}, {L"", 1}, {L"c", 2}}, {L"a", L"b"}},
        {"a cell over two lines",
         {L"L1;\"one", L"two\";x", L"L2;y"},
         {{L"L1;\"one\ntwo\";x", 0}, {L"L2;y", 2}},
         {L"L1", L"one\ntwo", L"x"}},
        {"an empty line inside the cell and the cell ending a record",
         {L"L1;\"a", L"", L"b\""},
         {{L"L1;\"a\n\nb\"", 0}},
         {L"L1", L"a\n\nb"}},
        {"two such cells in a record",
         {L"L1;\"a", L"b\";\"c", L"d\";e"},
         {{L"L1;\"a\nb\";\"c\nd\";e", 0}},
         {L"L1", L"a\nb", L"c\nd", L"e"}},
        {"the closing quote first on its line, doubled quotes after a break",
         {L"\"a", L"\"\"b\"\" c\";x", L"\"", L"\";y"},
         {{L"\"a\n\"\"b\"\" c\";x", 0}, {L"\"\n\";y", 2}},
         {L"a\n\"b\" c", L"x"}},
        {"a quote no later line ends",
         {L"L1;\"12;m", L"L2;3;m"},
         {{L"L1;\"12;m", 0}, {L"L2;3;m", 1}},
         {L"L1", L"\"12", L"m"}},
        {"open cells after one no line ends",
         {L"\"a", L"b", L"\"c", L"d"},
         {{L"\"a", 0}, {L"b", 1}, {L"\"c", 2}, {L"d", 3}},
         {L"\"a"}},
        // A spreadsheet reads it so: the quote opens a cell that the next
        // line's quoted cell ends.
        {"an unended quote before a line of quoted cells",
         {L"L1;\"12;m", L"\"'L2\";c"},
         {{L"L1;\"12;m\n\"'L2\";c", 0}},
         {L"L1", L"12;m\n\"'L2", L"c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<cm_TableText::Record> records = cm_TableText::records(c.lines);
        std::vector<std::pair<std::wstring, std::size_t>> got;
        for (const cm_TableText::Record& record : records)
            got.emplace_back(record.text, record.line);
        EXPECT_EQ(got, c.records);
        if (!records.empty()) {
            EXPECT_EQ(cm_TableText::splitLine(records.front().text), c.firstCells);
        }
    }
}

// A quoted text reads back as itself, whatever it holds.
TEST(TableText, AQuotedTextReadsBackWhole)
{
    for (const std::wstring text : {L"plain", L"a;b", L"say \"hi\"", L"end\"", L"one\r\ntwo;\"three\"", L""}) {
        const std::wstring cell = cm_TableText::quoted(text);
        std::vector<std::wstring> lines;
        // The file's lines as the reader gives them: split at line ends.
        for (std::size_t at = 0;;) {
            const std::size_t end = cell.find(L"\r\n", at);
            lines.push_back(cell.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at));
            if (end == std::wstring::npos)
                break;
            at = end + 2;
        }
        lines.back() += L";next";
        const std::vector<cm_TableText::Record> records = cm_TableText::records(lines);
        ASSERT_EQ(records.size(), 1u) << vc_String(cell.c_str()).asChar();
        std::wstring expected = text;
        for (std::size_t at = expected.find(L"\r\n"); at != std::wstring::npos; at = expected.find(L"\r\n", at))
            expected.replace(at, 2, L"\n");
        EXPECT_EQ(cm_TableText::splitLine(records.front().text), (std::vector<std::wstring>{expected, L"next"}))
            << vc_String(cell.c_str()).asChar();
    }
}

TEST(TableText, ValuePartsAndLineBreaks)
{
    EXPECT_EQ(cm_TableText::valuePart(L"12.5 mm"), L"12.5");
    EXPECT_EQ(cm_TableText::valuePart(L"12.5"), L"12.5");
    EXPECT_EQ(cm_TableText::escapeLineBreaks(L"a\r\nb\nc", false), L"a\\nb\nc");
    EXPECT_EQ(cm_TableText::escapeLineBreaks(L"a\r\nb\nc", true), L"a\\nb\\nc");
}

}  // namespace csv_export_test
