#pragma once
// A small schema registered the way the system registers its own: class
// objects, wakeups, attribute descriptors following the protocol, and the
// inverse pairs of its two-way links. Plus a test fixture that gives each
// test a fresh database folder with two databases and an open session.
//
//   tst_Persistent          the root (virtual destructor, PObject part at 8)
//     tst_String            an embedded narrow-text value
//     tst_Root              scalars of each type, an o_ptr, an embedded
//                           tst_String, a link, a link vector, a vector, a
//                           two-way link (pParent <-> tst_Node::pChildren)
//                           and a self-inverse two-way link vector (pPeers)
//       tst_Derived         an extra scalar and a second embedded string
//     tst_Node              a two-way link vector (pChildren) and a
//                           self-inverse two-way link (pPartner)
//     tst_Holder            makes a tst_Root inside its constructor

#include "PBiLink.h"
#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PObject.h"
#include "PVstr.h"
#include "VSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace odbtest {

// The binding's error number a call raises (its description into text when
// given); 0 when it raises none.
inline int errorOf(const std::function<void()>& f, std::string* text = nullptr)
{
    try {
        f();
    } catch (const PError& e) {
        if (text)
            *text = e.description();
        return e.get_error_number();
    }
    return 0;
}

}  // namespace odbtest

class tst_Persistent : public PObject {
public:
    tst_Persistent();
    tst_Persistent(const tst_Persistent& other);
    explicit tst_Persistent(_V_ACT* a) : PObject(a) {}
    virtual ~tst_Persistent() {}

    // No default member initialisers: they would run in the activation
    // constructor too, which must write no stored value.
    char pMark;

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

class tst_String : public tst_Persistent {
public:
    tst_String();
    explicit tst_String(const char* text);
    explicit tst_String(_V_ACT* a) : tst_Persistent(a), pStr(a) {}

    const char* text() const { return pStr.c_str(); }
    void set(const char* text) { pStr.assign(text); }

    PString pStr;

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

class tst_Node;

class tst_Root : public tst_Persistent {
public:
    tst_Root();
    explicit tst_Root(_V_ACT* a) : tst_Persistent(a), pName(a), pOther(a), pList(a), pNumbers(a), pParent(a), pPeers(a)
    {}
    ~tst_Root() override { ++destroyed; }

    char pChar;
    o_u1b pU1;
    o_2b p2;
    o_u2b pU2;
    o_4b p4;
    o_double pD;
    o_ptr pPtr;
    tst_String pName;
    Link<tst_Root> pOther;
    LinkVstr<tst_Root> pList;
    Vstr<o_4b> pNumbers;
    BiLink<tst_Node> pParent;
    BiLinkVstr<tst_Root> pPeers;

    static int destroyed;
    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

class tst_Derived : public tst_Root {
public:
    tst_Derived();
    explicit tst_Derived(_V_ACT* a) : tst_Root(a), pNote(a) {}

    o_4b pExtra;
    tst_String pNote;

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

class tst_Node : public tst_Persistent {
public:
    tst_Node();
    explicit tst_Node(_V_ACT* a) : tst_Persistent(a), pLabel(a), pChildren(a), pPartner(a) {}

    tst_String pLabel;
    BiLinkVstr<tst_Root> pChildren;
    BiLink<tst_Node> pPartner;

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

class tst_Holder : public tst_Persistent {
public:
    tst_Holder();
    explicit tst_Holder(_V_ACT* a) : tst_Persistent(a), pChild(a), pTag(a) {}

    Link<tst_Root> pChild;
    tst_String pTag;

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

template <>
PClass* PClassObject<tst_Persistent>::Pointer();
template <>
PClass* PClassObject<tst_String>::Pointer();
template <>
PClass* PClassObject<tst_Root>::Pointer();
template <>
PClass* PClassObject<tst_Derived>::Pointer();
template <>
PClass* PClassObject<tst_Node>::Pointer();
template <>
PClass* PClassObject<tst_Holder>::Pointer();
template <>
PClass* PClassObject<BiLink<tst_Node>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<tst_Root>>::Pointer();

// The byte offset of a member as the compiler lays the class out.
template <class C, class M>
int memberOffset(M C::*member)
{
    alignas(C) static unsigned char buf[sizeof(C)];
    C* c = reinterpret_cast<C*>(buf);
    return int(reinterpret_cast<unsigned char*>(&(c->*member)) - buf);
}

template <class T>
T* newPersistent()
{
    return new (PClassObject<T>::Pointer()) T;
}

// A fresh database folder with the databases "alpha" (id 101) and "beta"
// (id 102), and a session begun on alpha.
class OdbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Ends the session and begins a new one on alpha (beta connected too when
    // withBeta).
    void reopen(bool withBeta = false);
    void endSession();
    void beginSession();
    // Creates one more database in the folder.
    void createDatabase(const std::string& name, uint16_t dbid);

    std::string m_root;
    std::unique_ptr<PDOM> m_dom;
    std::unique_ptr<VSession> m_session;
};
