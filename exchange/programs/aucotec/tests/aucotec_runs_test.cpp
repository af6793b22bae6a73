// The Aucotec export and import runs over the stored project: what each
// selection table offers and preselects, and what the confirmed choices do
// to the exchange files and the objects.

#include "aucotec_test_world.h"

#include "qbr_AucotecExchange.h"

#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace aucotec_runs_test {

using aucotectest::accept;
using aucotectest::acceptNone;
using aucotectest::acceptOnly;
using aucotectest::AucotecTest;
using aucotectest::decline;
using aucotectest::ShownTable;
using List = std::vector<zel_PropertyObject*>;

constexpr const char kExportDefinitions[] = "AUCOEXPOZEL-PLNT;DESCRIPTION;plants.txt\n"
                                            "AUCOEXPOZEL-PIPE;DESCRIPTION:COUNT;pipes.txt\n";
constexpr const char kImportDefinitions[] = "AUCOIMPOZEL-PIPE;P_loid.160:DESCRIPTION:COUNT;pipes_in.txt\n"
                                            "AUCOIMPOZEL-PLNT;P_loid.160:DESCRIPTION;plants_in.txt\n";

class AucotecRuns : public AucotecTest {
protected:
    static List sorted(List objects)
    {
        std::sort(objects.begin(), objects.end());
        return objects;
    }
    List pipes() const { return sorted({P1, P2, E}); }
    int runExport()
    {
        qbr_AucotecExchange exchange;
        return exchange.exportObjects();
    }
    int runImport()
    {
        qbr_AucotecExchange exchange;
        return exchange.importObjects();
    }
    std::string exported(const char* name) const { return withNames(readFile(exchangeFile(name))); }
};

TEST_F(AucotecRuns, ExportOffersTheNewAndChangedObjectsOfEachType)
{
    writeDefinitions(kExportDefinitions);

    // A first export: every object is new; the types come in the order of
    // their codes.
    EXPECT_EQ(runExport(), 1);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].title, L"TITLE_SELECT_OBJECTS_AUCOEXPORTZEL-PIPE");
    EXPECT_EQ(sorted(dialogs.shown[0].rows), pipes());
    EXPECT_EQ(sorted(dialogs.shown[0].preselected), pipes());
    EXPECT_EQ(dialogs.shown[0].columns, L"DESCRIPTION;COUNT");
    EXPECT_EQ(dialogs.shown[1].title, L"TITLE_SELECT_OBJECTS_AUCOEXPORTZEL-PLNT");
    EXPECT_EQ(dialogs.shown[1].preselected, List{PL});
    EXPECT_EQ(exported("plants.txt"), "<PL>;Water plant\r\n");
    const std::string firstPipes = exported("pipes.txt");
    EXPECT_EQ(std::count(firstPipes.begin(), firstPipes.end(), '\n'), 3);
    // The user is told what was written (the key stands for its text here).
    EXPECT_EQ(dialogs.told, std::vector<std::wstring>{L"INFO_AUCOTEC_EXPORTED"});

    // Nothing changed: nothing preselected; OK without a choice still
    // writes every object of the type.
    dialogs.shown.clear();
    dialogs.answers = {acceptNone(), acceptNone()};
    runExport();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[0].preselected.empty());
    EXPECT_TRUE(dialogs.shown[1].preselected.empty());
    EXPECT_EQ(exported("pipes.txt"), firstPipes);

    // A changed object is preselected; the file then holds what was chosen.
    set(P2, "COUNT", L"6");
    dialogs.shown.clear();
    dialogs.answers = {accept(), decline()};
    runExport();
    EXPECT_EQ(dialogs.shown[0].preselected, List{P2});
    EXPECT_EQ(exported("pipes.txt"), "<P2>;Return line;6\r\n");
}

TEST_F(AucotecRuns, DecliningAnExportTableStopsTheExportThere)
{
    writeDefinitions(kExportDefinitions);
    writeFile(exchangeFile("plants.txt"), "old plants\r\n");
    writeFile(exchangeFile("pipes.txt"), "old pipes\r\n");
    dialogs.answers = {accept(), decline()};
    runExport();
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_NE(exported("pipes.txt"), "old pipes\r\n");
    EXPECT_EQ(exported("plants.txt"), "old plants\r\n");

    EXPECT_EQ(dialogs.told, std::vector<std::wstring>{L"INFO_AUCOTEC_EXPORTED"}) << "the file written is told";

    dialogs.shown.clear();
    dialogs.told.clear();
    dialogs.answers = {decline()};
    set(P1, "COUNT", L"9");
    const std::string before = exported("pipes.txt");
    runExport();
    EXPECT_EQ(dialogs.shown.size(), 1u);  // the plants are not offered any more
    EXPECT_EQ(exported("pipes.txt"), before);
    EXPECT_EQ(exported("plants.txt"), "old plants\r\n");
    EXPECT_TRUE(dialogs.told.empty()) << "the user declined: nothing to tell";
}

