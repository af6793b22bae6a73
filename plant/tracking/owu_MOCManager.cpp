// PLACEHOLDER (life cycle and observer callbacks): filled by the configuration work.
#include "owu_MOCManager.h"

owu_MOCManager::owu_MOCManager() = default;
owu_MOCManager::~owu_MOCManager() = default;

void owu_MOCManager::configure(zel_Project*) {}
void owu_MOCManager::reset() {}
void owu_MOCManager::projectStateChanged()
{
    m_userListPending = true;
}
