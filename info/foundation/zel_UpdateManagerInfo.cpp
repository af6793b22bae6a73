#include "zel_UpdateManagerInfo.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_WaitCancelDialog.h"
#include "zel_XCadEvent.h"

#include <memory>

V_CLASS_DEFINE_ABSTRACT(zel_UpdateManagerInfo, VObject)

namespace {

zel_UpdateManagerInfo* g_instance = nullptr;

constexpr int kNoticeDelayMs = 100;
constexpr int kLateFlushDelayMs = 5000;
constexpr int kPendingDelayMs = 500;
// Above this many objects the tree-text rebuild shows its progress.
constexpr size_t kQuietRebuild = 100;

zel_XCadEvent* host()
{
    return ow_UtilityContext::instance().cadApplication();
}

// With a CAD host attached, the timers run only while the kit has a window
// on its modal stack.
bool timersMayRun()
{
    if (!host())
        return true;
    VNotifier& notifier = VNotifier::instance();
    return notifier.hasModalStack() && !notifier.modalWindows().empty();
}

}  // namespace

zel_UpdateManagerInfo* zel_UpdateManagerInfo::instance()
{
    if (g_instance == nullptr) {
        auto* made = new zel_UpdateManagerInfo();
        zel_UpdateManager::setCurrent(made);
        g_instance = made;
    }
    return g_instance;
}

std::uint32_t zel_UpdateManagerInfo::databaseEventMessage()
{
    return VNotifier::registerMessage(L"Database Event");
}

zel_UpdateManagerInfo::zel_UpdateManagerInfo()
{
    m_noticeTimer.setHandler([this] { noticeTimerFired(); });
    m_pendingTimer.setHandler([this] { flushPending(); });
    if (zel_XCadEvent* cad = host())
        cad->registerUpdateCallback(&zel_UpdateManagerInfo::hostFlushCallback);
    VNotifier::instance().setMessageHandler(this, &zel_UpdateManagerInfo::notifyHandler, databaseEventMessage());
    m_pending = false;
}

zel_UpdateManagerInfo::~zel_UpdateManagerInfo()
{
    if (g_instance == this)
        g_instance = nullptr;
    // A "Database Event" posted later must not reach a manager that is gone.
    VNotifier::instance().removeMessageHandlers(this);
    m_noticeTimer.stop();
    m_pendingTimer.stop();
}

void zel_UpdateManagerInfo::notifyHandler(VObject* observer)
{
    if (auto* manager = dynamic_cast<zel_UpdateManagerInfo*>(observer))
        manager->flush(false);
}

void zel_UpdateManagerInfo::hostFlushCallback()
{
    instance()->flushPending();
}

void zel_UpdateManagerInfo::flushPending()
{
    m_pendingTimer.stop();
    if (m_pending) {
        refreshMultiUserObjects();
        flush(true);
        theDatabase().commitMultiUser();
    }
    m_pending = false;
}

void zel_UpdateManagerInfo::flushPendingWithHost()
{
    m_pendingTimer.stop();
    if (zel_XCadEvent* cad = host())
        cad->stopTimer();
    if (m_pending) {
        refreshMultiUserObjects();
        theDatabase().commitMultiUser();
    }
    m_pending = false;
}

void zel_UpdateManagerInfo::actionQueued()
{
    // A series of notices less than 100 ms apart ends in one flush.
    if (timersMayRun())
        startNoticeTimer(kNoticeDelayMs);
}

void zel_UpdateManagerInfo::scheduleLateFlush()
{
    if (timersMayRun())
        startNoticeTimer(kLateFlushDelayMs);
}

void zel_UpdateManagerInfo::startNoticeTimer(int milliseconds)
{
    // Each start moves the flush to this many milliseconds from now, as
    // restarting the timer would. Restarting it for every queued notice costs
    // more than the notice itself, so a running timer that fires no later is
    // left to fire and started again then for the time that remains.
    const std::uint64_t now = ui::Core::instance().now();
    m_noticeDue = now + std::uint64_t(milliseconds);
    if (m_noticeTimer.isRunning() && m_noticeFiresAt <= m_noticeDue)
        return;
    m_noticeTimer.startOnce(milliseconds);
    m_noticeFiresAt = m_noticeDue;
}

void zel_UpdateManagerInfo::noticeTimerFired()
{
    const std::uint64_t now = ui::Core::instance().now();
    if (now < m_noticeDue) {
        m_noticeTimer.startOnce(int(m_noticeDue - now));
        m_noticeFiresAt = m_noticeDue;
        return;
    }
    notifyHandler(this);
}

void zel_UpdateManagerInfo::lockWaitEnded()
{
    actionQueued();
    changeStarting();
}

void zel_UpdateManagerInfo::lockWaitStarting()
{
    m_noticeTimer.stop();
    m_pendingTimer.stop();
    if (zel_XCadEvent* cad = host())
        cad->stopTimer();
}

void zel_UpdateManagerInfo::flush(bool)
{
    zel_UpdateManager::flush(m_pending);
}

bool zel_UpdateManagerInfo::changeStarting()
{
    if (ow_KernelState::instance().isReadOnly())
        return false;
    if (isSuspended())
        return true;
    // What reading makes (definitions, pooled values) is stored with the
    // user's next commit or at the end, never by a flush of its own: it
    // must not carry the user's changes into the database without the
    // question on exit. Where other clients share the databases the record
    // is committed soon, as any change: its lock would keep them waiting.
    if (makingReadRecords() && vc_Environment::multiUser() == vc_NoMultiUser) {
        // A change of the user's that waits keeps its commit: the record's
        // wait for its lock stopped the timer.
        if (m_pending && !m_pendingTimer.isRunning())
            m_pendingTimer.startOnce(kPendingDelayMs);
        return false;
    }
    m_pendingTimer.startOnce(kPendingDelayMs);
    if (zel_XCadEvent* cad = host())
        cad->startTimer(kPendingDelayMs);
    m_pending = true;
    return false;
}

void zel_UpdateManagerInfo::refreshMultiUserObjects()
{
    m_rebuildSteps.clear();
    if (vc_Environment::multiUser() != vc_MultiUserUpdate) {
        clearMultiUserObjects();
        return;
    }
    const std::vector<zel_PropertyObject*> objects = multiUserObjects();
    const size_t n = objects.size();
    const vc_String text = zel_LangInterface::langStr(vc_String(L"TEXT_WAITCREATEVIEWSTRINGS"));
    std::unique_ptr<zel_WaitCancelDialog> dialog;
    double factor = 0.0;
    const auto show = [&](int step, const vc_String& shown) {
        dialog->setProgress(step, shown);
        m_rebuildSteps.push_back(step);
    };
    if (n > kQuietRebuild) {
        dialog = std::make_unique<zel_WaitCancelDialog>(giu_GuiContext::instance().dialogParent());
        dialog->open();
        dialog->restorePlacement(true);
        show(1, text);
        factor = 15.0 / double(n);
    }
    ow_Database& db = theDatabase();
    for (size_t i = 0; i < n; ++i) {
        if (dialog && i % 10 == 0) {
            show(int(factor * double(i)), text);
            if (dialog->cancelRequested())
                break;
        }
        try {
            if (db.isValidObject(objects[i], true))
                objects[i]->treeText();
        } catch (...) {
            // One object's text does not stop the others.
        }
    }
    if (dialog) {
        show(100, zel_LangInterface::langStr(vc_String(L"TEXT_READY")));
        dialog.reset();
    }
    clearMultiUserObjects();
}
