#include "kit_Graphics.h"

#include "kit_Notifier.h"
#include "ui_Core.h"
#include "win_file.h"
#include "win_path.h"

#include <cwctype>

namespace VColor {

std::int32_t rgb(int number)
{
    static const std::int32_t table[Count] = {
        0x000000,                                                    // black
        0x00007F, 0x007F00, 0x007F7F, 0x7F0000, 0x7F007F, 0x7F7F00,  // the dark colours
        0,                                                           // button face, read when asked
        0x7F7F7F, 0x6E6E6E,                                          // dark grey, grey
        0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00,  // blue ... yellow
        0xFFFFFF,                                                    // white
    };
    if (number < 0 || number >= Count)
        return 0;
    if (number == ButtonFace)
        return ui::Core::instance().metrics().buttonFace;
    return table[number];
}

}  // namespace VColor

V_CLASS_DEFINE(VFont, VObject)
V_CLASS_DEFINE(VBrush, VObject)
V_CLASS_DEFINE(VIcon, VObject)
V_CLASS_DEFINE(VBitMap, VObject)

VBrush::VBrush(int pattern, int patternColour, int backgroundColour)
    : m_pattern(pattern), m_patternRgb(VColor::rgb(patternColour)), m_backgroundRgb(VColor::rgb(backgroundColour))
{}

VBrush* VBrush::solid(std::int32_t rgb)
{
    auto* brush = new VBrush();
    brush->m_pattern = VPattern::Solid;
    brush->m_patternRgb = rgb;
    brush->m_backgroundRgb = rgb;
    return brush;
}

std::int32_t VBrush::fillRgb() const
{
    switch (m_pattern) {
    case VPattern::Background:
        return m_backgroundRgb;
    case VPattern::Solid:
        return m_patternRgb;
    case VPattern::DarkGrey:
        return 0x404040;
    case VPattern::LightGrey:
        return 0xC0C0C0;
    case VPattern::Grey:
        return 0x808080;
    default:
        return m_backgroundRgb;
    }
}

VIcon::VIcon(std::wstring name) : m_name(std::move(name))
{
    // Icons are the presenter's; any named icon can be shown.
    m_loaded = !m_name.empty();
}

VBitMap::VBitMap(std::wstring name, std::wstring path) : m_name(std::move(name))
{
    if (!path.empty() && win::FileExists(path)) {
        m_path = std::move(path);
        m_loaded = true;
    }
}

VBitMap::VBitMap(std::wstring name) : m_name(std::move(name))
{
    const std::wstring& folder = VNotifier::instance().resourceFolder();
    if (folder.empty() || m_name.empty())
        return;
    std::wstring upper;
    for (wchar_t c : m_name)
        upper += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    const std::wstring path = win::PathOnDiskNoCase(win::JoinPath(folder, upper + L".png"));
    if (win::FileExists(path)) {
        m_path = path;
        m_loaded = true;
    }
}
