// The spreadsheet XML import: an export edited and imported again changes
// only the edited values; short rows and cells skipped through ss:Index
// change nothing; apostrophes, unit columns, dates and labels; LOIDs outside
// the current project are refused; damaged files are refused before
// anything is written; the review through the verification dialog and its
// import log; the CSV import's hand-over of ".xml" files.

#include "csv_world.h"

#include "cm_Registration.h"
#include "cmd_ExcelXmlImport.h"
#include "cmd_ExportTableData.h"
#include "vc_HostileXml.h"
#include "vc_XmlData.h"
#include "win_codepage.h"
#include "zel_CSVImport.h"

#include <cstdlib>
#include <ctime>

#include <sys/stat.h>

namespace xml_import_test {

using namespace csvtest;

const std::vector<std::wstring> kNames{L"P_loid", L"DESCRIPTION", L"COUNT", L"WEIGHT", L"LENGTH", L"BUILT", L"NOTE"};

// A worksheet of the rows (each a run of "<Cell>...</Cell>" texts) with the
// counts given, or the counts of the rows when 0.
std::string sheet(const std::vector<std::string>& rows, int columns = 8, int rowCount = 0,
                  const std::string& application = "<?mso-application progid=\"Excel.Sheet\"?>\n")
{
    std::string text = "<?xml version=\"1.0\"?>\n" + application +
                       "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                       "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                       " <Worksheet ss:Name=\"S\">\n  <Table ss:ExpandedColumnCount=\"" +
                       std::to_string(columns) + "\" ss:ExpandedRowCount=\"" +
                       std::to_string(rowCount > 0 ? rowCount : static_cast<int>(rows.size())) +
                       "\">\n   <Column ss:Width=\"60\"/>\n";
    for (const std::string& row : rows)
        text += "   <Row>" + row + "</Row>\n";
    return text + "  </Table>\n </Worksheet>\n</Workbook>\n";
}

std::string cell(const std::string& value, const std::string& type = "String", int index = 0)
{
    return "<Cell" + (index > 0 ? " ss:Index=\"" + std::to_string(index) + "\"" : std::string()) + "><Data ss:Type=\"" +
           type + "\">" + value + "</Data></Cell>";
}

const std::string kHeader = cell("Identity (P_loid)") + cell("Description (DESCRIPTION)") + cell("Count (COUNT)") +
                            cell("Weight (WEIGHT)") + cell("Length (LENGTH)") + cell("Unit (NAME_UNIT)") +
                            cell("Note (NOTE)");

class XmlImport : public CsvWorld {
protected:
    static std::wstring changed(const std::vector<std::wstring>& before, const std::vector<std::wstring>& after)
    {
        std::wstring differences;
        for (std::size_t i = 0; i < after.size() && i < before.size(); ++i)
            if (before[i] != after[i])
                differences += after[i] + L";";
        return differences;
    }
    std::string exportPumps(const std::string& path) { return CsvWorld::exportPumps(path, kNames, 1); }
    // Writes the text (names in angle brackets become LOIDs) and imports it
    // with the file name given, the three-button question answered so.
    void import(const std::string& name, const std::string& text, int answer)
    {
        wintest::writeBytes(file(name), withLoids(text));
        view.buttons.push_back(answer);
        cmd_ExcelXmlImport command(vc_String(file(name).c_str()));
        command.setClock([] { return std::time_t(1717423509); });  // 2024-06-03 14:05:09 UTC
        command.run();
        last = command.logFileName().wstr();
        failures = command.writeFailures();
        problems = command.problems();
    }
    bool askedText(const wchar_t* key) const
    {
        for (const std::wstring& line : view.asked)
            if (line.find(textOf(key)) != std::wstring::npos)
                return true;
        return false;
    }
    wintest::ScopedEnv zone{"TZ", std::string("UTC")};
    std::wstring last;
    int failures = 0;
    bool problems = false;
};

TEST_F(XmlImport, UnchangedExportWritesNothingAndEditsChangeOnlyTheirValues)
{
    tzset();
    const std::string exported = exportPumps(file("pumps.xml"));
    const std::vector<std::wstring> before = values();
    import("same.xml", exported, 2);
    EXPECT_EQ(changed(before, values()), L"") << "an unedited export writes nothing";
    EXPECT_FALSE(problems);

    std::string edited = replaced(exported, ">Pump 1<", ">Pump one<");
    edited = replaced(edited, ">250</Data>\n    </Cell>\n    <Cell>\n     <Data ss:Type=\"String\">mm<",
                      ">0.3</Data>\n    </Cell>\n    <Cell>\n     <Data ss:Type=\"String\">m<");
    edited = replaced(edited, "2024-06-03T00:00:00.000", "2024-07-01T00:00:00.000");
    import("edited.xml", edited, 2);
    EXPECT_EQ(changed(before, values()),
              L"PUMP-1.DESCRIPTION=Pump one;PUMP-1.BUILT=01.07.2024;PUMP-2.LENGTH=300.00000000000000000000;");
    EXPECT_EQ(failures, 0);
}

TEST_F(XmlImport, ShortRowsAndSkippedCellsChangeOnlyTheCellsTheyHave)
{
    const std::vector<std::wstring> before = values();
    import("short.xml",
           sheet({kHeader,
                  // a row cut short after the description
                  cell("<PUMP-1>") + cell("Short"),
                  // the description and the weight skipped through ss:Index
                  cell("<PUMP-2>") + cell("9", "Number", 3) + cell("0.5", "Number", 5) + cell("m"),
                  // an explicit empty cell clears
                  cell("<PUMP-3>") + "<Cell/>"}),
           2);
    EXPECT_EQ(changed(before, values()),
              L"PUMP-1.DESCRIPTION=Short;PUMP-2.COUNT=9;PUMP-2.LENGTH=500.00000000000000000000;");
}

TEST_F(XmlImport, ApostrophesUnitsAndLabels)
{
    const std::vector<std::wstring> before = values();
    zel_Property* weight = P1->getProperty(zel_UcString(L"WEIGHT"));
    ASSERT_NE(weight, nullptr);
    const std::wstring weightLabel = weight->label().asWChar();
    P1->deleteProperty(weight);
    import("cells.xml",
           sheet({cell("Identity (P_loid)") + cell("Description (DESCRIPTION)") + cell("Length (LENGTH) (2)") +
                      cell("Unit (NAME_UNIT)") + cell(vc_String(weightLabel.c_str()).asChar()),
                  cell("'<PUMP-1>") + cell("'00123") + cell("12", "Number") + cell("'m") + cell("7.5", "Number")}),
           2);
    EXPECT_EQ(changed(before, values()),
              L"PUMP-1.DESCRIPTION=00123;PUMP-1.WEIGHT=7.5;PUMP-1.LENGTH=12000.00000000000000000000;");
}

TEST_F(XmlImport, LoidsOutsideTheCurrentProjectAreListedAndNotWritten)
{
    zel_Project* other = newProject();
    zel_WorldObject* foreign = worldIn(other, "ZEL-PUMP");
    set(foreign, "DESCRIPTION", L"theirs");
    const std::vector<std::wstring> before = values();
    view.yes = {1, 1};  // go on past the list, and import all the same
    import("outside.xml",
           sheet({kHeader, cell(narrowLoid(foreign)) + cell("changed"), cell("<PUMP-1>") + cell("mine")}), 2);
    EXPECT_TRUE(view.wasAsked(L"yesno|-|" + textOf(L"ERROR_CSVNOOBJECT") + L"\n\n" +
                              textOf(L"ERROR_CSVNOOBJECTINLINE") + L"2\n"));
    EXPECT_TRUE(view.wasAsked(L"yesno|" + textOf(L"TITLE_ASK_CSVCONTINUE")));
    EXPECT_EQ(valueOf(foreign, "DESCRIPTION"), L"theirs");
    EXPECT_EQ(changed(before, values()), L"PUMP-1.DESCRIPTION=mine;");
}

TEST_F(XmlImport, DamagedFilesAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        std::string text;
        const wchar_t* asked;
    };
    const std::string row = cell("<PUMP-1>") + cell("x");
    const std::vector<Case> cases{
        {"broken.xml", sheet({kHeader, row}).substr(0, 200), L"ERROR_XMLFAILURE"},
        {"empty.xml", "", L"ERROR_XMLFAILURE"},
        {"noapp.xml", sheet({kHeader, row}, 8, 0, ""), L"ERROR_EXCELXMLFAILURE"},
        {"word.xml", sheet({kHeader, row}, 8, 0, "<?mso-application progid=\"Word.Document\"?>\n"),
         L"ERROR_EXCELXMLFAILURE"},
        {"header.xml", sheet({kHeader}), L"ERROR_XMLNODATA"},
        {"onecolumn.xml", sheet({kHeader, row}, 1), L"ERROR_XMLNODATA"},
        {"notable.xml",
         "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n<Workbook><Worksheet/></Workbook>",
         L"ERROR_XMLNODATA"},
        {"noloid.xml", sheet({cell("P_loid") + cell("Description (DESCRIPTION)"), row}), L"ERROR_CSVNOLOIDONFIRSTROW"},
        {"noobject.xml", sheet({kHeader, cell("'9.9.9") + cell("x"), row}), L"ERROR_CSVNOOBJECT"},
    };
    const std::vector<std::wstring> before = values();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.asked.clear();
        view.buttons.clear();
        import(c.name, c.text, 2);
        EXPECT_TRUE(askedText(c.asked));
        EXPECT_FALSE(view.wasAsked(L"buttons|")) << "refused before the import question";
        EXPECT_EQ(changed(before, values()), L"");
    }
    view.asked.clear();
    import("ok.xml", sheet({cell("Loid (P_loid)") + cell("Description (DESCRIPTION)"), row}), 2);
    EXPECT_FALSE(askedText(L"ERROR_CSVNOLOIDONFIRSTROW")) << "Loid (P_loid) names the LOID column";
    EXPECT_EQ(changed(before, values()), L"PUMP-1.DESCRIPTION=x;");
}

