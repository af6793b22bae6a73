#pragma once
// The world of the drawing commands' tests: the stored plant objects of the
// not-placed world with object graphics in two drawings whose files are on
// disk, a CAD host that records the calls of the highlight, zoom, open and
// close operations, the reports and messages caught, the program's end
// caught by the exit hook, and the editor and viewer played by the fake
// program, which writes its arguments to a file.
//
//   Area
//   +- Unit 1: Pump (graphic in "a.dwg"), Motor (graphic in "b.dwg")
//   +- Unit 2: Valve (graphic in "a.dwg" and one in "b.dwg")

#include "not_placed_world.h"

#include "SimulatedCadHost.h"
#include "cm_DrawingOpener.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "schema_fixture.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace hltest {

inline const auto kWholePath = SCHEMA_MEMBER(zel_Project, pUcWholePath);

inline std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The reports and messages, in order: "error TEXT" and "message TEXT".
class RecordingErrors : public zel_ErrorManager {
public:
    void report(const zel_UcString& text) override { events.push_back("error " + narrow(text.asWChar())); }
    void showMessage(const wchar_t* text) override { events.push_back("message " + narrow(text)); }
    // Whether one of the events starts with the kind and holds the word.
    bool has(const std::string& kind, const std::string& word) const
    {
        for (const std::string& e : events)
            if (e.rfind(kind + " ", 0) == 0 && e.find(word) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> events;
};

// The simulated host, with the operations of showing and opening drawings
// logged in its call log as well.
class RecordingHost : public SimulatedCadHost {
public:
    // With a zoom answer set, the zoom and pan answer it (the host's view stays); without one the
    // simulated host's view follows them.
    int zoomToHandles(const vc_Collection<zel_UcString>& handles) override
    {
        if (!zoomAnswer)
            return SimulatedCadHost::zoomToHandles(handles);
        logged("zoomToHandles", joined(handles));
        return *zoomAnswer;
    }
    int panToHandles(const vc_Collection<zel_UcString>& handles) override
    {
        if (!zoomAnswer)
            return SimulatedCadHost::panToHandles(handles);
        logged("panToHandles", joined(handles));
        return *zoomAnswer;
    }
    int panToObject(zel_PropertyObject* object) override
    {
        if (!zoomAnswer)
            return SimulatedCadHost::panToObject(object);
        logged("panToObject", handleOf(object));
        return *zoomAnswer;
    }
    int zoomToObjectScaled(zel_PropertyObject* object, double factor) override
    {
        if (failZoom) {
            logged("zoomToObjectScaled", handleOf(object) + " " + std::to_string(static_cast<int>(factor)));
            throw std::runtime_error("the host failed");
        }
        if (!zoomAnswer)
            return SimulatedCadHost::zoomToObjectScaled(object, factor);
        logged("zoomToObjectScaled", handleOf(object) + " " + std::to_string(static_cast<int>(factor)));
        return *zoomAnswer;
    }
    // The lock of the host's interface in the call log too: its place among the view changes shows.
    void lockHostInterface() override
    {
        SimulatedCadHost::lockHostInterface();
        logged("lockHostInterface", "");
    }
    void unlockHostInterface() override
    {
        SimulatedCadHost::unlockHostInterface();
        logged("unlockHostInterface", "");
    }
    bool openDrawingWithStartup(zel_CadDrawing* drawing, const zel_UcString& command) override
    {
        logged("openDrawingWithStartup", narrow(drawing->name().asWChar()) + "|" + narrow(command.asWChar()) + "|");
        return openAnswer;
    }
    void sendRequest(const zel_UcTokenString& request) override
    {
        std::string words;
        for (int i = 0; i < request.wordNumber(); ++i)
            words += (i != 0 ? "|" : "") + narrow(request.word(i).asWChar());
        logged("sendRequest", words);
    }
    void sessionClosing() override
    {
        logged("sessionClosing", "");
        if (onSessionClosing)
            onSessionClosing();
    }

    // The calls whose operation is one of the names, in order.
    std::vector<std::string> only(const std::vector<std::string>& names) const
    {
        std::vector<std::string> out;
        for (const std::string& line : calls())
            for (const std::string& name : names)
                if (line == name || line.rfind(name + " ", 0) == 0)
                    out.push_back(line);
        return out;
    }

    std::optional<int> zoomAnswer;
    bool openAnswer = true;
    bool failZoom = false;
    std::function<void()> onSessionClosing;

private:
    void logged(const std::string& operation, const std::string& rest) { call(operation, rest); }
    static std::string joined(const vc_Collection<zel_UcString>& handles)
    {
        std::string out;
        for (std::uint32_t i = 0; i < handles.count(); ++i)
            out += (i != 0 ? ";" : "") + narrow(handles.at(i)->asWChar());
        return out.empty() ? "-" : out;
    }
    static std::string handleOf(zel_PropertyObject* object)
    {
        auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object);
        return graphic != nullptr ? graphic->getHandles().asChar() : "?";
    }
};

class HighlightWorld : public nptest::NotPlacedWorld {
protected:
    void SetUp() override
    {
        NotPlacedWorld::SetUp();
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&reports);
        cm_DrawingOpener::setExitHook([this](int code) { exits.push_back(code); });
        previousMode = vc_Environment::setMultiUser(vc_NoMultiUser);
        // A drawing's file lies in its project's folder.
        plantProject = makeIn<zel_Project>(project());
        plantProject->*kWholePath = zel_UcString(L"Plant");
        other = makeIn<zel_CadDrawing>(project());
        for (zel_CadDrawing* d : {drawing, other})
            plantProject->addWorldObject(d);
        drawing->setName(zel_UcString(L"a.dwg"));
        other->setName(zel_UcString(L"b.dwg"));
        pathA = onDisk(drawing);
        pathB = onDisk(other);
        for (zel_WorldObject* o : {pump, motor, valve}) {
            giveEntry(o, twoD);
        }
        pumpGraphic = graphicIn(pump, drawing, L"P1");
        motorGraphic = graphicIn(motor, other, L"M1");
        valveGraphicA = graphicIn(valve, drawing, L"V1");
        valveGraphicB = graphicIn(valve, other, L"V2");
        setVariable("DWG_EDITOR", std::nullopt);
        setVariable("DWG_EDITOR_ARGUMENT", std::nullopt);
        setVariable("DWG_VIEWER", std::nullopt);
        setVariable("VISIO_EDITOR", std::nullopt);
    }
    void TearDown() override
    {
        withHost(false);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        cm_DrawingOpener::setExitHook({});
        vc_Environment::setMultiUser(previousMode);
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        // Newest first: each restores what the one before it had set.
        while (!env.empty())
            env.pop_back();
        NotPlacedWorld::TearDown();
    }

