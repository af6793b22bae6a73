#pragma once
// zel_InfoLine: a one-line text box that floats beside the mouse cursor and
// never takes input: the drag feedback of the tree view, which shows the
// name of the dragged object 15 pixels right of and below the cursor. Each
// showing sizes the box to its text (8 pixels wider, 4 higher) and colours
// it by a kind: 0 pale yellow, 1 green, 2 light orange, any other red.
//
// The box is a top-level window that is disabled and never becomes the
// active one; its text is drawn on a drawing port that fills the box but
// for a one-pixel black edge.

#include "vc_String.h"
#include "zel_Dialog.h"

#include <cstdint>

class VFont;
class VBrush;
class VTextBox;

class zel_InfoLine : public zel_Dialog {
    V_CLASS(zel_InfoLine)
public:
    // The drag kinds of showText.
    enum Kind { Normal = 0, Allowed = 1, Warning = 2, Refused = 3 };
    static constexpr std::int32_t kNormalColour = 0xFAFF78;  // RGB (250, 255, 120)
    static constexpr std::int32_t kAllowedColour = 0x00FF00;
    static constexpr std::int32_t kWarningColour = 0xFAC878;  // RGB (250, 200, 120)
    static constexpr std::int32_t kRefusedColour = 0xFF0000;

    // For the class table: no window, font, brush or port.
    zel_InfoLine();
    // A hidden box owned by the parent view, with its font ("Arial", 8
    // points), brush and drawing port.
    explicit zel_InfoLine(VWindow* parent);
    ~zel_InfoLine() override;

    // Shows text at the screen position (x, y), coloured by kind, without
    // activating the box.
    void showText(const vc_String& text, int x, int y, int kind);
    static std::int32_t colourOf(int kind);
    // The placement the object views ask for: the same as showText.
    void showAt(const vc_String& text, int x, int y, int kind) { showText(text, x, y, kind); }

    VFont* lineFont() const { return m_lineFont; }
    VBrush* lineBrush() const { return m_lineBrush; }
    // The drawing port: the child window the text is drawn on.
    VTextBox* linePort() const { return m_linePort; }

private:
    void draw(const vc_String& text, int width, int height);

    VFont* m_lineFont = nullptr;
    VBrush* m_lineBrush = nullptr;
    VTextBox* m_linePort = nullptr;
    VBrush* m_edgeBrush = nullptr;
};

// Shows any window at the screen position (x, y) with its size kept,
// disabled and without activating it, as the info line is shown.
void showWindowAt(VWindow* window, int x, int y);