// A worksheet with entities of its own is refused as no XML before anything
// is written, whatever kind of entity and wherever used; the predefined
// entities and character references reach the object as their characters.
// A FIFO in the file's place is refused at once.
TEST_F(XmlImport, SheetsWithEntitiesOfTheirOwnOrNoRegularFileAreRefused)
{
    for (const hostilexml::Case& c : hostilexml::cases()) {
        SCOPED_TRACE(c.name);
        view.asked.clear();
        view.buttons.clear();
        const std::vector<std::wstring> before = values();
        const std::string row = "<Cell><Data ss:Type=\"String\"><PUMP-1></Data></Cell><Cell ss:StyleID=\"" + c.value +
                                "\"><Data ss:Type=\"String\">" + c.text + "</Data></Cell>";
        import("hostile.xml", sheet({kHeader, row}, 8, 0, c.prolog + "<?mso-application progid=\"Excel.Sheet\"?>\n"),
               2);
        if (c.refused) {
            EXPECT_TRUE(askedText(L"ERROR_XMLFAILURE"));
            EXPECT_FALSE(view.wasAsked(L"buttons|")) << "refused before the import question";
            EXPECT_EQ(changed(before, values()), L"");
            continue;
        }
        EXPECT_FALSE(askedText(L"ERROR_XMLFAILURE"));
        EXPECT_EQ(changed(before, values()), L"PUMP-1.DESCRIPTION=" + win::utf8ToWide(c.readText) + L";");
    }
    const std::string fifo = file("pipe.xml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    view.asked.clear();
    const std::vector<std::wstring> before = values();
    EXPECT_TRUE(hostilexml::returnsOnFifo(fifo, [&] { cmd_ExcelXmlImport(vc_String(fifo.c_str())).run(); }));
    EXPECT_TRUE(askedText(L"ERROR_XMLFAILURE"));
    EXPECT_EQ(changed(before, values()), L"");
}

TEST_F(XmlImport, CancelledQuestionOrFileChoiceWritesNothing)
{
    const std::vector<std::wstring> before = values();
    import("cancel.xml", sheet({kHeader, cell("<PUMP-1>") + cell("x")}), 3);
    EXPECT_EQ(changed(before, values()), L"");
    ui::Core::instance().script().answer(0);
    cmd_ExcelXmlImport command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(changed(before, values()), L"");
}

TEST_F(XmlImport, CsvImportHandsXmlFilesOverAndTheFileDialogChoosesOne)
{
    cm_registerPackage(cm_transferPackage());
    wintest::writeBytes(file("data.XML"), withLoids(sheet({kHeader, cell("<PUMP-1>") + cell("via csv")})));
    chooseFile(file("data.XML"));
    view.buttons.push_back(2);
    zel_CSVImport csv;
    csv.run();
    zel_CSVImport::setXmlImportFactory(nullptr);
    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"via csv");
    EXPECT_TRUE(view.wasAsked(L"buttons|" + textOf(L"YESNO_TITLE_EXCELXMLIMPORT")));

    wintest::writeBytes(file("chosen.xml"), withLoids(sheet({kHeader, cell("<PUMP-1>") + cell("chosen")})));
    chooseFile(file("chosen.xml"));
    view.buttons.push_back(2);
    cmd_ExcelXmlImport command;
    command.run();
    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"chosen");
}

