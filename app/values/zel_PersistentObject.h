#pragma once
// zel_PersistentObject: the base of every persistent class of the system.
//
// It adds to the binding's PObject the protocol that all stored objects share:
//   - the change protocol: every operation that changes a persistent object
//     first calls prepareChange and changes nothing when it answers false;
//     property objects and geometry values call noteChangeDone afterwards;
//   - refresh from the database in multi-user work, telling whether another
//     session changed the object (through the stored lock counter);
//   - copying, deleting and the consistency clean-up, as virtual operations
//     that derived classes extend.
//
// The virtual operations keep this slot order; derived classes add theirs
// after clean. Activation constructors (T(_V_ACT*)) must build the class-typed
// members only: no scalar is written, so no default member initialisers.

#include "PClass.h"
#include "PObject.h"

class ObjectPairMap;
class PLinkVstr;
template <class T>
class vc_SSPCollection;

class zel_PersistentObject : public PObject {
public:
    // A new persistent object (made with the persistent new) is prepared for
    // change at once, so it is dirty (and update-locked in multi-user mode 2)
    // from its creation.
    zel_PersistentObject();
    // Copies no attribute: the copy starts with its own lock counter.
    zel_PersistentObject(const zel_PersistentObject& other);
    // Activation: builds the PObject part and sets nothing else.
    explicit zel_PersistentObject(_V_ACT* act) noexcept : PObject(act) {}

    // The lock counter belongs to the object, not to its value.
    zel_PersistentObject& operator=(const zel_PersistentObject&) noexcept { return *this; }

    // --- virtual operations, in slot order ---------------------------------------------------

    // Re-reads the object in multi-user work. 0 failed, 1 re-read and changed
    // by another session, 2 nothing to do or unchanged. refreshed holds the
    // objects already refreshed in this pass.
    virtual int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed);
    // Makes the object changeable (dirty and locked); false when it may not
    // change now.
    virtual bool prepareChange();
    // After a group copy: re-points links from the sources to their copies.
    virtual void changeHook(ObjectPairMap& pairs);
    // Takes over the values of another object; 1 when it did. The base takes
    // over nothing.
    virtual int takeOverValues(zel_PersistentObject* other, bool takeNoOverwrite, bool takeCountable,
                               bool takeCountAndFill);
    virtual ~zel_PersistentObject() noexcept(false);
    // A new transient copy.
    virtual zel_PersistentObject* clone() const;
    // target when given, else clone(); derived classes copy their owned
    // sub-objects into the target first.
    virtual zel_PersistentObject* cloneOrSelf(zel_PersistentObject* target) const;
    // A new persistent copy in the session's default database; null on a
    // database error (reported).
    virtual zel_PersistentObject* copyPersistent() const;
    virtual zel_PersistentObject* copyPersistentOrSelf(zel_PersistentObject* target) const;
    // Deletes the object from the database after prepareChange.
    virtual void deleteObject();
    // prepareChange, then deleteObject.
    virtual void remove();
    // Consistency check; true when something was wrong. repair: drop what is
    // dead. The base finds nothing.
    virtual bool clean(bool repair, int mode);

    // --- non-virtual operations ---------------------------------------------------------------

    unsigned char lockCounter() const noexcept { return static_cast<unsigned char>(pPersOptions); }
    // True only with an open database session and a persistent object.
    bool checkPersistent() const;
    // Takes an explicit update lock, waiting while another session holds the
    // object; false when it is not granted.
    bool lockForUpdate();
    // The change of this object is finished (fast-release accounting).
    void noteChangeDone();
    // Hands the text to the error manager of the global context, when there is one.
    void reportError(const char* text) const;
    // True when one of the links of links leads to object.
    static bool holdsLinkTo(const PObject* object, const PLinkVstr& links);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // Raised by 1 (wrapping at 8 bits) each time prepareChange marks the
    // object dirty; stored, so other sessions see that it was changed.
    // Stored property values use it as their deleted mark.
    char pPersOptions;

private:
    // The dirty mark with its retries while another session holds the object.
    bool markDirty();
};

template <>
PClass* PClassObject<zel_PersistentObject>::Pointer();
