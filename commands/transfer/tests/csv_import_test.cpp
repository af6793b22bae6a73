// The CSV import: an export edited and imported again changes only the
// edited values; short lines change only their cells; apostrophes, quotes
// and unit columns; LOIDs outside the current project are refused; damaged
// files are refused before anything is written; the review through the
// verification dialog and its import log.

#include "csv_world.h"

#include "cmd_DataVerification.h"
#include "cmd_ExportTableData.h"
#include "zel_CSVImport.h"
#include "zel_FileReader.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>

namespace csv_import_test {

using namespace csvtest;

const std::vector<std::wstring> kNames{L"P_loid", L"DESCRIPTION", L"COUNT", L"WEIGHT", L"LENGTH", L"NOTE"};

class Import : public CsvWorld {
protected:
    std::string exportPumps(const std::string& path) { return CsvWorld::exportPumps(path, kNames, 0); }
    // Writes the text (names in angle brackets become LOIDs) and imports it,
    // the three-button question answered with answer.
    int import(const std::string& name, const std::string& text, int answer)
    {
        wintest::writeBytes(file(name), withLoids(text));
        chooseFile(file(name));
        view.buttons.push_back(answer);
        zel_CSVImport command;
        command.setClock([] { return std::time_t(1717423509); });  // 2024-06-03 14:05:09 UTC
        const int result = command.run();
        last = command.logFileName().wstr();
        failures = command.writeFailures();
        return result;
    }
    static std::wstring changed(std::vector<std::wstring> before, const std::vector<std::wstring>& after)
    {
        std::wstring differences;
        for (std::size_t i = 0; i < after.size() && i < before.size(); ++i)
            if (before[i] != after[i])
                differences += after[i] + L";";
        return differences;
    }
    // A user: an object of no project.
    static zel_PropertyObject* makeUser()
    {
        auto* user = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject();
        user->setType("VCS-USER");
        user->setName(zel_UcString(L"mallory"));
        return user;
    }
    wintest::ScopedEnv zone{"TZ", std::string("UTC")};
    std::wstring last;
    int failures = 0;
};

TEST_F(Import, UnchangedExportWritesNothingAndEditsChangeOnlyTheirValues)
{
    tzset();
    const std::string exported = exportPumps(file("pumps.csv"));
    const std::vector<std::wstring> before = values();
    import("same.csv", exported, 2);
    EXPECT_EQ(changed(before, values()), L"") << "an unedited export writes nothing";

    std::string edited = replaced(exported, "\"'Pump 1\"", "'Pump one");
    edited = replaced(edited, "250;mm", "0.3;m");
    import("edited.csv", edited, 2);
    EXPECT_EQ(changed(before, values()), L"PUMP-1.DESCRIPTION=Pump one;PUMP-2.LENGTH=300.00000000000000000000;");
    EXPECT_EQ(failures, 0);
}

TEST_F(Import, ShortLineChangesOnlyTheCellsItHas)
{
    const std::vector<std::wstring> before = values();
    import("short.csv", "Identity (P_loid);Description (DESCRIPTION);Count (COUNT);Note (NOTE)\r\n'<PUMP-1>;Short\r\n",
           2);
    EXPECT_EQ(changed(before, values()), L"PUMP-1.DESCRIPTION=Short;");
}

TEST_F(Import, ApostrophesQuotesLabelsAndLineBreaks)
{
    const std::vector<std::wstring> before = values();
    import("cells.csv",
           "Identity (P_loid);Count (COUNT);Length (LENGTH) (2);Unit;Note (NOTE)\r\n"
           "\"'<PUMP-1>\";'-7;\"12;m;one\\ntwo\r\n",
           2);
    EXPECT_EQ(changed(before, values()),
              L"PUMP-1.COUNT=-7;PUMP-1.LENGTH=12000.00000000000000000000;PUMP-1.NOTE=one\r\ntwo;");
}

// A file as a spreadsheet writes it back, imported at once: a quoted cell
// is stored without its quotes, doubled quotes inside it as one, a ";" and
// line breaks inside it kept in the value; the export's own form of a text
// stays as it was read before.
TEST_F(Import, QuotedCellsAreReadAsASpreadsheetWritesThem)
{
    const struct {
        const char* cell;
        const wchar_t* stored;
    } cases[] = {
        {"\"imp t7\"", L"imp t7"},
        {"\"say \"\"hi\"\"\"", L"say \"hi\""},
        {"\"a;b\"", L"a;b"},
        {"\"\"", L""},
        {"\"'Pump one\"", L"Pump one"},
        {"\"'one \"two\" three\"", L"one \"two\" three"},
        {"'\"quoted\"", L"\"quoted\""},
        {"plain \"inner\" quotes", L"plain \"inner\" quotes"},
        // A spreadsheet's cell of several lines: CR LF or a line feed inside
        // the quotes, stored with the program's line break.
        {"\"first\r\nsecond\"", L"first\r\nsecond"},
        {"\"first\nsecond\"", L"first\r\nsecond"},
        {"\"a;\"\"b\"\" c\r\n\r\nd\"", L"a;\"b\" c\r\n\r\nd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        import("quoted.csv",
               std::string("Identity (P_loid);Description (DESCRIPTION);Count (COUNT)\r\n'<PUMP-1>;") + c.cell +
                   ";\"17\"\r\n",
               2);
        EXPECT_EQ(valueOf(P1, "DESCRIPTION"), c.stored);
        EXPECT_EQ(valueOf(P1, "COUNT"), L"17") << "the cell after the quoted one is its own";
        set(P1, "DESCRIPTION", L"Pump 1");
        set(P1, "COUNT", L"-5");
    }
}

TEST_F(Import, NewlineSettingMakesMemoBreaksLineFeeds)
{
    wintest::ScopedEnv lf("CONVERT_NEWLINE_ON_IMPORT", std::string("1"));
    import("memo.csv", "Identity (P_loid);Note (NOTE);Description (DESCRIPTION)\r\n'<PUMP-1>;a\\nb;\"c\r\nd\"\r\n", 2);
    EXPECT_EQ(valueOf(P1, "NOTE"), L"a\nb");
    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"c\nd") << "a quoted cell's line break too";
}

