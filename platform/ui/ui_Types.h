#pragma once
// The vocabulary of the user-interface core: window handles, control kinds
// and styles, dialog templates (our own data, positions in dialog units),
// messages and their codes.
//
// The numbers of the command ids, notification codes and system commands are
// those of the Windows dialog world the facades were written against, so a
// facade passes them through unchanged.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// A window of the core; 0 is none. Handles are never used twice while the
// process lives, so a stale handle names no window at all.
using Handle = std::uint32_t;

using LanguageId = std::uint16_t;
constexpr LanguageId kLanguageGerman = 1031;
constexpr LanguageId kLanguageEnglish = 1033;

// An icon of a resource module, by its resource id; None draws nothing.
enum class IconId : std::int32_t { None = 0 };

enum class ControlKind : std::uint8_t {
    Dialog,
    PushButton,
    Edit,
    Static,
    Icon,  // a static picture showing the icon named by the control's iconId
    // Windows of the GUI class kit besides these.
    CheckBox,  // a button with a pressed (checked) state
    ListBox,
    ComboBox,
    Group,      // a framed group of controls
    View,       // a plain area the window paints itself (a user control, a step indicator)
    Table,      // a table of rows and columns
    Frame,      // a top-level window that is not a dialog (a main window)
    Shade,      // a shading frame drawn round other controls, which show through it
    Tree,       // a tree of nodes (ui_Tree.h: the window's node store)
    ScrollBar,  // a bar whose thumb chooses a value of a range
    StatusBar,  // a one-line text along the bottom of a frame window
};

// Style bits of windows and templates.
namespace style {
constexpr std::uint32_t Visible = 1u << 0;
constexpr std::uint32_t Disabled = 1u << 1;
constexpr std::uint32_t TabStop = 1u << 2;
constexpr std::uint32_t DefaultButton = 1u << 3;
constexpr std::uint32_t MultiLine = 1u << 4;
constexpr std::uint32_t ReadOnly = 1u << 5;
constexpr std::uint32_t AutoHScroll = 1u << 6;
constexpr std::uint32_t AutoVScroll = 1u << 7;
constexpr std::uint32_t HScroll = 1u << 8;
constexpr std::uint32_t VScroll = 1u << 9;
constexpr std::uint32_t WantReturn = 1u << 10;
constexpr std::uint32_t Border = 1u << 11;
// A top-level kit window (not a dialog) with this style is a no-focus popup:
// no caption or border, never activated, never given the keyboard focus.
constexpr std::uint32_t Popup = 1u << 12;
constexpr std::uint32_t Caption = 1u << 13;
constexpr std::uint32_t SysMenu = 1u << 14;
constexpr std::uint32_t ModalFrame = 1u << 15;
constexpr std::uint32_t AppWindow = 1u << 16;     // shows on the taskbar
constexpr std::uint32_t SizingBorder = 1u << 17;  // the user can resize the window
constexpr std::uint32_t ClipChildren = 1u << 18;
// A top-level window that floats without a frame or caption and never
// becomes the active window (a tip that follows the mouse).
constexpr std::uint32_t NoActivate = 1u << 19;
// A combo box whose text the user may type besides choosing an entry.
constexpr std::uint32_t Editable = 1u << 20;
// An edit line whose text is a date ("D.M.YYYY"): besides typing, the user
// picks the day from a calendar (its button, or Alt+Down).
constexpr std::uint32_t DateEntry = 1u << 21;
}  // namespace style

// A rectangle; in templates its units are dialog units.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

constexpr int kNoControlId = -1;  // a control nobody addresses by id

struct ControlTemplate {
    int id = kNoControlId;
    ControlKind kind = ControlKind::Static;
    std::wstring text;
    Rect rect;
    std::uint32_t style = style::Visible;
    // The name by which the control can be found besides its id; may be empty.
    std::wstring name;
    IconId icon = IconId::None;  // Icon controls only
};

struct DialogTemplate {
    int id = 0;
    std::wstring title;
    std::wstring fontName;
    int fontPoints = 8;
    Size size;  // dialog units
    std::uint32_t style = 0;
    std::vector<ControlTemplate> controls;  // in tab order
};