TEST_F(AucotecRuns, WithoutAnExportDefinitionOrWithoutAUserNothingIsWritten)
{
    writeDefinitions(kImportDefinitions);
    runExport();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(std::filesystem::is_empty(exchangeFolder()));
    EXPECT_EQ(dialogs.told, std::vector<std::wstring>{L"INFO_AUCOTEC_NO_EXPORT_TYPES"}) << "the user is told why";

    // Export types the project has no objects of: told so, nothing written.
    writeDefinitions("AUCOEXPOZEL-VALV;DESCRIPTION;valves.txt\n");
    newManager();
    dialogs.told.clear();
    runExport();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(std::filesystem::is_empty(exchangeFolder()));
    EXPECT_EQ(dialogs.told, std::vector<std::wstring>{L"INFO_AUCOTEC_NOTHING_TO_EXPORT"});

    // No user interface installed: the folder dialog and the tables answer
    // "cancelled".
    writeDefinitions(kExportDefinitions);
    qbr_AucotecInterfaceManager::deleteInstance();
    aucotectest::ScriptedDialogs::uninstallAll();
    runExport();
    runImport();
    EXPECT_TRUE(std::filesystem::is_empty(exchangeFolder()));
    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"Feed line");
}

class AucotecImport : public AucotecRuns {
protected:
    void SetUp() override
    {
        AucotecRuns::SetUp();
        writeDefinitions(kImportDefinitions);
        allowCreation("ZEL-PIPE");
        allowCreation("ZEL-PLNT");
        // New pipes may go under the project, new plants not.
        objects->addLinkType(zel_TokenString("Project;ZEL-PIPE;1:n;STRUCTURE;", ";"));
        zel_ObjectManager::discardSessionTables();
    }
    // The tables of the import with their titles' step and type.
    std::vector<std::wstring> titles() const
    {
        std::vector<std::wstring> list;
        for (const ShownTable& table : dialogs.shown)
            list.push_back(table.title);
        return list;
    }
    const ShownTable* table(const std::wstring& title) const
    {
        for (const ShownTable& shown : dialogs.shown)
            if (shown.title == title)
                return &shown;
        return nullptr;
    }
    bool linkedUnderProject(zel_PropertyObject* object)
    {
        vc_Collection<zel_PropertyObject> found;
        project->collectSubObjects(found, 8 | 4, zel_TypeNumberList(), zel_TypeNumberList());
        return found.find(object) != nullptr;
    }
    List newObjectsOf(const char* type, const List& known)
    {
        List found;
        for (zel_PropertyObject* object : projectObjectsOf(type))
            if (std::find(known.begin(), known.end(), object) == known.end())
                found.push_back(object);
        return found;
    }
};

