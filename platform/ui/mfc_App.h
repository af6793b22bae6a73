#pragma once
// The application object of the dialog framework and the process-wide calls
// around it.

#include "mfc_Window.h"

#include <string>

class CWinApp : public CCmdTarget {
public:
    // The program's application object: the one made last.
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();  // TRUE
    virtual int ExitInstance();   // 0

    HICON LoadIcon(UINT id) const;
    // Names where the framework keeps its own per-user settings. The
    // programs here keep theirs through the base library.
    void SetRegistryKey(LPCTSTR key);
    const std::wstring& registryKey() const { return m_registryKey; }

    // The Help command (F1): the program's own help (vc_programHelpFile) in
    // the desktop's viewer (VOSKARE_OPEN_PROGRAM, else xdg-open; its words
    // as vc_commandWords reads them), started by argument vector; a missing
    // file or a viewer that does not start is told in a box.
    afx_msg void OnHelp();

    CWnd* m_pMainWnd = nullptr;
    DWORD m_dwRestartManagerSupportFlags = 0;
    HINSTANCE m_hInstance = nullptr;
    std::wstring m_appName;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    std::wstring m_registryKey;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

// The program's run: the application object's InitInstance, then, when that
// answers FALSE, its ExitInstance; the exit code.
int AfxWinMain(HINSTANCE module);

// A message box owned by the topmost dialog, titled with the program's name.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK);

// Control containment needs nothing on this platform.
void AfxEnableControlContainer();

// A class named at run time (the visual managers).
struct CRuntimeClass {
    const char* m_lpszClassName;
};
#define RUNTIME_CLASS(className) (&className::classCRuntime)

// The framework's shell manager: nothing to manage on this platform; the
// program still makes and deletes one at the points the framework expects.
class CShellManager {};

// The framework's look; the presenter draws every window in the platform's
// own style, so the choice is only remembered.
class CMFCVisualManager {
public:
    static void SetDefaultManager(const CRuntimeClass* managerClass);
    static const CRuntimeClass* defaultManager();
};
class CMFCVisualManagerWindows : public CMFCVisualManager {
public:
    static const CRuntimeClass classCRuntime;
};
