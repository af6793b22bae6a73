#pragma once
// Links: references to persistent objects by LOID.
//
// A link names its object's database by itself (the LOID's upper 16 bits), so
// links may cross databases. Dereferencing looks the LOID up in the session's
// object cache and faults the object in from its database when it is not in
// memory. A link to an object whose database is not connected raises
// NotConnected; to an object that does not exist or was deleted, NoSuchObject.

#include "PClass.h"
#include "PObject.h"
#include "PVstr.h"
#include "odb_types.h"

#include <cstddef>
#include <type_traits>

struct _V_ACT;
namespace odb {
struct Cod;
class Session;
}  // namespace odb
// A cached object descriptor, as the C-style calls hand it out.
using o_object = odb::Cod*;

class PLink {
public:
    PLink() noexcept : m_loid(0) {}
    // Activation: builds nothing and writes nothing.
    explicit PLink(_V_ACT*) noexcept {}
    // A link to a persistent object; a null object gives the null link.
    // A transient or embedded object raises BadArgument.
    PLink(const PObject* object);
    PLink(o_object cod) noexcept;
    static PLink fromLoid(odb::Loid loid) noexcept
    {
        PLink l;
        l.m_loid = loid;
        return l;
    }

    PLink& operator=(const PObject* object) { return *this = PLink(object); }

    odb::Loid loid() const noexcept { return m_loid; }
    o_uid get_loid() const noexcept { return odb::toUid(m_loid); }

    bool is_null() const noexcept { return m_loid == 0; }
    // True when the object was deleted in this session, does not exist in its
    // database, or its database is not connected.
    bool is_deleted() const;
    // True when the object is in this session's object cache.
    bool is_pinned() const;

    // The object (faulted in when needed); null for the null link.
    PObject* get() const;
    // The same for a link that stands for objects of cls: an object of
    // another class (not cls nor a subclass of it), which only a damaged
    // database or a forged LOID can give, raises CorruptDatabase instead of
    // being handed out as one of cls. A null cls checks nothing.
    PObject* get_typed(PClass* cls) const;
    operator PObject*() const { return get(); }
    PObject* operator->() const { return get(); }

    // The object when it is an instance of cls (subclasses included), else
    // null; null for the null link.
    PObject* as(PClass* cls) const;
    template <class T>
    T* as() const
    {
        return static_cast<T*>(as(PClassObject<T>::Pointer()));
    }
    bool isinstanceof(PClass* cls) const;

    // The name of the object's database as a malloc'd text the caller frees;
    // null for the null link or a database that is not connected.
    char* findremoteobj() const;
    // Releases the object from the cache (2996 when it is dirty).
    void releaseobj();
    void clear() noexcept { m_loid = 0; }

    bool operator==(const PLink& o) const noexcept { return m_loid == o.m_loid; }
    bool operator!=(const PLink& o) const noexcept { return m_loid != o.m_loid; }

protected:
    odb::Loid m_loid;
};

namespace odb {
// The class object a typed link checks its objects against; null (nothing
// to check) for PObject.
template <class T>
PClass* linkClass()
{
    if constexpr (std::is_same_v<std::remove_cv_t<T>, PObject>) {
        return nullptr;
    } else {
        static PClass* const cls = PClassObject<T>::Pointer();
        return cls;
    }
}
}  // namespace odb

// A typed link: its object is checked to be a T (or of a subclass).
template <class T>
class Link : public PLink {
public:
    Link() noexcept = default;
    explicit Link(_V_ACT* a) noexcept : PLink(a) {}
    Link(const T* object) : PLink(static_cast<const PObject*>(object)) {}
    Link(const PLink& l) noexcept : PLink(l) {}
    Link& operator=(const T* object)
    {
        PLink::operator=(static_cast<const PObject*>(object));
        return *this;
    }

    T* get() const { return static_cast<T*>(PLink::get_typed(odb::linkClass<T>())); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
};

// A vector of links (8-byte LOIDs).
class PLinkVstr : public PVstr {
public:
    PLinkVstr() noexcept = default;
    explicit PLinkVstr(_V_ACT* a) noexcept : PVstr(a) {}

