#pragma once
// zel_EditLine: the edit field of the layer's composite controls and of
// dialog layouts. Beside the kit's edit line it calls back its client on
// Enter, on a right click and when it loses the focus, and a single-line
// field hands the navigation keys to its parent control, which moves
// between its parts or cells with them.

#include "kit.h"

class zel_EditLine : public VEditLine {
    V_CLASS(zel_EditLine)
public:
    // The kit's style values of the edit line.
    static constexpr int kThinBorder = 0x1;
    static constexpr int kAutoHScroll = 0x2;
    static constexpr int kAutoVScroll = 0x4;
    static constexpr int kMultiLine = 0x80;  // with a vertical scroll bar; Enter breaks the line
    static constexpr int kReadOnly = 0x4000;
    // A field loaded from a layout takes at most this many characters.
    static constexpr int kLayoutTextLimit = 255;

    using ClientFunction = void (*)(void* client);
    using PointFunction = void (*)(void* client, int x, int y);

    zel_EditLine();
    zel_EditLine(const VFrame& frame, VWindow* parent, int kitStyle = kThinBorder);

    // A null client or function clears the handler.
    void setEnterHandler(void* client, ClientFunction function);
    void setRightClickHandler(void* client, PointFunction function);
    void setFocusLostHandler(void* client, ClientFunction function);

    // The window style of the core for a kit style value.
    static std::uint32_t windowStyle(int kitStyle);
    bool isMultiLine() const;

    // Enter reached the field: the Enter handler; handled for a single-line
    // field, not for a multi-line one, which still takes its line break.
    virtual int enter();

    int rightButtonDown(int x, int y) override;
    int focusLost() override;
    int keyPress(int key) override;

protected:
    // A field made by a layout (a default instance created later) is
    // editable and limited to kLayoutTextLimit characters.
    void created() override;

private:
    // The edit box's own handling of a key the field keeps.
    int ownKey(int key);
    int toParent(int key);

    void* m_enterClient = nullptr;
    ClientFunction m_enterFunction = nullptr;
    void* m_rightClickClient = nullptr;
    PointFunction m_rightClickFunction = nullptr;
    void* m_focusLostClient = nullptr;
    ClientFunction m_focusLostFunction = nullptr;
};