TEST_F(Import, LoidsOutsideTheCurrentProjectAreRefused)
{
    zel_Project* other = newProject();
    zel_WorldObject* foreign = worldIn(other, "ZEL-PUMP");
    set(foreign, "DESCRIPTION", L"theirs");
    zel_PropertyObject* user = makeUser();
    const std::vector<std::wstring> before = values();
    const std::string text = "Identity (P_loid);Description (DESCRIPTION)\r\n" + narrowLoid(foreign) + ";changed\r\n" +
                             narrowLoid(user) + ";changed\r\n";
    wintest::writeBytes(file("outside.csv"), text);
    chooseFile(file("outside.csv"));
    view.yes = {1, 1};  // go on with the other lines, and import all the same
    zel_CSVImport command;
    command.run();
    EXPECT_EQ(command.foundCount(), 0);
    EXPECT_TRUE(view.wasAsked(L"yesno|-|" + textOf(L"ERROR_CSVNOOBJECT")));
    EXPECT_FALSE(view.wasAsked(L"buttons|")) << "no line found an object: no three-button question";
    EXPECT_TRUE(view.wasAsked(L"yesno|" + textOf(L"TITLE_ASK_CSVCONTINUE")));
    EXPECT_EQ(valueOf(foreign, "DESCRIPTION"), L"theirs");
    EXPECT_EQ(valueOf(user, "DESCRIPTION"), L"");
    EXPECT_EQ(changed(before, values()), L"");
}

TEST_F(Import, DamagedFilesAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        std::string text;
        const wchar_t* asked;
        const wchar_t* after = L"";  // what the question says after the text
    };
    const std::vector<Case> cases{
        {"header.csv", "Identity (P_loid);Description (DESCRIPTION)\r\n", L"ERROR_CSVNOLINES"},
        {"empty.csv", "", L"ERROR_CSVNOLINES"},
        {"noloid.csv", "Name (P_name);Description (DESCRIPTION)\r\nPUMP-1;x\r\n", L"ERROR_CSVNOLOIDONFIRSTROW"},
        {"noobject.csv", "Identity (P_loid);Description (DESCRIPTION)\r\n'9.9.9;x\r\n'<PUMP-1>;x\r\n",
         L"ERROR_CSVNOOBJECT"},
        // The line named is the file's, after a cell of three lines.
        {"noobject_after_lines.csv",
         "Identity (P_loid);Description (DESCRIPTION)\r\n'<PUMP-1>;\"a\r\nb\r\nc\"\r\n'9.9.9;x\r\n",
         L"ERROR_CSVNOOBJECTINLINE", L"5\n"},
    };
    const std::vector<std::wstring> before = values();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.asked.clear();
        import(c.name, c.text, 2);
        bool asked = false;
        for (const std::wstring& line : view.asked)
            asked = asked || line.find(textOf(c.asked) + c.after) != std::wstring::npos;
        EXPECT_TRUE(asked);
        EXPECT_EQ(changed(before, values()), L"");
    }
    view.asked.clear();
    chooseFile(file("missing.csv"));
    zel_CSVImport missing;
    missing.setFileName(vc_String(file("missing.csv").c_str()));
    EXPECT_FALSE(missing.readFile());
    EXPECT_TRUE(
        view.wasAsked(L"error|" + textOf(L"TITLE_ERROR_CSVNOOPENFILE") + L"|" + textOf(L"ERROR_CSVNOOPENFILE")));
}

