#pragma once
// Class objects and registration.
//
// Every persistent class (and every two-way link type) has a class object, a
// PClass the program fills when it is built and returns from its explicit
// specialisation of PClassObject<T>::Pointer(). A PClassWakeup constructed at
// start-up enters it into the binding's registry (a function-local static, so
// the order in which source files are initialised does not matter).
//
// The binding builds a class's layout lazily, on its first use, under a lock,
// in two passes through the program's class-layout builder: with
// PClass::write_w_slots set the attribute descriptors (_V_pclass_init) report
// the super-classes (PClass::insert_into_super_list); with it clear they
// report the attributes (PClass::insert_into_alist) and embedded values, each
// relative to a context (_V_Context) that carries the position of the part
// being described and the chain of embedding attributes.
//
// The inverse pairs of two-way links live in the relation table
// (bilink_rel_tab), registered with register_bilink_inverse.

#include "PObject.h"
#include "odb_types.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class PClass;
class PLinkVstr;
class PPredicate;
class PVstr;

namespace odb {
struct ClassInfo;
struct ClassBuild;
}  // namespace odb

// The kind of a description context.
enum _V_flag : int {
    _V_CLASS = 0,          // the class being registered itself
    _V_BASE = 1,           // a base part of the class being registered
    _V_EMBEDDED = 2,       // a value embedded in the object
    _V_EMBEDDED_BASE = 3,  // a base part of an embedded value
};

// A description context. Offsets are byte positions within the top-level
// object; the descriptors move them by the position of each nested part.
struct _V_Context {
    _V_Context(_V_flag kind, const char* typeName, const char* attrName, PClass* classA, PClass* classB, int offsetA,
               int offsetB, _V_Context* parent) noexcept
        : kind(kind), type_name(typeName), attr_name(attrName), class_a(classA), class_b(classB), offset_a(offsetA),
          offset_b(offsetB), parent(parent)
    {}

    _V_flag kind;
    const char* type_name;  // the class whose part is described here
    const char* attr_name;  // the embedding attribute (kind 2), else null
    PClass* class_a;        // the class being registered
    PClass* class_b;        // the embedded value's class (kind 2 and 3), else as class_a
    int offset_a;
    int offset_b;
    _V_Context* parent;
};

// The attribute list of a class, as the binding keeps it.
struct o_attrlist;

// What a class-layout builder returns.
struct o_classlayout {
    o_4b size;
    o_4b attrcount;
    const o_attrlist* alist;
};

// Hands out one layout record (zero-filled) through layout; 0 on success.
// The binding frees the records its builders return.
int classlayout_allocator(o_classlayout** layout);

class PClass {
public:
    using DestroyFn = void (*)(void* object);
    using LayoutFn = o_classlayout* (*)();
    using ConstructFn = void* (*)(void* memory);
    using AdjustFn = PObject* (*)(void* object);

    // The values the program supplies. name2 and name3 are kept; the five
    // cells are the program's integers left to the binding (not used).
    PClass(const char* name, const char* name2, const char* name3, std::size_t size, int* cell1, int* cell2, int* cell3,
           int* cell4, int* cell5, uint64_t signature, DestroyFn destroy, LayoutFn layout, ConstructFn construct,
           AdjustFn adjust) noexcept;
    PClass(const PClass&) = delete;
    PClass& operator=(const PClass&) = delete;

    const char* name() const noexcept { return m_name; }
    std::size_t size() const noexcept { return m_size; }
    uint64_t signature() const noexcept { return m_signature; }
    DestroyFn destroyFn() const noexcept { return m_destroy; }
    LayoutFn layoutFn() const noexcept { return m_layout; }
    ConstructFn constructFn() const noexcept { return m_construct; }
    AdjustFn adjustFn() const noexcept { return m_adjust; }

    // The attribute count the class's descriptor stores.
    void set_attrcount(int count) noexcept { m_attrcount = count; }
    int get_attrcount() const noexcept { return m_attrcount; }
    // The attribute list built while the descriptor runs; empty until then.
    const o_attrlist* get_alist() const noexcept;
    bool alist_empty() const noexcept;

    // Whether this class is cls or (with subclasses) derives from it.
    bool isSubclassOf(const PClass* cls) const;

    // Announces a newly constructed instance of this class. A persistent
    // object under construction takes the most derived class announced; a
    // transient one records it in its header.
    void vppConstruct(PObject* object);

