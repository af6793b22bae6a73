// The value pool of a definition: one value object per distinct text, in
// the order of the texts' UTF-16 code units; the standard value; the passes
// that delete values nobody uses; the consistency pass.

#include "property_store_fixture.h"

#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_Property.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace storetest {
namespace {

using ValuePoolTest = PropertyStoreTest;

TEST_F(ValuePoolTest, SearchGivesThePositionOrWhereTheTextBelongs)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    int32_t position = -1;
    EXPECT_FALSE(definition->findValue(zel_UcString(L"a"), position));
    EXPECT_EQ(position, 0);
    ow_Property* const d = definition->valueFor(zel_UcString(L"d"));
    ow_Property* const b = definition->valueFor(zel_UcString(L"b"));
    const struct {
        const wchar_t* text;
        bool found;
        int32_t position;
        ow_Property* member;  // what the search hands back; null when it finds nothing
    } cases[] = {{L"a", false, 0, nullptr},
                 {L"b", true, 0, b},
                 {L"c", false, 1, nullptr},
                 {L"d", true, 1, d},
                 {L"e", false, 2, nullptr}};
    for (const auto& tc : cases) {
        EXPECT_EQ(definition->findValue(zel_UcString(tc.text), position), tc.found) << tc.text;
        EXPECT_EQ(position, tc.position) << tc.text;
        ow_Property* member = nullptr;
        EXPECT_EQ(definition->findValue(zel_UcString(tc.text), position, &member), tc.found) << tc.text;
        EXPECT_EQ(member, tc.member) << tc.text;
        // valueFor answers the member the search met, and adds nothing for a known text.
        if (tc.found) {
            EXPECT_EQ(definition->valueFor(zel_UcString(tc.text)), tc.member) << tc.text;
        }
    }
    EXPECT_EQ(poolTexts(definition), (std::vector<std::wstring>{L"b", L"d"}));
}

TEST_F(ValuePoolTest, OneValueObjectPerTextInCodeUnitOrder)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    const wchar_t* texts[] = {L"b", L"B", L"a", L"\u00e4", L"10", L"9", L"", L"\U0001F600"};
    std::vector<ow_Property*> made;
    for (const wchar_t* text : texts)
        made.push_back(definition->valueFor(zel_UcString(text)));
    EXPECT_EQ(poolTexts(definition),
              (std::vector<std::wstring>{L"", L"10", L"9", L"B", L"a", L"b", L"\u00e4", L"\U0001F600"}));
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(definition->valueFor(zel_UcString(texts[i])), made[i]) << i;
        EXPECT_EQ(made[i]->definition(), definition);
    }
    EXPECT_EQ(poolTexts(definition).size(), 8u);
}

TEST_F(ValuePoolTest, ASecondObjectOfATextIsRefusedWithAWarning)
{
    zel_ErrorManager registered;
    ow_GlobalContext::instance().setErrorManager(&registered);
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    ow_Property* first = definition->valueFor(zel_UcString(L"50"));
    auto* second = makeIn<ow_Property>(project(), definition, zel_UcString(L"50"));
    EXPECT_FALSE(definition->addValue(second));
    EXPECT_FALSE(definition->addValue(first));
    EXPECT_FALSE(definition->addValue(nullptr));
    EXPECT_EQ(poolTexts(definition), std::vector<std::wstring>{L"50"});
    EXPECT_EQ(definition->valueFor(zel_UcString(L"50")), first);
    EXPECT_NE(errorFile().find("WARNING_DELETE_PROP_BECAUSE_VALUEEXISTS"), std::string::npos);
    ow_GlobalContext::instance().setErrorManager(nullptr);
    const bool previous = ow_KernelState::instance().setMakingProperty(true);
    delete second;
    ow_KernelState::instance().setMakingProperty(previous);
}

TEST_F(ValuePoolTest, RemovingTakesTheValueOutWithoutDeletingIt)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    ow_Property* value = definition->valueFor(zel_UcString(L"50"));
    definition->valueFor(zel_UcString(L"65"));
    EXPECT_TRUE(definition->removeValue(zel_UcString(L"50")));
    EXPECT_FALSE(definition->removeValue(zel_UcString(L"50")));
    EXPECT_EQ(poolTexts(definition), std::vector<std::wstring>{L"65"});
    db->commit();
    EXPECT_FALSE(PLink(value).is_deleted());
    EXPECT_EQ(wide(value->ucValue()), L"50");
}

TEST_F(ValuePoolTest, TheStandardValueIsSetOnceUnlessForced)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    EXPECT_EQ(definition->standardProperty(), nullptr);
    EXPECT_TRUE(definition->setStandardProperty(zel_UcString(L"50"), false));
    ow_Property* standard = definition->standardProperty();
    ASSERT_NE(standard, nullptr);
    EXPECT_TRUE(definition->setStandardProperty(zel_UcString(L"65"), false));
    EXPECT_EQ(definition->standardProperty(), standard);
    EXPECT_TRUE(definition->setStandardProperty(zel_UcString(L"65"), true));
    EXPECT_EQ(wide(definition->standardProperty()->ucValue()), L"65");
    vc_Collection<ow_Property> values;
    EXPECT_EQ(definition->collectValues(values), 2);
    EXPECT_EQ(values.count(), 2u);
}

