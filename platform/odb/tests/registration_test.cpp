// Registration: class objects, the two description passes, the flattened
// layout, embedded parts, two-way members and the relation table.

#include "odb_fixture.h"

#include "PError.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "odb_c.h"
#include "odb_schema_support.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <string>
#include <vector>

using odb::AttrKind;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// A class whose descriptor registers a fixed array: the binding refuses it,
// so the class has no usable layout.
class tst_Refused : public PObject {
public:
    tst_Refused() = default;
    explicit tst_Refused(_V_ACT* a) : PObject(a) { sawCapture = vpp_o_during_scap_p(); }
    o_4b values[3];
    static bool sawCapture;
    static int _V_pclass_init(_V_Context* ctx, void* obj)
    {
        tst_Refused proto(static_cast<_V_ACT*>(nullptr));
        tst_Refused* s = obj ? static_cast<tst_Refused*>(obj) : &proto;
        _V_Context base(_V_BASE, "PObject", nullptr, ctx->class_a, ctx->class_b, ctx->offset_a, ctx->offset_b, ctx);
        PObject::_V_pclass_init(&base, static_cast<PObject*>(s));
        if (PClass::write_w_slots)
            return 0;
        return PClass::insert_into_alist("values", int(reinterpret_cast<char*>(s->values) - reinterpret_cast<char*>(s)),
                                         ctx, 4, 3, "o_4b");
    }
};
bool tst_Refused::sawCapture = false;
}  // namespace

template <>
PClass* PClassObject<tst_Refused>::Pointer();

