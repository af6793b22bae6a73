// Report definitions: a "start.tpl" read into the export object, the
// settings of further tables, their column sets, and the rows each table
// prepares (filter, merge, sort); the company logo and the document template
// stay inside their folders.

#include "../../lists/tests/list_test_world.h"

#include "owu_ObjectExport.h"

#include "ow_GlobalContext.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace report_definitions_test {

namespace fs = std::filesystem;

std::string narrow(const std::wstring& text)
{
    return std::string(vc_String(text).asChar());
}

class ReportDefinitions : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        P4 = make("ZEL-PIPE", L"PIPE-4");
        set(P4, "DESCRIPTION", L"Feed line");
        set(P4, "COUNT", L"4");
        set(P4, "WEIGHT", L"1.5");
        link(PL, P4);
    }

    std::string writeTemplate(const std::string& text, const std::string& name = "rep/start.tpl")
    {
        return writeFile(reportFolder() + "/" + name, text);
    }

    // The objects of the table's query on the plant, prepared as the report
    // run prepares them; one line per row: its values "name=value" by "|".
    std::string rowsOf(owu_ObjectExport& report, int tableNumber)
    {
        zel_Property* list = PL->getProperty(zel_UcString(report.query.asWChar()));
        if (!list || !list->valueList())
            return "<no list>\n";
        vc_Collection<zel_PropertyObject>& objects = *list->valueList();
        report.prepareTableObjects(list, report.propertyFilter, report.sort, tableNumber, objects);
        std::string text;
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            text += rowText(objects.at(i), report, tableNumber) + "\n";
        PL->deleteProperty(list);
        return text;
    }

    // A merged row shows its own values; an object the columns of its set.
    std::string rowText(zel_PropertyObject* row, owu_ObjectExport& report, int tableNumber)
    {
        std::string text;
        if (report.sumRows) {
            vc_Collection<zel_Property> values;
            row->getProperties(values, 0);
            for (std::uint32_t v = 0; v < values.count(); ++v)
                text += std::string(text.empty() ? "" : "|") + values.at(v)->name().asChar() + "=" +
                        narrow(values.at(v)->value().asWChar());
            return text;
        }
        for (const vc_String& column : report.rowColumns(row->type(), tableNumber))
            text +=
                std::string(text.empty() ? "" : "|") + column.asChar() + "=" + narrow(valueOf(row, column.asChar()));
        return text;
    }

    static std::string setsOf(const owu_ObjectExport& report)
    {
        std::string text;
        for (std::size_t i = 0; i < report.columnSetNames.size(); ++i)
            text += std::string(i ? " " : "") + report.columnSetNames[i].asChar() + "[" +
                    report.columnSets[i].asChar() + "]";
        return text;
    }

    static std::string settingsOf(const owu_ObjectExport& report)
    {
        return std::string("query=") + report.query.asChar() + " table=" + report.tableName.asChar() +
               " sum=" + (report.sumRows ? "1" : "0") + " add=" + report.addColumns.asChar() +
               " noheader=" + (report.noHeader ? "1" : "0") + "\n  sort=" + report.sort.asChar() +
               "\n  filter=" + report.propertyFilter.asChar() + "\n  title=" + report.title.asChar() +
               "\n  sets=" + setsOf(report) + "\n";
    }

    static std::string headerOf(const owu_ObjectExport& report)
    {
        std::string text;
        for (int i = 0; i < report.header.wordNumber(); ++i)
            text += std::string(i ? " | " : "") + report.header.word(i).asChar();
        return text;
    }

    zel_WorldObject* P4 = nullptr;
};

