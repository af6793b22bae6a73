#include "PClass.h"

#include "PError.h"
#include "engine/codec.h"
#include "engine/registry.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// The attribute list a class object holds while its descriptors run.
struct o_attrlist {
    std::vector<odb::AttrInfo> attrs;
};

namespace odb {

// What the descriptors report for the class being built.
struct ClassBuild {
    o_attrlist alist;
    std::vector<SuperEntry> supers;
    std::vector<EmbeddedPart> embedded;
    std::vector<BiLinkMember> bilinks;
    uint32_t ownPObject = 0;
    bool hasOwnPObject = false;
    bool active = false;  // the class's descriptors are running
};

namespace {

struct Registry {
    EngineMutex& mutex = engineMutex();
    std::vector<PClass*> order;
    std::unordered_map<std::string, PClass*> byName;
};

// Never destroyed: class objects and wakeups of other source files may
// outlive any static of this one.
Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}

thread_local int t_captureDepth = 0;

struct ScalarType {
    const char* name;
    uint8_t size;
};
constexpr ScalarType kScalars[] = {
    {"char", 1}, {"o_1b", 1},  {"o_u1b", 1}, {"o_2b", 2},  {"o_u2b", 2},
    {"o_4b", 4}, {"o_u4b", 4}, {"o_8b", 8},  {"o_u8b", 8}, {"o_double", 8},
};

const ScalarType* scalarType(const char* name)
{
    for (const ScalarType& s : kScalars)
        if (std::strcmp(s.name, name) == 0)
            return &s;
    return nullptr;
}

// "Declaring::attr", prefixed by "Declaring::embeddingAttr." for every
// embedded value the context lies in.
std::string qualifiedName(const _V_Context* ctx, const char* name)
{
    std::string s = std::string(ctx->type_name ? ctx->type_name : "") + "::" + name;
    for (const _V_Context* c = ctx; c; c = c->parent) {
        if (c->kind != _V_EMBEDDED)
            continue;
        const char* declaring = c->parent && c->parent->type_name ? c->parent->type_name : "";
        s = std::string(declaring) + "::" + (c->attr_name ? c->attr_name : "") + "." + s;
    }
    return s;
}

// The nearest embedded-value context of ctx (kind 2), null when ctx lies in
// the object itself.
const _V_Context* embeddingContext(const _V_Context* ctx)
{
    for (const _V_Context* c = ctx; c; c = c->parent)
        if (c->kind == _V_EMBEDDED)
            return c;
    return nullptr;
}

ClassBuild* buildOf(_V_Context* ctx)
{
    if (!ctx || !ctx->class_a)
        return nullptr;
    ClassBuild* b = ctx->class_a->_v_build();
    return b && b->active ? b : nullptr;
}

void runLayoutPasses(PClass* cls, ClassInfo& info)
{
    PClass::LayoutFn layout = cls->layoutFn();
    if (!layout) {
        info.failure = "the class has no layout builder";
        return;
    }
    ClassBuild* build = cls->_v_build();
    if (!build) {
        build = new ClassBuild;
        cls->_v_set_build(build);
    }
    *build = ClassBuild{};
    build->active = true;
    ++t_captureDepth;
    o_classlayout* result = nullptr;
    try {
        PClass::write_w_slots = 1;
        if (o_classlayout* l = layout())
            std::free(l);
        PClass::write_w_slots = 0;
        result = layout();
    } catch (const std::exception& e) {
        PClass::write_w_slots = 0;
        info.failure = std::string("the layout builder failed: ") + e.what();
    }
    --t_captureDepth;
    build->active = false;
    if (result) {
        info.attrs = std::move(build->alist.attrs);
        info.supers = std::move(build->supers);
        info.embedded = std::move(build->embedded);
        info.bilinks = std::move(build->bilinks);
        info.ownPObject = build->ownPObject;
        info.hasOwnPObject = build->hasOwnPObject;
        info.attrCount = cls->get_attrcount();
        info.usable = true;
        std::free(result);
    } else if (info.failure.empty()) {
        info.failure = "its attribute descriptor refused the layout";
    }
    // The list stays with the class object, as the builder expects to find it.
    build->alist.attrs = info.attrs;
}

void setLineageBit(ClassInfo& info, PClass* cls)
{
    const uint32_t n = classNumber(cls);
    if (info.lineage.size() <= n / 64)
        info.lineage.resize(n / 64 + 1, 0);
    info.lineage[n / 64] |= uint64_t(1) << (n % 64);
}

ClassInfo* buildInfo(PClass* cls)
{
    auto* info = new ClassInfo;
    info->cls = cls;
    info->name = cls->name() ? cls->name() : "";
    info->size = uint32_t(cls->size());
    runLayoutPasses(cls, *info);
    setLineageBit(*info, cls);
    for (const SuperEntry& s : info->supers)
        if (s.cls)
            setLineageBit(*info, s.cls);
    if (info->usable && !info->hasOwnPObject && cls->adjustFn() && info->size) {
        // The descriptors did not report the object's own PObject part: ask
        // the offset adjuster where it lies (pointer arithmetic only).
        void* scratch = std::calloc(1, info->size);
        if (scratch) {
            PObject* part = cls->adjustFn()(scratch);
            const std::ptrdiff_t off = reinterpret_cast<char*>(part) - static_cast<char*>(scratch);
            if (part && off >= 0 && std::size_t(off) + sizeof(PObject) <= info->size) {
                info->ownPObject = uint32_t(off);
                info->hasOwnPObject = true;
            }
            std::free(scratch);
        }
    }
    if (info->usable && !info->hasOwnPObject) {
        info->usable = false;
        info->failure = "its descriptors name no PObject part";
    }
    if (info->usable) {
        for (const AttrInfo& a : info->attrs) {
            switch (a.kind) {
            case AttrKind::Ptr:
                info->ptrOffsets.push_back(a.offset);
                break;
            case AttrKind::Vector:
            case AttrKind::LinkVector:
                info->vectorOffsets.push_back(a.offset);
                break;
            case AttrKind::Link:
                info->linkOffsets.push_back(a.offset);
                break;
            case AttrKind::Scalar:
                break;
            }
        }
        buildCodecPlan(*info);
    }
    return info;
}

}  // namespace

