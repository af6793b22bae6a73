#include "odb_fixture.h"

#include "engine/store.h"
#include "odb_schema_support.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace odbtest::schema;

namespace {

// Every test makes its installation in a folder of its own: what the caller's
// shell says of an installation (where its databases and their registry are,
// the administrator's password) must not reach the engine under test. Cleared
// before the first test runs; a test that wants one of them sets it itself.
const bool g_callerInstallationIgnored = [] {
    for (const char* name : {"VERSANT_DB", "VERSANT_DBID", "VERSANT_DBID_NODE", "VERSANT_ROOT", "DBA_ACCOUNT",
                             "DBA_PASSWORD", "DBA_PASSWORD_FILE", "VOSKARE_INI"})
        ::unsetenv(name);
    return true;
}();

}  // namespace

// --- tst_Persistent -------------------------------------------------------------------------------

tst_Persistent::tst_Persistent() : pMark(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<tst_Persistent>::Pointer()->vppConstruct(this);
}

tst_Persistent::tst_Persistent(const tst_Persistent& other) : PObject(other), pMark(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<tst_Persistent>::Pointer()->vppConstruct(this);
}

int tst_Persistent::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<tst_Persistent> p(obj);
    if (!p.self)
        return 8804;
    tst_Persistent* s = p.self;
    setCount(ctx, PClassObject<tst_Persistent>::Pointer(), 2);
    int rc = describeBase(ctx, s, static_cast<PObject*>(s), "PObject", &PObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pMark, "pMark", 1, 1, "char");
    if (rc == 0 && superPass(ctx))
        PClass::insert_into_super_list(ctx, position(s, static_cast<PObject*>(s)), PClassObject<PObject>::Pointer());
    return rc;
}

// --- tst_String ------------------------------------------------------------------------------------

tst_String::tst_String()
{
    if (!vpp_o_during_scap_p())
        PClassObject<tst_String>::Pointer()->vppConstruct(this);
}

tst_String::tst_String(const char* text) : tst_String()
{
    pStr.assign(text);
}

int tst_String::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<tst_String> p(obj);
    if (!p.self)
        return 8804;
    tst_String* s = p.self;
    setCount(ctx, PClassObject<tst_String>::Pointer(), 3);
    int rc = describeBase(ctx, s, static_cast<tst_Persistent*>(s), "tst_Persistent", &tst_Persistent::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pStr, "pStr", 8, -1, "char");
    if (rc == 0 && superPass(ctx)) {
        PClass::insert_into_super_list(ctx, position(s, static_cast<PObject*>(s)), PClassObject<PObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<tst_Persistent>::Pointer());
    }
    return rc;
}

// --- tst_Root ----------------------------------------------------------------------------------------

int tst_Root::destroyed = 0;

tst_Root::tst_Root() : pChar(0), pU1(0), p2(0), pU2(0), p4(0), pD(0), pPtr(nullptr)
{
    if (!vpp_o_during_scap_p())
        PClassObject<tst_Root>::Pointer()->vppConstruct(this);
}

int tst_Root::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<tst_Root> p(obj);
    if (!p.self)
        return 8804;
    tst_Root* s = p.self;
    setCount(ctx, PClassObject<tst_Root>::Pointer(), 19);
    int rc = describeBase(ctx, s, static_cast<tst_Persistent*>(s), "tst_Persistent", &tst_Persistent::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChar, "pChar", 1, 1, "char");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pU1, "pU1", 1, 1, "o_u1b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->p2, "p2", 2, 1, "o_2b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pU2, "pU2", 2, 1, "o_u2b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->p4, "p4", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pD, "pD", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPtr, "pPtr", 8, 1, "o_ptr");
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pName, "tst_String", "pName", PClassObject<tst_String>::Pointer(),
                              &tst_String::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pOther, "pOther", 8, 1, "tst_Root");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pList, "pList", 8, -1, "tst_Root");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNumbers, "pNumbers", 8, -1, "o_4b");
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pParent, "BiLink<tst_Node>", "pParent",
                              PClassObject<BiLink<tst_Node>>::Pointer(), &BiLink<tst_Node>::_V_pclass_init);
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pPeers, "BiLinkVstr<tst_Root>", "pPeers",
                              PClassObject<BiLinkVstr<tst_Root>>::Pointer(), &BiLinkVstr<tst_Root>::_V_pclass_init);
    if (rc == 0 && superPass(ctx)) {
        PClass::insert_into_super_list(ctx, position(s, static_cast<PObject*>(s)), PClassObject<PObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<tst_Persistent>::Pointer());
    }
    return rc;
}

