// Which PObjects a new persistent object's construction owns: its own part
// takes the descriptor, values embedded in it take the object as owner, and
// everything constructed elsewhere (on the stack, on the heap, in stored
// objects) stays transient, wherever the new objects of the session lie.

#include "PDOM.h"
#include "odb_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ConstructionTest : public OdbTest {
protected:
    static uintptr_t ownerHeader(const tst_Root* r)
    {
        return reinterpret_cast<uintptr_t>(static_cast<const PObject*>(r)) | 1u;
    }
    // The embedded values of a new object know it; it knows its descriptor.
    static void expectOwned(const tst_Root* r)
    {
        EXPECT_EQ(r->pName._v_header(), ownerHeader(r));
        EXPECT_EQ(r->pParent._v_header(), ownerHeader(r));
        EXPECT_TRUE(r->is_persistent());
        EXPECT_TRUE(r->is_dirty());
    }
    // A transient object and its values keep at most the class they
    // announced (tag 2): no descriptor, no owner.
    static void expectTransient(const tst_Root& r)
    {
        EXPECT_FALSE(r.is_persistent());
        for (uintptr_t h : {static_cast<const PObject&>(r)._v_header(), r.pName._v_header(), r.pParent._v_header()})
            EXPECT_TRUE(h == 0 || (h & 3u) == 2u) << "header " << h;
    }
};

TEST_F(ConstructionTest, EmbeddedValuesKnowTheirNewObjectWhereverItsBlockLies)
{
    std::vector<tst_Root*> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(newPersistent<tst_Root>());
    for (tst_Root* r : made)
        expectOwned(r);
    // Objects made beside new ones, on the stack and on the heap.
    {
        tst_Root onStack;
        expectTransient(onStack);
        auto onHeap = std::make_unique<tst_Root>();
        expectTransient(*onHeap);
    }
    m_dom->commit();

    // After the commit no object is new: a block given back and reused lies
    // below the objects made since; a new one made there is owned all the
    // same, and so are those made after it in fresh memory.
    tst_Root* lowest = made[0];
    for (tst_Root* r : made)
        if (r < lowest)
            lowest = r;
    const void* freed = lowest;
    lowest->dirty();
    lowest->deleteobj();
    m_dom->commit();
    // First a new object of another size, in fresh memory above; then one
    // that takes the freed block, below it, while the first is still new.
    tst_Node* above = newPersistent<tst_Node>();
    EXPECT_EQ(above->pLabel._v_header(), reinterpret_cast<uintptr_t>(static_cast<const PObject*>(above)) | 1u);
    tst_Root* again = newPersistent<tst_Root>();
    EXPECT_EQ(static_cast<const void*>(again), freed) << "the freed block was not reused; the case is weaker";
    expectOwned(again);
    std::vector<tst_Root*> more;
    for (int i = 0; i < 40; ++i)
        more.push_back(newPersistent<tst_Root>());
    for (tst_Root* r : more)
        expectOwned(r);
    tst_Root onStack;
    expectTransient(onStack);

    // Stored and read back, every value is where it was set.
    again->p4 = 7;
    again->pName.set("again");
    const PLink kept(again);
    m_dom->commit();
    reopen();
    auto* read = static_cast<tst_Root*>(kept.get());
    EXPECT_EQ(read->p4, 7);
    EXPECT_STREQ(read->pName.text(), "again");
}

}  // namespace
