// PLACEHOLDER (notification mail).
#include "owu_MOCManager.h"

void owu_MOCManager::appendRecordToMail(zel_PropertyObject*) {}
void owu_MOCManager::appendRecordField(const wchar_t*, zel_PropertyObject*, bool) {}
void owu_MOCManager::addObjectNotification(zel_PropertyObject*, zel_PropertyObject*) {}
void owu_MOCManager::objectRecipients(zel_PropertyObject*, std::vector<std::wstring>&) {}
void owu_MOCManager::projectRecipients(std::vector<std::wstring>&) {}
void owu_MOCManager::resolveMailAddresses(std::vector<std::wstring>&) {}
void owu_MOCManager::sendNotifications()
{
    m_mailPending = false;
}