    std::size_t size() const noexcept { return get_size_bytes() / sizeof(PLink); }
    PLink& operator[](std::size_t i) noexcept { return static_cast<PLink*>(data_bytes())[i]; }
    const PLink& operator[](std::size_t i) const noexcept { return static_cast<const PLink*>(data_bytes())[i]; }
    const odb::Loid* loids() const noexcept { return static_cast<const odb::Loid*>(data_bytes()); }
    // True when every link is null or names an object the session has in
    // memory (deleted ones too): a group read of them would read nothing.
    bool all_cached() const;
    // A walk's way to take a list's objects: out[i] (n = size() entries) is
    // the object of link i when it is in memory, not deleted and of cls or a
    // subclass (any class for a null cls), else null: a null link, an object
    // not in memory, deleted or of another class, which the caller takes
    // one by one as before (faulting it in, or raising what a link raises).
    // One look-up per link under one hold of the engine, instead of one per
    // dereference. Returns how many links name objects not in memory (0: a
    // group read of the list would read nothing).
    std::size_t resident_objects(PClass* cls, PObject** out) const;
    // The same for n LOIDs gathered by the caller (the links of many lists
    // taken in one hold of the engine).
    static std::size_t resident_objects(const odb::Loid* loids, std::size_t n, PClass* cls, PObject** out);
    // A walk that will soon look at an object in memory (its walk mark, its
    // class) fetches its descriptor into the processor's cache with this,
    // once the object's first line has arrived (it reads the object's
    // header). Only a hint: nothing changes.
    static void fetch_descriptor(const PObject* object) noexcept;

    // resident_objects for a long list, the look-ups shared out over the
    // worker pool (one thread: resident_objects itself). Answers as a
    // ResidentReader: an object whose class needs a layout not built yet is
    // left null. Returns how many links name objects not in memory.
    static std::size_t resident_objects_pooled(const odb::Loid* loids, std::size_t n, PClass* cls, PObject** out);

    // What resident_objects answers, for passes over many links on the
    // worker pool (odb::forEachChunk): made on the caller's thread, where it
    // holds the engine for its lifetime, so that nothing changes the session
    // during the pass; objects() then only reads (the session's index and
    // descriptors, the class layouts already built) and writes nothing but
    // out, so that several threads may call it at once. An object whose class
    // needs a layout not built yet is left null, like one of another class,
    // for the caller to take one by one.
    class ResidentReader {
    public:
        // fetchObjects false: the objects' first lines are not fetched even on
        // a short list (a caller that does not read the objects next).
        explicit ResidentReader(PClass* cls, bool fetchObjects = true);
        ~ResidentReader();
        ResidentReader(const ResidentReader&) = delete;
        ResidentReader& operator=(const ResidentReader&) = delete;
        // out[i] as resident_objects gives it (or null, see above). Returns
        // how many links name objects not in memory, as resident_objects.
        std::size_t objects(const odb::Loid* loids, std::size_t n, PObject** out) const noexcept;

    private:
        const odb::Session* m_session = nullptr;
        PClass* m_cls = nullptr;
        uint32_t m_number = 0;  // odb::classNumber(m_cls)
        bool m_fetchObjects = true;
    };

    void add(const PLink& link) { append_bytes(&link, sizeof link); }
    void add(const PObject* object) { add(PLink(object)); }
    void insert(std::size_t i, const PLink& link) { insert_bytes(i * sizeof link, &link, sizeof link); }
    void remove_at(std::size_t i) { remove_bytes(i * sizeof(PLink), sizeof(PLink)); }
    // Removes the first link to the object; false when there is none.
    bool remove(const PLink& link);
    bool remove(const PObject* object) { return remove(PLink(object)); }
    // The position of the first link to the object, -1 when there is none.
    long index_of(const PLink& link) const noexcept;
    bool contains(const PLink& link) const noexcept { return index_of(link) >= 0; }
    bool contains(const PObject* object) const { return contains(PLink(object)); }
};

// A typed vector of links.
template <class T>
class LinkVstr : public PLinkVstr {
public:
    LinkVstr() noexcept = default;
    explicit LinkVstr(_V_ACT* a) noexcept : PLinkVstr(a) {}

    Link<T>& operator[](std::size_t i) noexcept { return static_cast<Link<T>&>(PLinkVstr::operator[](i)); }
    const Link<T>& operator[](std::size_t i) const noexcept
    {
        return static_cast<const Link<T>&>(PLinkVstr::operator[](i));
    }
    void add(const T* object) { PLinkVstr::add(static_cast<const PObject*>(object)); }
    void add(const PLink& link) { PLinkVstr::add(link); }
    bool remove(const T* object) { return PLinkVstr::remove(static_cast<const PObject*>(object)); }
    bool contains(const T* object) const { return PLinkVstr::contains(static_cast<const PObject*>(object)); }
};
