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
constexpr std::uint32_t Popup = 1u << 12;
constexpr std::uint32_t Caption = 1u << 13;
constexpr std::uint32_t SysMenu = 1u << 14;
constexpr std::uint32_t ModalFrame = 1u << 15;
constexpr std::uint32_t AppWindow = 1u << 16;  // shows on the taskbar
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

// Notification codes of Command messages.
constexpr std::uint32_t kNotifyClicked = 0;       // a push button was clicked
constexpr std::uint32_t kNotifyChange = 0x0300;  // an edit's text changed

// System commands.
constexpr int kSysCommandClose = 0xF060;

// Message-box flags and answers.
constexpr std::uint32_t kMessageBoxOk = 0x0000;
constexpr std::uint32_t kMessageBoxIconExclamation = 0x0030;
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;

enum class MsgKind : std::uint8_t {
    None,
    InitDialog,      // answer non-zero: the core sets the focus itself
    Command,         // id: control or command id; code: notification code
    SysCommand,      // id: the system command
    Timer,           // param: the timer id
    Close,           // the window's close box
    Paint,
    QueryDragIcon,   // answer: the icon id shown while a minimised window is dragged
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
};

struct MenuItem {
    int id = 0;  // 0 for a separator
    std::wstring text;
    bool separator = false;
};

}  // namespace ui
