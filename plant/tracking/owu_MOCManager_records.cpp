// PLACEHOLDER (tracking records, user list, deletion capture).
#include "owu_MOCManager.h"

bool owu_MOCManager::captureDeletedObject(zel_PropertyObject*, vc_DeleteAction*)
{
    return false;
}
bool owu_MOCManager::onUpdate(const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>&,
                              const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>&)
{
    return true;
}
void owu_MOCManager::fillTrackingRecord(zel_PropertyObject*, zel_PropertyObject*, const vc_String&,
                                        const vc_DeleteAction*)
{
}
void owu_MOCManager::updateUserList() {}
vc_String owu_MOCManager::projectStatusText() const
{
    return vc_String();
}
void owu_MOCManager::readUserList() {}
void owu_MOCManager::addToUserList(const std::wstring&, const std::wstring&) {}
void owu_MOCManager::writeUserList() {}
void owu_MOCManager::clearUserList() {}
void owu_MOCManager::writeRecordProperty(zel_PropertyObject*, const wchar_t*, const vc_String&, bool) {}
