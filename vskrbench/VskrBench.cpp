#include "VskrBench.h"
#include "schema_registration.h"

#include "QBRDatabaseMgr.h"
#include "VskrBenchDlg.h"
#include "ow_Database.h"
#include "vc_Environment.h"

BEGIN_MESSAGE_MAP(CVskrBenchApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CVskrBenchApp::CVskrBenchApp()
{
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

BOOL CVskrBenchApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CWinApp::InitInstance();
    AfxEnableControlContainer();
    auto* shellManager = new CShellManager;
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
    SetRegistryKey(L"Local AppWizard-Generated Applications");

    // The environment section the user worked in last; an empty name selects
    // the default section.
    vc_Environment::setEnvSection(vc_Environment::getRegUserVar(vc_String(), L"LAST_DOMAIN"));
    // The section may name another language.
    zel_loadLanguageTexts();

    // A missing INI file ends the program in here.
    ow_Database* database = getDatabaseMgr()->getDatabase();
    database->initDatabaseEnvironment();
    database->openSession();

    {
        CVskrBenchDlg dialog;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        // The dialog ends only after its run; a worker that is still alive
        // has nothing left to do in the window, so the wait is short, and
        // the session is never closed under it.
        dialog.waitForWorker();

        delete shellManager;
        try {
            database->closeSession(true);
        } catch (...) {
            // The program ends normally whatever the session's end reports.
        }
        m_pMainWnd = nullptr;
    }
    return FALSE;
}
