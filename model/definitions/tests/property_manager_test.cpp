// The property manager: its list sorted by (object type, name), the value
// objects made through it with the definitions copied from the definition
// database, its checks, and its passes over the whole list or database.

#include "property_store_fixture.h"

#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "zel_ChangeNotices.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace storetest {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using PropertyManagerTest = PropertyStoreTest;

TEST_F(PropertyManagerTest, TheListIsSortedByTypeThenName)
{
    ow_PropertyManager* manager = managerOf(project());
    for (const auto& [type, name] :
         std::vector<std::pair<const char*, const char*>>{{"ZEL-PIPE", "PN"}, {"ZEL-CABI", "DN"}, {"ZEL-PIPE", "DN"}})
        newDefinition(project(), name, type);
    EXPECT_THAT(keysOf(manager), ElementsAre("ZEL-CABI/DN", "ZEL-PIPE/DN", "ZEL-PIPE/PN"));
    const struct {
        const char* type;
        const char* name;
        bool found;
        int32_t index;
    } cases[] = {{"ZEL-PIPE", "LENGTH", false, 2}, {"ZEL-CABI", "A", false, 0},  {"ZEL-WIRE", "A", false, 3},
                 {"ZEL-PIPE", "DN", true, 1},      {"ZEL-PIPE", "dn", false, 3}, {"", "", false, 0}};
    for (const auto& tc : cases) {
        int32_t index = -1;
        EXPECT_EQ(manager->findDefinitionIndex(tc.type, tc.name, index), tc.found) << tc.type << "/" << tc.name;
        EXPECT_EQ(index, tc.index) << tc.type << "/" << tc.name;
    }
    // Case matters: "DN" sorts before "dn", and both are listed.
    newDefinition(project(), "dn", "ZEL-PIPE");
    EXPECT_THAT(keysOf(manager), ElementsAre("ZEL-CABI/DN", "ZEL-PIPE/DN", "ZEL-PIPE/PN", "ZEL-PIPE/dn"));

    vc_Collection<vc_String> names;
    manager->definitionNames(vc_String(L"ZEL-PIPE"), names);
    std::vector<std::wstring> listed;
    for (uint32_t i = 0; i < names.count(); ++i)
        listed.push_back(names.at(i)->asWChar());
    EXPECT_THAT(listed, ElementsAre(L"DN", L"PN", L"dn"));
    names.clearAndDestroy();
    manager->definitionNames(vc_String(L"ZEL-VALV"), names);
    EXPECT_EQ(names.count(), 0u);

    vc_Collection<ow_PropertyDefinition> all;
    EXPECT_EQ(manager->collectDefinitions(all), 4);
    EXPECT_EQ(all.count(), 4u);
}

