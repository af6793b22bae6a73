// The project's top-level objects over all types (list A empty) through the store's link marks: the selection
// reads only the objects without a composite or structure major, and finds what the road of a listed type
// list finds when the list holds every type the objects have (which looks at every object and its majors), by
// walk and by query, with the changes of the session counted and in an old file upgraded in place.

#include "project_test_support.h"

#include "PDOM.h"
#include "PLink.h"
#include "engine/link_mark.h"
#include "engine/session.h"
#include "ow_Database.h"
#include "ow_TypeMaster.h"
#include "zel_CadDrawing.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kStructureKind = ow_LinkKind::STRUCTURE;
constexpr int kCompositeKind = ow_LinkKind::COMPOSITE;

std::vector<odb::Loid> sortedLoids(const vc_Collection<zel_PropertyObject>& objects)
{
    std::vector<odb::Loid> loids;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        loids.push_back(PLink(objects.at(i)).loid());
    std::sort(loids.begin(), loids.end());
    return loids;
}

// A unit holds a pump with a motor as its part; a pipe stands alone; a note holds a loose pipe; another
// project holds a rack.
class ProjectTopMarksTest : public projecttest::ProjectTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        other = newProject();
        unit = world("ZEL-UNIT");
        pump = world("ZEL-PUMP");
        motor = world("ZEL-MOTR");
        pipe = world("ZEL-PIPE");
        note = world("ZEL-NOTE");
        loosePipe = world("ZEL-PIPE");
        rack = worldIn(other, "ZEL-RACK");
        ASSERT_EQ(unit->addSubObject(pump, kStructureKind), 1);
        ASSERT_EQ(pump->addSubObject(motor, kCompositeKind), 1);
        ASSERT_EQ(note->addSubObject(loosePipe, kStructureKind), 1);
        if (GetParam())
            setting.emplace("SELECT_ON_WOCOUNT", "1");
        db->commit();
        project->resetSelectionDecision();
    }

    // The selection over all types, through the marks.
    std::vector<odb::Loid> overAllTypes()
    {
        vc_Collection<zel_PropertyObject> result;
        project->selectWorldObjects(zel_TypeNumberList(), zel_TypeNumberList(), result);
        return sortedLoids(result);
    }
    // The same question through the road of a type list: every type the objects of the database have.
    std::vector<odb::Loid> overEveryTypeListed()
    {
        vc_Collection<zel_PropertyObject> result;
        project->selectWorldObjects(
            types({"ZEL-UNIT", "ZEL-PUMP", "ZEL-MOTR", "ZEL-PIPE", "ZEL-NOTE", "ZEL-RACK", "ZEL-AREA", "CadDrawing"}),
            zel_TypeNumberList(), result);
        return sortedLoids(result);
    }
    static std::vector<odb::Loid> loidsOf(std::initializer_list<zel_PropertyObject*> objects)
    {
        std::vector<odb::Loid> loids;
        for (zel_PropertyObject* object : objects)
            loids.push_back(PLink(object).loid());
        std::sort(loids.begin(), loids.end());
        return loids;
    }
    zel_CadDrawing* drawing()
    {
        auto* made = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        project->addWorldObject(made);
        return made;
    }
    // A graphic of the object, in the drawing when one is given.
    static void showIn(zel_WorldObject* object, zel_CadDrawing* in)
    {
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
        object->addObjectGraphic(graphic);
        if (in)
            in->addXCadObject(graphic);
    }

    zel_Project* other = nullptr;
    zel_WorldObject *unit, *pump, *motor, *pipe, *note, *loosePipe, *rack;
    std::optional<wintest::ScopedEnv> setting;
};

