// The object selector on real databases: the owners of stored values (one query per value and one for a
// whole list, which the definition's tidy-up uses), matching objects by values and against a reference,
// and the selections from a structure, a holder and the object manager's default objects.

#include "property_store_fixture.h"

#include "owu_ObjectSelector.h"
#include "vc_Collection.h"
#include "zel_ObjectManagerRules.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace storetest {
namespace object_selector_test {

// Owned lists of texts in the selector's collections.
class Texts {
public:
    Texts(std::initializer_list<const wchar_t*> texts)
    {
        for (const wchar_t* t : texts)
            m_texts.push_back(zel_UcString(t));
        for (zel_UcString& t : m_texts)
            m_list.append(&t);
    }
    const vc_Collection<zel_UcString>& list() const { return m_list; }

private:
    std::vector<zel_UcString> m_texts;
    vc_Collection<zel_UcString> m_list;
};

class Codes {
public:
    Codes(std::initializer_list<const char*> codes)
    {
        for (const char* c : codes)
            m_codes.push_back(zel_String(c));
        for (zel_String& c : m_codes)
            m_list.append(&c);
    }
    const vc_Collection<zel_String>& list() const { return m_list; }

private:
    std::vector<zel_String> m_codes;
    vc_Collection<zel_String> m_list;
};

// An object manager whose default objects the test names.
class DefaultObjects : public zel_ObjectManagerRules {
public:
    bool hasObjectManager() const override { return true; }
    void defaultObjects(vc_Collection<zel_WorldObject>& result) override
    {
        for (zel_WorldObject* o : objects)
            result.append(o);
    }
    std::vector<zel_WorldObject*> objects;
};

class ObjectSelectorTest : public PropertyStoreTest {
protected:
    void TearDown() override
    {
        zel_ObjectManagerRules::install(nullptr);
        PropertyStoreTest::TearDown();
    }
    zel_WorldObject* plant(const char* type, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values)
    {
        auto* o = makeIn<zel_WorldObject>(project());
        o->setType(type);
        o->setKindCode(2);
        for (const auto& [name, value] : values)
            o->setPropertyText(vc_String(name), vc_String(value), false);
        return o;
    }
    static std::set<zel_PropertyObject*> asSet(const PLinkVstr& links)
    {
        std::set<zel_PropertyObject*> out;
        for (std::size_t i = 0; i < links.size(); ++i)
            out.insert(static_cast<zel_PropertyObject*>(links[i].get()));
        return out;
    }
    static std::vector<zel_PropertyObject*> asList(const vc_Collection<zel_PropertyObject>& objects)
    {
        std::vector<zel_PropertyObject*> out;
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            out.push_back(objects.at(i));
        return out;
    }

    owu_ObjectSelector selector;
};

// --- owners of stored values ------------------------------------------------------------------------------

TEST_F(ObjectSelectorTest, TheOwnersOfManyValuesFromOneQueryAreThoseOfOneQueryPerValue)
{
    ow_PropertyDefinition* dn = newDefinition(project(), "DN", "ZEL-PIPE");
    ow_PropertyDefinition* pn = newDefinition(project(), "PN", "ZEL-PIPE");
    zel_PropertyObject* first = newObject(project(), "ZEL-PIPE");
    zel_PropertyObject* second = newObject(project(), "ZEL-PIPE");
    zel_PropertyObject* third = newObject(project(), "ZEL-PIPE");
    first->setPropertyText(vc_String(L"DN"), vc_String(L"50"), false);
    first->setPropertyText(vc_String(L"PN"), vc_String(L"16"), false);
    second->setPropertyText(vc_String(L"DN"), vc_String(L"50"), false);
    third->setPropertyText(vc_String(L"DN"), vc_String(L"80"), false);
    std::vector<const zel_PersistentObject*> values{dn->valueFor(zel_UcString(L"50")),
                                                    dn->valueFor(zel_UcString(L"80")),
                                                    dn->valueFor(zel_UcString(L"100")),  // held by nobody
                                                    pn->valueFor(zel_UcString(L"16"))};
    db->commit();

    std::vector<PLinkVstr> owners;
    ASSERT_TRUE(selector.selectPropertyOwnersOfValues(values, owners));
    ASSERT_EQ(owners.size(), values.size());
    const std::vector<std::set<zel_PropertyObject*>> expected{{first, second}, {third}, {}, {first}};
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        PLinkVstr one;
        ASSERT_TRUE(selector.selectPropertyOwners(values[i], one));
        EXPECT_EQ(asSet(one), expected[i]);
        // The same owners in the same order.
        ASSERT_EQ(owners[i].size(), one.size());
        for (std::size_t k = 0; k < one.size(); ++k)
            EXPECT_TRUE(owners[i][k] == one[k]) << k;
    }
    // Nothing asked, nothing found.
    EXPECT_TRUE(selector.selectPropertyOwnersOfValues({}, owners));
    EXPECT_TRUE(owners.empty());
}

