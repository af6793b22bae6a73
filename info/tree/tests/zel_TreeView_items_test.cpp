// The tree view's copy through the clipboard shared by all clients and the
// table label of the list beside the tree, on the stored tree world.

#include "tree_events_support.h"

#include "PClass.h"
#include "PLink.h"
#include "forked_child.h"
#include "giu_PopupUtil.h"
#include "kit.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_StoredInstances.h"
#include "ui_Core.h"
#include "ui_Presenter.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "win_test_support.h"
#include "zel_ClipBoardManager.h"
#include "zel_TableLabel.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace zel_TreeView_items_test_cpp {

class SharedClipboardTest : public treeevents::EventWorld {
protected:
    zel_TreeView* viewSelecting(zel_PropertyObject* object)
    {
        zel_TreeView* view = buildView(treetest::kStructureTree, 4);
        EXPECT_NE(view->treeControl()->selectObject(object), 0u);
        return view;
    }
};

TEST_F(SharedClipboardTest, ASystemCopyConnectsTheClipboardDatabaseOnlyForTheCopy)
{
    const vc_String shared = db->clipboardDbName();
    ASSERT_FALSE(shared.isEmpty());
    ASSERT_TRUE(db->disconnectDatabase(shared));
    zel_ClipBoardManager* own = ow_GlobalContext::instance().clipBoardManager();
    zel_TreeView* view = viewSelecting(pump);

    EXPECT_TRUE(view->systemCopy());
    EXPECT_FALSE(db->isConnected(shared)) << "disconnected again after the copy";
    EXPECT_EQ(ow_GlobalContext::instance().clipBoardManager(), own) << "the session's clipboard is current again";

    ASSERT_TRUE(db->connectDatabase(shared));
    auto* stored = ow_firstStoredInstance<zel_ClipBoardManager>(shared.asAsciiChar());
    ASSERT_NE(stored, nullptr) << "the shared clipboard was made in the clipboard database";
    EXPECT_TRUE(view->systemCopy());
    EXPECT_TRUE(db->isConnected(shared)) << "connected before: stays connected";
    EXPECT_EQ(ow_firstStoredInstance<zel_ClipBoardManager>(shared.asAsciiChar()), stored)
        << "the stored one is used again, no second one made";
    EXPECT_EQ(ow_GlobalContext::instance().clipBoardManager(), own);
}

TEST_F(SharedClipboardTest, ASystemCopyWithoutSelectionCopiesNothing)
{
    ASSERT_TRUE(db->disconnectDatabase(db->clipboardDbName()));
    zel_TreeView* view = makeView();
    EXPECT_FALSE(view->systemCopy());
    EXPECT_FALSE(db->isConnected(db->clipboardDbName()));
}

// The activity's label goes to the list beside the tree: the list shows its
// columns, and the user's own label choice for the list is dropped first
// (else it would win over the chosen one).
TEST_F(SharedClipboardTest, TheTableLabelGoesToTheListBesideTheTree)
{
    zel_TreeView* view = buildView();
    EXPECT_EQ(view->applyTableLabel(vc_String(L"PUMPLIST")), 1) << "without a list too";
    for (const auto& [name, columns] :
         {std::pair<const wchar_t*, const char*>{L"PUMPLIST", "P_name:P_desc"}, {L"USER_MINE", "P_desc"}}) {
        auto* label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
        label->setName(zel_UcString(name));
        label->setTableProperties(zel_TokenString(columns, ":"));
        ASSERT_TRUE(pump->globalElements()->addTableLabel(label));
    }
    auto* list = new zel_TableView(VFrame{0, 0, 300, 200}, host.get(), 0, nullptr);
    vc_Collection<zel_PropertyObject> rows;
    rows.append(pump);
    list->setObjects(&rows, 0, false);
    vc_Environment::setRegUserVar(vc_String(), list->userLabelKey(), vc_String(L"USER_MINE"));
    view->setMenuContext(list);
    EXPECT_EQ(view->applyTableLabel(vc_String(L"PUMPLIST")), 1);
    EXPECT_EQ(std::string(list->columnProperties().asChar()), "P_name:P_desc");
    EXPECT_EQ(vc_Environment::getRegUserVar(vc_String(), list->userLabelKey()).wstr(), L"")
        << "the user's own choice is dropped";
    list->setObjects(nullptr, 0, false);
}

