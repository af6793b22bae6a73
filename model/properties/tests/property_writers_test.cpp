// One writer of stored values: whatever road a value takes into an object
// (the property object's setters, the database layer's services, transient
// values stored back, the manager and the definition asked directly, the
// plant objects' defaults, copies and stamps, the built-in that stores
// "P_loid3"), every definition exists once in its database, its manager's
// list stays sorted and finds it, and its pool holds each text once.

#include "property_store_fixture.h"

#include "PQuery.h"
#include "ow_DatabaseServices.h"
#include "vc_Environment.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <map>

namespace storetest {
namespace {

class PropertyWritersTest : public PropertyStoreTest {
protected:
    // Every definition stored in the database, by its key.
    std::map<std::string, int> storedDefinitions(const vc_String& database)
    {
        std::map<std::string, int> counts;
        const PLinkVstr all =
            PClassObject<ow_PropertyDefinition>::Pointer()->select(vc_String(database).asChar(), 1, PPredicate());
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto* d = static_cast<ow_PropertyDefinition*>(all[i].get());
            ++counts[std::string(d->objectType().asChar()) + "/" + d->name().asChar()];
        }
        return counts;
    }

    // The manager's list is sorted, finds each of its definitions at its own
    // place, and lists every definition the database holds, each once.
    void expectOneDefinitionPerKey(const vc_String& database)
    {
        SCOPED_TRACE(database.asChar());
        ow_PropertyManager* manager = managerOf(database);
        const std::vector<std::string> keys = keysOf(manager);
        for (std::size_t i = 1; i < keys.size(); ++i)
            EXPECT_LT(keys[i - 1], keys[i]);
        const auto& list = manager->*ManagerMembers::definitions;
        for (std::size_t i = 0; i < list.size(); ++i) {
            ow_PropertyDefinition* d = list[i].get();
            int32_t index = -1;
            EXPECT_TRUE(manager->findDefinitionIndex(d->objectType().asChar(), d->name().asChar(), index)) << keys[i];
            EXPECT_EQ(index, int32_t(i)) << keys[i];
            EXPECT_EQ(manager->definition(d->name().asChar(), d->objectType()), d);
            EXPECT_FALSE(d->clean(false, 0)) << keys[i];
        }
        EXPECT_FALSE(manager->clean(false, 0));
        std::map<std::string, int> listed;
        for (const std::string& key : keys)
            listed[key] = 1;
        EXPECT_EQ(storedDefinitions(database), listed);
    }
};

TEST_F(PropertyWritersTest, EveryRoadLeavesOneDefinitionPerKey)
{
    // The definition database knows TAG already: the project copies it.
    zel_PropertyObject* master = newObject(definitions(), "ZEL-PIPE");
    master->setPropertyText(vc_String(L"TAG"), vc_String(L"M-1"), false);

    zel_PropertyObject* a = newObject(project(), "ZEL-PIPE");
    zel_PropertyObject* b = newObject(project(), "ZEL-PIPE");
    zel_PropertyObject* c = newObject(project(), "ZEL-VALV");

    // The property object's setters (users, delete pools, the demo generator).
    EXPECT_EQ(a->setPropertyText(vc_String(L"TAG"), vc_String(L"L-1"), false), 1);
    EXPECT_EQ(a->setPropertyText(vc_String(L"COLOR"), vc_String(L"red"), false), 1);
    EXPECT_TRUE(a->setPropertyValue(vc_String(L"TAG"), L"L-2"));
    // The database layer's road (client records, users).
    EXPECT_EQ(ow_DatabaseModel::current().setPropertyText(b, vc_String(L"TAG"), vc_String(L"L-2")), 1);
    EXPECT_EQ(ow_DatabaseModel::current().setPropertyText(c, vc_String(L"TAG"), vc_String(L"V-1")), 1);
    // A transient value made by name and stored back.
    zel_Property made("COLOR", L"blue", b);
    EXPECT_EQ(b->setPropertyFrom(&made), 1);
    zel_Property* changed = b->getProperty(zel_UcString(L"COLOR"));
    changed->setValue(L"green");
    EXPECT_EQ(b->setProperty(changed, true), 2);
    b->deleteProperty(changed);
    // The manager and the definition asked directly (the plant objects' stamps).
    ow_PropertyManager* manager = managerOf(project());
    ow_Property* direct = manager->makeProperty("TAG", "ZEL-PIPE", zel_UcString(L"L-3"));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->definition()->valueFor(zel_UcString(L"L-1")),
              manager->makeProperty("TAG", "ZEL-PIPE", zel_UcString(L"L-1")));
    // Plant objects: their defaults, a copy and an update stamp.
    auto* world = makeIn<zel_WorldObject>(project(), zel_String("ZEL-PIPE"), 2);
    world->setPropertyText(vc_String(L"TAG"), vc_String(L"W-1"), false);
    auto* copy = makeIn<zel_WorldObject>(project(), *world);
    copy->setPropertyValue(vc_String(L"P_updateuser"), L"someone else");
    copy->stampUpdate(true);
    // The built-in that stores "P_loid3" on first request.
    delete a->getProperty(zel_UcString(L"P_loid2"));
    zel_Property* loid = a->getProperty(zel_UcString(L"P_loid2"));
    ASSERT_NE(loid, nullptr);
    a->deleteProperty(loid);
    db->commit();

    expectOneDefinitionPerKey(project());
    expectOneDefinitionPerKey(definitions());

    // The values read back as they were written.
    const struct {
        zel_PropertyObject* object;
        const wchar_t* name;
        const wchar_t* value;
    } values[] = {{a, L"TAG", L"L-2"}, {a, L"COLOR", L"red"},   {b, L"TAG", L"L-2"},    {b, L"COLOR", L"green"},
                  {c, L"TAG", L"V-1"}, {world, L"TAG", L"W-1"}, {copy, L"TAG", L"W-1"}, {master, L"TAG", L"M-1"}};
    for (const auto& tc : values)
        EXPECT_EQ(std::wstring(tc.object->getPropertyValue(tc.name).asWChar()), tc.value)
            << std::wstring(tc.name).c_str();
    EXPECT_EQ(std::wstring(copy->getPropertyValue(L"P_updateuser").asWChar()),
              std::wstring(vc_Environment::userName().asWChar()));
    EXPECT_FALSE(a->getPropertyValue(L"P_loid3").isEmpty());

    // One shared value object per text: the two objects with "L-2" link the same one.
    zel_Property* first = a->getProperty(zel_UcString(L"TAG"));
    zel_Property* second = b->getProperty(zel_UcString(L"TAG"));
    EXPECT_EQ(first->storedProperty(), second->storedProperty());
    EXPECT_EQ(db->databaseNameOf(first->definition()), db->databaseNameOf(a));
    a->deleteProperty(first);
    b->deleteProperty(second);
}

}  // namespace
}  // namespace storetest
