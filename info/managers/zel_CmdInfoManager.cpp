#include "zel_CmdInfoManager.h"

#include "kit_Notifier.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "zel_ErrorManager.h"
#include "zel_XCadEvent.h"

#include <map>
#include <memory>

V_CLASS_DEFINE(zel_CmdInfoManager, zel_InfoSystemManager)

namespace zel_CmdInfoManager_cpp {

void reportNoCopy()
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->report(zel_UcString(L"zel_CmdInfoManager operator= not implemented"));
}

}  // namespace zel_CmdInfoManager_cpp

zel_CmdInfoManager::zel_CmdInfoManager() : zel_CmdInfoManager(false) {}

zel_CmdInfoManager::zel_CmdInfoManager(bool noTitle) : zel_InfoSystemManager(true)
{
    if (noTitle)
        return;
    setText(L"VOSKARE");
    if (zel_XCadEvent* cad = ow_UtilityContext::instance().cadApplication())
        m_adoptedHandle = cad->mainWindowHandle();
}

zel_CmdInfoManager::zel_CmdInfoManager(std::uintptr_t windowHandle)
    : zel_InfoSystemManager(false), m_adoptedHandle(windowHandle)
{
    hide();
}

zel_CmdInfoManager::zel_CmdInfoManager(const zel_CmdInfoManager&) : zel_CmdInfoManager(false)
{
    zel_CmdInfoManager_cpp::reportNoCopy();
}

zel_CmdInfoManager& zel_CmdInfoManager::operator=(const zel_CmdInfoManager&)
{
    zel_CmdInfoManager_cpp::reportNoCopy();
    return *this;
}

zel_CmdInfoManager::~zel_CmdInfoManager() = default;

// ===== closing the frame =====

namespace zel_CmdInfoManager_cpp {

// One repeating close request per window.
struct PendingClose {
    ui::Handle window = 0;
    int repeats = 0;
    std::unique_ptr<VTimer> timer;
};

std::map<ui::Handle, PendingClose>& pendingCloses()
{
    static std::map<ui::Handle, PendingClose> pending;
    return pending;
}

// The window is closed: gone, or hidden by its close handling.
bool isClosed(ui::Handle window)
{
    VWindow* live = VWindow::fromHandle(window);
    return live == nullptr || live->isHidden();
}

void requestClose(ui::Handle window)
{
    ui::Core::instance().post([window] {
        if (VWindow* live = VWindow::fromHandle(window))
            live->close();
    });
}

void tick(ui::Handle window)
{
    auto& pending = pendingCloses();
    auto found = pending.find(window);
    if (found == pending.end())
        return;
    if (isClosed(window) || found->second.repeats >= zel_CmdInfoManager::kMaxCloseRepeats) {
        // The timer ends with the window; a close handling that refuses every
        // request is not asked for ever.
        found->second.timer->stop();
        ui::Core::instance().post([window] { pendingCloses().erase(window); });
        return;
    }
    ++found->second.repeats;
    requestClose(window);
}

}  // namespace zel_CmdInfoManager_cpp

void zel_CmdInfoManager::postClose(VWindow* view)
{
    using namespace zel_CmdInfoManager_cpp;
    if (view == nullptr || !view->exists())
        return;
    const ui::Handle window = view->handle();
    requestClose(window);
    PendingClose& entry = pendingCloses()[window];
    entry.window = window;
    entry.repeats = 0;
    if (!entry.timer)
        entry.timer = std::make_unique<VTimer>([window] { tick(window); });
    entry.timer->start(kClosePeriodMs);
}

bool zel_CmdInfoManager::isClosePending(ui::Handle window)
{
    using namespace zel_CmdInfoManager_cpp;
    auto found = pendingCloses().find(window);
    return found != pendingCloses().end() && found->second.timer->isRunning();
}
