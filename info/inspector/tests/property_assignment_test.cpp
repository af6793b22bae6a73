// The property assignment dialog of a graphic entry, worked on the headless
// core as a user would: its lists, adding, replacing and deleting
// assignments, and what reaches the caller's entry after OK and Cancel.
#include "property_assignment_world.h"

#include "kit_Window.h"
#include "ow_UserManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyAssignment.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace property_assignment_test_cpp {

using propertyassignmenttest::PropertyAssignmentWorld;
using Texts = std::vector<std::string>;

class PropertyAssignmentTest : public PropertyAssignmentWorld {
protected:
    static int indexOf(const std::vector<zel_String>& names, const char* name)
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return int(i);
        ADD_FAILURE() << "no property " << name;
        return -1;
    }
    // Chooses the pair and the direction and presses "assign".
    void assign(zel_PropertyAssignment& dialog, const char* system, const char* graphic, int code)
    {
        chooseRow(dialog.systemList(), indexOf(dialog.systemNames(), system));
        chooseRow(dialog.graphicList(), indexOf(dialog.graphicNames(), graphic));
        chooseRow(dialog.directionList(), code);
        clickControl(dialog, L"assignbutton");
    }
    static std::vector<std::wstring> rows(VListBox* list)
    {
        std::vector<std::wstring> out;
        if (list == nullptr)
            return out;
        const ui::WindowInfo* info = ui::Core::instance().info(list->handle());
        if (info == nullptr)
            return out;
        for (const std::vector<std::wstring>& row : info->rows)
            out.push_back(row.empty() ? L"" : row[0]);
        return out;
    }
    static std::wstring lang(const char* key) { return zel_LangInterface::langStr(vc_String(key)).wstr(); }
    bool run(zel_GraphicEntry* handle, zel_PropertyObject* object, std::function<void(zel_PropertyAssignment&)> user,
             bool ok)
    {
        onDialog<zel_PropertyAssignment>(std::move(user), ok);
        zel_PropertyAssignment dialog;
        return dialog.edit(handle, object, nullptr);
    }
};

TEST_F(PropertyAssignmentTest, AnAssignedPairIsStoredAsThreeWordsAndShownWithItsArrow)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryOf(pump, {});
    ow_GraphicEntry* before = handle->entry();
    std::vector<std::wstring> shown, directions, graphics;
    std::wstring label;
    int chosenDirection = -1;
    ASSERT_TRUE(run(
        handle.get(), pump,
        [&](zel_PropertyAssignment& dialog) {
            directions = rows(dialog.directionList());
            chosenDirection = dialog.directionList()->chosenRow();
            graphics = rows(dialog.graphicList());
            label = dialog.systemTexts()[std::size_t(indexOf(dialog.systemNames(), "P_name"))].asWChar();
            assign(dialog, "P_name", "NAME", 3);
            shown = rows(dialog.assignedList());
            // Nothing is written while the dialog runs.
            EXPECT_EQ(dialog.entry().entry(), before);
            EXPECT_TRUE(assignmentsOf(*handle).empty());
        },
        true));
    EXPECT_EQ(directions, (std::vector<std::wstring>{L" | - | ", L"   - > ", L" < -   ", L" < - > "}));
    EXPECT_EQ(chosenDirection, 3);
    ASSERT_GE(graphics.size(), 2u);
    EXPECT_EQ(graphics[0], lang("NAME_ObjectGraphic"));
    EXPECT_EQ(graphics[1], lang("VC3D_COLOR"));
    EXPECT_EQ(shown, (std::vector<std::wstring>{label + L" <-> " + lang("NAME_ObjectGraphic")}));
    EXPECT_EQ(assignmentsOf(*handle), (Texts{"NAME,P_name,3"}));
    // Copy-on-write: the caller's handle moved to another shared entry; the
    // old one keeps its (empty) list for the objects that share it.
    EXPECT_NE(handle->entry(), before);
    EXPECT_TRUE(assignmentsOf(zel_GraphicEntry(before, handle->manager(), nullptr)).empty());
}