namespace {

std::vector<std::string> superNames(PClass* cls)
{
    std::vector<std::string> out;
    for (const odb::SuperEntry& s : odb::classInfo(cls).supers)
        out.push_back(s.cls->name());
    return out;
}

struct Attr {
    std::string qname;
    int offset;
    std::string type;
    int width;
    int count;
    bool operator==(const Attr&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Attr& a)
{
    return os << a.qname << " @" << a.offset << " " << a.type << " " << a.width << "x" << a.count;
}

std::vector<Attr> layoutOf(PClass* cls)
{
    std::vector<Attr> out;
    for (const odb::AttrInfo& a : odb::classInfo(cls).attrs)
        out.push_back(Attr{a.qname, int(a.offset), a.typeName, a.width, a.count});
    return out;
}

// The offsets of the fixture as the compiler lays it out.
const int kMark = memberOffset(&tst_Persistent::pMark);
const int kStr = memberOffset(&tst_String::pStr);
const int kUlink = 8;  // after the two-way link's own header word

std::vector<Attr> rootAttrs()
{
    const int name = memberOffset(&tst_Root::pName);
    const int parent = memberOffset(&tst_Root::pParent);
    const int peers = memberOffset(&tst_Root::pPeers);
    return {
        {"tst_Persistent::pMark", kMark, "char", 1, 1},
        {"tst_Root::pChar", memberOffset(&tst_Root::pChar), "char", 1, 1},
        {"tst_Root::pU1", memberOffset(&tst_Root::pU1), "o_u1b", 1, 1},
        {"tst_Root::p2", memberOffset(&tst_Root::p2), "o_2b", 2, 1},
        {"tst_Root::pU2", memberOffset(&tst_Root::pU2), "o_u2b", 2, 1},
        {"tst_Root::p4", memberOffset(&tst_Root::p4), "o_4b", 4, 1},
        {"tst_Root::pD", memberOffset(&tst_Root::pD), "o_double", 8, 1},
        {"tst_Root::pPtr", memberOffset(&tst_Root::pPtr), "o_ptr", 8, 1},
        {"tst_Root::pName.tst_Persistent::pMark", name + kMark, "char", 1, 1},
        {"tst_Root::pName.tst_String::pStr", name + kStr, "char", 8, -1},
        {"tst_Root::pOther", memberOffset(&tst_Root::pOther), "tst_Root", 8, 1},
        {"tst_Root::pList", memberOffset(&tst_Root::pList), "tst_Root", 8, -1},
        {"tst_Root::pNumbers", memberOffset(&tst_Root::pNumbers), "o_4b", 8, -1},
        {"tst_Root::pParent.PBiLink::ulink", parent + kUlink, "PObject", 8, 1},
        {"tst_Root::pPeers.PBiLinkVstr::uvstr", peers + kUlink, "PObject", 8, -1},
    };
}

}  // namespace

template <>
PClass* PClassObject<tst_Refused>::Pointer()
{
    static int cells[5] = {-1, -1, -1, -1, 0};
    static PClass cls("tst_Refused", "", "", sizeof(tst_Refused), &cells[0], &cells[1], &cells[2], &cells[3], &cells[4],
                      0, nullptr, &odbtest::schema::buildLayout<tst_Refused>, nullptr, nullptr);
    return &cls;
}

TEST(RegistrationTest, ClassObjectsKeepTheProgramsValuesAndTheRegistryFindsThemByName)
{
    PClass* root = PClassObject<tst_Root>::Pointer();
    EXPECT_STREQ(root->name(), "tst_Root");
    EXPECT_EQ(root->size(), sizeof(tst_Root));
    EXPECT_EQ(root->signature(), 0x5E5E000000000003ull);
    EXPECT_EQ(odb::findClass("tst_Root"), root);
    EXPECT_EQ(odb::findClass("BiLinkVstr<tst_Root>"), PClassObject<BiLinkVstr<tst_Root>>::Pointer());
    EXPECT_EQ(odb::findClass("no_such_class"), nullptr);

    // Registration order is kept: every class after its base.
    const std::vector<PClass*> order = odb::registeredClasses();
    auto at = [&](PClass* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
    EXPECT_LT(at(PClassObject<tst_Persistent>::Pointer()), at(root));
    EXPECT_LT(at(root), at(PClassObject<tst_Derived>::Pointer()));
}

TEST(RegistrationTest, AttributeCountsAndSuperClassListsFollowTheDescriptors)
{
    struct Case {
        PClass* cls;
        int count;
        std::vector<std::string> supers;
    };
    const Case cases[] = {
        {PClassObject<tst_Persistent>::Pointer(), 2, {"PObject"}},
        {PClassObject<tst_String>::Pointer(), 3, {"PObject", "tst_Persistent"}},
        {PClassObject<tst_Root>::Pointer(), 19, {"PObject", "tst_Persistent"}},
        {PClassObject<tst_Derived>::Pointer(), 23, {"PObject", "tst_Persistent", "tst_Root"}},
        {PClassObject<tst_Node>::Pointer(), 9, {"PObject", "tst_Persistent"}},
        {PClassObject<BiLink<tst_Node>>::Pointer(), 2, {"PObject", "PBiLink"}},
        {PClassObject<BiLinkVstr<tst_Root>>::Pointer(), 2, {"PObject", "PBiLinkVstr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls->name());
        EXPECT_EQ(odb::classInfo(c.cls).attrCount, c.count);
        EXPECT_EQ(c.cls->get_attrcount(), c.count);
        EXPECT_EQ(superNames(c.cls), c.supers);
    }
    // The super-class entry of PObject carries the position of the PObject
    // part (after the virtual table pointer); the others 0.
    const auto& supers = odb::classInfo(PClassObject<tst_Derived>::Pointer()).supers;
    EXPECT_EQ(supers[0].position,
              int(reinterpret_cast<char*>(static_cast<PObject*>(reinterpret_cast<tst_Derived*>(64))) -
                  reinterpret_cast<char*>(64)));
    EXPECT_EQ(supers[2].position, 0);
}

TEST(RegistrationTest, FlattenedLayoutHasQualifiedNamesOffsetsTypesWidthsAndCounts)
{
    EXPECT_THAT(layoutOf(PClassObject<tst_Root>::Pointer()), ElementsAreArray(rootAttrs()));

    // A derived class: the base's attributes first, under their declaring
    // class, then its own.
    std::vector<Attr> derived = rootAttrs();
    const int note = memberOffset(&tst_Derived::pNote);
    derived.push_back({"tst_Derived::pExtra", memberOffset(&tst_Derived::pExtra), "o_4b", 4, 1});
    derived.push_back({"tst_Derived::pNote.tst_Persistent::pMark", note + kMark, "char", 1, 1});
    derived.push_back({"tst_Derived::pNote.tst_String::pStr", note + kStr, "char", 8, -1});
    EXPECT_THAT(layoutOf(PClassObject<tst_Derived>::Pointer()), ElementsAreArray(derived));

    // A two-way link type on its own.
    EXPECT_THAT(layoutOf(PClassObject<BiLinkVstr<tst_Root>>::Pointer()),
                ElementsAre(Attr{"PBiLinkVstr::uvstr", kUlink, "PObject", 8, -1}));

    const odb::ClassInfo& info = odb::classInfo(PClassObject<tst_Root>::Pointer());
    EXPECT_EQ(info.attrs[7].kind, AttrKind::Ptr);
    EXPECT_EQ(info.attrs[9].kind, AttrKind::Vector);
    EXPECT_EQ(info.attrs[10].kind, AttrKind::Link);
    EXPECT_EQ(info.attrs[11].kind, AttrKind::LinkVector);
    EXPECT_EQ(info.attrs[13].kind, AttrKind::Link);
}

TEST(RegistrationTest, EmbeddedPObjectPartsAndTwoWayMembersAreRecorded)
{
    const odb::ClassInfo& info = odb::classInfo(PClassObject<tst_Root>::Pointer());
    const int pobj = int(reinterpret_cast<char*>(static_cast<PObject*>(reinterpret_cast<tst_Root*>(64))) -
                         reinterpret_cast<char*>(64));
    EXPECT_TRUE(info.hasOwnPObject);
    EXPECT_EQ(int(info.ownPObject), pobj);

    std::vector<std::pair<int, std::string>> parts;
    for (const odb::EmbeddedPart& e : info.embedded)
        parts.emplace_back(int(e.offset), e.cls ? e.cls->name() : "");
    EXPECT_THAT(parts,
                ElementsAre(std::make_pair(memberOffset(&tst_Root::pName) + pobj, std::string("tst_String")),
                            std::make_pair(memberOffset(&tst_Root::pParent), std::string("BiLink<tst_Node>")),
                            std::make_pair(memberOffset(&tst_Root::pPeers), std::string("BiLinkVstr<tst_Root>"))));

    ASSERT_EQ(info.bilinks.size(), 2u);
    EXPECT_EQ(int(info.bilinks[0].offset), memberOffset(&tst_Root::pParent));
    EXPECT_FALSE(info.bilinks[0].vector);
    EXPECT_EQ(int(info.bilinks[1].offset), memberOffset(&tst_Root::pPeers));
    EXPECT_TRUE(info.bilinks[1].vector);
}

TEST(RegistrationTest, LayoutBuilderAnswersPerPassAndReusesTheList)
{
    PClass* cls = PClassObject<tst_Node>::Pointer();
    odb::classInfo(cls);  // built once by the binding

    PClass::write_w_slots = 1;
    o_classlayout* none = cls->layoutFn()();
    PClass::write_w_slots = 0;
    EXPECT_EQ(none, nullptr);

    o_classlayout* first = cls->layoutFn()();
    o_classlayout* second = cls->layoutFn()();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->size, o_4b(sizeof(tst_Node)));
    EXPECT_EQ(first->attrcount, 9);
    EXPECT_EQ(first->alist, second->alist);
    EXPECT_EQ(first->alist, cls->get_alist());
    std::free(first);
    std::free(second);
}

TEST(RegistrationTest, RefusedAttributeLeavesTheClassWithoutLayout)
{
    PClass* cls = PClassObject<tst_Refused>::Pointer();
    EXPECT_EQ(odb::tryClassInfo(cls), nullptr);
    try {
        odb::classInfo(cls);
        FAIL() << "no error";
    } catch (const PError& e) {
        EXPECT_EQ(e.get_error_number(), PError::UnknownClass);
    }
    // Its prototype was built while the binding captured the layout.
    EXPECT_TRUE(tst_Refused::sawCapture);
    EXPECT_FALSE(vpp_o_during_scap_p());

    // Outside a description nothing is accepted.
    _V_Context ctx(_V_CLASS, "tst_Root", nullptr, PClassObject<tst_Root>::Pointer(), PClassObject<tst_Root>::Pointer(),
                   0, 0, nullptr);
    EXPECT_NE(PClass::insert_into_alist("x", 0, &ctx, 4, 1, "o_4b"), 0);
}

TEST(RegistrationTest, RelationTableServesBothDirectionsAndDerivedClasses)
{
    PClass* node = PClassObject<tst_Node>::Pointer();
    PClass* root = PClassObject<tst_Root>::Pointer();
    PClass* derived = PClassObject<tst_Derived>::Pointer();
    PClass* str = PClassObject<tst_String>::Pointer();
    const int children = memberOffset(&tst_Node::pChildren);
    const int parent = memberOffset(&tst_Root::pParent);
    const int peers = memberOffset(&tst_Root::pPeers);
    const int partner = memberOffset(&tst_Node::pPartner);
    ASSERT_NE(bilink_rel_tab, nullptr);

    struct Case {
        PClass* holder;
        PClass* linked;
        int offset;
        int expected;
    };
    const Case cases[] = {
        {node, root, children, parent},    {root, node, parent, children},
        {derived, node, parent, children},                           // the holder derives from the pair's class
        {node, derived, children, parent},                           // so does the linked object
        {root, derived, peers, peers},                               // its own inverse
        {node, node, partner, partner},    {root, node, peers, -1},  // not a pair of these classes
        {str, root, parent, -1},           {node, root, children + 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.holder->name()) + " -> " + c.linked->name() + " @" + std::to_string(c.offset));
        EXPECT_EQ(bilink_rel_tab->get_offset(c.holder, c.linked, c.offset), c.expected);
    }
}

TEST(RegistrationTest, TransientObjectsKnowTheClassTheirConstructorsAnnounce)
{
    tst_Derived d;
    EXPECT_STREQ(d.class_name(), "tst_Derived");
    EXPECT_TRUE(d.is_instance_of(PClassObject<tst_Root>::Pointer()));
    EXPECT_FALSE(d.is_instance_of(PClassObject<tst_Root>::Pointer(), 0));
    EXPECT_FALSE(d.is_instance_of(PClassObject<tst_Node>::Pointer()));
    EXPECT_STREQ(d.pNote.class_name(), "tst_String");
    EXPECT_FALSE(d.is_persistent());
    EXPECT_FALSE(d.pNote.is_persistent());
    EXPECT_EQ(d.getloid(), 0u);
    // Nothing to mark: the object stays transient and clean.
    d.dirty();
    EXPECT_FALSE(d.is_dirty());
    EXPECT_FALSE(d.is_persistent());
    EXPECT_EQ(d.getloid(), 0u);

    // Copying never copies the header: a copy is its own transient object.
    tst_Persistent p;
    tst_Persistent q(p);
    EXPECT_STREQ(q.class_name(), "tst_Persistent");
}

// Inside a session too, marking a transient object marks nothing: it joins
// none of the session's dirty objects and the commit writes no object.
class TransientObjectInSession : public OdbTest {};

TEST_F(TransientObjectInSession, MarkingItDirtyWritesNothing)
{
    const size_t storedBefore = odb::Store::open(m_root, "alpha")->count();
    tst_Derived d;
    d.pExtra = 5;
    d.dirty();
    d.pNote.dirty();
    EXPECT_FALSE(d.is_dirty());
    EXPECT_FALSE(d.is_persistent());
    EXPECT_FALSE(d.pNote.is_dirty());
    EXPECT_EQ(d.getloid(), 0u);
    o_resetcoditer(O_CODITER_DIRTY);
    EXPECT_EQ(o_nextcod(), nullptr) << "the session has no dirty object";

    m_dom->commit();
    EXPECT_EQ(odb::Store::open(m_root, "alpha")->count(), storedBefore);
    EXPECT_EQ(d.getloid(), 0u);
}
