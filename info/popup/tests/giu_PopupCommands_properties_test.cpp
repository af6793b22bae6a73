// The popup commands of a property line on a stored pipe: clearing a value
// given once and setting a value back to its definition's standard value,
// each refused where the entry's rule refuses it.

#include "popup_commands_test_world.h"

#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "zel_Property.h"
#include "zel_TableLine.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace giu_PopupCommands_properties_test_cpp {

class PropertyCommandsTest : public popupcmdtest::PopupCommandWorld {
protected:
    void SetUp() override
    {
        PopupCommandWorld::SetUp();
        pipe = world("ZEL-PIPE");
        ow_PropertyManager* properties = pipe->propertyManager();
        ASSERT_NE(properties, nullptr);
        const auto define = [&](const char* name, int access, const wchar_t* standard) {
            auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
                ow_PropertyDefinition(zel_String(name), zel_String("ZEL-PIPE"));
            definition->setDataType(ow_PropertyDataType::TEXT);
            definition->setAccessType(access);
            if (standard != nullptr)
                definition->setStandardProperty(zel_UcString(standard), true);
            ASSERT_TRUE(properties->addDefinition(definition));
        };
        define("ONCE", ow_PropertyAccessType::EDITABLEONETIME, nullptr);
        define("FREE", ow_PropertyAccessType::EDITABLE, L"standard");
        pipe->setPropertyText(vc_String(L"ONCE"), vc_String(L"given"), false);
        pipe->setPropertyText(vc_String(L"FREE"), vc_String(L"own"), false);
    }
    // A line of the pipe's property table: the property's name and type
    // and the pipe's value, which the line owns.
    std::unique_ptr<zel_TableLine> lineOf(const wchar_t* name, bool readOnly = false)
    {
        auto line = std::make_unique<zel_TableLine>(zel_UcString(L"line"));
        line->setPropertyText(vc_String(L"P_helpname"), vc_String(name), false);
        line->setPropertyText(vc_String(L"P_helptype"), vc_String(L"ZEL-PIPE"), false);
        if (zel_Property* value = pipe->getProperty(zel_UcString(name))) {
            value->setReadOnly(readOnly);
            line->setPropertyFrom(value);
        }
        return line;
    }
    static std::wstring valueOf(zel_TableLine& line) { return line.getPropertyValue(L"P_value").wstr(); }

    zel_WorldObject* pipe = nullptr;
};

TEST_F(PropertyCommandsTest, ClearingAValueGivenOnceLeavesTheEmptyNumber)
{
    // Once given, the value is locked.
    std::unique_ptr<zel_TableLine> line = lineOf(L"ONCE", true);
    bool enabled = false;
    ASSERT_TRUE(choose(line.get(), L"MENU_CLEARANDUNLOCKPROPERTY", &enabled));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(valueOf(*line).substr(0, 10), L"999999999.");
    EXPECT_TRUE(line->isChanged());
}

TEST_F(PropertyCommandsTest, SettingTheStandardValueReplacesTheLinesValue)
{
    std::unique_ptr<zel_TableLine> line = lineOf(L"FREE");
    bool enabled = false;
    ASSERT_TRUE(choose(line.get(), L"MENU_SETTODEFAULTVALUE", &enabled));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(valueOf(*line), L"standard");
    EXPECT_TRUE(line->isChanged());
}

TEST_F(PropertyCommandsTest, ACommandRefusedWhenChosenChangesNothing)
{
    // The session turns read-only between the build of the menu and the
    // choice: the entries' rules refuse both commands then.
    for (const wchar_t* key : {L"MENU_CLEARANDUNLOCKPROPERTY", L"MENU_SETTODEFAULTVALUE"}) {
        std::unique_ptr<zel_TableLine> line =
            lineOf(std::wstring(key) == L"MENU_SETTODEFAULTVALUE" ? L"FREE" : L"ONCE");
        const std::wstring before = valueOf(*line);
        VPopupMenu built;
        util.fillPopupMenu(window.get(), 0, 0, &built, line.get());
        VMenuItem* item = find(built, zel_LangInterface::langStr(vc_String(key)).wstr());
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        ow_KernelState::instance().setReadOnly(true);
        item->choose();
        ow_KernelState::instance().setReadOnly(false);
        EXPECT_EQ(valueOf(*line), before);
        EXPECT_FALSE(line->isChanged());
    }
}

}  // namespace giu_PopupCommands_properties_test_cpp
