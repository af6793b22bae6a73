#include "zel_UpdateManagerInfo.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"

V_CLASS_DEFINE_ABSTRACT(zel_UpdateManagerInfo, VObject)

namespace {

zel_UpdateManagerInfo* g_instance = nullptr;

constexpr int kNoticeDelayMs = 100;
constexpr int kLateFlushDelayMs = 5000;
constexpr int kPendingDelayMs = 500;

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
    m_noticeTimer.setHandler([this] { notifyHandler(this); });
    m_pendingTimer.setHandler([this] { flushPending(); });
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
    if (m_pending) {
        refreshMultiUserObjects();
        theDatabase().commitMultiUser();
    }
    m_pending = false;
}

void zel_UpdateManagerInfo::actionQueued()
{
    // A series of notices less than 100 ms apart ends in one flush.
    m_noticeTimer.startOnce(kNoticeDelayMs);
}

void zel_UpdateManagerInfo::scheduleLateFlush()
{
    m_noticeTimer.startOnce(kLateFlushDelayMs);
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
    m_pendingTimer.startOnce(kPendingDelayMs);
    m_pending = true;
    return false;
}