// A line reaches the import whole however long it is: a long cell is stored
// whole, a long quoted cell without a break in it, and what stands past the
// reader's first ten thousand bytes of a line is no line of its own (no
// object it names is changed, the lines named are the file's). A NUL byte
// is refused with its line before anything is written.
TEST_F(Import, LongLinesComeWholeAndNulBytesAreRefused)
{
    const std::string header = "Identity (P_loid);Description (DESCRIPTION)\r\n";
    const std::string first = "'" + narrowLoid(P1) + ";";
    const std::string longCell(12000, 'L');
    // The second object's LOID where the reader's second piece of the line begins.
    const std::string intruder = first + std::string(zel_FileReader::kMaxPiece - first.size(), 'x');
    struct Case {
        const char* name;
        std::string text;
        std::wstring p1;  // PUMP-1's description afterwards
        std::wstring asked = L"";
    };
    const std::wstring p2 = valueOf(P2, "DESCRIPTION");
    const std::vector<Case> cases{
        {"long.csv", header + first + longCell + "\r\n", std::wstring(12000, L'L')},
        {"long_quoted.csv", header + first + "\"" + longCell + "\"\r\n", std::wstring(12000, L'L')},
        {"intruder.csv", header + intruder + "'" + narrowLoid(P2) + ";hacked\r\n",
         vc_String((intruder.substr(first.size()) + "'" + narrowLoid(P2)).c_str()).wstr()},
        {"long_then_missing.csv", header + first + longCell + "\r\n'9.9.9;x\r\n", std::wstring(12000, L'L'),
         L"yesno|-|" + textOf(L"ERROR_CSVNOOBJECT") + L"\n\n" + textOf(L"ERROR_CSVNOOBJECTINLINE") + L"3\n"},
        {"nul.csv", header + first + std::string("ab\0cd", 5) + "\r\n", L"Pump 1",
         L"error|" + textOf(L"TITLE_ERROR_CSVNOOPENFILE") + L"|Line 2 "},
        {"nul_after_long.csv", header + first + longCell + "\r\n'" + narrowLoid(P2) + std::string(";\0", 2) + "\r\n",
         L"Pump 1", L"error|" + textOf(L"TITLE_ERROR_CSVNOOPENFILE") + L"|Line 3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.asked.clear();
        view.yes = {1, 1};  // import the lines that name objects
        import(c.name, c.text, 2);
        EXPECT_EQ(valueOf(P1, "DESCRIPTION"), c.p1);
        EXPECT_EQ(valueOf(P2, "DESCRIPTION"), p2) << "no line of the file is PUMP-2's";
        if (!c.asked.empty())
            EXPECT_TRUE(view.wasAsked(c.asked)) << (view.asked.empty() ? std::wstring() : view.asked.front());
        else
            EXPECT_FALSE(view.wasAsked(L"yesno|")) << view.asked.front();
        set(P1, "DESCRIPTION", L"Pump 1");
    }
}

TEST_F(Import, CancelledQuestionOrFileChoiceWritesNothing)
{
    const std::vector<std::wstring> before = values();
    import("cancel.csv", "Identity (P_loid);Description (DESCRIPTION)\r\n'<PUMP-1>;x\r\n", 3);
    EXPECT_EQ(changed(before, values()), L"");
    ui::Core::instance().script().answer(0);
    zel_CSVImport command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(changed(before, values()), L"");
}

TEST_F(Import, XmlFileGoesToTheSpreadsheetImport)
{
    struct Recorder : zel_Command {
        int step() override { return 1; }
    };
    std::vector<std::wstring> handed;
    zel_CSVImport::setXmlImportFactory([&handed](const vc_String& path) -> zel_Command* {
        handed.push_back(path.wstr());
        return new Recorder();
    });
    wintest::writeBytes(file("data.XML"), "<x/>");
    chooseFile(file("data.XML"));
    zel_CSVImport command;
    command.run();
    zel_CSVImport::setXmlImportFactory(nullptr);
    EXPECT_EQ(handed, (std::vector<std::wstring>{vc_String(file("data.XML").c_str()).wstr()}));
    EXPECT_FALSE(view.wasAsked(L"buttons|"));
}

// The review: the scripted dialog accepts or cancels; cells it marks 4 keep
// the database value; the log holds only lines with accepted cells.
class Verify : public Import {
protected:
    std::string edited()
    {
        std::string text = exportPumps(file("pumps.csv"));
        text = replaced(text, "\"'Pump 1\"", "'Pump one");
        text = replaced(text, "'-5", "-6");
        text = replaced(text, "250;mm", "2.50E2;mm");
        return text;
    }
};

TEST_F(Verify, AcceptedChangesAreWrittenThroughTheImportLog)
{
    tzset();
    const std::vector<std::wstring> before = values();
    view.dialog->script = [](owu_VerificationData& grid) {
        // Row 0 is PUMP-1: keep its COUNT (column 2) as it is in the database.
        ASSERT_EQ(grid.cell(0, 2)->state, owu_VerificationCell::Differs);
        grid.cell(0, 2)->state = owu_VerificationCell::KeepCurrent;
        for (int r = 0; r < grid.rows(); ++r)
            for (int c = 0; c < grid.columns(); ++c)
                if (grid.cell(r, c)->state == owu_VerificationCell::Differs)
                    grid.cell(r, c)->state = 3;
    };
    import("pumps_edit.csv", edited(), 1);
    EXPECT_EQ(view.dialog->runs, 1);
    EXPECT_EQ(view.returned, 1);
    const owu_VerificationData* grid = view.dialog->data;
    (void)grid;
    EXPECT_EQ(last, L"ImportLog_pumps_edit_2024_06_03_14_05_09.csv");
    EXPECT_EQ(changed(before, values()), L"PUMP-1.DESCRIPTION=Pump one;") << "2.50E2 mm is the same length";
    EXPECT_EQ(withNames(wintest::readBytes(tmp(vc_String(last.c_str()).asChar()))),
              wintest::readBytes(fixture("csv_importlog.csv")));
    EXPECT_TRUE(view.wasAsked(L"info|-|"));
}

// A value of several lines and one holding ";" are reviewed and written
// whole: the import log keeps each in one cell.
TEST_F(Verify, ValuesWithLineBreaksAndSeparatorsPassTheLogWhole)
{
    view.dialog->script = [](owu_VerificationData& grid) {
        for (int r = 0; r < grid.rows(); ++r)
            for (int c = 0; c < grid.columns(); ++c)
                if (grid.cell(r, c)->state == owu_VerificationCell::Differs)
                    grid.cell(r, c)->state = 3;
    };
    import("lines.csv",
           "Identity (P_loid);Description (DESCRIPTION);Count (COUNT)\r\n"
           "'<PUMP-1>;\"one\r\ntwo \"\"2\"\"\";8\r\n'<PUMP-2>;\"a;b\";9\r\n",
           1);
    EXPECT_EQ(view.dialog->runs, 1);
    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"one\r\ntwo \"2\"");
    EXPECT_EQ(valueOf(P1, "COUNT"), L"8");
    EXPECT_EQ(valueOf(P2, "DESCRIPTION"), L"a;b");
    EXPECT_EQ(valueOf(P2, "COUNT"), L"9");
}

