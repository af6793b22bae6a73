#pragma once
// A recorded picture: the drawing operations a self-painted window hands to
// the core (Core::setPicture), in the pixels of a frame of its own size.
// The presenter plays it back into the window's client area, scaled from
// the frame to the area on each axis by itself, so a picture recorded once
// is shown again on every paint without being drawn anew. This is the
// system's stand-in for a recorded metafile.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ui {

struct PictureOp {
    enum class Kind : std::uint8_t {
        FillRect,  // points[0] top left, points[1] bottom right (exclusive)
        Lines,     // a line through the points in colour
        Polygon,   // the polygon filled and edged in colour
        Text,      // text with its top left at points[0]
    };
    Kind kind = Kind::Lines;
    std::int32_t colour = 0;  // 0xRRGGBB
    std::vector<std::pair<int, int>> points;
    std::wstring text;
    std::wstring fontFace;  // Text: empty for the window's font
    int fontPoints = 0;     // Text: 0 for the window's size
    bool bold = false;

    bool operator==(const PictureOp&) const = default;
};

struct Picture {
    int width = 0;  // the frame the operations were recorded in
    int height = 0;
    std::vector<PictureOp> ops;

    bool operator==(const Picture&) const = default;

    void fillRect(int left, int top, int right, int bottom, std::int32_t colour)
    {
        ops.push_back(PictureOp{PictureOp::Kind::FillRect, colour, {{left, top}, {right, bottom}}, {}, {}, 0, false});
    }
    void line(int x1, int y1, int x2, int y2, std::int32_t colour)
    {
        ops.push_back(PictureOp{PictureOp::Kind::Lines, colour, {{x1, y1}, {x2, y2}}, {}, {}, 0, false});
    }
    void polygon(std::vector<std::pair<int, int>> points, std::int32_t colour)
    {
        ops.push_back(PictureOp{PictureOp::Kind::Polygon, colour, std::move(points), {}, {}, 0, false});
    }
    void text(int x, int y, std::wstring text, std::int32_t colour, std::wstring face, int points, bool bold)
    {
        ops.push_back(
            PictureOp{PictureOp::Kind::Text, colour, {{x, y}}, std::move(text), std::move(face), points, bold});
    }
    // The operations of another picture, scaled from its frame into the
    // rectangle (left, top, width, height) of this one.
    void play(const Picture& other, int left, int top, int width, int height);
};

}  // namespace ui
