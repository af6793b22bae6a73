// The root project of the project database: found when stored, made once
// (and remembered for the commit) when the database has none and no other
// session of the system has it open, never made beside another session.
#include "db_test_support.h"

#include "multi_client.h"

#include "PClass.h"
#include "PQuery.h"
#include "ow_Database.h"
#include "zel_RootProject.h"
#include "zel_SelectionManager.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

class RootProjectTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        makeDatabase("work.prj");
        ASSERT_TRUE(db->connectDatabase(vc_String(L"work.prj")));
        db->setProjectDbName(vc_String(L"work.prj"));
    }
    void TearDown() override
    {
        db->setProjectDbName(vc_String());
        SessionTest::TearDown();
    }
    static std::size_t storedRoots()
    {
        return PClassObject<zel_RootProject>::Pointer()->select("work.prj", 0, PPredicate()).size();
    }
};

TEST_F(RootProjectTest, ADatabaseWithoutRootProjectGetsExactlyOne)
{
    ASSERT_EQ(storedRoots(), 0u);
    zel_RootProject* made = zel_SelectionManager::instance().storeObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(storedRoots(), 1u);
    EXPECT_EQ(zel_SelectionManager::instance().storeObject(), made) << "the stored one is found again";
    EXPECT_EQ(storedRoots(), 1u);
}

TEST_F(RootProjectTest, NoneIsMadeWhileAnotherSessionHasTheDatabaseOpen)
{
    ClientProcess other(root());
    ASSERT_EQ(other.error("begin Other work.prj 0"), 0);
    EXPECT_EQ(zel_SelectionManager::instance().storeObject(), nullptr);
    EXPECT_EQ(storedRoots(), 0u);
    ASSERT_EQ(other.error("end"), 0);
    EXPECT_NE(zel_SelectionManager::instance().storeObject(), nullptr) << "alone again, the session makes it";
}

}  // namespace