    // Registers one attribute of the class being built (ctx->class_a).
    // position is relative to the part the context describes; width is the
    // size in memory (8 for vectors, links and link vectors); count 1 or -1
    // (a vector or link vector). Returns 0 when accepted.
    static int insert_into_alist(const char* name, int position, _V_Context* ctx, int width, int count,
                                 const char* typeName);
    // Appends an ancestor to the super-class list of ctx->class_a.
    static void insert_into_super_list(_V_Context* ctx, int position, PClass* ancestor);
    // Nonzero while the binding builds super-class lists.
    static int write_w_slots;

    // The instances in a database (with subclasses when deep) that satisfy
    // the predicate, as links in LOID order. Defined with the query predicates.
    PLinkVstr select(o_dbname db, o_bool deep, const PPredicate& predicate);
    // The same with the lock and path arguments of the full form: lock mode,
    // levels, options (0x20: read without locks), class lock mode are
    // accepted; a list of link attributes to follow raises NotSupported.
    PLinkVstr select(o_dbname db, o_bool deep, o_4b lockMode, const PPredicate& predicate, o_4b levels, o_4b options,
                     o_4b classLockMode, const PVstr& linkTypes);

    // The binding's own state of the class.
    odb::ClassBuild* _v_build() noexcept { return m_build; }
    void _v_set_build(odb::ClassBuild* b) noexcept { m_build = b; }
    std::atomic<odb::ClassInfo*>& _v_info() noexcept { return m_info; }
    std::atomic<uint32_t>& _v_number() noexcept { return m_number; }

private:
    const char* m_name;
    const char* m_name2;
    const char* m_name3;
    std::size_t m_size;
    int* m_cells[5];
    uint64_t m_signature;
    DestroyFn m_destroy;
    LayoutFn m_layout;
    ConstructFn m_construct;
    AdjustFn m_adjust;
    int m_attrcount = 0;
    odb::ClassBuild* m_build = nullptr;
    std::atomic<odb::ClassInfo*> m_info{nullptr};
    std::atomic<uint32_t> m_number{0};  // see odb::classNumber
};

// The class object of T. The program specialises Pointer() for each class it
// registers; the binding provides those of PObject, PBiLink and PBiLinkVstr.
template <class T>
struct PClassObject {
    static PClass* Pointer();
};
template <>
PClass* PClassObject<PObject>::Pointer();

// Enters a class object into the registry; leaves it at exit.
class PClassWakeup {
public:
    explicit PClassWakeup(PClass* cls);
    ~PClassWakeup();
    PClassWakeup(const PClassWakeup&) = delete;
    PClassWakeup& operator=(const PClassWakeup&) = delete;

private:
    PClass* m_cls;
};

// True on the thread that builds a class layout while it does (the
// constructors of the prototypes skip their database work then).
bool vpp_o_during_scap_p();

// The inverse pairs of two-way link attributes. Each pair serves both
// directions; a class derived from one named in a pair carries the
// attribute at the same offset.
class BiLink_Rel_Tab {
public:
    BiLink_Rel_Tab(PClass* a, PClass* b, int offsetA, int offsetB, int flag);
    ~BiLink_Rel_Tab();
    BiLink_Rel_Tab(const BiLink_Rel_Tab&) = delete;
    BiLink_Rel_Tab& operator=(const BiLink_Rel_Tab&) = delete;

    void add_relation(PClass* a, PClass* b, int offsetA, int offsetB, int flag);
    // The offset of the inverse attribute within an object of linkedClass, for
    // the two-way link at offset within an object of holderClass; -1 when no
    // pair matches.
    int get_offset(PClass* holderClass, PClass* linkedClass, int offset) const;

    struct Pair {
        PClass* a;
        PClass* b;
        int offsetA;
        int offsetB;
    };
    std::size_t pairCount() const noexcept { return m_count; }
    const Pair& pair(std::size_t i) const noexcept { return m_pairs[i]; }

private:
    Pair* m_pairs = nullptr;
    std::size_t m_count = 0;
    std::size_t m_capacity = 0;
};

// Null until the first pair is registered; never released.
extern BiLink_Rel_Tab* bilink_rel_tab;

// Registers one inverse pair (creating the table with the first); returns 0.
int register_bilink_inverse(PClass* a, PClass* b, int offsetA, int offsetB);
