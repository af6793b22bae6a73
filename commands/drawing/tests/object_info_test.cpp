// The object information and data commands: the objects at the host's point
// handed to the information manager, and the object editor opened for the
// object of an entity or of a LOID.

#include "cad_message_world.h"

#include "CmdSystem.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ui_Core.h"
#include "zel_CmdInterpreter.h"
#include "zel_InfoManager.h"
#include "zel_InfoObject.h"
#include "zel_InfoSystemManager.h"
#include "zel_ObjectDataCmd.h"
#include "zel_ObjectInfoCmd.h"
#include "zel_SelectProjectCmd.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"
#include "zel_XConnectionMarker.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace object_info_test_cpp {

using drawgtest::DrawGWorld;
using Lines = std::vector<std::string>;

// The main view: what it was asked to show or edit.
class RecordingView : public zel_InfoManager {
public:
    void showObjectsInfo(vc_Collection<zel_PropertyObject>* objects) override
    {
        shown.push_back("showObjectsInfo " + joined(nptest::names(*objects)));
    }
    bool editObject(zel_PropertyObject* object, int mode, int flags) override
    {
        shown.push_back("editObject " + nptest::narrow(object->name()) + " " + std::to_string(mode) + " " +
                        std::to_string(flags));
        return true;
    }
    static std::string joined(const Lines& names)
    {
        std::string out;
        for (const std::string& n : names)
            out += (out.empty() ? "" : ",") + n;
        return out;
    }
    Lines shown;
};

class ObjectCommandsTest : public DrawGWorld {
protected:
    void SetUp() override
    {
        DrawGWorld::SetUp();
        giu_GuiContext::instance().setMainView(&view);
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(nullptr);
        DrawGWorld::TearDown();
    }
    static std::string narrowLoid(zel_PersistentObject* object)
    {
        return getDatabaseMgr()->getDatabase()->loidText(object).asChar();
    }
    static std::wstring loidOf(zel_PersistentObject* object)
    {
        const std::string text = narrowLoid(object);
        return std::wstring(text.begin(), text.end());
    }
    RecordingView view;
};

// ---- objects at a point --------------------------------------------------------------------------------

TEST_F(ObjectCommandsTest, ThePlantObjectsAtTheHostsPointAreShownOnceEach)
{
    withHost(true);
    // The graphics stand for their objects; a connection marker without an
    // object is no plant object with graphics.
    auto* marker = makeIn<zel_XConnectionMarker>(project());
    pick({pumpGraphic, pump, valveGraphic, marker});
    zel_ObjectInfoCmd command(static_cast<zel_CmdInterpreter*>(nullptr));
    EXPECT_EQ(drawgtest::pointText(command.point()), "(5,6,0)");
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(view.shown, (Lines{"showObjectsInfo Pump,Valve"}));
    EXPECT_GOLDEN("object_info.txt", host.transcript());
}

TEST_F(ObjectCommandsTest, NothingAtThePointOrNoMatchingObjectShowsNothing)
{
    struct Case {
        const char* what;
        int selectAnswer;
        bool pickMarker;
        int steps;  // counter after the run
    };
    for (const Case c : {Case{"nothing at the point", 0, false, 2}, Case{"only a marker", 1, true, 4}}) {
        SCOPED_TRACE(c.what);
        withHost(true);
        host.selectAtPointAnswer = c.selectAnswer;
        if (c.pickMarker)
            pick({makeIn<zel_XConnectionMarker>(project())});
        else
            pick({});
        zel_ObjectInfoCmd command(zel_Point(1, 1, 0));
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(command.stepCount(), c.steps);
        EXPECT_TRUE(view.shown.empty());
        withHost(false);
    }
    // Without a host the point stays at its initial value and the command ends.
    zel_ObjectInfoCmd noHost(static_cast<zel_CmdInterpreter*>(nullptr));
    EXPECT_EQ(drawgtest::pointText(noHost.point()), "(0,0,0)");
    EXPECT_EQ(noHost.run(), 1);
    EXPECT_TRUE(view.shown.empty());
}

// ---- the information shown by the main view ------------------------------------------------------------

// An outside tree dialog: the tree it hands out (or none) and the objects it
// was asked to show itself.
class OutsideTree : public zel_OutsideTreeDialog {
public:
    void showTree(zel_PropertyObject*, int, const wchar_t*) override {}
    zel_TreeView* treeView() override { return tree; }
    void showObject(zel_PropertyObject* object) override { shown.push_back(nptest::narrow(object->name())); }
    zel_TreeView* tree = nullptr;
    Lines shown;
};

