// The dialog framework facade: message maps, data exchange and validation
// with the framework's messages, OK and Cancel, the close box, the system
// menu, timers, controls by id and resource strings by language.

#include "mfc.h"
#include "ui_Resources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kTemplate = 300;
constexpr int kNumber = 1000;
constexpr int kFacadePane = 1001;
constexpr int kStart = 1002;
constexpr int kMenuCommand = 0x0010;
constexpr int kTitleString = 101;

const ui::ResourceModule& resources()
{
    static const ui::ResourceModule module = [] {
        using namespace ui::style;
        ui::ResourceModule m(L"FacadeTest");
        ui::DialogTemplate dialog;
        dialog.id = kTemplate;
        dialog.title = L"Facade";
        dialog.fontName = L"MS Shell Dlg";
        dialog.size = {200, 120};
        dialog.style = Popup | Caption | SysMenu;
        dialog.controls = {
            {IDOK, ui::ControlKind::PushButton, L"OK", {140, 100, 50, 14}, Visible | TabStop | DefaultButton, L"ok"},
            {kNumber, ui::ControlKind::Edit, L"", {7, 7, 50, 14}, Visible | TabStop, L"number"},
            {kFacadePane, ui::ControlKind::Edit, L"", {7, 25, 180, 60}, Visible | MultiLine | ReadOnly, L"pane"},
            {kStart, ui::ControlKind::PushButton, L"Start", {60, 7, 50, 14}, Visible | TabStop, L"start"},
        };
        m.addDialog(dialog);
        m.addString(kTitleString, ui::kLanguageGerman, L"&\u00dcber Test...");
        m.addString(kTitleString, ui::kLanguageEnglish, L"&About Test...");
        m.addIcon(128, L"application");
        return m;
    }();
    return module;
}

class CTestDlg : public CDialogEx {
public:
    CTestDlg() : CDialogEx(kTemplate) {}

    int number = 0;
    CEdit pane;
    std::vector<std::string> calls;

protected:
    void DoDataExchange(CDataExchange* exchange) override
    {
        CDialogEx::DoDataExchange(exchange);
        DDX_Control(exchange, kFacadePane, pane);
        DDX_Text(exchange, kNumber, number);
        DDV_MinMaxInt(exchange, number, 1, 30);
    }
    BOOL OnInitDialog() override
    {
        CDialogEx::OnInitDialog();
        if (CMenu* menu = GetSystemMenu(FALSE)) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, kMenuCommand, L"&About Test...");
        }
        calls.push_back("init");
        return TRUE;
    }

    afx_msg void OnSysCommand(UINT id, LPARAM param)
    {
        if ((id & 0xFFF0) == kMenuCommand) {
            calls.push_back("about");
            return;
        }
        CDialogEx::OnSysCommand(id, param);
    }
    afx_msg void OnTimer(UINT_PTR id) { calls.push_back("timer " + std::to_string(id)); }
    afx_msg void onStart() { calls.push_back("start"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialogEx)
ON_WM_SYSCOMMAND()
ON_BN_CLICKED(kStart, &CTestDlg::onStart)
ON_WM_TIMER()
END_MESSAGE_MAP()

class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core.reset();
        AfxSetResourceHandle(&resources());
    }
    void TearDown() override
    {
        core.reset();
        AfxSetResourceHandle(nullptr);
    }

    std::wstring itemText(int id)
    {
        std::wstring text;
        core.getText(core.dialogItem(core.topModal(), id), text);
        return text;
    }

    ui::Core& core = ui::Core::instance();
    CWinApp app{L"FacadeTest"};
};

TEST_F(FacadeTest, MessageMapRoutesClicksSystemCommandsAndTimers)
{
    CTestDlg dialog;
    dialog.number = 5;
    core.script()
        .then([&] { EXPECT_EQ(itemText(kNumber), L"5") << "OnInitDialog pushes the members"; })
        .click(kStart)
        .chooseSystemMenuItem(kMenuCommand)
        .then([&] { EXPECT_EQ(dialog.SetTimer(44, 1000, nullptr), 44u); })
        .advance(2500ms)
        .click(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"init", "start", "about", "timer 44", "timer 44"}));
    EXPECT_EQ(dialog.m_hWnd, 0u);
}

TEST_F(FacadeTest, SystemMenuGetsSeparatorAndItem)
{
    CTestDlg dialog;
    std::vector<ui::MenuItem> menu;
    core.script().then([&] { menu = core.systemMenu(dialog.m_hWnd); }).click(IDOK);
    dialog.number = 1;
    dialog.DoModal();
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_TRUE(menu[0].separator);
    EXPECT_EQ(menu[1].id, kMenuCommand);
    EXPECT_EQ(menu[1].text, L"&About Test...");
}