TEST_F(PropertyAssignmentTest, DrawingPropertiesAreOfferedWithTheirPrefix)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryOf(pump, {});
    std::wstring text;
    ASSERT_TRUE(run(
        handle.get(), pump,
        [&](zel_PropertyAssignment& dialog) {
            const int at = indexOf(dialog.graphicNames(), "CadDrawing.P_name");
            ASSERT_GE(at, 0);
            text = dialog.graphicTexts()[std::size_t(at)].asWChar();
            assign(dialog, "P_name", "CadDrawing.P_name", 1);
        },
        true));
    EXPECT_EQ(text.rfind(lang("TEXT_CADDRAWING") + L".", 0), 0u) << vc_String(text).asChar();
    EXPECT_EQ(assignmentsOf(*handle), (Texts{"CadDrawing.P_name,P_name,1"}));
}

TEST_F(PropertyAssignmentTest, AssigningTheSamePairAgainAsksWhetherToReplace)
{
    struct Case {
        bool yes;
        Texts stored;
    };
    for (const Case& c :
         {Case{true, {"OTHER,P_type,0", "NAME,P_name,3"}}, Case{false, {"NAME,P_name,1", "OTHER,P_type,0"}}}) {
        zel_WorldObject* pump = object("ZEL-PUMP");
        std::unique_ptr<zel_GraphicEntry> handle = entryOf(pump, {"NAME,P_name,1", "OTHER,P_type,0"});
        view->asked.clear();
        view->answers = {c.yes};
        const auto user = [&](zel_PropertyAssignment& dialog) { assign(dialog, "P_name", "NAME", 3); };
        ASSERT_TRUE(run(handle.get(), pump, user, true));
        EXPECT_EQ(view->asked, (std::vector<std::wstring>{lang("TITLE_ASSIGNPROP") + L"|" +
                                                          lang("YESNO_ASSIGNALREADYEXIST") + L"|no"}));
        EXPECT_EQ(assignmentsOf(*handle), c.stored) << "yes " << c.yes;
    }
}

TEST_F(PropertyAssignmentTest, DeletingTakesTheChosenLineAndNothingWithoutOne)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryOf(pump, {"NAME,P_name,1", "OTHER,P_type,0"});
    ow_GraphicEntry* before = handle->entry();
    std::size_t afterNoChoice = 0;
    std::vector<std::wstring> shown;
    ASSERT_TRUE(run(
        handle.get(), pump,
        [&](zel_PropertyAssignment& dialog) {
            clickControl(dialog, L"deleteassignment");
            afterNoChoice = dialog.pendingAssignments().size();
            chooseRow(dialog.assignedList(), 0);
            clickControl(dialog, L"deleteassignment");
            shown = rows(dialog.assignedList());
        },
        true));
    EXPECT_EQ(afterNoChoice, 2u);
    // A name that is no property of the lists is shown as itself.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].substr(shown[0].size() - 9), L"|-| OTHER");
    EXPECT_EQ(assignmentsOf(*handle), (Texts{"OTHER,P_type,0"}));
    EXPECT_EQ(assignmentsOf(zel_GraphicEntry(before, handle->manager(), nullptr)),
              (Texts{"NAME,P_name,1", "OTHER,P_type,0"}));
}

TEST_F(PropertyAssignmentTest, CancelLeavesTheCallersEntryAndNothingIsWritten)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryOf(pump, {"NAME,P_name,1"});
    ow_GraphicEntry* before = handle->entry();
    ASSERT_TRUE(run(
        handle.get(), pump,
        [&](zel_PropertyAssignment& dialog) {
            assign(dialog, "P_type", "NAME", 2);
            chooseRow(dialog.assignedList(), 0);
            clickControl(dialog, L"deleteassignment");
        },
        false));
    EXPECT_EQ(handle->entry(), before);
    EXPECT_EQ(assignmentsOf(*handle), (Texts{"NAME,P_name,1"}));
}

