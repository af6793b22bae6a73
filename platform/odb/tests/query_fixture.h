#pragma once
// The classes the query and list tests add to the shared test schema:
//
//   qry_Item (tst_Persistent)  a 64-bit integer, a wide text (vector of
//                              o_u2b), a vector of doubles, a link to a
//                              tst_Root, a link vector of qry_Item, an
//                              embedded tst_String and two embedded lists
//                              (VEList<o_2b>, VEList<o_double>)
//   VEList<o_2b>, VEList<o_double>, VIList<tst_Root>
//                              registered the way the system registers its
//                              list types (VEList<Link<PObject>> comes from
//                              the binding)

#include "odb_fixture.h"

#include "PError.h"
#include "PQuery.h"
#include "VEList.h"

#include <string>
#include <vector>

class qry_Item : public tst_Persistent {
public:
    qry_Item();
    explicit qry_Item(_V_ACT* a)
        : tst_Persistent(a), pWide(a), pValues(a), pRoot(a), pItems(a), pLabel(a), pCodes(a), pRefs(a)
    {}

    // Sets the wide text, followed by the unit 0 the system keeps after it.
    void setWide(const std::u16string& text);

    o_8b pBig;
    Vstr<o_u2b> pWide;
    Vstr<o_double> pValues;
    Link<tst_Root> pRoot;
    LinkVstr<qry_Item> pItems;
    tst_String pLabel;
    VEList<o_2b> pCodes;
    VEList<o_double> pRefs;

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

template <>
PClass* PClassObject<qry_Item>::Pointer();
template <>
PClass* PClassObject<VEList<o_2b>>::Pointer();
template <>
PClass* PClassObject<VEList<o_double>>::Pointer();
template <>
PClass* PClassObject<VIList<tst_Root>>::Pointer();

// The session fixture, with helpers for selections.
class QueryTest : public OdbTest {
protected:
    static std::vector<odb::Loid> loids(const PLinkVstr& links);
    static odb::Loid loidOf(const PObject* object);
    // The class select in alpha (deep by default).
    static std::vector<odb::Loid> select(PClass* cls, const PPredicate& predicate, bool deep = true,
                                         const char* db = "alpha");
    template <class T>
    static std::vector<odb::Loid> selectOf(const PPredicate& predicate, bool deep = true)
    {
        return select(PClassObject<T>::Pointer(), predicate, deep);
    }
    // The error number a call raises, 0 when it raises none.
    template <class F>
    static int errorOf(F&& f)
    {
        try {
            f();
        } catch (const PError& e) {
            return e.get_error_number();
        }
        return 0;
    }
};