// Command ids of the dialog world.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
// The Help command F1 gives a dialog that is not a kit window.
constexpr int kIdHelp = 0xE146;

// Notification codes of Command messages.
constexpr std::uint32_t kNotifyClicked = 0;         // a push button was clicked
constexpr std::uint32_t kNotifyChange = 0x0300;     // an edit's text changed
constexpr std::uint32_t kNotifyRowChosen = 0x0001;  // the user chose a row of a list box
constexpr std::uint32_t kNotifySelChange = 0x0001;  // an entry of a combo box's list was chosen
constexpr std::uint32_t kNotifyScroll = 0x0115;     // the user moved a scroll bar's thumb

// System commands.
constexpr int kSysCommandClose = 0xF060;

// Message-box flags and answers.
constexpr std::uint32_t kMessageBoxOk = 0x0000;
constexpr std::uint32_t kMessageBoxYesNo = 0x0004;
constexpr std::uint32_t kMessageBoxButtonsMask = 0x000F;
constexpr std::uint32_t kMessageBoxIconError = 0x0010;
constexpr std::uint32_t kMessageBoxIconQuestion = 0x0020;
constexpr std::uint32_t kMessageBoxIconExclamation = 0x0030;
constexpr std::uint32_t kMessageBoxIconInformation = 0x0040;
constexpr std::uint32_t kMessageBoxIconMask = 0x00F0;
constexpr std::uint32_t kMessageBoxDefaultButton2 = 0x0100;
constexpr std::uint32_t kMessageBoxDefaultButton3 = 0x0200;
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

// Virtual-key codes of the keys the core knows by name. Key messages carry
// the code with these flags for the modifiers held.
constexpr int kKeyTab = 0x09;
constexpr int kKeyReturn = 0x0D;
constexpr int kKeyShift = 0x10;
constexpr int kKeyControl = 0x11;
constexpr int kKeyMenu = 0x12;  // Alt
constexpr int kKeyEscape = 0x1B;
constexpr int kKeyF1 = 0x70;
constexpr int kKeyF2 = 0x71;
constexpr int kKeyFlagShift = 0x4000;
constexpr int kKeyFlagControl = 0x2000;
constexpr int kKeyFlagAlt = 0x1000;

enum class MsgKind : std::uint8_t {
    None,
    InitDialog,  // answer non-zero: the core sets the focus itself
    Command,     // id: control or command id; code: notification code
    SysCommand,  // id: the system command
    Timer,       // param: the timer id
    Close,       // the window's close box
    Paint,
    QueryDragIcon,  // answer: the icon id shown while a minimised window is dragged
    // Messages of the GUI class kit's windows (see Core::createWindow).
    Size,             // the client area's new size: id width, code height
    Key,              // id: the key code with its modifier flags; answer non-zero: handled
    MouseEnter,       // param: 1 while a mouse button is held
    LeftButtonDown,   // id, code: the point in the window's client area
    RightButtonDown,  // id, code: as LeftButtonDown
    FocusLost,
    LeftButtonUp,           // id, code: as LeftButtonDown
    MouseMove,              // id, code: the pointer's point in the window's client area
    LeftButtonDoubleClick,  // id, code: as LeftButtonDown; between a press's up and the next up
    MouseLeave,             // the mouse left the window
    FocusGained,            // the window took the input focus
    // A table's grid scrolled: id the first visible row, code the first
    // visible column; param 1 when the user scrolled it, 0 when it followed
    // the table's own move of the current cell.
    Scrolled,
    // A presenter that draws the filter row in its own column heads: the
    // user pressed the filter line of a head; id the column.
    FilterLinePressed,
    // A message registered by name (VNotifier::registerMessage) sent to the
    // window: code its number, param its first parameter.
    Registered,
    // The input focus entered this top-level window from another one (sent
    // before the focus moves; the window may move it itself).
    Activated,
};

struct Message {
    MsgKind kind = MsgKind::None;
    int id = 0;
    std::uint32_t code = 0;
    std::uintptr_t param = 0;
};

