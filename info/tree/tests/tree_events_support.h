#pragma once
// What the tests of the tree view's events and commands add to the tree
// world: an object manager in the context, a clipboard manager, a main view
// whose questions a script answers, an error manager that keeps the
// messages shown, the points of nodes for the mouse, and the keyboard's
// modifiers.

#include "tree_test_world.h"

// The popup commands' test doubles of the messages and the main view.
#include "../../popup/tests/workflow_commands_world.h"

#include "PClass.h"
#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ui_Core.h"
#include "zel_ClipBoardManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_ObjectManager.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace treeevents {

constexpr int kLeftButton = 0x01;
// The links a paste or drop makes: the object manager's rules give
// structure or composite links.
constexpr int kLinked = ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE;

using wfcmdtest::ShownMessages;

// The popup commands' scripted main view, which also answers yes/no
// questions (yes), keeps them and the error boxes, and records the objects
// it was asked to edit.
class ScriptedView : public popuptest::ScriptedView {
public:
    bool askYesNoDefaultNo(const wchar_t*, const wchar_t* format, const zel_MessageArgs&) override
    {
        questions.push_back(format);
        return yes;
    }
    int errorBoxCaption(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs&) override
    {
        errorBoxes.push_back(std::wstring(caption) + L"|" + format);
        return 1;
    }
    bool editObject(zel_PropertyObject* object, int, int) override
    {
        edited.push_back(object);
        return false;
    }
    // The user's pick in the object manager: the objects of picked.
    void objectManager(vc_Collection<zel_PropertyObject>* result, const vc_String& typeCode, const zel_UcTokenString&,
                       bool flag1, zel_PropertyObject*, bool) override
    {
        pickRequests.push_back(std::wstring(typeCode.asWChar()) + (flag1 ? L"|several" : L"|one"));
        for (zel_PropertyObject* object : picked)
            result->append(object);
    }
    std::vector<zel_PropertyObject*> picked;
    std::vector<std::wstring> pickRequests;
    std::vector<std::wstring> questions;
    std::vector<std::wstring> errorBoxes;
    std::vector<zel_PropertyObject*> edited;
    bool yes = false;
};

class EventWorld : public treetest::TreeWorld {
protected:
    void SetUp() override
    {
        TreeWorld::SetUp();
        ow_GlobalContext& context = ow_GlobalContext::instance();
        previousErrors = context.errorManager();
        context.setErrorManager(&messages);
        if (context.objectManager() == nullptr) {
            context.setObjectManager(new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager);
            ownObjectManager = true;
        }
        if (context.clipBoardManager() == nullptr) {
            context.setClipBoardManager(new (PClassObject<zel_ClipBoardManager>::Pointer()) zel_ClipBoardManager);
            ownClipBoards = true;
        }
        giu_GuiContext::instance().setMainView(&mainView);
        // Shown, so that the core hands the views the user's input.
        host->show();
    }
    void TearDown() override
    {
        for (int key : {kLeftButton, ui::kKeyControl, ui::kKeyShift, ui::kKeyMenu})
            ui::Core::instance().setKeyDown(key, false);
        giu_GuiContext::instance().setMainView(nullptr);
        giu_GuiContext::instance().setTransferSource(nullptr);
        giu_GuiContext::instance().setAppMode(0);
        ow_UserManager::instance()->restoreDefaultRights();
        ow_KernelState::instance().setReadOnly(false);
        ow_GlobalContext& context = ow_GlobalContext::instance();
        if (ownObjectManager)
            context.setObjectManager(nullptr);
        if (ownClipBoards)
            context.setClipBoardManager(nullptr);
        context.setErrorManager(previousErrors);
        TreeWorld::TearDown();
    }

    // A point on the node of the object (made visible first); fails the
    // test when the object is not shown.
    std::pair<int, int> pointOf(zel_TreeView* view, zel_PropertyObject* object)
    {
        zel_TreeControl* control = view->treeControl();
        EXPECT_NE(control, nullptr);
        if (control == nullptr)
            return {-1, -1};
        const zel_TreeHandle handle = control->handleOfObject(object);
        EXPECT_NE(handle, 0u) << treetest::narrow(object->name());
        ui::TreeNodes& nodes = control->nodes();
        nodes.ensureVisible(handle);
        const ui::TreeMetrics& m = nodes.metrics();
        return {(nodes.depth(handle) + 1) * m.indent + 1, nodes.rowInView(handle) * m.rowHeight + m.rowHeight / 2};
    }
    void holdKeys(std::initializer_list<int> keys, bool down = true)
    {
        for (int key : keys)
            ui::Core::instance().setKeyDown(key, down);
    }
    // The mouse on the tree control, as the core delivers it: press on an
    // object, move to another with the button held, release there.
    void press(zel_TreeView* view, zel_PropertyObject* object)
    {
        const auto at = pointOf(view, object);
        holdKeys({kLeftButton});
        EXPECT_TRUE(ui::Core::instance().leftButtonDown(view->treeControl()->handle(), at.first, at.second));
    }
    void moveTo(zel_TreeView* view, zel_PropertyObject* object)
    {
        const auto at = pointOf(view, object);
        EXPECT_TRUE(ui::Core::instance().mouseMove(view->treeControl()->handle(), at.first, at.second));
    }
    void release(zel_TreeView* view, zel_PropertyObject* object)
    {
        const auto at = pointOf(view, object);
        holdKeys({kLeftButton}, false);
        EXPECT_TRUE(ui::Core::instance().leftButtonUp(view->treeControl()->handle(), at.first, at.second));
    }
    void dragAndDrop(zel_TreeView* view, zel_PropertyObject* from, zel_PropertyObject* to)
    {
        press(view, from);
        moveTo(view, to);
        release(view, to);
    }
    static bool holds(zel_PropertyObject* parent, zel_PropertyObject* child, int kind)
    {
        vc_Collection<zel_PropertyObject> subs;
        parent->collectSubObjects(subs, kind, zel_TypeNumberList(), zel_TypeNumberList());
        return subs.indexOf(child) >= 0;
    }
    static int subCount(zel_PropertyObject* parent, int kind)
    {
        vc_Collection<zel_PropertyObject> subs;
        parent->collectSubObjects(subs, kind, zel_TypeNumberList(), zel_TypeNumberList());
        return static_cast<int>(subs.count());
    }
    // Refuses the current user every right on the types without an account.
    static void refuseTypeRights() { ow_UserManager::instance()->setDefaultRightsReadOnly(); }
    bool shown(const wchar_t* key) const
    {
        for (const std::wstring& text : messages.shown)
            if (text.find(key) != std::wstring::npos)
                return true;
        return false;
    }

    ShownMessages messages;
    ScriptedView mainView;
    zel_ErrorManager* previousErrors = nullptr;
    bool ownObjectManager = false;
    bool ownClipBoards = false;
};

}  // namespace treeevents
