#include "bench_schema.h"

namespace {

template <class T>
void destroyObject(void* p)
{
    if (p)
        delete static_cast<T*>(p);
}

// Two-way link types have no virtual destructor: run it, then free.
template <class T>
void destroyValue(void* p)
{
    if (!p)
        return;
    static_cast<T*>(p)->~T();
    PObject::operator delete(p);
}

template <class T>
void* constructInPlace(void* mem)
{
    return mem ? new (mem) T(static_cast<_V_ACT*>(nullptr)) : nullptr;
}

template <class T>
PObject* adjustToPObject(void* obj)
{
    return obj ? static_cast<PObject*>(static_cast<T*>(obj)) : nullptr;
}

template <class T>
o_classlayout* buildLayout()
{
    PClass* cls = PClassObject<T>::Pointer();
    _V_Context ctx(_V_CLASS, cls->name(), nullptr, cls, cls, 0, 0, nullptr);
    if (PClass::write_w_slots) {
        T::_V_pclass_init(&ctx, nullptr);
        return nullptr;
    }
    if (cls->alist_empty() && T::_V_pclass_init(&ctx, nullptr) != 0)
        return nullptr;
    o_classlayout* layout = nullptr;
    if (classlayout_allocator(&layout) != 0 || !layout)
        return nullptr;
    layout->size = o_4b(cls->size());
    layout->attrcount = cls->get_attrcount();
    layout->alist = cls->get_alist();
    return layout;
}

int position(const void* self, const void* part)
{
    return int(static_cast<const char*>(part) - static_cast<const char*>(self));
}

int attribute(_V_Context* ctx, const void* self, const void* member, const char* name, int width, int count,
              const char* typeName)
{
    if (PClass::write_w_slots)
        return 0;
    return PClass::insert_into_alist(name, position(self, member), ctx, width, count, typeName);
}

int describeEmbedded(_V_Context* ctx, const void* self, void* member, const char* typeName, const char* attr,
                     PClass* valueClass, int (*describe)(_V_Context*, void*))
{
    const int pos = position(self, member);
    _V_Context e(_V_EMBEDDED, typeName, attr, ctx->class_a, valueClass, ctx->offset_a + pos, ctx->offset_b + pos,
                 ctx);
    return describe(&e, member);
}

// The byte offset of a member as the compiler lays the class out.
template <class C, class M>
int memberOffset(M C::*member)
{
    alignas(C) static unsigned char buf[sizeof(C)];
    C* c = reinterpret_cast<C*>(buf);
    return int(reinterpret_cast<unsigned char*>(&(c->*member)) - buf);
}

}  // namespace

bench_Node::bench_Node() : pNumber(0), pValue(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<bench_Node>::Pointer()->vppConstruct(this);
}

int bench_Node::_V_pclass_init(_V_Context* ctx, void* obj)
{
    bench_Node* s = static_cast<bench_Node*>(obj);
    bench_Node* proto = nullptr;
    if (!s) {
        void* mem = PObject::operator new(sizeof(bench_Node), static_cast<_V_ACT*>(nullptr));
        if (!mem)
            return 8804;
        proto = s = new (mem) bench_Node(static_cast<_V_ACT*>(nullptr));
    }
    PClass* cls = PClassObject<bench_Node>::Pointer();
    if (ctx->kind == _V_CLASS && !PClass::write_w_slots)
        cls->set_attrcount(6);
    const int self = position(s, static_cast<PObject*>(s));
    _V_Context base(_V_BASE, "PObject", nullptr, ctx->class_a, ctx->class_b, ctx->offset_a + self,
                    ctx->offset_b + self, ctx);
    int rc = PObject::_V_pclass_init(&base, static_cast<PObject*>(s));
    if (rc == 0) rc = attribute(ctx, s, &s->pName, "pName", 8, -1, "char");
    if (rc == 0) rc = attribute(ctx, s, &s->pNumber, "pNumber", 4, 1, "o_4b");
    if (rc == 0) rc = attribute(ctx, s, &s->pValue, "pValue", 8, 1, "o_double");
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pChildren, "BiLinkVstr<bench_Node>", "pChildren",
                              PClassObject<BiLinkVstr<bench_Node>>::Pointer(),
                              &BiLinkVstr<bench_Node>::_V_pclass_init);
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pParent, "BiLink<bench_Node>", "pParent",
                              PClassObject<BiLink<bench_Node>>::Pointer(), &BiLink<bench_Node>::_V_pclass_init);
    if (rc == 0 && PClass::write_w_slots && ctx->kind == _V_CLASS)
        PClass::insert_into_super_list(ctx, self, PClassObject<PObject>::Pointer());
    if (proto)
        PObject::operator delete(proto, static_cast<_V_ACT*>(nullptr));
    return rc;
}

bench_Node* newBenchNode()
{
    return new (PClassObject<bench_Node>::Pointer()) bench_Node;
}

// --- class objects, wakeups, the inverse pair ----------------------------------------------

template <>
PClass* PClassObject<bench_Node>::Pointer()
{
    static int cells[5] = {-1, -1, -1, -1, 0};
    static PClass cls("bench_Node", "", "", sizeof(bench_Node), &cells[0], &cells[1], &cells[2], &cells[3],
                      &cells[4], 0xBE4C000000000001ull, &destroyObject<bench_Node>, &buildLayout<bench_Node>,
                      &constructInPlace<bench_Node>, &adjustToPObject<bench_Node>);
    return &cls;
}

template <>
PClass* PClassObject<BiLink<bench_Node>>::Pointer()
{
    static int cells[5] = {-1, -1, -1, -1, 0};
    static PClass cls("BiLink<bench_Node>", "", "", sizeof(BiLink<bench_Node>), &cells[0], &cells[1], &cells[2],
                      &cells[3], &cells[4], 0xBE4C000000000002ull, &destroyValue<BiLink<bench_Node>>,
                      &buildLayout<BiLink<bench_Node>>, &constructInPlace<BiLink<bench_Node>>,
                      &adjustToPObject<BiLink<bench_Node>>);
    return &cls;
}

template <>
PClass* PClassObject<BiLinkVstr<bench_Node>>::Pointer()
{
    static int cells[5] = {-1, -1, -1, -1, 0};
    static PClass cls("BiLinkVstr<bench_Node>", "", "", sizeof(BiLinkVstr<bench_Node>), &cells[0], &cells[1],
                      &cells[2], &cells[3], &cells[4], 0xBE4C000000000003ull,
                      &destroyValue<BiLinkVstr<bench_Node>>, &buildLayout<BiLinkVstr<bench_Node>>,
                      &constructInPlace<BiLinkVstr<bench_Node>>, &adjustToPObject<BiLinkVstr<bench_Node>>);
    return &cls;
}

namespace {
// Every class after the types it embeds.
PClassWakeup w1(PClassObject<BiLink<bench_Node>>::Pointer());
PClassWakeup w2(PClassObject<BiLinkVstr<bench_Node>>::Pointer());
PClassWakeup w3(PClassObject<bench_Node>::Pointer());

int pair1 = register_bilink_inverse(PClassObject<bench_Node>::Pointer(), PClassObject<bench_Node>::Pointer(),
                                    memberOffset(&bench_Node::pChildren), memberOffset(&bench_Node::pParent));
}  // namespace