// The objects at the host's point shown by the program's own main view: the
// project tree follows the first object, the host is handed it, and its
// information menu opens.
class ObjectInfoShownTest : public DrawGWorld {
protected:
    void SetUp() override
    {
        DrawGWorld::SetUp();
        CmdSystem::instance();
        manager = std::make_unique<zel_InfoSystemManager>(true);
        giu_GuiContext::instance().setMainView(manager.get());
    }
    void TearDown() override
    {
        if (zel_TreeDialog* window = CmdSystem::treeWindow()) {
            CmdSystem::setTreeWindow(nullptr);
            delete window;
        }
        CmdSystem::setOutsideTreeDialog(nullptr);
        giu_GuiContext::instance().setMainView(nullptr);
        manager.reset();
        DrawGWorld::TearDown();
    }
    // The project tree window that the command system holds, as the tree
    // command opens it (here over the area, whose tree definition the world
    // has), closed by the user once shown.
    zel_TreeDialog* openTreeWindow()
    {
        ui::Core& core = ui::Core::instance();
        core.script().then([&core] {
            if (auto* shown = dynamic_cast<zel_InfoObject*>(VWindow::fromHandle(core.topModal())))
                shown->close();
        });
        auto* window = new zel_TreeDialog(giu_GuiContext::instance().dialogParent());
        CmdSystem::setTreeWindow(window);
        window->loadTreeDialog(area);
        EXPECT_TRUE(core.script().empty()) << "the tree window was not shown";
        return window;
    }
    // The user picks the objects at a point of the drawing and asks for
    // their information; the menu that opens is closed. The host's calls
    // that hand it an object.
    Lines showAtPoint(const std::vector<zel_PersistentObject*>& objects)
    {
        withHost(true);
        host.pickedObjects.clear();
        for (zel_PersistentObject* object : objects)
            host.pickedObjects.append(object);
        host.clearCalls();
        ui::Core& core = ui::Core::instance();
        core.script().answer(0);
        zel_ObjectInfoCmd command(static_cast<zel_CmdInterpreter*>(nullptr));
        EXPECT_EQ(command.run(), 1);
        EXPECT_TRUE(core.script().empty()) << "no information menu was shown";
        core.script().clear();
        return host.only({"showObject"});
    }
    static zel_PropertyObject* selectedIn(zel_TreeDialog* window)
    {
        return window != nullptr && window->treeView() != nullptr ? window->treeView()->selectedObject() : nullptr;
    }
    std::unique_ptr<zel_InfoSystemManager> manager;
};