// Three tables from one file: their settings, column sets, header titles and
// the rows each one prepares.
TEST_F(ReportDefinitions, AStartTemplateGivesEachTableItsSettingsAndRows)
{
    const std::string children = listtest::kChildren;
    const std::string file = writeTemplate("[REPORT]\r\n"
                                           "APP_EXTENTION=xlsx\r\n"
                                           "query=" +
                                           children +
                                           "\r\n"
                                           "TABLE=Pipes\r\n"
                                           "SORT=DESCRIPTION;DSC\r\n"
                                           "PROPERTYFILTER=P_type;=;ZEL-PIPE&COUNT;>;2,P_name;=;PIPE-3\r\n"
                                           "HEADER=Description;Weight;Count\r\n"
                                           "SUM=1\r\n"
                                           "ADD=WEIGHT,COUNT\r\n"
                                           "ZEL-PIPE=DESCRIPTION;WEIGHT;COUNT\r\n"
                                           "STANDARD=P_name;P_type\r\n"
                                           "TITLE=First\r\n"
                                           "TITLE=Pipe list\r\n"
                                           "QUERY_1=" +
                                           children +
                                           "\r\n"
                                           "TABLE_1=All pipes\r\n"
                                           "STANDARD_1=P_name;DESCRIPTION\r\n"
                                           "ZEL-PIPE_1=P_name;LENGTH\r\n"
                                           "QUERY_2=" +
                                           children +
                                           "\r\n"
                                           "PROPERTYFILTER_2=P_name;<>;PIPE-2\r\n"
                                           "SUM_2=1\r\n"
                                           "HEADER_2=Pipe;Count\r\n"
                                           "NOHEADER_2=1\r\n"
                                           "ZEL-PIPE_2=DESCRIPTION;COUNT\r\n"
                                           "QUERY_4=" +
                                           children + "\r\n");

    owu_ObjectExport report;
    ASSERT_TRUE(report.readStartTemplateForObject(vc_String(L"Menu name"), vc_String(file.c_str()),
                                                  vc_String((outFolder() + "/r.xlsx").c_str()), PL));
    EXPECT_EQ(std::wstring(report.documentExtension.asWChar()), L"xlsx");
    EXPECT_EQ(std::wstring(report.reportName.asWChar()), L"Menu name");

    std::string seen;
    int table = 1;
    do {
        seen += "table " + std::to_string(table) + ": " + settingsOf(report) + "  header=" + headerOf(report) + "\n" +
                rowsOf(report, table);
        ++table;
    } while (report.loadTableDefinition(table - 1));

    EXPECT_EQ(seen, "table 1: query=" + children +
                        " table=Pipes sum=1 add=WEIGHT,COUNT noheader=0\n"
                        "  sort=DESCRIPTION;DSC\n"
                        "  filter=P_type;=;ZEL-PIPE&COUNT;>;2,P_name;=;PIPE-3\n"
                        "  title=Pipe list\n"
                        // NOHEADER_n is no table key: it is also taken as a column set.
                        "  sets=ZEL-PIPE[DESCRIPTION;WEIGHT;COUNT] STANDARD[P_name;P_type] ZEL-PIPE_1[P_name;LENGTH]"
                        " NOHEADER_2[1] ZEL-PIPE_2[DESCRIPTION;COUNT]\n"
                        "  header=Description | Weight | Count\n"
                        "DESCRIPTION=Return line|WEIGHT=7.25|COUNT=5|SUM=1\n"
                        "DESCRIPTION=Feed line|WEIGHT=14.00000000000000000000|COUNT=7|SUM=2\n"
                        // Table 2 takes no merge from table 1, but its sort, filter,
                        // header and title. The re-cut keeps table 1's ZEL-PIPE set in
                        // front of the copy of ZEL-PIPE_1, so the pipes keep its columns.
                        "table 2: query=" +
                        children +
                        " table=All pipes sum=0 add= noheader=0\n"
                        "  sort=DESCRIPTION;DSC\n"
                        "  filter=P_type;=;ZEL-PIPE&COUNT;>;2,P_name;=;PIPE-3\n"
                        "  title=Pipe list\n"
                        "  sets=ZEL-PIPE[DESCRIPTION;WEIGHT;COUNT] ZEL-PIPE_1[P_name;LENGTH] NOHEADER_2[1]"
                        " ZEL-PIPE_2[DESCRIPTION;COUNT] STANDARD[P_name;DESCRIPTION] ZEL-PIPE[P_name;LENGTH]\n"
                        "  header=Description | Weight | Count\n"
                        "DESCRIPTION=Return line|WEIGHT=7.25|COUNT=5\n"
                        "DESCRIPTION=Feed line|WEIGHT=1.5|COUNT=4\n"
                        "DESCRIPTION=Feed line|WEIGHT=12.5|COUNT=3\n"
                        // Table 3: no STANDARD_2, so the sets are not re-cut; the first
                        // set of the pipes' name (or with "_2") stands first.
                        "table 3: query=" +
                        children +
                        " table=All pipes sum=1 add= noheader=1\n"
                        "  sort=DESCRIPTION;DSC\n"
                        "  filter=P_name;<>;PIPE-2\n"
                        "  title=Pipe list\n"
                        "  sets=ZEL-PIPE[DESCRIPTION;WEIGHT;COUNT] ZEL-PIPE_1[P_name;LENGTH] NOHEADER_2[1]"
                        " ZEL-PIPE_2[DESCRIPTION;COUNT] STANDARD[P_name;DESCRIPTION] ZEL-PIPE[P_name;LENGTH]\n"
                        "  header=Pipe | Count\n"
                        "DESCRIPTION=Feed line|WEIGHT=1.5|COUNT=4|SUM=1\n"
                        "DESCRIPTION=Feed line|WEIGHT=12.5|COUNT=3|SUM=1\n");
    EXPECT_EQ(table, 4) << "the tables end at the first missing QUERY_n";
}

