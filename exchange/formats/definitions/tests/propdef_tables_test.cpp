// The definition-table readers and the link, connection and connection-point
// readers on the definition and article databases: a small installation's
// files read and dumped against a golden file, and the cases at the edges of
// each format.

#include "propdef_test_world.h"

#include "zel_DefinitionObjectReadCmd.h"
#include "zel_LinkReaderCmd.h"
#include "zel_ObjectTableReader.h"
#include "zel_TableReader.h"

#include "PClass.h"
#include "PQuery.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectTable.h"
#include "zel_String.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"
#include "zel_UnitElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace propdeftest;

namespace {

struct RuleLists : zel_ObjectManager {
    static constexpr auto links = &RuleLists::pLinkTypes;
    static constexpr auto graphicLinks = &RuleLists::pGraphicLinkTypes;
    static constexpr auto connections = &RuleLists::pConnectionTypes;
};

std::string utf8(const zel_UcString& text)
{
    return vc_String(text.asWChar()).copyAsUTF8();
}

class TableReadTest : public PropdefTest {
protected:
    // A fixture copied into the test folder under its own name.
    std::string install(const std::string& name) { return writeAnsi(name, readFile(fixture(name))); }
    static vc_String v(const std::string& path) { return vc_String(path.c_str()); }

    void readUnits(const std::string& path)
    {
        zel_UnitReader reader(v(path));
        reader.read();
    }
    void readLabels(const std::string& path)
    {
        zel_TableLabelReader reader(v(path));
        reader.read();
    }
    void readArticles(const std::string& path)
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(db->articleDbName());
        zel_ArticleFileReader reader(v(path));
        reader.read();
        db->setDefaultDatabase(previous);
    }
    void readViews(const std::string& path)
    {
        zel_ViewTableReader reader(v(path));
        reader.read();
    }

