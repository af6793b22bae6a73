// Components from catalogue sub-items: reuse by catalogue GUID, by
// synchronisation id or of a free sub-object, new components, and the
// bounded walk over nested sub-items.
#include "catalog_takeover_world.h"

#include "ow_UserManager.h"
#include "zel_TokenString.h"

#include <algorithm>
#include <map>

namespace catalogtakeovertest {

class CatalogTakeComponentsTest : public CatalogTakeTest {
protected:
    static std::vector<zel_PropertyObject*> subsOf(zel_PropertyObject* object)
    {
        vc_Collection<zel_PropertyObject> found;
        object->collectSubObjectsBySpec(found, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TokenString(),
                                        zel_TokenString());
        std::vector<zel_PropertyObject*> subs;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            if (std::find(subs.begin(), subs.end(), found.at(i)) == subs.end())
                subs.push_back(found.at(i));
        return subs;
    }
    // A sub-item of the type with the identities (empty: no line) and the
    // description.
    static vc_KelvornObject* subItem(CatalogItem& item, const char* type, const char* guid, const char* sync,
                                     const char* description)
    {
        vc_KelvornObject* made = item.make();
        if (*type)
            made->properties.append(new vc_TokenString(vc_String((std::string(type) + ";P_type").c_str())));
        if (*guid)
            made->properties.append(new vc_TokenString(vc_String((std::string(guid) + ";CATALOG_GUID").c_str())));
        if (*sync)
            made->properties.append(new vc_TokenString(vc_String((std::string(sync) + ";SYNC_ID").c_str())));
        made->properties.append(new vc_TokenString(
            vc_String((std::string(description) + ";DESCRIPTION;999999999;;;;;;;;;;TEXT;").c_str())));
        return made;
    }
    std::string descriptionOf(zel_PropertyObject* object)
    {
        auto* world = dynamic_cast<zel_WorldObject*>(object);
        ow_Article* article = world != nullptr ? articleOf(world) : nullptr;
        return article != nullptr ? vc_String(text(article, L"DESCRIPTION")).asChar() : "-";
    }
};

// Existing sub-objects "type:guid:sync" (empty parts for none), the
// sub-items "type:guid:sync", and what each existing sub-object ends with
// (the description of the sub-item it took, "-" for none), and how many new
// components were made.
TEST_F(CatalogTakeComponentsTest, ReuseOfSubObjects)
{
    struct Existing {
        const char* type;
        const char* guid;
        const char* sync;
    };
    struct Wanted {
        const char* type;
        const char* guid;
        const char* sync;
    };
    const struct {
        const char* name;
        bool catalogUpdate;
        std::vector<Existing> existing;
        std::vector<Wanted> wanted;
        std::vector<std::string> taken;
        int made;
    } cases[] = {
        {"guid match",
         true,
         {{"ZEL-MOTR", "G1", ""}, {"ZEL-MOTR", "G2", ""}},
         {{"ZEL-MOTR", "G2", ""}},
         {"-", "item0"},
         0},
        {"guid free one",
         true,
         {{"ZEL-MOTR", "G9", ""}, {"ZEL-MOTR", "", ""}},
         {{"ZEL-MOTR", "G2", ""}},
         {"-", "item0"},
         0},
        {"guid none free", true, {{"ZEL-MOTR", "G9", ""}}, {{"ZEL-MOTR", "G2", ""}}, {"-"}, 1},
        {"guid other type", true, {{"ZEL-VALV", "", ""}}, {{"ZEL-MOTR", "G2", ""}}, {"-"}, 1},
        {"sync match",
         false,
         {{"ZEL-MOTR", "", "S1"}, {"ZEL-MOTR", "", "S2"}},
         {{"ZEL-MOTR", "", "S1"}},
         {"item0", "-"},
         0},
        {"sync last free first",
         false,
         {{"ZEL-MOTR", "", ""}, {"ZEL-MOTR", "", ""}},
         {{"ZEL-MOTR", "", "S1"}, {"ZEL-MOTR", "", "S2"}},
         {"item1", "item0"},
         0},
        {"no identity first free",
         false,
         {{"ZEL-MOTR", "", "S7"}, {"ZEL-MOTR", "", ""}},
         {{"ZEL-MOTR", "", ""}},
         {"item0", "-"},
         0},
        {"update ignores sync",
         true,
         {{"ZEL-MOTR", "G5", ""}, {"ZEL-MOTR", "", "S1"}},
         {{"ZEL-MOTR", "", "S1"}},
         {"item0", "-"},
         0},
        {"sync ignores guid",
         false,
         {{"ZEL-MOTR", "G1", ""}, {"ZEL-MOTR", "", "S1"}},
         {{"ZEL-MOTR", "G1", "S1"}},
         {"-", "item0"},
         0},
        {"no type made nothing", false, {{"ZEL-MOTR", "", ""}}, {{"", "", "S1"}}, {"-"}, 0},
    };
    for (const auto& c : cases) {
        zel_WorldObject* pump = object("ZEL-PUMP");
        std::vector<zel_WorldObject*> existing;
        for (const Existing& e : c.existing) {
            zel_WorldObject* sub = object(e.type, pump);
            if (*e.guid)
                sub->setPropertyText(vc_String(L"CATALOG_GUID"), vc_String(e.guid), false);
            if (*e.sync)
                sub->setPropertyText(vc_String(L"SYNC_ID"), vc_String(e.sync), false);
            existing.push_back(sub);
        }
        CatalogItem item;
        vc_KelvornObject* root = item.make();
        for (std::size_t i = 0; i < c.wanted.size(); ++i)
            root->children.append(subItem(item, c.wanted[i].type, c.wanted[i].guid, c.wanted[i].sync,
                                          ("item" + std::to_string(i)).c_str()));
        giu_WorldObjectUtil util;
        util.setCatalogUpdate(c.catalogUpdate);
        util.takeOverSubItems(pump, root->children);
        std::vector<std::string> taken;
        for (zel_WorldObject* e : existing)
            taken.push_back(descriptionOf(e));
        EXPECT_EQ(taken, c.taken) << c.name;
        EXPECT_EQ(int(subsOf(pump).size()), int(existing.size()) + c.made) << c.name;
    }
}

// A sub-object with the synchronisation id but of another type: the new
// component goes below the object and below that sub-object.
TEST_F(CatalogTakeComponentsTest, ForeignSubObjectGetsTheNewComponentToo)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    zel_WorldObject* valve = object("ZEL-VALV", pump);
    valve->setPropertyText(vc_String(L"SYNC_ID"), vc_String(L"S1"), false);
    CatalogItem item;
    vc_KelvornObject* root = item.make();
    root->children.append(subItem(item, "ZEL-MOTR", "", "S1", "motor"));
    giu_WorldObjectUtil util;
    util.takeOverSubItems(pump, root->children);
    // Without an object manager both links are composite ones, and a part
    // has one composite owner: the motor ends below the valve.
    std::vector<zel_PropertyObject*> belowValve = subsOf(valve);
    ASSERT_EQ(belowValve.size(), 1u);
    zel_PropertyObject* motor = belowValve[0];
    EXPECT_EQ(std::string(motor->type().asChar()), "ZEL-MOTR");
    EXPECT_EQ(descriptionOf(motor), "motor");
    EXPECT_EQ(text(motor, L"SYNC_ID"), L"S1");
}

