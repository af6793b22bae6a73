// The deep walks over sub and major objects: depth-first pre-order, each
// object once over several paths and around cycles, depth limits, the set
// walks, null entries, entries the caller's list held before, and objects an
// override appends directly. A large random graph is checked against a
// straightforward walk that searches the result list for each object.

#include "property_object_test_support.h"
#include "schema_fixture.h"

#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_PropertyObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using proptest::objectsOf;
using proptest::WalkNode;

namespace {

using Objects = std::vector<zel_PropertyObject*>;
constexpr int S = ow_LinkKind::STRUCTURE;
constexpr int C = ow_LinkKind::COMPOSITE;
constexpr int P = ow_LinkKind::PROJECT;

// root --S--> a --S--> a1 --S--> root   (a cycle back to the start)
//   |         \--C--> shared
//   |--S--> b --C--> shared             (a second path)
//   |         \--S--> null
//   \--C--> c
// Each node answers its composite parts before its structure children.
class SubGraphTest : public schematest::SchemaDbTest {
protected:
    void SetUp() override
    {
        SchemaDbTest::SetUp();
        root = std::make_unique<WalkNode>(L"root");
        a = std::make_unique<WalkNode>(L"a");
        a1 = std::make_unique<WalkNode>(L"a1");
        b = std::make_unique<WalkNode>(L"b");
        c = std::make_unique<WalkNode>(L"c");
        shared = std::make_unique<WalkNode>(L"shared");
        root->addSub(S, a.get());
        root->addSub(S, b.get());
        root->addSub(C, c.get());
        a->addSub(S, a1.get());
        a->addSub(C, shared.get());
        a1->addSub(S, root.get());
        b->addSub(C, shared.get());
        b->addSub(S, nullptr);
    }
    void TearDown() override
    {
        root.reset();
        a.reset();
        a1.reset();
        b.reset();
        c.reset();
        shared.reset();
        SchemaDbTest::TearDown();
    }

