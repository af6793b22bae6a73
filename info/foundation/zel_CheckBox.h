#pragma once
// zel_CheckBox: a box that draws nothing but a tick at its right end and
// toggles on a left click (press and release on the box). The property
// edit line shows yes/no values with it.

#include "kit.h"

#include <vector>

class zel_CheckBox : public VView {
    V_CLASS(zel_CheckBox)
public:
    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };

    zel_CheckBox();
    zel_CheckBox(const VFrame& frame, VWindow* parent, std::uint32_t style = ui::style::Visible);

    int isChecked() const { return m_checked; }
    // Sets the state; the box shows it at its next paint.
    void setChecked(int checked) { m_checked = checked; }
    bool isPressed() const { return m_pressed != 0; }

    // The tick of a box w wide and h high: from (w-3, 3) down to the bottom
    // and up to the left, 3 pixels from the right edge.
    static std::vector<Point> tick(int width, int height);
    // What the last paint drew: the tick's polyline (empty when unchecked)
    // with its pen width.
    const std::vector<Point>& drawnTick() const { return m_drawnTick; }
    int penWidth() const { return 2; }

    int leftButtonDown(int x, int y) override;
    int leftButtonUp(int x, int y) override;
    int paint() override;

private:
    int m_checked = 0;
    int m_pressed = 0;
    std::vector<Point> m_drawnTick;
};