// The parts of the reader that have rules of their own.
TEST(XmlImportReader, HeaderNames)
{
    const struct {
        const wchar_t* text;
        const wchar_t* name;
    } cases[] = {
        {L"Length (P_length)", L"P_length"},
        {L"Unit (NAME_UNIT)", L"NAME_UNIT"},
        {L"Width (mm) (P_width)", L"P_width"},
        {L"Note (P_note) (2)", L"P_note"},
        {L"Remark", L""},
        {L"P_loid", L""},
        {L"(a)(b", L""},
        {L"x (0)", L"0"},
        {L"a (b) (0)", L"0"},
    };
    cmd_ExcelXmlImport command;
    std::vector<std::wstring> texts;
    for (const auto& c : cases)
        texts.emplace_back(c.text);
    command.parseHeader(texts);
    ASSERT_EQ(command.headerNames().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(command.headerNames()[i], cases[i].name) << cases[i].text;
    EXPECT_EQ(command.headerTexts(), texts);
}

TEST(XmlImportReader, RowsWithIndexGapsMissingDataAndPadding)
{
    vc_XmlData document;
    ASSERT_TRUE(document.readMemory(sheet({kHeader,
                                           cell("a") + cell("d", "String", 4) + cell("e", "String", 2) + "<Cell/>" +
                                               cell("2024-03-15T00:00:00.000", "DateTime") +
                                               cell("2024-03T00", "DateTime") + "<Cell><Data>u</Data></Cell>",
                                           cell("a")})));
    const vc_XmlElement* table = document.root()->getChildAt(0)->getChildAt(0);
    cmd_ExcelXmlImport command;
    std::vector<std::wstring> values;
    std::vector<std::wstring> types;
    std::vector<bool> present;
    command.readRow(table->getChildAt(1), values, types, &present);
    command.parseHeader(values);
    EXPECT_EQ(values.size(), 7u);
    command.readRow(table->getChildAt(2), values, types, &present);
    EXPECT_EQ(values, (std::vector<std::wstring>{L"a", L"", L"", L"d", L"e", L"", L"15.03.2024", L"2024-03", L"u"}));
    EXPECT_EQ(present, (std::vector<bool>{true, false, false, true, true, true, true, true, true}));
    EXPECT_EQ(types, (std::vector<std::wstring>{L"String", L"String", L"String", L"DateTime", L"DateTime", L"String"}));
    command.readRow(table->getChildAt(3), values, types, &present);
    EXPECT_EQ(values.size(), 7u) << "a short row is padded to the header";
    EXPECT_EQ(present, (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_EQ(types.size(), 7u);
}

TEST(XmlImportReader, HugeIndexIsCapped)
{
    vc_XmlData document;
    ASSERT_TRUE(document.readMemory(sheet({cell("a") + cell("b", "String", 999999999)}, 3, 2)));
    cmd_ExcelXmlImport command;
    std::vector<std::wstring> values;
    std::vector<std::wstring> types;
    command.readRow(document.root()->getChildAt(0)->getChildAt(0)->getChildAt(1), values, types);
    EXPECT_LE(values.size(), 6u);
}

TEST(XmlImportReader, DocumentIsWrittenBackWithItsNamespacesAndTexts)
{
    const std::string text = sheet({kHeader, cell("a &amp; b") + cell("x", "Number", 3)});
    vc_XmlData document;
    ASSERT_TRUE(document.readMemory(text));
    vc_XmlData again;
    ASSERT_TRUE(again.readMemory(document.bytes()));
    EXPECT_EQ(again.bytes(), document.bytes()) << "a second round changes nothing";
    ASSERT_NE(again.getHeader(vc_String(L"mso-application")), nullptr);
    const vc_XmlElement* row = again.root()->getChildAt(0)->getChildAt(0)->getChildAt(2);
    EXPECT_EQ(row->getChildAt(0)->getChildAt(0)->getElementValue().wstr(), L"a & b");
    ASSERT_NE(row->getChildAt(1)->getAttribute(vc_String(L"ss:Index")), nullptr);
    EXPECT_NE(document.bytes().find("xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\""), std::string::npos);
}

// The review: the scripted dialog accepts or cancels; cells it marks 4 keep
// the database value; the log is the file with the reviewed values.
class XmlVerify : public XmlImport {
protected:
    std::string edited()
    {
        std::string text = exportPumps(file("pumps.xml"));
        text = replaced(text, ">Pump 1<", ">Pump one<");
        text = replaced(text, ">-5<", ">-6<");
        text = replaced(text, ">12.5<", ">12.50<");
        return text;
    }
};

TEST_F(XmlVerify, ReviewedValuesAreWrittenThroughTheImportLog)
{
    tzset();
    const std::vector<std::wstring> before = values();
    std::vector<int> states;
    view.dialog->script = [&states](owu_VerificationData& grid) {
        for (int c = 0; c < grid.columns(); ++c)
            states.push_back(grid.cell(0, c)->state);
        // Row 0 is PUMP-1: keep its COUNT (column 2) as it is in the database.
        grid.cell(0, 2)->state = owu_VerificationCell::KeepCurrent;
    };
    import("pumps_edit.xml", edited(), 1);
    EXPECT_EQ(view.dialog->runs, 1);
    // LOID, description, count, weight 12.50 against 12.5, length, unit, built, note
    EXPECT_EQ(states, (std::vector<int>{1, 2, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(last, L"ImportLog_pumps_edit_2024_06_03_14_05_09.xml");
    EXPECT_EQ(changed(before, values()), L"PUMP-1.DESCRIPTION=Pump one;PUMP-1.WEIGHT=12.50;");
    const std::string log = wintest::readBytes(tmp(vc_String(last.c_str()).asChar()));
    if (std::getenv("XML_DUMP"))
        wintest::writeBytes(std::getenv("XML_DUMP"), withNames(log));
    EXPECT_EQ(withNames(log), wintest::readBytes(fixture("xml_importlog.xml")));
    bool named = false;
    for (const std::wstring& line : view.asked)
        named = named || (line.rfind(L"info|-|", 0) == 0 && line.find(last) != std::wstring::npos);
    EXPECT_TRUE(named) << "the end names the log";
}

// A cell placed through ss:Index takes back the reviewed value of its own
// column: the weight kept at its database value stays, and the count the
// row leaves out is not written at all.
TEST_F(XmlVerify, ASkippedCellsNeighbourTakesBackItsOwnColumnsReviewedValue)
{
    tzset();
    const std::vector<std::wstring> before = values();
    int weightState = -1;
    view.dialog->script = [&weightState](owu_VerificationData& grid) {
        weightState = grid.cell(0, 3)->state;
        grid.cell(0, 3)->state = owu_VerificationCell::KeepCurrent;
    };
    import("skipped.xml",
           sheet({cell("Identity (P_loid)") + cell("Description (DESCRIPTION)") + cell("Count (COUNT)") +
                      cell("Weight (WEIGHT)"),
                  cell("<PUMP-1>") + cell("Pump one") + cell("99", "Number", 4)},
                 4),
           1);
    EXPECT_EQ(weightState, 2) << "99 differs from the stored weight";
    EXPECT_EQ(changed(before, values()), L"PUMP-1.DESCRIPTION=Pump one;");
    ASSERT_FALSE(last.empty());
    std::string log;
    // The log's tags without the layout between them.
    for (const char c : wintest::readBytes(tmp(vc_String(last.c_str()).asChar())))
        if (c != '\n' && !(c == ' ' && !log.empty() && (log.back() == '>' || log.back() == ' ')))
            log += c;
    EXPECT_NE(log.find("<Cell ss:Index=\"4\"><Data ss:Type=\"Number\">12.5</Data>"), std::string::npos) << log;
}

TEST_F(XmlVerify, MissingObjectsAndEmptyNumbersAreMarked)
{
    zel_Project* other = newProject();
    zel_WorldObject* foreign = worldIn(other, "ZEL-PUMP");
    view.yes = {1};
    std::vector<int> foreignRow;
    std::wstring foreignKey;
    int emptyCount = -1;
    view.dialog->accept = false;
    view.dialog->script = [&](owu_VerificationData& grid) {
        for (int c = 0; c < grid.columns(); ++c)
            foreignRow.push_back(grid.cell(0, c)->state * 10 + (grid.cell(0, c)->noObject ? 1 : 0));
        foreignKey = grid.cell(0, 0)->currentValue.wstr();
        emptyCount = grid.cell(1, 2)->state;
    };
    const std::vector<std::wstring> before = values();
    set(P1, "COUNT", L"0");
    import("marks.xml",
           sheet({cell("Identity (P_loid)") + cell("Description (DESCRIPTION)") + cell("Count (COUNT)"),
                  cell(narrowLoid(foreign)) + cell("x") + cell("1", "Number"),
                  cell("<PUMP-1>") + cell("Pump 1") + cell("", "Number")},
                 3),
           1);
    EXPECT_EQ(foreignRow, (std::vector<int>{11, 11, 11}));
    EXPECT_EQ(foreignKey, vc_String(narrowLoid(foreign).c_str()).wstr());
    EXPECT_EQ(emptyCount, 2) << "an empty cell against 0 differs";
    EXPECT_EQ(valueOf(P1, "COUNT"), L"0") << "a refused review writes nothing";
    EXPECT_EQ(last, L"");
}

TEST_F(XmlVerify, FileWithoutExtensionGivesALogNameWithTwoUnderscores)
{
    tzset();
    import("list", edited(), 1);
    EXPECT_EQ(last, L"ImportLog__2024_06_03_14_05_09.xml");
    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"Pump one");
}

// A folder that holds the log's name does not stop the import: the log
// takes the next free name in the user's own temporary folder.
TEST_F(XmlVerify, ATakenLogNameGivesTheNextFreeOne)
{
    tzset();
    std::filesystem::create_directory(tmp("ImportLog__2024_06_03_14_05_09.xml"));
    import("list", edited(), 1);
    EXPECT_EQ(last, L"ImportLog__2024_06_03_14_05_09_2.xml");
    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"Pump one");
}

TEST_F(XmlVerify, ExtraUnitColumnIsRefused)
{
    const std::vector<std::wstring> before = values();
    import("units.xml",
           sheet({cell("Identity (P_loid)") + cell("Description (DESCRIPTION)") + cell("Unit (NAME_UNIT)"),
                  cell("<PUMP-1>") + cell("x") + cell("mm")},
                 3),
           1);
    EXPECT_TRUE(
        view.wasAsked(L"error|" + textOf(L"TITLE_ERROR_XMLFAILURE") + L"|" + textOf(L"ERROR_WRONG_COLUMN_DATA")));
    EXPECT_EQ(view.dialog->runs, 0);
    EXPECT_EQ(changed(before, values()), L"");
}

}  // namespace xml_import_test

namespace xml_import_test {

// A quick link property links the row's object under the one pump whose key
// property holds the written value; with two such pumps it links nowhere
// (the CSV import's rule), not under the first of them.
TEST_F(XmlImport, QuickLinkLinksOnlyUnderASingleMatch)
{
    ow_PropertyDefinition* host = define("HOST", 0);
    host->setAccessType(6);
    host->setUcFormula(zel_UcString(L"ZEL-PUMP.DESCRIPTION"));
    set(E, "HOST", L"none");
    set(P2, "DESCRIPTION", L"Pump 2");
    auto majors = [this](zel_PropertyObject* object) {
        vc_Collection<zel_PropertyObject> found;
        object->collectMajorObjects(found, 8, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> pumps;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            if (found.at(i) == P1 || found.at(i) == P2)
                pumps.push_back(found.at(i));
        return pumps;
    };
    const std::string header = cell("Identity (P_loid)") + cell("Host (HOST)");
    import("link.xml", sheet({header, cell("<PUMP-3>") + cell("Pump 1")}, 2), 2);
    EXPECT_EQ(valueOf(E, "HOST"), L"Pump 1");
    EXPECT_EQ(majors(E), std::vector<zel_PropertyObject*>{P1});

    set(P2, "DESCRIPTION", L"Pump 1");
    set(P2, "HOST", L"none");
    import("two.xml", sheet({header, cell("<PUMP-2>") + cell("Pump 1")}, 2), 2);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(majors(P2).empty()) << "two pumps match: no link";
}

}  // namespace xml_import_test
