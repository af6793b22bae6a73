#pragma once
// The information layer's tests: the database-layer test world (INI file,
// per-user values, project folder and error file of their own), the
// headless core with the virtual clock, the layer's language texts, the
// layout folder of the tests, and a main view whose questions a script
// answers.

#include "db_test_support.h"
#include "kit.h"
#include "ow_UserManager.h"
#include "project_test_support.h"
#include "ui_Core.h"
#include "ui_Presenter.h"
#include "zel_ErrorManager.h"
#include "zel_InfoObject.h"
#include "zel_InfoSystemManager.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class zel_ObjectManager;

namespace infotest {

// The tests' own layout files and the layer's layouts.
std::string testLayouts();
std::string layerLayouts();
// The program's English language file (app/lang/ENGLISH.lng).
std::string englishLanguageFile();

class InfoTest : public dbtest::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Uses the layouts of folder from now on.
    void useLayouts(const std::string& folder);
    // The per-user value of a name (no section).
    std::wstring userValue(const std::wstring& name) const;
    void setUserValue(const std::wstring& name, const std::wstring& value);

    ui::Core& core = ui::Core::instance();
    std::unique_ptr<wintest::ScopedEnv> layouts;
    std::unique_ptr<zel_ErrorManager> errors;
    // The tests after this one find the user's rights as this one found them.
    std::shared_ptr<const ow_UserManager::RightsState> foundRights;
};

// The same on a stored project (the session open on the definition
// database), for the tests that show or change stored objects.
class InfoProjectTest : public projecttest::ProjectTest {
protected:
    void SetUp() override;
    void TearDown() override;

    ui::Core& core = ui::Core::instance();
    std::shared_ptr<const ow_UserManager::RightsState> foundRights;
};

// No object manager for its lifetime: none registered, and the definition
// database the commands would take one from names none (what a session
// whose definition database holds no object manager meets: a database
// that is not connected).
class NoObjectManagerScope {
public:
    NoObjectManagerScope();
    ~NoObjectManagerScope();
    NoObjectManagerScope(const NoObjectManagerScope&) = delete;
    NoObjectManagerScope& operator=(const NoObjectManagerScope&) = delete;

private:
    zel_ObjectManager* m_registered = nullptr;
    vc_String m_definitionDb;
};

// Registers a main view (an information system manager with our outside
// implementation on the core) for its lifetime.
class MainViewScope {
public:
    MainViewScope();
    ~MainViewScope();
    zel_InfoSystemManager& view() { return *m_view; }

private:
    std::unique_ptr<zel_InfoSystemManager> m_view;
};

// An information object that counts the calls of its hooks, in order.
class RecordingInfoObject : public zel_InfoObject {
public:
    RecordingInfoObject() : zel_InfoObject(nullptr) {}
    explicit RecordingInfoObject(VWindow* owner) : zel_InfoObject(owner) {}

    void applyValues() override { calls += "apply;"; }
    void fillControls() override { calls += "fill;"; }
    void sheet8Selected() override { calls += "sheet8;"; }

    std::string calls;
};

// A screen that only notes the file dialog's proposals (their initial
// paths) and cancels each dialog.
struct FileDialogProposals : ui::Presenter {
    void windowChanged(ui::Handle, ui::Change) override {}
    void timersChanged() override {}
    void wake() override {}
    void runModalLoop(ui::Handle) override {}
    void modalEnded(ui::Handle) override {}
    int messageBox(ui::Handle, const std::wstring&, const std::wstring&, std::uint32_t) override { return 1; }
    bool chooseFile(ui::Handle, const ui::FileChoice& choice, std::wstring&) override
    {
        proposals.push_back(choice.initialPath);
        return false;
    }
    std::vector<std::wstring> proposals;
};

// A menu as text, one line per item: separators "--", disabled items
// with "(off)" after their label, checked ones with "(on)", and the items of
// a submenu below it, each indented by two blanks more.
std::vector<std::string> menuLines(const VMenu& menu, const std::string& indent = "");

// The screen as far as a wait dialog goes: the top-level windows shown over
// an owner, the texts their controls take (a text repeated at once counted
// once), whether they go again, and the file a file dialog is answered with
// (none: cancelled).
class WaitWatch : public ui::Presenter {
public:
    explicit WaitWatch(ui::Handle owner) : m_owner(owner) {}
    void windowChanged(ui::Handle window, ui::Change what) override
    {
        if (what == ui::Change::Destroyed) {
            if (std::find(opened.begin(), opened.end(), window) != opened.end())
                closed.push_back(window);
            return;
        }
        const ui::WindowInfo* info = ui::Core::instance().info(window);
        if (info == nullptr)
            return;
        if (info->topLevel && info->parent == m_owner && info->visible &&
            std::find(opened.begin(), opened.end(), window) == opened.end())
            opened.push_back(window);
        if (what == ui::Change::Text && std::find(opened.begin(), opened.end(), info->parent) != opened.end() &&
            (texts.empty() || texts.back() != info->text))
            texts.push_back(info->text);
    }
    void timersChanged() override {}
    void wake() override {}
    // A modal dialog runs on the script's steps, as it does without a screen.
    void runModalLoop(ui::Handle dialog) override
    {
        ui::Core& core = ui::Core::instance();
        while (!core.isModalEnded(dialog)) {
            if (core.processMessages() > 0)
                continue;
            if (core.script().empty())
                return;
            ui::Script::Step step = core.script().take();
            if (step.action)
                step.action();
        }
    }
    void modalEnded(ui::Handle) override {}
    int messageBox(ui::Handle, const std::wstring&, const std::wstring&, std::uint32_t) override { return 0; }
    bool chooseFile(ui::Handle, const ui::FileChoice&, std::wstring& path) override
    {
        if (!file)
            return false;
        path = *file;
        return true;
    }
    // The texts shown that are among those given, in the order shown.
    std::vector<std::wstring> shownOf(const std::vector<std::wstring>& wanted) const
    {
        std::vector<std::wstring> seen;
        for (const std::wstring& text : texts)
            if (std::find(wanted.begin(), wanted.end(), text) != wanted.end())
                seen.push_back(text);
        return seen;
    }

    std::vector<ui::Handle> opened;
    std::vector<ui::Handle> closed;
    std::vector<std::wstring> texts;
    std::optional<std::wstring> file;

private:
    ui::Handle m_owner;
};

}  // namespace infotest