// --- tst_Derived -------------------------------------------------------------------------------------

tst_Derived::tst_Derived() : pExtra(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<tst_Derived>::Pointer()->vppConstruct(this);
}

int tst_Derived::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<tst_Derived> p(obj);
    if (!p.self)
        return 8804;
    tst_Derived* s = p.self;
    setCount(ctx, PClassObject<tst_Derived>::Pointer(), 23);
    int rc = describeBase(ctx, s, static_cast<tst_Root*>(s), "tst_Root", &tst_Root::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pExtra, "pExtra", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pNote, "tst_String", "pNote", PClassObject<tst_String>::Pointer(),
                              &tst_String::_V_pclass_init);
    if (rc == 0 && superPass(ctx)) {
        PClass::insert_into_super_list(ctx, position(s, static_cast<PObject*>(s)), PClassObject<PObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<tst_Persistent>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<tst_Root>::Pointer());
    }
    return rc;
}

// --- tst_Node ----------------------------------------------------------------------------------------

tst_Node::tst_Node()
{
    if (!vpp_o_during_scap_p())
        PClassObject<tst_Node>::Pointer()->vppConstruct(this);
}

int tst_Node::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<tst_Node> p(obj);
    if (!p.self)
        return 8804;
    tst_Node* s = p.self;
    setCount(ctx, PClassObject<tst_Node>::Pointer(), 9);
    int rc = describeBase(ctx, s, static_cast<tst_Persistent*>(s), "tst_Persistent", &tst_Persistent::_V_pclass_init);
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pLabel, "tst_String", "pLabel", PClassObject<tst_String>::Pointer(),
                              &tst_String::_V_pclass_init);
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pChildren, "BiLinkVstr<tst_Root>", "pChildren",
                              PClassObject<BiLinkVstr<tst_Root>>::Pointer(), &BiLinkVstr<tst_Root>::_V_pclass_init);
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pPartner, "BiLink<tst_Node>", "pPartner",
                              PClassObject<BiLink<tst_Node>>::Pointer(), &BiLink<tst_Node>::_V_pclass_init);
    if (rc == 0 && superPass(ctx)) {
        PClass::insert_into_super_list(ctx, position(s, static_cast<PObject*>(s)), PClassObject<PObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<tst_Persistent>::Pointer());
    }
    return rc;
}

// --- tst_Holder --------------------------------------------------------------------------------------

// The child is made while the holder is under construction, before the
// holder's embedded pTag.
tst_Holder::tst_Holder() : pChild(newPersistent<tst_Root>())
{
    if (!vpp_o_during_scap_p())
        PClassObject<tst_Holder>::Pointer()->vppConstruct(this);
    pTag.set("tag");
}

int tst_Holder::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<tst_Holder> p(obj);
    if (!p.self)
        return 8804;
    tst_Holder* s = p.self;
    setCount(ctx, PClassObject<tst_Holder>::Pointer(), 6);
    int rc = describeBase(ctx, s, static_cast<tst_Persistent*>(s), "tst_Persistent", &tst_Persistent::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChild, "pChild", 8, 1, "tst_Root");
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pTag, "tst_String", "pTag", PClassObject<tst_String>::Pointer(),
                              &tst_String::_V_pclass_init);
    if (rc == 0 && superPass(ctx)) {
        PClass::insert_into_super_list(ctx, position(s, static_cast<PObject*>(s)), PClassObject<PObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<tst_Persistent>::Pointer());
    }
    return rc;
}

