// The project's object collection: its top-level world objects chosen by a walk over the type masters or by
// one database query per type master, the shortcut that answers a whole-project walk from the type masters,
// and the lists of its world objects.

#include "project_test_support.h"

#include "PLink.h"
#include "engine/session.h"
#include "engine/work_pool.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_TypeManager.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using projecttest::objectsOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

const auto kCollectionCheckManager = SCHEMA_MEMBER(zel_Project, pCheckPrjMgr);

constexpr int kStructureKind = ow_LinkKind::STRUCTURE;
constexpr int kCompositeKind = ow_LinkKind::COMPOSITE;

// The LOIDs of what a walk found, sorted: walks that agree on the set agree here whatever their order.
std::vector<odb::Loid> loidsOf(const vc_Collection<zel_PropertyObject>& objects)
{
    std::vector<odb::Loid> loids;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        loids.push_back(PLink(objects.at(i)).loid());
    std::sort(loids.begin(), loids.end());
    return loids;
}

// A unit holds a pump, which has a motor as its part; a pipe stands alone; a second pipe is filed under a
// note whose type is not asked for, and a tag hangs under the pump.
class ProjectCollectionTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        unit = world("ZEL-UNIT");
        pump = world("ZEL-PUMP");
        motor = world("ZEL-MOTR");
        pipe = world("ZEL-PIPE");
        note = world("ZEL-NOTE");
        loosePipe = world("ZEL-PIPE");
        tag = world("ZEL-TAG");
        ASSERT_EQ(unit->addSubObject(pump, kStructureKind), 1);
        ASSERT_EQ(pump->addSubObject(motor, kCompositeKind), 1);
        ASSERT_EQ(note->addSubObject(loosePipe, kStructureKind), 1);
        ASSERT_EQ(pump->addSubObject(tag, kStructureKind), 1);
        listed = types({"ZEL-UNIT", "ZEL-PUMP", "ZEL-MOTR", "ZEL-PIPE", "ZEL-TAG"});
    }

    std::vector<zel_PropertyObject*> selected(const zel_TypeNumberList& listA)
    {
        vc_Collection<zel_PropertyObject> result;
        project->selectWorldObjects(listA, zel_TypeNumberList(), result);
        return objectsOf(result);
    }

    void useQueryAbove(const char* threshold)
    {
        setting.emplace("SELECT_ON_WOCOUNT", threshold);
        db->commit();  // the query mode counts stored objects
        project->resetSelectionDecision();
    }

    // The project's structure and composite trees below the listed types, depth first and as the
    // extraction collects them (a level at a time).
    vc_Collection<zel_PropertyObject> collectedDepthFirst()
    {
        vc_Collection<zel_PropertyObject> result;
        project->collectSubObjectsDeep(result, ow_LinkKind::PROJECT | kStructureKind | kCompositeKind, listed,
                                       zel_TypeNumberList(), 0);
        return result;
    }
    vc_Collection<zel_PropertyObject> collectedBySpec()
    {
        vc_Collection<zel_PropertyObject> result;
        project->collectObjectsBySpec(result,
                                      zel_TokenString("x;SUB;PROJECT,STRUCTURE,COMPOSITE;;"
                                                      "ZEL-UNIT,ZEL-PUMP,ZEL-MOTR,ZEL-PIPE,ZEL-TAG",
                                                      ";"),
                                      0);
        return result;
    }
    // The LOIDs collectedBySpec finds on so many worker threads (0: as many
    // as the machine gives), sorted; the result itself must be in address
    // order, each object once.
    std::vector<odb::Loid> collectedBySpecOn(std::size_t threads)
    {
        odb::setWorkerThreads(threads);
        const vc_Collection<zel_PropertyObject> result = collectedBySpec();
        odb::setWorkerThreads(0);
        std::vector<std::uintptr_t> addresses;
        for (std::uint32_t i = 0; i < result.count(); ++i)
            addresses.push_back(reinterpret_cast<std::uintptr_t>(result.at(i)));
        EXPECT_TRUE(std::is_sorted(addresses.begin(), addresses.end()));
        std::vector<odb::Loid> loids = loidsOf(result);
        EXPECT_EQ(std::unique(loids.begin(), loids.end()), loids.end());
        EXPECT_EQ(loids.size(), result.count());
        return loids;
    }

    zel_WorldObject *unit, *pump, *motor, *pipe, *note, *loosePipe, *tag;
    zel_TypeNumberList listed;
    std::optional<wintest::ScopedEnv> setting;
};

// Type masters in the order their types first came, objects in the order they came.
TEST_F(ProjectCollectionTest, WalkYieldsObjectsWithoutMajorsOfTheListedTypes)
{
    EXPECT_THAT(selected(listed), ElementsAre(unit, pipe, loosePipe));
    // Every type: only objects with no major at all.
    EXPECT_THAT(selected(zel_TypeNumberList()), ElementsAre(unit, pipe, note));
}

TEST_F(ProjectCollectionTest, QueryModeGivesTheWalksAnswer)
{
    const std::vector<zel_PropertyObject*> byWalk = selected(listed);
    const std::vector<zel_PropertyObject*> allByWalk = selected(zel_TypeNumberList());
    useQueryAbove("1");
    EXPECT_EQ(selected(listed), byWalk);
    EXPECT_EQ(selected(zel_TypeNumberList()), allByWalk);
}

