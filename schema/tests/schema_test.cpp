// Every registered class and type against the class tables: registration
// order, class objects and their functions, super-class lists, attribute
// counts, the flattened attribute layouts, activation, and the relation table
// of the two-way links.

#include "schema_expected.h"

#include "PBiLink.h"
#include "PClass.h"
#include "PObject.h"
#include "engine/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace schematest {
namespace {

// The upper half of the signature of every class of the schema.
constexpr uint64_t kSchemaSignature = 0x564F534B00000000ull;

struct Flat {
    std::string qname;
    std::string type;
    int width;
    int count;
    bool operator==(const Flat&) const = default;
};

void PrintTo(const Flat& f, std::ostream* os)
{
    *os << f.qname << " " << f.type << " " << f.width << " " << f.count;
}

const ClassRow* findRow(const std::string& name)
{
    for (const ClassRow& r : allRows())
        if (name == r.name)
            return &r;
    return nullptr;
}

const ClassRow& rowOf(const std::string& name)
{
    const ClassRow* r = findRow(name);
    if (!r)
        throw std::runtime_error("no expected row for " + name);
    return *r;
}

bool isEmbedded(const AttrRow& a)
{
    return a.width == 0;
}

// The flattened layout a class's row promises: the base's first, then each
// declared attribute, an embedded value with its type's layout.
std::vector<Flat> expectedLayout(const ClassRow& r)
{
    std::vector<Flat> out;
    if (r.base)
        out = expectedLayout(rowOf(r.base));
    for (const AttrRow& a : r.attrs) {
        const std::string qname = std::string(r.name) + "::" + a.name;
        if (!isEmbedded(a)) {
            out.push_back({qname, a.type, a.width, a.count});
            continue;
        }
        for (Flat f : expectedLayout(rowOf(a.type))) {
            f.qname = qname + "." + f.qname;
            out.push_back(f);
        }
    }
    return out;
}

// The count by the counting rule: the base's, plus each embedded value's,
// plus 1 for each other attribute.
int computedCount(const ClassRow& r)
{
    if (r.kind == RowKind::Binding)
        return r.count;
    int count = r.base ? computedCount(rowOf(r.base)) : 0;
    for (const AttrRow& a : r.attrs)
        count += isEmbedded(a) ? computedCount(rowOf(a.type)) : 1;
    return count;
}

std::vector<std::string> names(const std::vector<const char*>& list)
{
    return {list.begin(), list.end()};
}

PClass* registered(const std::string& name)
{
    return odb::findClass(name);
}

std::vector<Flat> actualLayout(const odb::ClassInfo& info)
{
    std::vector<Flat> out;
    for (const odb::AttrInfo& a : info.attrs)
        out.push_back({a.qname, a.typeName, a.width, a.count});
    return out;
}

bool isTwoWayType(const char* type)
{
    return std::strncmp(type, "BiLink<", 7) == 0 || std::strncmp(type, "BiLinkVstr<", 11) == 0;
}

// The class a two-way link type links to.
std::string twoWayTarget(const std::string& type)
{
    const std::size_t open = type.find('<');
    return type.substr(open + 1, type.size() - open - 2);
}

const AttrRow* declared(const ClassRow& r, const std::string& attr)
{
    for (const AttrRow& a : r.attrs)
        if (attr == a.name)
            return &a;
    return nullptr;
}

// The offset of a two-way link attribute within objects of its class: the
// place of the reference it stores, moved back by the reference's place in
// the two-way link.
int twoWayOffset(PClass* cls, const std::string& qname)
{
    static const int linkAt = [] {
        PBiLink link;
        return int(reinterpret_cast<const char*>(&link.link()) - reinterpret_cast<const char*>(&link));
    }();
    static const int linksAt = [] {
        PBiLinkVstr links;
        return int(reinterpret_cast<const char*>(&links.links()) - reinterpret_cast<const char*>(&links));
    }();
    for (const odb::AttrInfo& a : odb::classInfo(cls).attrs) {
        if (a.qname == qname + ".PBiLink::ulink")
            return int(a.offset) - linkAt;
        if (a.qname == qname + ".PBiLinkVstr::uvstr")
            return int(a.offset) - linksAt;
    }
    return -1;
}

bool registeredByProgram(const ClassRow& r)
{
    return r.kind == RowKind::Registered || r.kind == RowKind::Abstract;
}

// --- the rows themselves ---------------------------------------------------------------------------

TEST(SchemaRows, EveryRegisteredNameHasOneRow)
{
    ASSERT_EQ(kRegistrationOrder.size(), 92u);
    std::set<std::string> seen;
    for (const ClassRow& r : allRows())
        EXPECT_TRUE(seen.insert(r.name).second) << "two rows for " << r.name;
    std::set<std::string> programRows;
    for (const ClassRow& r : allRows())
        if (registeredByProgram(r))
            programRows.insert(r.name);
    const std::set<std::string> ordered(kRegistrationOrder.begin(), kRegistrationOrder.end());
    EXPECT_EQ(ordered.size(), 92u);
    EXPECT_EQ(programRows, ordered);
}

// The rows agree with themselves: a mistake in the data shows here before it
// is blamed on the classes.
TEST(SchemaRows, RowsAreConsistent)
{
    for (const ClassRow& r : allRows()) {
        SCOPED_TRACE(r.name);
        if (r.kind == RowKind::Binding || r.kind == RowKind::Value)
            continue;
        ASSERT_NE(r.base, nullptr);
        const ClassRow* base = findRow(r.base);
        ASSERT_NE(base, nullptr) << "no row for the base " << r.base;
        std::vector<std::string> supers = names(base->supers);
        supers.push_back(r.base);
        EXPECT_EQ(names(r.supers), supers);
        for (const AttrRow& a : r.attrs)
            if (isEmbedded(a))
                EXPECT_NE(findRow(a.type), nullptr) << "no row for the embedded type " << a.type;
            else
                EXPECT_TRUE(a.count == 1 || a.count == -1) << a.name;
        EXPECT_EQ(computedCount(r), r.count);
    }
}

TEST(SchemaRows, EveryTwoWayLinkBelongsToOnePairThatFitsItsTypes)
{
    std::map<std::pair<std::string, std::string>, int> uses;
    for (const PairRow& p : kInversePairs) {
        SCOPED_TRACE(std::string(p.classA) + "::" + p.attrA);
        const AttrRow* a = declared(rowOf(p.classA), p.attrA);
        const AttrRow* b = declared(rowOf(p.classB), p.attrB);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(twoWayTarget(a->type), p.classB);
        EXPECT_EQ(twoWayTarget(b->type), p.classA);
        ++uses[{p.classA, p.attrA}];
        if (a != b)
            ++uses[{p.classB, p.attrB}];
    }
    int twoWayAttributes = 0;
    for (const ClassRow& r : allRows())
        for (const AttrRow& a : r.attrs)
            if (isEmbedded(a) && isTwoWayType(a.type)) {
                ++twoWayAttributes;
                EXPECT_EQ((uses[{r.name, a.name}]), 1) << r.name << "::" << a.name;
            }
    EXPECT_EQ(kInversePairs.size(), 17u);
    EXPECT_EQ(twoWayAttributes, 33);
}

// --- the registration ---------------------------------------------------------------------------------

TEST(SchemaRegistration, ClassesAreRegisteredInTheSchemaOrder)
{
    std::vector<std::string> order;
    for (PClass* cls : odb::registeredClasses())
        if ((cls->signature() & 0xFFFFFFFF00000000ull) == kSchemaSignature)
            order.push_back(cls->name());
    EXPECT_EQ(order, kRegistrationOrder);
}

TEST(SchemaRegistration, ClassObjectsCarryNameAndSignature)
{
    std::set<uint64_t> signatures;
    for (std::size_t i = 0; i < kRegistrationOrder.size(); ++i) {
        const std::string& name = kRegistrationOrder[i];
        SCOPED_TRACE(name);
        PClass* cls = registered(name);
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(std::string(cls->name()), name);
        EXPECT_EQ(cls->signature() & 0xFFFFFFFF00000000ull, kSchemaSignature);
        // The lower half is the class's place in the registration order.
        EXPECT_EQ(cls->signature() & 0xFFFFFFFFull, i + 1);
        EXPECT_TRUE(signatures.insert(cls->signature()).second);
    }
}

// --- each class against its table ------------------------------------------------------------------

class EveryClass : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryClass, MatchesItsTable)
{
    const ClassRow& row = rowOf(GetParam());
    PClass* cls = registered(row.name);
    ASSERT_NE(cls, nullptr);
    if (row.kind == RowKind::Abstract) {
        // No objects of its own: the layout carries nothing, and the class is
        // known as an ancestor of the classes derived from it.
        o_classlayout* layout = cls->layoutFn()();
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->attrcount, 0);
        std::free(layout);
        return;
    }
    const odb::ClassInfo* info = odb::tryClassInfo(cls);
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->usable) << info->failure;

    std::vector<std::string> supers;
    for (const odb::SuperEntry& s : info->supers) {
        supers.push_back(s.cls->name());
        // PObject at the place of the object's own PObject part, every other
        // ancestor at 0.
        const bool root = s.cls == PClassObject<PObject>::Pointer();
        EXPECT_EQ(s.position, root ? int(info->ownPObject) : 0) << s.cls->name();
    }
    EXPECT_EQ(supers, names(row.supers));
    EXPECT_EQ(cls->get_attrcount(), row.count);
    EXPECT_EQ(info->attrCount, row.count);
    EXPECT_THAT(actualLayout(*info), ::testing::ElementsAreArray(expectedLayout(row)));

    // Every attribute has memory of its own: a member registered twice, or
    // under another member's name, shares memory with another attribute.
    // (Memory order may differ from the registered order, which is the
    // stored one: members are placed to save padding.)
    std::vector<const odb::AttrInfo*> byOffset;
    for (const odb::AttrInfo& a : info->attrs)
        byOffset.push_back(&a);
    std::stable_sort(byOffset.begin(), byOffset.end(),
                     [](const odb::AttrInfo* x, const odb::AttrInfo* y) { return x->offset < y->offset; });
    uint32_t end = 0;
    for (const odb::AttrInfo* a : byOffset) {
        EXPECT_GE(a->offset, end) << a->qname;
        end = std::max(end, a->offset + uint32_t(a->width));
    }
    EXPECT_LE(end, cls->size());

    o_classlayout* layout = cls->layoutFn()();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->size, o_4b(cls->size()));
    EXPECT_EQ(layout->attrcount, row.count);
    std::free(layout);
}

