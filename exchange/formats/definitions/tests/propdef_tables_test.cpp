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
        const PLinkVstr found =
            PClassObject<ow_Article>::Pointer()->select(std::string(db->articleDbName().asAsciiChar()).c_str(), 0,
                                                        PPredicate());
        for (std::size_t i = 0; i < found.size(); ++i) {
            auto* a = static_cast<ow_Article*>(found[i].get());
            std::string line = std::string("article ") + a->type().asChar() + " state=" +
                               std::to_string(a->objectState());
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
        for (auto [list, name] : {std::pair{RuleLists::links, "link"}, std::pair{RuleLists::graphicLinks, "graphiclink"},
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