TEST_F(AucotecImport, ChangedNewAndDeletedObjectsAsConfirmed)
{
    // P1 changed, P2 as it is (the import line layout), a new pipe, E not named;
    // the plants' file brings a new plant and does not name PL.
    writeFile(exchangeFile("pipes_in.txt"), withLoids("<P1>;Feed line changed;4\n"
                                                      "<P2>;Return line;5\n"
                                                      ";New pipe;9\n"));
    writeFile(exchangeFile("plants_in.txt"), ";New plant\n");
    const List plantsBefore = projectObjectsOf("ZEL-PLNT");
    dialogs.answers = {accept(), accept(), accept(), accept(), acceptNone(), decline()};

    EXPECT_EQ(runImport(), 1);
    EXPECT_EQ(titles(), (std::vector<std::wstring>{
                            L"TITLE_SELECT_OBJECTS_DIFF_AUCOIMPORTZEL-PIPE",
                            L"TITLE_SELECT_OBJECTS_NEW_AUCOIMPORTZEL-PIPE",
                            L"TITLE_SELECT_OBJECTS_DEL_AUCOIMPORTZEL-PIPE",
                            L"TITLE_SELECT_OBJECTS_DIFF_AUCOIMPORTZEL-PLNT",
                            L"TITLE_SELECT_OBJECTS_NEW_AUCOIMPORTZEL-PLNT",
                            L"TITLE_SELECT_OBJECTS_DEL_AUCOIMPORTZEL-PLNT",
                        }));
    const ShownTable& changed = dialogs.shown[0];
    EXPECT_EQ(sorted(changed.rows), pipes());
    EXPECT_EQ(changed.preselected, List{P1});
    EXPECT_EQ(changed.columns, L"P_loid;DESCRIPTION;COUNT");

    // Each line without LOID made one object, of its own file's type only.
    ASSERT_EQ(dialogs.shown[1].rows.size(), 1u);
    zel_PropertyObject* newPipe = dialogs.shown[1].rows[0];
    EXPECT_EQ(std::string(newPipe->type().asChar()), "ZEL-PIPE");
    EXPECT_EQ(valueOf(newPipe, "DESCRIPTION"), L"New pipe");
    EXPECT_EQ(valueOf(newPipe, "COUNT"), L"9");
    ASSERT_EQ(dialogs.shown[4].rows.size(), 1u);
    zel_PropertyObject* newPlant = dialogs.shown[4].rows[0];
    EXPECT_EQ(std::string(newPlant->type().asChar()), "ZEL-PLNT");
    EXPECT_EQ(valueOf(newPlant, "DESCRIPTION"), L"New plant");

    // Offered for deletion: the objects no line names, not the new ones.
    EXPECT_EQ(dialogs.shown[2].rows, List{E});
    EXPECT_EQ(dialogs.shown[5].rows, List{PL});

    // The confirmed changes are made; the new pipe is placed under the
    // project; E is gone, PL (its deletion declined) stays.
    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"Feed line changed");
    EXPECT_EQ(valueOf(P1, "COUNT"), L"4");
    EXPECT_EQ(valueOf(P2, "DESCRIPTION"), L"Return line");
    const List pipesNow = projectObjectsOf("ZEL-PIPE");
    EXPECT_NE(std::find(pipesNow.begin(), pipesNow.end(), newPipe), pipesNow.end());
    EXPECT_EQ(std::find(pipesNow.begin(), pipesNow.end(), static_cast<zel_PropertyObject*>(E)), pipesNow.end());
    EXPECT_TRUE(linkedUnderProject(newPipe));
    EXPECT_EQ(projectObjectsOf("ZEL-PLNT"), plantsBefore);
    // The plant chosen by no one was deleted again.
    EXPECT_FALSE(db->isValidObject(newPlant, true));
}

// An object the object manager may not place under the project (order
// objects never go there) is kept all the same.
TEST_F(AucotecImport, ANewObjectThatMayNotBeLinkedIsKept)
{
    writeDefinitions("AUCOIMPOVCS-ORDR;P_loid.160:DESCRIPTION;orders_in.txt\n");
    allowCreation("VCS-ORDR");
    writeFile(exchangeFile("orders_in.txt"), ";Order\n");
    runImport();
    ASSERT_EQ(titles(), (std::vector<std::wstring>{L"TITLE_SELECT_OBJECTS_DIFF_AUCOIMPORTVCS-ORDR",
                                                   L"TITLE_SELECT_OBJECTS_NEW_AUCOIMPORTVCS-ORDR"}));
    ASSERT_EQ(dialogs.shown[1].rows.size(), 1u);
    zel_PropertyObject* order = dialogs.shown[1].rows[0];
    EXPECT_TRUE(db->isValidObject(order, true));
    EXPECT_EQ(valueOf(order, "DESCRIPTION"), L"Order");
}

TEST_F(AucotecImport, OnlyTheConfirmedObjectsAreTouched)
{
    writeFile(exchangeFile("pipes_in.txt"), withLoids("<P1>;Feed line changed;4\n"
                                                      "<P2>;Return line changed;8\n"
                                                      ";New pipe;9\n"
                                                      ";Second new pipe;10\n"));
    writeFile(exchangeFile("plants_in.txt"), withLoids("<PL>;Water plant\n"));
    // Changed: P2 only of the two preselected; new: the first one only;
    // deletion: declined. The plants' tables: no change preselected, nothing
    // new, nothing to delete.
    dialogs.answers = {acceptOnly({P2}),
                       aucotectest::TableAnswer{true, [](const ShownTable& t) { return List{t.rows.at(0)}; }},
                       decline()};
    const List before = projectObjectsOf("ZEL-PIPE");
    runImport();
    ASSERT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(sorted(dialogs.shown[0].preselected), sorted({P1, P2}));
    EXPECT_EQ(dialogs.shown[1].rows.size(), 2u);
    EXPECT_TRUE(dialogs.shown[3].preselected.empty());  // the plant's line equals its values

    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"Feed line");
    EXPECT_EQ(valueOf(P2, "DESCRIPTION"), L"Return line changed");
    const List added = newObjectsOf("ZEL-PIPE", before);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(valueOf(added[0], "DESCRIPTION"), L"New pipe");
    EXPECT_NE(std::find(projectObjectsOf("ZEL-PIPE").begin(), projectObjectsOf("ZEL-PIPE").end(),
                        static_cast<zel_PropertyObject*>(E)),
              projectObjectsOf("ZEL-PIPE").end());
}

