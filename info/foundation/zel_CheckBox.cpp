#include "zel_CheckBox.h"

V_CLASS_DEFINE(zel_CheckBox, VView)

zel_CheckBox::zel_CheckBox() = default;

zel_CheckBox::zel_CheckBox(const VFrame& frame, VWindow* parent, std::uint32_t style) : VView(frame, parent, style) {}

std::vector<zel_CheckBox::Point> zel_CheckBox::tick(int width, int height)
{
    return {Point{width - 3, 3}, Point{width - 2 * height / 3 - 3, height},
            Point{width - height - 3, height - height / 3}};
}

int zel_CheckBox::leftButtonDown(int, int)
{
    m_pressed = 1;
    return 1;
}

int zel_CheckBox::leftButtonUp(int, int)
{
    // Only a release that follows a press on the box toggles it.
    if (m_pressed != 0) {
        m_pressed = 0;
        m_checked = m_checked == 0 ? 1 : 0;
        repaintNow();
    }
    return 1;
}

int zel_CheckBox::paint()
{
    // The background is the window's brush (the presenter fills it); the
    // tick is drawn over it when checked.
    m_drawnTick.clear();
    std::vector<ui::Polyline> lines;
    if (m_checked != 0) {
        const VFrame outer = frame();
        m_drawnTick = tick(outer.width, outer.height);
        ui::Polyline line;
        line.penWidth = penWidth();
        for (const Point& point : m_drawnTick)
            line.points.emplace_back(point.x, point.y);
        lines.push_back(std::move(line));
    }
    core().setLines(handle(), std::move(lines));
    return 1;
}
