// The show-properties submenu of the tree view's popup and the exploding of
// sum objects into copies of their default object.

#include "giu_PopupUtil.h"
#include "giu_ShowPropertiesMenu.h"
#include "giu_SumObject.h"

#include "giu_MenuDump.h"
#include "giu_UserManagement.h"
#include "info_test_support.h"
#include "kit_Menu.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "ui_Core.h"
#include "vc_Collection.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_PropertyObject.h"
#include "zel_TreeView.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace giu_ShowPropertiesMenu_test {

class ShowPropertiesMenuTest : public infotest::InfoProjectTest {
protected:
    giu_ShowPropertiesHandlers recording()
    {
        giu_ShowPropertiesHandlers handlers;
        handlers.select = [this](VMenuItem& item) { calls.push_back("select " + std::to_string(item.itemData())); };
        handlers.edit = [this](VMenuItem&) { calls.push_back("edit"); };
        handlers.save = [this](VMenuItem&) { calls.push_back("save"); };
        handlers.remove = [this](VMenuItem&) { calls.push_back("delete"); };
        return handlers;
    }

    std::vector<std::string> calls;
    zel_TreeView view;
};

TEST_F(ShowPropertiesMenuTest, FilesAreListedByNameWithTheActiveOneChecked)
{
    zel_WorldObject* pipe = world("ZEL-PIPE");
    VPopupMenu menu;
    menu.addItem(L"MENU_COPY", nullptr);
    const std::vector<vc_String> files = {vc_String(L"C:\\cfg\\pipes.view.shp"), vc_String(L"/site/cfg/tanks.shp"),
                                          vc_String(L"D:\\other\\pipes.shp"), vc_String(L"plain")};
    giu_addShowPropertiesMenu(&view, &menu, pipe, vc_String(L"D:\\other\\pipes.shp"), recording(), files);

    giu_UserManagement rights(pipe);
    const auto mark = [&](const wchar_t* key) { return std::string(rights.isMenuAllowed(key) ? "" : " (greyed)"); };
    EXPECT_EQ(giu_menuDump(menu), "MENU_COPY\n"
                                  "MENU_SHOWPROPERTIES\n"
                                  "  MENU_SELECTSHOWPROPERTIES" +
                                      mark(L"MENU_SELECTSHOWPROPERTIES") +
                                      "\n"
                                      "    pipes\n"
                                      "    tanks\n"
                                      "    pipes (checked)\n"
                                      "    plain\n"
                                      "  MENU_EDITSHOWPROPS" +
                                      mark(L"MENU_EDITSHOWPROPS") + "\n  MENU_SAVESHOWPROPS" +
                                      mark(L"MENU_SAVESHOWPROPS") + "\n  MENU_DELETESHOWPROPS" +
                                      mark(L"MENU_DELETESHOWPROPS") + "\n");

    // Each file entry carries its index for the handler; the commands run theirs.
    VPopupMenu* show = menu.itemAt(1)->submenu();
    VPopupMenu* select = show->itemAt(0)->submenu();
    EXPECT_EQ(show->itemAt(0)->itemData(), -1);
    for (std::size_t i = 0; i < select->count(); ++i)
        select->itemAt(i)->choose();
    for (std::size_t i = 1; i < show->count(); ++i)
        show->itemAt(i)->choose();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"select 0", "select 1", "select 2", "select 3", "edit", "save", "delete"}));
}

TEST_F(ShowPropertiesMenuTest, TheLastEntryOfTheActiveFileIsChecked)
{
    zel_WorldObject* pipe = world("ZEL-PIPE");
    VPopupMenu menu;
    const vc_String twice(L"C:\\cfg\\a.shp");
    giu_addShowPropertiesMenu(&view, &menu, pipe, twice, recording(), {twice, vc_String(L"C:\\cfg\\b.shp"), twice});
    VPopupMenu* select = menu.itemAt(0)->submenu()->itemAt(0)->submenu();
    ASSERT_EQ(select->count(), 3u);
    EXPECT_FALSE(select->itemAt(0)->isChecked());
    EXPECT_TRUE(select->itemAt(2)->isChecked());

    VPopupMenu none;
    giu_addShowPropertiesMenu(&view, &none, pipe, vc_String(L"elsewhere.shp"), recording(), {});
    EXPECT_EQ(giu_menuDump(*none.itemAt(0)->submenu()->itemAt(0)->submenu()), "");
}

