#pragma once
// The world of the general popup entries of plant objects: the stored
// project of the plant-object tests with the switches these entries read
// (session state, CAD host, link flag, settings), an installed document
// manager and catalogue selector, and a tree view as the popup's source.

#include "ErpInterface.h"
#include "giu_GuiContext.h"
#include "giu_PopupUtil.h"
#include "kit_Window.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "owu_IsometExport.h"
#include "win_test_support.h"
#include "zel_CatalogSelector.h"
#include "zel_DocuManager.h"
#include "zel_Project.h"
#include "zel_XCadEvent.h"

#include "world_object_test_world.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plantobjectpopuptest {

using objtest::Lines;

// Stands for the tree views: the popup builder knows them by class name.
class zel_TreeView : public VWindow {
    V_CLASS(zel_TreeView)
public:
    zel_TreeView() = default;
};

class CadHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
};

// A document manager that answers one status for every document.
class FakeDocuManager : public zel_DocuManager {
public:
    int initSystem(zel_InfoManager*) override { return available ? 1 : 0; }
    int status(zel_PropertyObject*) override { return answer; }
    bool available = true;
    int answer = 0;
};

class FakeSelector : public zel_CatalogSelector {
public:
    bool isSelectorAvailable(const vc_String& name) override
    {
        asked = name;
        return available;
    }
    bool available = true;
    vc_String asked;
};

class PlantObjectPopupTest : public objtest::WorldObjectInfoTest {
protected:
    void TearDown() override
    {
        while (!env.empty())
            env.pop_back();
        ow_KernelState::instance().setReadOnly(false);
        ow_UtilityContext::instance().setCadApplication(nullptr);
        ow_UtilityContext::instance().setLinkMode(0);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        zel_DocuManager::install(nullptr);
        zel_CatalogSelector::install(nullptr);
        builder.setWindow(nullptr);
        zel_WorldObjectInfo::forgetRequisitionSettings();
        ErpInterface::forgetCustomCommands();
        owu_IsometExport::forgetVazSwitch();
        WorldObjectInfoTest::TearDown();
    }

    // A configuration variable for the rest of the test (the latest
    // setting of a name wins).
    void setVariable(const char* name, const std::optional<std::string>& value)
    {
        env.push_back(std::make_unique<wintest::ScopedEnv>(name, value));
    }
    void readOnly(bool on) { ow_KernelState::instance().setReadOnly(on); }
    void withCadHost(bool on) { ow_UtilityContext::instance().setCadApplication(on ? &host : nullptr); }
    zel_PropertyObject* currentProject()
    {
        if (shownProject == nullptr)
            shownProject = stored<zel_Project>("Project");
        ow_GlobalContext::instance().setCurrentProject(shownProject, false);
        return shownProject;
    }
    // The popup built by `builder` for a tree view of the main view.
    void fromTree()
    {
        if (!view)
            view = std::make_unique<infotest::MainViewScope>();
        builder.setWindow(&tree);
    }
    template <class T>
    T* stored(const char* type)
    {
        T* made = makeIn<T>(project());
        made->setType(type);
        return made;
    }

    std::vector<std::unique_ptr<wintest::ScopedEnv>> env;
    CadHost host;
    zel_TreeView tree;
    // The popup builder that makes the information objects of the popups.
    giu_PopupUtil builder;
    std::unique_ptr<infotest::MainViewScope> view;
    zel_PropertyObject* shownProject = nullptr;
};

}  // namespace plantobjectpopuptest