INSTANTIATE_TEST_SUITE_P(Schema, EveryClass, ::testing::ValuesIn(kRegistrationOrder),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// --- the functions of the class objects ------------------------------------------------------------

TEST(SchemaClassObjects, FunctionsTakeNull)
{
    for (const std::string& name : kRegistrationOrder) {
        SCOPED_TRACE(name);
        PClass* cls = registered(name);
        ASSERT_NE(cls, nullptr);
        cls->destroyFn()(nullptr);
        EXPECT_EQ(cls->constructFn()(nullptr), nullptr);
        EXPECT_EQ(cls->adjustFn()(nullptr), nullptr);
    }
}

// Each object is built in the binding's memory by the in-place constructor,
// seen through the offset adjuster and ended by the destroy callback, which
// returns the memory (the address checker of the sanitizer build watches).
TEST(SchemaClassObjects, InPlaceConstructionAdjustAndDestroy)
{
    for (const std::string& name : kRegistrationOrder) {
        SCOPED_TRACE(name);
        const ClassRow& row = rowOf(name);
        PClass* cls = registered(name);
        ASSERT_NE(cls, nullptr);
        void* memory = PObject::operator new(cls->size(), static_cast<_V_ACT*>(nullptr));
        ASSERT_NE(memory, nullptr);
        std::memset(memory, 0, cls->size());
        void* object = cls->constructFn()(memory);
        EXPECT_EQ(object, memory);
        if (row.kind == RowKind::Abstract) {
            PObject::operator delete(memory, static_cast<_V_ACT*>(nullptr));
            continue;
        }
        const odb::ClassInfo& info = odb::classInfo(cls);
        EXPECT_EQ(reinterpret_cast<char*>(cls->adjustFn()(object)), static_cast<char*>(object) + info.ownPObject);
        cls->destroyFn()(object);
    }
}

// The in-place constructor runs the activation constructor, which writes no
// scalar and no o_ptr member: the stored values are already in place.
TEST(SchemaClassObjects, ActivationWritesNoScalar)
{
    constexpr unsigned char kFill = 0xA5;
    for (const std::string& name : kRegistrationOrder) {
        const ClassRow& row = rowOf(name);
        if (row.kind == RowKind::Abstract)
            continue;
        SCOPED_TRACE(name);
        PClass* cls = registered(name);
        const odb::ClassInfo& info = odb::classInfo(cls);
        auto* memory = static_cast<unsigned char*>(PObject::operator new(cls->size(), static_cast<_V_ACT*>(nullptr)));
        ASSERT_NE(memory, nullptr);
        std::memset(memory, kFill, cls->size());
        cls->constructFn()(memory);
        for (const odb::AttrInfo& a : info.attrs) {
            if (a.kind != odb::AttrKind::Scalar && a.kind != odb::AttrKind::Ptr)
                continue;
            for (int i = 0; i < a.width; ++i)
                EXPECT_EQ(memory[a.offset + i], kFill) << a.qname << " byte " << i;
        }
        // The members hold the fill pattern, not objects: the memory goes
        // back without running a destructor.
        PObject::operator delete(memory, static_cast<_V_ACT*>(nullptr));
    }
}

TEST(SchemaClassObjects, NoLayoutWhileSuperClassListsAreBuilt)
{
    PClass::write_w_slots = 1;
    for (const std::string& name : kRegistrationOrder) {
        PClass* cls = registered(name);
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->layoutFn()(), nullptr) << name;
    }
    PClass::write_w_slots = 0;
}

