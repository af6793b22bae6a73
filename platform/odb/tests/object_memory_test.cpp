// The memory of objects: the blocks behind transient, new and activated
// objects (alignment, the descriptor in front of a persistent block, a
// constructor that throws).

#include "engine/session.h"

#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "odb_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace objectmemorytest {
namespace {

odb::Session& engineSession()
{
    return odb::Session::require();
}

bool aligned16(const void* p)
{
    return reinterpret_cast<uintptr_t>(p) % 16 == 0;
}

// A root whose constructor fails once its PObject part is made.
class tst_FailingRoot : public tst_Root {
public:
    tst_FailingRoot() : tst_Root() { throw std::runtime_error("constructor fails"); }
};

class ObjectMemoryTest : public OdbTest {};

TEST_F(ObjectMemoryTest, EveryKindOfObjectIsAlignedAndOnlyPersistentOnesAreLive)
{
    // Transient objects (plain new) are the caller's: not live, freed by delete.
    tst_Root* transient = new tst_Root;
    EXPECT_TRUE(aligned16(transient));
    EXPECT_FALSE(odb::isLiveObject(transient));
    transient->pName.set("transient");
    EXPECT_STREQ(transient->pName.text(), "transient");
    delete transient;

    tst_Root* made = newPersistent<tst_Root>();
    tst_Derived* derived = newPersistent<tst_Derived>();
    made->pName.set("made");
    const PLink lm(made), ld(derived);
    EXPECT_TRUE(aligned16(made));
    EXPECT_TRUE(aligned16(derived));
    EXPECT_TRUE(odb::isLiveObject(made));
    EXPECT_TRUE(odb::isLiveObject(derived));
    m_dom->commit();
    reopen();

    // Activated objects sit in the arena the same way.
    auto* read = static_cast<tst_Root*>(lm.get());
    auto* readDerived = static_cast<tst_Derived*>(ld.get());
    EXPECT_TRUE(aligned16(read));
    EXPECT_TRUE(aligned16(readDerived));
    EXPECT_TRUE(odb::isLiveObject(read));
    EXPECT_STREQ(read->pName.text(), "made");

    // delete finds the descriptor in front of the block: a tombstone now,
    // the row goes at the commit.
    delete readDerived;
    EXPECT_TRUE(ld.is_deleted());
    EXPECT_FALSE(odb::isLiveObject(readDerived));
    m_dom->commit();
    reopen();
    EXPECT_EQ(odbtest::errorOf([&] { ld.get(); }), PError::NoSuchObject);
    EXPECT_STREQ(static_cast<tst_Root*>(lm.get())->pName.text(), "made");
}

TEST_F(ObjectMemoryTest, ANewObjectWhoseConstructorThrowsLeavesNothingBehind)
{
    const std::size_t cached = engineSession().cachedCount();
    EXPECT_THROW(new (PClassObject<tst_Root>::Pointer()) tst_FailingRoot, std::runtime_error);
    EXPECT_EQ(engineSession().cachedCount(), cached);

    // The session goes on: the next object is made, stored and read back,
    // and nothing of the failed one was written.
    tst_Root* next = newPersistent<tst_Root>();
    next->p4 = 5;
    const PLink ln(next);
    m_dom->commit();
    reopen();
    EXPECT_EQ(static_cast<tst_Root*>(ln.get())->p4, 5);
    PLinkVstr all = PClassObject<tst_Root>::Pointer()->select(nullptr, 0, PPredicate());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].loid(), ln.loid());
}

}  // namespace
}  // namespace objectmemorytest
