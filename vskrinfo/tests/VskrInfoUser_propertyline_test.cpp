// The popup of a property row in the object dialog, walked as the user
// takes it: started as its main starts it over the demo, Tree > Edit
// object… on the picked object, a right click on the row of a property, an
// entry of its popup, then OK: the object stores the standard value, or the
// value is cleared and can be typed again, or the definition keeps the step
// list the user typed in the definition's dialog.

#include "VskrInfoUser_run.h"

#include "giu_PropertyDialogs_kit.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "zel_MdiTreeDialog.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableView.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vskrinfo_user_propertyline_test {

using namespace vskrinfo_user;

class InfoPropertyLineTest : public InfoUserRun {};

// The object the case edits and its property's definition.
struct Edited {
    zel_PropertyObject* object = nullptr;
    std::string rows;  // the properties the dialog listed, for a report
};
Edited g_edited;

ow_PropertyDefinition* definitionOf(zel_PropertyObject* object, const char* name)
{
    ow_PropertyManager* properties = object != nullptr ? object->propertyManager() : nullptr;
    return properties != nullptr ? properties->definition(name, zel_String(object->type().asChar())) : nullptr;
}

zel_TableView* dialogTable(zel_InfoObject& dialog)
{
    return kit_cast<zel_TableView>(dialog.findControl(vc_String(L"maintableview")));
}

// The row of the object dialog's table that shows the property; -1 while
// there is none.
int rowOfProperty(zel_InfoObject& dialog, const char* name)
{
    zel_TableView* table = dialogTable(dialog);
    auto* grid = table != nullptr ? qobject_cast<QTableView*>(vskrinfo_test::widgetOf(table->table())) : nullptr;
    if (grid == nullptr || grid->model() == nullptr)
        return -1;
    g_edited.rows.clear();
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        zel_PropertyObject* line = table->rowObject(row);
        if (line == nullptr)
            continue;
        const std::string helpName = line->getPropertyValue(L"P_helpname").copyAsUTF8();
        g_edited.rows += helpName + "|";
        if (helpName == name)
            return row;
    }
    return -1;
}

// Tree > Edit object… on the picked object, the property's row right
// clicked, the entry taken; then the dialog's OK (confirm) or its cancel.
Case onPropertyRow(const char* name, const char* property, const wchar_t* entry, bool confirm)
{
    Case c;
    c.name = name;
    c.via = Via::Menu;
    c.path = {L"MENU_TREE", L"MENU_OBJECTEDIT"};
    c.confirm = confirm;
    c.inDialog = [property](World&, zel_InfoObject& dialog) {
        const int row = rowOfProperty(dialog, property);
        return row >= 0 && rightClickPropertyRow(dialog, row);
    };
    c.dialogPopupPaths = {{entry}};
    c.expected = [] { return std::string("dialog:ZElHTObject"); };
    return c;
}

std::string valueOf(const char* property)
{
    return g_edited.object != nullptr
               ? g_edited.object->getPropertyValue(vc_String(property).wstr().c_str()).copyAsUTF8()
               : std::string("(no object)");
}

// The definition of the description has a standard value the demo's
// objects do not hold: the entry sets the object's value to it.
Case setToStandard()
{
    Case c = onPropertyRow("object dialog: description row > Set to standard value, OK", "P_DESCRIPTION",
                           L"MENU_SETTODEFAULTVALUE", true);
    c.before = [](World& world) {
        g_edited = Edited{};
        g_edited.object = world.tree() != nullptr ? world.tree()->currentObject() : nullptr;
        if (ow_PropertyDefinition* definition = definitionOf(g_edited.object, "P_DESCRIPTION"))
            definition->setStandardProperty(zel_UcString(L"Standard pump"), true);
    };
    c.stepShows = {{utf8(plain(shown(L"MENU_SETTODEFAULTVALUE"))), ""}};
    c.effect = [](World&) -> std::string {
        if (g_edited.object == nullptr)
            return "no object was picked";
        const std::string value = valueOf("P_DESCRIPTION");
        return value == "Standard pump" ? std::string()
                                        : "the description is '" + value + "' (rows: " + g_edited.rows + ")";
    };
    return c;
}

// The tag may be typed once: a stored tag is locked, the entry clears it
// and the object's tag can be typed again.
Case clearAndUnlock()
{
    static std::string before;
    Case c = onPropertyRow("object dialog: tag row (typed once) > Clear and unlock, OK", "P_TAG",
                           L"MENU_CLEARANDUNLOCKPROPERTY", true);
    c.before = [](World& world) {
        g_edited = Edited{};
        g_edited.object = world.tree() != nullptr ? world.tree()->currentObject() : nullptr;
        if (ow_PropertyDefinition* definition = definitionOf(g_edited.object, "P_TAG"))
            definition->setAccessType(ow_PropertyAccessType::EDITABLEONETIME);
        before = valueOf("P_TAG");
    };
    c.effect = [](World&) -> std::string {
        if (g_edited.object == nullptr)
            return "no object was picked";
        if (before.empty())
            return "the demo's object had no tag to clear (rows: " + g_edited.rows + ")";
        zel_OwnedProperty tag(g_edited.object, g_edited.object->getProperty(zel_UcString(L"P_TAG")));
        if (!tag)
            return "the object has no tag property";
        if (!tag->isEmpty())
            return "the tag is still '" + valueOf("P_TAG") + "'";
        if (tag->isReadOnly())
            return "the cleared tag is still locked";
        return std::string();
    };
    return c;
}

// The definition's dialog from the row: the user types a step list into
// its step field and presses OK; the definition keeps it.
Case editDefinition()
{
    Case c = onPropertyRow("object dialog: description row > Edit property, a step list typed, OK", "P_DESCRIPTION",
                           L"MENU_EDITPROPERTY", true);
    c.stepShows = {{utf8(plain(shown(L"MENU_EDITPROPERTY"))), "dialog:Propertyedit"}};
    static std::string typed;
    c.before = [](World& world) {
        g_edited = Edited{};
        g_edited.object = world.tree() != nullptr ? world.tree()->currentObject() : nullptr;
        typed = "the definition's dialog was not looked at";
    };
    // Looked at on each sight of a dialog: the object dialog's leave what
    // the definition's dialog found.
    c.inside = [](zel_InfoObject& dialog) -> std::string {
        if (dynamic_cast<giu_PropertyDialog*>(&dialog) == nullptr)
            return typed;
        QWidget* widget = vskrinfo_test::widgetOf(dialog.findControl(vc_String(L"step")));
        auto* line = qobject_cast<QLineEdit*>(widget);
        if (line == nullptr && widget != nullptr)
            line = widget->findChild<QLineEdit*>();
        if (line == nullptr)
            return typed = "the dialog has no step field";
        if (line->text() != QStringLiteral("Small:Large")) {
            line->setFocus();
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(line, QStringLiteral("Small:Large"));
        }
        return typed = std::string();
    };
    c.effect = [](World& world) -> std::string {
        if (!world.inside.empty())
            return world.inside;
        ow_PropertyDefinition* definition = definitionOf(g_edited.object, "P_DESCRIPTION");
        if (definition == nullptr)
            return "no definition of the description";
        const char* step = definition->step().asChar();
        const std::string kept = step != nullptr ? step : "";
        return kept == "Small:Large" ? std::string() : "the definition's step list is '" + kept + "'";
    };
    return c;
}

TEST_F(InfoPropertyLineTest, ThePropertyRowsPopupChangesWhatItsEntrySays)
{
    makeDemo(12);
    const std::vector<Case> cases{setToStandard(), clearAndUnlock(), editDefinition()};
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_propertyline_test
