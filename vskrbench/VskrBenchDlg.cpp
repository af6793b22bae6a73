#include "VskrBenchDlg.h"

#include "VskrBenchResources.h"
#include "VskrBenchTypes.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "win_thread.h"

#include <algorithm>

namespace {

// The section of the per-user values that the dialog keeps its settings in.

// The status line while a run is under way.
const wchar_t kRunning[] = L"Benchmark running...";

// What the about box says about its release.
const wchar_t kVersion[] = L"18.0.0";
constexpr int kBuild = 50;
const wchar_t kBuildDate[] = L"2018-12-13";
const wchar_t kMaker[] = L"Voskare plant design suite";

}  // namespace

std::int32_t loopMinutesFromText(const vc_String& text)
{
    return std::clamp(text.asInt(), 1, 30);
}

// ===== the about box =====

CAboutDlg::CAboutDlg(const CString& title) : CDialogEx(IDD_ABOUTBOX), aboutTitle(title) {}

BOOL CAboutDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetWindowText(aboutTitle);
    if (CWnd* text = GetDlgItem(IDC_ABOUT_TEXT)) {
        CString format;
        text->GetWindowText(format);
        CString filled;
        filled.Format(format, kVersion, kBuild, kBuildDate, kMaker);
        text->SetWindowText(filled);
    }
    return TRUE;
}

// ===== the benchmark dialog =====

BEGIN_MESSAGE_MAP(CVskrBenchDlg, CDialogEx)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_EN_CHANGE(IDC_DBNAME, &CVskrBenchDlg::onDbNameChanged)
ON_EN_CHANGE(IDC_PRJNAME, &CVskrBenchDlg::onProjectNameChanged)
ON_BN_CLICKED(IDC_START_SINGLE, &CVskrBenchDlg::onStartSingle)
ON_BN_CLICKED(IDC_START_LOOP, &CVskrBenchDlg::onStartLoop)
ON_BN_CLICKED(IDC_STOP_LOOP, &CVskrBenchDlg::onStopLoop)
ON_WM_TIMER()
END_MESSAGE_MAP()

CVskrBenchDlg::CVskrBenchDlg(CWnd* parent)
    : CDialogEx(IDD_VSKRBENCH_DIALOG, parent),
      iconHandle(AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : ui::IconId::None),
      moduleInstance(AfxGetInstanceHandle()),
      aboutLanguage(vc_Environment::language() == L"GERMAN" ? ui::kLanguageGerman : ui::kLanguageEnglish)
{}

CVskrBenchDlg::~CVskrBenchDlg()
{
    waitForWorker();
}

void CVskrBenchDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogEx::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_LOG, logEdit);
    DDX_Text(exchange, IDC_LOOP_MINUTES, loopMinutes);
    DDV_MinMaxInt(exchange, loopMinutes, 1, 30);
}

BOOL CVskrBenchDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();

    if (CMenu* systemMenu = GetSystemMenu(FALSE)) {
        CString aboutMenu;
        aboutMenu.LoadString(IDS_ABOUTBOX);
        if (!aboutMenu.IsEmpty()) {
            systemMenu->AppendMenu(MF_SEPARATOR);
            systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, aboutMenu);
        }
    }
    SetIcon(iconHandle, TRUE);
    SetIcon(iconHandle, FALSE);

    dbName = vc_Environment::getRegUserVar(kBenchSettings, L"DBNAME");
    projectName = vc_Environment::getRegUserVar(kBenchSettings, L"PRJNAME");
    loopMinutes = loopMinutesFromText(vc_Environment::getRegUserVar(kBenchSettings, L"LOOP"));
    UpdateData(FALSE);
    const vc_String db = dbName;
    const vc_String project = projectName;
    SetDlgItemText(IDC_DBNAME, db);
    SetDlgItemText(IDC_PRJNAME, project);

    updateStartSingle();
    if (CWnd* field = GetDlgItem(IDC_DBNAME))
        field->SetFocus();
    return FALSE;  // the focus is set
}

void CVskrBenchDlg::OnSysCommand(UINT id, LPARAM param)
{
    if ((id & 0xFFF0) != IDM_ABOUTBOX) {
        CDialogEx::OnSysCommand(id, param);
        return;
    }
    CString title;
    title.LoadString(moduleInstance, IDS_ABOUTBOX, static_cast<WORD>(aboutLanguage));
    CAboutDlg about(title);
    about.DoModal();
}

void CVskrBenchDlg::OnPaint()
{
    if (!IsIconic()) {
        CDialogEx::OnPaint();
        return;
    }
    // Minimised: the icon in the middle of the client area.
    CPaintDC dc(this);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    CRect client;
    GetClientRect(&client);
    const int x = (client.Width() - iconWidth + 1) / 2;
    const int y = (client.Height() - iconHeight + 1) / 2;
    dc.DrawIcon(x, y, iconHandle);
}

HCURSOR CVskrBenchDlg::OnQueryDragIcon()
{
    return iconHandle;
}

void CVskrBenchDlg::onDbNameChanged()
{
    CString text;
    if (CWnd* field = GetDlgItem(IDC_DBNAME))
        field->GetWindowText(text);
    dbName = text.GetString();
    updateStartSingle();
}

