#pragma once
// The settings of the environment that the information layer reads beyond
// what vc_Environment answers: the folder of the layout files and the fonts
// of dialogs and tables (see docs/layouts.md).

#include "vc_String.h"

#include <string>

// "VRF_PATH", else the folder "vrf" below the installation root.
vc_String giu_vrfPath();
// The file a layout file name stands for, as it lies on disk (whatever the
// letter case): a name with a folder of its own from the root or a drive is
// taken as it is, any other is looked for in giu_vrfPath.
std::wstring giu_layoutFilePath(const std::wstring& file);
// "UI_FONT", else "Sans Serif"; "UI_BOLD_FONT", else the UI font.
vc_String giu_uiFont();
vc_String giu_uiBoldFont();
// "TABLE_FONT", else the UI font; "TABLE_FONT_SIZE", else 8;
// "TABLE_FONT_BOLD" "ON" for bold.
vc_String giu_tableFont();
int giu_tableFontSize();
int giu_tableFontIsBold();
// The face of the sheet buttons' font: "SHEET_FONT", else the UI font.
vc_String giu_sheetFont();
// Whether the desktop runs a high-contrast theme: what the application set
// (giu_setHighContrast), else whether GTK_THEME names a "HighContrast"
// theme, as the desktop's accessibility setting does.
bool giu_highContrast();
void giu_setHighContrast(bool on);
void giu_resetHighContrast();
