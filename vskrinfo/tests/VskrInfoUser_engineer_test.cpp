// What the demo's engineer does with the workflow of a plant object, as the
// user takes it: a right click on the object's table row, Workflow > Check
// revision, the revision dialog with the sign it proposes, the revision
// forced (the demo's plants have not changed since they were made), OK; the
// object is then stamped as revised by the user today (a plant's type has no
// revision sign of its own to keep). The demo's user is the engineer the
// demo records (no administrator): the revision right is all the entry asks.

#include "VskrInfoUser_run.h"

#include "vc_Environment.h"
#include "zel_InfoObject.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vskrinfo_user_engineer_test {

using namespace vskrinfo_user;

class InfoEngineerWorkflowTest : public InfoUserRun {
protected:
    void SetUp() override
    {
        InfoUserRun::SetUp();
        makeDemo(12);
    }
};

// What the revision case noted on its way: the row's object and the sign
// the dialog proposed.
struct Noted {
    std::wstring name;
    std::wstring proposed;
    std::wstring stampedBy;
    std::wstring stampedOn;
};

std::wstring nameOf(zel_PropertyObject* object)
{
    return object != nullptr ? vc_String(object->name().asWChar()).wstr() : std::wstring();
}

bool isNamed(zel_PropertyObject* object, const std::string& type, const std::wstring& name)
{
    return typeOf(object) == type && nameOf(object) == name;
}

zel_PropertyObject* rowObjectNamed(World& world, const std::wstring& name)
{
    zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
    const int row = tableRowWhere(world, [&](zel_PropertyObject* object) { return isNamed(object, "ZEL-PLNT", name); });
    return table != nullptr && row >= 0 ? table->rowObject(row) : nullptr;
}

// A right click on the table's first plant row once the table shows one
// (it follows the tree's pick), tried for two seconds; its object noted.
void rightClickAPlantRow(World& world, const std::shared_ptr<Noted>& noted, int tries = 100)
{
    const int row = tableRowOfType(world, "ZEL-PLNT");
    if (row < 0 && tries > 1) {
        QTimer::singleShot(20, qApp, [&world, noted, tries] { rightClickAPlantRow(world, noted, tries - 1); });
        return;
    }
    zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
    if (zel_PropertyObject* object = table != nullptr && row >= 0 ? table->rowObject(row) : nullptr) {
        noted->name = nameOf(object);
        noted->stampedBy = object->getPropertyValue(L"P_lastobjrevisionuser").wstr();
        noted->stampedOn = object->getPropertyValue(L"P_lastobjrevisiondate").wstr();
    }
    rightClickTableRow(world, row);
}

Case checkRevision(const std::shared_ptr<Noted>& noted)
{
    Case c;
    c.name = "plant's table row: Workflow > Check revision, OK";
    c.via = Via::Run;
    c.popupPath = {L"MENU_WORKFLOW", L"MENU_CHECK_REV"};
    c.before = [](World& world) { pickTreeRowOfType(world, "Project"); };
    c.run = [noted](World& world) { rightClickAPlantRow(world, noted); };
    // The demo's plants have not changed since they were made: the user
    // forces the revision, then takes it with OK.
    // The box is ticked by a click on its mark, where a check box takes it.
    c.inDialog = [](World&, zel_InfoObject& dialog) {
        auto* force =
            qobject_cast<QAbstractButton*>(vskrinfo_test::widgetOf(dialog.findControl(vc_String(L"forcerev"))));
        if (force == nullptr || !force->isVisible())
            return false;
        QTest::mouseClick(force, Qt::LeftButton, Qt::NoModifier, QPoint(6, force->height() / 2));
        return force->isChecked();
    };
    c.dialogButton = L"okbutton";
    c.expected = [] { return std::string("dialog:CheckRevision"); };
    c.inside = [noted](zel_InfoObject& dialog) -> std::string {
        VWindow* sign = dialog.findControl(vc_String(L"REVISION"));
        if (sign == nullptr)
            return "the dialog has no revision sign";
        noted->proposed = sign->text();
        return noted->proposed.empty() ? "the dialog proposes no sign" : "";
    };
    c.effect = [noted](World& world) -> std::string {
        if (!world.inside.empty())
            return world.inside;
        zel_PropertyObject* object = rowObjectNamed(world, noted->name);
        if (object == nullptr)
            return "the plant's row is gone";
        const std::wstring user = object->getPropertyValue(L"P_lastobjrevisionuser").wstr();
        const std::wstring date = object->getPropertyValue(L"P_lastobjrevisiondate").wstr();
        if (!noted->stampedBy.empty() || !noted->stampedOn.empty())
            return "the plant had a revision before the case";
        if (user != vc_Environment::userName().wstr() || date.size() != 10)
            return "the plant's revision is stamped '" + utf8(QString::fromStdWString(user)) + "' on '" +
                   utf8(QString::fromStdWString(date)) + "', not by the user today";
        return "";
    };
    return c;
}

TEST_F(InfoEngineerWorkflowTest, TheEngineerChecksAPlantsRevisionAndTheObjectHoldsIt)
{
    auto noted = std::make_shared<Noted>();
    const std::vector<Case> cases = {checkRevision(noted)};
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_engineer_test
