#include "zel_UpdateManager.h"

#include <atomic>

namespace {
std::atomic<zel_UpdateManager*> g_current{nullptr};
}

zel_UpdateManager::~zel_UpdateManager()
{
    zel_UpdateManager* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

zel_UpdateManager* zel_UpdateManager::instance()
{
    zel_UpdateManager* current = g_current.load();
    if (current)
        return current;
    auto* plain = new zel_UpdateManager();
    if (g_current.compare_exchange_strong(current, plain))
        return plain;
    delete plain;  // another thread made one first
    return current;
}

void zel_UpdateManager::setCurrent(zel_UpdateManager* next)
{
    zel_UpdateManager* previous = g_current.exchange(next);
    if (previous && previous != next)
        delete previous;
}

void zel_UpdateManager::lockWaitEnded() {}

void zel_UpdateManager::lockWaitStarting() {}

bool zel_UpdateManager::changeStarting()
{
    return false;
}

int zel_UpdateManager::projectOpened(zel_PropertyObject*)
{
    return 0;
}
