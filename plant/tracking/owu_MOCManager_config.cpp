// PLACEHOLDER (switches, ".moc" file, activation conditions).
#include "owu_MOCManager.h"

bool owu_MOCManager::loadConfiguration()
{
    return false;
}
bool owu_MOCManager::isTrackingActive(zel_PropertyObject*, const vc_Collection<vc_ChangeAction>*)
{
    return false;
}
vc_String owu_MOCManager::commonTrackedFields() const
{
    return vc_String();
}
vc_String owu_MOCManager::trackedFieldsOf(const vc_String&) const
{
    return vc_String();
}