    static std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
    // The drawing's file made on disk; its path there.
    static std::string diskPath(zel_CadDrawing* d)
    {
        std::string path = narrow(d->name().asWChar());
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return path;
    }
    static std::string diskPathOf(const vc_String& path) { return narrow(path.wstr()); }
    static std::string onDisk(zel_CadDrawing* d)
    {
        const std::string path = diskPath(d);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "drawing";
        return path;
    }
    void setVariable(const char* name, const std::optional<std::string>& value)
    {
        env.push_back(std::make_unique<wintest::ScopedEnv>(name, value));
    }
    void withHost(bool on, int kind = 0)
    {
        if (on) {
            host.setKind(kind);
            host.attach();
        } else if (host.isAttached()) {
            host.detach();
        }
    }
    void current(zel_CadDrawing* d) { ow_GlobalContext::instance().setCurrentDrawing(d); }

    // A graphic of the object's 2D entry in the drawing, with the handle.
    zel_XObjectGraphic* graphicIn(zel_ObjectWithGraphic* owner, zel_CadDrawing* in, const wchar_t* handle)
    {
        zel_XObjectGraphic* graphic = giveGraphic(owner, twoD, false);
        if (graphic == nullptr)
            return nullptr;
        in->addXCadObject(graphic);
        graphic->addHandle(zel_UcString(handle));
        return graphic;
    }

    // The editor or viewer: the fake program writing its arguments to file.
    std::string fakeProgram(const std::string& record) const
    {
        return std::string(FAKE_PROGRAM) + " args-to " + record;
    }
    // The lines the fake program wrote ("[ARG]" each), once it has written
    // them (it runs on its own; empty after 2 s).
    static std::vector<std::string> recorded(const std::string& file)
    {
        for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::string text = readFile(file), line;
        for (char c : text) {
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        return lines;
    }

    std::string startUpBytes() const { return readFile(narrow(ow_FileUtil::startUpFilePath().wstr())); }
    static std::string loid(zel_PropertyObject* object) { return object->loidText().asChar(); }

    RecordingHost host;
    RecordingErrors reports;
    zel_ErrorManager* previousErrors = nullptr;
    std::vector<int> exits;
    vc_MultiUserType previousMode = vc_NoMultiUser;
    std::vector<std::unique_ptr<wintest::ScopedEnv>> env;
    std::string pathA;
    std::string pathB;
    zel_Project* plantProject = nullptr;
    zel_CadDrawing* other = nullptr;
    zel_XObjectGraphic* pumpGraphic = nullptr;
    zel_XObjectGraphic* motorGraphic = nullptr;
    zel_XObjectGraphic* valveGraphicA = nullptr;
    zel_XObjectGraphic* valveGraphicB = nullptr;
};

}  // namespace hltest