// Look-ups remember where they found a key or where it would stand: every
// answer must still follow the list as definitions come and go before,
// between and after the keys looked up, in this manager and in another one.
TEST_F(PropertyManagerTest, LookUpsFollowTheListAsItChanges)
{
    ow_PropertyManager* manager = managerOf(project());
    ow_PropertyManager* elsewhere = managerOf(definitions());
    const std::vector<std::pair<std::string, std::string>> probes = {{"ZEL-PIPE", "DN"},
                                                                     {"ZEL-PIPE", "PN"},
                                                                     {"ZEL-PIPE", "LENGTH"},
                                                                     {"ZEL-CABI", "A"},
                                                                     {"ZEL-WIRE", "Z"},
                                                                     {"ZEL-PIPE", "dn"},
                                                                     {"", ""},
                                                                     // A key too long to be remembered.
                                                                     {"ZEL-PIPE", "PN_" + std::string(60, 'L')}};
    // What a search of the list as it is now must answer: found or not, and
    // the key's place or the place it would take.
    const auto check = [&](ow_PropertyManager* m, const char* step) {
        const std::vector<std::string> keys = keysOf(m);
        for (const auto& [type, name] : probes) {
            const std::string key = type + "/" + name;
            const auto at =
                std::lower_bound(keys.begin(), keys.end(), key, [](const std::string& a, const std::string& b) {
                    const std::size_t sa = a.find('/'), sb = b.find('/');
                    const int byType = a.compare(0, sa, b, 0, sb);
                    return byType != 0 ? byType < 0
                                       : a.compare(sa + 1, std::string::npos, b, sb + 1, std::string::npos) < 0;
                });
            int32_t index = -2;
            const bool found = m->findDefinitionIndex(type.c_str(), name.c_str(), index);
            EXPECT_EQ(found, at != keys.end() && *at == key) << step << ": " << key;
            EXPECT_EQ(index, int32_t(at - keys.begin())) << step << ": " << key;
        }
    };
    check(manager, "empty");
    newDefinition(project(), "PN", "ZEL-PIPE");
    newDefinition(project(), "DN", "ZEL-PIPE");
    check(manager, "two");
    check(manager, "two, asked again");
    check(elsewhere, "the other manager");
    // More keys than the look-ups remember: the older ones are forgotten.
    for (int i = 0; i < 10000; ++i) {
        int32_t index = -1;
        manager->findDefinitionIndex("ZEL-MANY", ("K" + std::to_string(i)).c_str(), index);
    }
    check(manager, "after many other keys");
    newDefinition(project(), "A", "ZEL-ABCD");  // before every key
    check(manager, "one in front");
    newDefinition(project(), "LENGTH", "ZEL-PIPE");  // between DN and PN
    check(manager, "one between");
    newDefinition(project(), "dn", "ZEL-PIPE");  // after PN
    check(manager, "one behind");
    ow_PropertyDefinition* first = nullptr;
    int32_t at = -1;
    ASSERT_TRUE(manager->findDefinitionIndex("ZEL-ABCD", "A", at));
    first = (manager->*ManagerMembers::definitions)[std::size_t(at)].get();
    ASSERT_TRUE(manager->removeDefinition(first));
    check(manager, "the front one taken out");
    for (const char* name : {"DN", "PN"}) {
        ASSERT_TRUE(manager->findDefinitionIndex("ZEL-PIPE", name, at));
        ASSERT_TRUE(manager->removeDefinition((manager->*ManagerMembers::definitions)[std::size_t(at)].get()));
        check(manager, name);
    }
    check(elsewhere, "the other manager at the end");
}

TEST_F(PropertyManagerTest, StandardValuesOfDefaultPropertiesOnly)
{
    ow_PropertyManager* manager = managerOf(project());
    for (const char* name : {"A", "B", "C"}) {
        ow_PropertyDefinition* definition = newDefinition(project(), name, "ZEL-PIPE");
        definition->setStandardProperty(zel_UcString(std::wstring(L"std ").append(1, wchar_t(name[0])).c_str()), false);
        if (name[0] != 'B')
            definition->setDefaultProperty(true);
    }
    newDefinition(project(), "Z", "ZEL-CABI")->setDefaultProperty(true);
    EXPECT_EQ(manager->standardProperty("B", zel_String("ZEL-PIPE")), nullptr);
    ASSERT_NE(manager->standardProperty("A", zel_String("ZEL-PIPE")), nullptr);
    EXPECT_TRUE(manager->isStandardValue("A", zel_String("ZEL-PIPE"), zel_UcString(L"std A")));
    EXPECT_FALSE(manager->isStandardValue("A", zel_String("ZEL-PIPE"), zel_UcString(L"std a")));
    vc_Collection<ow_Property> standards;
    manager->standardProperties(zel_String("ZEL-PIPE"), standards);
    ASSERT_EQ(standards.count(), 2u);
    EXPECT_EQ(wide(standards.at(0)->ucValue()), L"std A");
    EXPECT_EQ(wide(standards.at(1)->ucValue()), L"std C");
}

