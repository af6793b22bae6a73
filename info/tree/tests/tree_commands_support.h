#pragma once
// The world of the tree view's owner, wire and bulk commands: the tree
// world with the table dialog run by the core's script and a main view
// whose answers the test sets.

#include "tree_events_support.h"

#include "PClass.h"
#include "info_test_support.h"
#include "kit_Window.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_UserManager.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "zel_LangInterface.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace treecmds {

using treeevents::EventWorld;
using treeevents::kLinked;

// The main view whose yes/no answer the test sets, keeping the questions.
class AnsweringView : public treeevents::ScriptedView {
public:
    bool askYesNo(bool, const wchar_t*, const wchar_t* format, const zel_MessageArgs&) override
    {
        asked.push_back(format);
        return answer;
    }
    int askWithButtons(bool, const wchar_t*, const wchar_t* button1, const wchar_t* button2, const wchar_t*,
                       const wchar_t* format, const zel_MessageArgs& args) override
    {
        std::wstring line = std::wstring(button1) + L"|" + button2 + L"|" + format;
        for (const zel_MessageArgs::Arg& arg : args.values())
            line += L"|" + arg.text;
        asked.push_back(line);
        return button;
    }
    std::vector<std::wstring> asked;
    bool answer = false;
    int button = 2;
};

class TreeCommandWorld : public EventWorld {
protected:
    void SetUp() override
    {
        EventWorld::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        // The commands run for an administrator unless a test says otherwise.
        ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
    }
    void TearDown() override
    {
        layouts.reset();
        EventWorld::TearDown();
    }
    static std::wstring text(const wchar_t* key) { return zel_LangInterface::langStr(vc_String(key)).wstr(); }
    // The property's definition for the type, with its unit.
    void define(const char* name, const char* type, const wchar_t* unit)
    {
        auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String(name), zel_String(type));
        definition->setUcUnit(zel_UcString(unit));
        ASSERT_TRUE(db->accessData(db->definitionDbName())->propertyManager->addDefinition(definition));
    }
    zel_TreeView* selecting(zel_PropertyObject* object)
    {
        zel_TreeView* view = buildView(treetest::kStructureTree, 3);
        EXPECT_NE(view->treeControl()->selectObject(object), 0u) << treetest::narrow(object->name());
        return view;
    }
    // The next table dialog the command opens: what it lists, then act on
    // it, then OK or cancel.
    void answerTable(bool ok, std::function<void(zel_TableDialog&)> act = {})
    {
        ui::Core& core = ui::Core::instance();
        core.script().then([this, ok, act, &core] {
            auto* dialog = dynamic_cast<zel_TableDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            listed.clear();
            zel_TableView* rows = dialog->tableView();
            for (int row = 0; row < rows->rowCount(); ++row)
                listed.push_back(rows->rowObject(row));
            shownTitle = dialog->text();
            if (act)
                act(*dialog);
            core.click(ok ? dialog->okButton()->handle() : dialog->cancelButton()->handle());
        });
    }
    static std::wstring value(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).wstr();
    }
    static void set(zel_PropertyObject* object, const char* name, const wchar_t* text)
    {
        object->setPropertyText(vc_String(name), vc_String(text), false);
    }
    // A temporary folder of the user's own as the environment's (the lists
    // for the CAD host go there), for the scope of the answer.
    std::unique_ptr<wintest::ScopedEnv> ownTempFolder()
    {
        std::filesystem::create_directories(dir.file("tmp"));
        std::filesystem::permissions(dir.file("tmp"), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        return std::make_unique<wintest::ScopedEnv>("TEMP_PATH", dir.file("tmp"));
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;
    std::vector<zel_PropertyObject*> listed;
    std::wstring shownTitle;
};

}  // namespace treecmds
