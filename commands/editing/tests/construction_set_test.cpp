// The construction-set utility and the placement checks against the view
// type of the current drawing and the shared graphic keys. The checks only
// ask: a graphic in no drawing stays with its object.
#include "copy_assign_world.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "owu_ConstructionSetUtil.h"

namespace {

using namespace copytest;

class ConstructionSetTest : public Ed4World {
protected:
    void SetUp() override
    {
        Ed4World::SetUp();
        threeD.setViewType(zel_String("ISO"));
        twoD.setViewType(zel_String("PLAN"));
        text.setReality(zel_GraphicKey::Text);
        text.setViewType(zel_String("PLAN"));
    }
    zel_WorldObject* set(const wchar_t* extensible)
    {
        zel_WorldObject* made = named(object("ZEL-CSET"), L"Set");
        if (extensible != nullptr)
            made->setPropertyText(vc_String(L"P_extensible"), vc_String(extensible), false);
        return made;
    }
    static std::string loid(zel_PropertyObject* o) { return theDatabase().loidText(o).asChar(); }
    // The current drawing shows the view type of its first key.
    void currentDrawingShows(std::vector<zel_GraphicKey*> shown)
    {
        vc_Collection<zel_GraphicKey> list;
        for (zel_GraphicKey* k : shown)
            list.append(k);
        drawing->setGraphicKeys(list);
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
    }

    std::unique_ptr<zel_GraphicKey> textKey = std::make_unique<zel_GraphicKey>();
    zel_GraphicKey& text = *textKey;
    owu_ConstructionSetUtil util;
};

TEST_F(ConstructionSetTest, ExtensibleOnlyAsAConstructionSetMarkedOneAndNotShownInTheViewType)
{
    struct Case {
        const char* what;
        const char* type;
        const wchar_t* extensible;
        zel_GraphicKey* entry;
        bool expected;
    };
    const Case cases[] = {
        {"marked set", "ZEL-CSET", L"1", nullptr, true},
        {"entry in another view type", "ZEL-CSET", L"1", &twoD, true},
        {"entry in the current view type", "ZEL-CSET", L"1", &threeD, false},
        {"not marked", "ZEL-CSET", L"0", nullptr, false},
        {"no value", "ZEL-CSET", nullptr, nullptr, false},
        {"another type", "ZEL-PUMP", L"1", nullptr, false},
    };
    for (const Case& c : cases) {
        zel_WorldObject* o = object(c.type);
        if (c.extensible != nullptr)
            o->setPropertyText(vc_String(L"P_extensible"), vc_String(c.extensible), false);
        if (c.entry != nullptr)
            giveEntry(o, *c.entry);
        EXPECT_EQ(util.isExtensible(zel_String(loid(o).c_str())), c.expected) << c.what;
    }
    EXPECT_FALSE(util.isExtensible(zel_String("1.0.987654"))) << "no such object";
    // With an empty shared list no entry matches.
    zel_WorldObject* shown = set(L"1");
    giveEntry(shown, threeD);
    keys().clear();
    EXPECT_TRUE(util.isExtensible(zel_String(loid(shown).c_str())));
}

TEST_F(ConstructionSetTest, ResetForReuseClearsTheMarkAndTheIdsBelow)
{
    for (const wchar_t* extensible : {L"1", static_cast<const wchar_t*>(nullptr)}) {
        zel_WorldObject* cset = set(extensible);
        zel_WorldObject* member = named(object("ZEL-PUMP"), L"Member");
        zel_WorldObject* part = named(object("ZEL-MOTR"), L"Part");
        cset->addSubObject(member, ow_LinkKind::STRUCTURE);
        member->addSubObject(part, ow_LinkKind::COMPOSITE);
        member->setLoids(7, 8);
        part->setLoids(9, 10);
        cset->setLoids(11, 12);
        util.resetForReuse(cset);
        EXPECT_TRUE(cset->getPropertyValue(L"P_extensible").isEmpty());
        for (zel_PropertyObject* o :
             {static_cast<zel_PropertyObject*>(member), static_cast<zel_PropertyObject*>(part)}) {
            EXPECT_EQ(o->loid1(), 0);
            EXPECT_EQ(o->loid2(), 0);
        }
        EXPECT_EQ(cset->loid2(), 12) << "the set keeps its own ids";
    }
}

TEST_F(ConstructionSetTest, GraphicInTheCurrentViewAndPlacementState)
{
    EXPECT_FALSE(owu_ConstructionSetUtil::hasGraphicInCurrentView(pump)) << "no current drawing";
    currentDrawingShows({&twoD});
    giveEntry(pump, twoD);
    giveEntry(motor, threeD);
    giveEntry(valve, text);
    giveGraphic(pump, twoD, true);
    giveGraphic(motor, threeD, true);
    giveGraphic(valve, text, true);
    EXPECT_TRUE(owu_ConstructionSetUtil::hasGraphicInCurrentView(pump));
    EXPECT_FALSE(owu_ConstructionSetUtil::hasGraphicInCurrentView(motor)) << "another view type";
    EXPECT_FALSE(owu_ConstructionSetUtil::hasGraphicInCurrentView(valve)) << "a text";
    EXPECT_FALSE(owu_ConstructionSetUtil::hasGraphicInCurrentView(area)) << "no entries";

    // A set shown through a member.
    zel_WorldObject* cset = set(L"1");
    giveEntry(cset, twoD, 4);
    cset->addSubObject(unit1, ow_LinkKind::STRUCTURE);
    EXPECT_TRUE(owu_ConstructionSetUtil::hasGraphicInCurrentView(cset));

    zel_GraphicKey found;
    EXPECT_EQ(owu_ConstructionSetUtil::placementState(pump, &found), 3);
    // The motor's entry carries the shared list's first key.
    EXPECT_EQ(owu_ConstructionSetUtil::placementState(motor, &found), 1);
    EXPECT_EQ(found.getReality(), threeD.getReality());
    EXPECT_EQ(std::string(found.getViewType().asChar()), "ISO");
    EXPECT_EQ(owu_ConstructionSetUtil::placementState(motor, nullptr), 1);
    EXPECT_EQ(owu_ConstructionSetUtil::placementState(valve, nullptr), 2) << "no shared key";
    keys().clear();
    EXPECT_EQ(owu_ConstructionSetUtil::placementState(motor, &found), 2);
    EXPECT_EQ(owu_ConstructionSetUtil::placementState(pump, nullptr), 3);
    currentDrawingShows({});
    EXPECT_FALSE(owu_ConstructionSetUtil::hasGraphicInCurrentView(pump)) << "a drawing without keys";
}

TEST_F(ConstructionSetTest, TheCheckDeletesNoGraphicThatLiesInNoDrawing)
{
    giveEntry(motor, twoD);
    zel_XObjectGraphic* loose = giveGraphic(motor, twoD, false);
    ASSERT_NE(loose, nullptr);
    ASSERT_EQ(loose->getDrawing(), nullptr);
    currentDrawingShows({&twoD});
    ASSERT_EQ(graphicCount(motor), 1);
    EXPECT_FALSE(owu_ConstructionSetUtil::hasGraphicInCurrentView(motor));
    EXPECT_EQ(owu_ConstructionSetUtil::placementState(motor, nullptr), 1);
    EXPECT_EQ(graphicCount(motor), 1) << "a question leaves the graphic where it is";
}

}  // namespace