TEST_P(ProjectTopMarksTest, FindsWhatTheListedRoadFindsAfterEachChange)
{
    ASSERT_EQ(overAllTypes(), loidsOf({unit, pipe, note}));
    struct Step {
        const char* name;
        std::function<void()> change;
        std::function<std::vector<odb::Loid>()> expected;
    };
    zel_CadDrawing* sheet = nullptr;
    zel_CadDrawing* detail = nullptr;
    zel_WorldObject* shown = nullptr;
    const Step steps[] = {
        {"the pipe filed under a major of another project, which takes it in",
         [&] { ASSERT_EQ(rack->addSubObject(pipe, kStructureKind), 1); },
         [&] {
             return loidsOf({unit, note});
         }},
        {"the pipe unfiled and taken back",
         [&] {
             ASSERT_EQ(rack->removeSubObject(pipe, kStructureKind), 1);
             project->addWorldObject(pipe);
         },
         [&] {
             return loidsOf({unit, pipe, note});
         }},
        {"the loose pipe refiled from the note to the unit",
         [&] {
             ASSERT_EQ(note->removeSubObject(loosePipe, kStructureKind), 1);
             ASSERT_EQ(unit->addSubObject(loosePipe, kStructureKind), 1);
         },
         [&] {
             return loidsOf({unit, pipe, note});
         }},
        {"the motor's composite major unlinked", [&] { ASSERT_EQ(pump->removeSubObject(motor, kCompositeKind), 1); },
         [&] {
             return loidsOf({unit, pipe, note, motor});
         }},
        {"the unit deleted: what it held stands at the top", [&] { delete unit; },
         [&] {
             return loidsOf({pump, pipe, note, motor, loosePipe});
         }},
        {"a drawing under a drawing, and an object shown in one",
         [&] {
             sheet = drawing();
             detail = drawing();
             ASSERT_EQ(sheet->addSubObject(detail, kStructureKind), 1);
             shown = world("ZEL-AREA");
             showIn(shown, sheet);
         },
         // The walk lets a drawing filed only under drawings stand at the top; the query does not.
         [&] {
             return GetParam() ? loidsOf({pump, pipe, note, motor, loosePipe, sheet})
                               : loidsOf({pump, pipe, note, motor, loosePipe, sheet, detail});
         }},
        {"a graphic in no drawing", [&] { showIn(pipe, nullptr); },
         [&] {
             return GetParam() ? loidsOf({pump, pipe, note, motor, loosePipe, sheet})
                               : loidsOf({pump, pipe, note, motor, loosePipe, sheet, detail});
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // The session's changes before the commit, then the stored rows' marks after it.
        EXPECT_EQ(overAllTypes(), step.expected());
        EXPECT_EQ(overEveryTypeListed(), step.expected());
        db->commit();
        project->resetSelectionDecision();
        EXPECT_EQ(overAllTypes(), step.expected());
        EXPECT_EQ(overEveryTypeListed(), step.expected());
    }
}

// With everything out of memory, the selection over all types reads the project, its type masters and the
// objects it shows, not the objects below them.
TEST_P(ProjectTopMarksTest, ReadsOnlyTheObjectsWithoutMajors)
{
    std::vector<zel_WorldObject*> parts;
    for (int i = 0; i < 200; ++i) {
        parts.push_back(world("ZEL-PIPE"));
        ASSERT_EQ(unit->addSubObject(parts.back(), kStructureKind), 1);
    }
    db->commit();
    const odb::Loid projectLoid = PLink(project).loid();
    const std::vector<odb::Loid> expected = loidsOf({unit, pipe, note});
    // The project's objects and type masters out of memory.
    std::vector<odb::Loid> released;
    vc_Collection<zel_PropertyObject> all;
    project->getWorldObjects(all);
    for (std::uint32_t i = 0; i < all.count(); ++i)
        released.push_back(PLink(all.at(i)).loid());
    for (ow_TypeMaster* master : projecttest::mastersOf(project))
        released.push_back(PLink(master).loid());
    for (odb::Loid l : released)
        PLink::fromLoid(l).releaseobj();
    ASSERT_FALSE(PLink::fromLoid(expected.front()).is_pinned());
    project = PLink::fromLoid(projectLoid).as<zel_Project>();
    project->resetSelectionDecision();
    odb::Session& session = odb::Session::require();
    const odb::Session::ReadCounts before = session.readCounts();
    EXPECT_EQ(overAllTypes(), expected);
    const odb::Session::ReadCounts after = session.readCounts();
    const std::uint64_t reads = after.faults - before.faults + after.groupObjects - before.groupObjects;
    // The type masters (five types), the three objects shown and what the engine needs to judge them;
    // the 200 pipes below the unit, the pump and the motor are not read.
    EXPECT_LT(reads, 40u) << "faults " << after.faults - before.faults << ", grouped "
                          << after.groupObjects - before.groupObjects;
}

// A program that leaves its database open with changes commits them when it ends, from the database manager's
// static destructor; the rows it writes then still get their marks (the marks' own statics must outlive it).
TEST_P(ProjectTopMarksTest, ChangesLeftOpenAtExitAreStoredWithTheirMarks)
{
    const std::string file = root() + "/plant.def/db.sqlite";
    auto counts = [&file] {
        sqlite3* raw = nullptr;
        std::pair<int, int> rowsAndUnmarked{-1, -1};
        if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(raw, "SELECT count(*), count(*) - count(mark) FROM obj", -1, &st, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                rowsAndUnmarked = {sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)};
            sqlite3_finalize(st);
        }
        sqlite3_close(raw);
        return rowsAndUnmarked;
    };
    const std::pair<int, int> before = counts();
    ASSERT_EQ(before.second, 0);
    EXPECT_EXIT(
        {
            world("ZEL-PIPE");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::pair<int, int> after = counts();
    EXPECT_GT(after.first, before.first) << "the changes left open were not stored";
    EXPECT_EQ(after.second, 0) << "rows written at exit without marks";
}

// A file of the format before the marks: opened again, its rows get their marks and the selection finds the
// same objects; rows whose marks are not known (written by a program without the marks) are looked at all the
// same, and get marks at the next open.
TEST_P(ProjectTopMarksTest, AnOldFileIsUpgradedAndUnknownMarksAreLookedAt)
{
    const odb::Loid projectLoid = PLink(project).loid();
    const std::vector<odb::Loid> expected = loidsOf({unit, pipe, note});
    const std::string file = root() + "/plant.def/db.sqlite";
    auto sql = [&](const char* statement) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, statement, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
    };
    auto countOf = [&](const char* statement) {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(raw, statement, -1, &st, nullptr), SQLITE_OK);
        const long n = sqlite3_step(st) == SQLITE_ROW ? long(sqlite3_column_int64(st, 0)) : -1;
        sqlite3_finalize(st);
        sqlite3_close(raw);
        return n;
    };
    auto reopen = [&] {
        db->closeSession(false);
        db->openSession();
        ASSERT_TRUE(db->isSessionOpen());
        project = PLink::fromLoid(projectLoid).as<zel_Project>();
        project->resetSelectionDecision();
    };
    const long free = countOf("SELECT count(*) FROM obj WHERE mark=1");
    EXPECT_GE(free, 5);  // the three objects shown, the rack and the projects (which have no majors)
    struct Case {
        const char* name;
        const char* change;
        bool reopened;
    };
    const Case cases[] = {
        {"a file of format 3",
         "DROP INDEX obj_mark; ALTER TABLE obj DROP COLUMN mark; UPDATE meta SET value=3 WHERE key='format';"
         "DELETE FROM meta WHERE key='link_mark';",
         true},
        {"marks of another declaration", "UPDATE obj SET mark=1; UPDATE meta SET value='x' WHERE key='link_mark';",
         true},
        {"marks not known, left so", "UPDATE obj SET mark=NULL;", false},
        {"marks not known, and noted", "UPDATE obj SET mark=NULL; INSERT INTO meta VALUES('link_mark_gaps', '1');",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->closeSession(false);
        sql(c.change);
        db->openSession();
        ASSERT_TRUE(db->isSessionOpen());
        project = PLink::fromLoid(projectLoid).as<zel_Project>();
        project->resetSelectionDecision();
        EXPECT_EQ(overAllTypes(), expected);
        EXPECT_EQ(overEveryTypeListed(), expected);
        if (c.reopened) {
            // Made at the open: the rows not of the kind 0, the index holding the objects without majors (and
            // the projects, which have none).
            EXPECT_EQ(countOf("SELECT count(*) FROM obj WHERE mark IS NULL"), 0);
            EXPECT_EQ(countOf("SELECT count(*) FROM obj WHERE mark=1"), free);
            EXPECT_EQ(countOf("SELECT count(*) FROM meta WHERE key='link_mark_gaps'"), 0);
        }
        reopen();
        EXPECT_EQ(overAllTypes(), expected);
    }
}

// A commit over two databases writes the second one's rows through its intent, applied after the decision: the
// marks follow the rows there as in a commit of one database.
TEST_P(ProjectTopMarksTest, MarksFollowTheRowsOfACommitOverTwoDatabases)
{
    auto marksIn = [&](const std::string& database) {
        const std::string file = root() + "/" + database.substr(0, database.find('@')) + "/db.sqlite";
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK) << file;
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(
            sqlite3_prepare_v2(raw, "SELECT loid, mark FROM obj WHERE mark IS NOT 0 ORDER BY loid", -1, &st, nullptr),
            SQLITE_OK);
        std::vector<std::pair<odb::Loid, int>> marks;
        while (sqlite3_step(st) == SQLITE_ROW)
            marks.emplace_back(odb::Loid(sqlite3_column_int64(st, 0)),
                               sqlite3_column_type(st, 1) == SQLITE_NULL ? -1 : sqlite3_column_int(st, 1));
        sqlite3_finalize(st);
        sqlite3_close(raw);
        return marks;
    };
    const std::string here = db->definitionDbName().asChar();
    const std::string there = db->articleDbName().asChar();
    ASSERT_FALSE(there.empty());
    ASSERT_NE(here, there);
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(there.c_str())));
    auto* far = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-PIPE"), 2);
    auto* farPart = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-MOTR"), 2);
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(here.c_str())));
    ASSERT_EQ(far->addSubObject(farPart, kCompositeKind), 1);
    // Changes in both databases: the pipe of this one filed under the unit, the far pipe given a graphic.
    ASSERT_EQ(unit->addSubObject(pipe, kStructureKind), 1);
    showIn(far, nullptr);
    db->commit();
    const odb::Loid farLoid = PLink(far).loid();
    const auto thereMarks = marksIn(there);
    EXPECT_NE(std::find(thereMarks.begin(), thereMarks.end(), std::pair<odb::Loid, int>(farLoid, 2)), thereMarks.end());
    for (const auto& [loid, mark] : thereMarks)
        EXPECT_NE(loid, PLink(farPart).loid()) << "a part's row is marked " << mark;
    const auto hereMarks = marksIn(here);
    for (const auto& [loid, mark] : hereMarks)
        EXPECT_NE(loid, PLink(pipe).loid()) << "a filed object's row is marked " << mark;
    EXPECT_EQ(overAllTypes(), loidsOf({unit, note}));
    // And unfiled again through the same road.
    ASSERT_EQ(unit->removeSubObject(pipe, kStructureKind), 1);
    ASSERT_EQ(far->removeSubObject(farPart, kCompositeKind), 1);
    db->commit();
    const auto again = marksIn(there);
    EXPECT_NE(std::find(again.begin(), again.end(), std::pair<odb::Loid, int>(PLink(farPart).loid(), 1)), again.end());
    EXPECT_EQ(overAllTypes(), loidsOf({unit, pipe, note}));
}