TEST_F(ReportDefinitions, KeysAreReadInCapitalsAndValuesAsWritten)
{
    const std::string file = writeTemplate("title=a=b\r\n"
                                           "PROPERTYFILTER=DN;>=;50\r\n"
                                           "[EXTRA] QUERY=P_x\r\n"
                                           "APP_PROPERTY=STATUS:open\r\n"
                                           "APP_PROPERTY=KIND:list\r\n"
                                           "OUTPUT=pdf\r\n"
                                           "APP_DOCUMENTGROUP=A\\B;C\r\n"
                                           "no value line\r\n"
                                           ";ZEL-TANK=NAME\r\n");
    owu_ObjectExport report;
    report.readStartTemplate(vc_String(), vc_String(file.c_str()), vc_String());
    EXPECT_EQ(std::wstring(report.title.asWChar()), L"a=b");
    EXPECT_EQ(std::wstring(report.propertyFilter.asWChar()), L"DN;>=;50");
    EXPECT_TRUE(report.query.isEmpty()) << "a line with a section header is skipped";
    ASSERT_EQ(report.documentProperties.size(), 2u);
    EXPECT_EQ(std::wstring(report.documentProperties[1].word(0).asWChar()), L"KIND");
    EXPECT_TRUE(report.pdfOutput);
    EXPECT_TRUE(report.documentGroupStatement.isEmpty()) << "two levels before the \";\", one after";
    ASSERT_FALSE(report.columnSetNames.empty());
    EXPECT_EQ(std::wstring(report.columnSetNames.back().asWChar()), L";ZEL-TANK");

    // The same file read as any ".tpl": "OUTPUT" does nothing there.
    owu_ObjectExport other;
    const std::string copy = writeTemplate(std::string("OUTPUT=pdf\r\n"), "rep/other.tpl");
    other.readTemplate(vc_String(), vc_String(copy.c_str()), vc_String());
    EXPECT_FALSE(other.pdfOutput);
    // A path that is just "start.tpl" is not read.
    owu_ObjectExport bare;
    bare.readStartTemplate(vc_String(), vc_String(L"start.tpl"), vc_String());
    EXPECT_TRUE(bare.definitionKeys.empty());
}

// The added columns are a "," list: each of them passes the attribute
// exchange, so the exchanged names are the ones added up.
TEST_F(ReportDefinitions, AddedColumnsAreExchangedOneByOne)
{
    writeFile(cfgFolder() + "/report.aex", "REPORT;*;*;WEIGHT;MASS\r\nREPORT;*;*;COUNT;PIECES\r\n");
    set(project, "ATTEXCHANGE", L"report");
    const std::string file = writeTemplate("ADD=WEIGHT,COUNT\r\nQUERY_1=x\r\nADD_1=COUNT,WEIGHT\r\n");
    owu_ObjectExport report;
    report.readStartTemplateForObject(vc_String(), vc_String(file.c_str()), vc_String(), P1);
    EXPECT_EQ(std::wstring(report.addColumns.asWChar()), L"MASS,PIECES");
    ASSERT_TRUE(report.loadTableDefinition(1));
    EXPECT_EQ(std::wstring(report.addColumns.asWChar()), L"PIECES,MASS");
}