TEST_F(ObjectSelectorTest, AValueNobodyHoldsHasNoOwners)
{
    ow_PropertyDefinition* dn = newDefinition(project(), "DN", "ZEL-PIPE");
    ow_Property* unused = dn->valueFor(zel_UcString(L"25"));
    db->commit();
    PLinkVstr owners;
    owners.add(unused);  // replaced, not appended to
    EXPECT_TRUE(selector.selectPropertyOwners(unused, owners));
    EXPECT_EQ(owners.size(), 0u);
}

TEST_F(ObjectSelectorTest, TheTidyUpKeepsExactlyTheHeldAndTheStandardValues)
{
    ow_PropertyDefinition* dn = newDefinition(project(), "DN", "ZEL-PIPE");
    dn->setStandardProperty(zel_UcString(L"40"), false);
    for (const wchar_t* text : {L"10", L"20", L"30", L"50", L"65"})
        dn->valueFor(zel_UcString(text));
    for (const wchar_t* held : {L"20", L"50", L"50"}) {
        zel_PropertyObject* o = newObject(project(), "ZEL-PIPE");
        o->setPropertyText(vc_String(L"DN"), vc_String(held), false);
    }
    db->commit();
    // What one query per value says is kept.
    std::vector<std::wstring> kept;
    for (const std::wstring& text : poolTexts(dn)) {
        ow_Property* value = nullptr;
        int32_t position = 0;
        ASSERT_TRUE(dn->findValue(zel_UcString(text.c_str()), position, &value));
        PLinkVstr owners;
        ASSERT_TRUE(selector.selectPropertyOwners(value, owners));
        if (owners.size() > 0 || value == dn->standardProperty())
            kept.push_back(text);
    }
    EXPECT_EQ(kept, (std::vector<std::wstring>{L"20", L"40", L"50"}));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(dn->cleanUnusedValues());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(poolTexts(dn), kept);
}

// --- matching -------------------------------------------------------------------------------------------------

TEST_F(ObjectSelectorTest, MatchingByValuesFollowsTheMode)
{
    zel_WorldObject* valve = plant("ZEL-VALV", {{L"DN", L"50"}, {L"PN", L"16"}});
    const struct {
        const char* name;
        Texts names;
        Texts values;
        int mode;
        bool expected;
    } cases[] = {
        {"no names: all-of", {}, {}, owu_ObjectSelector::AllOf, true},
        {"no names: any-of", {}, {}, owu_ObjectSelector::AnyOf, true},
        {"all-of, both carried and equal", {L"DN", L"PN"}, {L"50", L"16"}, owu_ObjectSelector::AllOf, true},
        {"all-of, one differs", {L"DN", L"PN"}, {L"50", L"10"}, owu_ObjectSelector::AllOf, false},
        {"any-of, one equal", {L"DN", L"PN"}, {L"65", L"16"}, owu_ObjectSelector::AnyOf, true},
        {"any-of, none equal", {L"DN", L"PN"}, {L"65", L"10"}, owu_ObjectSelector::AnyOf, false},
        {"all-of, neither carried", {L"XA", L"XB"}, {L"1", L"2"}, owu_ObjectSelector::AllOf, true},
        {"any-of, neither carried", {L"XA", L"XB"}, {L"1", L"2"}, owu_ObjectSelector::AnyOf, false},
        {"all-of, one carried and equal, one missing", {L"XA", L"DN"}, {L"1", L"50"}, owu_ObjectSelector::AllOf, true},
        {"lists of different lengths: any-of", {L"DN", L"PN"}, {L"50"}, owu_ObjectSelector::AnyOf, false},
        {"lists of different lengths: all-of", {L"DN"}, {L"50", L"16"}, owu_ObjectSelector::AllOf, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selector.matchesValues(valve, c.names.list(), c.values.list(), c.mode), c.expected);
    }
}

TEST_F(ObjectSelectorTest, MatchingAgainstAReferenceComparesWhatBothCarry)
{
    zel_WorldObject* reference = plant("ZEL-VALV", {{L"DN", L"50"}, {L"PN", L"16"}});
    zel_WorldObject* candidate = plant("ZEL-VALV", {{L"DN", L"50"}, {L"PN", L"40"}, {L"XA", L"1"}});
    const struct {
        const char* name;
        Texts names;
        int mode;
        bool expected;
    } cases[] = {
        {"no names", {}, owu_ObjectSelector::AllOf, true},
        {"all-of, one differs", {L"DN", L"PN"}, owu_ObjectSelector::AllOf, false},
        {"any-of, one equal", {L"DN", L"PN"}, owu_ObjectSelector::AnyOf, true},
        {"all-of, the equal one and one only the candidate carries", {L"DN", L"XA"}, owu_ObjectSelector::AllOf, true},
        {"any-of, only one side carries it", {L"XA"}, owu_ObjectSelector::AnyOf, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selector.matchesObject(reference, candidate, c.names.list(), c.mode), c.expected);
    }
}