TEST_F(PropertyAssignmentTest, WithoutObjectOrEntryNothingIsShown)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryOf(pump, {});
    zel_GraphicEntry empty;
    zel_PropertyAssignment dialog;
    EXPECT_FALSE(dialog.edit(nullptr, pump, nullptr));
    EXPECT_FALSE(dialog.edit(handle.get(), nullptr, nullptr));
    EXPECT_FALSE(dialog.edit(&empty, pump, nullptr));
    EXPECT_EQ(dialog.loadedDialog(), nullptr);
}

// An object of the definition database may only be changed with the right
// to create accounts: OK is disabled, and even an OK that reaches the dialog
// writes nothing.
TEST_F(PropertyAssignmentTest, DefinitionObjectsNeedTheCreateAccountRight)
{
    auto* pattern = makeIn<zel_WorldObject>(definitions(), zel_String("ZEL-PUMP"), 2);
    std::unique_ptr<zel_GraphicEntry> handle = entryOf(pattern, {});
    ow_GraphicEntry* before = handle->entry();
    // A user without any basic right.
    ow_UserManager::instance()->setBasicRights(false, false, false, false, false, false, false, false, false, false,
                                               false, false, false);
    bool okEnabled = true;
    ASSERT_TRUE(run(
        handle.get(), pattern,
        [&](zel_PropertyAssignment& dialog) {
            okEnabled = dialog.okButton()->isEnabled();
            assign(dialog, "P_name", "NAME", 3);
            dialog.okPressed();
        },
        true));
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(handle->entry(), before);
    EXPECT_TRUE(assignmentsOf(*handle).empty());

    asAdministrator();
    ASSERT_TRUE(run(
        handle.get(), pattern,
        [&](zel_PropertyAssignment& dialog) {
            okEnabled = dialog.okButton()->isEnabled();
            assign(dialog, "P_name", "NAME", 3);
        },
        true));
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(assignmentsOf(*handle), (Texts{"NAME,P_name,3"}));
}

// With an object graphic the graphic takes the changed entry and the
// caller's handle stays as it was.
TEST_F(PropertyAssignmentTest, AGivenObjectGraphicTakesTheChangedEntry)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryOf(pump, {});
    ow_GraphicEntry* before = handle->entry();
    auto* graphic = makeIn<zel_XObjectGraphic>(project());
    graphic->setGraphicEntry(before);
    onDialog<zel_PropertyAssignment>(
        [&](zel_PropertyAssignment& dialog) {
            chooseRow(dialog.systemList(), 0);
            chooseRow(dialog.graphicList(), 0);
            clickControl(dialog, L"assignbutton");
        },
        true);
    zel_PropertyAssignment dialog;
    ASSERT_TRUE(dialog.edit(handle.get(), pump, graphic));
    EXPECT_EQ(handle->entry(), before);
    ASSERT_NE(graphic->graphicEntry(), nullptr);
    EXPECT_NE(graphic->graphicEntry(), before);
    const Texts stored = assignmentsOf(zel_GraphicEntry(graphic->graphicEntry(), handle->manager(), nullptr));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].substr(0, 5), "NAME,");
}

TEST_F(PropertyAssignmentTest, TheDefaultDatabaseIsPutBack)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryOf(pump, {});
    db->setDefaultDatabase(definitions());
    vc_String during;
    ASSERT_TRUE(run(
        handle.get(), pump, [&](zel_PropertyAssignment&) { during = db->defaultDatabaseName(); }, false));
    EXPECT_TRUE(db->sameDatabase(during, project())) << during.asChar();
    EXPECT_TRUE(db->sameDatabase(db->defaultDatabaseName(), definitions())) << db->defaultDatabaseName().asChar();
}

}  // namespace property_assignment_test_cpp
