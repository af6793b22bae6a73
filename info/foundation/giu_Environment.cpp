#include "giu_Environment.h"

#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "win_system.h"

#include <string>

vc_String giu_vrfPath()
{
    const vc_String configured = settings::VrfPath.text();
    if (!configured.isEmpty())
        return configured;
    return vc_String(win::JoinPath(vc_Environment::rootPath().wstr(), L"vrf"));
}

std::wstring giu_layoutFilePath(const std::wstring& file)
{
    // The join would drop the leading separator of an absolute name and put
    // the layout folder in front of it.
    const bool absolute = (!file.empty() && win::IsPathSeparator(file.front())) || !win::SplitPath(file).drive.empty();
    return win::PathOnDiskNoCase(absolute ? file : win::JoinPath(giu_vrfPath().wstr(), file));
}

vc_String giu_uiFont()
{
    const vc_String configured = settings::UiFont.text();
    return configured.isEmpty() ? vc_String(L"Sans Serif") : configured;
}

vc_String giu_uiBoldFont()
{
    const vc_String configured = settings::UiBoldFont.text();
    return configured.isEmpty() ? giu_uiFont() : configured;
}

vc_String giu_tableFont()
{
    const vc_String configured = settings::TableFont.text();
    return configured.isEmpty() ? giu_uiFont() : configured;
}

int giu_tableFontSize()
{
    return static_cast<int>(settings::TableFontSize.read());
}

int giu_tableFontIsBold()
{
    return settings::TableFontBold.on() ? 1 : 0;
}

namespace giu_Environment_cpp {

// -1: not set by the application; else 0 or 1.
int& highContrastSetting()
{
    static int setting = -1;
    return setting;
}

}  // namespace giu_Environment_cpp

vc_String giu_sheetFont()
{
    const vc_String configured = settings::SheetFont.text();
    return configured.isEmpty() ? giu_uiFont() : configured;
}

bool giu_highContrast()
{
    const int setting = giu_Environment_cpp::highContrastSetting();
    if (setting >= 0)
        return setting != 0;
    std::wstring theme;
    return win::GetEnvironmentVariable(L"GTK_THEME", theme) && theme.find(L"HighContrast") != std::wstring::npos;
}

void giu_setHighContrast(bool on)
{
    giu_Environment_cpp::highContrastSetting() = on ? 1 : 0;
}

void giu_resetHighContrast()
{
    giu_Environment_cpp::highContrastSetting() = -1;
}
