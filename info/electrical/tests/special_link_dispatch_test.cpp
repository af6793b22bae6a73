// Which assignments are special links, the dispatch of a special link, and
// the general link with its question whether to migrate the sub objects or
// link the object itself (answered by the headless core's script).

#include "special_link_test_world.h"

#include "giu_SpecialLink.h"
#include "kit.h"
#include "ow_DbNetwork.h"

#include <gtest/gtest.h>

namespace electrictest {
namespace special_link_dispatch_test {

constexpr int S = ow_LinkKind::STRUCTURE;
constexpr int C = ow_LinkKind::COMPOSITE;

class SpecialLinkDispatchTest : public SpecialLinkTest {};

struct Case {
    const char* owner;
    const char* child;
    const wchar_t* removeMajors;  // the child's "REMOVEMAJORS"; null: none
    bool protectOwner;
    bool expected;
};

TEST_F(SpecialLinkDispatchTest, RecognisesSpecialLinksByTypes)
{
    const Case cases[] = {
        {"VCE-SGRP", "ZEL-CSET", nullptr, false, true},
        {"ZEL-MOTR", "ZEL-CSET", nullptr, false, true},
        {"VCE-FVAL", "ZEL-CSET", nullptr, false, true},
        {"VCE-ERTH", "ZEL-CSET", nullptr, false, true},
        {"ZEL-TROW", "ZEL-TROW", nullptr, true, true},  // special even where the rules refuse
        {"ZEL-AREA", "ZEL-TROW", nullptr, false, true},
        {"ZEL-CABI", "ZEL-PCIR", nullptr, false, true},
        {"VCS-AKSF", "ZEL-PCIR", nullptr, false, true},
        {"VCS-SPCE", "VCS-SPCE", nullptr, false, false},
        {"VCS-DB", "VCS-DB", nullptr, false, false},
        {"VCS-DBGP", "VCS-DBGP", nullptr, false, false},
        {"ZEL-PUMP", "ZEL-PUMP", nullptr, false, true},
        {"Project", "Project", nullptr, false, false},
        {"VCS-DGRP", "VCS-DGRP", nullptr, false, true},
        {"VCS-DGRP", "VCS-DGRP", nullptr, true, false},  // the object manager refuses
        {"ZEL-PUMP", "ZEL-CSET", L"1", false, true},
        {"ZEL-PUMP", "ZEL-CSET", L"0", false, false},
        {"ZEL-PUMP", "ZEL-CSET", L"x", false, false},
        {"ZEL-PUMP", "ZEL-CSET", nullptr, false, false},
        {"ZEL-AREA", "ZEL-PUMP", nullptr, false, false},
    };
    giu_SpecialLink links;
    for (const Case& c : cases) {
        zel_WorldObject* owner = make(c.owner, L"owner");
        zel_WorldObject* child = make(c.child, L"child");
        if (c.removeMajors)
            set(child, "REMOVEMAJORS", c.removeMajors);
        owner->setWriteProtected(c.protectOwner);
        EXPECT_EQ(links.isSpecialLink(owner, child), c.expected) << c.child << " under " << c.owner;
    }
    zel_WorldObject* row = make("ZEL-TROW", L"row");
    EXPECT_FALSE(links.isSpecialLink(nullptr, row));
    EXPECT_FALSE(links.isSpecialLink(row, nullptr));
}

TEST_F(SpecialLinkDispatchTest, NothingIsSpecialWithoutTheLinkRightForTheOwnersType)
{
    zel_WorldObject* owner = make("ZEL-TROW", L"X1");
    zel_WorldObject* child = make("ZEL-TROW", L"X2");
    zel_WorldObject* area = make("ZEL-AREA", L"A1");
    denyLinkRight(L"ZEL-TROW");
    giu_SpecialLink links;
    EXPECT_FALSE(links.isSpecialLink(owner, child));
    EXPECT_TRUE(links.isSpecialLink(area, child));
}

TEST_F(SpecialLinkDispatchTest, DevicesByTypeCode)
{
    giu_SpecialLink links;
    for (const char* code :
         {"ZEL-LOAD", "ZEL-DEVC", "ZEL-ISWT", "ZEL-ILLU", "ZEL-SOCK", "ZEL-SWIT", "ZEL-OUTL", "ZEL-GENR", "ZEL-RECT",
          "ZEL-SIGN", "ZEL-INDI", "ZEL-MOTR", "ZEL-TRNS", "ZEL-RESI", "VCE-FVAL"})
        EXPECT_TRUE(links.isDevice(make(code, L"d"))) << code;
    for (const char* code : {"ZEL-TERM", "ZEL-CABI", "zel-motr", "ZEL-MOTR "})
        EXPECT_FALSE(links.isDevice(make(code, L"d"))) << code;
    EXPECT_FALSE(links.isDevice(nullptr));
}

TEST_F(SpecialLinkDispatchTest, RowUnderAreaIsLinkedAndTheWaitCursorReleased)
{
    zel_WorldObject* area = make("ZEL-AREA", L"A1");
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    giu_SpecialLink links;
    links.linkSpecial(area, row);
    EXPECT_TRUE(isUnder(row, area));
    EXPECT_FALSE(VNotifier::instance().isBusy());
}

TEST_F(SpecialLinkDispatchTest, NoSpecialLinkWithoutAnObjectManager)
{
    zel_WorldObject* area = make("ZEL-AREA", L"A1");
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    zel_WorldObject* pump = make("ZEL-PUMP", L"P1");
    zel_WorldObject* other = make("ZEL-PUMP", L"P2");
    ow_GlobalContext::instance().setObjectManager(nullptr);
    giu_SpecialLink links;
    links.linkSpecial(area, row);
    links.linkSpecial(pump, other);
    links.linkOrMigrate(pump, other);
    EXPECT_FALSE(isUnder(row, area));
    EXPECT_TRUE(majors(other, S | C).empty());
}

TEST_F(SpecialLinkDispatchTest, CableSetUnderAGroupIsAlsoLinkedUnderAnEarthOnlyItsContentsMove)
{
    struct Case {
        const char* owner;
        bool setLinked;
    };
    for (const Case c : {Case{"VCE-SGRP", true}, Case{"ZEL-MOTR", true}, Case{"VCE-ERTH", false}}) {
        zel_WorldObject* owner = make(c.owner, L"owner");
        zel_WorldObject* set = make("ZEL-CSET", L"S");
        zel_WorldObject* cable = make("ZEL-ECAB", L"K");
        link(set, cable);
        giu_SpecialLink links;
        ASSERT_TRUE(links.isSpecialLink(owner, set)) << c.owner;
        links.linkSpecial(owner, set);
        EXPECT_EQ(isUnder(set, owner, S | C), c.setLinked) << c.owner;
        EXPECT_FALSE(VNotifier::instance().isBusy()) << c.owner;
    }
}

// A pump of the same type as its new owner, with a structure and a composite sub object.
struct Family {
    zel_WorldObject* owner;
    zel_WorldObject* child;
    zel_WorldObject* structureSub;
    zel_WorldObject* compositeSub;
};

class LinkOrMigrateTest : public SpecialLinkTest {
protected:
    Family family()
    {
        Family f{make("ZEL-PUMP", L"owner"), make("ZEL-PUMP", L"child"), make("ZEL-VALV", L"s"),
                 make("ZEL-VALV", L"c")};
        link(f.child, f.structureSub, S);
        link(f.child, f.compositeSub, C);
        return f;
    }
    std::vector<std::wstring> buttons() const
    {
        return core.questions().empty() ? std::vector<std::wstring>{} : core.questions().back().question.buttons;
    }
};

TEST_F(LinkOrMigrateTest, ChildWithoutSubObjectsIsLinkedWithoutAQuestion)
{
    zel_WorldObject* owner = make("ZEL-PUMP", L"owner");
    zel_WorldObject* child = make("ZEL-PUMP", L"child");
    giu_SpecialLink().linkOrMigrate(owner, child);
    EXPECT_TRUE(core.questions().empty());
    EXPECT_TRUE(isUnder(child, owner, S | C));
}

TEST_F(LinkOrMigrateTest, ComponentOfAnotherTypeIsLinkedWithoutAQuestion)
{
    zel_WorldObject* owner = make("ZEL-TANK", L"owner");
    zel_WorldObject* child = make("ZEL-PUMP", L"child");
    link(child, make("ZEL-VALV", L"v"), S);
    giu_SpecialLink().linkOrMigrate(owner, child);
    EXPECT_TRUE(core.questions().empty());
    EXPECT_TRUE(isUnder(child, owner, S | C));
}

TEST_F(LinkOrMigrateTest, MigrateMovesTheSubObjectsByTheirOwnKindsAndLeavesTheChild)
{
    const Family f = family();
    core.script().answer(1);
    giu_SpecialLink().linkSpecial(f.owner, f.child);
    ASSERT_EQ(core.questions().size(), 1u);
    EXPECT_EQ(core.questions()[0].question.caption, L"Question");
    EXPECT_EQ(core.questions()[0].question.text, L"Assignment\n\nMove the sub objects or link the object?");
    EXPECT_EQ(buttons(), (std::vector<std::wstring>{L"Move", L"Link", L"Cancel"}));
    EXPECT_TRUE(isUnder(f.structureSub, f.owner, S));
    EXPECT_TRUE(isUnder(f.compositeSub, f.owner, C));
    EXPECT_FALSE(isUnder(f.child, f.owner, S | C));
    EXPECT_FALSE(VNotifier::instance().isBusy());
}

TEST_F(LinkOrMigrateTest, LinkCancelAndCloseOfTheThreeButtonQuestion)
{
    struct Answer {
        int button;
        bool linked;
    };
    for (const Answer a : {Answer{2, true}, Answer{3, false}, Answer{0, false}}) {
        const Family f = family();
        core.script().answer(a.button);
        giu_SpecialLink().linkOrMigrate(f.owner, f.child);
        EXPECT_EQ(isUnder(f.child, f.owner, S | C), a.linked) << "button " << a.button;
        EXPECT_FALSE(isUnder(f.structureSub, f.owner, S | C)) << "button " << a.button;
    }
}

TEST_F(LinkOrMigrateTest, RefusedLinkAsksOnlyMigrateOrCancel)
{
    for (const int button : {2, 1}) {
        const Family f = family();
        f.child->setWriteProtected(true);  // the child may not be linked; its sub objects may move
        core.script().answer(button);
        giu_SpecialLink().linkOrMigrate(f.owner, f.child);
        EXPECT_EQ(buttons(), (std::vector<std::wstring>{L"Move", L"Cancel"}));
        EXPECT_FALSE(isUnder(f.child, f.owner, S | C));
        EXPECT_EQ(isUnder(f.structureSub, f.owner, S), button == 1) << "button " << button;
        EXPECT_EQ(isUnder(f.compositeSub, f.owner, C), button == 1) << "button " << button;
    }
}

TEST_F(LinkOrMigrateTest, MigrateLeavesRefusedSubObjectsWhereTheyAre)
{
    const Family f = family();
    f.structureSub->setWriteProtected(true);
    core.script().answer(1);
    giu_SpecialLink().linkOrMigrate(f.owner, f.child);
    EXPECT_FALSE(isUnder(f.structureSub, f.owner, S | C));
    EXPECT_TRUE(isUnder(f.structureSub, f.child, S));
    EXPECT_TRUE(isUnder(f.compositeSub, f.owner, C));
}

TEST_F(LinkOrMigrateTest, DatabaseNetworkOwnerTakesTheChildWithoutAQuestion)
{
    auto* owner = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(zel_String("VCS-DBGP"));
    zel_WorldObject* child = make("ZEL-PLNT", L"plant");
    child->setKindCode(1);  // a structure object with sub objects: elsewhere it would be asked
    link(child, make("ZEL-AREA", L"area"), S);
    const int kind = objects->mayLink(owner, child);
    EXPECT_NO_THROW(giu_SpecialLink().linkOrMigrate(owner, child));
    EXPECT_TRUE(core.questions().empty());
    EXPECT_EQ(isUnder(child, owner, S | C), kind != 0);
}

}  // namespace special_link_dispatch_test
}  // namespace electrictest
