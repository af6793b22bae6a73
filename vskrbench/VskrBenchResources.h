#pragma once
// The resources of the benchmark program: its dialog templates, strings and
// icon, and the ids by which the program addresses them.

namespace ui {
class ResourceModule;
}

// Templates.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_VSKRBENCH_DIALOG = 102;
// The about box's menu text and title.
constexpr int IDS_ABOUTBOX = 101;
// The application icon.
constexpr int IDR_MAINFRAME = 128;
// The system menu's about command.
constexpr int IDM_ABOUTBOX = 0x0010;

// Controls of the benchmark dialog.
constexpr int IDC_DBNAME = 1000;
constexpr int IDC_PRJNAME = 1001;
constexpr int IDC_START_SINGLE = 1002;
constexpr int IDC_LOG = 1003;
constexpr int IDC_START_LOOP = 1004;
constexpr int IDC_LOOP_MINUTES = 1005;
constexpr int IDC_STOP_LOOP = 1006;
// The status line: says so while a run is under way, empty otherwise.
constexpr int IDC_RUN_STATUS = 1007;
// The about box's text, a format filled when the box opens.
constexpr int IDC_ABOUT_TEXT = 1004;

// The program's module: made on the first call.
const ui::ResourceModule& vskrBenchResources();