TEST_F(ValuePoolTest, UnusedValuesGoButNeverTheStandardValue)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    zel_PropertyObject* object = newObject(project(), "ZEL-PIPE");
    ASSERT_EQ(object->setPropertyText(vc_String(L"DN"), vc_String(L"held"), false), 1);
    definition->setStandardProperty(zel_UcString(L"standard"), false);
    definition->valueFor(zel_UcString(L"unused"));
    db->commit();

    testing::internal::CaptureStdout();
    EXPECT_TRUE(definition->cleanUnusedValues());
    // The deleted value's report goes to the console too; the count line ends the output.
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::EndsWith("DELPROP\n\nObjectType = ZEL-PIPE, Name = DN,\tCleaned Values = 1"));
    EXPECT_EQ(poolTexts(definition), (std::vector<std::wstring>{L"held", L"standard"}));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(definition->cleanUnusedValues());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ValuePoolTest, MarkedValuesGoButNeverTheStandardValue)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    definition->setStandardProperty(zel_UcString(L"standard"), false);
    for (const wchar_t* text : {L"a", L"b", L"standard"})
        definition->valueFor(zel_UcString(text))->setDeletedMark(true);
    definition->valueFor(zel_UcString(L"c"));
    testing::internal::CaptureStdout();
    definition->cleanDeletedValues();
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::EndsWith("DELPROP\n\n\t'ZEL-PIPE', 'DN', Cleaned Values = 2"));
    EXPECT_EQ(poolTexts(definition), (std::vector<std::wstring>{L"c", L"standard"}));
    EXPECT_FALSE(definition->standardProperty()->isDeletedMarked());
}

TEST_F(ValuePoolTest, DeletingAllValuesTakesThemFromTheirObjects)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    zel_PropertyObject* object = newObject(project(), "ZEL-PIPE");
    object->setPropertyText(vc_String(L"DN"), vc_String(L"50"), false);
    object->setPropertyText(vc_String(L"PN"), vc_String(L"16"), false);
    definition->setStandardProperty(zel_UcString(L"40"), false);
    db->commit();
    EXPECT_TRUE(definition->deleteAllValues());
    EXPECT_TRUE(poolTexts(definition).empty());
    EXPECT_EQ(definition->standardProperty(), nullptr);
    long position = 0;
    EXPECT_FALSE(object->findPropertyIndex("DN", position));
    EXPECT_TRUE(object->findPropertyIndex("PN", position));
}

// A check sorts a pool out of order, with or without repair, and leaves a
// repeated text out (its object stays).
TEST_F(ValuePoolTest, ACheckRebuildsABrokenPoolWithOrWithoutRepair)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    auto& pool = definition->*DefinitionMembers::pool;
    std::vector<ow_Property*> values;
    for (const wchar_t* text : {L"c", L"a", L"b", L"a"}) {
        auto* value = makeIn<ow_Property>(project());
        value->*ValueMembers::wide = text;
        value->*ValueMembers::definition = definition;
        pool.add(value);
        values.push_back(value);
    }
    EXPECT_TRUE(definition->clean(false, 0));
    EXPECT_EQ(poolTexts(definition), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_FALSE(definition->clean(true, 0));
    EXPECT_EQ(pool[0].get(), values[1]);
    EXPECT_FALSE(PLink(values[3]).is_deleted());
    EXPECT_FALSE(definition->clean(false, 0));

    ow_PropertyDefinition* unnamed = newDefinition(project(), "", "ZEL-PIPE");
    EXPECT_TRUE(unnamed->clean(false, 0));
}

// A member that is gone for good leaves the pool when a search meets it; one
// that fails to read for a passing reason stays, the search fails and no
// second value of the text is made.
using PoolEntryTest = ElsewhereTest;

TEST_F(PoolEntryTest, OnlyMembersGoneForGoodLeaveThePool)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    definition->valueFor(zel_UcString(L"a"));
    ow_Property* gone = definition->valueFor(zel_UcString(L"b"));
    definition->valueFor(zel_UcString(L"c"));
    db->commit();
    delete gone;
    db->commit();
    int32_t position = -1;
    EXPECT_TRUE(definition->findValue(zel_UcString(L"c"), position));
    EXPECT_EQ(position, 1);
    EXPECT_EQ(poolTexts(definition), (std::vector<std::wstring>{L"a", L"c"}));

    // A member of a database that is not connected now.
    auto* far = makeIn<ow_Property>(other());
    far->*ValueMembers::wide = L"bb";
    auto& pool = definition->*DefinitionMembers::pool;
    pool.insert(1, PLink(far));
    leaveOther();
    EXPECT_FALSE(definition->findValue(zel_UcString(L"bb"), position));
    EXPECT_EQ(position, -1);
    EXPECT_EQ(pool.size(), 3u);
    EXPECT_EQ(definition->valueFor(zel_UcString(L"bb")), nullptr);
    EXPECT_EQ(pool.size(), 3u);
    // A check counts it as wrong, and even a repair keeps it.
    EXPECT_TRUE(definition->clean(true, 0));
    EXPECT_EQ(pool.size(), 3u);
}

}  // namespace
}  // namespace storetest
