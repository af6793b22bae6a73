#include "zel_ViewerInfo.h"

#include "ProcessRunner.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "win_path.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

V_CLASS_DEFINE(zel_ViewerInfo, zel_InfoObject)

namespace zel_ViewerInfo_cpp {

std::vector<std::wstring> words(const std::wstring& text)
{
    std::vector<std::wstring> found;
    for (std::wstring word : vc_split(text, L';')) {
        word.erase(0, word.find_first_not_of(L' '));
        word.erase(word.find_last_not_of(L' ') + 1);
        if (!word.empty())
            found.push_back(word);
    }
    return found;
}

// A viewer program from the settings: each file it is to show is handed to
// a new run of the program as its one argument.
class ProgramViewer : public ViewerObject {
public:
    ProgramViewer(std::wstring program, std::string extensions)
        : m_program(std::move(program)), m_extensions(std::move(extensions))
    {}
    bool initialize() override
    {
        struct stat info {};
        const std::string path = win::ToOsPath(m_program);
        return !m_program.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
               ::access(path.c_str(), X_OK) == 0;
    }
    void terminate() override {}
    std::string fileExtensions() override { return m_extensions; }
    void releaseWindow(ui::Handle) override {}
    void windowResized(ui::Handle) override {}
    void showFile(ui::Handle, const std::wstring& path) override
    {
        if (path.empty())
            return;
        ProcessRunner runner;
        runner.runExternalProgram(std::vector<std::wstring>{m_program, win::ToNativePath(path)});
    }

private:
    std::wstring m_program;
    std::string m_extensions;
};

zel_ViewerInfo::ModuleSource g_source = nullptr;

}  // namespace zel_ViewerInfo_cpp

namespace zvi = zel_ViewerInfo_cpp;

zel_ViewerInfo::zel_ViewerInfo() : zel_InfoObject(nullptr)
{
    loadModules();
}

zel_ViewerInfo::zel_ViewerInfo(VWindow* owner) : zel_InfoObject(owner)
{
    loadModules();
}

zel_ViewerInfo::~zel_ViewerInfo()
{
    unloadModules();
    savePosition();
}

void zel_ViewerInfo::setModuleSource(ModuleSource source)
{
    zvi::g_source = source;
}

std::vector<std::unique_ptr<ViewerObject>> zel_ViewerInfo::configuredModules()
{
    std::vector<std::unique_ptr<ViewerObject>> modules;
    for (const std::wstring& section : zvi::words(settings::ViewerModules.text().wstr())) {
        const vc_String program = vc_Environment::getEntry(vc_String(section), vc_String(L"PROGRAM"));
        const vc_String extensions = vc_Environment::getEntry(vc_String(section), vc_String(L"EXTENSIONS"));
        modules.push_back(std::make_unique<zvi::ProgramViewer>(program.wstr(), extensions.copyAsUTF8()));
    }
    return modules;
}

ui::Handle zel_ViewerInfo::windowHandle() const
{
    return handle();
}

void zel_ViewerInfo::loadModules()
{
    giu_GuiContext::instance().beginBusy();
    std::vector<std::unique_ptr<ViewerObject>> offered =
        zvi::g_source != nullptr ? zvi::g_source() : configuredModules();
    for (std::unique_ptr<ViewerObject>& module : offered) {
        if (module == nullptr || !module->initialize())
            continue;
        ViewerObject* viewer = module.get();
        m_modules.push_back(std::move(module));
        const std::string announced = viewer->fileExtensions();
        for (const std::wstring& word : zvi::words(vc_String(announced.c_str()).wstr()))
            m_extensions.emplace(word, viewer);
    }
    m_currentViewer = nullptr;
    m_title = zel_LangInterface::langStr(L"TITLE_VIEWER");
    giu_GuiContext::instance().endBusy();
}

void zel_ViewerInfo::unloadModules()
{
    for (auto& [extension, viewer] : m_extensions)
        viewer->releaseWindow(windowHandle());
    for (std::unique_ptr<ViewerObject>& module : m_modules)
        module->terminate();
    m_extensions.clear();
    m_modules.clear();
    m_currentViewer = nullptr;
}

ViewerObject* zel_ViewerInfo::viewerFor(const vc_String& extension) const
{
    vc_String upper(extension);
    upper.toUpper();
    const auto found = m_extensions.find(upper.wstr());
    return found != m_extensions.end() ? found->second : nullptr;
}

zel_PropertyObject* zel_ViewerInfo::open(zel_PropertyObject* object)
{
    loadDialog(vc_String(L"igendlgc.vrf"), vc_String(L"HLV_Viewer"));
    const auto client = clientSize();
    fitNote(client.first, client.second);
    showObject(object);
    if (m_currentObject == nullptr)
        setText(m_title.wstr());
    const std::vector<std::wstring> stored =
        zvi::words(vc_Environment::getRegUserVar(vc_String(), vc_String(L"LAST_VIEWER_POS")).wstr());
    m_placedFromStore = false;
    if (stored.size() >= 4) {
        int value[4] = {};
        for (int i = 0; i < 4; ++i)
            value[i] = std::wcstol(stored[i].c_str(), nullptr, 10);
        VFrame placed{value[0], value[1], value[2], value[3]};
        if (placed.width != 0 && placed.height != 0) {
            const std::vector<ui::Rect>& screens = ui::Core::instance().screens();
            const ui::Rect desk = screens.empty() ? ui::Rect{0, 0, 1280, 800} : screens.front();
            if (placed.x < desk.x || placed.y < desk.y || placed.x + placed.width > desk.x + desk.width ||
                placed.y + placed.height > desk.y + desk.height) {
                const VFrame present = frame();
                placed = VFrame{std::max(0, desk.width / 2 - present.width / 2),
                                std::max(0, desk.height / 2 - present.height / 2), present.width, present.height};
            }
            move(placed);
            m_placedFromStore = true;
        }
    }
    return object;
}

