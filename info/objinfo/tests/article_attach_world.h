#pragma once
// The article-attaching tests' world: the plant-object world with a main
// view whose questions a script answers (and which records what it was
// asked), a command system that records the commands it is handed, the
// layouts of the layer, and a project and configuration folder of the
// test's own.

#include "world_object_test_world.h"

#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_WorldObjectUtil.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_InfoSystemManager.h"

#include <cstdarg>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace articleattachtest {

class ScriptedView : public zel_InfoSystemManager {
public:
    ScriptedView() : zel_InfoSystemManager(false) {}

    int messageBoxButtonsWithCheck(const wchar_t* text, const wchar_t* title, const wchar_t*, const wchar_t*,
                                   const wchar_t* button3, const wchar_t* checkText) override
    {
        asked.push_back(std::wstring(title) + L"|" + text + L"|" + (button3 != nullptr ? L"3" : L"2") + L"|" +
                        (checkText != nullptr ? checkText : L"-"));
        return next();
    }
    int askWithButtons(bool threeButtons, const wchar_t* title, const wchar_t*, const wchar_t*, const wchar_t*,
                       const wchar_t* format, const zel_MessageArgs&) override
    {
        asked.push_back(std::wstring(title) + L"|" + format + L"|" + (threeButtons ? L"3" : L"2"));
        return next();
    }
    bool askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* format, const zel_MessageArgs&) override
    {
        asked.push_back(std::wstring(caption) + L"|" + format + L"|" + (defaultYes ? L"yes" : L"no"));
        return next() == 1;
    }

    // The answers in turn; 0 (nothing shown) once they are used up.
    std::deque<int> answers;
    std::vector<std::wstring> asked;

private:
    int next()
    {
        if (answers.empty())
            return 0;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class RecordingCommands : public VirtualCmdSystem {
public:
    bool runCommand(const char* className, zel_PropertyObject*, vc_Collection<zel_PropertyObject>* objects) override
    {
        std::vector<zel_PropertyObject*> handed;
        for (std::uint32_t i = 0; objects != nullptr && i < objects->count(); ++i)
            handed.push_back(objects->at(i));
        ran.push_back({className, handed});
        return true;
    }
    std::vector<std::pair<std::string, std::vector<zel_PropertyObject*>>> ran;
};

// The console lines that the error manager was given; those shown to the
// user (its message output, a box in the program) also in shown.
class ConsoleLines : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override
    {
        lines.emplace_back(text);
        shown.emplace_back(text);
    }
    void showFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        vc_String text;
        text.formatV(format, args);
        va_end(args);
        lines.push_back(text.wstr());
    }
    std::vector<std::wstring> lines;
    std::vector<std::wstring> shown;
};

class ArticleAttachTest : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        folder = dir.file("article_attach");
        elsewhere = dir.file("elsewhere");
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(elsewhere);
        setVariable("VRF_PATH", infotest::layerLayouts());
        // Made after the user-interface core was reset.
        viewHolder = std::make_unique<ScriptedView>();
        giu_GuiContext::instance().setMainView(viewHolder.get());
        ow_GlobalContext::instance().setCmdSystem(&commands);
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&console);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        ow_GlobalContext::instance().setCmdSystem(nullptr);
        giu_GuiContext::instance().setMainView(nullptr);
        viewHolder.reset();
        settings.clear();
        WorldObjectInfoTest::TearDown();
    }

    // A setting for the rest of the test, before the INI file's (the latest
    // setting of a name wins).
    void setVariable(const char* name, const std::string& value)
    {
        settings.push_back(std::make_unique<vc_EnvironmentScope>(vc_String(name), vc_String(value.c_str())));
    }
    void writeFile(const std::string& name, const std::string& bytes)
    {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string readFile(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static std::wstring value(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).wstr();
    }
    static void set(zel_PropertyObject* object, const wchar_t* name, const wchar_t* text)
    {
        object->setPropertyText(vc_String(name), vc_String(text), false);
    }

    std::string file(const std::string& name) const { return folder + "/" + name; }
    // The project folder and the configuration folder are this folder.
    void useFolder()
    {
        setVariable("PRJ_PATH", folder);
        setVariable("GLOBAL_CFG_PATH", folder);
    }

    // The project and configuration folder, and a folder beside it.
    std::string folder;
    std::string elsewhere;
    std::unique_ptr<ScriptedView> viewHolder;
    ScriptedView& view() { return *viewHolder; }
    RecordingCommands commands;
    ConsoleLines console;
    zel_ErrorManager* previousErrors = nullptr;
    ui::Core& core = ui::Core::instance();
    std::vector<std::unique_ptr<vc_EnvironmentScope>> settings;
};

}  // namespace articleattachtest
