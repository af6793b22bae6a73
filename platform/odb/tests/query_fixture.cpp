#include "query_fixture.h"

#include "engine/session.h"
#include "odb_schema_support.h"

#include <mutex>

using namespace odbtest::schema;

qry_Item::qry_Item() : pBig(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<qry_Item>::Pointer()->vppConstruct(this);
}

void qry_Item::setWide(const std::u16string& text)
{
    std::u16string units = text;
    units.push_back(u'\0');
    pWide.set(reinterpret_cast<const o_u2b*>(units.data()), units.size());
}

int qry_Item::_V_pclass_init(_V_Context* ctx, void* obj)
{
    qry_Item* s = static_cast<qry_Item*>(obj);
    qry_Item* proto = nullptr;
    if (!s) {
        void* mem = PObject::operator new(sizeof(qry_Item), static_cast<_V_ACT*>(nullptr));
        if (!mem)
            return 8804;
        proto = s = new (mem) qry_Item(static_cast<_V_ACT*>(nullptr));
    }
    if (ctx->kind == _V_CLASS && !PClass::write_w_slots)
        PClassObject<qry_Item>::Pointer()->set_attrcount(2 + 5 + 3 + 3 + 3);
    tst_Persistent* basePart = static_cast<tst_Persistent*>(s);
    const int bpos = position(s, basePart);
    const _V_flag kind = (ctx->kind == _V_CLASS || ctx->kind == _V_BASE) ? _V_BASE : _V_EMBEDDED_BASE;
    _V_Context base(kind, "tst_Persistent", nullptr, ctx->class_a, ctx->class_b, ctx->offset_a + bpos,
                    ctx->offset_b + bpos, ctx);
    int rc = tst_Persistent::_V_pclass_init(&base, basePart);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pBig, "pBig", 8, 1, "o_8b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pWide, "pWide", 8, -1, "o_u2b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pValues, "pValues", 8, -1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pRoot, "pRoot", 8, 1, "tst_Root");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pItems, "pItems", 8, -1, "qry_Item");
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pLabel, "tst_String", "pLabel", PClassObject<tst_String>::Pointer(),
                              &tst_String::_V_pclass_init);
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pCodes, "VEList<o_2b>", "pCodes", PClassObject<VEList<o_2b>>::Pointer(),
                              &VEList<o_2b>::_V_pclass_init);
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pRefs, "VEList<o_double>", "pRefs", PClassObject<VEList<o_double>>::Pointer(),
                              &VEList<o_double>::_V_pclass_init);
    if (rc == 0 && PClass::write_w_slots && ctx->kind == _V_CLASS) {
        PClass::insert_into_super_list(ctx, position(s, static_cast<PObject*>(s)), PClassObject<PObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<tst_Persistent>::Pointer());
    }
    if (proto)
        PObject::operator delete(proto, static_cast<_V_ACT*>(nullptr));
    return rc;
}

ODBTEST_CLASS_OBJECT(qry_Item, "qry_Item", 0x5E5E000000000100ull | 1, destroyObject)
ODBTEST_CLASS_OBJECT(VEList<o_2b>, "VEList<o_2b>", 0x5E5E000000000100ull | 2, destroyObject)
ODBTEST_CLASS_OBJECT(VEList<o_double>, "VEList<o_double>", 0x5E5E000000000100ull | 3, destroyObject)
ODBTEST_CLASS_OBJECT(VIList<tst_Root>, "VIList<tst_Root>", 0x5E5E000000000100ull | 4, destroyObject)

namespace {
PClassWakeup w1(PClassObject<VEList<o_2b>>::Pointer());
PClassWakeup w2(PClassObject<VEList<o_double>>::Pointer());
PClassWakeup w3(PClassObject<VIList<tst_Root>>::Pointer());
PClassWakeup w4(PClassObject<qry_Item>::Pointer());
}  // namespace

// --- the fixture -------------------------------------------------------------------------------

std::vector<odb::Loid> QueryTest::loids(const PLinkVstr& links)
{
    return std::vector<odb::Loid>(links.loids(), links.loids() + links.size());
}

odb::Loid QueryTest::loidOf(const PObject* object)
{
    return PLink(object).loid();
}

std::vector<odb::Loid> QueryTest::select(PClass* cls, const PPredicate& predicate, bool deep, const char* db)
{
    return loids(cls->select(db, deep ? 1 : 0, predicate));
}
