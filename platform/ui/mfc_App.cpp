#include "mfc_App.h"

#include "ui_Resources.h"
#include "vc_Help.h"
#include "vc_Settings.h"
#include "win_process.h"
#include "zel_LangInterface.h"

#include <atomic>
#include <filesystem>
#include <system_error>

namespace {

std::atomic<CWinApp*> g_app{nullptr};
std::atomic<HINSTANCE> g_resources{nullptr};
std::atomic<const CRuntimeClass*> g_visualManager{nullptr};

}  // namespace

const CRuntimeClass CMFCVisualManagerWindows::classCRuntime = {"CMFCVisualManagerWindows"};

CWinApp::CWinApp(LPCTSTR appName) : m_appName(appName ? appName : L"")
{
    g_app.store(this);
}

CWinApp::~CWinApp()
{
    CWinApp* self = this;
    g_app.compare_exchange_strong(self, nullptr);
}

const AFX_MSGMAP* CWinApp::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{ui::MsgKind::None, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

HICON CWinApp::LoadIcon(UINT id) const
{
    HINSTANCE module = AfxGetResourceHandle();
    if (module == nullptr || !module->hasIcon(static_cast<int>(id)))
        return ui::IconId::None;
    return static_cast<ui::IconId>(id);
}

void CWinApp::OnHelp()
{
    const std::wstring file = vc_programHelpFile();
    std::error_code error;
    vc_String told;
    if (!std::filesystem::is_regular_file(std::filesystem::path(file), error)) {
        told.format(zel_LangInterface::langStr(vc_String(L"HELPFILE_NOT_FOUND")).asWChar(), vc_String(file));
        AfxMessageBox(told.asWChar());
        return;
    }
    // The opener as every configured program is read (vc_commandWords: its
    // words, a path with blanks in double quotes), xdg-open when unset.
    std::vector<std::wstring> args = settings::VoskareOpenProgram.command();
    const std::wstring viewer = args.empty() ? std::wstring() : args.front();
    args.push_back(file);
    win::ProcessOptions options;
    options.newProcessGroup = true;
    options.environment = win::DesktopEnvironment({L"VOSKARE_INI"});
    win::Process process;
    if (viewer.empty() || !process.Start(args, options)) {
        told.format(zel_LangInterface::langStr(vc_String(L"HELPVIEWER_NOT_STARTED")).asWChar(), vc_String(viewer),
                    vc_String(file));
        AfxMessageBox(told.asWChar());
    }
}

void CWinApp::SetRegistryKey(LPCTSTR key)
{
    m_registryKey = key ? key : L"";
}

CWinApp* AfxGetApp()
{
    return g_app.load();
}

HINSTANCE AfxGetInstanceHandle()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_hInstance ? app->m_hInstance : g_resources.load();
}

HINSTANCE AfxGetResourceHandle()
{
    return g_resources.load();
}

void AfxSetResourceHandle(HINSTANCE module)
{
    g_resources.store(module);
}

int AfxWinMain(HINSTANCE module)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 1;
    app->m_hInstance = module;
    AfxSetResourceHandle(module);
    if (app->m_appName.empty() && module != nullptr)
        app->m_appName = module->name();
    if (!app->InitInstance())
        return app->ExitInstance();
    // A program whose InitInstance succeeds would run its message loop here;
    // the dialog programs on this facade end in InitInstance.
    return app->ExitInstance();
}

int AfxMessageBox(LPCTSTR text, UINT type)
{
    ui::Core& core = ui::Core::instance();
    std::wstring caption;
    if (CWinApp* app = AfxGetApp())
        caption = app->m_appName;
    if (caption.empty())
        if (HINSTANCE module = AfxGetResourceHandle())
            caption = module->name();
    return core.messageBox(core.topModal(), text ? text : L"", caption, type);
}

void AfxEnableControlContainer() {}

void CMFCVisualManager::SetDefaultManager(const CRuntimeClass* managerClass)
{
    g_visualManager.store(managerClass);
}

const CRuntimeClass* CMFCVisualManager::defaultManager()
{
    return g_visualManager.load();
}
