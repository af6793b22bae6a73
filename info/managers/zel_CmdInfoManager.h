#pragma once
// zel_CmdInfoManager: the information system manager as the application's
// frame. It titles the frame "VOSKARE" and, inside a CAD application, takes
// the application's main window as its own. postClose closes a frame
// reliably: it asks the frame to close and asks again every 500 ms while the
// frame's close handling refuses, until the frame is closed or the tries are
// used up.

#include "zel_InfoSystemManager.h"

#include <cstdint>

class zel_CmdInfoManager : public zel_InfoSystemManager {
    V_CLASS(zel_CmdInfoManager)
public:
    // The class table's creator: with a title.
    zel_CmdInfoManager();
    // Without noTitle the frame is titled "VOSKARE" and, with a CAD
    // application attached, takes the application's main window handle.
    explicit zel_CmdInfoManager(bool noTitle);
    // Around an existing window handle: not the top level, hidden.
    explicit zel_CmdInfoManager(std::uintptr_t windowHandle);
    // Copying is not supported: a fresh manager, and the report
    // "zel_CmdInfoManager operator= not implemented".
    zel_CmdInfoManager(const zel_CmdInfoManager& other);
    zel_CmdInfoManager& operator=(const zel_CmdInfoManager& other);
    ~zel_CmdInfoManager() override;

    // The window handle the frame took over (the CAD application's main
    // window, or the one given); 0 when it has its own.
    std::uintptr_t adoptedWindowHandle() const { return m_adoptedHandle; }

    // Most close requests postClose repeats after the first one.
    static constexpr int kMaxCloseRepeats = 20;
    static constexpr int kCloseTimerId = 1234;
    static constexpr int kClosePeriodMs = 500;
    // Asks view to close now and again every 500 ms until it is closed
    // (destroyed or hidden) or kMaxCloseRepeats more requests were refused.
    static void postClose(VWindow* view);
    // Whether a postClose is still repeating for the window (its handle).
    static bool isClosePending(ui::Handle window);

private:
    std::uintptr_t m_adoptedHandle = 0;
};
