// Plant objects on stored data: the walks over structure, composite, document and article links with their
// type filter and its database query, dependents, deletion with parts, deep copies, the clean-up of the
// structure and composite links, the links cut before deletion, and the defaults of a new object.

#include "schema_fixture.h"

#include "PBiLink.h"

#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_PlantLinkAccess.h"
#include "zel_WorldObject.h"

#include "win_test_support.h"

#include "model_test_util.h"

#include <gmock/gmock.h>

#include <vector>

using namespace schematest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

const auto kWorldTypeNr = SCHEMA_MEMBER(zel_PropertyObject, pTypeNr);
const auto kParts = SCHEMA_MEMBER(zel_WorldObject, pCompositeSubObjects);
const auto kMajor = SCHEMA_MEMBER(zel_WorldObject, pCompositeMajorObjects);
const auto kStructure = SCHEMA_MEMBER(zel_WorldObject, pStructureObjects);
const auto kFiled = SCHEMA_MEMBER(zel_WorldObject, pWorldObjects);
const auto kArticle = SCHEMA_MEMBER(zel_WorldObject, pArticle);
const auto kTypeMaster = SCHEMA_MEMBER(zel_WorldObject, pTypeMaster);

using Objects = std::vector<zel_PropertyObject*>;
using modeltest::objectsOf;
using modeltest::typesOf;

class WorldObjectTest : public SchemaDbTest {
protected:
    void TearDown() override { SchemaDbTest::TearDown(); }
    template <class T = zel_WorldObject>
    T* make(int typeNumber = 1)
    {
        T* o = newPersistent<T>();
        o->*kWorldTypeNr = o_2b(typeNumber);
        return o;
    }
    static void file(zel_WorldObject* major, zel_WorldObject* sub) { (major->*kFiled).add(sub); }
    static void part(zel_WorldObject* major, zel_WorldObject* sub) { (major->*kParts).add(sub); }

    Objects subs(zel_WorldObject* o, int kinds, const zel_TypeNumberList& listB = {},
                 vc_Collection<zel_PropertyObject>* start = nullptr)
    {
        vc_Collection<zel_PropertyObject> result;
        if (start)
            result = *start;
        o->collectSubObjects(result, kinds, zel_TypeNumberList(), listB);
        return objectsOf(result);
    }
    Objects majors(zel_WorldObject* o, int kinds, const zel_TypeNumberList& listB = {})
    {
        vc_Collection<zel_PropertyObject> result;
        o->collectMajorObjects(result, kinds, zel_TypeNumberList(), listB);
        return objectsOf(result);
    }
};

constexpr int kBenchKinds = ow_LinkKind::PROJECT | ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE;

// --- sub-object walks ------------------------------------------------------------------------------------

TEST_F(WorldObjectTest, BenchmarkKindsGiveFiledObjectsThenPartsEachPartOnce)
{
    zel_WorldObject* unit = make();
    zel_WorldObject* filed1 = make();
    zel_WorldObject* both = make();
    zel_WorldObject* part1 = make();
    file(unit, filed1);
    file(unit, both);
    part(unit, both);
    part(unit, part1);
    const std::vector<odb::Loid> expected = loidsOf({filed1, both, part1});
    const odb::Loid unitLoid = PLink(unit).loid();
    reconnect();  // the walk reads the lists from the store
    unit = load<zel_WorldObject>(unitLoid);

    std::vector<odb::Loid> got;
    for (zel_PropertyObject* o : subs(unit, kBenchKinds))
        got.push_back(PLink(o).loid());
    EXPECT_EQ(got, expected);
}

TEST_F(WorldObjectTest, CallersEntriesComeAgainFromTheStructureWalkOnly)
{
    zel_WorldObject* unit = make();
    zel_WorldObject* filed = make();
    zel_WorldObject* piece = make();
    file(unit, filed);
    part(unit, piece);
    vc_Collection<zel_PropertyObject> start;
    start.append(filed);
    start.append(piece);
    EXPECT_THAT(subs(unit, kBenchKinds, {}, &start), ElementsAre(filed, piece, filed));
}

TEST_F(WorldObjectTest, ListBFiltersStructureAndCompositeButNotDocumentsOrArticle)
{
    zel_WorldObject* unit = make();
    zel_WorldObject* pipe = make(5);
    zel_WorldObject* valve = make(6);
    auto* report = make<ow_Document>(8);
    auto* article = newPersistent<ow_Article>();
    file(unit, pipe);
    file(unit, report);
    part(unit, valve);
    unit->*kArticle = article;

    const int all = ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE | ow_LinkKind::DOCUMENT | ow_LinkKind::ARTICLELINK;
    EXPECT_THAT(subs(unit, all), ElementsAre(pipe, report, valve, article));
    EXPECT_THAT(subs(unit, all, typesOf({6})), ElementsAre(valve, report, article));
    EXPECT_THAT(subs(unit, all, typesOf({99})), ElementsAre(report, article));
    EXPECT_THAT(subs(unit, ow_LinkKind::PROJECT), IsEmpty());
}