TEST_F(ProjectCollectionTest, ThresholdMinusOneNeverQueriesAndExactCountWalks)
{
    // A drawing filed under a drawing is top-level for the walk only: the answer tells the modes apart.
    zel_WorldObject* sheet = world("CadDrawing");
    zel_WorldObject* detail = world("CadDrawing");
    ASSERT_EQ(sheet->addSubObject(detail, kStructureKind), 1);
    const zel_TypeNumberList drawings = types({"CadDrawing"});
    EXPECT_THAT(selected(drawings), ElementsAre(sheet, detail));

    useQueryAbove("1");
    EXPECT_THAT(selected(drawings), ElementsAre(sheet));
    useQueryAbove("-1");
    EXPECT_THAT(selected(drawings), ElementsAre(sheet, detail));
    // As many stored world objects as the threshold: still the walk.
    useQueryAbove(std::to_string(10).c_str());  // the nine above and the project
    EXPECT_THAT(selected(drawings), ElementsAre(sheet, detail));
    // One fewer than stored: the query.
    useQueryAbove(std::to_string(9).c_str());
    EXPECT_THAT(selected(drawings), ElementsAre(sheet));
}

// The walk answers from memory what it can and takes the long way for the rest, and the query takes what
// passed from memory where it is: each selection sees the objects as they are now, after a first selection had
// them all in memory.
class ProjectSelectionModeTest : public ProjectCollectionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ProjectSelectionModeTest, SeesMajorsAsTheyAreNow)
{
    if (GetParam())
        useQueryAbove("1");
    db->commit();
    ASSERT_THAT(selected(listed), ElementsAre(unit, pipe, loosePipe));
    struct Step {
        const char* name;
        std::function<void()> change;
        std::function<std::vector<zel_PropertyObject*>()> expected;
    };
    const odb::Loid unitLoid = PLink(unit).loid();
    const Step steps[] = {
        {"the major of the pump out of memory", [&] { PLink::fromLoid(unitLoid).releaseobj(); },
         [&] {
             return std::vector<zel_PropertyObject*>{PLink::fromLoid(unitLoid).as<zel_WorldObject>(), pipe, loosePipe};
         }},
        {"a standalone pipe filed under the unit",
         [&] { ASSERT_EQ(PLink::fromLoid(unitLoid).as<zel_WorldObject>()->addSubObject(pipe, kStructureKind), 1); },
         [&] {
             return std::vector<zel_PropertyObject*>{PLink::fromLoid(unitLoid).as<zel_WorldObject>(), loosePipe};
         }},
        {"the loose pipe's unlisted major made a part of the pump",
         [&] { ASSERT_EQ(pump->addSubObject(note, kCompositeKind), 1); },
         [&] {
             return std::vector<zel_PropertyObject*>{PLink::fromLoid(unitLoid).as<zel_WorldObject>(), loosePipe};
         }},
        {"the loose pipe made a part of a listed object",
         [&] { ASSERT_EQ(motor->addSubObject(loosePipe, kCompositeKind), 1); },
         [&] { return std::vector<zel_PropertyObject*>{PLink::fromLoid(unitLoid).as<zel_WorldObject>()}; }},
        {"the unit deleted: what it held stands at the top",
         [&] { delete PLink::fromLoid(unitLoid).as<zel_WorldObject>(); },
         [&] {
             return std::vector<zel_PropertyObject*>{pump, pipe};
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(selected(listed), step.expected());
    }
}

INSTANTIATE_TEST_SUITE_P(WalkAndQuery, ProjectSelectionModeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Query" : "Walk"; });

TEST_F(ProjectCollectionTest, ObjectsAlreadyInTheResultAreNotAppendedAgain)
{
    vc_Collection<zel_PropertyObject> result;
    result.append(pipe);
    project->selectWorldObjects(listed, zel_TypeNumberList(), result);
    EXPECT_THAT(objectsOf(result), ElementsAre(pipe, unit, loosePipe));
}

TEST_F(ProjectCollectionTest, StructureSubObjectsAreTheTopLevelWithoutAskingForSessions)
{
    vc_Collection<zel_PropertyObject> result;
    project->collectSubObjects(result, ow_LinkKind::PROJECT | kStructureKind | kCompositeKind, listed,
                               zel_TypeNumberList());
    EXPECT_THAT(objectsOf(result), ElementsAre(unit, pipe, loosePipe));
    EXPECT_TRUE((project->*kCollectionCheckManager).is_null());

    result.clear();
    project->collectSubObjects(result, ow_LinkKind::PROJECT | kCompositeKind, listed, zel_TypeNumberList());
    EXPECT_THAT(objectsOf(result), IsEmpty());
}

TEST_F(ProjectCollectionTest, DeepWalkOfTheBenchmarkReachesEverythingBelowTheTopLevel)
{
    vc_Collection<zel_PropertyObject> result;
    project->collectSubObjectsDeep(result, ow_LinkKind::PROJECT | kStructureKind | kCompositeKind, listed,
                                   zel_TypeNumberList(), 0);
    // The note is below nothing listed and not listed itself: out of reach.
    EXPECT_THAT(objectsOf(result),
                UnorderedElementsAreArray(std::vector<zel_PropertyObject*>{unit, pump, motor, tag, pipe, loosePipe}));
}

// The walks take a list's objects in memory at once and read the others: objects released from memory
// midway (and read again as the walk meets them) give the same answer by walk and by query.
TEST_F(ProjectCollectionTest, WalksGiveTheSameAnswerWithPartOfTheObjectsReleased)
{
    db->commit();
    auto deepWalk = [&] {
        vc_Collection<zel_PropertyObject> result;
        project->resetSelectionDecision();
        project->collectSubObjectsDeep(result, ow_LinkKind::PROJECT | kStructureKind | kCompositeKind, listed,
                                       zel_TypeNumberList(), 0);
        return loidsOf(result);
    };
    const std::vector<odb::Loid> everything = deepWalk();
    ASSERT_EQ(everything.size(), 6u);
    const odb::Loid released[] = {PLink(pump).loid(), PLink(tag).loid(), PLink(loosePipe).loid()};
    pump = tag = loosePipe = nullptr;  // their memory goes with the release
    for (const char* threshold : {"-1", "1"}) {
        SCOPED_TRACE(threshold);
        useQueryAbove(threshold);
        for (odb::Loid l : released)
            PLink::fromLoid(l).releaseobj();
        EXPECT_FALSE(PLink::fromLoid(released[0]).is_pinned());
        EXPECT_EQ(deepWalk(), everything);
        for (odb::Loid l : released)
            EXPECT_TRUE(PLink::fromLoid(l).is_pinned());
        EXPECT_EQ(deepWalk(), everything);
    }
}

// A walk for a caller that sorts what it found (collectObjectsBySpec) takes the trees a level at a time; it
// finds what the depth-first walk finds, with an object of another class in the tree (which walks on by its own
// deep walk), an object under two majors, parts below a structure, and part of the objects out of memory.
TEST_F(ProjectCollectionTest, LevelByLevelWalkFindsWhatTheDepthFirstWalkFinds)
{
    auto* group = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
    zel_WorldObject* inGroup = world("ZEL-NOTE");
    zel_WorldObject* onlyInGroup = world("ZEL-NOTE");
    zel_WorldObject* filed = world("ZEL-NOTE");
    zel_WorldObject* part = world("ZEL-NOTE");
    ASSERT_EQ(pump->addSubObject(group, kStructureKind), 1);
    ASSERT_EQ(group->addSubObject(inGroup, kStructureKind), 1);
    ASSERT_EQ(pipe->addSubObject(inGroup, kStructureKind), 1);
    ASSERT_EQ(group->addSubObject(onlyInGroup, kStructureKind), 1);
    ASSERT_EQ(tag->addSubObject(filed, kStructureKind), 1);
    ASSERT_EQ(filed->addSubObject(part, kCompositeKind), 1);
    db->commit();
    auto depthFirst = [&] { return loidsOf(collectedDepthFirst()); };
    auto levelByLevel = [&] { return loidsOf(collectedBySpec()); };
    const std::vector<odb::Loid> expected = depthFirst();
    std::vector<odb::Loid> made;
    for (PObject* object : std::initializer_list<PObject*>{unit, pump, motor, tag, pipe, loosePipe, group, inGroup,
                                                           onlyInGroup, filed, part})
        made.push_back(PLink(object).loid());
    std::sort(made.begin(), made.end());
    ASSERT_EQ(expected, made);
    EXPECT_EQ(levelByLevel(), expected);

    // Out of memory: objects of types the selection does not read (the group, the objects below it, a part),
    // while every listed object stays in memory, so nothing reads them ahead: the walk meets links whose objects
    // are not in memory and reads them as it meets them.
    for (PObject* object : std::initializer_list<PObject*>{group, inGroup, onlyInGroup, part})
        PLink(object).releaseobj();
    group = nullptr;
    inGroup = onlyInGroup = part = nullptr;  // their memory went with the release
    EXPECT_EQ(levelByLevel(), expected);
    EXPECT_EQ(depthFirst(), expected);
}

// A level wider than the walk looks up at once: hundreds of notes under the tag, each with a part, an object
// under two notes far apart in the level, and parts out of memory here and there (their lists go the object's own
// way in the middle of a batch). The level walk finds what the depth-first walk finds, each object once.
TEST_F(ProjectCollectionTest, AWideLevelIsWalkedAsDepthFirstWhateverIsInMemory)
{
    constexpr int kNotes = 300;
    std::vector<zel_WorldObject*> notes;
    std::vector<odb::Loid> parts;
    for (int i = 0; i < kNotes; ++i) {
        zel_WorldObject* note = world("ZEL-NOTE");
        zel_WorldObject* part = world("ZEL-NOTE");
        ASSERT_EQ(tag->addSubObject(note, kStructureKind), 1);
        ASSERT_EQ(note->addSubObject(part, kCompositeKind), 1);
        notes.push_back(note);
        parts.push_back(PLink(part).loid());
    }
    zel_WorldObject* shared = world("ZEL-NOTE");
    ASSERT_EQ(notes[2]->addSubObject(shared, kStructureKind), 1);
    ASSERT_EQ(notes[kNotes - 3]->addSubObject(shared, kStructureKind), 1);
    db->commit();
    auto depthFirst = [&] { return loidsOf(collectedDepthFirst()); };
    auto levelByLevel = [&] { return collectedBySpecOn(0); };
    const std::vector<odb::Loid> expected = depthFirst();
    ASSERT_EQ(expected.size(), 6u + 2 * kNotes + 1);  // the fixture's six listed objects or below them
    EXPECT_EQ(levelByLevel(), expected);
    for (std::size_t i = 1; i < parts.size(); i += 37)
        PLink::fromLoid(parts[i]).releaseobj();
    PLink(shared).releaseobj();
    shared = nullptr;  // its memory went with the release
    EXPECT_EQ(levelByLevel(), expected);
    EXPECT_EQ(depthFirst(), expected);
}

// A top level wider than the walk takes at once: hundreds of loose pipes, leaves and pipes with lists mixed, one
// list holding an object of another class, and a part out of memory. Each batch of the top level gives the next
// level its lists; the level walk finds what the depth-first walk finds, each object once.
TEST_F(ProjectCollectionTest, AWideTopLevelIsWalkedAsDepthFirst)
{
    constexpr int kPipes = 700;
    std::vector<odb::Loid> parts;
    zel_WorldObject* shared = world("ZEL-NOTE");
    for (int i = 0; i < kPipes; ++i) {
        zel_WorldObject* top = world("ZEL-PIPE");
        if (i % 3 == 0) {
            zel_WorldObject* part = world("ZEL-NOTE");
            ASSERT_EQ(top->addSubObject(part, kCompositeKind), 1);
            parts.push_back(PLink(part).loid());
        }
        if (i % 250 == 7) {
            ASSERT_EQ(top->addSubObject(shared, kStructureKind), 1);
        }
        if (i == 400) {
            auto* group = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
            ASSERT_EQ(top->addSubObject(group, kStructureKind), 1);
            ASSERT_EQ(group->addSubObject(world("ZEL-NOTE"), kStructureKind), 1);
        }
    }
    db->commit();
    auto depthFirst = [&] { return loidsOf(collectedDepthFirst()); };
    auto levelByLevel = [&] { return collectedBySpecOn(0); };
    const std::vector<odb::Loid> expected = depthFirst();
    // The fixture's six, the pipes, their parts, the shared note, the group and its note.
    ASSERT_EQ(expected.size(), 6u + kPipes + parts.size() + 3);
    EXPECT_EQ(levelByLevel(), expected);
    PLink::fromLoid(parts[parts.size() / 2]).releaseobj();
    EXPECT_EQ(levelByLevel(), expected);
    EXPECT_EQ(depthFirst(), expected);
}

// Levels and a result large enough to be walked and sorted on the worker pool: thousands of notes under the tag,
// each with parts, objects under two notes far apart (claimed by two parts of a level at once), an object of another
// class in the wide level, and parts out of memory here and there (their lists go the object's own way in the
// middle of a part). On four threads the walk finds what it finds on one and what the depth-first walk finds,
// each object once, in address order; so does a walk that has no mark of its own (its objects kept in a set).
TEST_F(ProjectCollectionTest, LargeLevelsWalkedOnThePoolFindWhatOneThreadFinds)
{
    constexpr int kNotes = 4500;
    constexpr int kPartsEach = 3;
    std::vector<zel_WorldObject*> notes;
    std::vector<odb::Loid> parts;
    for (int i = 0; i < kNotes; ++i) {
        zel_WorldObject* note = world("ZEL-NOTE");
        ASSERT_EQ(tag->addSubObject(note, kStructureKind), 1);
        for (int j = 0; j < kPartsEach; ++j) {
            zel_WorldObject* part = world("ZEL-NOTE");
            ASSERT_EQ(note->addSubObject(part, kCompositeKind), 1);
            parts.push_back(PLink(part).loid());
        }
        notes.push_back(note);
    }
    zel_WorldObject* shared = world("ZEL-NOTE");
    ASSERT_EQ(notes[3]->addSubObject(shared, kStructureKind), 1);
    ASSERT_EQ(notes[kNotes - 4]->addSubObject(shared, kStructureKind), 1);
    ASSERT_EQ(notes[kNotes / 2]->addSubObject(notes[kNotes - 7], kStructureKind), 1);
    auto* group = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
    ASSERT_EQ(tag->addSubObject(group, kStructureKind), 1);
    ASSERT_EQ(group->addSubObject(world("ZEL-NOTE"), kStructureKind), 1);
    db->commit();

    auto levelByLevel = [&](std::size_t threads) { return collectedBySpecOn(threads); };
    const std::vector<odb::Loid> expected = loidsOf(collectedDepthFirst());
    // The fixture's six, the notes and their parts, the shared note, the group and its note.
    ASSERT_EQ(expected.size(), 6u + kNotes * (1 + kPartsEach) + 3);
    EXPECT_EQ(levelByLevel(1), expected);
    EXPECT_EQ(levelByLevel(4), expected);
    {
        // Both marks taken by walks around this one.
        odb::WalkMarks outer, inner;
        EXPECT_EQ(levelByLevel(4), expected);
    }
    for (std::size_t i = 5; i < parts.size(); i += 97)
        PLink::fromLoid(parts[i]).releaseobj();
    PLink(shared).releaseobj();
    shared = nullptr;  // its memory went with the release
    EXPECT_EQ(levelByLevel(4), expected);
    EXPECT_EQ(levelByLevel(1), expected);
}

// Thousands of candidates, most of them at the top: their look-up, their judging (masters' lists judged where they
// lie) and the walk's first level go on the worker pool. On one thread and on four, each mode selects what the
// walk selects on one thread, in the same order, and the extraction finds what the depth-first walk finds; so it
// does with both walk marks taken (the first level then taken on the caller), with candidates out of memory (read
// back in one group read) and after a candidate was deleted.
TEST_F(ProjectCollectionTest, ManyCandidatesSelectedAndWalkedOnThePoolAsOnOneThread)
{
    constexpr int kPipes = 33000;  // more candidates than the selection looks up on one thread
    std::vector<odb::Loid> pipes;
    for (int i = 0; i < kPipes; ++i) {
        zel_WorldObject* top = world("ZEL-PIPE");
        if (i % 7 == 2) {
            ASSERT_EQ(unit->addSubObject(top, kStructureKind), 1);
        } else if (i % 11 == 1) {
            ASSERT_EQ(motor->addSubObject(top, kCompositeKind), 1);
        } else if (i % 5 == 0) {
            ASSERT_EQ(top->addSubObject(world("ZEL-NOTE"), kCompositeKind), 1);
        } else if (i % 13 == 3) {
            ASSERT_EQ(note->addSubObject(top, kStructureKind), 1);  // a major of a type not listed
        }
        pipes.push_back(PLink(top).loid());
    }
    db->commit();

    auto inOrder = [](const std::vector<zel_PropertyObject*>& objects) {
        std::vector<odb::Loid> loids;
        for (zel_PropertyObject* object : objects)
            loids.push_back(PLink(object).loid());
        return loids;
    };
    auto selectedOn = [&](std::size_t threads, const zel_TypeNumberList& listA) {
        odb::setWorkerThreads(threads);
        const std::vector<odb::Loid> loids = inOrder(selected(listA));
        odb::setWorkerThreads(0);
        return loids;
    };
    auto releaseSome = [&](std::size_t from) {
        for (std::size_t i = from; i < pipes.size(); i += 101)
            PLink::fromLoid(pipes[i]).releaseobj();
    };

    useQueryAbove("-1");
    std::vector<odb::Loid> byWalk = selectedOn(1, listed);
    std::vector<odb::Loid> allByWalk = selectedOn(1, zel_TypeNumberList());
    const std::vector<odb::Loid> expected = loidsOf(collectedDepthFirst());
    // The unit, the pipe, the loose pipe and the pipes at the top.
    ASSERT_GT(byWalk.size(), 5000u);
    ASSERT_EQ(expected.size(),
              7u + kPipes + (kPipes + 4) / 5 - (kPipes + 4) / 5 / 7 - (kPipes + 4) / 5 / 11 + (kPipes + 4) / 5 / 77);
    EXPECT_EQ(selectedOn(4, listed), byWalk);
    EXPECT_EQ(collectedBySpecOn(1), expected);
    EXPECT_EQ(collectedBySpecOn(4), expected);

    useQueryAbove("1");
    for (const std::size_t threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(selectedOn(threads, listed), byWalk);
        EXPECT_EQ(selectedOn(threads, zel_TypeNumberList()), allByWalk);
        EXPECT_EQ(collectedBySpecOn(threads), expected);
        {
            // Both marks taken by walks around this one.
            odb::WalkMarks outer, inner;
            EXPECT_EQ(collectedBySpecOn(threads), expected);
        }
        releaseSome(3 + threads);
        EXPECT_EQ(selectedOn(threads, listed), byWalk);
        releaseSome(5 + threads);
        EXPECT_EQ(collectedBySpecOn(threads), expected);
    }

    // A top-level candidate deleted: both modes leave it out alike.
    const auto top = std::find(pipes.begin(), pipes.end(), byWalk[byWalk.size() / 2]);
    ASSERT_NE(top, pipes.end());
    delete PLink::fromLoid(*top).as<zel_WorldObject>();
    useQueryAbove("-1");
    byWalk = selectedOn(1, listed);
    allByWalk = selectedOn(1, zel_TypeNumberList());
    EXPECT_EQ(std::find(byWalk.begin(), byWalk.end(), *top), byWalk.end());
    useQueryAbove("1");
    EXPECT_EQ(selectedOn(4, listed), byWalk);
    EXPECT_EQ(selectedOn(4, zel_TypeNumberList()), allByWalk);
}

// Objects of types the selection does not read, each alone in its list, below the top level, none of them in
// memory (but one): the deep walk reads them a level of the trees at a time, not a list at a time, faults none of
// them in one by one and finds what it found before.
TEST_F(ProjectCollectionTest, DeepWalkReadsWhatIsMissingALevelAtATime)
{
    constexpr int kBranches = 6;
    std::vector<zel_WorldObject*> made{unit, pump, motor, tag, pipe, loosePipe};
    for (int i = 0; i < kBranches; ++i) {
        zel_WorldObject* upper = world("ZEL-NOTE");
        zel_WorldObject* lower = world("ZEL-NOTE");
        ASSERT_EQ(tag->addSubObject(upper, kStructureKind), 1);
        ASSERT_EQ(upper->addSubObject(lower, i % 2 ? kCompositeKind : kStructureKind), 1);
        made.push_back(upper);
        made.push_back(lower);
    }
    db->commit();
    std::vector<odb::Loid> expected;
    for (zel_WorldObject* object : made)
        expected.push_back(PLink(object).loid());
    std::sort(expected.begin(), expected.end());
    // Everything out of memory but the pump: the reads start from a partial cache.
    const odb::Loid kept = PLink(pump).loid();
    for (odb::Loid l : expected)
        if (l != kept)
            PLink::fromLoid(l).releaseobj();
    unit = pump = motor = tag = pipe = loosePipe = nullptr;  // their memory went with the release
    ASSERT_TRUE(PLink::fromLoid(kept).is_pinned());

    odb::Session& session = odb::Session::require();
    std::vector<odb::Loid> faulted;
    session.logFaults(&faulted);
    const odb::Session::ReadCounts before = session.readCounts();
    vc_Collection<zel_PropertyObject> result;
    project->resetSelectionDecision();
    project->collectSubObjectsDeep(result, ow_LinkKind::PROJECT | kStructureKind | kCompositeKind, listed,
                                   zel_TypeNumberList(), 0);
    const odb::Session::ReadCounts after = session.readCounts();
    session.logFaults(nullptr);

    std::vector<odb::Loid> found;
    for (std::uint32_t i = 0; i < result.count(); ++i)
        found.push_back(PLink(result.at(i)).loid());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    for (odb::Loid l : faulted)
        EXPECT_FALSE(std::binary_search(expected.begin(), expected.end(), l)) << "faulted in alone: " << l;
    // The selection's two reads (the listed objects, their majors), then one for each of the two levels of
    // notes; list by list the lower level alone would take one read per branch.
    EXPECT_LE(after.groupReads - before.groupReads, 4u);
    // Each object read once: all of them but the one kept in memory.
    EXPECT_EQ(after.groupObjects - before.groupObjects, expected.size() - 1);
}

// The level walk (collectObjectsBySpec) reads what a level misses with one request for the level, also when the
// selection found everything it looks at in memory: notes below the tag, three levels deep, all out of memory
// while every listed object stays in, take one read per level (list by list they would take one per note with
// something below it), each object read once and none faulted in alone.
TEST_F(ProjectCollectionTest, TheLevelWalkReadsWhatALevelMissesWithOneRequest)
{
    constexpr int kBranches = 6;
    std::vector<zel_WorldObject*> notes;
    for (int i = 0; i < kBranches; ++i) {
        zel_WorldObject* upper = world("ZEL-NOTE");
        zel_WorldObject* lower = world("ZEL-NOTE");
        ASSERT_EQ(tag->addSubObject(upper, kStructureKind), 1);
        ASSERT_EQ(upper->addSubObject(lower, i % 2 ? kCompositeKind : kStructureKind), 1);
        notes.push_back(upper);
        notes.push_back(lower);
        if (i % 3 == 0) {
            zel_WorldObject* lowest = world("ZEL-NOTE");
            ASSERT_EQ(lower->addSubObject(lowest, kStructureKind), 1);
            notes.push_back(lowest);
        }
    }
    db->commit();
    const std::vector<odb::Loid> expected = loidsOf(collectedDepthFirst());
    ASSERT_EQ(expected.size(), 6u + notes.size());
    std::vector<odb::Loid> released;
    for (zel_WorldObject* note : notes)
        released.push_back(PLink(note).loid());
    for (odb::Loid l : released)
        PLink::fromLoid(l).releaseobj();
    notes.clear();  // their memory went with the release
    std::sort(released.begin(), released.end());

    odb::Session& session = odb::Session::require();
    std::vector<odb::Loid> faulted;
    session.logFaults(&faulted);
    const odb::Session::ReadCounts before = session.readCounts();
    project->resetSelectionDecision();
    const std::vector<odb::Loid> found = loidsOf(collectedBySpec());
    const odb::Session::ReadCounts after = session.readCounts();
    session.logFaults(nullptr);

    EXPECT_EQ(found, expected);
    for (odb::Loid l : faulted)
        EXPECT_FALSE(std::binary_search(released.begin(), released.end(), l)) << "faulted in alone: " << l;
    EXPECT_EQ(after.groupReads - before.groupReads, 3u);
    EXPECT_EQ(after.groupObjects - before.groupObjects, released.size());
    // Everything in memory now: the same answer without a read.
    EXPECT_EQ(loidsOf(collectedBySpec()), expected);
    EXPECT_EQ(session.readCounts().groupReads, after.groupReads);
}

// The selection reads its candidates with the objects stored among them: notes made one after each pipe (so
// stored between the pipes) come with the pipes, and the level walk below finds them in memory. Once the store
// knows where the project's objects lie (an earlier extraction), that is one read in all, by the walk and by the
// query, each object read once and none faulted in alone, and the same objects found as the depth-first walk finds.
TEST_F(ProjectCollectionTest, TheCandidatesReadBringsTheObjectsStoredAmongThem)
{
    constexpr int kPipes = 100;
    std::vector<odb::Loid> released;
    for (int i = 0; i < kPipes; ++i) {
        zel_WorldObject* p = world("ZEL-PIPE");
        released.push_back(PLink(p).loid());
        if (i + 1 < kPipes) {
            zel_WorldObject* n = world("ZEL-NOTE");
            ASSERT_EQ(p->addSubObject(n, kStructureKind), 1);
            released.push_back(PLink(n).loid());
        }
    }
    db->commit();
    const std::vector<odb::Loid> expected = loidsOf(collectedDepthFirst());
    ASSERT_EQ(expected.size(), 6u + released.size());
    std::sort(released.begin(), released.end());
    for (const char* threshold : {"-1", "1"}) {
        SCOPED_TRACE(threshold);
        useQueryAbove(threshold);
        // An extraction first, from memory or not: the store learns where the objects lie.
        EXPECT_EQ(loidsOf(collectedBySpec()), expected);
        for (odb::Loid l : released)
            PLink::fromLoid(l).releaseobj();
        odb::Session& session = odb::Session::require();
        std::vector<odb::Loid> faulted;
        session.logFaults(&faulted);
        const odb::Session::ReadCounts before = session.readCounts();
        EXPECT_EQ(loidsOf(collectedBySpec()), expected);
        const odb::Session::ReadCounts after = session.readCounts();
        session.logFaults(nullptr);
        for (odb::Loid l : faulted)
            EXPECT_FALSE(std::binary_search(released.begin(), released.end(), l)) << "faulted in alone: " << l;
        EXPECT_EQ(after.groupObjects - before.groupObjects, released.size());
        EXPECT_EQ(after.groupReads - before.groupReads, 1u);
    }
}

// A level whose read fails part-way (a damaged row among the objects it misses) is walked owner by owner, each
// owner's list read and met its own way: the level walk finds what the depth-first walk finds, everything but the
// damaged object, which stays out of memory.
TEST_F(ProjectCollectionTest, ALevelWhoseReadFailsIsWalkedOwnerByOwner)
{
    constexpr int kBranches = 6;
    std::vector<odb::Loid> lowers;
    std::vector<odb::Loid> notes;
    for (int i = 0; i < kBranches; ++i) {
        zel_WorldObject* upper = world("ZEL-NOTE");
        zel_WorldObject* lower = world("ZEL-NOTE");
        ASSERT_EQ(tag->addSubObject(upper, kStructureKind), 1);
        ASSERT_EQ(upper->addSubObject(lower, i % 2 ? kCompositeKind : kStructureKind), 1);
        notes.push_back(PLink(upper).loid());
        notes.push_back(PLink(lower).loid());
        lowers.push_back(PLink(lower).loid());
    }
    db->commit();
    std::vector<odb::Loid> expected = loidsOf(collectedDepthFirst());
    const odb::Loid damaged = lowers[2];
    expected.erase(std::find(expected.begin(), expected.end(), damaged));
    const std::string name = project->databaseName().asChar();
    const std::string file = root() + "/" + name.substr(0, name.find('@')) + "/db.sqlite";
    for (odb::Loid l : notes)
        PLink::fromLoid(l).releaseobj();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << file;
    const std::string sql = "UPDATE obj SET data=X'FFFFFFFF' WHERE loid=" + std::to_string(int64_t(damaged));
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_changes(raw), 1);
    sqlite3_close(raw);

    project->resetSelectionDecision();
    EXPECT_EQ(loidsOf(collectedBySpec()), expected);
    EXPECT_FALSE(PLink::fromLoid(damaged).is_pinned());
    for (odb::Loid l : notes)
        PLink::fromLoid(l).releaseobj();
    project->resetSelectionDecision();
    EXPECT_EQ(loidsOf(collectedDepthFirst()), expected);
}

// A walk limited in depth reads ahead no deeper than it walks: the objects below its last level stay on disk.
TEST_F(ProjectCollectionTest, DepthLimitedWalkReadsNothingBelowItsLastLevel)
{
    zel_WorldObject* upper = world("ZEL-NOTE");
    zel_WorldObject* lower = world("ZEL-NOTE");
    ASSERT_EQ(tag->addSubObject(upper, kStructureKind), 1);
    ASSERT_EQ(upper->addSubObject(lower, kStructureKind), 1);
    db->commit();
    const odb::Loid deep[] = {PLink(upper).loid(), PLink(lower).loid(), PLink(tag).loid(), PLink(motor).loid()};
    for (odb::Loid l : deep)
        PLink::fromLoid(l).releaseobj();
    upper = lower = tag = motor = nullptr;

    vc_Collection<zel_PropertyObject> result;
    project->resetSelectionDecision();
    // Two levels: the top level and the pump below the unit; the tag and the motor are listed, so the selection
    // reads them (and finds they have a major), but nothing below them is read.
    project->collectSubObjectsDeep(result, ow_LinkKind::PROJECT | kStructureKind | kCompositeKind, listed,
                                   zel_TypeNumberList(), 2);
    EXPECT_THAT(objectsOf(result),
                UnorderedElementsAreArray(std::vector<zel_PropertyObject*>{unit, pump, pipe, loosePipe}));
    EXPECT_FALSE(PLink::fromLoid(deep[0]).is_pinned());
    EXPECT_FALSE(PLink::fromLoid(deep[1]).is_pinned());
}

TEST_F(ProjectCollectionTest, ShortcutAnswersAWholeProjectWalkFromTheTypeMasters)
{
    vc_Collection<zel_PropertyObject> result;
    project->collectSubObjectsDeep(result, kStructureKind | kCompositeKind, zel_TypeNumberList(), zel_TypeNumberList(),
                                   0);
    EXPECT_THAT(objectsOf(result), ElementsAre(unit, pump, motor, pipe, loosePipe, note, tag));

    // A listed project type brings the project itself along.
    project->typeNumber();
    result.clear();
    project->collectSubObjectsDeep(result, kStructureKind | kCompositeKind, types({"ZEL-PIPE", "Project"}),
                                   types({"ZEL-PIPE"}), 0);
    EXPECT_THAT(objectsOf(result), ElementsAre(pipe, loosePipe, project));
}

// The whole project's walk from its type masters reads the objects of every master that are not in memory
// with one request (the objects of one type lie spread over the file, among those of the others), and finds
// the objects and order the masters give one by one; the objects of listed types read only their masters'.
TEST_F(ProjectCollectionTest, TheShortcutReadsTheObjectsOfEveryTypeMasterWithOneRequest)
{
    // Types made in turn, so that each type's objects lie among the others' in the file.
    const char* const kTypes[] = {"ZEL-PIPE", "ZEL-PUMP", "ZEL-NOTE", "ZEL-MOTR"};
    for (int i = 0; i < 40; ++i)
        world(kTypes[i % 4]);
    db->commit();
    vc_Collection<zel_PropertyObject> all;
    project->collectSubObjectsDeep(all, kStructureKind | kCompositeKind, zel_TypeNumberList(), zel_TypeNumberList(), 0);
    const std::vector<zel_PropertyObject*> expected = objectsOf(all);
    ASSERT_GE(expected.size(), 47u);
    std::vector<odb::Loid> loids;
    std::vector<std::string> typeOf;
    for (zel_PropertyObject* object : expected) {
        loids.push_back(PLink(object).loid());
        typeOf.push_back(object->type().asChar());
    }
    struct Case {
        const char* what;
        std::vector<const char*> listA;
    };
    const Case cases[] = {
        {"every type", {}},
        {"listed types", {"ZEL-PUMP", "ZEL-MOTR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_TypeNumberList listA;
        for (const char* code : c.listA)
            listA.append(project->typeManager()->typeNumber(zel_String(code)));
        std::vector<odb::Loid> wanted;
        for (std::size_t i = 0; i < loids.size(); ++i)
            if (c.listA.empty() || std::find(c.listA.begin(), c.listA.end(), typeOf[i]) != c.listA.end())
                wanted.push_back(loids[i]);
        for (odb::Loid l : loids)
            PLink::fromLoid(l).releaseobj();
        odb::Session& session = odb::Session::require();
        const odb::Session::ReadCounts before = session.readCounts();
        vc_Collection<zel_PropertyObject> found;
        if (c.listA.empty())
            project->collectSubObjectsDeep(found, kStructureKind | kCompositeKind, listA, zel_TypeNumberList(), 0);
        else
            project->collectObjectsOfTypeNumbers(found, listA);
        const odb::Session::ReadCounts after = session.readCounts();
        std::vector<odb::Loid> foundLoids;
        for (zel_PropertyObject* object : objectsOf(found))
            foundLoids.push_back(PLink(object).loid());
        EXPECT_EQ(foundLoids, wanted);
        EXPECT_EQ(after.faults - before.faults, 0u);
        EXPECT_EQ(after.groupReads - before.groupReads, 1u);
        EXPECT_EQ(after.groupObjects - before.groupObjects, wanted.size());
    }
}

struct ShortcutCase {
    const char* name;
    int kinds;
    std::vector<const char*> listA;
    std::vector<const char*> listB;
    int depth;
    bool shortcut;
};
// The case's name is all a failure report needs.
void PrintTo(const ShortcutCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShortcutTest : public ProjectCollectionTest, public ::testing::WithParamInterface<ShortcutCase> {
protected:
    zel_TypeNumberList typesOf(const std::vector<const char*>& codes)
    {
        zel_TypeNumberList numbers;
        for (const char* code : codes)
            numbers.append(project->typeManager()->typeNumber(zel_String(code)));
        return numbers;
    }
};

TEST_P(ShortcutTest, DecidesFromKindsListsAndDepth)
{
    const ShortcutCase& c = GetParam();
    EXPECT_EQ(project->canCollectFromTypeMasters(c.kinds, typesOf(c.listA), typesOf(c.listB), c.depth), c.shortcut);
}

constexpr int kBoth = kStructureKind | kCompositeKind;

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutTest,
    ::testing::Values(ShortcutCase{"BothKindsNoListsUnlimited", kBoth, {}, {}, 0, true},
                      ShortcutCase{"WithProjectKind", kBoth | ow_LinkKind::PROJECT, {}, {}, 0, true},
                      ShortcutCase{"DepthOne", kBoth, {}, {}, 1, false},
                      ShortcutCase{"StructureOnly", kStructureKind, {}, {}, 0, false},
                      ShortcutCase{"WithConnected", kBoth | ow_LinkKind::CONNECTED, {}, {}, 0, false},
                      ShortcutCase{"BenchmarkListAOnly", kBoth | ow_LinkKind::PROJECT, {"ZEL-PUMP"}, {}, 0, false},
                      ShortcutCase{"ListBInsideListA", kBoth, {"ZEL-PUMP", "ZEL-TAG"}, {"ZEL-TAG"}, 0, true},
                      ShortcutCase{"ListBTypeWithoutObjects", kBoth, {"ZEL-PUMP"}, {"ZEL-NONE"}, 0, true},
                      ShortcutCase{"ListBTypeWithObjects", kBoth, {"ZEL-PUMP"}, {"ZEL-TAG"}, 0, false}),
    [](const ::testing::TestParamInfo<ShortcutCase>& info) { return std::string(info.param.name); });

TEST_F(ProjectCollectionTest, WorldObjectListsAndDocumentCount)
{
    vc_Collection<zel_PropertyObject> all;
    project->getAllWorldObjects(all);
    EXPECT_THAT(objectsOf(all), ElementsAre(unit, pump, motor, pipe, loosePipe, note, tag));
    EXPECT_EQ(project->countDocuments(), 0);

    vc_Collection<zel_PropertyObject> pipes;
    project->collectObjectsOfTypeNumbers(pipes, types({"ZEL-PIPE", "ZEL-NONE"}));
    EXPECT_THAT(objectsOf(pipes), ElementsAre(pipe, loosePipe));
}

}  // namespace
