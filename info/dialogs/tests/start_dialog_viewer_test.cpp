// The viewer window: the viewer of the file's extension shows the current
// object's file (the first viewer that announced it wins), a viewer losing
// the window is cleared first, the position is kept per user, and the
// viewers the settings name are programs given the file as one argument.

#include "info_test_support.h"
#include "zel_ViewerInfo.h"

#include "PClass.h"
#include "kit.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace start_dialog_viewer_test {

std::vector<std::string> g_log;

class RecordingViewer : public ViewerObject {
public:
    RecordingViewer(std::string name, std::string extensions, bool usable)
        : m_name(std::move(name)), m_extensions(std::move(extensions)), m_usable(usable)
    {}
    bool initialize() override { return m_usable; }
    void terminate() override { g_log.push_back(m_name + " terminate"); }
    std::string fileExtensions() override { return m_extensions; }
    void releaseWindow(ui::Handle) override { g_log.push_back(m_name + " release"); }
    void windowResized(ui::Handle) override { g_log.push_back(m_name + " resized"); }
    void showFile(ui::Handle, const std::wstring& path) override
    {
        g_log.push_back(m_name + " show " + std::filesystem::path(path).filename().string());
    }

private:
    std::string m_name, m_extensions;
    bool m_usable;
};

std::vector<std::unique_ptr<ViewerObject>> threeViewers()
{
    std::vector<std::unique_ptr<ViewerObject>> viewers;
    viewers.push_back(std::make_unique<RecordingViewer>("A", ".PDF;.TXT", true));
    viewers.push_back(std::make_unique<RecordingViewer>("refused", ".DWG", false));
    viewers.push_back(std::make_unique<RecordingViewer>("B", ".PDF;.DWG", true));
    return viewers;
}

class ViewerInfoTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        zel_LangInterface::clear();
        zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str()));
        ::setenv("VRF_PATH", infotest::layerLayouts().c_str(), 1);
        g_log.clear();
        zel_ViewerInfo::setModuleSource(&threeViewers);
    }
    void TearDown() override
    {
        zel_ViewerInfo::setModuleSource(nullptr);
        ::unsetenv("VRF_PATH");
        InfoProjectTest::TearDown();
    }
    zel_PropertyObject* object(const char* type, const wchar_t* property, const std::string& file)
    {
        auto* made = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject();
        made->setType(type);
        made->setPropertyText(vc_String(property), vc_String(file.c_str()), false);
        return made;
    }
    std::string existing(const std::string& name)
    {
        const std::string path = dir.file(name);
        dbtest::writeBytes(path, "content");
        return path;
    }
};

TEST_F(ViewerInfoTest, TheFirstViewerOfAnExtensionShowsTheFileAndALosingViewerIsClearedFirst)
{
    zel_PropertyObject* drawing = object("CadDrawing", L"P_name", existing("plan.pdf"));
    zel_PropertyObject* report = object("ZEL-REPO", L"P_filename", existing("list.dwg"));
    zel_PropertyObject* plain = object("Pump", L"P_name", existing("pump.pdf"));
    zel_PropertyObject* gone = object("VCS-REVI", L"P_filename", dir.file("missing.pdf"));
    zel_ViewerInfo viewer;
    EXPECT_EQ(viewer.moduleCount(), 2u) << "a viewer that refuses is left out";
    EXPECT_EQ(viewer.open(drawing), drawing);
    EXPECT_EQ(viewer.text(), L"Viewer [plan.pdf]");
    viewer.showObject(drawing);
    viewer.showObject(report);
    viewer.showObject(plain);
    EXPECT_EQ(viewer.currentObject(), nullptr);
    EXPECT_EQ(viewer.text(), L"Viewer");
    ow_GlobalContext::instance().setApplicationName(zel_String("Halvard"));
    viewer.showObject(gone);
    ow_GlobalContext::instance().setApplicationName(zel_String("notdefined"));
    EXPECT_EQ(viewer.text(), L"Viewer") << "a missing file in the project manager: nothing shown";
    EXPECT_EQ(viewer.currentViewer(), nullptr);
    // The missing file: its viewer is taken, then cleared.
    const std::vector<std::string> expected = {"A show plan.pdf", "A show ", "B show list.dwg", "B show ", "A show "};
    EXPECT_EQ(g_log, expected);

    g_log.clear();
    viewer.unloadModules();
    const std::vector<std::string> unloaded = {"B release", "A release", "A release", "A terminate", "B terminate"};
    EXPECT_EQ(g_log, unloaded) << "told once per extension in the map's order, then ended in loading order";
    EXPECT_EQ(viewer.viewerFor(vc_String(L".pdf")), nullptr);
}

