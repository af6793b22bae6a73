#pragma once
// The world of the CAD-drawing information object's tests: the document
// world of the plant-object tests with a drawing or document stored in the
// project database, a CAD host and entity interface that record what they
// are asked, a document manager with one status, a main view whose
// questions a script answers, and recording doubles of the link opener and
// of the file utility's program start and exit.

#include "object_commands_world.h"

#include "CadEntityInterface.h"
#include "giu_FileViewer.h"
#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "win_test_support.h"
#include "zel_CadDrawing.h"
#include "zel_CadDrawingInfo.h"
#include "zel_DocuManager.h"
#include "zel_InfoSystemManager.h"
#include "zel_XCadEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace drawinginfotest {

using objtest::Lines;

class RecordingHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    bool isDrawingOpen(const zel_UcString& path, int) override
    {
        return !openPath.empty() && std::wstring(path.asWChar()) == openPath;
    }
    int runCommandList(const zel_UcString& commands) override
    {
        commandLists.emplace_back(commands.asWChar());
        return 1;
    }
    std::wstring openPath;
    std::vector<std::wstring> commandLists;
};

class RecordingEntities : public CadEntityInterface {
public:
    int getScaleFactors(const zel_UcString&, double&, double&, double&) override { return 0; }
    int getRotation(const zel_UcString&, zel_Angle&) override { return 0; }
    int getInsertionPoint(const zel_UcString&, zel_Point&) override { return 0; }
    int getAssignAreas(const zel_UcString&, vc_Collection<zel_PolyLine>&, vc_Collection<zel_XAssignArea>&) override
    {
        return 0;
    }
    void linkEntity(const zel_UcString& handle, zel_XCadObject*) override { linked.emplace_back(handle.asWChar()); }
    std::vector<std::wstring> linked;
};

// One status for every document; records the calls in order.
class StatusDocuManager : public zel_DocuManager {
public:
    int initSystem(zel_InfoManager*) override { return available ? 1 : 0; }
    int status(zel_PropertyObject*) override { return answer; }
    int checkOut(zel_PropertyObject*) override { return call("checkOut"); }
    int readValues(zel_PropertyObject*) override { return call("readValues"); }
    int call(const std::string& name)
    {
        calls += name + ";";
        return 1;
    }
    bool available = false;
    int answer = 0;
    std::string calls;
};

// The main view as a script: yes/no answers in order (then no), error
// boxes and questions recorded as "caption|text".
class ScriptedView : public zel_InfoSystemManager {
public:
    ScriptedView() : zel_InfoSystemManager(false) {}
    bool askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* format, const zel_MessageArgs&) override
    {
        questions.push_back(std::wstring(defaultYes ? L"yes|" : L"no|") + caption + L"|" + format);
        if (answers.empty())
            return false;
        const bool yes = answers.front();
        answers.erase(answers.begin());
        return yes;
    }
    int errorBoxCaption(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs&) override
    {
        errors.push_back(std::wstring(caption) + L"|" + format);
        return 1;
    }
    // The main window of another user interface, when one is set.
    std::uintptr_t mfcWindowHandle() override { return mfcHandle; }
    std::vector<bool> answers;
    std::vector<std::wstring> questions;
    std::vector<std::wstring> errors;
    std::uintptr_t mfcHandle = 0;
};

class RecordingOpener : public zel_CadDrawingInfo::LinkOpener {
public:
    bool open(const std::vector<std::wstring>& args) override
    {
        opened.push_back(args);
        return true;
    }
    std::vector<std::vector<std::wstring>> opened;
};

// The programs the file utility starts (its desktop opener's too), and its
// leaving, recorded.
class RecordingStarter : public ow_FileUtil::Starter, public ow_FileUtil::DesktopOpener, public ow_FileUtil::Leaver {
public:
    bool start(const std::vector<std::wstring>& args, bool) override
    {
        started.push_back(args);
        events += "start;";
        return true;
    }
    bool open(const std::vector<std::wstring>& args, const std::wstring&) override { return start(args, false); }
    void closeSession() override { events += "close;"; }
    void exitProgram() override { events += "exit;"; }
    std::vector<std::vector<std::wstring>> started;
    std::string events;
};

class DrawingInfoTest : public objectcommandstest::ObjectCommandsWorld {
protected:
    void SetUp() override
    {
        ObjectCommandsWorld::SetUp();
        zel_DocuManager::install(&docs);
        giu_GuiContext::instance().setMainView(&view);
        zel_CadDrawingInfo::installLinkOpener(&opener);
        ow_FileUtil::installStarter(&programs);
        ow_FileUtil::installDesktopOpener(&programs);
        ow_FileUtil::installLeaver(&programs);
    }
    void TearDown() override
    {
        ow_FileUtil::installLeaver(nullptr);
        giu_FileViewer::installAsDesktopOpener();
        ow_FileUtil::installStarter(nullptr);
        zel_CadDrawingInfo::installLinkOpener(nullptr);
        giu_GuiContext::instance().setMainView(nullptr);
        zel_DocuManager::install(nullptr);
        ow_KernelState::instance().setReadOnly(false);
        ow_UtilityContext::instance().setCadApplication(nullptr);
        ow_UtilityContext::instance().setCadEntityInterface(nullptr);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        // The latest setting of a name first, so that each gives back what it found.
        while (!env.empty())
            env.pop_back();
        ObjectCommandsWorld::TearDown();
    }

    zel_CadDrawing* drawing(const wchar_t* file = L"Plan.dwg")
    {
        auto* made = makeIn<zel_CadDrawing>(project());
        set(made, "P_filename", file);
        made->setFileName(zel_UcString(file));
        return made;
    }
    void withHost(int kind)
    {
        host.setHostKind(kind);
        ow_UtilityContext::instance().setCadApplication(&host);
    }
    void setVariable(const char* name, const char* value)
    {
        env.push_back(std::make_unique<wintest::ScopedEnv>(name, std::string(value)));
    }
    // The drawing's popup, as the lines of its entries.
    Lines popup(zel_PropertyObject* shown)
    {
        zel_CadDrawingInfo info;
        info.attachObject(shown);
        VPopupMenu menu;
        info.showPopupMenu(0, 0, &menu, 0);
        return infotest::menuLines(menu);
    }
    // The popup's lines up to the first that the plant-object entries add.
    static Lines own(const Lines& lines, std::size_t count)
    {
        return Lines(lines.begin(), lines.begin() + std::min(count, lines.size()));
    }

    StatusDocuManager docs;
    ScriptedView view;
    RecordingOpener opener;
    RecordingStarter programs;
    RecordingHost host;
    RecordingEntities entities;
    std::vector<std::unique_ptr<wintest::ScopedEnv>> env;
};

}  // namespace drawinginfotest
