// Templates filled into the plain output: literal text and fields, the
// values in the form of each output kind, the layout rules, list fields and
// their row templates, and the plain run.

#include "list_test_world.h"

#include "ow_GlobalContext.h"
#include "ow_NamedContainer.h"
#include "rtfInterface.h"
#include "vc_EnvironmentScope.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace list_expansion_test {

namespace fs = std::filesystem;

std::wstring wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

class ListExpansion : public listtest::ListTest {
protected:
    // Writes the template into the report folder and generates the list of
    // the object into out/<output>; the output's bytes.
    std::string expand(zel_PropertyObject* object, const std::string& templateText, const std::string& output,
                       const std::string& templateName = "main.rtf")
    {
        const std::string path = writeFile(reportFolder() + "/" + templateName, templateText);
        zel_ListToRtf& generator = newLister();
        generator.setRecalcAnswer(0);
        generator.generate(object, zel_UcString(wide(path).c_str()), zel_UcString(wide(reportFolder()).c_str()),
                           zel_UcString(wide(outFolder() + "/" + output).c_str()));
        return readFile(outFolder() + "/" + output);
    }
    std::string row(const std::string& name, const std::string& text)
    {
        return writeFile(reportFolder() + "/" + name, text);
    }
};

TEST_F(ListExpansion, LiteralsAndFieldsAreWrittenInTurn)
{
    const struct {
        const char* templateText;
        const char* expected;
    } cases[] = {
        {"Pipe $DESCRIPTION$ ends", "Pipe Feed line ends\n"},
        {"no fields at all\nsecond line", "no fields at all\nsecond line\n"},
        {"$DESCRIPTION$$COUNT$", "Feed line3\n"},
        {"[$NOSUCHPROPERTY$]", "[]\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expand(P1, c.templateText, "list.txt"), c.expected) << c.templateText;
}

TEST_F(ListExpansion, EmptyFieldsShowMarksOnlyWhenAskedAndTableNumbersRestart)
{
    EXPECT_EQ(expand(P1, "[$NOSUCHPROPERTY$][$TABNUMRESET$]", "list.txt"), "[][]\n");
    vc_EnvironmentScope show(vc_String(L"SHOWNULLPROPERTY"), vc_String(L"ON"));
    EXPECT_EQ(expand(P1, "[$NOSUCHPROPERTY$][$TABNUMRESET$]", "list.txt"), "[???][]\n");
    EXPECT_EQ(lister().getTableNumber(), 1);
}

TEST_F(ListExpansion, ValuesTakeTheFormOfTheOutputKind)
{
    const struct {
        const wchar_t* value;
        const char* output;
        const char* expected;
    } cases[] = {
        // RTF: backslashes and braces escaped, line feeds as paragraph marks,
        // characters above 127 as Unicode escapes.
        {L"C:\\data {new}", "list.rtf", "C:\\\\data \\{new\\}"},
        {L"first\nsecond", "list.rtf", "first\\par second"},
        {L"M\u00fcller 2", "list.rtf", "\\uc0 M\\u252 ller 2"},
        {L"\u00e41", "list.rtf", "\\uc0 \\u228 1"},
        // CSV: standard quoting, no mark before a number, formulas disarmed.
        {L"12.5", "list.csv", "12.5"},
        {L"-7.25", "list.csv", "-7.25"},
        {L"a,b", "list.csv", "\"a,b\""},
        {L"a;b", "list.csv", "\"a;b\""},
        {L"say \"hi\"", "list.csv", "\"say \"\"hi\"\"\""},
        {L"C:\\data\nnext", "list.csv", "\"C:\\data\nnext\""},
        {L"=HYPERLINK(\"x\")", "list.csv", "\"'=HYPERLINK(\"\"x\"\")\""},
        {L"+1+cmd", "list.csv", "'+1+cmd"},
        {L"@SUM(A1)", "list.csv", "'@SUM(A1)"},
        {L"-cmd", "list.csv", "'-cmd"},
        // Other text: the value's backslash kept, line feeds as paragraph marks.
        {L"C:\\data\nnext", "list.txt", "C:\\data\\par next"},
        // XML: markup as references, a line end as one, characters above
        // 127 by their codes.
        {L"a<b & \"c\" 'd'", "list.xml", "a&lt;b &amp; &quot;c&quot; &apos;d&apos;"},
        {L"caf\u00e9\r\nnext\tend", "list.XML", "caf&#233;&#10;next&#9;end"},
    };
    for (const auto& c : cases) {
        set(P1, "DESCRIPTION", c.value);
        EXPECT_EQ(expand(P1, "[$DESCRIPTION$]", c.output), std::string("[") + c.expected + "]\n") << c.output;
    }
}

TEST_F(ListExpansion, TheLastLiteralLosesItsFirstParagraphMarkAfterTheLastTableCell)
{
    const struct {
        const char* last;
        const char* expected;
    } cases[] = {
        {"A\\intbl B\\par C", "A\\intbl BC\n"},
        {"x\\intbl y\\intbl B\\par C\\par D", "x\\intbl y\\intbl BC\\par D\n"},
        {"A\\par C", "A\\par C\n"},
        {"A\\intbl B", "A\\intbl B\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(expand(P1, std::string("$TABNUMRESET$") + c.last, "list.txt"), c.expected) << c.last;
        // Without fields the template is one last literal too.
        EXPECT_EQ(expand(P1, c.last, "list.txt"), c.expected) << c.last;
    }
}

TEST_F(ListExpansion, ALineBreakAfterAnEmptyListIsDropped)
{
    const std::string list = std::string("$") + listtest::kChildren + "<row.rtf>$";
    row("row.rtf", "$P_name$");
    EXPECT_EQ(expand(E, "x" + list + "\n\\par y$TABNUMRESET$", "list.txt"), "xy\n");
    EXPECT_EQ(expand(E, "x" + list + "\n\\parx y$TABNUMRESET$", "list.txt"), "x\n\\parx y\n");
    EXPECT_EQ(expand(E, "x" + list + " other$TABNUMRESET$", "list.txt"), "x other\n");
}

TEST_F(ListExpansion, TemplateNamesAreFoundWhateverTheirCase)
{
    writeFile(reportFolder() + "/Lists/Main.RTF", "[$DESCRIPTION$]");
    std::string folder = reportFolder();
    std::transform(folder.begin(), folder.end(), folder.begin(), [](unsigned char c) { return std::toupper(c); });
    const struct {
        std::string name;
        std::string folder;
    } cases[] = {
        {"Lists/Main.RTF", reportFolder()},
        {folder + "/Lists/Main.RTF", reportFolder()},
        {reportFolder() + "/lists/main.rtf", ""},
    };
    for (const auto& c : cases) {
        zel_ListToRtf& generator = newLister();
        generator.setRecalcAnswer(0);
        generator.openOutputFile(wide(outFolder() + "/list.txt").c_str());
        generator.expandTemplateToFile(P1, zel_UcString(wide(c.name).c_str()), zel_UcString(wide(c.folder).c_str()));
        generator.closeOutputFile();
        EXPECT_EQ(generator.getStatus(), zel_ListToRtf::Ready) << c.name;
        EXPECT_EQ(readFile(outFolder() + "/list.txt"), "[Feed line]\n") << c.name;
    }
}

TEST_F(ListExpansion, AMissingTemplateStopsTheRun)
{
    EXPECT_EQ(expand(P1, "x", "list.txt", "present.rtf"), "x\n");
    zel_ListToRtf& generator = newLister();
    generator.generate(P1, zel_UcString(wide(reportFolder() + "/absent.rtf").c_str()), zel_UcString(L""),
                       zel_UcString(wide(outFolder() + "/none.txt").c_str()));
    EXPECT_EQ(generator.getStatus(), zel_ListToRtf::CannotOpenTemplateFile);
    EXPECT_EQ(readFile(outFolder() + "/none.txt"), "");
}

TEST_F(ListExpansion, UnicodeOutputEndsTheLinesWithCrLf)
{
    const std::string path = writeFile(reportFolder() + "/main.rtf", "a\nb");
    zel_ListToRtf& generator = newLister();
    generator.setRecalcAnswer(0);
    generator.setUnicodeOutput(true);
    generator.generate(P1, zel_UcString(wide(path).c_str()), zel_UcString(L""),
                       zel_UcString(wide(outFolder() + "/list.txt").c_str()));
    EXPECT_EQ(readFile(outFolder() + "/list.txt"), std::string("\xFF\xFE"
                                                               "a\0\r\0\n\0b\0\r\0\n\0",
                                                               14));
}

TEST_F(ListExpansion, DocumentTemplateWithoutADriverRunsPlain)
{
    vc_EnvironmentScope noDriver(vc_String(L"SF_REPORTRTFDRIVER"), vc_String(L""));
    EXPECT_EQ(expand(P1, "[$DESCRIPTION$]", "list.txt", "main.docx"), "[Feed line]\n");
    EXPECT_EQ(rtfInterface::getDriver(), nullptr);
}

TEST_F(ListExpansion, WithADriverATemplateThatIsNoDocumentMakesNoOutput)
{
    {
        // Set by the run from the setting for a document template, and
        // cleared again.
        vc_EnvironmentScope driver(vc_String(L"SF_REPORTRTFDRIVER"), vc_String(L"WORD"));
        EXPECT_EQ(expand(P1, "[$DESCRIPTION$]", "list.rtf"), "");
        EXPECT_FALSE(fs::exists(outFolder() + "/list.rtf"));
        EXPECT_EQ(rtfInterface::getDriver(), nullptr);
    }
    // With a driver the caller set, a template the document engine cannot
    // read makes no file; the failed run says so and clears the driver.
    rtfInterface::setDriver(L"WORD");
    EXPECT_EQ(expand(P1, "[$DESCRIPTION$]", "list.rtf", "main.tpl"), "");
    EXPECT_FALSE(fs::exists(outFolder() + "/list.rtf"));
    EXPECT_NE(lister().getStatus(), zel_ListToRtf::Ready);
    EXPECT_EQ(rtfInterface::getDriver(), nullptr);
    rtfInterface::setDriver(nullptr);
}

TEST_F(ListExpansion, ExportFileFromTheObjectTemplateFolder)
{
    writeFile(objectRtfFolder() + "/pipe.exp", "export $DESCRIPTION$");
    vc_EnvironmentScope exportFile(vc_String(L"ZEL_EXPORTFILE"), vc_String(wide(outFolder() + "/export.txt").c_str()));
    zel_ListToRtf& generator = newLister();
    generator.setRecalcAnswer(0);
    generator.writeExportFile(P1, zel_UcString(L"pipe"));
    EXPECT_EQ(readFile(outFolder() + "/export.txt"), "export Feed line\n");
}

// The list field of the plant, with the text attached to it.
std::string listField(const std::string& attached)
{
    return std::string("$") + listtest::kChildren + attached + "$";
}

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

TEST_F(ListExpansion, AListFieldRepeatsItsRowTemplatePerObject)
{
    row("row.rtf", "[$DESCRIPTION$]");
    EXPECT_EQ(expand(PL, "x" + listField("<row.rtf>") + "y", "list.txt"), "x[Feed line]\n[Return line]\ny\n");
    // Without a reference each object gets the mark instead of a row.
    EXPECT_EQ(expand(PL, "x" + listField("") + "y", "list.txt"), "xFilename not foundFilename not foundy\n");
}

// A field cut from an RTF template names the umlauts of a property name by
// their RTF escapes; it is read by the name with the letters.
TEST_F(ListExpansion, AFieldsUmlautEscapesAreReadAsTheirLetters)
{
    P1->setPropertyText(vc_String(L"P_GR\u00dcN"), vc_String(L"green"), false);
    EXPECT_EQ(expand(P1, "[$P_GR\\'dcN$]", "list.txt"), "[green]\n");
    // The sharp s is no umlaut: its escape stays and names nothing.
    P1->setPropertyText(vc_String(L"P_MA\u00dfE"), vc_String(L"size"), false);
    EXPECT_EQ(expand(P1, "[$P_MA\\'dfE$]", "list.txt"), "[]\n");
}

// The objects a row template lists are filed in the user's report
// container while a report is made (the rows are the same with or without
// one).
TEST_F(ListExpansion, TheListedObjectsAreFiledInTheReportContainer)
{
    row("row.rtf", "[$DESCRIPTION$]");
    const std::string rows = "[Feed line]\n[Return line]\n\n";
    EXPECT_EQ(expand(PL, listField("<row.rtf>"), "list.txt"), rows);

    auto* container = new (PClassObject<ow_NamedContainer>::Pointer()) ow_NamedContainer();
    container->setType("CTN-REPO");
    ow_GlobalContext::instance().setReportContainer(container);
    const std::string listed = expand(PL, listField("<row.rtf>"), "list.txt");
    ow_GlobalContext::instance().setReportContainer(nullptr);
    EXPECT_EQ(listed, rows);
    vc_Collection<zel_PropertyObject> held;
    container->collectObjects(held);
    ASSERT_EQ(held.count(), 2u);
    EXPECT_EQ(held.at(0), P1);
    EXPECT_EQ(held.at(1), P2);
}

TEST_F(ListExpansion, OnlyObjectsTheUserMayReadAreListed)
{
    row("row.rtf", "[$DESCRIPTION$]");
    set(P1, "P_acl", L"SOMEONE_ELSE");
    EXPECT_EQ(expand(PL, "x" + listField("<row.rtf>") + "y", "list.txt"), "x[Return line]\ny\n");
}

TEST_F(ListExpansion, FileReferencesStayInsideTheTemplateFolder)
{
    define("ROWT", "ZEL-PIPE", 0);
    row("pipe.rtf", "[pipe $DESCRIPTION$]");
    row("Other.RTF", "[other $DESCRIPTION$]");
    writeFile(dir.file("secret.rtf"), "SECRET");
    set(P1, "ROWT", L"pipe");
    set(P2, "ROWT", L"other.rtf");
    EXPECT_EQ(expand(PL, "x" + listField("<FILEREFERENCE:ROWT>") + "y", "list.txt"),
              "x[pipe Feed line]\n[other Return line]\ny\n");

    set(P1, "ROWT", L"../secret");
    set(P2, "ROWT", L"pipe");
    const std::string out = expand(PL, "x" + listField("<FILEREFERENCE:ROWT>") + "y", "list.txt");
    EXPECT_EQ(out.find("SECRET"), std::string::npos) << out;
    EXPECT_NE(out.find("Filename not found"), std::string::npos) << out;
}

TEST_F(ListExpansion, RowTemplatesThatListThemselvesStopAtTheDepthBound)
{
    // A plant with one pipe: the pipe's row lists the plant, the plant's
    // row lists the pipe again, without end.
    zel_WorldObject* plant = make("ZEL-PLNT", L"Q");
    zel_WorldObject* pipe = make("ZEL-PIPE", L"R");
    link(plant, pipe);
    const std::string majors = "$P_treeobjects.x;MAJOR;STRUCTURE;;;;;1";
    row("up.rtf", "<" + listField("<self.rtf>") + ">");
    row("self.rtf", "<" + majors + "<up.rtf>$>");
    const std::string out = expand(pipe, majors + "<up.rtf>$", "list.txt");
    // The main template and 63 nested rows: 64 expansions in all.
    EXPECT_EQ(occurrences(out, "<"), 63u) << out.substr(0, 200);
    EXPECT_EQ(occurrences(out, ">"), 63u);
}

TEST_F(ListExpansion, TableObjectsOfThePresetListAreMergedInTheMainTemplateOnly)
{
    row("row.rtf", "[$DESCRIPTION$]");
    row("table.rtf", "($P_tableobjects.x;SUB;STRUCTURE;;;;;1<row.rtf>$)");
    for (zel_WorldObject* object : {PL, E})
        object->setOptionBits(0x02, true);
    zel_WorldObject* other = make("ZEL-PIPE", L"OTHER");
    other->setOptionBits(0x02, false);
    vc_Collection<zel_PropertyObject> presets;
    presets.append(PL);
    presets.append(E);
    presets.append(other);  // option bit 2 clear: left out
    const std::string path =
        writeFile(reportFolder() + "/main.rtf", "$P_tableobjects.x;SUB;STRUCTURE;;;;;1<row.rtf>$|" +
                                                    listField("<row.rtf>") + "|" + listField("<table.rtf>") + "|");
    zel_ListToRtf& generator = newLister();
    generator.setRecalcAnswer(0);
    generator.setObjects(nullptr, presets);
    ASSERT_EQ(generator.presetObjects().count(), 2u);
    generator.generate(P1, zel_UcString(wide(path).c_str()), zel_UcString(wide(reportFolder()).c_str()),
                       zel_UcString(wide(outFolder() + "/list.txt").c_str()));
    // The table objects of PL and E; then PL and E themselves, once as rows,
    // once through the table template, whose own table objects are those of
    // the row's object.
    EXPECT_EQ(readFile(outFolder() + "/list.txt"),
              "[Feed line]\n[Return line]\n|[Water plant]\n[]\n|([Feed line]\n[Return line]\n)\n()\n|\n");
}

TEST_F(ListExpansion, SumLinesAreWrittenAndReleasedOnce)
{
    // The values of a sum line belong to the line: writing them must not
    // free them before the line goes.
    row("sum.csv", "$P_type$;$ADD(P_name,+)$;$SUM$");
    EXPECT_EQ(expand(PL, "Type;Names;Count\n" + listField("<sum.csv>"), "list.csv"),
              "Type;Names;Count\nZEL-PIPE;PIPE-1+PIPE-2;2\n\n");
}

TEST_F(ListExpansion, AMainTemplateNamedWithoutItsFolderFindsItsRowsInTheTemplateFolder)
{
    // The row template is read twice: for its sort and sum fields, and to be
    // filled; both must find it in the template folder.
    row("sorted.csv", "$SORT(DESCRIPTION,DSC)$;$P_name$\n");
    writeFile(reportFolder() + "/bare.csv", "Names\n" + listField("<sorted.csv>"));
    zel_ListToRtf& generator = newLister();
    generator.setRecalcAnswer(0);
    generator.generate(PL, zel_UcString(L"bare.csv"), zel_UcString(wide(reportFolder()).c_str()),
                       zel_UcString(wide(outFolder() + "/bare.csv").c_str()));
    EXPECT_EQ(generator.getStatus(), zel_ListToRtf::Ready);
    EXPECT_EQ(readFile(outFolder() + "/bare.csv"), "Names\nReturn line;PIPE-2\nFeed line;PIPE-1\n\n");
}

TEST_F(ListExpansion, InsertedFilesAreConvertedOnlyWhenTheyAreText)
{
    define("NOTE", "ZEL-PIPE", 0);
    const std::string text = writeFile(reportFolder() + "/notes/Note.TXT", "a\\b {c}\nnext");
    const std::string rtf = writeFile(reportFolder() + "/notes/part.rtf", "{\\b bold}\n\\par");
    const struct {
        std::string file;
        const char* output;
        const char* expected;
    } cases[] = {
        {text, "list.rtf", "[a\\\\b \\{c\\}\\par next\\par ]\n"},
        {text, "list.txt", "[a\\b {c}\\par next\\par ]\n"},
        {rtf, "list.rtf", "[{\\b bold}\n\\par\n]\n"},
        {rtf, "list.txt", "[{\\b bold}\n\\par\n]\n"},
    };
    for (const auto& c : cases) {
        set(P1, "NOTE", wide(c.file).c_str());
        EXPECT_EQ(expand(P1, "[$INSERTFILE(NOTE)$]", c.output), c.expected) << c.file << " " << c.output;
    }
}

}  // namespace list_expansion_test
