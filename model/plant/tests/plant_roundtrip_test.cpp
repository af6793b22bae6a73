// Every plant, document and CAD-side class through a commit and a new
// session: each stored attribute, by the class's registered layout, comes
// back as it was written, and each two-way link comes back on both sides.

#include "plant_test_support.h"

#include "PBiLink.h"
#include "PVstr.h"
#include "engine/registry.h"

#include <cstring>
#include <map>

using namespace planttest;
using schematest::loidOf;

namespace {

bool insideTwoWayLink(const std::string& qname)
{
    return qname.find(".PBiLink::") != std::string::npos || qname.find(".PBiLinkVstr::") != std::string::npos;
}

// The target class of a two-way link type: "BiLink<zel_CadDrawing>" gives
// "zel_CadDrawing".
std::string targetOf(const char* linkType)
{
    const std::string name(linkType);
    const std::size_t open = name.find('<');
    return name.substr(open + 1, name.size() - open - 2);
}

struct Partner {
    uint32_t holderOffset;  // of the two-way link in the object
    const ClassHandle* handle;
    odb::Loid loid;
};

class Filler {
public:
    explicit Filler(const ClassHandle& handle) : m_handle(handle) {}

    // Distinct values for every attribute that is no two-way link.
    void fillValues(void* start)
    {
        char* base = static_cast<char*>(start);
        int seed = 1;
        for (const odb::AttrInfo& a : odb::classInfo(m_handle.cls).attrs) {
            if (insideTwoWayLink(a.qname))
                continue;
            char* at = base + a.offset;
            ++seed;
            switch (a.kind) {
            case odb::AttrKind::Ptr:
                break;
            case odb::AttrKind::Scalar:
                for (int i = 0; i < a.width; ++i)
                    at[i] = char(seed * 7 + i + 1);
                break;
            case odb::AttrKind::Vector: {
                std::string bytes(std::size_t(a.elemSize) * 3, '\0');
                for (std::size_t i = 0; i < bytes.size(); ++i)
                    bytes[i] = char(seed * 11 + int(i) + 1);
                reinterpret_cast<PVstr*>(at)->set_bytes(bytes.data(), bytes.size());
                break;
            }
            case odb::AttrKind::Link: {
                const odb::Loid target = makeTarget(a.typeName);
                std::memcpy(at, &target, sizeof target);
                break;
            }
            case odb::AttrKind::LinkVector: {
                const odb::Loid targets[2] = {makeTarget(a.typeName), makeTarget(a.typeName)};
                reinterpret_cast<PVstr*>(at)->set_bytes(targets, sizeof targets);
                break;
            }
            }
        }
    }

    // Links every two-way link to new objects of its target class: one for a
    // link, two for a link vector.
    void linkPartners(void* start)
    {
        char* base = static_cast<char*>(start);
        const odb::ClassInfo& info = odb::classInfo(m_handle.cls);
        for (const odb::BiLinkMember& m : info.bilinks) {
            PClass* linkType = info.embeddedClassAt(m.offset);
            ASSERT_NE(linkType, nullptr);
            const ClassHandle& target = makerFor(targetOf(linkType->name()));
            for (int i = 0; i < (m.vector ? 2 : 1); ++i) {
                void* partner = target.make();
                PObject* p = target.asPObject(partner);
                if (m.vector)
                    reinterpret_cast<PBiLinkVstr*>(base + m.offset)->add(p);
                else
                    reinterpret_cast<PBiLink*>(base + m.offset)->set(p);
                m_partners.push_back({m.offset, &target, loidOf(p)});
            }
        }
    }

    const std::vector<Partner>& partners() const { return m_partners; }

private:
    odb::Loid makeTarget(const std::string& typeName)
    {
        const ClassHandle& target = makerFor(typeName);
        return loidOf(target.asPObject(target.make()));
    }

    const ClassHandle& m_handle;
    std::vector<Partner> m_partners;
};

// Whether the partner's inverse of the object's two-way link at holderOffset
// refers back to the object.
bool refersBack(PClass* holderClass, odb::Loid holder, const Partner& p)
{
    const int inverse = bilink_rel_tab->get_offset(holderClass, p.handle->cls, int(p.holderOffset));
    if (inverse < 0)
        return false;
    const char* partner = static_cast<const char*>(p.handle->load(PLink::fromLoid(p.loid)));
    const odb::BiLinkMember* member = odb::classInfo(p.handle->cls).bilinkAt(uint32_t(inverse));
    if (!member)
        return false;
    if (member->vector)
        return reinterpret_cast<const PBiLinkVstr*>(partner + inverse)->contains(PLink::fromLoid(holder).get());
    return reinterpret_cast<const PBiLink*>(partner + inverse)->link().loid() == holder;
}

class PlantRoundTripTest : public schematest::SchemaDbTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(PlantRoundTripTest, ValuesAndLinksComeBack)
{
    const ClassHandle& handle = plantClasses()[GetParam()];
    SCOPED_TRACE(handle.name);

    void* object = handle.make();
    const odb::Loid loid = loidOf(handle.asPObject(object));
    Filler filler(handle);
    filler.fillValues(object);
    filler.linkPartners(object);
    const std::vector<StoredValue> written = storedValues(handle.cls, object);
    std::map<odb::Loid, std::vector<StoredValue>> partnersWritten;
    for (const Partner& p : filler.partners()) {
        EXPECT_TRUE(refersBack(handle.cls, loid, p)) << "partner at " << p.holderOffset;
        partnersWritten[p.loid] = storedValues(p.handle->cls, p.handle->load(PLink::fromLoid(p.loid)));
    }

    reconnect();

    PObject* stored = PLink::fromLoid(loid).get();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->whatSlot(), handle.cls);
    EXPECT_EQ(storedValues(handle.cls, handle.load(PLink::fromLoid(loid))), written);
    for (const Partner& p : filler.partners()) {
        EXPECT_TRUE(refersBack(handle.cls, loid, p)) << "partner at " << p.holderOffset;
        EXPECT_EQ(storedValues(p.handle->cls, p.handle->load(PLink::fromLoid(p.loid))), partnersWritten[p.loid]);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryClass, PlantRoundTripTest, ::testing::Range<std::size_t>(0, 22),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return plantClasses()[info.param].name;
                         });

}  // namespace
