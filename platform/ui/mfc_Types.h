#pragma once
// The Windows types, constants and structures that the dialog framework's
// users write, as far as the programs on this facade use them.

#include "ui_Types.h"

#include <cstdint>

using BOOL = int;
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
using UINT = unsigned int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LANGID = std::uint16_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LPCTSTR = const wchar_t*;
using HWND = ui::Handle;
using HICON = ui::IconId;
using HCURSOR = ui::IconId;
namespace ui {
class ResourceModule;
}
using HINSTANCE = const ui::ResourceModule*;

constexpr int IDOK = ui::kIdOk;
constexpr int IDCANCEL = ui::kIdCancel;

// Menu item flags.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;

// Message boxes.
constexpr UINT MB_OK = ui::kMessageBoxOk;
constexpr UINT MB_ICONEXCLAMATION = ui::kMessageBoxIconExclamation;

// System metrics.
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
int GetSystemMetrics(int index);

// The framework's Help command (F1 in a dialog).
constexpr UINT ID_HELP = ui::kIdHelp;

// The restart manager's support flags.
constexpr DWORD AFX_RESTART_MANAGER_SUPPORT_RESTART = 0x01;

// The common controls' classes.
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
// Nothing to register on this platform: every control class exists. True
// when the structure is the size the caller must give.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);

// The language of the thread's user interface: German when the locale of the
// process (LC_ALL, LC_MESSAGES or LANG) begins with "de", else English, until
// set.
LANGID GetThreadUILanguage();
void SetThreadUILanguage(LANGID language);