const BiLinkMember* ClassInfo::bilinkAt(uint32_t offset) const
{
    for (const BiLinkMember& b : bilinks)
        if (b.offset == offset)
            return &b;
    return nullptr;
}

PClass* ClassInfo::embeddedClassAt(uint32_t offset) const
{
    for (const EmbeddedPart& e : embedded)
        if (e.offset == offset)
            return e.cls;
    return nullptr;
}

namespace {
// Stands in a class object while its layout is built, so that a recursive
// request on the building thread (a prototype's constructor asking about its
// own class) gets no answer instead of recursing.
ClassInfo& buildingMark()
{
    static ClassInfo* mark = [] {
        auto* m = new ClassInfo;
        m->failure = "the class layout is being built";
        return m;
    }();
    return *mark;
}
}  // namespace

const ClassInfo* tryClassInfo(PClass* cls)
{
    if (!cls)
        return nullptr;
    ClassInfo* info = cls->_v_info().load(std::memory_order_acquire);
    if (!info || info == &buildingMark()) {
        // Other threads wait here while one builds.
        EngineLock lock(registry().mutex);
        info = cls->_v_info().load(std::memory_order_relaxed);
        if (!info) {
            cls->_v_info().store(&buildingMark(), std::memory_order_relaxed);
            info = buildInfo(cls);
            cls->_v_info().store(info, std::memory_order_release);
        }
    }
    return info->usable ? info : nullptr;
}

const ClassInfo& classInfo(PClass* cls)
{
    const ClassInfo* info = tryClassInfo(cls);
    if (info)
        return *info;
    const ClassInfo* failed = cls ? cls->_v_info().load(std::memory_order_acquire) : nullptr;
    throw PError(PError::UnknownClass, std::string("class ") + (cls && cls->name() ? cls->name() : "(null)") +
                                           " has no usable layout" + (failed ? ": " + failed->failure : std::string()));
}