// A screen that notes where the kit shows its popup menus and chooses
// nothing.
class PopupPlaces : public ui::Presenter {
public:
    void windowChanged(ui::Handle, ui::Change) override {}
    void timersChanged() override {}
    void wake() override {}
    void runModalLoop(ui::Handle) override {}
    void modalEnded(ui::Handle) override {}
    int messageBox(ui::Handle, const std::wstring&, const std::wstring&, std::uint32_t) override { return 0; }
    int trackPopupMenu(ui::Handle, const std::vector<ui::MenuItem>&, int x, int y) override
    {
        places.emplace_back(x, y);
        return 0;
    }
    std::vector<std::pair<int, int>> places;
};

// A right click in the empty space of a tree inside a dialog opens the
// popup at the pointer: the dialog's origin on the screen counts, its
// owner's does not.
TEST_F(SharedClipboardTest, ThePopupOfATreeInADialogOpensAtThePointer)
{
    ui::Core& core = ui::Core::instance();
    PopupPlaces screen;
    core.setPresenter(&screen);
    VDialog owner(VFrame{300, 200, 800, 600}, nullptr, std::wstring(L"Owner"));
    VDialog dialog(VFrame{120, 90, 400, 500}, &owner, std::wstring(L"Dialog"));
    zel_UcTokenString text(treetest::kStructureTree, L";");
    auto* view = new zel_TreeView(VFrame{10, 20, 300, 400}, &dialog, project, &text);
    view->buildTree(1);
    view->rightButtonDown(5, 390);
    core.setPresenter(nullptr);
    ASSERT_EQ(screen.places.size(), 1u) << "one popup";
    EXPECT_EQ(screen.places[0], core.clientToScreen(view->handle(), 5, 390));
    const std::pair<int, int> dialogOrigin = core.clientToScreen(dialog.handle(), 0, 0);
    EXPECT_EQ(screen.places[0], std::make_pair(dialogOrigin.first + 10 + 5, dialogOrigin.second + 20 + 390));
    EXPECT_LT(screen.places[0].first, 300) << "the owner's position is not added";
}

// An activity chosen in the empty-space popup of the tree: its "Default"
// line's columns come to the list beside the tree; the same activity
// chosen again is dropped and changes no label.
TEST_F(SharedClipboardTest, AnActivityChosenInTheTreesPopupGivesItsLabelChoiceToTheList)
{
    wintest::TempDir files;
    std::filesystem::create_directories(files.file("cfg"));
    const vc_String folder(wintest::TempDir::widen(files.file("cfg")));
    vc_EnvironmentScope global(vc_String(L"GLOBAL_CFG_PATH"), folder);
    vc_EnvironmentScope site(vc_String(L"CONFIG_PATH"), folder);
    std::ofstream(files.file("cfg/work.cac"), std::ios::binary)
        << "#TABLELABELID;TABLELABELCONFIG\r\nDefault;P_name.120:P_type\r\n";
    giu_activeActivityFile = vc_String();

    zel_TreeView* view = buildView();
    auto* list = new zel_TableView(VFrame{0, 0, 300, 200}, host.get(), 0, nullptr);
    vc_Collection<zel_PropertyObject> rows;
    rows.append(pump);
    list->setObjects(&rows, 0, false);
    view->setMenuContext(list);
    giu_PopupUtil util;
    VPopupMenu menu;
    util.fillPopupMenu(view, 0, 0, &menu, nullptr);
    ASSERT_EQ(util.infoState(), 2) << "the popup of a tree view";
    VMenuItem chosen(L"work", {}, 0);
    util.onSelectActivity(chosen);
    // No label is named by the choice: the list falls back to "Default",
    // which now holds the activity's columns, as a table's list does.
    EXPECT_EQ(treetest::narrow(list->labelName()), "Default");
    EXPECT_EQ(std::string(list->columnProperties().asChar()), "P_name:P_type");
    util.onSelectActivity(chosen);
    EXPECT_TRUE(giu_activeActivityFile.isEmpty());
    EXPECT_EQ(std::string(list->columnProperties().asChar()), "P_name:P_type") << "dropping changes no label";
    list->setObjects(nullptr, 0, false);
}