    std::string units() const
    {
        std::vector<std::string> lines;
        vc_Collection<zel_UnitElement> elements;
        definitionElements()->unitElements(vc_String(L""), elements);
        for (std::uint32_t i = 0; i < elements.count(); ++i) {
            zel_UnitElement* e = elements.at(i);
            char numbers[128];
            std::snprintf(numbers, sizeof numbers, " %g %g", double(e->mulFactor()), double(e->addFactor()));
            lines.push_back("unit " + utf8(e->ucBaseUnit()) + " " + utf8(e->ucCalcUnit()) + numbers);
        }
        return joined(lines);
    }
    std::string labels() const
    {
        std::vector<std::string> lines;
        vc_Collection<zel_TableLabel> all;
        definitionElements()->tableLabels(all);
        for (std::uint32_t i = 0; i < all.count(); ++i)
            lines.push_back("label " + utf8(all.at(i)->name()) + " " + all.at(i)->getTableProperties().asChar() +
                            " widths=" + all.at(i)->colWidths().asChar());
        return joined(lines);
    }
    std::string table(const char* name) const
    {
        zel_ObjectTable* t = definitionElements()->objectTable(zel_String(name));
        if (!t)
            return "no table " + std::string(name) + "\n";
        std::vector<std::string> lines{std::string("table ") + name + " header=" + t->headerLine().asChar()};
        vc_Collection<zel_TokenString> rows;
        t->getLines(rows);
        for (std::uint32_t i = 0; i < rows.count(); ++i)
            lines.push_back(std::string("row ") + name + " " + rows.at(i)->asChar());
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
    std::string articles() const
    {
        std::vector<std::string> lines;
        const PLinkVstr found = PClassObject<ow_Article>::Pointer()->select(
            std::string(db->articleDbName().asAsciiChar()).c_str(), 0, PPredicate());
        for (std::size_t i = 0; i < found.size(); ++i) {
            auto* a = static_cast<ow_Article*>(found[i].get());
            std::string line =
                std::string("article ") + a->type().asChar() + " state=" + std::to_string(a->objectState());
            for (const wchar_t* name : {L"P_SHEET", L"P_FAVOR", L"P_weight", L"P_colour", L"P_len"})
                line += " " + vc_String(name).copyAsUTF8() + "='" + a->getPropertyValue(name).copyAsUTF8() + "'";
            lines.push_back(line);
        }
        ow_accessData* data = db->accessData(db->articleDbName());
        lines.push_back("articles listed " +
                        std::to_string(data && data->articleManager ? data->articleManager->articleCount() : -1));
        return joined(lines);
    }
    std::string rules() const
    {
        std::string text;
        for (auto [list, name] :
             {std::pair{RuleLists::links, "link"}, std::pair{RuleLists::graphicLinks, "graphiclink"},
              std::pair{RuleLists::connections, "connection"}}) {
            auto& entries = manager->*list;
            for (std::size_t i = 0; i < entries.size(); ++i)
                text += std::string(name) + " " + entries[i].get()->asChar() + "\n";
        }
        return text;
    }
    std::string pointType(const char* key) const
    {
        zel_String* type = definitionElements()->connectionPointType(zel_String(key));
        return type ? type->asChar() : "<none>";
    }
    static std::string joined(std::vector<std::string> lines)
    {
        std::sort(lines.begin(), lines.end());
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
};

TEST_F(TableReadTest, AMiniInstallationIsReadIntoTheDatabasesAsTheGoldenDumpSays)
{
    readUnits(install("propdef_units.tab"));
    readLabels(install("propdef_labels.tab"));
    readArticles(install("propdef_pipes.art"));
    readViews(install("propdef_views.tab"));
    zel_ObjectTableReader tables(v(install("propdef_flanges.otb")));
    tables.read(vc_String(L""));
    zel_LinkReaderCmd links(v(install("propdef_links.rel")));
    EXPECT_EQ(links.run(), 1);
    zel_ConnectionReader connections(v(install("propdef_connections.con")));
    EXPECT_EQ(connections.run(), 1);
    EXPECT_EQ(zel_ConnectionPointDefinitionReader::read(v(install("propdef_points.cpd"))), 3);
    for (const char* name : {"propdef_plant.obj", "propdef_plant.idv", "propdef_plant.csobj"})
        install(name);
    zel_DefinitionObjectReadCmd definitions(v(dir.file("propdef_plant.obj")));
    EXPECT_EQ(definitions.run(), 1);
    db->commit();

    std::string dump = units() + labels() + articles() + table("FLANGES") + table("viewtypes") + rules();
    for (const char* key : {"ZEL-PUMP_IN", "ZEL-PUMP_OUT", "ZEL-PIPE_A", "ZEL-PIPE_"})
        dump += std::string("point ") + key + " " + pointType(key) + "\n";
    dump += dumpDefinitions();
    EXPECT_EQ(dump, readFile(fixture("propdef_installation.dump")));

    // The lines of unknown keywords were warned about with their file and line.
    EXPECT_EQ(recorder->count(L"propdef_links.rel / 5 )"), 1);
    EXPECT_EQ(recorder->count(L"propdef_links.rel / 6 )"), 1);
    EXPECT_EQ(recorder->count(L"propdef_connections.con / 3 )"), 1);
    EXPECT_EQ(recorder->count(L"W2002"), 5);
}

}  // namespace

namespace {

TEST_F(TableReadTest, AnObjectTableFileWithoutNameLineStoresNothingAndHintsForEveryFurtherLine)
{
    const std::string path = writeAnsi("bad.otb", "# note\r\nDN;PN\r\n\r\n50;16\r\n80;16\r\n");
    zel_ObjectTableReader reader{v(path)};
    reader.read(vc_String(L""));
    EXPECT_EQ(reader.currentTable(), nullptr);
    EXPECT_EQ(recorder->count(L"ERROR_WRONGFILEENTRY"), 2);
    EXPECT_EQ(recorder->count(vc_String(("( " + path + " / 4 )").c_str()).wstr()), 1);
    EXPECT_EQ(recorder->count(vc_String(("( " + path + " / 5 )").c_str()).wstr()), 1);
}

TEST_F(TableReadTest, AnObjectTableIsNamedByTheCallerAndReplacedOnlyWhenAsked)
{
    const std::string first = writeAnsi("t1.otb", "TABLENAME;FROMFILE\r\nA;B\r\n1;2\r\n");
    const std::string second = writeAnsi("t2.otb", "TABLENAME;FROMFILE\r\nA;B\r\n3;4\r\n");
    struct Step {
        const std::string* path;
        bool replace;
        const char* rows;
    } steps[] = {
        {&first, false, "row OWN 1;2\n"},
        {&second, false, "row OWN 1;2\n"},  // refused: the first stays
        {&second, true, "row OWN 3;4\n"},
    };
    for (const Step& s : steps) {
        zel_ObjectTableReader reader{v(*s.path)};
        reader.setTableName(L"OWN");
        reader.setReplaceFlag(s.replace);
        reader.read(vc_String(L""));
        const std::string dump = table("OWN");
        EXPECT_EQ(dump.substr(dump.find('\n') + 1), s.rows);
    }
    EXPECT_EQ(table("FROMFILE"), "no table FROMFILE\n");
}

TEST_F(TableReadTest, HeaderOnlyAndMissingFilesMakeNothing)
{
    readUnits(writeAnsi("units.tab", "BASEUNIT;UNIT;FACTOR;ADDEND"));
    readUnits(dir.file("missing.tab"));
    readLabels(writeAnsi("labels.tab", "NAME;COLUMNS\r\n"));
    readArticles(writeAnsi("a.art", "TYPE;P_x\r\n"));
    EXPECT_EQ(units(), "");
    EXPECT_EQ(labels(), "");
    EXPECT_EQ(articles(), "articles listed 0\n");
    EXPECT_TRUE(recorder->said.empty());
}

TEST_F(TableReadTest, ArticleFieldsFollowTheHeaderAndAUnitColumnBelongsToTheFieldBeforeIt)
{
    readArticles(writeAnsi("cases.art", "TYPE;P_len;P_len_UNIT;P_weight;P_colour\r\n"
                                        "A1;2;m;5\r\n"      // fewer fields than the header
                                        "A2;;m;;green\r\n"  // an empty value with its unit stays empty
                                        "A3;4\r\n"));
    const std::string dump = articles();
    for (const char* wanted : {"article A1 state=0 P_SHEET='cases' P_FAVOR='' P_weight='5' P_colour='' "
                               "P_len='2.00000000000000000000'",
                               "article A2 state=0 P_SHEET='cases' P_FAVOR='' P_weight='' P_colour='green' P_len=''",
                               "article A3 state=0 P_SHEET='cases' P_FAVOR='' P_weight='' P_colour='' P_len='4"})
        EXPECT_NE(dump.find(wanted), std::string::npos) << wanted << "\n" << dump;
}

TEST_F(TableReadTest, AnEmptyDefaultWithAUnitGivesAnEmptyStandardValue)
{
    const std::string path = writeAnsi("empty.obj", "VERSION;R11\r\nOBJECT;ADD;zel_Component;ZEL-E;;E\r\n"
                                                    "ATTRIBUTE;;P_len;;0;mm\r\nATTRIBUTE;;P_full;7;0;mm\r\n");
    zel_DefinitionObjectReadCmd command{v(path)};
    EXPECT_EQ(command.run(), 1);
    const std::string dump = dumpLines("definition ZEL-E.");
    EXPECT_NE(dump.find("ZEL-E.P_len type=MAGNITUDE unit=mm access=EDITABLE formula= step= rule= filedefined "
                        "standard=''"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("ZEL-E.P_full type=MAGNITUDE unit=mm access=EDITABLE formula= step= rule= filedefined "
                        "standard='7.00000000000000000000'"),
              std::string::npos)
        << dump;
}

TEST_F(TableReadTest, LinkRecordsTakeTheFirstTwoWordsOfTheThirdField)
{
    struct Case {
        std::vector<std::wstring> fields;
        const wchar_t* record;
    } cases[] = {
        {{L"LINK", L"A", L"B", L"1:n", L"P"}, L"A;B;1:n;P;"},
        {{L"LINK", L"A", L"B", L"1:n,K1,K2", L"P"}, L"A;B;1:n;P;K1"},
        {{L"LINK", L"A", L"B"}, L"A;B;;;"},
        {{L"LINK"}, L";;;;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zel_LinkReaderCmd::linkRecord(c.fields), c.record);
}

TEST_F(TableReadTest, WithoutObjectManagerLinkLinesAreSkippedSilently)
{
    ow_GlobalContext::instance().setObjectManager(nullptr);
    zel_LinkReaderCmd links(v(writeAnsi("l.rel", "LINK;A;B;1:n\r\nGRAPHICLINK;A;B\r\n")));
    EXPECT_EQ(links.run(), 1);
    zel_ConnectionReader connections(v(writeAnsi("c.con", "CONNECTION;A;B\r\n")));
    EXPECT_EQ(connections.run(), 1);
    zel_LinkReaderCmd missing(v(dir.file("none.rel")));
    EXPECT_EQ(missing.run(), 1);
    ow_GlobalContext::instance().setObjectManager(manager);
    EXPECT_EQ(rules(), "");
    EXPECT_TRUE(recorder->said.empty());
}

}  // namespace

namespace {

TEST_F(TableReadTest, AnArticleEqualToAListedOneLeavesNothingBehind)
{
    readArticles(writeAnsi("twice.art", "TYPE;P_colour\r\nA1;red\r\nA1;red\r\nA1;blue\r\n"));
    EXPECT_EQ(articles(), "article A1 state=0 P_SHEET='twice' P_FAVOR='' P_weight='' P_colour='blue' P_len=''\n"
                          "article A1 state=0 P_SHEET='twice' P_FAVOR='' P_weight='' P_colour='red' P_len=''\n"
                          "articles listed 2\n");
}

}  // namespace
