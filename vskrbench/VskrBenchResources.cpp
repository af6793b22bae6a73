#include "VskrBenchResources.h"

#include "ui_Resources.h"

namespace {

ui::DialogTemplate benchmarkDialog()
{
    using namespace ui::style;
    using ui::ControlKind;
    ui::DialogTemplate dialog;
    dialog.id = IDD_VSKRBENCH_DIALOG;
    dialog.title = L"VskrBench";
    dialog.fontName = L"MS Shell Dlg";
    dialog.fontPoints = 8;
    dialog.size = {429, 292};
    dialog.style = Visible | Popup | Caption | SysMenu | AppWindow;
    // In tab order; positions in dialog units.
    dialog.controls = {
        {ui::kIdOk, ControlKind::PushButton, L"Close", {372, 271, 50, 14}, Visible | TabStop | DefaultButton, L"close"},
        {ui::kNoControlId, ControlKind::Static, L"Database for testing:", {7, 9, 80, 8}, Visible, L"dbLabel"},
        {IDC_DBNAME, ControlKind::Edit, L"", {90, 7, 200, 14}, Visible | TabStop | Border | AutoHScroll, L"dbName"},
        {ui::kNoControlId, ControlKind::Static, L"Project for testing:", {7, 27, 80, 8}, Visible, L"projectLabel"},
        {IDC_PRJNAME,
         ControlKind::Edit,
         L"",
         {90, 25, 200, 14},
         Visible | TabStop | Border | AutoHScroll,
         L"projectName"},
        {IDC_START_SINGLE,
         ControlKind::PushButton,
         L"Start single Benchmark",
         {300, 16, 122, 14},
         Visible | TabStop,
         L"startSingle"},
        {ui::kNoControlId, ControlKind::Static, L"Benchmark Log:", {7, 49, 80, 8}, Visible, L"logLabel"},
        {IDC_LOG,
         ControlKind::Edit,
         L"",
         {7, 60, 415, 147},
         Visible | TabStop | Border | MultiLine | ReadOnly | AutoHScroll | AutoVScroll | HScroll | VScroll | WantReturn,
         L"log"},
        {ui::kNoControlId, ControlKind::Static, L"Repeat Benchmark every", {7, 220, 84, 8}, Visible, L"loopLabel"},
        {IDC_LOOP_MINUTES,
         ControlKind::Edit,
         L"",
         {92, 218, 30, 14},
         Visible | TabStop | Border | AutoHScroll,
         L"loopMinutes"},
        {ui::kNoControlId, ControlKind::Static, L"minutes.", {127, 220, 40, 8}, Visible, L"minutesLabel"},
        {IDC_START_LOOP,
         ControlKind::PushButton,
         L"Start Benchmark Loop",
         {300, 217, 122, 14},
         Visible | TabStop,
         L"startLoop"},
        {IDC_STOP_LOOP,
         ControlKind::PushButton,
         L"Stop Benchmark Loop",
         {300, 235, 122, 14},
         Visible | TabStop | Disabled,
         L"stopLoop"},
        // Left of Close, where a status bar would be.
        {IDC_RUN_STATUS, ControlKind::Static, L"", {7, 274, 300, 8}, Visible, L"runStatus"},
    };
    return dialog;
}

ui::DialogTemplate aboutDialog()
{
    using namespace ui::style;
    using ui::ControlKind;
    ui::DialogTemplate dialog;
    dialog.id = IDD_ABOUTBOX;
    dialog.title = L"About VskrBench";
    dialog.fontName = L"MS Shell Dlg";
    dialog.fontPoints = 8;
    dialog.size = {241, 87};
    dialog.style = Popup | Caption | SysMenu | ModalFrame;
    dialog.controls = {
        {ui::kNoControlId,
         ControlKind::Icon,
         L"",
         {14, 14, 21, 20},
         Visible,
         L"icon",
         static_cast<ui::IconId>(IDR_MAINFRAME)},
        {IDC_ABOUT_TEXT,
         ControlKind::Static,
         L"VOSKARE Benchmark Release %s.%d / %s\n\n%s\nAll rights reserved.\n",
         {42, 14, 192, 46},
         Visible,
         L"text"},
        {ui::kIdOk, ControlKind::PushButton, L"OK", {184, 66, 50, 14}, Visible | TabStop | DefaultButton, L"ok"},
    };
    return dialog;
}

}  // namespace

const ui::ResourceModule& vskrBenchResources()
{
    static const ui::ResourceModule module = [] {
        ui::ResourceModule made(L"VskrBench");
        made.addDialog(benchmarkDialog());
        made.addDialog(aboutDialog());
        made.addString(IDS_ABOUTBOX, ui::kLanguageGerman, L"&\u00dcber VskrBench...");
        made.addString(IDS_ABOUTBOX, ui::kLanguageEnglish, L"&About VskrBench...");
        made.addIcon(IDR_MAINFRAME, L"the application icon");
        return made;
    }();
    return module;
}
