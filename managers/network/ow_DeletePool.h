#pragma once
// ow_DeletePool: the objects deleted in one operation, held until they are
// recovered or purged, with the links their deletion cut. The entries at one
// position of pMajorObjs, pSubObjs and pLinkTyp belong to one cut link.
//
// A pool carries the deleted mark itself from its construction on; option
// bit 0x40000 is its kind (1 for the deletions of erased drawing entities).
// The stored property "P_blockrecover" = "1" blocks its recovery.

#include "PLink.h"
#include "VEList.h"
#include "zel_PropertyObject.h"

template <class T>
class vc_Collection;

class ow_DeletePool : public zel_PropertyObject {
public:
    // The object-type code "DeletePool", the deleted mark and the kind.
    explicit ow_DeletePool(int kind = 0);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_DeletePool(_V_ACT* act);
    ow_DeletePool(const ow_DeletePool&) = delete;
    ow_DeletePool& operator=(const ow_DeletePool&) = delete;
    // Deletes the objects it still holds for good.
    ~ow_DeletePool() noexcept(false) override;

    int kind() const { return hasOption(0x40000) ? 1 : 0; }
    void setKind(int kind);

    // Takes the objects: each is unlinked from the objects that stay, the cut
    // links are remembered, and it gets the deleted mark. Objects that go
    // with one (graphics, connection points) are appended to objects and
    // taken too. Objects already deleted and database-network entries are
    // passed over.
    void takeObjects(vc_Collection<zel_PropertyObject>& objects);
    // Gives the objects back and links them again where both ends live;
    // a blocked pool gives nothing back. Always true.
    bool recover();
    // Blocks recovery through "P_blockrecover" = "1"; a transient pool, whose
    // properties have no database to live in, keeps the mark in memory.
    void blockRecovery();
    // Gives up one object without linking it again; true for null.
    bool takeObjectOut(zel_PropertyObject* object);

    // The top objects of the deleted trees (structure links only).
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;
    bool hasDependents() override { return true; }

    // What the pool holds, for those that show or check it.
    std::size_t deletedCount() const { return pDeletedObjects.size(); }
    bool holds(const zel_PropertyObject* object) const;
    // Whether recover would give nothing back.
    bool recoveryBlocked() { return isBlocked(); }
    std::size_t linkCount() const { return pMajorObjs.size(); }

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_PropertyObject> pDeletedObjects;
    LinkVstr<zel_PropertyObject> pMajorObjs;
    LinkVstr<zel_PropertyObject> pSubObjs;
    VEList<o_2b> pLinkTyp;

private:
    bool isBlocked();
    void deleteHeldObjects();

    // Never stored: the block mark of a transient pool.
    bool m_blockRecover = false;
};

template <>
PClass* PClassObject<ow_DeletePool>::Pointer();
