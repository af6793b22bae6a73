#pragma once
// The schema the engine bench works on: one node class, registered the way
// the system registers its persistent classes (class object, wakeup,
// attribute descriptor, inverse pair). Nodes are small objects linked in
// trees, as plant objects are: a narrow name, two scalars, a two-way link
// vector of children and the two-way link to the parent that is its inverse.
//
//   bench_Node        virtual destructor (the PObject part lies at 8)
//     pName           narrow text
//     pNumber         o_4b
//     pValue          o_double
//     pChildren       BiLinkVstr<bench_Node>  <->  pParent
//     pParent         BiLink<bench_Node>

#include "PBiLink.h"
#include "PClass.h"
#include "PObject.h"
#include "PVstr.h"

class bench_Node : public PObject {
public:
    bench_Node();
    explicit bench_Node(_V_ACT* a) : PObject(a), pName(a), pChildren(a), pParent(a) {}
    virtual ~bench_Node() {}

    // No default member initialisers: they would run in the activation
    // constructor too, which must write no stored value.
    PString pName;
    o_4b pNumber;
    o_double pValue;
    BiLinkVstr<bench_Node> pChildren;
    BiLink<bench_Node> pParent;

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

template <>
PClass* PClassObject<bench_Node>::Pointer();
template <>
PClass* PClassObject<BiLink<bench_Node>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<bench_Node>>::Pointer();

// A persistent node in the session's default database.
bench_Node* newBenchNode();