// A long structure list with a filter is filtered by the database; the answer is that of the walk.
struct LongListCase {
    int count;
    const char* avoidQuery;
};

class LongStructureListTest : public WorldObjectTest, public ::testing::WithParamInterface<LongListCase> {};

TEST_P(LongStructureListTest, QueryAndWalkAgree)
{
    wintest::ScopedEnv avoid("AVOID_DB_QUERY", GetParam().avoidQuery);
    zel_WorldObject* unit = make();
    Objects expected;
    for (int i = 0; i < GetParam().count; ++i) {
        zel_WorldObject* sub = make(i % 3 == 0 ? 4 : 5);
        file(unit, sub);
        if (i % 3 == 0)
            expected.push_back(sub);
    }
    commit();
    const Objects got = subs(unit, ow_LinkKind::STRUCTURE, typesOf({4}));
    EXPECT_THAT(got, ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LongStructureListTest,
                         ::testing::Values(LongListCase{999, ""}, LongListCase{1000, ""}, LongListCase{1000, "ON"}));

// --- major-object walks ------------------------------------------------------------------------------------

TEST_F(WorldObjectTest, MajorsAreCompositeOwnerThenStructureObjectsFiltered)
{
    zel_WorldObject* o = make(3);
    zel_WorldObject* owner = make(7);
    zel_WorldObject* area = make(8);
    zel_WorldObject* plant = make(9);
    part(owner, o);
    file(area, o);
    file(plant, o);
    EXPECT_THAT(majors(o, kBenchKinds), ElementsAre(owner, area, plant));
    EXPECT_THAT(majors(o, kBenchKinds, typesOf({9, 7})), ElementsAre(owner, plant));
    // Without a type master there is no project to name.
    EXPECT_EQ(o->project(), nullptr);
}

// --- dependents, deletion, copies -------------------------------------------------------------------------------

TEST_F(WorldObjectTest, PartsAndFiledObjectsAreDependents)
{
    zel_WorldObject* alone = make();
    EXPECT_FALSE(alone->hasDependents());
    zel_WorldObject* withPart = make();
    part(withPart, make());
    EXPECT_TRUE(withPart->hasDependents());
    zel_WorldObject* withFiled = make();
    file(withFiled, make());
    EXPECT_TRUE(withFiled->hasDependents());
}

TEST_F(WorldObjectTest, DeletionTakesPartsRecursivelyButNotFiledObjects)
{
    zel_WorldObject* area = make();
    zel_WorldObject* unit = make();
    zel_WorldObject* piece = make();
    zel_WorldObject* subPiece = make();
    zel_WorldObject* filed = make();
    file(area, unit);
    part(unit, piece);
    part(piece, subPiece);
    file(unit, filed);
    const PLink u(unit), p(piece), sp(subPiece), f(filed);
    commit();

    delete unit;
    EXPECT_TRUE(u.is_deleted());
    EXPECT_TRUE(p.is_deleted());
    EXPECT_TRUE(sp.is_deleted());
    EXPECT_FALSE(f.is_deleted());
    EXPECT_TRUE((area->*kFiled).is_empty());
    EXPECT_TRUE((filed->*kStructure).is_empty());
    reconnect();
    EXPECT_TRUE(u.is_deleted());
    EXPECT_FALSE(f.is_deleted());
}

TEST_F(WorldObjectTest, DeepPersistentCopyCopiesTwoLevelsOfParts)
{
    zel_WorldObject* unit = make(2);
    zel_WorldObject* piece = make(3);
    zel_WorldObject* subPiece = make(4);
    zel_WorldObject* filed = make();
    part(unit, piece);
    part(piece, subPiece);
    file(unit, filed);

    auto* copy = static_cast<zel_WorldObject*>(unit->copyPersistentOrSelf(nullptr));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ((copy->*kParts).size(), 1u);
    zel_WorldObject* pieceCopy = (copy->*kParts).relative(0);
    EXPECT_NE(pieceCopy, piece);
    // A copy takes the type code; its number is looked up again from the code.
    EXPECT_STREQ(pieceCopy->type().asChar(), piece->type().asChar());
    EXPECT_EQ((pieceCopy->*kMajor).get(), copy);
    ASSERT_EQ((pieceCopy->*kParts).size(), 1u);
    EXPECT_NE((pieceCopy->*kParts).relative(0), subPiece);
    EXPECT_TRUE((copy->*kFiled).is_empty());
    // The originals keep their parts.
    EXPECT_EQ((unit->*kParts).relative(0), piece);
}

TEST_F(WorldObjectTest, NameIsTheArticlesWhenItHasOne)
{
    zel_WorldObject* o = make();
    o->setName(zel_UcString("own"));
    auto* article = newPersistent<ow_Article>();
    o->*kArticle = article;
    EXPECT_STREQ(o->name().asWChar(), L"own");  // the article has no name
    article->setName(zel_UcString("DN50 valve"));
    EXPECT_STREQ(o->name().asWChar(), L"DN50 valve");
    EXPECT_TRUE(o->hasArticle());
}

TEST_F(WorldObjectTest, NewObjectWithoutCurrentProjectHasNoTypeMasterAndIsAComponent)
{
    zel_WorldObject* o = newPersistent<zel_WorldObject>();
    EXPECT_TRUE((o->*kTypeMaster).is_null());
    EXPECT_EQ(o->project(), nullptr);
    EXPECT_EQ(o->kindCode(), 2);
    EXPECT_TRUE(o->canLink());
    EXPECT_TRUE(o->canHaveArticle());
    zel_WorldObject typed(zel_String("ZEL-PIPE"), 4);
    EXPECT_EQ(typed.kindCode(), 4);
    EXPECT_STREQ(typed.type().asChar(), "ZEL-PIPE");
}

// --- clean-up ----------------------------------------------------------------------------------------------------

TEST_F(WorldObjectTest, CleanRepairsAnUnmatchedCompositeOwnerWhateverTheLinkCheck)
{
    zel_WorldObject* owner = make();
    zel_WorldObject* o = make();
    part(owner, o);
    // The owner forgets the part on its side only.
    plantlinks::removeOneSided(owner, owner->*kParts, 0);
    ASSERT_EQ((o->*kMajor).get(), owner);

    EXPECT_TRUE(o->clean(false, 0));
    EXPECT_EQ((o->*kMajor).get(), owner);
    EXPECT_TRUE(o->clean(true, 0));
    EXPECT_TRUE((o->*kMajor).is_null());
    EXPECT_FALSE(o->clean(true, 2));
}

TEST_F(WorldObjectTest, CleanDropsTheEarlierOfTwoEntriesOfAFiledObject)
{
    zel_WorldObject* area = make();
    zel_WorldObject* a = make();
    zel_WorldObject* b = make();
    file(area, a);
    file(area, b);
    const_cast<PLinkVstr&>((area->*kFiled).links()).add(PLink(a));  // a second entry of a

    EXPECT_TRUE(area->clean(false, 1));
    EXPECT_THAT(loidsOf(area->*kFiled), ElementsAre(PLink(b).loid(), PLink(a).loid()));
    EXPECT_FALSE(area->clean(false, 1));
}

TEST_F(WorldObjectTest, CleanTakesBackAStructureObjectThatLostItsSideWithLinkCheckTwo)
{
    zel_WorldObject* area = make();
    zel_WorldObject* o = make();
    file(area, o);
    plantlinks::removeOneSided(area, area->*kFiled, 0);

    EXPECT_TRUE(o->clean(true, 2));
    EXPECT_TRUE((o->*kStructure).contains(area));
    EXPECT_TRUE((area->*kFiled).contains(o));
}

// --- links cut before deletion ------------------------------------------------------------------------------

TEST_F(WorldObjectTest, CollectGraphicsCutsOnlyLinksToObjectsOutsideTheDeletionSet)
{
    zel_WorldObject* area = make();
    zel_WorldObject* o = make();
    zel_WorldObject* inside = make();
    zel_WorldObject* outside = make();
    file(area, o);
    file(o, inside);
    file(o, outside);

    vc_Collection<zel_PersistentObject> deleting;
    deleting.append(o);
    deleting.append(inside);
    vc_Collection<vc_LinkAction> actions;
    o->collectGraphics(deleting, actions);

    EXPECT_TRUE((area->*kFiled).is_empty());
    EXPECT_TRUE((inside->*kStructure).contains(o));
    EXPECT_TRUE((outside->*kStructure).is_empty());
    EXPECT_EQ(actions.count(), 2u);
    for (std::uint32_t i = 0; i < actions.count(); ++i)
        delete actions.at(i);
}

}  // namespace