    std::unique_ptr<WalkNode> root, a, a1, b, c, shared;
    zel_TypeNumberList listA, listB;
};

TEST_F(SubGraphTest, ListWalkIsPreOrderEachObjectOnceByDepth)
{
    struct Case {
        int mask;
        int depth;
        std::vector<WalkNode*> expected;
    };
    // The start object is not in the result, so the cycle brings it in once.
    const Case cases[] = {
        {S | C, 0, {c.get(), a.get(), shared.get(), a1.get(), root.get(), b.get()}},
        {S | C, -3, {c.get(), a.get(), shared.get(), a1.get(), root.get(), b.get()}},
        {S | C, 1, {c.get(), a.get(), b.get()}},
        {S | C, 2, {c.get(), a.get(), shared.get(), a1.get(), b.get()}},
        {S | C, 3, {c.get(), a.get(), shared.get(), a1.get(), root.get(), b.get()}},
        {S, 0, {a.get(), a1.get(), root.get(), b.get()}},
        {C, 0, {c.get()}},
        {P, 0, {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << tc.mask << " depth " << tc.depth);
        vc_Collection<zel_PropertyObject> result;
        root->collectSubObjectsDeep(result, tc.mask, listA, listB, tc.depth);
        EXPECT_EQ(objectsOf(result), Objects(tc.expected.begin(), tc.expected.end()));
    }
}

TEST_F(SubGraphTest, ObjectMetAgainIsNotWalkedAgain)
{
    vc_Collection<zel_PropertyObject> result;
    root->collectSubObjectsDeep(result, S | C, listA, listB, 0);
    EXPECT_EQ(shared->subCalls.size(), 1u);
    // Once as the start, once reached over the cycle; its children are then held.
    EXPECT_EQ(root->subCalls.size(), 2u);
    EXPECT_EQ(c->subCalls.size(), 1u);
}

TEST_F(SubGraphTest, EntriesHeldBeforeTheWalkAreNeitherAppendedNorWalked)
{
    vc_Collection<zel_PropertyObject> result;
    result.append(a.get());
    root->collectSubObjectsDeep(result, S | C, listA, listB, 0);
    EXPECT_EQ(objectsOf(result), (Objects{a.get(), c.get(), b.get(), shared.get()}));
    EXPECT_TRUE(a->subCalls.empty());
}

TEST_F(SubGraphTest, TypeListsAndMaskReachEveryLevelUnchanged)
{
    listA.append(7);
    listA.append(3);
    listB.append(9);
    vc_Collection<zel_PropertyObject> result;
    root->collectSubObjectsDeep(result, S | C | P, listA, listB, 0);
    for (WalkNode* node : {root.get(), a.get(), a1.get(), b.get(), c.get(), shared.get()}) {
        ASSERT_FALSE(node->subCalls.empty());
        for (const proptest::WalkCall& call : node->subCalls) {
            EXPECT_EQ(call.mask, S | C | P);
            EXPECT_EQ(call.listA, (std::vector<o_2b>{7, 3}));
            EXPECT_EQ(call.listB, (std::vector<o_2b>{9}));
        }
    }
}

TEST_F(SubGraphTest, SetWalkHoldsTheSameObjectsAndWalksEachOnce)
{
    struct Case {
        int depth;
        std::vector<WalkNode*> expected;
    };
    const Case cases[] = {
        {0, {c.get(), a.get(), shared.get(), a1.get(), root.get(), b.get()}},
        {1, {c.get(), a.get(), b.get()}},
        {2, {c.get(), a.get(), shared.get(), a1.get(), b.get()}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.depth);
        vc_SSPCollection<zel_PropertyObject> set;
        for (WalkNode* node : {root.get(), a.get(), a1.get(), b.get(), c.get(), shared.get()})
            node->subCalls.clear();
        root->collectSubObjectSet(set, S | C, listA, listB, tc.depth);
        Objects expected(tc.expected.begin(), tc.expected.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(objectsOf(set), expected);
        EXPECT_LE(shared->subCalls.size(), 1u);
    }
    EXPECT_EQ(root->subCalls.size(), 1u);
}

TEST_F(SubGraphTest, SetWalkDoesNotWalkObjectsTheSetHeldBefore)
{
    vc_SSPCollection<zel_PropertyObject> set;
    set.insert(a.get());
    root->collectSubObjectSet(set, S | C, listA, listB, 0);
    Objects expected{a.get(), b.get(), c.get(), shared.get()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(objectsOf(set), expected);
    EXPECT_TRUE(a->subCalls.empty());
}

// x --S--> y --S--> z --S--> x, and y --P--> project.
TEST_F(SubGraphTest, MajorWalksFollowMajorObjects)
{
    WalkNode x(L"x"), y(L"y"), z(L"z"), project(L"project");
    x.addMajor(S, &y);
    y.addMajor(S, &z);
    y.addMajor(P, &project);
    z.addMajor(S, &x);
    z.addSub(S, &project);  // sub objects are not read by a major walk

    struct Case {
        int mask;
        int depth;
        Objects expected;
    };
    const Case cases[] = {
        {S, 0, {&y, &z, &x}},
        {S | P, 0, {&y, &project, &z, &x}},
        {S | P, 1, {&y}},
        {S | P, 2, {&y, &project, &z}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << tc.mask << " depth " << tc.depth);
        vc_Collection<zel_PropertyObject> list;
        x.collectMajorObjectsDeep(list, tc.mask, listA, listB, tc.depth);
        EXPECT_EQ(objectsOf(list), tc.expected);

        vc_SSPCollection<zel_PropertyObject> set;
        x.collectMajorObjectSet(set, tc.mask, listA, listB, tc.depth);
        Objects sorted = tc.expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(objectsOf(set), sorted);
    }
    EXPECT_TRUE(x.subCalls.empty());
    EXPECT_TRUE(z.subCalls.empty());
}

// An override that puts objects into the result itself (as the project's
// shortcut does) before the walk of this class runs.
class DirectAppender : public WalkNode {
public:
    using WalkNode::WalkNode;
    void collectSubObjectsDeep(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                               const zel_TypeNumberList& listA, const zel_TypeNumberList& listB, int depth) override
    {
        for (zel_PropertyObject* object : direct)
            result.append(object);
        WalkNode::collectSubObjectsDeep(result, linkKinds, listA, listB, depth);
    }
    Objects direct;
};

TEST_F(SubGraphTest, ObjectsAppendedByAnOverrideCountAsHeld)
{
    DirectAppender start(L"start");
    DirectAppender appender(L"appender");
    WalkNode x(L"x"), y(L"y");
    start.addSub(S, &appender);
    start.addSub(S, &x);
    appender.direct = {&x};
    x.addSub(S, &y);

    vc_Collection<zel_PropertyObject> result;
    start.collectSubObjectsDeep(result, S, listA, listB, 0);
    EXPECT_EQ(objectsOf(result), (Objects{&appender, &x}));
    EXPECT_TRUE(x.subCalls.empty());
}

TEST_F(SubGraphTest, AWalkIntoAnotherListInsideAWalkKeepsItsOwnIndex)
{
    // A node that, while answering its direct objects, runs a walk of its
    // own into another list.
    class Nested : public WalkNode {
    public:
        using WalkNode::WalkNode;
        void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                               const zel_TypeNumberList& listA, const zel_TypeNumberList& listB) override
        {
            if (inner)
                inner->collectSubObjectsDeep(innerResult, linkKinds, listA, listB, 0);
            WalkNode::collectSubObjects(result, linkKinds, listA, listB);
        }
        WalkNode* inner = nullptr;
        vc_Collection<zel_PropertyObject> innerResult;
    };
    Nested start(L"start");
    WalkNode x(L"x"), y(L"y");
    start.addSub(S, &x);
    start.addSub(S, &y);
    start.inner = &x;
    x.addSub(S, &y);

    vc_Collection<zel_PropertyObject> result;
    start.collectSubObjectsDeep(result, S, listA, listB, 0);
    EXPECT_EQ(objectsOf(result), (Objects{&x, &y}));
    EXPECT_EQ(objectsOf(start.innerResult), (Objects{&y}));
}

// The walk as first written: each object searched for in the result list.
void referenceWalk(WalkNode* node, Objects& result, int depth, const std::vector<Objects>& children)
{
    for (zel_PropertyObject* object : children[std::size_t(node->loid1())]) {
        if (!object || std::find(result.begin(), result.end(), object) != result.end())
            continue;
        result.push_back(object);
        if (depth != 1)
            referenceWalk(static_cast<WalkNode*>(object), result, depth - 1, children);
    }
}

class NumberedNode : public WalkNode {
public:
    NumberedNode(int number) : WalkNode(L"n") { pLoid1 = number; }
};

TEST_F(SubGraphTest, LargeRandomGraphMatchesTheListSearchingWalk)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const int count = 3000;
        std::vector<std::unique_ptr<NumberedNode>> nodes;
        for (int i = 0; i < count; ++i)
            nodes.push_back(std::make_unique<NumberedNode>(i));
        std::vector<Objects> children(count);
        std::uniform_int_distribution<int> pick(0, count - 1);
        std::uniform_int_distribution<int> fanOut(0, 4);
        for (int i = 0; i < count; ++i) {
            const int n = fanOut(random);
            for (int k = 0; k < n; ++k) {
                // Mostly downwards, some back edges (cycles) and a few nulls.
                const int target = random() % 10 == 0 ? pick(random) : std::min(count - 1, i + 1 + pick(random) % 50);
                zel_PropertyObject* object = random() % 40 == 0 ? nullptr : nodes[target].get();
                nodes[i]->addSub(random() % 2 ? S : C, object);
            }
        }
        // The order in which each node answers: composite parts, then structure children.
        for (int i = 0; i < count; ++i) {
            vc_Collection<zel_PropertyObject> direct;
            nodes[i]->collectSubObjects(direct, S | C, listA, listB);
            children[i] = objectsOf(direct);
        }
        for (int depth : {0, 1, 4}) {
            SCOPED_TRACE(depth);
            Objects expected;
            referenceWalk(nodes[0].get(), expected, depth, children);
            vc_Collection<zel_PropertyObject> result;
            nodes[0]->collectSubObjectsDeep(result, S | C, listA, listB, depth);
            EXPECT_EQ(objectsOf(result), expected);
        }
    }
}

TEST_F(SubGraphTest, LevelsWiderThanTheKeptScratchListStillWalkWhole)
{
    const int wide = 70000;
    std::vector<std::unique_ptr<WalkNode>> leaves;
    WalkNode top(L"top"), middle(L"middle"), tail(L"tail");
    top.addSub(S, &middle);
    top.addSub(S, &tail);
    for (int i = 0; i < wide; ++i) {
        leaves.push_back(std::make_unique<WalkNode>(L"leaf"));
        middle.addSub(S, leaves.back().get());
    }
    leaves.back()->addSub(S, &tail);
    for (int round = 0; round < 2; ++round) {
        vc_Collection<zel_PropertyObject> result;
        top.collectSubObjectsDeep(result, S, listA, listB, 0);
        ASSERT_EQ(result.count(), std::uint32_t(wide + 2));
        EXPECT_EQ(result.at(0), &middle);
        EXPECT_EQ(result.at(std::uint32_t(wide)), leaves.back().get());
        EXPECT_EQ(result.at(std::uint32_t(wide + 1)), &tail);
    }
}

}  // namespace
