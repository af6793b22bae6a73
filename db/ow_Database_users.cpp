// The user manager object of the system database and its first
// administrator: the user manager's classes do the work.

#include "ow_Database.h"

#include "ow_DatabaseServices.h"

bool ow_Database::hasUserObjects()
{
    if (m_systemDbName.isEmpty())
        return false;
    return ow_DatabaseManagers::current().hasUserObjects(m_systemDbName);
}

zel_WorldObject* ow_Database::userManagerObject()
{
    if (m_systemDbName.isEmpty())
        return nullptr;
    return ow_DatabaseManagers::current().userManagerObject(*this);
}

zel_WorldObject* ow_Database::findUserManagerObject()
{
    if (m_systemDbName.isEmpty() || !isConnected(m_systemDbName))
        return nullptr;
    return ow_DatabaseManagers::current().findUserManagerObject(m_systemDbName);
}