// Many objects made and committed at once are written many rows to a statement, each with the mark of its own
// bytes; changed afterwards, each row's mark follows its new bytes: free, filed (0) and only shown (doubtful).
TEST_P(ProjectTopMarksTest, EachRowOfALargeCommitCarriesTheMarkOfItsOwnBytes)
{
    const std::string file = root() + "/plant.def/db.sqlite";
    auto storedMarks = [&file] {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(raw, "SELECT loid, mark FROM obj", -1, &st, nullptr), SQLITE_OK);
        std::map<odb::Loid, int> marks;
        while (sqlite3_step(st) == SQLITE_ROW)
            marks[odb::Loid(sqlite3_column_int64(st, 0))] =
                sqlite3_column_type(st, 1) == SQLITE_NULL ? -1 : sqlite3_column_int(st, 1);
        sqlite3_finalize(st);
        sqlite3_close(raw);
        return marks;
    };
    enum Kind { Free, Filed, Shown };
    std::vector<std::pair<zel_WorldObject*, Kind>> made;
    for (int k = 0; k < 100; ++k) {
        const Kind kind = Kind(k % 3);
        zel_WorldObject* object = world(k % 2 ? "ZEL-PIPE" : "ZEL-PUMP");
        if (kind == Filed) {
            ASSERT_EQ(unit->addSubObject(object, k % 4 ? kStructureKind : kCompositeKind), 1);
        }
        if (kind == Shown)
            showIn(object, nullptr);
        made.emplace_back(object, kind);
    }
    db->commit();
    const int expected[] = {odb::kMarkFree, odb::kMarkSet, odb::kMarkDoubtful};
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::map<odb::Loid, int> marks = storedMarks();
        for (const auto& [object, kind] : made) {
            const auto found = marks.find(PLink(object).loid());
            ASSERT_NE(found, marks.end());
            EXPECT_EQ(found->second, expected[kind]) << "object " << PLink(object).loid() << " of kind " << kind;
        }
    };
    check("made");
    // Each changed to the next kind: the free ones filed, the filed ones freed and shown, the shown ones left
    // shown and filed under the note.
    for (std::size_t k = 0; k < made.size(); ++k) {
        auto& [object, kind] = made[k];
        if (kind == Free) {
            ASSERT_EQ(note->addSubObject(object, kStructureKind), 1);
            kind = Filed;
        } else if (kind == Filed) {
            ASSERT_EQ(unit->removeSubObject(object, k % 4 ? kStructureKind : kCompositeKind), 1);
            showIn(object, nullptr);
            kind = Shown;
        } else {
            ASSERT_EQ(note->addSubObject(object, kStructureKind), 1);
            kind = Filed;
        }
    }
    db->commit();
    check("changed");
}

INSTANTIATE_TEST_SUITE_P(WalkAndQuery, ProjectTopMarksTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Query" : "Walk"; });

}  // namespace
