#pragma once
// Embedded lists: VEList<E>, an ordered list of values held inside its owner,
// and VIList<T>, a list of links to objects of class T.
//
// A list is an object of the binding (VEList<E> -> VCollection -> PVirtual ->
// PObject) with two stored vectors:
//   "elements"  the values in the order they were added (physical order),
//               registered with E's type name (o_2b, o_double ...; PObject
//               for Link<PObject>), width 8, count -1;
//   "links"     the logical order as o_4b indexes: a header pair (first,
//               last), then per element in physical order the pair (next,
//               previous). -1 ends the chain either way and also addresses
//               the header: the element after -1 is the first, the one
//               before -1 the last.
// The first value added to an empty list makes "links" (0, 0, -1, -1);
// inserting at a logical position appends the value to "elements" and links
// it in before the element that held the position (at the end when the
// position is the size). Removing takes the value out of both vectors and
// renumbers the physical indexes after it. A list that becomes empty holds
// two empty vectors. Finding the element at a logical position walks from
// the nearer end.
//
// Changing a list embedded in a persistent object marks that object dirty
// (before the change, so a savepoint keeps the state before it), and takes
// its write lock; a transient list changes nothing else.
//
// A list whose "links" do not fit its "elements" (a damaged store) raises
// PError::CorruptDatabase where it is read, never reads out of bounds.

#include "PClass.h"
#include "PLink.h"
#include "PObject.h"
#include "PVstr.h"
#include "odb_types.h"

#include <cstddef>
#include <iterator>

struct _V_ACT;
struct _V_Context;

// The hash values of list elements and how they are folded together.
struct VElemental {
    static o_u4b hash(o_2b v) noexcept;
    static o_u4b hash(o_4b v) noexcept;
    static o_u4b hash(o_u4b v) noexcept;
    static o_u4b hash(o_8b v) noexcept;
    static o_u4b hash(o_u8b v) noexcept;
    // By bit pattern: the lists hold object identities packed into doubles.
    static o_u4b hash(o_double v) noexcept;
    static o_u4b hash(const PLink& v) noexcept;
    static o_u4b combine(o_u4b seed, o_u4b value) noexcept;
};

// The root of the binding's objects with virtual operations. The operations
// come in this order: destructor, hash, compare, then init, d_activate,
// d_deactivate, get_notified, virtualEvent. The engine calls none of them;
// the last five do nothing unless a class gives them work.
class PVirtual : public PObject {
public:
    PVirtual() = default;
    explicit PVirtual(_V_ACT* a) noexcept : PObject(a) {}
    PVirtual(const PVirtual&) = default;
    PVirtual& operator=(const PVirtual&) = default;
    virtual ~PVirtual();

    virtual o_u4b hash() const;
    // NotSupported (8037) unless a class defines an order.
    virtual int compare(const PVirtual& other) const;

    virtual void init();
    virtual void d_activate();
    virtual void d_deactivate();
    virtual void get_notified(o_4b event, PObject* source);
    virtual void virtualEvent(o_4b event, void* data);
};

// The base of the binding's collections.
class VCollection : public PVirtual {
public:
    VCollection() = default;
    explicit VCollection(_V_ACT* a) noexcept : PVirtual(a) {}
    VCollection(const VCollection&) = default;
    VCollection& operator=(const VCollection&) = default;
    ~VCollection() override;

    // Registers the PObject part (the collection base counts 1).
    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // The list algorithms over "links" for a list of n elements. Each raises
    // CorruptDatabase when "links" does not fit n.
    // The physical index of the element at logical position pos (< n).
    static o_4b _v_physicalAt(const PVstr& links, std::size_t n, std::size_t pos);
    // Links physical index n (just appended to "elements") in at pos (<= n).
    static void _v_linkIn(PVstr& links, std::size_t n, std::size_t pos);
    // Unlinks the element at logical position pos and renumbers the physical
    // indexes after it; returns its physical index (for "elements").
    static o_4b _v_unlink(PVstr& links, std::size_t n, std::size_t pos);
    // The first element (-1 for none) after checking the whole chain.
    static o_4b _v_first(const PVstr& links, std::size_t n);
    static o_4b _v_next(const PVstr& links, o_4b physical) noexcept;
    // Raises PError 8037 with the text "VEList<>::compare()".
    [[noreturn]] static void _v_compareNotSupported();
    // The descriptor steps every list shares: the base "VCollection",
    // "elements" and "links", the super-class list.
    static int _v_describe(_V_Context* ctx, const void* list, VCollection* base, const void* elements,
                           const void* links, const char* elementType);
};

