#include "VEList.h"

#include "PError.h"

#include <cstring>
#include <string>

// --- hashing -----------------------------------------------------------------------------

namespace {

// A 64-bit finaliser folded to 32 bits: neighbouring values spread.
o_u4b mix(uint64_t x) noexcept
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return o_u4b(x ^ (x >> 32));
}

}  // namespace

o_u4b VElemental::hash(o_2b v) noexcept
{
    return mix(uint64_t(int64_t(v)));
}
o_u4b VElemental::hash(o_4b v) noexcept
{
    return mix(uint64_t(int64_t(v)));
}
o_u4b VElemental::hash(o_u4b v) noexcept
{
    return mix(v);
}
o_u4b VElemental::hash(o_8b v) noexcept
{
    return mix(uint64_t(v));
}
o_u4b VElemental::hash(o_u8b v) noexcept
{
    return mix(v);
}
o_u4b VElemental::hash(o_double v) noexcept
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return mix(bits);
}
o_u4b VElemental::hash(const PLink& v) noexcept
{
    return mix(v.loid());
}
o_u4b VElemental::combine(o_u4b seed, o_u4b value) noexcept
{
    return seed ^ (value + 0x9e3779b9u + (seed << 6) + (seed >> 2));
}

// --- PVirtual, VCollection ------------------------------------------------------------------

PVirtual::~PVirtual() = default;

// A plain PVirtual has no value to hash.
o_u4b PVirtual::hash() const
{
    return 0;
}

int PVirtual::compare(const PVirtual&) const
{
    throw PError(PError::NotSupported, "PVirtual::compare()");
}

void PVirtual::init() {}
void PVirtual::d_activate() {}
void PVirtual::d_deactivate() {}
void PVirtual::get_notified(o_4b, PObject*) {}
void PVirtual::virtualEvent(o_4b, void*) {}

VCollection::~VCollection() = default;

namespace {

int positionIn(const void* whole, const void* part)
{
    return int(static_cast<const char*>(part) - static_cast<const char*>(whole));
}

// The kind of the context for a base part of a part described under ctx.
_V_flag baseKind(const _V_Context* ctx)
{
    return (ctx->kind == _V_CLASS || ctx->kind == _V_BASE) ? _V_BASE : _V_EMBEDDED_BASE;
}

}  // namespace

int VCollection::_V_pclass_init(_V_Context* ctx, void* obj)
{
    VCollection* self = static_cast<VCollection*>(obj);
    VCollection* proto = nullptr;
    if (!self) {
        void* mem = PObject::operator new(sizeof(VCollection), static_cast<_V_ACT*>(nullptr));
        if (!mem)
            return PError::NoMemory;
        proto = self = new (mem) VCollection(static_cast<_V_ACT*>(nullptr));
    }
    // The PObject part follows the table of virtual operations.
    PObject* root = static_cast<PObject*>(self);
    const int pos = positionIn(self, root);
    _V_Context base(baseKind(ctx), "PObject", nullptr, ctx->class_a, ctx->class_b, ctx->offset_a + pos,
                    ctx->offset_b + pos, ctx);
    const int rc = PObject::_V_pclass_init(&base, root);
    if (proto)
        PObject::operator delete(proto, static_cast<_V_ACT*>(nullptr));
    return rc;
}

int VCollection::_v_describe(_V_Context* ctx, const void* list, VCollection* base, const void* elements,
                             const void* links, const char* elementType)
{
    const int pos = positionIn(list, base);
    _V_Context b(baseKind(ctx), "VCollection", nullptr, ctx->class_a, ctx->class_b, ctx->offset_a + pos,
                 ctx->offset_b + pos, ctx);
    int rc = VCollection::_V_pclass_init(&b, base);
    if (rc == 0 && !PClass::write_w_slots) {
        rc = PClass::insert_into_alist("elements", positionIn(list, elements), ctx, 8, -1, elementType);
        if (rc == 0)
            rc = PClass::insert_into_alist("links", positionIn(list, links), ctx, 8, -1, "o_4b");
    }
    if (rc == 0 && PClass::write_w_slots && ctx->kind == _V_CLASS) {
        PClass::insert_into_super_list(ctx, positionIn(list, static_cast<PObject*>(base)),
                                       PClassObject<PObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<PVirtual>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<VCollection>::Pointer());
    }
    return rc;
}

void VCollection::_v_compareNotSupported()
{
    throw PError(PError::NotSupported, "VEList<>::compare()");
}

