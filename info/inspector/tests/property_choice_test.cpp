// The property list for choosing a property and the choice of a default
// object to insert, worked on the headless core as a user would.
#include "property_assignment_world.h"

#include "kit_Window.h"
#include "ow_UserManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyListInfo.h"
#include "zel_SelectObjectInfo.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"

#include <gtest/gtest.h>

namespace property_choice_test_cpp {

using propertyassignmenttest::PropertyAssignmentWorld;

// ===== the property list =====

class PropertyListTest : public PropertyAssignmentWorld {
protected:
    // Chooses the line of the name (none for null), then OK or Cancel.
    zel_Property choose(zel_PropertyObject* object, const char* name, bool ok,
                        std::vector<std::string>* shown = nullptr)
    {
        onDialog<zel_PropertyListInfo>(
            [this, name, shown](zel_PropertyListInfo& dialog) {
                ASSERT_NE(dialog.tableView(), nullptr);
                const ui::WindowInfo* info = core.info(dialog.tableView()->handle());
                ASSERT_NE(info, nullptr);
                int row = -1;
                for (std::size_t i = 0; i < info->rows.size(); ++i) {
                    const std::string line = vc_String(info->rows[i].at(0)).asChar();
                    if (shown)
                        shown->push_back(line);
                    if (name && line == name && row < 0)
                        row = int(i);
                }
                if (name)
                    chooseRow(dialog.tableView(), row);
            },
            ok);
        zel_PropertyListInfo dialog;
        return dialog.chooseProperty(object);
    }
};

TEST_F(PropertyListTest, TheListShowsStoredAndBuiltInPropertiesInTheObjectsOrder)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setPropertyText(vc_String(L"PL_TAG"), vc_String(L"P-101"), false);
    std::vector<std::string> shown;
    choose(pump, nullptr, false, &shown);
    vc_Collection<zel_Property> values;
    pump->getProperties(values, 255);
    std::vector<std::string> expected;
    for (std::uint32_t i = 0; i < values.count(); ++i)
        expected.emplace_back(values.at(i)->name().asChar());
    pump->deletePropertyList(values);
    EXPECT_EQ(shown, expected);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "PL_TAG"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "P_name"), shown.end());
}

TEST_F(PropertyListTest, TheChosenPropertyOutlivesTheListedValues)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setPropertyText(vc_String(L"PL_TAG"), vc_String(L"P-101"), false);
    zel_Property chosen = choose(pump, "PL_TAG", true);
    EXPECT_STREQ(chosen.name().asChar(), "PL_TAG");
    EXPECT_EQ(chosen.owner(), pump);
    EXPECT_EQ(std::wstring(chosen.storedUcValue().asWChar()), L"P-101");
}

TEST_F(PropertyListTest, CancelOrOkWithoutALineGiveAnEmptyProperty)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    struct Case {
        const char* name;
        bool ok;
    };
    for (const Case& c : {Case{"P_name", false}, Case{nullptr, true}}) {
        zel_Property chosen = choose(pump, c.name, c.ok);
        EXPECT_EQ(chosen.name().length(), 0u) << (c.ok ? "ok" : "cancel");
        EXPECT_EQ(chosen.owner(), nullptr);
        EXPECT_EQ(chosen.storedProperty(), nullptr);
    }
}

// ===== the choice of a default object =====

