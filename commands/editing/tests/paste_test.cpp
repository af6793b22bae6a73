// The paste command on a real project database: the user's paste container
// (found and emptied, or made; each user keeps their own; given up and
// deleted when empty), pastes of a list and of the clipboard under a
// target, and the refusals: a missing create right, a target the link rules
// do not allow, no target and no clipboard manager.

#include "paste_world.h"

#include "zel_PasteCmd.h"

#include "ow_DbNetwork.h"

#include <optional>

namespace paste_test_cpp {

using pastetest::EditWorld;

class PasteTest : public EditWorld {
protected:
    void SetUp() override
    {
        EditWorld::SetUp();
        setting = std::make_unique<wintest::ScopedEnv>("PASTECONTAINER", "ON");
        plant = plantObject("ZEL-PLNT", L"P1");
        unit = plantObject("ZEL-UNIT", L"U1", plant);
        pump = plantObject("ZEL-PUMP", L"PU1", unit);
        plantObject("ZEL-MOTR", L"M1", pump, ow_LinkKind::COMPOSITE);
        targetPlant = plantObject("ZEL-PLNT", L"T1");
        ow_GlobalContext::instance().setCurrentProject(plantProject, false);
        db->commit();
    }
    void TearDown() override
    {
        setting.reset();
        EditWorld::TearDown();
    }

    std::unique_ptr<wintest::ScopedEnv> setting;
    zel_WorldObject* plant = nullptr;
    zel_WorldObject* unit = nullptr;
    zel_WorldObject* pump = nullptr;
    zel_WorldObject* targetPlant = nullptr;
};

TEST_F(PasteTest, EachUserKeepsTheirOwnContainerOfTheCopiesOfTheirPastes)
{
    {
        zel_PasteCmd paste;
        ASSERT_NE(paste.pasteContainer(), nullptr);
        EXPECT_EQ(ow_GlobalContext::instance().pasteContainer(), paste.pasteContainer());
        EXPECT_EQ(std::string(paste.pasteContainer()->type().asChar()), "CTN-PASTE");
        vc_Collection<zel_PropertyObject> created;
        ASSERT_TRUE(paste.pasteObjects(list({unit}), targetPlant, created, vc_String(L"resetCounter"), nullptr));
        ASSERT_EQ(created.count(), 1u);
        EXPECT_EQ(namesBelow(targetPlant, ow_LinkKind::STRUCTURE), std::vector<std::wstring>{L"U1"});
    }
    // The copies of the unit and its pump (the motor too) stay filed for anna.
    EXPECT_EQ(ow_GlobalContext::instance().pasteContainer(), nullptr);
    const std::vector<std::wstring> afterAnna = pasteContainers();
    ASSERT_EQ(afterAnna.size(), 1u);
    EXPECT_EQ(afterAnna[0].substr(0, 5), L"anna:");
    EXPECT_NE(afterAnna[0], L"anna:0");

    vc_Environment::setUserName(vc_String(L"bert"));
    {
        zel_PasteCmd paste;
        ASSERT_NE(paste.pasteContainer(), nullptr);
        EXPECT_EQ(nameOf(paste.pasteContainer()), L"bert");
        vc_Collection<zel_PropertyObject> created;
        ASSERT_TRUE(paste.pasteObjects(list({pump}), unit, created, vc_String(), nullptr));
    }
    const std::vector<std::wstring> both = pasteContainers();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], afterAnna[0]) << "bert's paste leaves anna's container alone";
    EXPECT_EQ(both[1].substr(0, 5), L"bert:");

    // anna's next paste command takes her container again, emptied; one that
    // stays empty is deleted with the command.
    vc_Environment::setUserName(vc_String(L"anna"));
    {
        zel_PasteCmd paste;
        ASSERT_NE(paste.pasteContainer(), nullptr);
        vc_Collection<zel_PropertyObject> held;
        paste.pasteContainer()->collectObjects(held);
        EXPECT_EQ(held.count(), 0u);
        EXPECT_EQ(pasteContainers().size(), 2u) << "no second container for anna";
    }
    ASSERT_EQ(pasteContainers().size(), 1u);
    EXPECT_EQ(pasteContainers()[0].substr(0, 5), L"bert:");
}