TEST_F(ObjectInfoShownTest, TheProjectTreeWindowSelectsTheFirstObjectAndTheHostIsHandedIt)
{
    zel_TreeDialog* window = openTreeWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->treeView(), nullptr);
    struct Case {
        const char* what;
        std::vector<zel_PersistentObject*> picked;
        zel_WorldObject* selected;
        Lines handed;
    };
    const Case cases[] = {
        {"one object", {valveGraphic}, valve, {"showObject Valve 1"}},
        {"several: the first", {pumpGraphic, valveGraphic}, pump, {"showObject Pump 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(showAtPoint(c.picked), c.handed);
        EXPECT_EQ(selectedIn(window), c.selected);
    }
}

TEST_F(ObjectInfoShownTest, WithoutATreeWindowTheOutsideTreeDialogSelectsOrShowsTheObject)
{
    // A loaded tree that the command system does not hold as its window.
    std::unique_ptr<zel_TreeDialog> loaded(openTreeWindow());
    CmdSystem::setTreeWindow(nullptr);
    ASSERT_NE(loaded, nullptr);
    struct Case {
        const char* what;
        bool outside;
        zel_TreeView* tree;
        zel_PropertyObject* selected;
        Lines shownByOutside;
    };
    const Case cases[] = {
        {"the outside dialog's tree selects it", true, loaded->treeView(), pump, {}},
        {"an outside dialog without a tree shows it", true, nullptr, nullptr, {"Pump"}},
        {"no tree at all", false, nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loaded->treeView()->showObject(valve);
        OutsideTree outside;
        outside.tree = c.tree;
        CmdSystem::setOutsideTreeDialog(c.outside ? static_cast<zel_OutsideTreeDialog*>(&outside) : nullptr);
        EXPECT_EQ(showAtPoint({pumpGraphic, valveGraphic}), (Lines{"showObject Pump 1"}));
        EXPECT_EQ(outside.shown, c.shownByOutside);
        EXPECT_EQ(selectedIn(loaded.get()), c.selected != nullptr ? c.selected : valve);
        CmdSystem::setOutsideTreeDialog(nullptr);
    }
}

// Without a host the command shows nothing (it asks the host for the
// objects); the main view asked directly still has the tree follow the
// object, and there is no host to hand it to.
TEST_F(ObjectInfoShownTest, WithoutAHostTheTreeStillFollowsTheObject)
{
    zel_TreeDialog* window = openTreeWindow();
    ASSERT_NE(window, nullptr);
    withHost(false);
    ui::Core& core = ui::Core::instance();
    core.script().then([] { ADD_FAILURE() << "the command showed something"; });
    zel_ObjectInfoCmd command(static_cast<zel_CmdInterpreter*>(nullptr));
    EXPECT_EQ(command.run(), 1);
    core.script().clear();
    EXPECT_NE(selectedIn(window), static_cast<zel_PropertyObject*>(motor));

    vc_Collection<zel_PropertyObject> objects;
    objects.append(motor);
    core.script().answer(0);
    manager->showObjectsInfo(&objects);
    EXPECT_TRUE(core.script().empty()) << "no information menu was shown";
    EXPECT_EQ(selectedIn(window), static_cast<zel_PropertyObject*>(motor));
    EXPECT_TRUE(host.only({"showObject"}).empty());
}

// ---- the object editor ----------------------------------------------------------------------------------

TEST_F(ObjectCommandsTest, TheEntityArgumentWinsOverTheLoidText)
{
    withHost(true);
    drawgtest::ScriptedHost::Answer entity;
    entity.status = 1;
    entity.entity.words[0] = 11;
    entity.entity.words[1] = 22;
    host.entityArgs = {entity};
    host.entityObject = motor;
    host.setCommandArguments({loidOf(pump)});
    zel_ObjectDataCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(view.shown, (Lines{"editObject Motor 0 0"}));
    EXPECT_GOLDEN("object_data_entity.txt", host.transcript());
}

TEST_F(ObjectCommandsTest, ALoidTextOpensOnlyAPlantObjectWithGraphics)
{
    auto* marker = makeIn<zel_XConnectionMarker>(project());
    struct Case {
        std::string text;
        Lines shown;
    };
    const Case cases[] = {
        {narrowLoid(pump), {"editObject Pump 0 0"}},
        {narrowLoid(marker), {}},
        {"0.0.0.0.0", {}},
        {"no loid at all", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        view.shown.clear();
        withHost(true);
        host.setCommandArguments({std::wstring(c.text.begin(), c.text.end())});
        zel_ObjectDataCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(view.shown, c.shown);
        withHost(false);
    }
    EXPECT_TRUE(reports.events.empty()) << reports.events.front();
}

TEST_F(ObjectCommandsTest, NoArgumentsOrNoHostOpenNothing)
{
    withHost(true);
    host.setCommandArguments({});
    zel_ObjectDataCmd noArguments;
    EXPECT_EQ(noArguments.run(), 1);
    EXPECT_EQ(host.calls(),
              (Lines{"startHostCommand", "getEntityArgument 1", "getStringArgument 1", "endHostCommand"}));
    withHost(false);
    zel_ObjectDataCmd noHost;
    EXPECT_EQ(noHost.run(), 1);
    EXPECT_TRUE(view.shown.empty());
}

TEST_F(ObjectCommandsTest, CopyingEitherCommandReportsAndGivesAnEmptyCommand)
{
    zel_CmdInterpreter interpreter;
    zel_ObjectInfoCmd info(zel_Point(3, 4, 5));
    zel_ObjectDataCmd data(&interpreter);
    zel_ObjectInfoCmd infoCopy(info);
    zel_ObjectDataCmd dataCopy(data);
    EXPECT_EQ(drawgtest::pointText(infoCopy.point()), "(0,0,0)");
    EXPECT_EQ(dataCopy.interpreter(), nullptr);
    EXPECT_EQ(reports.events.size(), 2u);
    EXPECT_TRUE(reports.has("zel_ObjectInfoCmd operator= not implemented"));
    EXPECT_TRUE(reports.has("zel_ObjectDataCmd operator= not implemented"));
}

}  // namespace object_info_test_cpp