// Names taken from the definition file or the project lead only to files of
// their folders.
TEST_F(ReportDefinitions, TemplateAndLogoStayInsideTheirFolders)
{
    const std::string logos = cfgFolder() + "/ProjectDefaults/Logos";
    writeFile(logos + "/firm.png", "png");
    writeFile(cfgFolder() + "/secret.png", "png");
    writeFile(reportFolder() + "/rep/doc.rtf", "{\\rtf1}");
    writeFile(reportFolder() + "/outside.rtf", "{\\rtf1}");
    ow_GlobalContext::instance().setCurrentProject(project, false);

    struct Case {
        const wchar_t* logo;
        const char* appTemplate;
        bool logoFound;
        bool templateTaken;
    } cases[] = {
        {L"firm.png", "doc.rtf", true, true},
        {L"../../secret.png", "../outside.rtf", false, false},
        {L"missing.png", "/etc/passwd", false, false},
        {L"", "doc.rtf", false, true},
    };
    for (const Case& c : cases) {
        set(project, "COMPANYLOGO", c.logo);
        const std::string file =
            writeTemplate(std::string("LOGO=1\r\nAPP_TEMPLATE=") + c.appTemplate + "\r\nTITLE=after\r\n");
        owu_ObjectExport report;
        report.readStartTemplate(vc_String(), vc_String(file.c_str()), vc_String());
        EXPECT_EQ(report.logoFile.isEmpty(), !c.logoFound) << narrow(c.logo);
        if (c.logoFound) {
            EXPECT_TRUE(fs::equivalent(narrow(report.logoFile.wstr()), logos + "/firm.png"));
        }
        if (c.templateTaken)
            EXPECT_TRUE(fs::equivalent(narrow(report.documentTemplate.wstr()), reportFolder() + "/rep/doc.rtf"))
                << c.appTemplate;
        else
            EXPECT_EQ(narrow(report.documentTemplate.wstr()), file) << c.appTemplate;

        // A further table with "LOGO_1" looks the logo up again; without it
        // the table has none.
        report.definitionKeys = {vc_String(L"QUERY_1")};
        report.definitionValues = {vc_String(L"x")};
        ASSERT_TRUE(report.loadTableDefinition(1));
        EXPECT_TRUE(report.logoFile.isEmpty());
    }
}