// A new component that no default object makes is made plainly only under
// the create right the object manager asks: without it the sub-item is
// passed over, and the next one whose type may be made still comes.
TEST_F(CatalogTakeComponentsTest, NoComponentIsMadeWithoutTheCreateRight)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    CatalogItem item;
    vc_KelvornObject* root = item.make();
    root->children.append(subItem(item, "ZEL-MOTR", "", "", "motor"));
    root->children.append(subItem(item, "ZEL-VALV", "", "", "valve"));
    ow_UserManager* users = ow_UserManager::instance();
    users->setDefaultRightsReadOnly();
    giu_WorldObjectUtil util;
    util.takeOverSubItems(pump, root->children);
    EXPECT_TRUE(subsOf(pump).empty()) << "nothing made without the right";
    users->restoreDefaultRights();
    util.takeOverSubItems(pump, root->children);
    EXPECT_EQ(subsOf(pump).size(), 2u) << "with the right both come";
}

TEST_F(CatalogTakeComponentsTest, NestedSubItemsFromAFile)
{
    CatalogItem item;
    readItem("components.item", item);
    zel_WorldObject* pump = object("ZEL-PUMP");
    giu_WorldObjectUtil util;
    util.takeOverCatalogItem(*item.root(), pump, false);
    EXPECT_EQ(descriptionOf(pump), "Pump set");
    std::map<std::string, zel_PropertyObject*> byDescription;
    for (zel_PropertyObject* sub : subsOf(pump))
        byDescription[descriptionOf(sub)] = sub;
    // The sub-item without type makes nothing, not even its fan.
    ASSERT_EQ(byDescription.size(), 2u);
    ASSERT_TRUE(byDescription.count("motor one"));
    ASSERT_TRUE(byDescription.count("motor two"));
    auto* one = dynamic_cast<zel_WorldObject*>(byDescription["motor one"]);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(graphicFiles(one), (std::vector<std::wstring>{L"\\ZEL-AN\\ZEL-MOTR\\motr0001.dwg"}));
    std::vector<zel_PropertyObject*> fans = subsOf(byDescription["motor two"]);
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(descriptionOf(fans[0]), "fan");
    // Without takeOverSubObjects no component is made.
    zel_WorldObject* bare = object("ZEL-PUMP");
    giu_WorldObjectUtil without;
    without.takeOverSubObjects = false;
    without.takeOverCatalogItem(*item.root(), bare, false);
    EXPECT_TRUE(subsOf(bare).empty());
}

// A sub-item that contains itself, and a chain deeper than the bound: the
// walk ends.
TEST_F(CatalogTakeComponentsTest, CyclesAndDeepChainsEnd)
{
    CatalogItem item;
    vc_KelvornObject* root = item.make();
    vc_KelvornObject* self = subItem(item, "ZEL-MOTR", "", "", "self");
    self->children.append(self);
    root->children.append(self);
    zel_WorldObject* pump = object("ZEL-PUMP");
    giu_WorldObjectUtil util;
    util.takeOverSubItems(pump, root->children);
    std::vector<zel_PropertyObject*> subs = subsOf(pump);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_TRUE(subsOf(subs[0]).empty());

    CatalogItem chain;
    vc_KelvornObject* top = chain.make();
    vc_KelvornObject* at = top;
    for (int i = 0; i < giu_WorldObjectUtil::kMaxComponentDepth + 5; ++i) {
        vc_KelvornObject* next = subItem(chain, "ZEL-MOTR", "", "", ("level" + std::to_string(i)).c_str());
        at->children.append(next);
        at = next;
    }
    zel_WorldObject* deep = object("ZEL-PUMP");
    util.takeOverSubItems(deep, top->children);
    int depth = 0;
    zel_PropertyObject* walk = deep;
    for (std::vector<zel_PropertyObject*> below = subsOf(walk); !below.empty(); below = subsOf(walk)) {
        walk = below.front();
        ++depth;
    }
    EXPECT_EQ(depth, giu_WorldObjectUtil::kMaxComponentDepth);
}

}  // namespace catalogtakeovertest