namespace odb::detail {
template <class E>
struct VEListElement;
template <>
struct VEListElement<char> {
    static constexpr const char* name = "char";
};
template <>
struct VEListElement<o_u1b> {
    static constexpr const char* name = "o_u1b";
};
template <>
struct VEListElement<o_2b> {
    static constexpr const char* name = "o_2b";
};
template <>
struct VEListElement<o_u2b> {
    static constexpr const char* name = "o_u2b";
};
template <>
struct VEListElement<o_4b> {
    static constexpr const char* name = "o_4b";
};
template <>
struct VEListElement<o_u4b> {
    static constexpr const char* name = "o_u4b";
};
template <>
struct VEListElement<o_8b> {
    static constexpr const char* name = "o_8b";
};
template <>
struct VEListElement<o_u8b> {
    static constexpr const char* name = "o_u8b";
};
template <>
struct VEListElement<o_double> {
    static constexpr const char* name = "o_double";
};
template <>
struct VEListElement<Link<PObject>> {
    static constexpr const char* name = "PObject";
};
}  // namespace odb::detail

template <class E>
class VEList : public VCollection {
public:
    VEList() = default;
    explicit VEList(_V_ACT* a) noexcept : VCollection(a), m_elements(a), m_links(a) {}
    VEList(const VEList& other) : VCollection(other), m_elements(other.m_elements), m_links(other.m_links) {}
    VEList& operator=(const VEList& other)
    {
        if (this != &other) {
            dirty();
            m_elements = other.m_elements;
            m_links = other.m_links;
        }
        return *this;
    }
    ~VEList() override = default;

    std::size_t size() const noexcept { return m_elements.size(); }
    bool is_empty() const noexcept { return m_elements.size() == 0; }

    // The element at a logical position; BadArgument past the end.
    const E& at(std::size_t pos) const { return m_elements[physical(pos)]; }
    const E& operator[](std::size_t pos) const { return at(pos); }
    void set(std::size_t pos, const E& value)
    {
        const std::size_t p = physical(pos);
        dirty();
        m_elements[p] = value;
    }

    // Appends at the logical end.
    void add(const E& value) { insert(size(), value); }
    // Inserts before the element at pos (at the end when pos is the size).
    void insert(std::size_t pos, const E& value)
    {
        const std::size_t n = size();
        checkPosition(pos, n + 1);
        dirty();
        const E copy = value;  // value may live in this list
        m_elements.add(copy);
        try {
            _v_linkIn(m_links, n, pos);
        } catch (...) {
            m_elements.remove_at(n);
            throw;
        }
    }
    void remove_at(std::size_t pos)
    {
        const std::size_t n = size();
        checkPosition(pos, n);
        dirty();
        const o_4b p = _v_unlink(m_links, n, pos);
        m_elements.remove_at(std::size_t(p));
    }
    // Removes the first element (in logical order) equal to value.
    bool remove(const E& value)
    {
        const long i = index_of(value);
        if (i < 0)
            return false;
        remove_at(std::size_t(i));
        return true;
    }
    void clear()
    {
        if (is_empty() && m_links.size() == 0)
            return;
        dirty();
        m_elements.release();
        m_links.release();
    }

    // The logical position of the first element equal to value, -1 for none.
    long index_of(const E& value) const
    {
        long i = 0;
        for (const E& e : *this) {
            if (e == value)
                return i;
            ++i;
        }
        return -1;
    }
    bool contains(const E& value) const { return index_of(value) >= 0; }

    // Walks the elements in logical order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = E;
        using difference_type = std::ptrdiff_t;
        using pointer = const E*;
        using reference = const E&;

        const_iterator() noexcept = default;
        reference operator*() const noexcept { return m_list->m_elements[std::size_t(m_at)]; }
        pointer operator->() const noexcept { return &**this; }
        const_iterator& operator++() noexcept
        {
            m_at = VCollection::_v_next(m_list->m_links, m_at);
            return *this;
        }
        const_iterator operator++(int) noexcept
        {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator& o) const noexcept { return m_at == o.m_at; }
        bool operator!=(const const_iterator& o) const noexcept { return m_at != o.m_at; }