PClass* findClass(const std::string& name)
{
    Registry& r = registry();
    EngineLock lock(r.mutex);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

std::vector<PClass*> registeredClasses()
{
    Registry& r = registry();
    EngineLock lock(r.mutex);
    return r.order;
}

uint32_t classNumber(PClass* cls)
{
    std::atomic<uint32_t>& slot = cls->_v_number();
    const uint32_t n = slot.load(std::memory_order_acquire);
    if (n != 0)
        return n;
    EngineLock lock(registry().mutex);
    static uint32_t last = 0;
    if (slot.load(std::memory_order_relaxed) == 0)
        slot.store(++last, std::memory_order_release);
    return slot.load(std::memory_order_relaxed);
}

bool isSubclass(PClass* cls, PClass* base)
{
    if (!cls || !base)
        return false;
    if (cls == base)
        return true;
    // Classes the binding knows only by their class object (PObject, the
    // two-way link bases) have no layout and no ancestors of their own.
    if (!cls->layoutFn())
        return false;
    const ClassInfo* info = tryClassInfo(cls);
    if (!info)
        return false;
    // A class numbered only after cls's lineage was built cannot be in it.
    return info->inLineage(classNumber(base));
}

namespace {
struct RelKey {
    PClass* holder;
    PClass* linked;
    int offset;
    bool operator==(const RelKey& o) const noexcept
    {
        return holder == o.holder && linked == o.linked && offset == o.offset;
    }
};
struct RelKeyHash {
    std::size_t operator()(const RelKey& k) const noexcept
    {
        return std::hash<const void*>()(k.holder) * 31 + std::hash<const void*>()(k.linked) * 7 + std::size_t(k.offset);
    }
};
}  // namespace

int inverseOffset(PClass* holder, PClass* linked, int offset)
{
    BiLink_Rel_Tab* tab = bilink_rel_tab;
    if (!tab)
        return -1;
    static std::unordered_map<RelKey, int, RelKeyHash> cache;
    static std::size_t cachedPairs = 0;
    EngineLock lock(registry().mutex);
    if (cachedPairs != tab->pairCount()) {
        cache.clear();
        cachedPairs = tab->pairCount();
    }
    const RelKey key{holder, linked, offset};
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    int result = -1;
    for (std::size_t i = 0; i < tab->pairCount() && result < 0; ++i) {
        const BiLink_Rel_Tab::Pair& p = tab->pair(i);
        if (offset == p.offsetA && isSubclass(holder, p.a) && isSubclass(linked, p.b))
            result = p.offsetB;
        else if (offset == p.offsetB && isSubclass(holder, p.b) && isSubclass(linked, p.a))
            result = p.offsetA;
    }
    cache.emplace(key, result);
    return result;
}

// Called by the binding's root descriptor and by the two-way link bases.
void recordPObjectPart(_V_Context* ctx)
{
    ClassBuild* build = buildOf(ctx);
    if (!build || PClass::write_w_slots)
        return;
    const uint32_t offset = uint32_t(ctx->offset_a);
    if (const _V_Context* e = embeddingContext(ctx)) {
        build->embedded.push_back(EmbeddedPart{offset, e->class_b});
    } else if (!build->hasOwnPObject) {
        build->ownPObject = offset;
        build->hasOwnPObject = true;
    }
}

void recordBiLinkMember(_V_Context* ctx, bool vector)
{
    ClassBuild* build = buildOf(ctx);
    if (!build || PClass::write_w_slots)
        return;
    build->bilinks.push_back(BiLinkMember{uint32_t(ctx->offset_a), vector});
}

}  // namespace odb

// --- class objects -------------------------------------------------------------------

int PClass::write_w_slots = 0;

PClass::PClass(const char* name, const char* name2, const char* name3, std::size_t size, int* cell1, int* cell2,
               int* cell3, int* cell4, int* cell5, uint64_t signature, DestroyFn destroy, LayoutFn layout,
               ConstructFn construct, AdjustFn adjust) noexcept
    : m_name(name), m_name2(name2), m_name3(name3), m_size(size), m_cells{cell1, cell2, cell3, cell4, cell5},
      m_signature(signature), m_destroy(destroy), m_layout(layout), m_construct(construct), m_adjust(adjust)
{}

const o_attrlist* PClass::get_alist() const noexcept
{
    return alist_empty() ? nullptr : &m_build->alist;
}

bool PClass::alist_empty() const noexcept
{
    return !m_build || m_build->alist.attrs.empty();
}

bool PClass::isSubclassOf(const PClass* cls) const
{
    return odb::isSubclass(const_cast<PClass*>(this), const_cast<PClass*>(cls));
}

int PClass::insert_into_alist(const char* name, int position, _V_Context* ctx, int width, int count,
                              const char* typeName)
{
    odb::ClassBuild* build = odb::buildOf(ctx);
    if (!build || !name || !*name || !typeName || !*typeName || width <= 0)
        return PError::BadArgument;
    if (count != 1 && count != -1)
        return PError::NotSupported;  // fixed arrays are not part of any schema
    const long offset = long(ctx->offset_a) + position;
    if (offset < 0 || std::size_t(offset) + std::size_t(width) > ctx->class_a->size())
        return PError::BadArgument;

    odb::AttrInfo a;
    a.qname = odb::qualifiedName(ctx, name);
    a.typeName = typeName;
    a.offset = uint32_t(offset);
    a.width = width;
    a.count = count;
    if (std::strcmp(typeName, "o_ptr") == 0) {
        if (width != int(sizeof(void*)) || count != 1)
            return PError::BadArgument;
        a.kind = odb::AttrKind::Ptr;
    } else if (const odb::ScalarType* s = odb::scalarType(typeName)) {
        a.elemSize = s->size;
        if (count == 1) {
            if (width != s->size)
                return PError::BadArgument;
            a.kind = odb::AttrKind::Scalar;
        } else {
            if (width != 8)
                return PError::BadArgument;
            a.kind = odb::AttrKind::Vector;
        }
    } else {
        if (width != 8)
            return PError::BadArgument;
        a.kind = count == 1 ? odb::AttrKind::Link : odb::AttrKind::LinkVector;
        a.elemSize = 8;
    }
    build->alist.attrs.push_back(std::move(a));
    return 0;
}