// --- the logical order -------------------------------------------------------------------------
//
// "links" as o_4b cells: [first, last, next0, prev0, next1, prev1, ...]. The
// pair of node i starts at cell 2 * (i + 1), so node -1 is the header and
// next(-1) is the first element, prev(-1) the last.

namespace {

[[noreturn]] void damaged(const char* why)
{
    throw PError(PError::CorruptDatabase,
                 std::string("VEList: the logical order of the list is damaged (") + why + ")");
}

std::size_t cellCount(const PVstr& links) noexcept
{
    return links.get_size_bytes() / sizeof(o_4b);
}

const o_4b* cellsOf(const PVstr& links) noexcept
{
    return static_cast<const o_4b*>(links.data_bytes());
}

o_4b* cellsOf(PVstr& links) noexcept
{
    return static_cast<o_4b*>(links.data_bytes());
}

o_4b& next(o_4b* l, o_4b node) noexcept
{
    return l[2 * (node + 1)];
}
o_4b& prev(o_4b* l, o_4b node) noexcept
{
    return l[2 * (node + 1) + 1];
}
o_4b next(const o_4b* l, o_4b node) noexcept
{
    return l[2 * (node + 1)];
}
o_4b prev(const o_4b* l, o_4b node) noexcept
{
    return l[2 * (node + 1) + 1];
}

// A list of n elements keeps 2n + 2 cells; an empty one none, or only the
// header (-1, -1).
void checkSize(const PVstr& links, std::size_t n)
{
    if (links.get_size_bytes() % sizeof(o_4b) != 0)
        damaged("the order is not a run of indexes");
    const std::size_t cells = cellCount(links);
    if (n == 0 ? (cells != 0 && cells != 2) : cells != 2 * n + 2)
        damaged("the order does not fit the elements");
    if (n == 0 && cells == 2 && (cellsOf(links)[0] != -1 || cellsOf(links)[1] != -1))
        damaged("an empty list names an element");
}

void checkNode(o_4b node, std::size_t n)
{
    if (node < 0 || std::size_t(node) >= n)
        damaged("an index lies outside the list");
}

}  // namespace

o_4b VCollection::_v_physicalAt(const PVstr& links, std::size_t n, std::size_t pos)
{
    checkSize(links, n);
    const o_4b* l = cellsOf(links);
    o_4b node;
    if (pos * 2 < n) {
        node = next(l, -1);
        for (std::size_t k = 0; k < pos; ++k) {
            checkNode(node, n);
            node = next(l, node);
        }
    } else {
        node = prev(l, -1);
        for (std::size_t k = n - 1; k > pos; --k) {
            checkNode(node, n);
            node = prev(l, node);
        }
    }
    checkNode(node, n);
    return node;
}

void VCollection::_v_linkIn(PVstr& links, std::size_t n, std::size_t pos)
{
    if (n >= std::size_t(0x3FFFFFFF))
        throw PError(PError::NoMemory, "VEList: the list cannot grow further");
    if (n == 0 && cellCount(links) == 0) {
        const o_4b header[2] = {-1, -1};
        links.set_bytes(header, sizeof header);
    }
    const o_4b succ = pos == n ? -1 : _v_physicalAt(links, n, pos);
    checkSize(links, n);
    {
        // The neighbours the new element goes between must point at each other.
        const o_4b* l = cellsOf(links);
        const o_4b pred = prev(l, succ);
        if (pred < -1 || pred >= o_4b(n) || next(l, pred) != succ)
            damaged("neighbours do not point at each other");
    }
    const o_4b pair[2] = {0, 0};
    links.append_bytes(pair, sizeof pair);
    o_4b* l = cellsOf(links);
    const o_4b k = o_4b(n);
    const o_4b pred = prev(l, succ);
    next(l, k) = succ;
    prev(l, k) = pred;
    next(l, pred) = k;
    prev(l, succ) = k;
}

o_4b VCollection::_v_unlink(PVstr& links, std::size_t n, std::size_t pos)
{
    const o_4b i = _v_physicalAt(links, n, pos);
    o_4b* l = cellsOf(links);
    const o_4b nx = next(l, i);
    const o_4b pv = prev(l, i);
    if (nx < -1 || nx >= o_4b(n) || pv < -1 || pv >= o_4b(n))
        damaged("an index lies outside the list");
    next(l, pv) = nx;
    prev(l, nx) = pv;
    if (n == 1) {
        links.release();
        return i;
    }
    links.remove_bytes(std::size_t(2 * (i + 1)) * sizeof(o_4b), 2 * sizeof(o_4b));
    l = cellsOf(links);
    const std::size_t cells = cellCount(links);
    for (std::size_t c = 0; c < cells; ++c)
        if (l[c] > i)
            --l[c];
    return i;
}