TEST_F(ShowPropertiesMenuTest, NothingIsAddedWithoutViewMenuOrObject)
{
    zel_WorldObject* pipe = world("ZEL-PIPE");
    VPopupMenu menu;
    giu_addShowPropertiesMenu(nullptr, &menu, pipe, vc_String(), recording(), {vc_String(L"a.shp")});
    giu_addShowPropertiesMenu(&view, &menu, nullptr, vc_String(), recording(), {vc_String(L"a.shp")});
    giu_addShowPropertiesMenu(&view, nullptr, pipe, vc_String(), recording(), {vc_String(L"a.shp")});
    giu_PopupUtil util;
    util.addShowPropertiesMenu(&view, nullptr, pipe);
    util.addShowPropertiesMenu(&view, &menu, nullptr);
    util.addShowPropertiesMenu(nullptr, &menu, pipe);
    EXPECT_EQ(menu.count(), 0u);
}

TEST_F(ShowPropertiesMenuTest, LabelsDropTheFolderAndEverythingFromTheFirstDot)
{
    const std::pair<const wchar_t*, const wchar_t*> labels[] = {
        {L"C:\\x\\pipes.view.shp", L"pipes"},  {L"pipes.shp", L"pipes"},      {L"\\\\srv\\share\\a b.shp", L"a b"},
        {L"/etc/voskare/tanks.shp", L"tanks"}, {L"C:\\x.y\\noext", L"noext"}, {L"", L""},
    };
    for (const auto& [path, label] : labels)
        EXPECT_EQ(giu_showPropertiesLabel(vc_String(path)).wstr(), label);
}

// A sum object and its default object in an object manager of the test.
class SumObjectTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(objects);
        model = world("ZEL-PUMP");
        model->setName(zel_UcString(L"PUMP-A"));
        model->setObjectState(0);
        ASSERT_EQ(objects->addDefaultObject(model), model);
        sum = world("VCS-SUMO");
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        InfoProjectTest::TearDown();
    }

    void set(const wchar_t* name, const wchar_t* value)
    {
        sum->setPropertyText(vc_String(name), vc_String(value), false);
    }

    std::size_t pumpsBelow()
    {
        vc_Collection<zel_PropertyObject> below;
        const zel_TokenString pumps("ZEL-PUMP", ";");
        sum->collectSubObjectsBySpec(below, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, pumps, pumps);
        return below.count();
    }

    std::vector<std::wstring> boxes()
    {
        std::vector<std::wstring> texts;
        for (const ui::MessageBoxRecord& box : core.messageBoxes())
            texts.push_back(box.caption + L": " + box.text);
        return texts;
    }

    zel_ObjectManager* objects = nullptr;
    zel_WorldObject* model = nullptr;
    zel_WorldObject* sum = nullptr;
};

TEST_F(SumObjectTest, ExplodingAddsTheMissingCopiesOnly)
{
    set(L"SUMOBJECT_TYPE", L"PUMP-A");
    set(L"SUMOBJECT_QUANTITY", L"2");
    giu_explodeSumObject(sum);
    ASSERT_EQ(pumpsBelow(), 2u);
    set(L"SUMOBJECT_QUANTITY", L"5");
    giu_explodeSumObject(sum);
    EXPECT_EQ(pumpsBelow(), 5u);
    // The copies are new objects, not the default object itself.
    vc_Collection<zel_PropertyObject> below;
    sum->collectSubObjectsBySpec(below, ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-PUMP", ";"),
                                 zel_TokenString("", ";"));
    for (std::size_t i = 0; i < below.count(); ++i)
        EXPECT_NE(below.at(i), static_cast<zel_PropertyObject*>(model));
    // A quantity at or below what is there, or not a number, changes nothing, without a message.
    for (const wchar_t* quantity : {L"5", L"3", L"five", L""}) {
        set(L"SUMOBJECT_QUANTITY", quantity);
        giu_explodeSumObject(sum);
        EXPECT_EQ(pumpsBelow(), 5u);
    }
    EXPECT_TRUE(boxes().empty());
    giu_explodeSumObject(nullptr);
}

// Only sub objects of the default object's type count against the quantity:
// other objects below the sum (a unit, a valve) leave the copies' number as
// it is, whatever link holds them.
TEST_F(SumObjectTest, OnlySubObjectsOfTheDefaultObjectsTypeCount)
{
    struct Case {
        const char* otherType;
        int otherKind;
        int pumpsBefore;
        const wchar_t* quantity;
        std::size_t pumpsAfter;
    };
    const Case cases[] = {
        {"ZEL-UNIT", ow_LinkKind::STRUCTURE, 2, L"5", 5u},
        {"ZEL-VALV", ow_LinkKind::COMPOSITE, 0, L"2", 2u},
        {"ZEL-UNIT", ow_LinkKind::STRUCTURE, 3, L"3", 3u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.otherType) + " below, quantity " + vc_String(c.quantity).copyAsUTF8());
        sum = world("VCS-SUMO");
        sum->addSubObject(world(c.otherType), c.otherKind);
        for (int i = 0; i < c.pumpsBefore; ++i)
            sum->addSubObject(world("ZEL-PUMP"), ow_LinkKind::STRUCTURE);
        set(L"SUMOBJECT_TYPE", L"PUMP-A");
        set(L"SUMOBJECT_QUANTITY", c.quantity);
        giu_explodeSumObject(sum);
        EXPECT_EQ(pumpsBelow(), c.pumpsAfter);
        vc_Collection<zel_PropertyObject> all;
        sum->collectSubObjectsBySpec(all, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TokenString("", ";"),
                                     zel_TokenString("", ";"));
        EXPECT_EQ(all.count(), c.pumpsAfter + 1) << "the other object stays below the sum";
    }
    EXPECT_TRUE(boxes().empty());
}