// --- selections ----------------------------------------------------------------------------------------------

TEST_F(ObjectSelectorTest, AStructureWithOneObjectOfTheTypeGivesItWithoutComparing)
{
    zel_WorldObject* root = plant("ZEL-UNIT", {});
    zel_WorldObject* valve = plant("ZEL-VALV", {{L"DN", L"50"}});
    zel_WorldObject* pipe = plant("ZEL-PIPE", {{L"DN", L"65"}});
    ASSERT_EQ(root->addSubObject(pipe, ow_LinkKind::STRUCTURE), 1);
    ASSERT_EQ(pipe->addSubObject(valve, ow_LinkKind::STRUCTURE), 1);
    zel_WorldObject* reference = plant("ZEL-VALV", {{L"DN", L"80"}});
    const Texts dn{L"DN"};

    vc_Collection<zel_PropertyObject> found;
    selector.selectInStructure(root, reference, dn.list(), owu_ObjectSelector::AllOf, false, found);
    EXPECT_EQ(asList(found), std::vector<zel_PropertyObject*>{valve});
    found.clear();
    selector.selectInStructure(root, reference, dn.list(), owu_ObjectSelector::AllOf, true, found);
    EXPECT_TRUE(asList(found).empty());

    // Two of the type: only the matching one, the root included in the structure.
    zel_WorldObject* other = plant("ZEL-VALV", {{L"DN", L"80"}});
    ASSERT_EQ(pipe->addSubObject(other, ow_LinkKind::STRUCTURE), 1);
    found.clear();
    selector.selectInStructure(root, reference, dn.list(), owu_ObjectSelector::AllOf, false, found);
    EXPECT_EQ(asList(found), std::vector<zel_PropertyObject*>{other});
    found.clear();
    selector.selectInStructure(pipe, plant("ZEL-PIPE", {{L"DN", L"65"}}), dn.list(), owu_ObjectSelector::AllOf, true,
                               found);
    EXPECT_EQ(asList(found), std::vector<zel_PropertyObject*>{pipe});
}

TEST_F(ObjectSelectorTest, AHoldersAndTheDefaultObjectsAreSelectedByTypeAndValues)
{
    zel_WorldObject* holder = plant("ZEL-UNIT", {});
    zel_WorldObject* valve = plant("ZEL-VALV", {{L"DN", L"50"}});
    zel_WorldObject* small = plant("ZEL-VALV", {{L"DN", L"25"}});
    zel_WorldObject* pipe = plant("ZEL-PIPE", {{L"DN", L"50"}});
    for (zel_WorldObject* o : {valve, small, pipe})
        ASSERT_EQ(holder->addSubObject(o, ow_LinkKind::COMPOSITE), 1);
    const Texts dn{L"DN"};
    const Texts fifty{L"50"};

    vc_Collection<zel_PropertyObject> found;
    selector.selectFromHolder(holder, Codes{"ZEL-VALV"}.list(), dn.list(), fifty.list(), owu_ObjectSelector::AllOf,
                              found);
    EXPECT_EQ(asList(found), std::vector<zel_PropertyObject*>{valve});
    found.clear();
    // A type code named twice gives its objects twice.
    selector.selectFromHolder(holder, Codes{"ZEL-VALV", "ZEL-PIPE", "ZEL-VALV"}.list(), dn.list(), fifty.list(),
                              owu_ObjectSelector::AllOf, found);
    EXPECT_EQ(asList(found), (std::vector<zel_PropertyObject*>{valve, valve, pipe}));

    // Without an object manager there are no default objects; with one, its list.
    found.clear();
    selector.selectDefaultObjects(Codes{"ZEL-VALV"}.list(), dn.list(), fifty.list(), owu_ObjectSelector::AllOf, found);
    EXPECT_TRUE(asList(found).empty());
    DefaultObjects manager;
    manager.objects = {small, valve, pipe};
    zel_ObjectManagerRules::install(&manager);
    selector.selectDefaultObjects(Codes{"ZEL-VALV"}.list(), dn.list(), fifty.list(), owu_ObjectSelector::AllOf, found);
    EXPECT_EQ(asList(found), std::vector<zel_PropertyObject*>{valve});
    found.clear();
    selector.selectDefaultObjects(Codes{"ZEL-VALV"}.list(), Texts{}.list(), Texts{}.list(), owu_ObjectSelector::AnyOf,
                                  found);
    EXPECT_EQ(asList(found), (std::vector<zel_PropertyObject*>{small, valve}));
}

}  // namespace object_selector_test
}  // namespace storetest
