#pragma once
// Plays a recorded picture (ui_Picture.h) with Qt: the presenter's views
// draw their pictures with it. Only presenter sources include this.

class QPainter;
class QRect;
class QFont;

namespace ui {

struct Picture;

// Draws the picture scaled from its frame into target. Lines are one pixel
// wide and drawn without antialiasing, as the window system's pens draw
// them, so a picture looks the same on every machine; texts use font with
// the face, size and weight each text asks for.
void paintPicture(QPainter& painter, const Picture& picture, const QRect& target, const QFont& font);

}  // namespace ui