// The copies are new objects of the model's type: a user without the right
// to create that type gets none, and is told why.
TEST_F(SumObjectTest, WithoutTheCreateRightNoCopyIsMade)
{
    set(L"SUMOBJECT_TYPE", L"PUMP-A");
    set(L"SUMOBJECT_QUANTITY", L"3");
    ow_UserManager::instance()->setDefaultRightsReadOnly();
    core.script().answer(1);
    giu_explodeSumObject(sum);
    ow_UserManager::instance()->restoreDefaultRights();
    EXPECT_EQ(pumpsBelow(), 0u);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(zel_LangInterface::langStr(vc_String(L"SYSWARNING_NO_CREATE_RIGHT")).wstr()),
              std::wstring::npos);
    giu_explodeSumObject(sum);
    EXPECT_EQ(pumpsBelow(), 3u) << "with the right the copies are made";
}

// A type code names the type's definition object: the copies are copies of
// it, not of a default object of that type.
TEST_F(SumObjectTest, ATypeCodeNamesTheTypesDefinitionObject)
{
    zel_WorldObject* definition = world("ZEL-PUMP");
    definition->setPropertyText(vc_String(L"P_DESIGNATION"), vc_String(L"from the definition"), false);
    objects->addDefinitionObject(definition);
    model->setPropertyText(vc_String(L"P_DESIGNATION"), vc_String(L"from PUMP-A"), false);
    set(L"SUMOBJECT_TYPE", L"ZEL-PUMP");
    set(L"SUMOBJECT_QUANTITY", L"2");
    giu_explodeSumObject(sum);
    EXPECT_TRUE(boxes().empty());
    vc_Collection<zel_PropertyObject> below;
    sum->collectSubObjectsBySpec(below, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE,
                                 zel_TokenString("ZEL-PUMP", ";"), zel_TokenString("", ";"));
    ASSERT_EQ(below.count(), 2u);
    for (std::size_t i = 0; i < below.count(); ++i)
        EXPECT_EQ(below.at(i)->getPropertyValue(L"P_DESIGNATION").wstr(), L"from the definition");
}

TEST_F(SumObjectTest, MissingPropertiesAndUnknownDefaultObjectsAreReported)
{
    for (int i = 0; i < 4; ++i)
        core.script().answer(1);
    giu_explodeSumObject(sum);
    set(L"SUMOBJECT_QUANTITY", L"3");
    giu_explodeSumObject(sum);
    set(L"SUMOBJECT_TYPE", L"NO-SUCH");
    giu_explodeSumObject(sum);
    {
        infotest::NoObjectManagerScope none;
        set(L"SUMOBJECT_TYPE", L"PUMP-A");
        giu_explodeSumObject(sum);
    }
    EXPECT_EQ(pumpsBelow(), 0u);
    EXPECT_EQ(boxes(),
              (std::vector<std::wstring>{L"TITLE_ERROR: ERROR_PROPNOTSET", L"TITLE_ERROR: ERROR_PROPNOTSET",
                                         L"TITLE_ERROR: INFO_NODEFOBJ", L"ERROR_NOOBJMGR: INFO_NO_OBJECTMANAGER"}))
        << "without an object manager the user is told so";
}

TEST_F(SumObjectTest, AQuantityBeyondTheLimitIsRefusedUnchanged)
{
    // Without a main view the layer's own message box tells the user.
    set(L"SUMOBJECT_TYPE", L"PUMP-A");
    set(L"SUMOBJECT_QUANTITY", L"2000000000");
    core.script().answer(1);
    giu_explodeSumObject(sum);
    EXPECT_EQ(pumpsBelow(), 0u);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(L"ERROR_SUMOBJ_TOOMANY (2000000000 > 10000)"), std::wstring::npos);

    // With a main view its error box does, under the same caption.
    infotest::MainViewScope main;
    core.script().answer(1);
    giu_explodeSumObject(sum);
    EXPECT_EQ(pumpsBelow(), 0u);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].substr(0, 13), L"TITLE_ERROR: ");
}

}  // namespace giu_ShowPropertiesMenu_test
