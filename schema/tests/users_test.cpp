// The user manager object of the system database and its first administrator.

#include "admin_test_support.h"
#include "engine/password.h"

#include "PClass.h"
#include "PDOM.h"
#include "PQuery.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_User.h"
#include "ow_accessData.h"
#include "zel_ObjectManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace dbtest;

namespace {

// The structure list of a plant object as it is stored.
struct StructureFields : zel_WorldObject {
    static constexpr auto subObjects = &StructureFields::pWorldObjects;
};

struct ObjectManagerFields : zel_ObjectManager {
    static constexpr auto defaultObjects = &ObjectManagerFields::pDefaultObjects;
    static constexpr auto definitionObjects = &ObjectManagerFields::pDefinitionObjects;
};
struct UserFields : ow_User {
    static constexpr auto password = &UserFields::pUcPasswd;
};

class UserManagerTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        setSettings("ADMIN_INITIAL_PASSWORD_HASH=" + odb::hashPassword("firstlogin") + "\n");
        openSession();
        // The session connects the system database in the project manager only.
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        systemDb = db->systemDbName().asChar();
    }

    // The object manager of the definition database with its default user,
    // which is also the definition object of the type "VCS-USER" (users are
    // made by type code, from the definition object).
    // Without storedFlag the default user stores no "ADMINISTRATOR": the type
    // gives it as the standard value "0" of its definition in the system
    // database.
    void makeObjectManager(bool storedFlag = true)
    {
        db->setDefaultDatabase(db->definitionDbName());
        // The users' database, where the new user is made, defines the flag.
        if (!storedFlag) {
            db->setDefaultDatabase(name(systemDb));
            auto* flag = new (PClassObject<ow_PropertyDefinition>::Pointer())
                ow_PropertyDefinition(zel_String("ADMINISTRATOR"), zel_String("VCS-USER"));
            ASSERT_TRUE(db->accessData(name(systemDb))->propertyManager->addDefinition(flag));
            flag->setStandardProperty(zel_UcString(L"0"), false);
            flag->setDefaultProperty(true);
            db->setDefaultDatabase(db->definitionDbName());
        }
        auto* user = new (PClassObject<ow_User>::Pointer()) ow_User();
        (user)->setType("VCS-USER");
        if (storedFlag)
            ow_DatabaseModel::current().setPropertyText(user, name("ADMINISTRATOR"), name("0"));
        ow_DatabaseModel::current().setPropertyText(user, name("DEPARTMENT"), name("plant"));
        auto* manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
        (manager->*ObjectManagerFields::defaultObjects).add(user);
        (manager->*ObjectManagerFields::definitionObjects).add(user);
        defaultUser = user;
    }

    std::vector<zel_WorldObject*> userManagers()
    {
        const PPredicate isManager(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("VCS-UMGR"));
        const PLinkVstr found = PClassObject<zel_WorldObject>::Pointer()->select(systemDb.c_str(), 0, isManager);
        std::vector<zel_WorldObject*> managers;
        for (std::size_t i = 0; i < found.size(); ++i)
            managers.push_back(static_cast<zel_WorldObject*>(found[i].get()));
        return managers;
    }
    std::vector<zel_PropertyObject*> usersOf(zel_WorldObject* manager)
    {
        std::vector<zel_PropertyObject*> users;
        const BiLinkVstr<zel_WorldObject>& list = manager->*StructureFields::subObjects;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (zel_WorldObject* object = list.relative(i);
                object && std::strcmp(object->type().asChar(), "VCS-USER") == 0)
                users.push_back(object);
        return users;
    }
    std::string property(zel_PropertyObject* object, const char* property)
    {
        vc_String value;
        return ow_DatabaseModel::current().propertyValue(object, property, value) ? value.asChar() : "<none>";
    }
    zel_WorldObject* newUserManager()
    {
        db->setDefaultDatabase(name(systemDb));
        auto* manager = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
        (manager)->setType("VCS-UMGR");
        db->setDefaultDatabase(db->definitionDbName());
        return manager;
    }

    std::string systemDb;
    ow_User* defaultUser = nullptr;
};

