#pragma once
// PObject: the root of every persistent class, and the binding's allocation
// forms.
//
// PObject has no virtual functions and one 8-byte member, the header word:
//   0                      a transient object whose class is not known
//   PClass* | 2            a transient object whose constructor announced its
//                          class (PClass::vppConstruct)
//   Cod* (low bits 00)     a persistent object: its cached object descriptor
//   owner PObject* | 1     a value embedded in a persistent object; owner is
//                          the PObject part of the top-level object
// Copying or assigning a PObject never copies the header.
//
// Allocation forms:
//   new T(...)                    transient, zero-filled memory
//   new (PClassObject<T>::Pointer()) T(...)
//                                 persistent, in the session's default database
//   new ((_V_ACT*)0) T((_V_ACT*)0)
//                                 raw memory for prototypes (class layouts)
//   new (memory) T((_V_ACT*)0)    in place, used by the in-place constructors
// Every binding allocation sits behind a 16-byte block header, so
// `operator delete` knows how the memory was made. Deleting a persistent
// object runs the destructors, marks the object deleted in the session (the
// row goes at the next commit) and frees the memory.
//
// The destructor may throw (error 40413 from a two-way link whose target
// cannot be had), so every persistent class's destructor is potentially
// throwing as well.

#include "odb_types.h"

#include <cstddef>
#include <cstdint>

class PClass;
struct _V_ACT;  // the activation record; the binding never reads it
struct _V_Context;

class PObject {
public:
    PObject();
    PObject(const PObject&);
    // Activation: builds nothing and writes nothing.
    explicit PObject(_V_ACT*) noexcept {}
    ~PObject() noexcept(false) {}
    PObject& operator=(const PObject&) noexcept { return *this; }

    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, PClass* cls);
    // Null when no memory can be had (the descriptors answer 8804 then).
    static void* operator new(std::size_t size, _V_ACT* act) noexcept;
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void* p);
    static void operator delete(void* p, PClass*);
    static void operator delete(void* p, _V_ACT*);
    static void operator delete(void*, void*) noexcept {}

    // Marks the object changed (its top-level object for an embedded value)
    // and takes a write lock. Does nothing for a transient object.
    void dirty();
    o_bool is_dirty() const;
    // In this session's object cache (a persistent object in memory, or a
    // value embedded in one).
    o_bool is_pinned() const;
    // Persistent, or embedded in a persistent object.
    o_bool is_persistent() const;
    // Deletes the object from its database at the next commit; its two-way
    // links are unlinked now. The memory stays valid until the next commit
    // or rollback. Raises 40413 (and changes nothing) when an object on the
    // other side of a two-way link cannot be had.
    void deleteobj();

    // Whether the object is of class cls (or of a subclass when subclasses).
    o_bool is_instance_of(PClass* cls, o_bool subclasses = 1) const;
    // The object's class; null when the binding does not know it.
    PClass* whatSlot() const;
    // The class name, "" when the class is not known.
    const char* class_name() const;
    // This object seen as cls: raises NoSuchObject when it is not one.
    PObject* as(PClass* cls) const;

    // The LOID of a persistent object; 0 for others.
    odb::Loid getloid() const;

    // The attribute descriptor of the root: records the position of this
    // PObject part (the object's own or an embedded value's).
    static int _V_pclass_init(_V_Context* ctx, void* obj);

    // The header word, for the engine.
    uintptr_t _v_header() const noexcept { return m_header; }
    void _v_set_header(uintptr_t h) noexcept { m_header = h; }

private:
    uintptr_t m_header;
};

namespace odb {
// Whether p is the start (or the PObject part) of a live persistent object of
// the session. Never reads memory that is not the session's.
bool isLiveObject(const void* p);
// The same, in one look, for a live object: whether the session has marked
// it deleted and whether it is of class cls or a subclass (any class for
// null). False, both left as they are, when p is no live object.
bool isLiveObjectOf(const void* p, PClass* cls, bool& ofClass, bool& deleted);
// A count that changes whenever an object may stop being what isLiveObjectOf
// found it: an object freed, dropped from the cache, deleted, read again in
// place or given another LOID, a session begun or ended. An answer kept
// beside the count holds while the count stays the same (a pass over a
// million rows that were found live before then asks nothing again).
std::uint64_t cacheChanges() noexcept;

// Holds the engine's lock for its life: every engine call the thread makes
// meanwhile finds it held and only counts one deeper, instead of taking the
// lock and giving it back with two atomic operations of its own. For a long
// run of calls on one thread, such as a batch that makes many objects (each
// made object calls the engine some hundred times). Holds nest, and an
// exception that leaves the scope ends the hold.
//
// Other threads that call the engine wait until the hold ends. The holder
// must therefore never wait for a thread that calls the engine meanwhile:
// the worker pool's tasks never do (see engine/work_pool.h), as the engine
// hands work to the pool while holding its lock itself.
class EngineHold {
public:
    EngineHold() noexcept;
    ~EngineHold();
    EngineHold(const EngineHold&) = delete;
    EngineHold& operator=(const EngineHold&) = delete;
};

// The marks of one walk over persistent objects: whether the walk met an
// object before is a word in the object's descriptor, set and tested in
// constant time, instead of an entry in a set of addresses. Each walk gets
// a fresh mark, so nothing needs clearing between walks. A few walks may
// mark at the same time (a walk inside a walk, walks on several threads);
// one that finds no mark free is not active(), and then, like objects that
// have no descriptor (transient objects, values embedded in others), its
// objects must be kept track of by the caller.
class WalkMarks {
public:
    WalkMarks() noexcept;
    ~WalkMarks();
    WalkMarks(const WalkMarks&) = delete;
    WalkMarks& operator=(const WalkMarks&) = delete;

    bool active() const noexcept { return m_slot >= 0; }
    // Marks the object: 1 when this walk had not marked it yet, 0 when it
    // had, -1 when it cannot carry a mark.
    int mark(const PObject* object) noexcept;
    // As mark, for a walk whose threads mark at the same time (the chunks of
    // one level on the worker pool): of several threads claiming one object,
    // exactly one gets 1. mark and marked must not run meanwhile.
    int claim(const PObject* object) noexcept;
    // 1 when this walk marked the object, 0 when not, -1 when it cannot
    // carry a mark.
    int marked(const PObject* object) const noexcept;
    // Forgets every mark of this walk (a fresh mark from now on).
    void renew() noexcept;

private:
    int m_slot = -1;
    uint32_t m_epoch = 0;
};
}  // namespace odb
