#pragma once
// What the core asks of a presenter that shows its windows on a screen. The
// core calls every operation on the user-interface thread, except wake().
// Without a presenter the core runs headless: modal loops follow the script
// (ui_Script.h) and timers follow the virtual clock.

#include "ui_Types.h"

#include <string>
#include <vector>

namespace ui {

class Presenter {
public:
    virtual ~Presenter() = default;

    // A window was created, changed or destroyed.
    virtual void windowChanged(Handle window, Change what) = 0;
    // A timer was set or killed: the next due time may have moved.
    virtual void timersChanged() = 0;
    // Called from any thread: calls wait in the core's queue; the presenter
    // has the user-interface thread run Core::processMessages soon.
    virtual void wake() = 0;
    // Runs the user's input for a modal dialog until the core says it has
    // ended (modalEnded) or the dialog is gone.
    virtual void runModalLoop(Handle dialog) = 0;
    virtual void modalEnded(Handle dialog) = 0;
    // Shows a message box and answers the button chosen.
    virtual int messageBox(Handle owner, const std::wstring& text, const std::wstring& caption,
                           std::uint32_t flags) = 0;
    // The kit's questions, menus and file choices (Core::ask, trackPopupMenu,
    // chooseFile); a presenter without them answers as a cancelled dialog.
    virtual int ask(Handle /*owner*/, const Question& /*question*/, std::wstring* /*text*/, bool* /*checked*/)
    {
        return 0;
    }
    virtual int trackPopupMenu(Handle /*owner*/, const std::vector<MenuItem>& /*items*/, int /*x*/, int /*y*/)
    {
        return 0;
    }
    virtual bool chooseFile(Handle /*owner*/, const FileChoice& /*choice*/, std::wstring& /*path*/) { return false; }
    virtual void busyChanged(bool /*busy*/) {}
    // The window system's clipboard, which other programs share: the text
    // put on it (none: emptied), and the text it holds (has: whether it holds
    // text). False: the presenter has none, and the core keeps its own.
    virtual bool putClipboardText(const std::wstring* /*text*/) { return false; }
    virtual bool takeClipboardText(std::wstring& /*text*/, bool& /*has*/) { return false; }
    // Called while a caller keeps the user-interface thread: the screen
    // catches up with the windows shown and changed since, the window given
    // (0: none) put on the screen first (a window shown now is mapped and
    // painted only in the window system's turn). With takeInput the user's
    // input to that window is taken too (a wait display's Escape), input to
    // any other window dropped, as a busy program does not take it; else all
    // input waits.
    virtual void catchUp(Handle /*window*/, bool /*takeInput*/) {}
    // The screen's own answers where the core's model of the screen can be
    // off (window decorations, fonts). False: the core answers from its model.
    // A point of a window's client area on the screen.
    virtual bool clientToScreen(Handle /*window*/, int& /*x*/, int& /*y*/) { return false; }
    // The window shown at a point of the screen (0: none of the core's).
    virtual bool windowAt(int /*x*/, int /*y*/, Handle& /*window*/) { return false; }
    // The size in pixels of a line of text in a font.
    virtual bool textExtent(const std::wstring& /*text*/, const std::wstring& /*face*/, int /*points*/, bool /*bold*/,
                            Size& /*size*/)
    {
        return false;
    }
    // The size in pixels of a line of text in the font a window draws with
    // (the one it inherits from its dialog when it has none of its own);
    // false when the screen does not show the window.
    virtual bool windowTextExtent(Handle /*window*/, const std::wstring& /*text*/, Size& /*size*/) { return false; }
    // The height in pixels of a row of a list box whose font is given, as the
    // screen draws it (the font's line with the row's margins).
    virtual bool listLineHeight(const std::wstring& /*face*/, int /*points*/, bool /*bold*/, int& /*height*/)
    {
        return false;
    }
    // A cell of a table window as the screen draws it, in the window's client
    // pixels (its column head may be taller than the core's model of it).
    virtual bool tableCellRect(Handle /*table*/, int /*row*/, int /*column*/, Rect& /*rect*/) { return false; }
};

}  // namespace ui