    private:
        friend class VEList;
        const_iterator(const VEList* list, o_4b at) noexcept : m_list(list), m_at(at) {}
        const VEList* m_list = nullptr;
        o_4b m_at = -1;
    };
    // Checks the whole chain first (CorruptDatabase when it is damaged).
    const_iterator begin() const { return const_iterator(this, _v_first(m_links, size())); }
    const_iterator end() const noexcept { return const_iterator(this, -1); }

    // The hash of the number of elements, with each element's folded in, in
    // logical order.
    o_u4b hash() const override
    {
        o_u4b h = VElemental::hash(o_4b(size()));
        for (const E& e : *this)
            h = VElemental::combine(h, VElemental::hash(e));
        return h;
    }
    // Lists have no order: always PError 8037 "VEList<>::compare()".
    int compare(const PVirtual&) const override { _v_compareNotSupported(); }

    // The stored vectors as they are.
    const Vstr<E>& elements() const noexcept { return m_elements; }
    const Vstr<o_4b>& links() const noexcept { return m_links; }

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    std::size_t physical(std::size_t pos) const
    {
        checkPosition(pos, size());
        return std::size_t(_v_physicalAt(m_links, size(), pos));
    }
    static void checkPosition(std::size_t pos, std::size_t limit);

    Vstr<E> m_elements;
    Vstr<o_4b> m_links;
};

// The lists and collection bases the binding provides: the class objects of
// PVirtual and VCollection (known by name, no layout), and the registered
// class of VEList<Link<PObject>>, the base of every VIList.
template <>
PClass* PClassObject<PVirtual>::Pointer();
template <>
PClass* PClassObject<VCollection>::Pointer();
template <>
PClass* PClassObject<VEList<Link<PObject>>>::Pointer();

namespace odb::detail {
void checkListPosition(std::size_t pos, std::size_t limit);
}

template <class E>
void VEList<E>::checkPosition(std::size_t pos, std::size_t limit)
{
    if (pos >= limit)
        odb::detail::checkListPosition(pos, limit);
}

template <class E>
int VEList<E>::_V_pclass_init(_V_Context* ctx, void* obj)
{
    VEList* self = static_cast<VEList*>(obj);
    VEList* proto = nullptr;
    if (!self) {
        void* mem = PObject::operator new(sizeof(VEList), static_cast<_V_ACT*>(nullptr));
        if (!mem)
            return 8804;
        proto = self = new (mem) VEList(static_cast<_V_ACT*>(nullptr));
    }
    if (ctx->kind == _V_CLASS && !PClass::write_w_slots)
        ctx->class_a->set_attrcount(3);
    const int rc = _v_describe(ctx, self, static_cast<VCollection*>(self), &self->m_elements, &self->m_links,
                               odb::detail::VEListElement<E>::name);
    // The prototype holds no vector: its memory alone goes back.
    if (proto)
        PObject::operator delete(proto, static_cast<_V_ACT*>(nullptr));
    return rc;
}

// A list of links to objects of class T.
template <class T>
class VIList : public VEList<Link<PObject>> {
    using Base = VEList<Link<PObject>>;

public:
    VIList() = default;
    explicit VIList(_V_ACT* a) noexcept : Base(a) {}

    using Base::add;
    using Base::contains;
    using Base::index_of;
    using Base::insert;
    using Base::remove;
    void add(const T* object) { Base::add(Link<PObject>(static_cast<const PObject*>(object))); }
    void insert(std::size_t pos, const T* object)
    {
        Base::insert(pos, Link<PObject>(static_cast<const PObject*>(object)));
    }
    bool remove(const T* object) { return Base::remove(Link<PObject>(static_cast<const PObject*>(object))); }
    long index_of(const T* object) const { return Base::index_of(Link<PObject>(static_cast<const PObject*>(object))); }
    bool contains(const T* object) const { return index_of(object) >= 0; }

    // The object at a logical position (faulted in); null for a null link.
    T* get(std::size_t pos) const { return static_cast<T*>(at(pos).get_typed(odb::linkClass<T>())); }
    T* operator()(std::size_t pos) const { return get(pos); }

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

namespace odb::detail {
// The shared part of every VIList descriptor: the base "VEList<Link<PObject>>"
// and the super-class list.
int describeLinkList(_V_Context* ctx, const void* list, VEList<Link<PObject>>* base);
}  // namespace odb::detail

template <class T>
int VIList<T>::_V_pclass_init(_V_Context* ctx, void* obj)
{
    VIList* self = static_cast<VIList*>(obj);
    VIList* proto = nullptr;
    if (!self) {
        void* mem = PObject::operator new(sizeof(VIList), static_cast<_V_ACT*>(nullptr));
        if (!mem)
            return 8804;
        proto = self = new (mem) VIList(static_cast<_V_ACT*>(nullptr));
    }
    if (ctx->kind == _V_CLASS && !PClass::write_w_slots)
        ctx->class_a->set_attrcount(3);
    const int rc = odb::detail::describeLinkList(ctx, self, static_cast<Base*>(self));
    if (proto)
        PObject::operator delete(proto, static_cast<_V_ACT*>(nullptr));
    return rc;
}