class DefaultObjectTest : public PropertyAssignmentWorld {
protected:
    void SetUp() override
    {
        PropertyAssignmentWorld::SetUp();
        for (const wchar_t* name : {L"Pump A", L"new"}) {
            zel_WorldObject* pattern = object("ZEL-PUMP");
            pattern->setName(zel_UcString(name));
            defaults.append(pattern);
        }
    }
    // Makes the row of the default object current and presses the button
    // (null: the dialog is cancelled).
    vc_Collection<zel_PropertyObject> choose(int row, const wchar_t* button, const char* columns = "P_name:P_type")
    {
        onDialog<zel_SelectObjectInfo>(
            [this, row, button](zel_SelectObjectInfo& dialog) {
                ASSERT_NE(dialog.tableView(), nullptr);
                zel_TableModel* model = dialog.tableView()->tableModel();
                titles.clear();
                for (int c = 0; model->columnTitle(c).length() > 0; ++c)
                    titles.emplace_back(model->columnTitle(c).asWChar());
                dialog.tableView()->setCurrentObject(defaults.at(std::uint32_t(row)));
                if (button)
                    clickControl(dialog, button);
            },
            false);
        zel_SelectObjectInfo dialog;
        return dialog.chooseObject(&defaults, zel_TokenString(columns, ":"));
    }
    vc_Collection<zel_PropertyObject> defaults;
    std::vector<std::wstring> titles;
};

TEST_F(DefaultObjectTest, TheButtonsDecideWhetherTheCopyIsOpenedInTheEditor)
{
    struct Case {
        int row;
        const wchar_t* button;
        bool edited;
    };
    for (const Case& c : {Case{0, L"insertwithdialog", true}, Case{0, L"insertonlysymbol", false},
                          Case{1, L"insertonlysymbol", true}}) {
        view->edited.clear();
        vc_Collection<zel_PropertyObject> made = choose(c.row, c.button);
        ASSERT_EQ(made.count(), 1u);
        zel_PropertyObject* copy = made.at(0);
        zel_PropertyObject* pattern = defaults.at(std::uint32_t(c.row));
        EXPECT_NE(copy, pattern);
        EXPECT_NE(dynamic_cast<zel_WorldObject*>(copy), nullptr) << "the copy keeps the class of its pattern";
        EXPECT_EQ(std::wstring(copy->name().asWChar()), std::wstring(pattern->name().asWChar()));
        EXPECT_EQ(std::string(copy->type().asChar()), "ZEL-PUMP");
        const std::vector<zel_PropertyObject*> edited =
            c.edited ? std::vector<zel_PropertyObject*>{copy} : std::vector<zel_PropertyObject*>{};
        EXPECT_EQ(view->edited, edited) << vc_String(c.button).asChar() << " row " << c.row;
    }
    EXPECT_EQ(std::wstring(defaults.at(0)->name().asWChar()), L"Pump A");
}

// The copy is a new object of the pattern's type: a user without the right
// to create that type gets none (and is told so by the main view's box).
TEST_F(DefaultObjectTest, WithoutTheCreateRightNoCopyIsMade)
{
    onDialog<zel_SelectObjectInfo>(
        [this](zel_SelectObjectInfo& dialog) {
            dialog.tableView()->setCurrentObject(defaults.at(0));
            clickControl(dialog, L"insertonlysymbol");
        },
        false);
    ow_UserManager::instance()->setDefaultRightsReadOnly();
    zel_SelectObjectInfo dialog;
    const vc_Collection<zel_PropertyObject> made = dialog.chooseObject(&defaults, zel_TokenString("P_name", ":"));
    ow_UserManager::instance()->restoreDefaultRights();
    EXPECT_EQ(made.count(), 0u);
    EXPECT_TRUE(view->edited.empty());
}

TEST_F(DefaultObjectTest, CancelMakesNoCopy)
{
    EXPECT_EQ(choose(0, nullptr).count(), 0u);
    EXPECT_TRUE(view->edited.empty());
}

TEST_F(DefaultObjectTest, TheColumnTitlesAreTheLanguageTextsInTheGivenOrder)
{
    choose(0, nullptr);
    EXPECT_EQ(titles, (std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"P_name")).wstr(),
                                                 zel_LangInterface::langStr(vc_String(L"P_type")).wstr()}));
    choose(0, nullptr, "P_type");
    EXPECT_EQ(titles, (std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"P_type")).wstr()}));
}

}  // namespace property_choice_test_cpp