void PClass::insert_into_super_list(_V_Context* ctx, int position, PClass* ancestor)
{
    odb::ClassBuild* build = odb::buildOf(ctx);
    if (!build || !ancestor)
        return;
    build->supers.push_back(odb::SuperEntry{ancestor, position});
}

void PClass::vppConstruct(PObject* object)
{
    if (!object || vpp_o_during_scap_p())
        return;
    odb::announceClass(object, this);
}

int classlayout_allocator(o_classlayout** layout)
{
    if (!layout)
        return PError::BadArgument;
    *layout = static_cast<o_classlayout*>(std::calloc(1, sizeof(o_classlayout)));
    return *layout ? 0 : PError::NoMemory;
}

bool vpp_o_during_scap_p()
{
    return odb::t_captureDepth > 0;
}

// --- registration ------------------------------------------------------------------------

PClassWakeup::PClassWakeup(PClass* cls) : m_cls(cls)
{
    if (!cls || !cls->name())
        return;
    odb::Registry& r = odb::registry();
    odb::EngineLock lock(r.mutex);
    if (r.byName.emplace(cls->name(), cls).second)
        r.order.push_back(cls);
}

PClassWakeup::~PClassWakeup()
{
    if (!m_cls || !m_cls->name())
        return;
    odb::Registry& r = odb::registry();
    odb::EngineLock lock(r.mutex);
    auto it = r.byName.find(m_cls->name());
    if (it == r.byName.end() || it->second != m_cls)
        return;
    r.byName.erase(it);
    for (auto o = r.order.begin(); o != r.order.end(); ++o)
        if (*o == m_cls) {
            r.order.erase(o);
            break;
        }
}

// --- the relation table ------------------------------------------------------------------

BiLink_Rel_Tab* bilink_rel_tab = nullptr;

BiLink_Rel_Tab::BiLink_Rel_Tab(PClass* a, PClass* b, int offsetA, int offsetB, int flag)
{
    add_relation(a, b, offsetA, offsetB, flag);
}

BiLink_Rel_Tab::~BiLink_Rel_Tab()
{
    std::free(m_pairs);
}

void BiLink_Rel_Tab::add_relation(PClass* a, PClass* b, int offsetA, int offsetB, int)
{
    // Registration runs before main, on one thread; lookups take the
    // registry's lock.
    odb::EngineLock lock(odb::registry().mutex);
    if (m_count == m_capacity) {
        const std::size_t cap = m_capacity ? m_capacity * 2 : 32;
        auto* p = static_cast<Pair*>(std::realloc(m_pairs, cap * sizeof(Pair)));
        if (!p)
            throw PError(PError::NoMemory, "no memory for the relation table");
        m_pairs = p;
        m_capacity = cap;
    }
    m_pairs[m_count++] = Pair{a, b, offsetA, offsetB};
}

int BiLink_Rel_Tab::get_offset(PClass* holderClass, PClass* linkedClass, int offset) const
{
    if (this != bilink_rel_tab) {
        for (std::size_t i = 0; i < m_count; ++i) {
            const Pair& p = m_pairs[i];
            if (offset == p.offsetA && odb::isSubclass(holderClass, p.a) && odb::isSubclass(linkedClass, p.b))
                return p.offsetB;
            if (offset == p.offsetB && odb::isSubclass(holderClass, p.b) && odb::isSubclass(linkedClass, p.a))
                return p.offsetA;
        }
        return -1;
    }
    return odb::inverseOffset(holderClass, linkedClass, offset);
}

int register_bilink_inverse(PClass* a, PClass* b, int offsetA, int offsetB)
{
    if (!bilink_rel_tab)
        bilink_rel_tab = new BiLink_Rel_Tab(a, b, offsetA, offsetB, 1);
    else
        bilink_rel_tab->add_relation(a, b, offsetA, offsetB, 1);
    return 0;
}