TEST_F(PasteTest, AUserNameThatLooksLikeQueryTextFindsNoOtherUsersContainer)
{
    {
        zel_PasteCmd paste;
        vc_Collection<zel_PropertyObject> created;
        ASSERT_TRUE(paste.pasteObjects(list({unit}), targetPlant, created, vc_String(), nullptr));
    }
    const std::vector<std::wstring> annas = pasteContainers();
    ASSERT_EQ(annas.size(), 1u);
    vc_Environment::setUserName(vc_String(L"x' OR pName LIKE '%"));
    zel_PasteCmd paste;
    ASSERT_NE(paste.pasteContainer(), nullptr);
    EXPECT_EQ(nameOf(paste.pasteContainer()), L"x' OR pName LIKE '%");
    const std::vector<std::wstring> now = pasteContainers();
    EXPECT_NE(std::find(now.begin(), now.end(), annas[0]), now.end()) << "anna's container is not emptied";
}

TEST_F(PasteTest, NoContainerIsSearchedOrMadeWithoutTheSettingAUserOrAProject)
{
    struct Case {
        const char* what;
        std::optional<std::string> setting;
        const wchar_t* user;
        bool project;
    } cases[] = {
        {"setting off", std::string("OFF"), L"anna", true},
        {"setting missing", std::nullopt, L"anna", true},
        {"empty user name", std::string("ON"), L"", true},
        {"no current project", std::string("ON"), L"anna", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wintest::ScopedEnv setting("PASTECONTAINER", c.setting);
        vc_Environment::setUserName(vc_String(c.user));
        ow_GlobalContext::instance().setCurrentProject(c.project ? plantProject : nullptr, false);
        {
            zel_PasteCmd paste;
            EXPECT_EQ(paste.pasteContainer(), nullptr);
            EXPECT_EQ(ow_GlobalContext::instance().pasteContainer(), nullptr);
        }
        EXPECT_TRUE(pasteContainers().empty());
    }
}

TEST_F(PasteTest, AContainerRegisteredBeforeIsLeftAloneAndAFailedPasteLeavesNoContainer)
{
    auto* outer = new zel_PasteCmd;
    ow_NamedContainer* registered = outer->pasteContainer();
    ASSERT_NE(registered, nullptr);
    {
        zel_PasteCmd inner;
        EXPECT_EQ(inner.pasteContainer(), nullptr);
        // A pump cannot go under a plant: nothing is copied.
        vc_Collection<zel_PropertyObject> created;
        EXPECT_FALSE(inner.pasteObjects(list({pump}), targetPlant, created, vc_String(), nullptr));
        EXPECT_EQ(created.count(), 0u);
    }
    EXPECT_EQ(ow_GlobalContext::instance().pasteContainer(), registered);
    EXPECT_EQ(pasteContainers(), std::vector<std::wstring>{L"anna:0"});
    delete outer;
    EXPECT_EQ(ow_GlobalContext::instance().pasteContainer(), nullptr);
    EXPECT_TRUE(pasteContainers().empty()) << "the container of a paste that copied nothing is deleted";
    EXPECT_TRUE(below(targetPlant, ow_LinkKind::STRUCTURE).empty());
}

TEST_F(PasteTest, OneObjectWithoutTheCreateRightStopsTheWholeList)
{
    const std::size_t before = storedPlantObjects();
    ow_UserManager& rights = *ow_UserManager::instance();
    rights.setDefaultRightsReadOnly();
    rights.grantChangeTrackingTypes(31);
    zel_PropertyObject* record = newObject(project(), "VCS-MODI");
    ASSERT_NE(rights.mayCreate(zel_String("VCS-MODI")), 0);
    ASSERT_EQ(rights.mayCreate(zel_String("ZEL-UNIT")), 0);
    {
        zel_PasteCmd paste;
        vc_Collection<zel_PropertyObject> created;
        EXPECT_FALSE(paste.pasteObjects(list({record, nullptr, unit}), targetPlant, created, vc_String(), nullptr));
        EXPECT_EQ(created.count(), 0u);
    }
    rights.restoreDefaultRights();
    EXPECT_TRUE(console.said(L"INFO_NORIGHT"));
    EXPECT_EQ(storedPlantObjects(), before);
    EXPECT_TRUE(below(targetPlant, ow_LinkKind::STRUCTURE).empty());
}

TEST_F(PasteTest, WithoutTargetOrClipboardManagerNothingIsPastedAndTheBusyPhaseEnds)
{
    zel_PasteCmd paste;
    vc_Collection<zel_PropertyObject> result;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    EXPECT_FALSE(paste.pasteInto(nullptr, result));
    EXPECT_FALSE(VNotifier::instance().isBusy());

    ow_GlobalContext::instance().setClipBoardManager(nullptr);
    gui.beginBusy();
    EXPECT_FALSE(paste.pasteInto(targetPlant, result));
    EXPECT_FALSE(VNotifier::instance().isBusy());
    gui.beginBusy();
    EXPECT_FALSE(paste.pasteObjects(list({unit}), targetPlant, result, vc_String(), nullptr));
    EXPECT_FALSE(VNotifier::instance().isBusy());
    ow_GlobalContext::instance().setClipBoardManager(clipBoards);

    EXPECT_FALSE(paste.pasteObjects(list({unit}), nullptr, result, vc_String(), nullptr));
    EXPECT_EQ(result.count(), 0u);
    EXPECT_TRUE(below(targetPlant, ow_LinkKind::STRUCTURE).empty());
}

TEST_F(PasteTest, TheClipboardIsPastedUnderTheTargetAndAProjectTargetIsRemembered)
{
    ASSERT_TRUE(clipBoards->copy(zel_UcString(L"anna"), list({unit}), vc_String(), nullptr));
    zel_PasteCmd paste;
    vc_Collection<zel_PropertyObject> result;
    ASSERT_TRUE(paste.pasteInto(targetPlant, result));
    EXPECT_EQ(paste.targetProject(), nullptr);
    EXPECT_EQ(namesBelow(targetPlant, ow_LinkKind::STRUCTURE), std::vector<std::wstring>{L"U1"});
    ASSERT_EQ(below(targetPlant, ow_LinkKind::STRUCTURE).size(), 1u);
    zel_PropertyObject* pasted = below(targetPlant, ow_LinkKind::STRUCTURE)[0];
    EXPECT_NE(pasted, unit);
    EXPECT_EQ(result.count(), 1u);

    // The clipboard is the user's: bert's is empty, so nothing comes of his paste.
    vc_Environment::setUserName(vc_String(L"bert"));
    vc_Collection<zel_PropertyObject> none;
    paste.pasteInto(targetPlant, none);
    EXPECT_EQ(none.count(), 0u);
    EXPECT_EQ(below(targetPlant, ow_LinkKind::STRUCTURE).size(), 1u);

    // A project as target is remembered, also when the paste is refused.
    vc_Environment::setUserName(vc_String(L"anna"));
    paste.pasteInto(plantProject, none);
    EXPECT_EQ(paste.targetProject(), plantProject);
}

TEST_F(PasteTest, ANetworkEntryWhoseProjectCannotBeOpenedTakesNoPaste)
{
    // An entry with no database entry above it stands for no project.
    auto* entry = makeIn<ow_DbNetwork>(project());
    ASSERT_TRUE(clipBoards->copy(zel_UcString(L"anna"), list({unit}), vc_String(), nullptr));
    const std::size_t before = storedPlantObjects();
    zel_PasteCmd paste;
    vc_Collection<zel_PropertyObject> result;
    EXPECT_FALSE(paste.pasteInto(entry, result));
    EXPECT_FALSE(paste.pasteObjects(list({unit}), entry, result, vc_String(), nullptr));
    EXPECT_EQ(result.count(), 0u);
    EXPECT_EQ(storedPlantObjects(), before);
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), plantProject);
}

}  // namespace paste_test_cpp