TEST_F(PropertyManagerTest, MakingAPropertyCopiesTheDefinitionDatabasesDefinition)
{
    ow_PropertyDefinition* master = newDefinition(definitions(), "DN", "ZEL-PIPE");
    master->setDataType(ow_PropertyDataType::REAL);
    master->setAccessType(ow_PropertyAccessType::CALCULATE);
    ow_PropertyManager* manager = managerOf(project());

    ow_Property* value = manager->makeProperty("DN", "ZEL-PIPE", zel_UcString(L"50"));
    ASSERT_NE(value, nullptr);
    ow_PropertyDefinition* copy = value->definition();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, master);
    EXPECT_EQ(db->databaseNameOf(copy), db->databaseNameOf(manager));
    EXPECT_EQ(copy->dataType(), 2);
    EXPECT_EQ(copy->accessType(), 2);
    EXPECT_EQ(manager->makeProperty("DN", "ZEL-PIPE", zel_UcString(L"50")), value);
    ow_Property* other = manager->makeProperty("DN", "ZEL-PIPE", zel_UcString(L"65"));
    EXPECT_NE(other, value);
    EXPECT_EQ(other->definition(), copy);

    // Unknown in the definition database: a plain definition.
    ow_Property* plain = manager->makeProperty("COLOR", "ZEL-PIPE", zel_UcString(L"red"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->dataType(), 0);
    EXPECT_EQ(plain->accessType(), 0);
    EXPECT_EQ(manager->makeExistingProperty("WEIGHT", zel_String("ZEL-PIPE"), zel_UcString(L"1")), nullptr);
    EXPECT_EQ(manager->makeExistingProperty("COLOR", zel_String("ZEL-PIPE"), zel_UcString(L"red")), plain);

    // In the definition database a missing key gets a plain definition.
    ow_Property* own = managerOf(definitions())->makeProperty("WEIGHT", "ZEL-PIPE", zel_UcString(L"1"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(db->databaseNameOf(own->definition()), db->databaseNameOf(managerOf(definitions())));
}

// An added definition of another database is listed as a copy; the given
// one, and the values of its pool that objects there link, stay.
TEST_F(PropertyManagerTest, AddingADefinitionOfAnotherDatabaseLeavesItThere)
{
    ow_PropertyDefinition* master = newDefinition(definitions(), "DN", "ZEL-PIPE");
    zel_PropertyObject* holder = newObject(definitions(), "ZEL-PIPE");
    ASSERT_EQ(holder->setPropertyText(vc_String(L"DN"), vc_String(L"50"), false), 1);
    ow_PropertyManager* manager = managerOf(project());
    EXPECT_TRUE(manager->addDefinition(master));
    db->commit();
    EXPECT_FALSE(PLink(master).is_deleted());
    EXPECT_EQ(poolTexts(master), std::vector<std::wstring>{L"50"});
    EXPECT_EQ(std::wstring(holder->getPropertyValue(L"DN").asWChar()), L"50");
    ow_PropertyDefinition* listed = manager->definition("DN", zel_String("ZEL-PIPE"));
    ASSERT_NE(listed, nullptr);
    EXPECT_NE(listed, master);
    EXPECT_EQ(db->databaseNameOf(listed), db->databaseNameOf(manager));
    // A listed key refuses another definition and the list stays.
    EXPECT_FALSE(manager->addDefinition(master));
    EXPECT_THAT(keysOf(manager), ElementsAre("ZEL-PIPE/DN"));
    EXPECT_TRUE(manager->removeDefinition(listed));
    EXPECT_FALSE(manager->removeDefinition(listed));
    EXPECT_TRUE(keysOf(manager).empty());
}

// A check rebuilds a list out of order, with or without repair, and leaves a
// repeated key out of the list (its definition stays).
TEST_F(PropertyManagerTest, ACheckRebuildsABrokenListWithOrWithoutRepair)
{
    ow_PropertyManager* manager = managerOf(project());
    auto& list = manager->*ManagerMembers::definitions;
    std::vector<ow_PropertyDefinition*> made;
    for (const auto& [type, name] : std::vector<std::pair<const char*, const char*>>{
             {"ZEL-PIPE", "PN"}, {"ZEL-CABI", "DN"}, {"ZEL-PIPE", "PN"}, {"ZEL-PIPE", "DN"}}) {
        made.push_back(makeIn<ow_PropertyDefinition>(project(), zel_String(name), zel_String(type)));
        list.add(made.back());
    }
    for (const bool repair : {false, true}) {
        SCOPED_TRACE(repair ? "repair" : "check");
        list.set_size_bytes(0);
        for (ow_PropertyDefinition* d : made)
            list.add(d);
        EXPECT_TRUE(manager->clean(repair, 0));
        EXPECT_THAT(keysOf(manager), ElementsAre("ZEL-CABI/DN", "ZEL-PIPE/DN", "ZEL-PIPE/PN"));
    }
    EXPECT_EQ(list[2].get(), made[0]);
    db->commit();
    EXPECT_FALSE(PLink(made[2]).is_deleted());
    EXPECT_FALSE(manager->clean(false, 0));
}

using DefinitionEntryTest = ElsewhereTest;

// An entry whose definition is gone for good leaves the list when a search
// meets it; one that fails to read for a passing reason stays, the search
// fails, and no second definition of the key is made.
TEST_F(DefinitionEntryTest, OnlyEntriesGoneForGoodLeaveTheList)
{
    ow_PropertyManager* manager = managerOf(project());
    newDefinition(project(), "A", "ZEL-PIPE");
    ow_PropertyDefinition* gone = newDefinition(project(), "B", "ZEL-PIPE");
    newDefinition(project(), "C", "ZEL-PIPE");
    db->commit();
    gone->remove();
    db->commit();
    int32_t index = -1;
    EXPECT_TRUE(manager->findDefinitionIndex("ZEL-PIPE", "C", index));
    EXPECT_EQ(index, 1);
    EXPECT_THAT(keysOf(manager), ElementsAre("ZEL-PIPE/A", "ZEL-PIPE/C"));

    auto* far = makeIn<ow_PropertyDefinition>(other(), zel_String("BB"), zel_String("ZEL-PIPE"));
    auto& list = manager->*ManagerMembers::definitions;
    list.insert(1, PLink(far));
    leaveOther();
    EXPECT_FALSE(manager->findDefinitionIndex("ZEL-PIPE", "BB", index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(manager->makeProperty("BB", "ZEL-PIPE", zel_UcString(L"1")), nullptr);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(manager->clean(true, 0));
    EXPECT_EQ(list.size(), 3u);
}

// The same rule holds for the stored values of an object.
TEST_F(DefinitionEntryTest, AnObjectKeepsAValueItCannotReadForAWhile)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-PIPE");
    for (const wchar_t* name : {L"A", L"C"})
        object->setPropertyText(vc_String(name), vc_String(L"1"), false);
    ow_PropertyDefinition* far = newDefinition(other(), "B", "ZEL-PIPE");
    auto& values = object->*ObjectMembers::properties;
    values.insert(1, PLink(far->valueFor(zel_UcString(L"1"))));
    leaveOther();
    long position = 0;
    EXPECT_FALSE(object->findPropertyIndex("C", position));
    EXPECT_EQ(position, -1);
    EXPECT_EQ(values.size(), 3u);
    // Nothing is stored in its place while the search fails.
    EXPECT_EQ(object->setPropertyText(vc_String(L"BB"), vc_String(L"2"), false), 0);
    EXPECT_EQ(values.size(), 3u);
}

// A stored value is replaced only once its new value object is had: when
// none can be had, the object keeps its value and the result says not stored.
TEST_F(DefinitionEntryTest, AValueThatCannotBeMadeLeavesTheOldOne)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-PIPE");
    ASSERT_EQ(object->setPropertyText(vc_String(L"COLOR"), vc_String(L"red"), false), 1);
    ow_PropertyManager* manager = managerOf(project());
    auto& list = manager->*ManagerMembers::definitions;
    ASSERT_EQ(list.size(), 1u);
    // The manager's only entry can no longer be read for a while.
    auto* far = makeIn<ow_PropertyDefinition>(other(), zel_String("COLOR"), zel_String("ZEL-PIPE"));
    list.set_size_bytes(0);
    list.add(far);
    leaveOther();

    zel_Property* value = object->getProperty(zel_UcString(L"COLOR"));
    ASSERT_NE(value, nullptr);
    value->setValue(L"blue");
    EXPECT_EQ(object->setProperty(value, false), 3);
    object->deleteProperty(value);
    EXPECT_EQ(std::wstring(object->getPropertyValue(L"COLOR").asWChar()), L"red");
}

TEST_F(PropertyManagerTest, TheUpdateCopiesWhatTheDefinitionDatabaseHasInItsOrder)
{
    std::vector<std::string> expected;
    for (int i = 0; i < 30; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "N%02d", i);
        newDefinition(definitions(), name, i < 15 ? "ZEL-CABI" : "ZEL-PIPE")->setDataType(i % 8);
        expected.push_back(std::string(i < 15 ? "ZEL-CABI/" : "ZEL-PIPE/") + name);
    }
    ow_PropertyManager* manager = managerOf(project());
    ProgressRecorder progress;
    const vc_Collection<ow_PropertyDefinition> added = manager->updateFromDefinitionDatabase(false);
    EXPECT_EQ(added.count(), 30u);
    EXPECT_EQ(keysOf(manager), expected);
    // One step in 30 / 14 = 2: at entries 0, 2, 4 ... 28.
    EXPECT_THAT(progress.counts, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    EXPECT_THAT(progress.texts[0], HasSubstr(L"WAIT_DB_UPDATE_OBJS"));
    EXPECT_EQ(added.at(29)->dataType(), 29 % 8);
    EXPECT_EQ(db->databaseNameOf(added.at(0)), db->databaseNameOf(manager));

    // Again, without and with the update: nothing is added; with it the
    // listed ones take over the source's contents.
    manager->definition("N03", zel_String("ZEL-CABI"))->setDataType(7);
    EXPECT_EQ(manager->updateFromDefinitionDatabase(false).count(), 0u);
    EXPECT_EQ(manager->definition("N03", zel_String("ZEL-CABI"))->dataType(), 7);
    newDefinition(definitions(), "N99", "ZEL-CABI");
    const vc_Collection<ow_PropertyDefinition> more = manager->updateFromDefinitionDatabase(true);
    ASSERT_EQ(more.count(), 1u);
    EXPECT_STREQ(more.at(0)->name().asChar(), "N99");
    EXPECT_EQ(manager->definition("N03", zel_String("ZEL-CABI"))->dataType(), 3);
    EXPECT_EQ(keysOf(manager).size(), 31u);

    // The definition database's own manager has no source.
    EXPECT_EQ(managerOf(definitions())->updateFromDefinitionDatabase(true).count(), 0u);
}

TEST_F(PropertyManagerTest, TenDefinitionsShowProgressAtEveryEntry)
{
    for (int i = 0; i < 10; ++i)
        newDefinition(definitions(), ("P" + std::to_string(i)).c_str(), "ZEL-PIPE");
    ProgressRecorder progress;
    EXPECT_EQ(managerOf(project())->updateFromDefinitionDatabase(false).count(), 10u);
    EXPECT_EQ(progress.counts.size(), 10u);
}

TEST_F(PropertyManagerTest, TakingOverCopiesDefinitionsAndTheirFormats)
{
    ow_PropertyManager* source = managerOf(definitions());
    newDefinition(definitions(), "P_name", "ZEL-PIPE");
    newDefinition(definitions(), "p_name", "ZEL-PIPE");
    newDefinition(definitions(), "STD", "ZEL-PIPE")->setDefaultProperty(true);
    ow_PropertyDefinition* changed = newDefinition(definitions(), "STD2", "ZEL-PIPE");
    changed->setDefaultProperty(true);
    changed->setChanged(true);
    newDefinition(definitions(), "HAVE", "ZEL-PIPE")->setDataType(2);
    newDefinition(project(), "HAVE", "ZEL-PIPE");
    for (const char* name : {"p_name_ZEL-PIPE", "HAVE_ZEL-PIPE"}) {
        auto* format = makeIn<zel_PropertyFormat>(definitions());
        format->setName(zel_UcString(vc_String(name).asWChar()));
        format->setMetricFormat(zel_String("@.@@@"));
        ASSERT_TRUE(elementsOf(definitions())->addFormat(format));
    }
    auto* own = makeIn<zel_PropertyFormat>(project());
    own->setName(zel_UcString(L"HAVE_ZEL-PIPE"));
    ASSERT_TRUE(elementsOf(project())->addFormat(own));

    ow_PropertyManager* manager = managerOf(project());
    EXPECT_TRUE(manager->takeOverDefinitions(source));
    EXPECT_THAT(keysOf(manager), ElementsAre("ZEL-PIPE/HAVE", "ZEL-PIPE/STD2", "ZEL-PIPE/p_name"));
    EXPECT_EQ(manager->definition("HAVE", zel_String("ZEL-PIPE"))->dataType(), 0);
    zel_PropertyFormat* copied = elementsOf(project())->format(zel_String("p_name_ZEL-PIPE"));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(db->databaseNameOf(copied), db->databaseNameOf(manager));
    EXPECT_STREQ(copied->metricFormat().asChar(), "@.@@@");
    EXPECT_EQ(elementsOf(project())->format(zel_String("HAVE_ZEL-PIPE")), own);
    EXPECT_STREQ(own->metricFormat().asChar(), "@.@@");
}

TEST_F(PropertyManagerTest, RemovingUnusedValuesKeepsLinkedAndStandardValues)
{
    ow_PropertyManager* manager = managerOf(project());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager->removeUnusedProperties());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\nSelecting properties...");

    zel_PropertyObject* object = newObject(project(), "ZEL-PIPE");
    object->setPropertyText(vc_String(L"DN"), vc_String(L"50"), false);
    ow_PropertyDefinition* definition = manager->definition("DN", zel_String("ZEL-PIPE"));
    definition->valueFor(zel_UcString(L"65"));
    definition->setStandardProperty(zel_UcString(L"40"), false);
    db->commit();

    testing::internal::CaptureStdout();
    EXPECT_TRUE(manager->removeUnusedProperties());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_THAT(output, HasSubstr("\n\nSelecting properties...\n0/3"));
    EXPECT_THAT(output, HasSubstr("\n\nSelecting property objects...\n0/"));
    EXPECT_THAT(output, HasSubstr("\n\nRemoving unused properties...\n0/1"));
    EXPECT_THAT(output, HasSubstr("\n\t'ZEL-PIPE', 'DN', Cleaned Values = 1"));
    EXPECT_EQ(output.find("Resetting"), std::string::npos);
    EXPECT_EQ(poolTexts(definition), (std::vector<std::wstring>{L"40", L"50"}));
    for (const std::wstring& text : poolTexts(definition)) {
        int32_t position = 0;
        ASSERT_TRUE(definition->findValue(zel_UcString(text.c_str()), position));
        EXPECT_FALSE((definition->*DefinitionMembers::pool)[std::size_t(position)].get()->isDeletedMarked());
    }
}

// Past a chunk of definitions the sweep commits, releases the definitions
// it selected from the cache and reads the next chunk; the manager, which
// the caller holds, stays in memory and usable.
TEST_F(PropertyManagerTest, RemovingUnusedValuesWorksInChunks)
{
    ow_PropertyManager* manager = managerOf(project());
    zel_PropertyObject* object = newObject(project(), "ZEL-PIPE");
    object->setPropertyText(vc_String(L"KEEP"), vc_String(L"1"), false);
    for (int i = 0; i < 1100; ++i)
        manager->makeProperty(("N" + std::to_string(i)).c_str(), "ZEL-PIPE", zel_UcString(L"unused"));
    db->commit();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(manager->removeUnusedProperties());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_THAT(output, HasSubstr("\n1000/1101"));
    EXPECT_EQ(keysOf(manager).size(), 1101u);
    EXPECT_TRUE(poolTexts(manager->definition("N0", zel_String("ZEL-PIPE"))).empty());
    EXPECT_EQ(poolTexts(manager->definition("KEEP", zel_String("ZEL-PIPE"))), std::vector<std::wstring>{L"1"});
    EXPECT_EQ(std::wstring(object->getPropertyValue(L"KEEP").asWChar()), L"1");
}

TEST_F(PropertyManagerTest, DeletingTheDefinitionsTakesTheirValues)
{
    ow_PropertyManager* manager = managerOf(project());
    ow_Property* value = manager->makeProperty("DN", "ZEL-PIPE", zel_UcString(L"50"));
    const PLink definition(value->definition());
    const PLink valueLink(value);
    db->commit();
    manager->deleteDefinitions();
    db->commit();
    EXPECT_TRUE(keysOf(manager).empty());
    EXPECT_TRUE(definition.is_deleted());
    EXPECT_TRUE(valueLink.is_deleted());
}

}  // namespace
}  // namespace storetest