// --- the inverse pairs ------------------------------------------------------------------------------

TEST(SchemaInversePairs, RelationTableHoldsTheSeventeenPairs)
{
    ASSERT_NE(bilink_rel_tab, nullptr);
    using Pair = std::tuple<PClass*, PClass*, int, int>;
    std::set<Pair> expected;
    for (const PairRow& p : kInversePairs) {
        SCOPED_TRACE(std::string(p.classA) + "::" + p.attrA);
        PClass* a = registered(p.classA);
        PClass* b = registered(p.classB);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        const int offsetA = twoWayOffset(a, std::string(p.classA) + "::" + p.attrA);
        const int offsetB = twoWayOffset(b, std::string(p.classB) + "::" + p.attrB);
        ASSERT_GT(offsetA, 0);
        ASSERT_GT(offsetB, 0);
        expected.insert({a, b, offsetA, offsetB});
        // Each pair serves both directions.
        EXPECT_EQ(bilink_rel_tab->get_offset(a, b, offsetA), offsetB);
        EXPECT_EQ(bilink_rel_tab->get_offset(b, a, offsetB), offsetA);
    }
    std::set<Pair> actual;
    for (std::size_t i = 0; i < bilink_rel_tab->pairCount(); ++i) {
        const BiLink_Rel_Tab::Pair& p = bilink_rel_tab->pair(i);
        actual.insert({p.a, p.b, p.offsetA, p.offsetB});
    }
    EXPECT_EQ(bilink_rel_tab->pairCount(), 17u);
    EXPECT_EQ(actual, expected);
}

