// The property set of a free object from its popup: the object class chosen
// among the default objects when the object has none, then the properties
// chosen in the column label editor, copied from the default object or
// dropped.

#include "popup_commands_test_world.h"

#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "zel_LabelDialog.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace giu_PopupCommands_addproperty_test_cpp {

using Texts = std::vector<std::wstring>;

class AddPropertyTest : public popupcmdtest::PopupCommandWorld {
protected:
    void SetUp() override
    {
        // Set before the world reads the configuration.
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        PopupCommandWorld::SetUp();
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(objects);
        defaultPipe = worldIn(nullptr, "ZEL-PIPE");
        for (const char* name : {"ALPHA", "BETA", "GEWERK"}) {
            define(name, "ZEL-PIPE");
            define(name, "VCS-SPCE");
            set(defaultPipe, name, L"from default");
        }
        defaultPipe->setName(zel_UcString(L"Pipe"));
        ASSERT_EQ(objects->addDefaultObject(defaultPipe), defaultPipe);
        zel_WorldObject* valve = worldIn(nullptr, "ZEL-VALV");
        valve->setName(zel_UcString(L"Valve"));
        ASSERT_EQ(objects->addDefaultObject(valve), valve);
        free = world("VCS-SPCE");
    }
    void TearDown() override
    {
        PopupCommandWorld::TearDown();
        layouts.reset();
    }
    void define(const char* name, const char* type)
    {
        ow_PropertyManager* properties = defaultPipe->propertyManager();
        auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String(name), zel_String(type));
        definition->setDataType(ow_PropertyDataType::TEXT);
        definition->setAccessType(ow_PropertyAccessType::EDITABLE);
        properties->addDefinition(definition);
    }
    template <class Dialog>
    static Dialog* topDialog()
    {
        const std::vector<ui::Handle> stack = ui::Core::instance().modalStack();
        return stack.empty() ? nullptr : dynamic_cast<Dialog*>(VWindow::fromHandle(stack.back()));
    }
    // The value text of the free object's stored value, "-" without one.
    std::wstring stored(const char* name)
    {
        vc_Collection<zel_Property> values;
        free->getProperties(values, 0x8);
        std::wstring text = L"-";
        for (std::uint32_t i = 0; i < values.count(); ++i)
            if (std::string(values.at(i)->name().asChar()) == name)
                text = free->getPropertyValue(vc_String(name).wstr().c_str()).wstr();
        free->deletePropertyList(values);
        return text;
    }
    static int indexOf(const Texts& texts, const wchar_t* text)
    {
        const auto at = std::find(texts.begin(), texts.end(), std::wstring(text));
        return at == texts.end() ? -1 : int(at - texts.begin());
    }

    std::unique_ptr<wintest::ScopedEnv> layouts;
    zel_ObjectManager* objects = nullptr;
    zel_WorldObject* defaultPipe = nullptr;
    zel_WorldObject* free = nullptr;
};

TEST_F(AddPropertyTest, WithoutOriginalTypeTheClassIsChosenFirst)
{
    Texts classes, available, chosen;
    std::wstring title;
    core.script()
        .then([&] {
            auto* choice = topDialog<zel_TableDialog>();
            ASSERT_NE(choice, nullptr);
            title = choice->text();
            zel_TableView* table = choice->tableView();
            for (int row = 0; row < table->rowCount(); ++row)
                classes.push_back(table->rowObject(row)->getPropertyValue(L"P_name").wstr());
            table->selectObject(table->rowObject(0), false, true);
            core.click(choice->okButton()->handle());
        })
        .then([&] {
            auto* editor = topDialog<zel_LabelDialog>();
            ASSERT_NE(editor, nullptr);
            available = editor->availableTexts();
            editor->selectAvailable(indexOf(available, L"ALPHA"), true);
            editor->addColumns();
            chosen = editor->chosenTexts();
            core.click(editor->okButton()->handle());
        });
    ASSERT_TRUE(choose(free, L"MENU_ADDPROPERTY"));
    EXPECT_EQ(title, zel_LangInterface::langStr(vc_String(L"SELECT_OBJ_CLASS")).wstr());
    // Sorted by the translated type code.
    EXPECT_EQ(classes, (Texts{L"Pipe", L"Valve"}));
    EXPECT_EQ(free->getPropertyValue(L"P_originaltype").wstr(), L"ZEL-PIPE");
    EXPECT_GE(indexOf(available, L"BETA"), 0);
    EXPECT_EQ(chosen, Texts{L"ALPHA"});
    EXPECT_EQ(stored("ALPHA"), L"from default");
    EXPECT_EQ(stored("BETA"), L"-");
}