// Multi-user mode 2: another client moves an object away from its owner;
// the other client is a child process forked while this one has no session.
class MultiUserRefreshTest : public treetest::TreeWorld {
protected:
    std::string extraIni() const override { return "MULTIUSER=2\n"; }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        TreeWorld::TearDown();
    }
    int shownCount(const wchar_t* key) const
    {
        int count = 0;
        for (const std::wstring& text : messages.shown)
            if (text.find(key) != std::wstring::npos)
                ++count;
        return count;
    }
    static bool holds(zel_PropertyObject* parent, zel_PropertyObject* child)
    {
        vc_Collection<zel_PropertyObject> subs;
        parent->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        return subs.indexOf(child) >= 0;
    }
    treeevents::ShownMessages messages;
};

TEST_F(MultiUserRefreshTest, AnObjectMovedByAnotherClientIsReportedAndItsOldOwnerRefreshed)
{
    // The refresh itself, and the left press on the object's node as the
    // core delivers it, which refreshes the same way.
    struct Road {
        const char* what;
        bool leftPress;
    };
    for (const Road road : {Road{"the refresh itself", false}, Road{"the left press", true}}) {
        SCOPED_TRACE(road.what);
        messages.shown.clear();
        ASSERT_EQ(vc_Environment::multiUser(), vc_MultiUserUpdate);
        const odb::Loid valveId = valve->getloid();
        const odb::Loid ownerId = unit2->getloid();
        const odb::Loid projectId = project->getloid();
        // The first road moved the valve away: the second gives it back first.
        if (!holds(unit2, valve))
            unit2->addSubObject(valve, ow_LinkKind::STRUCTURE);
        db->commit();
        db->closeSession(true);

        ow_Database* database = db;
        testsupport::Child child([=](testsupport::Child& self) {
            self.await('G');
            database->openSession();
            auto* owner = PLink::fromLoid(ownerId).as<zel_PropertyObject>();
            auto* moved = PLink::fromLoid(valveId).as<zel_PropertyObject>();
            if (owner == nullptr || moved == nullptr)
                ::_exit(4);
            owner->removeSubObject(moved, ow_LinkKind::STRUCTURE);
            database->commit();
            database->closeSession(true);
            self.tell('C');
        });
        ASSERT_TRUE(child.started());

        db->openSession();
        project = PLink::fromLoid(projectId).as<zel_Project>();
        valve = PLink::fromLoid(valveId).as<zel_WorldObject>();
        unit2 = PLink::fromLoid(ownerId).as<zel_WorldObject>();
        ASSERT_NE(valve, nullptr);
        ASSERT_NE(unit2, nullptr);
        ASSERT_TRUE(holds(unit2, valve));
        ow_GlobalContext::instance().setErrorManager(&messages);
        zel_TreeView* view = makeView(treetest::kStructureTree, project);
        view->buildTree(3);
        child.signal('G');
        ASSERT_TRUE(child.waitFor('C'));
        ASSERT_EQ(child.join(), 0);
        EXPECT_TRUE(holds(unit2, valve)) << "the objects in memory are those read before";

        if (road.leftPress) {
            host->show();
            zel_TreeControl* control = view->treeControl();
            ASSERT_NE(control, nullptr);
            const zel_TreeHandle handle = control->handleOfObject(valve);
            ASSERT_NE(handle, 0u);
            ui::TreeNodes& nodes = control->nodes();
            nodes.ensureVisible(handle);
            const ui::TreeMetrics& m = nodes.metrics();
            ui::Core& core = ui::Core::instance();
            const int x = (nodes.depth(handle) + 1) * m.indent + 1;
            const int y = nodes.rowInView(handle) * m.rowHeight + m.rowHeight / 2;
            core.leftButtonDown(control->handle(), x, y);
            core.leftButtonUp(control->handle(), x, y);
        } else {
            view->refreshFromDatabase(valve);
        }
        EXPECT_EQ(shownCount(L"INFO_OBJ_MOVED"), 1);
        EXPECT_EQ(shownCount(L"INFO_OBJ_DELETED"), 0);
        EXPECT_FALSE(holds(unit2, valve)) << "the old owner was read again";
        view->refreshFromDatabase(valve);
        EXPECT_EQ(shownCount(L"INFO_OBJ_MOVED"), 1) << "nothing changed since: no second report";
        ow_GlobalContext::instance().setErrorManager(nullptr);
    }
}

}  // namespace zel_TreeView_items_test_cpp