// The file name prefix and the document group take the source object's
// values between "$" signs: a start template every one, another template
// the first; a value taken numbers the name no more unless an
// "APP_NOCOUNTER" line came before it.
TEST_F(ReportDefinitions, PrefixAndDocumentGroupTakeTheSourceObjectsValues)
{
    const struct {
        const char* what;
        const char* lines;
        bool start;
        bool withObject;
        const wchar_t* prefix;
        bool noCounter;
        const wchar_t* group;
    } cases[] = {
        {"a value between two signs", "APP_PRAEFIX=L_$DESCRIPTION$_\r\n", true, true, L"L_Feed line_", true, L""},
        {"a name the object lacks stays as written", "APP_PRAEFIX=L_$NOSUCH$_\r\n", true, true, L"L_NOSUCH_", false,
         L""},
        {"an odd count of signs repeats the last name", "APP_PRAEFIX=$DESCRIPTION$-$COUNT\r\n", true, true,
         L"Feed line-4COUNT", true, L""},
        {"an earlier APP_NOCOUNTER line holds", "APP_NOCOUNTER=0\r\nAPP_PRAEFIX=$DESCRIPTION$\r\n", true, true,
         L"Feed line", false, L""},
        {"a later APP_NOCOUNTER line switches it off", "APP_PRAEFIX=$DESCRIPTION$\r\nAPP_NOCOUNTER=0\r\n", true, true,
         L"Feed line", false, L""},
        {"without a source object the prefix is as written", "APP_PRAEFIX=$DESCRIPTION$\r\n", true, false,
         L"$DESCRIPTION$", false, L""},
        {"any template takes the first value only", "APP_PRAEFIX=A$DESCRIPTION$B$COUNT$C\r\n", false, true,
         L"AFeed lineB", true, L""},
        {"any template: a name the object lacks alone", "APP_PRAEFIX=A$NOSUCH$B\r\n", false, true, L"NOSUCH", false,
         L""},
        {"a group of the object's values", "APP_DOCUMENTGROUP=R\\$DESCRIPTION$;S\\T\r\n", true, true, L"", false,
         L"R\\Feed line;S\\T"},
        {"a group's missing value is dropped", "APP_DOCUMENTGROUP=R\\$NOSUCH$;S\\T\r\n", true, true, L"", false,
         L"R\\;S\\T"},
        {"a group without a source object is as written", "APP_DOCUMENTGROUP=R\\$DESCRIPTION$;S\\T\r\n", true, false,
         L"", false, L"R\\$DESCRIPTION$;S\\T"},
        {"any template has no document group", "APP_DOCUMENTGROUP=R\\X;S\\T\r\n", false, true, L"", false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = writeTemplate(c.lines, c.start ? "rep/start.tpl" : "rep/other.tpl");
        owu_ObjectExport report;
        const vc_String path(file.c_str());
        if (c.start && c.withObject)
            report.readStartTemplateForObject(vc_String(), path, vc_String(), P4);
        else if (c.start)
            report.readStartTemplate(vc_String(), path, vc_String());
        else
            report.readTemplateForObject(vc_String(), path, vc_String(), P4);
        EXPECT_EQ(std::wstring(report.fileNamePrefix.asWChar()), c.prefix);
        EXPECT_EQ(report.noCounter, c.noCounter);
        EXPECT_EQ(std::wstring(report.documentGroupStatement.asWChar()), c.group);
    }

    // Paths of unequal depth: the statement is emptied and the user told.
    struct Shown : zel_ErrorManager {
        void showText(const wchar_t* text) override { texts.push_back(text ? text : L""); }
        std::vector<std::wstring> texts;
    } shown;
    zel_ErrorManager* previous = ow_GlobalContext::instance().errorManager();
    ow_GlobalContext::instance().setErrorManager(&shown);
    owu_ObjectExport report;
    report.documentGroupStatement.assign(vc_String(L"Old\\Group;X\\Y"));
    report.readStartTemplateForObject(
        vc_String(), vc_String(writeTemplate("APP_DOCUMENTGROUP=A\\B;C\r\nTITLE=after\r\n").c_str()), vc_String(), P4);
    ow_GlobalContext::instance().setErrorManager(previous);
    EXPECT_TRUE(report.documentGroupStatement.isEmpty());
    EXPECT_EQ(shown.texts,
              std::vector<std::wstring>{zel_LangInterface::langStr(L"INFO_INVALID_DOCUMENTGROUP_STATEMENT").wstr()});
    EXPECT_EQ(std::wstring(report.title.asWChar()), L"after") << "reading goes on";
}

// A setting held once takes the last line; a second read starts again from
// the defaults, but for the switches a plain template leaves as they were.
TEST_F(ReportDefinitions, TheLastLineWinsAndEachReadStartsFromTheDefaults)
{
    owu_ObjectExport report;
    report.readStartTemplate(vc_String(),
                             vc_String(writeTemplate("TITLE=first\r\nTITLE=second\r\nAPP_EXTENTION=xlsx\r\n"
                                                     "OUTPUT=PDF\r\nQUERY_ON_TABLESELECTION=1\r\nSUM=1\r\n"
                                                     "APP_OBJECT=ZEL-RDOC\r\nAPP_PROPERTY=A:1\r\n")
                                           .c_str()),
                             vc_String());
    EXPECT_EQ(std::wstring(report.title.asWChar()), L"second");
    EXPECT_EQ(std::wstring(report.documentExtension.asWChar()), L"xlsx");
    EXPECT_TRUE(report.pdfOutput);
    EXPECT_TRUE(report.queryOnSelection);
    EXPECT_TRUE(report.sumRows);

    report.readTemplate(vc_String(), vc_String(writeTemplate("NAME=plain\r\n", "rep/plain.tpl").c_str()), vc_String());
    EXPECT_TRUE(report.title.isEmpty());
    EXPECT_EQ(std::wstring(report.documentExtension.asWChar()), L"rtf");
    EXPECT_EQ(std::wstring(report.documentType.asWChar()), L"ZEL-REPO");
    EXPECT_TRUE(report.documentProperties.empty());
    EXPECT_FALSE(report.sumRows);
    EXPECT_TRUE(report.pdfOutput) << "kept by a plain template";
    EXPECT_TRUE(report.queryOnSelection) << "kept by a plain template";
    EXPECT_EQ(std::wstring(report.reportName.asWChar()), L"plain");

    // A path without its marker after the first character is not read, and
    // yet the defaults are back.
    report.readStartTemplate(vc_String(L"given"), vc_String(writeTemplate("TITLE=x\r\n", "rep/start.txt").c_str()),
                             vc_String());
    EXPECT_TRUE(report.definitionKeys.empty());
    EXPECT_TRUE(report.title.isEmpty());
    EXPECT_FALSE(report.pdfOutput);
    EXPECT_EQ(std::wstring(report.reportName.asWChar()), L"given");
}

}  // namespace report_definitions_test