// --- class objects, wakeups, inverse pairs ------------------------------------------------------------

ODBTEST_CLASS_OBJECT(tst_Persistent, "tst_Persistent", 0x5E5E000000000000ull | 1, destroyObject)
ODBTEST_CLASS_OBJECT(tst_String, "tst_String", 0x5E5E000000000000ull | 2, destroyObject)
ODBTEST_CLASS_OBJECT(tst_Root, "tst_Root", 0x5E5E000000000000ull | 3, destroyObject)
ODBTEST_CLASS_OBJECT(tst_Derived, "tst_Derived", 0x5E5E000000000000ull | 4, destroyObject)
ODBTEST_CLASS_OBJECT(tst_Node, "tst_Node", 0x5E5E000000000000ull | 5, destroyObject)
ODBTEST_CLASS_OBJECT(tst_Holder, "tst_Holder", 0x5E5E000000000000ull | 6, destroyObject)

ODBTEST_CLASS_OBJECT(BiLink<tst_Node>, "BiLink<tst_Node>", 0x5E5E000000000007ull, destroyValue)
ODBTEST_CLASS_OBJECT(BiLinkVstr<tst_Root>, "BiLinkVstr<tst_Root>", 0x5E5E000000000008ull, destroyValue)

namespace {
// Registration order: every class after its base and the types it embeds.
PClassWakeup w1(PClassObject<tst_Persistent>::Pointer());
PClassWakeup w2(PClassObject<tst_String>::Pointer());
PClassWakeup w3(PClassObject<BiLink<tst_Node>>::Pointer());
PClassWakeup w4(PClassObject<BiLinkVstr<tst_Root>>::Pointer());
PClassWakeup w5(PClassObject<tst_Root>::Pointer());
PClassWakeup w6(PClassObject<tst_Derived>::Pointer());
PClassWakeup w7(PClassObject<tst_Node>::Pointer());
PClassWakeup w8(PClassObject<tst_Holder>::Pointer());

int pair1 = register_bilink_inverse(PClassObject<tst_Node>::Pointer(), PClassObject<tst_Root>::Pointer(),
                                    memberOffset(&tst_Node::pChildren), memberOffset(&tst_Root::pParent));
int pair2 = register_bilink_inverse(PClassObject<tst_Root>::Pointer(), PClassObject<tst_Root>::Pointer(),
                                    memberOffset(&tst_Root::pPeers), memberOffset(&tst_Root::pPeers));
int pair3 = register_bilink_inverse(PClassObject<tst_Node>::Pointer(), PClassObject<tst_Node>::Pointer(),
                                    memberOffset(&tst_Node::pPartner), memberOffset(&tst_Node::pPartner));
}  // namespace

// --- the session fixture ---------------------------------------------------------------------------------

void OdbTest::SetUp()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "odb_test_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    m_root = tmpl;
    m_dom = std::make_unique<PDOM>(0, nullptr);
    m_dom->setdbpath(m_root.c_str());
    createDatabase("alpha", 101);
    createDatabase("beta", 102);
    tst_Root::destroyed = 0;
    beginSession();
}

void OdbTest::TearDown()
{
    endSession();
    m_dom.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

void OdbTest::createDatabase(const std::string& name, uint16_t dbid)
{
    odb::Store::create(m_root, name, dbid);
}

void OdbTest::beginSession()
{
    m_session = std::make_unique<VSession>("DummyTr", "alpha", "VOSKARE", 0x800000, 0, nullptr);
}

void OdbTest::endSession()
{
    m_session.reset();
}

void OdbTest::reopen(bool withBeta)
{
    endSession();
    beginSession();
    if (withBeta)
        m_dom->connectdb("beta");
}