TEST_F(UserManagerTest, AMissingUserManagerIsMadeWithItsAdministrator)
{
    makeObjectManager();
    EXPECT_FALSE(db->hasUserObjects());
    const std::string defaultBefore = dom->get_default_db();

    zel_WorldObject* manager = db->userManagerObject();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(userManagers(), std::vector<zel_WorldObject*>{manager});
    EXPECT_EQ(std::string(vc_String((manager)->name().asWChar()).asChar()), "User manager");
    EXPECT_EQ(std::string(db->databaseNameOf(manager).asChar()), systemDb);

    const std::vector<zel_PropertyObject*> users = usersOf(manager);
    ASSERT_EQ(users.size(), 1u);
    zel_PropertyObject* admin = users[0];
    EXPECT_EQ(std::string(vc_String((admin)->name().asWChar()).asChar()), "Administrator");
    EXPECT_EQ(property(admin, "ADMINISTRATOR"), "1");
    // The rest comes from the default object; the default object keeps its values.
    EXPECT_EQ(property(admin, "DEPARTMENT"), "plant");
    EXPECT_EQ(property(defaultUser, "ADMINISTRATOR"), "0");
    const std::string uid = property(admin, "P_uid");
    EXPECT_EQ(uid.size(), 38u);
    EXPECT_EQ(uid.front(), '{');
    EXPECT_EQ(uid.back(), '}');
    // The settings hold the initial password's hash, which the user takes as it is.
    const std::string stored = vc_String((static_cast<ow_User*>(admin)->*UserFields::password).asWChar()).copyAsUTF8();
    EXPECT_EQ(stored.find("firstlogin"), std::string::npos);
    EXPECT_TRUE(odb::verifyPassword("firstlogin", stored));
    EXPECT_FALSE(odb::verifyPassword("firstlogon", stored));
    EXPECT_EQ(std::string(db->databaseNameOf(admin).asChar()), systemDb);

    EXPECT_EQ(std::string(dom->get_default_db()), defaultBefore);
    EXPECT_TRUE(db->hasUserObjects());
    // The object manager of the definition database is the session's now.
    EXPECT_NE(ow_GlobalContext::instance().objectManager(), nullptr);

    // Found again, nothing more is made.
    EXPECT_EQ(db->userManagerObject(), manager);
    EXPECT_EQ(userManagers().size(), 1u);
    EXPECT_EQ(usersOf(manager).size(), 1u);
}

// The first administrator is one also when its type gives the flag only as
// a standard value, which a new user stores no value for.
TEST_F(UserManagerTest, TheAdministratorIsOneAlsoWhenTheFlagIsAStandardValue)
{
    makeObjectManager(false);
    zel_WorldObject* manager = db->userManagerObject();
    ASSERT_NE(manager, nullptr);
    const std::vector<zel_PropertyObject*> users = usersOf(manager);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(property(users[0], "ADMINISTRATOR"), "1");
    EXPECT_EQ(property(defaultUser, "ADMINISTRATOR"), "<none>") << "the default user keeps the standard value";
}

TEST_F(UserManagerTest, AUserManagerWithoutUsersGetsTheAdministrator)
{
    makeObjectManager();
    zel_WorldObject* empty = newUserManager();
    EXPECT_FALSE(db->hasUserObjects());
    EXPECT_EQ(db->userManagerObject(), empty);
    EXPECT_EQ(userManagers().size(), 1u);
    EXPECT_EQ(usersOf(empty).size(), 1u);
    EXPECT_TRUE(db->hasUserObjects());
}

TEST_F(UserManagerTest, APasswordInClearInTheSettingsLocksTheAdministrator)
{
    // Neither the hash setting holding a clear text nor a clear-text setting of the old name gives the first
    // administrator a password.
    setSettings("ADMIN_INITIAL_PASSWORD_HASH=firstlogin\nADMIN_INITIAL_PASSWORD=firstlogin\n");
    makeObjectManager();
    zel_WorldObject* manager = db->userManagerObject();
    ASSERT_NE(manager, nullptr);
    const std::vector<zel_PropertyObject*> users = usersOf(manager);
    ASSERT_EQ(users.size(), 1u);
    auto* admin = static_cast<ow_User*>(users[0]);
    EXPECT_FALSE(admin->checkPassword(vc_String(L"firstlogin")));
    EXPECT_FALSE(admin->checkPassword(vc_String(L"")));
    EXPECT_EQ(vc_String((admin->*UserFields::password).asWChar()).copyAsUTF8(), "!");
}

TEST_F(UserManagerTest, WithoutObjectManagerNoUserCanBeMade)
{
    EXPECT_EQ(db->userManagerObject(), nullptr);
    EXPECT_TRUE(userManagers().empty());

    // The object manager has no default user: the user manager object stays
    // without users and the next call tries again.
    db->setDefaultDatabase(db->definitionDbName());
    new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
    const std::string defaultBefore = dom->get_default_db();
    EXPECT_EQ(db->userManagerObject(), nullptr);
    ASSERT_EQ(userManagers().size(), 1u);
    EXPECT_TRUE(usersOf(userManagers()[0]).empty());
    EXPECT_EQ(std::string(dom->get_default_db()), defaultBefore);
    EXPECT_EQ(db->userManagerObject(), nullptr);
    EXPECT_EQ(userManagers().size(), 1u);
}

TEST_F(UserManagerTest, WhetherUsersExistIsAnsweredEvenWithoutAnswer)
{
    // A system database the session does not have: the question cannot be
    // answered, and the login must not take the installation for a new one.
    db->setSystemDbName(name("other"));
    EXPECT_TRUE(db->hasUserObjects());
    EXPECT_EQ(db->userManagerObject(), nullptr);
}

}  // namespace
