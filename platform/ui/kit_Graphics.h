#pragma once
// The GUI class kit's frames, colours, fonts, brushes, icons and bitmaps.

#include "kit_Object.h"

#include <cstdint>
#include <string>

// A window's frame in pixels: a top-level window's outer frame on the
// screen, a child's frame in its parent's client area.
struct VFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const VFrame&) const = default;
};

// The kit's colour table: 17 colours, 0 to 16.
namespace VColor {
constexpr int Black = 0;
constexpr int DarkBlue = 1;
constexpr int DarkGreen = 2;
constexpr int DarkCyan = 3;
constexpr int DarkRed = 4;
constexpr int DarkMagenta = 5;
constexpr int DarkYellow = 6;
constexpr int ButtonFace = 7;  // the system's button-face colour, read when asked
constexpr int DarkGrey = 8;
constexpr int Grey = 9;
constexpr int Blue = 10;
constexpr int Green = 11;
constexpr int Cyan = 12;
constexpr int Red = 13;
constexpr int Magenta = 14;
constexpr int Yellow = 15;
constexpr int White = 16;
constexpr int Count = 17;

// The colour as 0xRRGGBB; a number outside the table is black.
std::int32_t rgb(int number);
}  // namespace VColor

// Brush patterns: 0 solid in the background colour, 1 solid in the pattern
// colour, 2 to 4 the system's grey brushes, 5 to 10 hatchings in the
// pattern colour over the background colour.
namespace VPattern {
constexpr int Background = 0;
constexpr int Solid = 1;
constexpr int DarkGrey = 2;
constexpr int LightGrey = 3;
constexpr int Grey = 4;
constexpr int Horizontal = 5;
constexpr int Vertical = 6;
constexpr int ForeDiagonal = 7;
constexpr int BackDiagonal = 8;
constexpr int CrossHatch = 9;
constexpr int DiagonalHatch = 10;
}  // namespace VPattern

class VFont : public VObject {
    V_CLASS(VFont)
public:
    VFont() = default;
    VFont(std::wstring face, int size, bool bold = false) : m_face(std::move(face)), m_size(size), m_bold(bold) {}

    const std::wstring& face() const { return m_face; }
    int size() const { return m_size; }
    bool bold() const { return m_bold; }

private:
    std::wstring m_face;
    int m_size = 8;
    bool m_bold = false;
};

class VBrush : public VObject {
    V_CLASS(VBrush)
public:
    VBrush() = default;
    // Colours are numbers of the kit's colour table.
    VBrush(int pattern, int patternColour, int backgroundColour);
    // A solid brush of any colour (0xRRGGBB).
    static VBrush* solid(std::int32_t rgb);

    int pattern() const { return m_pattern; }
    std::int32_t patternRgb() const { return m_patternRgb; }
    std::int32_t backgroundRgb() const { return m_backgroundRgb; }
    // The colour a window filled with the brush shows where no hatching lies.
    std::int32_t fillRgb() const;

private:
    int m_pattern = VPattern::Solid;
    std::int32_t m_patternRgb = 0;
    std::int32_t m_backgroundRgb = 0xFFFFFF;
};

// An icon resource by name; it yields a handle when the kit has the resource.
class VIcon : public VObject {
    V_CLASS(VIcon)
public:
    VIcon() = default;
    explicit VIcon(std::wstring name);

    const std::wstring& name() const { return m_name; }
    bool hasHandle() const { return m_loaded; }

private:
    std::wstring m_name;
    bool m_loaded = false;
};

// A bitmap resource by name: "<folder>/<NAME>.png" in the kit's bitmap
// folder (VNotifier::setResourceFolder), the name in capitals.
class VBitMap : public VObject {
    V_CLASS(VBitMap)
public:
    VBitMap() = default;
    explicit VBitMap(std::wstring name);
    // A bitmap of that name from a PNG file found elsewhere (an extension
    // folder); loaded when the file exists.
    VBitMap(std::wstring name, std::wstring path);

    const std::wstring& name() const { return m_name; }
    bool isLoaded() const { return m_loaded; }
    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_name;
    std::wstring m_path;
    bool m_loaded = false;
};