TEST_F(AucotecImport, DeclinedNewObjectsDoNotStay)
{
    writeFile(exchangeFile("pipes_in.txt"), ";New pipe;9\n;Another;3\n");
    writeFile(exchangeFile("plants_in.txt"), withLoids("<PL>;Water plant\n"));
    dialogs.answers = {accept(), decline(), decline()};
    runImport();
    ASSERT_GE(dialogs.shown.size(), 2u);
    const List offered = dialogs.shown[1].rows;
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_TRUE(newObjectsOf("ZEL-PIPE", {P1, P2, E}).empty());
    ow_Database* database = db;
    for (zel_PropertyObject* object : offered)
        EXPECT_FALSE(database->isValidObject(object, true));
}

// An object chosen in the table of changes and then deleted by the deletion
// step is not changed afterwards; the named ones are.
TEST_F(AucotecImport, AChosenObjectDeletedLaterIsNotChanged)
{
    writeFile(exchangeFile("pipes_in.txt"), withLoids("<P1>;Feed line changed;4\n<P2>;Return line;5\n"));
    writeFile(exchangeFile("plants_in.txt"), withLoids("<PL>;Water plant\n"));
    dialogs.answers = {acceptOnly({E, P1}), accept()};
    runImport();
    ASSERT_GE(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].title, L"TITLE_SELECT_OBJECTS_DEL_AUCOIMPORTZEL-PIPE");
    EXPECT_FALSE(db->isValidObject(E, true));
    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"Feed line changed");
}

// A type whose import file cannot be read says nothing about its objects:
// they are not offered for deletion. Blank lines are no new objects.
TEST_F(AucotecImport, AMissingFileDeletesNothingAndBlankLinesMakeNothing)
{
    writeFile(exchangeFile("pipes_in.txt"), withLoids("<P1>;Feed line;3\n\n;;\n  \n"));
    runImport();
    EXPECT_EQ(titles(), (std::vector<std::wstring>{
                            L"TITLE_SELECT_OBJECTS_DIFF_AUCOIMPORTZEL-PIPE",
                            L"TITLE_SELECT_OBJECTS_DEL_AUCOIMPORTZEL-PIPE",
                            L"TITLE_SELECT_OBJECTS_DIFF_AUCOIMPORTZEL-PLNT",
                        }));
    EXPECT_TRUE(dialogs.shown[0].preselected.empty());
    EXPECT_EQ(sorted(dialogs.shown[1].rows), sorted({P2, E}));
    EXPECT_EQ(projectObjectsOf("ZEL-PLNT"), List{PL});
}

// A first import of a type the project has no object of yet makes its new
// objects all the same.
TEST_F(AucotecImport, NewObjectsOfATypeWithoutObjectsYet)
{
    writeDefinitions("AUCOIMPOZEL-AREA;P_loid.160:DESCRIPTION;areas_in.txt\n");
    allowCreation("ZEL-AREA");
    writeFile(exchangeFile("areas_in.txt"), ";First area\n");
    runImport();
    EXPECT_EQ(titles(), (std::vector<std::wstring>{L"TITLE_SELECT_OBJECTS_DIFF_AUCOIMPORTZEL-AREA",
                                                   L"TITLE_SELECT_OBJECTS_NEW_AUCOIMPORTZEL-AREA"}));
    ASSERT_EQ(dialogs.shown[1].rows.size(), 1u);
    EXPECT_EQ(valueOf(dialogs.shown[1].rows[0], "DESCRIPTION"), L"First area");
}

TEST_F(AucotecImport, ColumnTitlesAreTheLabelsOfTheFirstRow)
{
    qbr_AucotecExchange exchange;
    zel_UcTokenString titles;
    const zel_TokenString columns("DESCRIPTION;NO_SUCH;P_name", ";");
    exchange.columnTitles(titles, columns, nullptr);
    EXPECT_EQ(std::wstring(titles.asWChar() ? titles.asWChar() : L""), L"");
    exchange.columnTitles(titles, columns, P1);
    EXPECT_EQ(titles.wordNumber(), 3);
    EXPECT_EQ(std::wstring(titles.word(1).asWChar()), L"NO_SUCH");
}

}  // namespace aucotec_runs_test
