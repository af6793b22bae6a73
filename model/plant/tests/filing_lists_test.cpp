// The lists a filing's walks and passes borrow from the thread: each use at
// its own depth has a list of its own, and a list lent again is as a new one.

#include "zel_FilingPasses.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

zel_PropertyObject* fake(std::uintptr_t n)
{
    // Never read through: the lists only hold the pointers.
    return reinterpret_cast<zel_PropertyObject*>(n * 16);
}

TEST(FilingListsTest, NestedUsesEachHaveTheirOwnListAndLeaveTheOuterOnesAlone)
{
    zel_filing::LentObjects outer;
    outer.list().append(fake(1));
    outer.list().append(fake(2));
    {
        zel_filing::LentObjects inner;
        ASSERT_NE(&inner.list(), &outer.list());
        EXPECT_EQ(inner.list().count(), 0u);
        inner.list().append(fake(3));
        {
            zel_filing::LentObjects innermost;
            EXPECT_NE(&innermost.list(), &inner.list());
            EXPECT_EQ(innermost.list().count(), 0u);
            innermost.list().append(fake(4));
        }
        ASSERT_EQ(inner.list().count(), 1u);
        EXPECT_EQ(inner.list().at(0), fake(3));
    }
    ASSERT_EQ(outer.list().count(), 2u);
    EXPECT_EQ(outer.list().at(0), fake(1));
    EXPECT_EQ(outer.list().at(1), fake(2));
    // A list of another kind has depths of its own.
    zel_filing::Lent<vc_SSPCollection<zel_PropertyObject>> set;
    EXPECT_EQ(set.list().count(), 0u);
    set.list().insert(fake(9));
    EXPECT_EQ(outer.list().count(), 2u);
}

TEST(FilingListsTest, AListLentAgainIsAsANewOne)
{
    vc_Collection<zel_PropertyObject>* first = nullptr;
    {
        zel_filing::LentObjects lent;
        first = &lent.list();
        lent.list().append(fake(1));
        lent.list().append(fake(2));
        // A walk moves the cursor; a read past the end sets the error flag.
        lent.list().first();
        lent.list().next();
        EXPECT_EQ(lent.list().at(5), nullptr);
        EXPECT_FALSE(lent.list().noError());
    }
    zel_filing::LentObjects again;
    EXPECT_EQ(&again.list(), first);  // kept for the next use at that depth
    EXPECT_EQ(again.list().count(), 0u);
    EXPECT_TRUE(again.list().noError());
    again.list().append(fake(7));
    EXPECT_EQ(again.list().first(), fake(7));
    EXPECT_TRUE(again.list().noError());
}

}  // namespace
