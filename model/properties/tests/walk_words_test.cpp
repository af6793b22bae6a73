// The object spec ("label;SUB|MAJOR;kinds;;codes A;codes B") and
// the walks chosen by words: which direction is walked, which link-kind mask
// and which type numbers reach the objects, how the result is sorted and
// appended, and what happens without a type manager.

#include "property_object_test_support.h"
#include "schema_fixture.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_TypeManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using proptest::objectsOf;
using proptest::WalkCall;
using proptest::WalkNode;

namespace {

using Objects = std::vector<zel_PropertyObject*>;
constexpr int kS = ow_LinkKind::STRUCTURE;
constexpr int kC = ow_LinkKind::COMPOSITE;

// The walking objects are transient and belong to no database; their
// record is given a type manager stored in the scratch database, as every
// database has.
class ObjectSpecTest : public schematest::SchemaDbTest {
protected:
    void SetUp() override
    {
        SchemaDbTest::SetUp();
        m_record = start.accessData();
        ASSERT_NE(m_record, nullptr);
        m_transientManager = m_record->typeManager;
        m_record->typeManager = schematest::newPersistent<ow_TypeManager>();
    }
    void TearDown() override
    {
        if (m_record)
            m_record->typeManager = m_transientManager;
        SchemaDbTest::TearDown();
    }

    // The number the start object's type manager gives the code.
    o_2b number(const char* code) { return start.typeManager()->typeNumber(zel_String(code)); }
    std::vector<o_2b> numbers(std::initializer_list<const char*> codes)
    {
        std::vector<o_2b> result;
        for (const char* code : codes)
            result.push_back(number(code));
        return result;
    }