void CVskrBenchDlg::onProjectNameChanged()
{
    CString text;
    if (CWnd* field = GetDlgItem(IDC_PRJNAME))
        field->GetWindowText(text);
    projectName = text.GetString();
    updateStartSingle();
}

void CVskrBenchDlg::updateStartSingle()
{
    enableButton(IDC_START_SINGLE, !dbName.isEmpty() && !projectName.isEmpty());
}

void CVskrBenchDlg::enableButton(int id, bool enabled)
{
    if (CWnd* button = GetDlgItem(id))
        button->EnableWindow(enabled ? TRUE : FALSE);
}

void CVskrBenchDlg::onStartSingle()
{
    startRun();
}

void CVskrBenchDlg::onStartLoop()
{
    if (!UpdateData(TRUE))
        return;
    SetTimer(kLoopTimer, static_cast<UINT>(loopMinutes) * 60000u, nullptr);
    enableButton(IDC_START_SINGLE, false);
    enableButton(IDC_START_LOOP, false);
    enableButton(IDC_STOP_LOOP, true);
    startRun();
}

void CVskrBenchDlg::onStopLoop()
{
    KillTimer(kLoopTimer);
    enableButton(IDC_START_SINGLE, true);
    enableButton(IDC_START_LOOP, true);
    enableButton(IDC_STOP_LOOP, false);
}

void CVskrBenchDlg::OnTimer(UINT_PTR id)
{
    CDialogEx::OnTimer(id);
    // A tick during a run starts nothing and is not remembered.
    if (id == kLoopTimer)
        startRun();
}

void CVskrBenchDlg::startRun()
{
    if (workerThread || m_closePending)
        return;
    // The previous worker has passed its last call into the window; what is
    // left of it ends at once.
    if (m_endedWorker) {
        m_endedWorker->Join();
        m_endedWorker.reset();
    }
    m_runWindow = m_hWnd;
    auto worker = std::make_unique<win::Thread>();
    CVskrBenchDlg* dialog = this;
    if (!worker->Start([dialog] { return benchmarkThread(dialog); }))
        return;
    // The worker's first call into the window waits for this thread, so
    // both members are set before it can look.
    workerThreadId = worker->Id();
    workerThread = std::move(worker);
    showRunUnderWay(true);
}

void CVskrBenchDlg::showRunUnderWay(bool underWay)
{
    SetDlgItemText(IDC_RUN_STATUS, underWay ? kRunning : L"");
    if (underWay == m_busyShown)
        return;
    m_busyShown = underWay;
    ui::Core::instance().setBusy(underWay);
}

void CVskrBenchDlg::OnOK()
{
    if (!workerThread) {
        CDialogEx::OnOK();
        return;
    }
    if (!UpdateData(TRUE))
        return;
    closeAfterRun(IDOK);
}

void CVskrBenchDlg::OnCancel()
{
    if (!workerThread) {
        CDialogEx::OnCancel();
        return;
    }
    closeAfterRun(IDCANCEL);
}

void CVskrBenchDlg::closeAfterRun(int result)
{
    m_closePending = true;
    m_closeResult = result;
    KillTimer(kLoopTimer);
}

void CVskrBenchDlg::appendLog(const vc_String& line)
{
    CString text;
    logEdit.GetWindowText(text);
    text += L"\r\n";
    text += line.asWChar();
    logEdit.SetWindowText(text);
    logEdit.SetSel(0xFFFF, 0xFFFF);
}

bool CVskrBenchDlg::runInputs(vc_String& db, vc_String& project, VskrBenchButtons& buttons)
{
    auto enabled = [this](int id) {
        CWnd* button = GetDlgItem(id);
        return button != nullptr && button->IsWindowEnabled() != FALSE;
    };
    return ui::Core::instance().invoke(m_runWindow, [&] {
        db = dbName;
        project = projectName;
        buttons.startSingle = enabled(IDC_START_SINGLE);
        buttons.startLoop = enabled(IDC_START_LOOP);
        buttons.stopLoop = enabled(IDC_STOP_LOOP);
    });
}

void CVskrBenchDlg::setRunButtons(bool enabled)
{
    ui::Core& core = ui::Core::instance();
    for (int id : {IDC_START_SINGLE, IDC_START_LOOP, IDC_STOP_LOOP})
        core.enable(core.dialogItem(m_runWindow, id), enabled);
}

void CVskrBenchDlg::runEnded(const VskrBenchButtons& buttons)
{
    // One call on the user-interface thread: no handler sees the buttons
    // restored while workerThread is still set.
    ui::Core::instance().invoke(m_runWindow, [&] {
        enableButton(IDC_START_SINGLE, buttons.startSingle);
        enableButton(IDC_START_LOOP, buttons.startLoop);
        enableButton(IDC_STOP_LOOP, buttons.stopLoop);
        m_endedWorker = std::move(workerThread);
        workerThreadId = 0;
        showRunUnderWay(false);
        if (m_closePending)
            EndDialog(m_closeResult);
    });
}

void CVskrBenchDlg::waitForWorker()
{
    // A run whose window went before its end leaves no busy cursor behind.
    if (m_busyShown) {
        m_busyShown = false;
        ui::Core::instance().setBusy(false);
    }
    if (workerThread) {
        workerThread->Join();
        workerThread.reset();
        workerThreadId = 0;
    }
    if (m_endedWorker) {
        m_endedWorker->Join();
        m_endedWorker.reset();
    }
}
