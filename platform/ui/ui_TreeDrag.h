#pragma once
// The mouse cursors of a drag: a named cursor resource of the application
// (the trees' "MOVEOK", "STOPCURSOR" ...) set on a kit window, or the
// standard arrow. The core keeps, per window, the name of the cursor set
// on it (empty: the arrow), which a presenter shows over that window and
// tests read back.
//
// User-interface thread only.

#include "kit_Object.h"
#include "kit_Window.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace ui {

// The cursor names of the windows that have one other than the arrow.
inline std::map<Handle, std::wstring>& windowCursors()
{
    static std::map<Handle, std::wstring> cursors;
    return cursors;
}

// The name of the cursor over the window; empty for the arrow.
inline std::wstring windowCursor(Handle window)
{
    auto found = windowCursors().find(window);
    return found == windowCursors().end() ? std::wstring() : found->second;
}

// Told of every cursor set on a window (a presenter shows it); none by default.
using WindowCursorListener = std::function<void(Handle window, const std::wstring& name)>;
inline WindowCursorListener& windowCursorListener()
{
    static WindowCursorListener listener;
    return listener;
}

inline void setWindowCursor(Handle window, const std::wstring& name)
{
    if (name.empty())
        windowCursors().erase(window);
    else
        windowCursors()[window] = name;
    if (windowCursorListener())
        windowCursorListener()(window, name);
}

}  // namespace ui

// A cursor made from a named resource.
class VMouseCursor : public VObject {
public:
    explicit VMouseCursor(std::wstring name) : m_name(std::move(name)) {}
    const std::wstring& name() const { return m_name; }
    void setOn(VWindow& window) const { ui::setWindowCursor(window.handle(), m_name); }
    // The standard arrow over the window.
    static void setArrow(VWindow& window) { ui::setWindowCursor(window.handle(), std::wstring()); }

private:
    std::wstring m_name;
};