    WalkNode start{L"start", "Project"};
    ow_accessData* m_record = nullptr;
    ow_TypeManager* m_transientManager = nullptr;
};

TEST_F(ObjectSpecTest, LinkKindKeywordsAreFoundAnywhereInTheWord)
{
    const struct {
        const char* word;
        int mask;
    } cases[] = {
        {"PROJECT,STRUCTURE,COMPOSITE", 0xd},
        {"STRUCTURE,COMPOSITE", 0xc},
        {"COMPOSITE,STRUCTURE", 0xc},
        {"COMPOSITESTRUCTURE", 0xc},
        {"PROJECT DOCUMENT", 0x3},
        {"CONNECTED", 0x20},
        {"ARTICLELINK", 0x100},
        {"GRAPHICENTRYLINK", 0x200},
        {"xxSTRUCTUREyy", 0x8},
        {"structure", 0},  // the words are compared as they are
        {"", 0},
        {"STRUCTUR", 0},
        {"ALL", 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.word);
        EXPECT_EQ(zel_PropertyObject::linkKindsOf(tc.word), tc.mask);
        start.subCalls.clear();
        vc_Collection<zel_PropertyObject> result;
        zel_TypeNumberList none;
        start.collectObjectsByKeywords(result, "SUB", tc.word, none, none, 1);
        ASSERT_EQ(start.subCalls.size(), 1u);
        EXPECT_EQ(start.subCalls[0].mask, tc.mask);
    }
}

TEST_F(ObjectSpecTest, OnlyTheExactWordMajorWalksMajorObjectsByKeywords)
{
    const struct {
        const char* direction;
        bool major;
    } cases[] = {
        {"MAJOR", true}, {"major", false}, {"SUB", false}, {"", false}, {"MAJORS", false}, {" MAJOR", false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.direction);
        start.subCalls.clear();
        start.majorCalls.clear();
        vc_Collection<zel_PropertyObject> result;
        zel_TypeNumberList none;
        start.collectObjectsByKeywords(result, tc.direction, "STRUCTURE", none, none, 1);
        EXPECT_EQ(start.majorCalls.size(), tc.major ? 1u : 0u);
        EXPECT_EQ(start.subCalls.size(), tc.major ? 0u : 1u);
    }
}

TEST_F(ObjectSpecTest, SpecWordsChooseDirectionKindsAndTypeLists)
{
    struct Case {
        const char* spec;
        bool major;
        int mask;
        std::vector<const char*> codesA;
        std::vector<const char*> codesB;
    };
    // An empty code between two separators is a word of its own: the type
    // manager gives the empty code 0.
    const Case cases[] = {
        {"Everything;SUB;PROJECT,STRUCTURE,COMPOSITE;;ZEL-PIPE,ZEL-PUMP", false, 0xd, {"ZEL-PIPE", "ZEL-PUMP"}, {}},
        {" ;MAJOR;STRUCTURE;;", true, 0x8, {}, {}},
        {"dummy;major;structure;;", true, 0x8, {}, {}},
        {"x;sub;composite,structure;;;ZEL-VALVE", false, 0xc, {}, {"ZEL-VALVE"}},
        {"x;SUB;STRUCTURE;not read;ZEL-PIPE,,ZEL-PUMP;ZEL-VALVE;ZEL-TANK",
         false,
         0x8,
         {"ZEL-PIPE", "", "ZEL-PUMP"},
         {"ZEL-VALVE"}},
        {";;;;ZEL-PUMP,ZEL-PUMP", false, 0, {"ZEL-PUMP", "ZEL-PUMP"}, {}},
        {"x;MAJOR", true, 0, {}, {}},
        {"x", false, 0, {}, {}},
        {"", false, 0, {}, {}},
        {"x;Major;Document,Connected;;;", true, 0x22, {}, {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.spec);
        start.subCalls.clear();
        start.majorCalls.clear();
        vc_Collection<zel_PropertyObject> result;
        start.collectObjectsBySpec(result, zel_TokenString(tc.spec, ";"), 1);
        const std::vector<WalkCall>& calls = tc.major ? start.majorCalls : start.subCalls;
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE((tc.major ? start.subCalls : start.majorCalls).empty());
        EXPECT_EQ(calls[0].mask, tc.mask);
        std::vector<o_2b> expectedA, expectedB;
        for (const char* code : tc.codesA)
            expectedA.push_back(number(code));
        for (const char* code : tc.codesB)
            expectedB.push_back(number(code));
        EXPECT_EQ(calls[0].listA, expectedA);
        EXPECT_EQ(calls[0].listB, expectedB);
    }
}

TEST_F(ObjectSpecTest, CodesBecomeNumbersOfTheTypeManagerInOrder)
{
    vc_Collection<zel_PropertyObject> result;
    start.collectObjectsBySpec(result, zel_TokenString("x;SUB;STRUCTURE;;NEW-B,NEW-A;NEW-A", ";"), 1);
    ASSERT_EQ(start.subCalls.size(), 1u);
    const std::vector<o_2b>& a = start.subCalls[0].listA;
    ASSERT_EQ(a.size(), 2u);
    EXPECT_NE(a[0], 0);
    EXPECT_NE(a[1], 0);
    EXPECT_NE(a[0], a[1]);
    EXPECT_EQ(start.subCalls[0].listB, std::vector<o_2b>{a[1]});
    EXPECT_EQ(a, numbers({"NEW-B", "NEW-A"}));
}

TEST_F(ObjectSpecTest, UnknownCodeThatCannotBeRegisteredBecomesZero)
{
    const o_2b known = number("ZEL-PIPE");
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    state.setLockFree(true);
    vc_Collection<zel_PropertyObject> result;
    start.collectObjectsBySpec(result, zel_TokenString("x;SUB;STRUCTURE;;ZEL-PIPE,ZEL-NEVER-SEEN", ";"), 1);
    state.setLockFree(false);
    ASSERT_EQ(start.subCalls.size(), 1u);
    EXPECT_EQ(start.subCalls[0].listA, (std::vector<o_2b>{known, 0}));
}

// root --C--> c, root --S--> a --S--> a1 --S--> root, a --C--> shared,
// root --S--> b --C--> shared, b --S--> null.
class SpecWalkTest : public ObjectSpecTest {
protected:
    void SetUp() override
    {
        ObjectSpecTest::SetUp();
        start.addSub(kC, &c);
        start.addSub(kS, &a);
        start.addSub(kS, &b);
        a.addSub(kS, &a1);
        a.addSub(kC, &shared);
        a1.addSub(kS, &start);
        b.addSub(kC, &shared);
        b.addSub(kS, nullptr);
        b.addMajor(kS, &start);
    }

    static Objects sorted(Objects objects)
    {
        std::sort(objects.begin(), objects.end());
        return objects;
    }

    WalkNode a{L"a"}, a1{L"a1"}, b{L"b"}, c{L"c"}, shared{L"shared"};
};

TEST_F(SpecWalkTest, ResultIsSortedByIdentityAndAppendedAfterTheCallersEntries)
{
    vc_Collection<zel_PropertyObject> result;
    result.append(&b);  // held before: it appears a second time
    result.append(nullptr);
    start.collectObjectsBySpec(result, zel_TokenString("Everything;SUB;STRUCTURE,COMPOSITE;;", ";"), 0);
    Objects expected{&b, nullptr};
    for (zel_PropertyObject* object : sorted({&start, &a, &a1, &b, &c, &shared}))
        expected.push_back(object);
    EXPECT_EQ(objectsOf(result), expected);
}

// The result is sorted by address however far apart the objects lie (one on the stack, many on the heap: the
// addresses differ in most of their bits), each object once though many are met twice; with few objects and
// with enough that the sort's working arrays are mapped apart from the heap.
TEST_F(SpecWalkTest, ResultIsSortedByIdentityWhereverTheObjectsLie)
{
    for (const int count : {3000, 140000}) {
        SCOPED_TRACE(count);
        WalkNode top{L"top"};
        WalkNode onStack{L"on the stack"};
        std::vector<std::unique_ptr<WalkNode>> onHeap;
        Objects expected{&onStack};
        top.addSub(kS, &onStack);
        for (int i = 0; i < count; ++i) {
            onHeap.push_back(std::make_unique<WalkNode>(L"on the heap"));
            expected.push_back(onHeap.back().get());
            // Every object under the top, every third under the stack's object as well.
            top.addSub(kS, onHeap.back().get());
            if (i % 3 == 0)
                onStack.addSub(kC, onHeap.back().get());
        }
        vc_Collection<zel_PropertyObject> result;
        top.collectObjectsBySpec(result, zel_TokenString("Everything;SUB;STRUCTURE,COMPOSITE;;", ";"), 0);
        EXPECT_EQ(objectsOf(result), sorted(expected));
    }
}

TEST_F(SpecWalkTest, DepthAndDirectionReachTheWalk)
{
    struct Case {
        const char* spec;
        int depth;
        Objects expected;
    };
    const Case cases[] = {
        {"x;SUB;STRUCTURE,COMPOSITE;;", 1, sorted({&a, &b, &c})},
        {"x;SUB;STRUCTURE,COMPOSITE;;", 2, sorted({&a, &b, &c, &a1, &shared})},
        {"x;SUB;STRUCTURE;;", 0, sorted({&a, &a1, &start, &b})},
        {"x;SUB;PROJECT;;", 0, {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.spec << " depth " << tc.depth);
        vc_Collection<zel_PropertyObject> result;
        start.collectObjectsBySpec(result, zel_TokenString(tc.spec, ";"), tc.depth);
        EXPECT_EQ(objectsOf(result), tc.expected);
    }

    vc_Collection<zel_PropertyObject> majors;
    b.collectObjectsBySpec(majors, zel_TokenString(" ;major;structure;;", ";"), 0);
    EXPECT_EQ(objectsOf(majors), (Objects{&start}));
}

TEST_F(SpecWalkTest, DirectObjectsBySpecReadCodesWithTheirOwnSeparator)
{
    vc_Collection<zel_PropertyObject> result;
    start.collectSubObjectsBySpec(result, kS | kC, zel_TokenString("ZEL-PIPE;ZEL-PUMP", ";"),
                                  zel_TokenString("ZEL-VALVE", ","));
    // Direct objects only, in the order they were answered, not sorted.
    EXPECT_EQ(objectsOf(result), (Objects{&c, &a, &b}));
    ASSERT_EQ(start.subCalls.size(), 1u);
    EXPECT_EQ(start.subCalls[0].listA, numbers({"ZEL-PIPE", "ZEL-PUMP"}));
    EXPECT_EQ(start.subCalls[0].listB, numbers({"ZEL-VALVE"}));
    EXPECT_TRUE(a.subCalls.empty());

    vc_Collection<zel_PropertyObject> majors;
    b.collectMajorObjectsBySpec(majors, kS, zel_TokenString(""), zel_TokenString(""));
    EXPECT_EQ(objectsOf(majors), (Objects{&start}));
    ASSERT_EQ(b.majorCalls.size(), 1u);
    EXPECT_TRUE(b.majorCalls[0].listA.empty());
}

TEST_F(SpecWalkTest, WithoutATypeManagerNothingIsWalkedOrAppended)
{
    ow_accessData* record = start.accessData();
    ASSERT_NE(record, nullptr);
    ow_TypeManager* manager = record->typeManager;
    record->typeManager = nullptr;

    vc_Collection<zel_PropertyObject> result;
    result.append(&a);
    start.collectObjectsBySpec(result, zel_TokenString("Everything;SUB;STRUCTURE,COMPOSITE;;", ";"), 0);
    start.collectSubObjectsBySpec(result, kS | kC, zel_TokenString(""), zel_TokenString(""));
    b.collectMajorObjectsBySpec(result, kS, zel_TokenString(""), zel_TokenString(""));
    record->typeManager = manager;

    EXPECT_EQ(objectsOf(result), (Objects{&a}));
    EXPECT_TRUE(start.subCalls.empty());
    EXPECT_TRUE(b.majorCalls.empty());
}

}  // namespace
