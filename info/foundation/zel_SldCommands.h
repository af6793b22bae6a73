#pragma once
// The drawing commands of the slide preview window (zel_SldView): while the
// window reads a slide file it turns the slide's vectors into these commands
// in the coordinates of its drawing surface and replays them later.

#include <cstdint>

// Moves the current point to (x, y) without drawing.
struct SldMoveCommand {
    SldMoveCommand(int32_t x, int32_t y) : x(x), y(y) {}
    int32_t x;
    int32_t y;
};

// Draws a line from the current point to (x, y).
struct SldDrawToCommand {
    SldDrawToCommand(int32_t x, int32_t y) : x(x), y(y) {}
    int32_t x;
    int32_t y;
};

// Moves to (x1, y1), then draws a line to (x2, y2).
struct SldDrawFromToCommand {
    SldDrawFromToCommand(int32_t x1, int32_t y1, int32_t x2, int32_t y2) : x1(x1), y1(y1), x2(x2), y2(y2) {}
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};