// Validation on OK: what the user typed, the framework's message, and
// whether the dialog closes.
TEST_F(FacadeTest, OkValidatesTheIntegerAndStaysOpenWhenInvalid)
{
    struct Case {
        std::wstring typed;
        const wchar_t* message;  // null: valid
        int value;
    };
    const Case cases[] = {
        {L"5", nullptr, 5},
        {L" 30 ", nullptr, 30},
        {L"1", nullptr, 1},
        {L"0", L"Please enter an integer between 1 and 30.", 0},
        {L"31", L"Please enter an integer between 1 and 30.", 0},
        {L"-5", L"Please enter an integer between 1 and 30.", 0},
        {L"abc", L"Please enter an integer.", 0},
        {L"7x", L"Please enter an integer.", 0},
        {L"", L"Please enter an integer.", 0},
        {L"99999999999", L"Please enter an integer.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        core.reset();
        CTestDlg dialog;
        dialog.number = 3;
        core.script().type(kNumber, c.typed).click(IDOK);
        if (c.message != nullptr) {
            core.script()
                .answer(IDOK)
                .then([&] {
                    EXPECT_TRUE(core.isWindow(dialog.m_hWnd)) << "an invalid value keeps the dialog open";
                    EXPECT_EQ(core.focus(), core.dialogItem(dialog.m_hWnd, kNumber));
                })
                .type(kNumber, L"12")
                .click(IDOK);
        }
        EXPECT_EQ(dialog.DoModal(), IDOK);
        if (c.message != nullptr) {
            ASSERT_EQ(core.messageBoxes().size(), 1u);
            EXPECT_EQ(core.messageBoxes()[0].text, c.message);
            EXPECT_EQ(core.messageBoxes()[0].caption, L"FacadeTest");
            EXPECT_EQ(dialog.number, 12);
        } else {
            EXPECT_TRUE(core.messageBoxes().empty());
            EXPECT_EQ(dialog.number, c.value);
        }
    }
}

TEST_F(FacadeTest, CloseBoxAndEscapeCancelWithoutValidation)
{
    CTestDlg dialog;
    core.script().type(kNumber, L"nonsense").close();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(core.messageBoxes().empty());

    CTestDlg second;
    core.script().then([&] { core.pressEscape(core.topModal()); });
    EXPECT_EQ(second.DoModal(), IDCANCEL);
}

TEST_F(FacadeTest, ControlsByIdAreTheBoundObjectOrAKeptOne)
{
    CTestDlg dialog;
    CWnd* start = nullptr;
    CWnd* pane = nullptr;
    core.script()
        .then([&] {
            start = dialog.GetDlgItem(kStart);
            pane = dialog.GetDlgItem(kFacadePane);
            EXPECT_EQ(dialog.GetDlgItem(kStart), start) << "the same object every time";
            EXPECT_EQ(dialog.GetDlgItem(4711), nullptr);
            EXPECT_EQ(start->EnableWindow(FALSE), FALSE) << "it was enabled";
            EXPECT_EQ(start->EnableWindow(TRUE), TRUE) << "it was disabled";
            dialog.pane.SetWindowText(L"\r\nline");
            dialog.pane.SetSel(0xFFFF, 0xFFFF);
            int from = 0, to = 0;
            dialog.pane.GetSel(from, to);
            EXPECT_EQ(from, 6);
            EXPECT_EQ(to, 6);
        })
        .click(IDOK);
    dialog.number = 2;
    dialog.DoModal();
    EXPECT_EQ(pane, &dialog.pane) << "a control bound by DDX_Control is its own object";
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->IsWindowEnabled(), FALSE) << "the dialog is gone: the object answers FALSE";
}

TEST_F(FacadeTest, StringsByLanguageAndIconsById)
{
    CString text;
    EXPECT_TRUE(text.LoadString(&resources(), kTitleString, ui::kLanguageGerman));
    EXPECT_EQ(text.str(), L"&\u00dcber Test...");
    EXPECT_TRUE(text.LoadString(&resources(), kTitleString, ui::kLanguageEnglish));
    EXPECT_EQ(text.str(), L"&About Test...");
    EXPECT_FALSE(text.LoadString(&resources(), kTitleString, 1036)) << "no French";
    EXPECT_TRUE(text.IsEmpty());

    SetThreadUILanguage(1036);
    EXPECT_TRUE(text.LoadString(kTitleString)) << "the thread's language falls back to English";
    EXPECT_EQ(text.str(), L"&About Test...");
    SetThreadUILanguage(ui::kLanguageGerman);
    EXPECT_TRUE(text.LoadString(kTitleString));
    EXPECT_EQ(text.str(), L"&\u00dcber Test...");
    SetThreadUILanguage(ui::kLanguageEnglish);

    EXPECT_EQ(app.LoadIcon(128), static_cast<HICON>(128));
    EXPECT_EQ(app.LoadIcon(129), ui::IconId::None);

    CString formatted;
    formatted.Format(L"Release %s.%d / %s", CString(L"18.0.0"), 50, L"2018-12-13");
    EXPECT_EQ(formatted.str(), L"Release 18.0.0.50 / 2018-12-13");
}

}  // namespace
