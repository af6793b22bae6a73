#pragma once
// The project information tests' world: the user-administration world with a
// stored project, the link and order types among the default objects, a
// recording console and helpers for the project's popup.

#include "user_admin_world.h"

#include "info_test_support.h"
#include "ow_KernelState.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_ProjectInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace projectinfotest {

class Console : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { messages.emplace_back(text); }
    void reportWarning(const wchar_t* text) override { warnings.emplace_back(text); }
    void reportFormatted(const wchar_t* format, ...) override { reports.emplace_back(format); }
    void beginWait(const wchar_t* title) override { progress.push_back(L"begin|" + std::wstring(title)); }
    void waitProgress(const wchar_t* text, int32_t count) override
    {
        progress.push_back(std::wstring(text) + L"|" + std::to_wstring(count));
    }
    void waitText(const wchar_t* text) override { progress.push_back(L"end|" + std::wstring(text)); }
    std::vector<std::wstring> messages;
    std::vector<std::wstring> warnings;
    std::vector<std::wstring> reports;
    std::vector<std::wstring> progress;
};

class ProjectInfoTest : public useradmintest::UserAdminTest {
protected:
    void SetUp() override
    {
        UserAdminTest::SetUp();
        for (const char* type : {"VCS-ULNK", "VCS-RLNK", "VCS-ORDR"})
            template_(type);
        prj = makeIn<zel_Project>(project());
        prj->setName(zel_UcString(L"Plant"));
        ow_GlobalContext::instance().setErrorManager(&console);
    }
    void TearDown() override
    {
        env.clear();
        ow_KernelState::instance().setReadOnly(false);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        ow_GlobalContext::instance().setErrorManager(nullptr);
        UserAdminTest::TearDown();
    }
    void setVariable(const char* name, const char* value)
    {
        env.push_back(std::make_unique<wintest::ScopedEnv>(name, std::string(value)));
    }
    objtest::Lines projectPopup()
    {
        zel_ProjectInfo info;
        info.setProject(prj);
        VPopupMenu menu;
        info.showPopupMenu(0, 0, &menu, 0);
        return infotest::menuLines(menu);
    }
    // Runs a command of the project's information object.
    void runOnProject(void (zel_ProjectInfo::*handler)(VMenuItem&), int datum = -1)
    {
        zel_ProjectInfo info;
        info.setProject(prj);
        VMenuItem item(L"entry", nullptr, datum);
        (info.*handler)(item);
    }

    zel_Project* prj = nullptr;
    Console console;
    std::vector<std::unique_ptr<wintest::ScopedEnv>> env;
};

}  // namespace projectinfotest