// What changed in a window; the presenter follows these.
enum class Change : std::uint8_t {
    Created,
    Destroyed,
    Shown,
    Text,
    Enabled,
    Visible,
    Focus,
    Selection,
    Icon,
    Menu,
    Iconic,
    // Kit windows.
    Frame,         // moved or sized
    ZOrder,        // raised, or placed below a sibling
    Appearance,    // font, colours or tooltip
    Pressed,       // the pressed (checked) state of a button
    Placement,     // maximized or restored
    Drawing,       // the lines a view draws over its background
    Repaint,       // painted at once (Core::repaint): a screen shows it before the caller goes on
    Rows,          // a list box's columns, rows or chosen row
    Items,         // the entries of a combo box's list
    Tree,          // a tree window's node store came or went (ui_Tree.h)
    TextAppended,  // text added at the end of the window's text (Core::appendText)
    Bitmaps,       // the pictures drawn on a window from files (Core::drawBitmap)
};

struct MenuItem {
    int id = 0;  // 0 for a separator and a submenu
    std::wstring text;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    std::wstring whyGreyed;          // a disabled entry's reason, shown as its tool tip
    std::vector<MenuItem> children;  // a submenu's entries
};

// What a kit window is made of (Core::createWindow). Its frame is in pixels:
// a top-level window's outer frame on the screen, a child's frame in its
// parent's client area.
struct WindowSpec {
    ControlKind kind = ControlKind::View;
    int id = kNoControlId;
    std::wstring name;
    std::wstring text;
    Rect frame;
    std::uint32_t style = 0;  // Visible is taken from here too
    bool topLevel = false;    // the parent given is its owner, not its container
};

// A line through points, drawn by a view over its background (pixels of
// its client area).
struct Polyline {
    std::vector<std::pair<int, int>> points;
    int penWidth = 1;
    bool operator==(const Polyline&) const = default;
};

// How a window looks, beyond its text; -1 colours are the system's.
struct Appearance {
    std::int32_t textColour = -1;        // 0xRRGGBB
    std::int32_t backgroundColour = -1;  // 0xRRGGBB
    std::int32_t patternColour = -1;     // hatching drawn over the background
    int pattern = 0;                     // the kit's brush pattern number
    std::wstring fontFace;               // empty: the dialog's font
    int fontPoints = 0;
    bool bold = false;
    std::wstring tooltip;
};

// The window frame measures the kit corrects layouts by (the system metrics
// SM_CXFRAME, SM_CYFRAME, SM_CXBORDER, SM_CYBORDER and SM_CYSIZE).
struct Metrics {
    int frameX = 4;
    int frameY = 4;
    int borderX = 1;
    int borderY = 1;
    int captionButton = 18;
    int caption = 23;                    // height of a caption bar
    std::int32_t buttonFace = 0xF0F0F0;  // the system's button-face colour
    int bitsPerPixel = 32;
    // What a table's grid takes of its frame's width beside its columns, as
    // the presenter draws it: a vertical scroll bar while it shows, and the
    // grid's frame on each side (none without a presenter).
    int verticalScrollBar = 0;
    int gridFrame = 0;
};

// A question to the user (Core::ask): a message with buttons, or a line of
// text to enter. The answer is the number of the button chosen, from 1, or
// 0 when the user cancelled.
struct Question {
    std::wstring caption;
    std::wstring text;
    std::vector<std::wstring> buttons;  // empty: one OK button
    int defaultButton = 1;
    bool textInput = false;  // a line of text; buttons OK (1) and Cancel (0)
    std::wstring initialText;
    // A check box under the text, unticked when the question opens (empty:
    // none); Core::ask tells whether the user ticked it.
    std::wstring checkText;
};

// A file to open or to save as (Core::chooseFile).
struct FileChoice {
    bool open = true;
    std::wstring title;
    std::wstring initialPath;
    // Pairs of description and pattern, each part ended by "|", as in
    // "*.csv|*.csv|*.*|*.*||".
    std::wstring filter;
};

}  // namespace ui
