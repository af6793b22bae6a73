#pragma once
// ow_WasteBasket: the waste basket of a database: its delete pools, oldest
// first. Deleted objects wait in the pools until they are recovered or the
// basket is purged.
//
// The database layer keeps one transient basket per connected database. A
// link cannot refer to a transient object, so a transient basket keeps its
// (transient) pools in memory; a stored basket keeps them in pObjectPools.

#include "PLink.h"
#include "zel_PropertyObject.h"

#include <vector>

class ow_DeletePool;
template <class T>
class vc_Collection;

class ow_WasteBasket : public zel_PropertyObject {
public:
    // The object-type code "WasteBasket", no pool.
    ow_WasteBasket();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_WasteBasket(_V_ACT* act);
    ow_WasteBasket(const ow_WasteBasket&) = delete;
    ow_WasteBasket& operator=(const ow_WasteBasket&) = delete;
    // Purges the basket.
    ~ow_WasteBasket() noexcept(false) override;

    // Moves the objects into a pool of the kind (0 or 1); the collection
    // stays the caller's and may grow by the objects that go with them.
    void putObjects(vc_Collection<zel_PropertyObject>& objects, int kind, bool blockRecover);
    void putObject(zel_PropertyObject* object, int kind, bool blockRecover);
    // Brings the objects back by recovering, newest first, every pool of the
    // kind down to the oldest one that holds one of them; false, changing
    // nothing, when some object is in no pool of the kind.
    bool dropDeletePools(vc_Collection<zel_PropertyObject>& objects, int kind);
    // Takes the pool out and deletes it with what it still holds.
    void removePool(ow_DeletePool* pool);
    // Deletes every pool, newest first, and with them their objects for good.
    void purge();
    // Asks the pools, newest first, to give the object up; true for null.
    bool takeObjectOut(zel_PropertyObject* object);
    // With true, a new empty pool takes every following put until
    // beginCollecting(false). Returns the flag.
    bool beginCollecting(bool flag);

    // The pools (structure links only).
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;
    bool hasDependents() override { return true; }

    std::size_t poolCount() const;
    // The pool at a position, oldest first; may raise the database's error.
    ow_DeletePool* poolAt(std::size_t position) const;

    // While true, puts go into the newest pool instead of a new one.
    static bool collectIntoLastPool();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<ow_DeletePool> pObjectPools;

private:
    ow_DeletePool* newPool(int kind);
    void appendPool(ow_DeletePool* pool);
    void removePoolAt(std::size_t position);
    void clearPools();

    // The pools of a transient basket; never stored.
    std::vector<ow_DeletePool*>* m_transientPools = nullptr;
};

template <>
PClass* PClassObject<ow_WasteBasket>::Pointer();
