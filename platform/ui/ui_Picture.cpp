#include "ui_Picture.h"

#include <cmath>

namespace ui {

void Picture::play(const Picture& other, int left, int top, int width, int height)
{
    // A picture without a frame has nothing to scale from.
    if (other.width <= 0 || other.height <= 0)
        return;
    const double sx = double(width) / other.width;
    const double sy = double(height) / other.height;
    for (PictureOp op : other.ops) {
        for (auto& [x, y] : op.points) {
            x = left + int(std::lround(x * sx));
            y = top + int(std::lround(y * sy));
        }
        ops.push_back(std::move(op));
    }
}

}  // namespace ui