TEST_F(Verify, FileWithoutExtensionGivesALogNameWithTwoUnderscores)
{
    tzset();
    view.dialog->script = [](owu_VerificationData& grid) { grid.cell(0, 1)->state = 3; };
    import("list", edited(), 1);
    EXPECT_EQ(last, L"ImportLog__2024_06_03_14_05_09.csv");
    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"Pump one");
}

// The log goes to the user's own temporary folder under the next free name
// when something holds its own (a folder, a link that leads nowhere); when
// no name is free the user is told and nothing is imported.
TEST_F(Verify, ATakenLogNameGivesTheNextFreeOne)
{
    tzset();
    const std::string log = "ImportLog_pumps_edit_2024_06_03_14_05_09";
    struct Case {
        const char* what;
        std::function<void()> take;
        const wchar_t* written;  // the log's name; none: nothing imported
    };
    const std::vector<Case> cases{
        {"a folder", [&] { std::filesystem::create_directory(tmp(log + ".csv")); },
         L"ImportLog_pumps_edit_2024_06_03_14_05_09_2.csv"},
        {"a link to nothing and a folder",
         [&] { std::filesystem::create_symlink(tmp("nowhere"), tmp(log + "_2.csv")); },
         L"ImportLog_pumps_edit_2024_06_03_14_05_09_3.csv"},
        {"every name",
         [&] {
             for (int n = 3; n <= 99; ++n)
                 std::filesystem::create_directory(tmp(log + "_" + std::to_string(n) + ".csv"));
         },
         nullptr},
    };
    view.dialog->script = [](owu_VerificationData& grid) { grid.cell(0, 1)->state = 3; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.take();
        set(P1, "DESCRIPTION", L"Pump 1");
        view.asked.clear();
        import("pumps_edit.csv", edited(), 1);
        if (c.written != nullptr) {
            EXPECT_EQ(last, c.written);
            EXPECT_TRUE(std::filesystem::is_regular_file(tmp(vc_String(c.written).asChar())));
            EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"Pump one");
            bool named = false;
            for (const std::wstring& line : view.asked)
                named = named || (line.rfind(L"info|-|", 0) == 0 && line.find(c.written) != std::wstring::npos);
            EXPECT_TRUE(named) << "the closing box names the log";
            std::filesystem::remove(tmp(vc_String(c.written).asChar()));
        } else {
            EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"Pump 1") << "nothing imported";
            EXPECT_TRUE(view.wasAsked(L"error|" + textOf(L"YESNO_TITLE_CSVIMPORT") + L"|" +
                                      textOf(L"ERROR_CSVNOIMPORTLOG").substr(0, 20)));
        }
    }
}