void zel_ViewerInfo::clearViewer()
{
    if (m_currentViewer != nullptr)
        m_currentViewer->showFile(windowHandle(), std::wstring());
    m_currentViewer = nullptr;
}

namespace zel_ViewerInfo_cpp {

// The language text of the key with its "%s" filled.
std::wstring sentence(const wchar_t* key, const std::wstring& argument)
{
    std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr();
    if (const std::size_t at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, argument);
    return text;
}

}  // namespace zel_ViewerInfo_cpp

void zel_ViewerInfo::say(const std::wstring& why)
{
    // The window would be empty without it: the user learns why nothing is
    // shown; while a file is shown the line is hidden.
    VWindow* note = findControl(L"viewernote");
    if (note == nullptr)
        return;
    note->setText(why);
    if (why.empty())
        note->hide();
    else
        note->show();
}

void zel_ViewerInfo::showObject(zel_PropertyObject* object)
{
    if (object == nullptr) {
        if (m_currentViewer == nullptr)
            say(zel_LangInterface::langStr(L"TEXT_VIEWER_NOOBJECT").wstr());
        return;
    }
    if (object == m_currentObject)
        return;
    const std::string type = object->type().asChar();
    const std::wstring typeText = zel_LangInterface::langStr(vc_String(type.c_str())).wstr();
    const wchar_t* property = nullptr;
    if (type == "CadDrawing")
        property = L"P_name";
    else if (type == "ZEL-RDOC" || type == "VCS-REVI" || type == "ZEL-REPO")
        property = L"P_filename";
    std::wstring path;
    if (property != nullptr) {
        m_currentObject = object;
        path = object->getPropertyValue(property).wstr();
    } else {
        m_currentObject = nullptr;
    }
    if (path.empty()) {
        clearViewer();
        setText(m_title.wstr());
        say(property == nullptr ? zvi::sentence(L"TEXT_VIEWER_NOFILETYPE", typeText)
                                : zvi::sentence(L"TEXT_VIEWER_NOPATH", object->name().asWChar()));
        return;
    }
    const win::PathParts parts = win::SplitPath(path);
    ViewerObject* viewer = viewerFor(vc_String(parts.ext));
    if (viewer != m_currentViewer || viewer == nullptr) {
        clearViewer();
        if (viewer == nullptr) {
            setText(m_title.wstr());
            say(zvi::sentence(L"TEXT_VIEWER_NOMODULE", parts.ext.empty() ? parts.name : parts.ext));
            return;
        }
    }
    m_currentViewer = viewer;
    bool present = fileExists(vc_String(path));
    if (!present && ow_GlobalContext::instance().applicationName() != zel_String("Halvard")) {
        if (auto* document = dynamic_cast<ow_Document*>(object)) {
            giu_DocumentUtil util;
            present = util.readOutDocument(document, false, true) && fileExists(vc_String(path));
        }
    }
    if (!present) {
        setText(m_title.wstr());
        clearViewer();
        say(zvi::sentence(L"TEXT_VIEWER_NOTFOUND", path));
        return;
    }
    say(std::wstring());
    setText(m_title.wstr() + L" [" + parts.name + parts.ext + L"]");
    m_currentViewer->showFile(windowHandle(), path);
}

void zel_ViewerInfo::savePosition()
{
    const VFrame at = frame();
    if (at.width != 0 && at.height != 0)
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_VIEWER_POS"),
                                      vc_String(std::to_wstring(at.x) + L";" + std::to_wstring(at.y) + L";" +
                                                std::to_wstring(at.width) + L";" + std::to_wstring(at.height)));
}

int zel_ViewerInfo::close()
{
    savePosition();
    if (m_closeListener != nullptr) {
        m_closeListener->viewerClosed();
        return 1;
    }
    // The project tree window that owns the viewer deletes it through its
    // listener; without one the window stays.
    return 0;
}

void zel_ViewerInfo::closeAndUnload()
{
    unloadModules();
    savePosition();
}

void zel_ViewerInfo::fitNote(int width, int height)
{
    // The layout's line is as wide as the layout: in a narrower window its
    // sentence would run past the edge. The line takes the client area
    // within the margins, so that the wrapped sentence stays whole in sight.
    constexpr int kMargin = 16;
    if (VWindow* shade = findControl(L"viewershade"))
        shade->move(VFrame{0, 0, std::max(1, width), std::max(1, height)});
    if (VWindow* note = findControl(L"viewernote"))
        note->move(VFrame{kMargin, kMargin, std::max(1, width - 2 * kMargin), std::max(1, height - 2 * kMargin)});
}

int zel_ViewerInfo::sizeChanged(int width, int height)
{
    const int handled = zel_InfoObject::sizeChanged(width, height);
    fitNote(width, height);
    if (m_currentViewer != nullptr)
        m_currentViewer->windowResized(windowHandle());
    return handled;
}

void zel_ViewerInfo::reactivate()
{
    if (m_reactivateWindow == nullptr) {
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
            view->setFocus();
        return;
    }
    m_reactivateWindow->setFocus();
    m_reactivateWindow = nullptr;
}
