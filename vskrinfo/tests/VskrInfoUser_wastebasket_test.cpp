// The waste basket as a user of the information program reaches it (its own
// start-up, real keys and clicks): an object deleted in the table beside the
// tree lies in the project database's waste basket; Edit > Waste basket
// opens a tree window on it with the delete pool and the object below it;
// the pool's popup recovers the object where it was, and the basket's popup
// empties the basket.

#include "VskrInfoUser_run.h"

#include "ow_Database.h"
#include "ow_WasteBasket.h"
#include "vc_Collection.h"
#include "zel_MdiTreeDialog.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace vskrinfo_user_wastebasket_test {

using namespace vskrinfo_user;

// The object the case deletes, and the owner it hung below.
zel_PropertyObject* g_deleted = nullptr;
zel_PropertyObject* g_owner = nullptr;

// The tree window on the waste basket, when one is open.
zel_MdiTreeDialog* basketWindow(World& world)
{
    if (world.view == nullptr)
        return nullptr;
    for (zel_MdiTreeDialog* window : world.view->treeWindows()) {
        const zel_PropertyObject* root = window->rootObject();
        if (root != nullptr && typeid(*root) == typeid(ow_WasteBasket))
            return window;
    }
    return nullptr;
}

std::vector<zel_PropertyObject*> below(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> subs;
    if (object != nullptr)
        object->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    std::vector<zel_PropertyObject*> list;
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        list.push_back(subs.at(i));
    return list;
}

bool holds(const std::vector<zel_PropertyObject*>& list, zel_PropertyObject* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

// The first row of the table beside the tree deleted from its popup,
// confirmed in the question.
Case deleteTheFirstRow(const char* name)
{
    Case c;
    c.name = name;
    c.via = Via::TableContext;
    c.popupChoice = L"TEXT_DELETE";
    c.confirm = true;
    c.expected = [] { return std::string("dialog:DeleteQuestion"); };
    c.before = [](World& world) {
        world.view->activateChild(world.tree());
        zel_TableView* table = world.tree()->tableView();
        g_deleted = table != nullptr ? table->rowObject(0) : nullptr;
        vc_Collection<zel_PropertyObject> owners;
        if (g_deleted != nullptr)
            g_deleted->collectMajorObjects(owners, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        g_owner = owners.count() > 0 ? owners.at(0) : nullptr;
    };
    c.effect = [](World&) {
        if (g_deleted == nullptr || g_owner == nullptr)
            return std::string("the table's first row has no object with an owner");
        return g_deleted->isDeleted() ? std::string() : std::string("the object was not deleted");
    };
    return c;
}

// A right click on a row of the basket's window (the basket itself, or
// the first pool below it), its entry then taken.
Case basketPopup(const char* name, bool onThePool, const wchar_t* entry, std::function<std::string(World&)> effect)
{
    Case c;
    c.name = name;
    c.via = Via::Run;
    c.popupPath = {entry};
    c.expected = [] { return std::string("popup:*"); };
    c.run = [onThePool](World& world) {
        zel_MdiTreeDialog* window = basketWindow(world);
        QTreeView* tree = window != nullptr ? vskrinfo_test::treeViewOf(window->treeView()) : nullptr;
        if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
            return;
        world.view->activateChild(window);
        QModelIndex row = tree->model()->index(0, 0);
        if (onThePool) {
            tree->expand(row);
            if (tree->model()->rowCount(row) == 0)
                return;
            row = tree->model()->index(0, 0, row);
        }
        tree->scrollTo(row);
        rightClickAt(tree->viewport(), tree->visualRect(row).center());
    };
    c.effect = std::move(effect);
    return c;
}

std::vector<Case> basketCases()
{
    std::vector<Case> cases;
    cases.push_back(deleteTheFirstRow("Table: the first row deleted"));
    {
        Case c = menu("Edit > Waste basket", {L"MENU_EDIT", L"MENU_SHOWWASTEBASKET"}, nullptr);
        c.effect = [](World& world) {
            zel_MdiTreeDialog* window = basketWindow(world);
            if (window == nullptr)
                return std::string("no window on the waste basket");
            if (window->rootObject() != theDatabase().wasteBasket(theDatabase().projectDbName()))
                return std::string("the window's basket is not the project database's");
            const std::vector<zel_PropertyObject*> pools = below(window->rootObject());
            if (pools.size() != 1)
                return "the basket holds " + std::to_string(pools.size()) + " pools";
            if (!holds(below(pools.front()), g_deleted))
                return std::string("the pool does not show the deleted object");
            QTreeView* tree = vskrinfo_test::treeViewOf(window->treeView());
            if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() != 1)
                return std::string("the window shows no basket");
            // The basket's row says what it is; it has no name of its own.
            const QString text = tree->model()->index(0, 0).data().toString();
            return text == shown(L"WasteBasket") ? std::string() : "the basket's row reads '" + utf8(text) + "'";
        };
        // The user opens the basket's row: the tree fills it as it opens.
        c.after = [](World& world) {
            zel_MdiTreeDialog* window = basketWindow(world);
            QTreeView* tree = window != nullptr ? vskrinfo_test::treeViewOf(window->treeView()) : nullptr;
            if (tree != nullptr && tree->model() != nullptr && tree->model()->rowCount() > 0)
                tree->expand(tree->model()->index(0, 0));
        };
        cases.push_back(c);
    }
    cases.push_back(
        basketPopup("Waste basket window: the pool's popup, Recover objects", true, L"MENU_RECOVER", [](World& world) {
            if (g_deleted == nullptr || g_deleted->isDeleted())
                return std::string("the object is still deleted");
            if (!holds(below(g_owner), g_deleted))
                return std::string("the object is not below its owner again");
            zel_MdiTreeDialog* window = basketWindow(world);
            if (window == nullptr || !below(window->rootObject()).empty())
                return std::string("the pool is still in the basket");
            QTreeView* tree = vskrinfo_test::treeViewOf(window->treeView());
            const QModelIndex basket =
                tree != nullptr && tree->model() != nullptr ? tree->model()->index(0, 0) : QModelIndex();
            return basket.isValid() && tree->model()->rowCount(basket) == 0
                       ? std::string()
                       : std::string("the basket's tree still shows the pool");
        }));
    cases.push_back(deleteTheFirstRow("Table: the first row deleted once more"));
    cases.push_back(basketPopup(
        "Waste basket window: the basket's popup, Empty waste basket", false, L"MENU_EMPTY_TRASH", [](World& world) {
            zel_MdiTreeDialog* window = basketWindow(world);
            if (window == nullptr)
                return std::string("the basket's window is gone");
            if (!below(window->rootObject()).empty())
                return std::string("the basket still holds pools");
            // Its tree no longer shows a pool.
            QTreeView* tree = vskrinfo_test::treeViewOf(window->treeView());
            const QModelIndex basket =
                tree != nullptr && tree->model() != nullptr ? tree->model()->index(0, 0) : QModelIndex();
            return basket.isValid() && tree->model()->rowCount(basket) == 0
                       ? std::string()
                       : std::string("the basket's tree still shows a pool");
        }));
    return cases;
}

class InfoWasteBasketTest : public InfoUserRun {};

TEST_F(InfoWasteBasketTest, ADeletedObjectIsRecoveredFromTheWasteBasketWindow)
{
    makeDemo(12);
    const std::vector<Case> cases = basketCases();
    expectWalked(run(cases), cases);
}
const WalkedTableRegistration kBasket({"InfoWasteBasketTest.ADeletedObjectIsRecoveredFromTheWasteBasketWindow",
                                       basketCases});

}  // namespace vskrinfo_user_wastebasket_test
