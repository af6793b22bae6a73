#include "bench_schema.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

bench_Node::bench_Node() : pNumber(0), pValue(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<bench_Node>::Pointer()->vppConstruct(this);
}

int bench_Node::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<bench_Node> p(obj);
    bench_Node* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<bench_Node>::Pointer(), 6);
    int rc = describeBase(ctx, s, static_cast<PObject*>(s), "PObject", &PObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pName, "pName", 8, -1, "char");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNumber, "pNumber", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pValue, "pValue", 8, 1, "o_double");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pChildren, "pChildren");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pParent, "pParent");
    if (rc == 0)
        writeSuperClasses(ctx, s, {});
    return rc;
}

bench_Node* newBenchNode()
{
    return new (PClassObject<bench_Node>::Pointer()) bench_Node;
}

// --- class objects, wakeups, the inverse pair ----------------------------------------------

ZEL_CLASS_OBJECT_OF(bench_Node, "bench_Node", 0xBE4C000000000001ull, &destroyObject<bench_Node>,
                    &constructInPlace<bench_Node>, &adjustToPObject<bench_Node>)
ZEL_CLASS_OBJECT_OF(BiLink<bench_Node>, "BiLink<bench_Node>", 0xBE4C000000000002ull,
                    &destroyTwoWayLink<BiLink<bench_Node>>, &constructInPlace<BiLink<bench_Node>>,
                    &adjustToPObject<BiLink<bench_Node>>)
ZEL_CLASS_OBJECT_OF(BiLinkVstr<bench_Node>, "BiLinkVstr<bench_Node>", 0xBE4C000000000003ull,
                    &destroyTwoWayLink<BiLinkVstr<bench_Node>>, &constructInPlace<BiLinkVstr<bench_Node>>,
                    &adjustToPObject<BiLinkVstr<bench_Node>>)

namespace {
// Every class after the types it embeds.
PClassWakeup w1(PClassObject<BiLink<bench_Node>>::Pointer());
PClassWakeup w2(PClassObject<BiLinkVstr<bench_Node>>::Pointer());
PClassWakeup w3(PClassObject<bench_Node>::Pointer());

int pair1 = register_bilink_inverse(PClassObject<bench_Node>::Pointer(), PClassObject<bench_Node>::Pointer(),
                                    memberOffset(&bench_Node::pChildren), memberOffset(&bench_Node::pParent));
}  // namespace