TEST_F(Verify, CancelledReviewWritesNothingAndLeavesNoLog)
{
    view.dialog->accept = false;
    view.dialog->script = [](owu_VerificationData& grid) { grid.cell(0, 1)->state = 3; };
    const std::vector<std::wstring> before = values();
    import("pumps_edit.csv", edited(), 1);
    EXPECT_EQ(changed(before, values()), L"");
    EXPECT_EQ(last, L"");
}

TEST_F(Verify, MissingUnitColumnIsRefused)
{
    const std::vector<std::wstring> before = values();
    import("nounit.csv", "Identity (P_loid);Length (LENGTH)\r\n'<PUMP-1>;12\r\n", 1);
    EXPECT_TRUE(view.wasAsked(L"error|" + textOf(L"TEXT_CHECKERROR") + L"|" + textOf(L"ERROR_WRONG_COLUMN_DATA")));
    EXPECT_EQ(view.dialog->runs, 0);
    EXPECT_EQ(changed(before, values()), L"");
}

TEST(DataVerification, WithoutDialogNothingIsAccepted)
{
    zel_InfoManager headless;
    EXPECT_EQ(headless.newDataVerificationDialog(), nullptr) << "no presenter: nobody could review the grid";
    owu_VerificationData grid;
    ASSERT_NE(grid.setTable(vc_TokenString(vc_String(L"a;b")), 2, 1), nullptr);
    grid.cell(0, 0)->state = owu_VerificationCell::KeepCurrent;
    grid.cell(0, 0)->currentValue = vc_String(L"db");
    grid.cell(0, 1)->state = owu_VerificationCell::KeepCurrent;
    grid.cell(0, 1)->value = vc_String(L"new");
    grid.cell(0, 1)->currentValue = vc_String(L"db");
    cmd_DataVerification none;
    none.setData(&grid, vc_String(L"a;b"), vc_String(L"f.csv"));
    none.run();
    EXPECT_FALSE(none.isAccepted());
    EXPECT_EQ(grid.cell(0, 1)->value.wstr(), L"new");

    ScriptedView view;
    giu_GuiContext::instance().setMainView(&view);
    cmd_DataVerification accepted;
    accepted.setData(&grid, vc_String(L"a;b"), vc_String(L"f.csv"));
    accepted.run();
    giu_GuiContext::instance().setMainView(nullptr);
    EXPECT_TRUE(accepted.isAccepted());
    EXPECT_EQ(view.dialog->labels, L"a;b");
    EXPECT_EQ(view.dialog->fileName, L"f.csv");
    EXPECT_EQ(grid.cell(0, 1)->value.wstr(), L"db");
    EXPECT_EQ(grid.cell(0, 0)->value.wstr(), L"") << "the key column is never replaced";
}

}  // namespace csv_import_test