TEST_F(ViewerInfoTest, TheStoredPositionPlacesTheWindowWhenItFitsTheDesktop)
{
    ui::Core::instance().setScreens({ui::Rect{0, 0, 1280, 800}});
    struct Case {
        const wchar_t* stored;
        bool placed;  // at the stored frame; else centred (when centred) or left where it was
        bool centred;
    };
    const Case cases[] = {
        {L"10;20;300;200", true, false},
        {L"10;20;0;200", false, false},
        {L"-50;20;300;200", false, true},
        {L"1200;700;300;200", false, true},
        {L"", false, false},
    };
    for (const Case& c : cases) {
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_VIEWER_POS"), vc_String(c.stored));
        zel_ViewerInfo viewer;
        viewer.loadDialog(vc_String(L"igendlgc.vrf"), vc_String(L"HLV_Viewer"));
        const VFrame before = viewer.frame();
        viewer.open(nullptr);
        const VFrame after = viewer.frame();
        const std::string what = vc_String(c.stored).copyAsUTF8();
        if (c.placed) {
            EXPECT_EQ(after.x, 10) << what;
            EXPECT_EQ(after.width, 300) << what;
        } else if (c.centred) {
            EXPECT_EQ(after.x, 640 - before.width / 2) << what;
            EXPECT_EQ(after.y, std::max(0, 400 - before.height / 2)) << what;
            EXPECT_EQ(after.width, before.width) << what;
        } else {
            EXPECT_EQ(after.x, before.x) << what;
            EXPECT_EQ(after.width, before.width) << what;
        }
        EXPECT_EQ(viewer.text(), L"Viewer");
    }
}

TEST_F(ViewerInfoTest, ClosingSavesThePositionAndTellsTheListener)
{
    struct Listener : zel_ViewerCloseListener {
        int told = 0;
        void viewerClosed() override { ++told; }
    } listener;
    zel_ViewerInfo viewer;
    viewer.open(nullptr);
    viewer.move(VFrame{30, 40, 500, 400});
    EXPECT_EQ(viewer.close(), 0) << "no listener: the window stays";
    EXPECT_EQ(vc_Environment::getRegUserVar(vc_String(), vc_String(L"LAST_VIEWER_POS")).wstr(), L"30;40;500;400");
    viewer.setCloseListener(&listener);
    EXPECT_EQ(viewer.close(), 1);
    EXPECT_EQ(listener.told, 1);
}

TEST_F(ViewerInfoTest, ConfiguredViewersAreProgramsGivenTheFileAsOneArgument)
{
    zel_ViewerInfo::setModuleSource(nullptr);
    const std::string script = dir.file("pdf viewer.sh");
    const std::string argv = dir.file("argv.txt");
    dbtest::writeBytes(script, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + argv + "'\n");
    ::chmod(script.c_str(), 0700);
    const std::string notProgram = existing("notes.txt");
    rewriteIni("VIEWER_MODULES=PDFVIEW;NOTPROGRAM;UNSET\n[PDFVIEW]\nPROGRAM=" + script +
               "\nEXTENSIONS=.PDF\n[NOTPROGRAM]\nPROGRAM=" + notProgram + "\nEXTENSIONS=.TXT\n");
    zel_ViewerInfo viewer;
    EXPECT_EQ(viewer.moduleCount(), 1u) << "a file that is no program, and no program, are left out";
    const std::string shown = existing("plan; rm x.pdf");
    viewer.open(object("CadDrawing", L"P_name", shown));
    for (int i = 0; i < 200 && !std::filesystem::exists(argv); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(dbtest::readBytes(argv), "[" + shown + "]\n");
}

}  // namespace start_dialog_viewer_test
