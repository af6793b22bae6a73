#include "ow_UserManager.h"

ow_UserManager* ow_UserManager::instance()
{
    static ow_UserManager* manager = new ow_UserManager();
    return manager;
}

void ow_UserManager::evaluateProjectRights(zel_PropertyObject*)
{
    // The rights of users, groups and roles come with the users-and-rights layer.
}

int ow_UserManager::loadWindowsAccounts()
{
    // Reading the users of the system database comes with the users-and-rights layer.
    return 0;
}

void ow_UserManager::rightLists(vc_Collection<vc_String>*& names, vc_Collection<vc_String>*& values)
{
    names = &m_rightNames;
    values = &m_rightValues;
}
