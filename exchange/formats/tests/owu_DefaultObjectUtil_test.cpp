// The look-up of the object manager for the definition-file services, on the
// definition database of the database layer's test world.

#include "owu_DefaultObjectUtil.h"

#include "db_test_support.h"

#include "PClass.h"

#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "zel_ObjectManager.h"

#include <gtest/gtest.h>

namespace {

class ObjectManagerLookupTest : public dbtest::SessionTest {
protected:
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        SessionTest::TearDown();
    }
    static zel_ObjectManager* stored() { return new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager; }
    static zel_ObjectManager* registered() { return ow_GlobalContext::instance().objectManager(); }
};

TEST_F(ObjectManagerLookupTest, ARegisteredManagerIsKeptWithoutAskingTheDatabase)
{
    stored();
    db->closeSession(true);  // a search would fail now
    zel_ObjectManager manager;
    ow_GlobalContext::instance().setObjectManager(&manager);
    EXPECT_TRUE(owu_DefaultObjectUtil::ensureObjectManager());
    EXPECT_EQ(registered(), &manager);
    ow_GlobalContext::instance().setObjectManager(nullptr);
}

TEST_F(ObjectManagerLookupTest, TheFirstStoredManagerIsRegisteredOnce)
{
    zel_ObjectManager* manager = stored();
    db->commit();
    EXPECT_TRUE(owu_DefaultObjectUtil::ensureObjectManager());
    EXPECT_EQ(registered(), manager);
    // Every later reader gets the same one, without a new search.
    stored();
    EXPECT_TRUE(owu_DefaultObjectUtil::openObjectManager());
    EXPECT_EQ(registered(), manager);
}

TEST_F(ObjectManagerLookupTest, ADefinitionDatabaseWithoutManagerGivesFalse)
{
    EXPECT_FALSE(owu_DefaultObjectUtil::ensureObjectManager());
    EXPECT_EQ(registered(), nullptr);
}

TEST_F(ObjectManagerLookupTest, AFailedSearchGivesFalseAndReportsNothing)
{
    stored();
    db->closeSession(true);
    const std::string before = errorFile();
    EXPECT_FALSE(owu_DefaultObjectUtil::ensureObjectManager());
    EXPECT_EQ(registered(), nullptr);
    EXPECT_EQ(errorFile(), before);
}

}  // namespace