o_4b VCollection::_v_first(const PVstr& links, std::size_t n)
{
    checkSize(links, n);
    if (n == 0)
        return -1;
    const o_4b* l = cellsOf(links);
    std::size_t count = 0;
    for (o_4b node = next(l, -1); node != -1; node = next(l, node)) {
        checkNode(node, n);
        if (++count > n)
            damaged("the order runs in a circle");
    }
    if (count != n)
        damaged("the order misses elements");
    return next(l, -1);
}

o_4b VCollection::_v_next(const PVstr& links, o_4b physical) noexcept
{
    return next(cellsOf(links), physical);
}

namespace odb::detail {

void checkListPosition(std::size_t pos, std::size_t limit)
{
    throw PError(PError::BadArgument, "VEList: position " + std::to_string(pos) + " is outside the list (" +
                                          std::to_string(limit) + (limit == 1 ? " place)" : " places)"));
}

int describeLinkList(_V_Context* ctx, const void* list, VEList<Link<PObject>>* base)
{
    const int pos = positionIn(list, base);
    _V_Context b(baseKind(ctx), "VEList<Link<PObject>>", nullptr, ctx->class_a, ctx->class_b, ctx->offset_a + pos,
                 ctx->offset_b + pos, ctx);
    const int rc = VEList<Link<PObject>>::_V_pclass_init(&b, base);
    if (rc == 0 && PClass::write_w_slots && ctx->kind == _V_CLASS) {
        PClass::insert_into_super_list(ctx, positionIn(list, static_cast<PObject*>(base)),
                                       PClassObject<PObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<PVirtual>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<VCollection>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<VEList<Link<PObject>>>::Pointer());
    }
    return rc;
}

}  // namespace odb::detail

// --- class objects --------------------------------------------------------------------------------

template <>
PClass* PClassObject<PVirtual>::Pointer()
{
    static PClass cls("PVirtual", "", "", sizeof(PVirtual), nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                      nullptr, nullptr, nullptr);
    return &cls;
}

template <>
PClass* PClassObject<VCollection>::Pointer()
{
    static PClass cls("VCollection", "", "", sizeof(VCollection), nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                      nullptr, nullptr, nullptr, nullptr);
    return &cls;
}

namespace {

using LinkList = VEList<Link<PObject>>;

void destroyLinkList(void* p)
{
    if (p)
        delete static_cast<LinkList*>(p);
}

void* constructLinkList(void* mem)
{
    return mem ? new (mem) LinkList(static_cast<_V_ACT*>(nullptr)) : nullptr;
}

PObject* adjustLinkList(void* obj)
{
    return obj ? static_cast<PObject*>(static_cast<LinkList*>(obj)) : nullptr;
}

// The class-layout builder, in the two passes the binding runs.
o_classlayout* layoutLinkList()
{
    PClass* cls = PClassObject<LinkList>::Pointer();
    _V_Context ctx(_V_CLASS, cls->name(), nullptr, cls, cls, 0, 0, nullptr);
    if (PClass::write_w_slots) {
        LinkList::_V_pclass_init(&ctx, nullptr);
        return nullptr;
    }
    if (cls->alist_empty() && LinkList::_V_pclass_init(&ctx, nullptr) != 0)
        return nullptr;
    o_classlayout* layout = nullptr;
    if (classlayout_allocator(&layout) != 0 || !layout)
        return nullptr;
    layout->size = o_4b(cls->size());
    layout->attrcount = cls->get_attrcount();
    layout->alist = cls->get_alist();
    return layout;
}

}  // namespace

template <>
PClass* PClassObject<LinkList>::Pointer()
{
    static int cells[5] = {-1, -1, -1, -1, 0};
    static PClass cls("VEList<Link<PObject>>", "", "", sizeof(LinkList), &cells[0], &cells[1], &cells[2], &cells[3],
                      &cells[4], 0, &destroyLinkList, &layoutLinkList, &constructLinkList, &adjustLinkList);
    return &cls;
}

namespace {
// The collection library registers its own list class.
PClassWakeup linkListWakeup(PClassObject<LinkList>::Pointer());
}  // namespace