TEST_F(AddPropertyTest, UnchosenPropertiesLoseTheirValuesAndBookkeepingValuesAreNotListed)
{
    set(free, "P_originaltype", L"ZEL-PIPE");
    set(free, "ALPHA", L"own");
    set(free, "BETA", L"own");
    set(free, "GEWERK", L"trade");
    Texts listed;
    core.script().then([&] {
        auto* editor = topDialog<zel_LabelDialog>();
        ASSERT_NE(editor, nullptr);
        listed = editor->chosenTexts();
        core.chooseRow(editor->chosenList()->handle(), indexOf(listed, L"ALPHA"));
        editor->removeColumns();
        core.click(editor->okButton()->handle());
    });
    ASSERT_TRUE(choose(free, L"MENU_ADDPROPERTY"));
    EXPECT_EQ(listed, (Texts{L"ALPHA", L"BETA"}));
    EXPECT_EQ(stored("ALPHA"), L"-");
    EXPECT_EQ(stored("BETA"), L"own");
    EXPECT_EQ(stored("GEWERK"), L"trade");
}

TEST_F(AddPropertyTest, CancelChangesNothing)
{
    const struct {
        const char* what;
        const wchar_t* originalType;
        std::function<void(AddPropertyTest&)> cancel;
    } cases[] = {
        {"the class choice cancelled", L"",
         [](AddPropertyTest&) {
             auto* choice = topDialog<zel_TableDialog>();
             ASSERT_NE(choice, nullptr);
             choice->tableView()->selectObject(choice->tableView()->rowObject(0), false, true);
             ui::Core::instance().click(choice->cancelButton()->handle());
         }},
        {"the property choice cancelled", L"ZEL-PIPE",
         [](AddPropertyTest&) {
             auto* editor = topDialog<zel_LabelDialog>();
             ASSERT_NE(editor, nullptr);
             editor->selectAvailable(indexOf(editor->availableTexts(), L"BETA"), true);
             editor->addColumns();
             ui::Core::instance().chooseRow(editor->chosenList()->handle(), 0);
             editor->removeColumns();
             ui::Core::instance().click(editor->cancelButton()->handle());
         }},
    };
    for (const auto& c : cases) {
        free = world("VCS-SPCE");
        if (*c.originalType != 0)
            set(free, "P_originaltype", c.originalType);
        set(free, "ALPHA", L"own");
        core.script().then([&] { c.cancel(*this); });
        ASSERT_TRUE(choose(free, L"MENU_ADDPROPERTY")) << c.what;
        EXPECT_TRUE(core.modalStack().empty()) << c.what;
        EXPECT_EQ(free->getPropertyValue(L"P_originaltype").wstr(), c.originalType) << c.what;
        EXPECT_EQ(stored("ALPHA"), L"own") << c.what;
        EXPECT_EQ(stored("BETA"), L"-") << c.what;
    }
}

TEST_F(AddPropertyTest, NothingWithoutObjectManager)
{
    infotest::NoObjectManagerScope none;
    set(free, "P_originaltype", L"ZEL-PIPE");
    ASSERT_TRUE(choose(free, L"MENU_ADDPROPERTY"));
    EXPECT_EQ(view.infos, std::vector<std::wstring>{L"ERROR_NOOBJMGR|INFO_NO_OBJECTMANAGER"})
        << "the user is told that nothing can be made";
    EXPECT_TRUE(core.modalStack().empty());
}

}  // namespace giu_PopupCommands_addproperty_test_cpp
