#include "ow_DirtyHelper.h"

#include "managers_test_support.h"

#include "PLink.h"
#include "VSession.h"
#include "zel_PropertyObject.h"

#include <gtest/gtest.h>

namespace {

using managerstest::ManagersDbTest;
using managerstest::storedNumber;

// Objects are changed the way code that prepared an object once goes on
// changing it: the value is written without marking the object again, so
// only a dirty mark that survives the guard's scope gets it stored.
class DirtyGuard : public ManagersDbTest {
protected:
    void SetUp() override
    {
        ManagersDbTest::SetUp();
        for (zel_PropertyObject*& object : objects)
            object = newObject();
        commit();
        for (int i = 0; i < 3; ++i)
            loids[i] = static_cast<PObject*>(objects[i])->getloid();
    }

    bool dirty(int i) { return static_cast<PObject*>(objects[i])->is_dirty() != 0; }
    void markAndSet(int i, o_2b value)
    {
        static_cast<PObject*>(objects[i])->dirty();
        storedNumber(objects[i]) = value;
    }
    // What the database holds after a commit, read in a new session.
    o_2b stored(int i) { return storedNumber(PLink::fromLoid(loids[i]).as<zel_PropertyObject>()); }
    // A commit inside the scope, as work that cleans the session's marks.
    void cleanInside() { m_dom->checkpointcommit(); }

    zel_PropertyObject* objects[3] = {};
    odb::Loid loids[3] = {};
};

TEST_F(DirtyGuard, NothingDirtyAtTheStartMeansNothingMarked)
{
    {
        ow_DirtyHelper guard;
        markAndSet(0, 5);
        cleanInside();
        markAndSet(1, 6);
    }
    EXPECT_FALSE(dirty(0));
    EXPECT_TRUE(dirty(1));
}

TEST_F(DirtyGuard, AChangedCountMarksEveryRememberedObjectAgain)
{
    markAndSet(0, 1);
    markAndSet(1, 2);
    {
        ow_DirtyHelper guard;
        cleanInside();
        markAndSet(2, 3);  // dirty only inside: left as it is
    }
    EXPECT_TRUE(dirty(0));
    EXPECT_TRUE(dirty(1));
    EXPECT_TRUE(dirty(2));

    // The values set after the scope reach the database.
    storedNumber(objects[0]) = 11;
    storedNumber(objects[1]) = 12;
    reopen();
    EXPECT_EQ(stored(0), 11);
    EXPECT_EQ(stored(1), 12);
    EXPECT_EQ(stored(2), 3);
}

TEST_F(DirtyGuard, AChangedSetOfTheSameSizeLosesNoChange)
{
    markAndSet(0, 1);
    {
        ow_DirtyHelper guard;
        cleanInside();
        markAndSet(1, 2);  // one cleaned, another dirtied: the count stays 1
    }
    EXPECT_TRUE(dirty(0));
    storedNumber(objects[0]) = 21;
    reopen();
    EXPECT_EQ(stored(0), 21);
    EXPECT_EQ(stored(1), 2);
}

TEST_F(DirtyGuard, TheSameDirtyObjectsAtBothEndsAreLeftAlone)
{
    markAndSet(0, 1);
    {
        ow_DirtyHelper guard;
        markAndSet(0, 2);
    }
    EXPECT_TRUE(dirty(0));
    EXPECT_FALSE(dirty(1));
}

TEST_F(DirtyGuard, ARememberedObjectThatIsGoneIsPassedOver)
{
    markAndSet(0, 1);
    markAndSet(1, 2);
    {
        ow_DirtyHelper guard;
        static_cast<PObject*>(objects[1])->deleteobj();
        cleanInside();
    }
    EXPECT_TRUE(dirty(0));
    reopen();
    EXPECT_EQ(stored(0), 1);
    EXPECT_EQ(PLink::fromLoid(loids[1]).is_deleted(), true) << "not brought back";
    EXPECT_EQ(errorFile(), "") << "nothing reported";
}

// Without a session there is no object cache: the guard finds nothing at
// either end, throws nothing and opens no session of its own.
TEST(DirtyGuardWithoutSession, DoesNothing)
{
    ASSERT_EQ(VSession::current(), nullptr);
    EXPECT_NO_THROW({
        ow_DirtyHelper guard;
        EXPECT_EQ(VSession::current(), nullptr);
    });
    EXPECT_EQ(VSession::current(), nullptr);
}

}  // namespace