// Two attributes of one class that link to the same class are paired
// separately; a derived class finds the pairs of its bases.
TEST(SchemaInversePairs, PairsAreToldApartByAttribute)
{
    PClass* manager = registered("ow_CheckPrjManager");
    PClass* session = registered("ow_OutSession");
    const int source = twoWayOffset(manager, "ow_CheckPrjManager::pCheckSource");
    const int target = twoWayOffset(manager, "ow_CheckPrjManager::pCheckTarget");
    EXPECT_EQ(bilink_rel_tab->get_offset(manager, session, source),
              twoWayOffset(session, "ow_OutSession::pCheckSourcePrjMgr"));
    EXPECT_EQ(bilink_rel_tab->get_offset(manager, session, target),
              twoWayOffset(session, "ow_OutSession::pCheckTargetPrjMgr"));

    PClass* project = registered("zel_Project");
    PClass* graphic = registered("zel_XObjectGraphic");
    const int graphics = twoWayOffset(registered("zel_ObjectWithGraphic"), "zel_ObjectWithGraphic::pObjGraphics");
    EXPECT_EQ(bilink_rel_tab->get_offset(project, graphic, graphics),
              twoWayOffset(graphic, "zel_XObjectGraphic::pGraphicObj"));
}

}  // namespace
}  // namespace schematest
