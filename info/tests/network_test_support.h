#pragma once
// Helpers of the tests on the database network: entries below a parent,
// the rights of the administrator or of a user with chosen rights, and work
// done in a project database as the default database.

#include "PClass.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_UserManager.h"
#include "vc_String.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace infotest {

// A new network entry of the type, filed below parent when there is one.
inline ow_DbNetwork* networkEntry(const char* type, const wchar_t* name, ow_DbNetwork* parent)
{
    ow_DbNetwork* made = ow_DbNetwork::createEntry(zel_String(type), zel_UcString(name));
    EXPECT_NE(made, nullptr);
    if (parent != nullptr)
        parent->addSubObject(made, ow_LinkKind::STRUCTURE);
    return made;
}

inline void rightsOfAdministrator()
{
    ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
}

// The rights of a user whose stored rights are all refused except those
// named; the user is stored in the system database.
inline void rightsOfUserWith(ow_Database* db, std::initializer_list<const char*> granted)
{
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(db->systemDbName());
    auto* user = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject();
    db->setDefaultDatabase(previous);
    user->setType("VCS-USER");
    for (const char* right : {"ADMINISTRATOR", "CREATEDATABASE", "DELETEDATABASE", "CREATEPROJECTS", "DELETEPROJECTS",
                              "ADDUSERS", "DBARCHIVIMP", "DBARCHIVEXP"}) {
        bool on = false;
        for (const char* g : granted)
            on = on || std::string(g) == right;
        user->setPropertyText(vc_String(right), vc_String(on ? L"1" : L"0"), false);
    }
    ow_UserManager::instance()->evaluateRights(user, nullptr);
}

// Runs fill with the database as the default database, commits, and
// disconnects it again when it was not connected before.
template <class Fill>
void inDatabase(ow_Database* db, const vc_String& database, Fill fill)
{
    const bool connected = db->isConnected(database);
    if (!connected) {
        ASSERT_TRUE(db->connectDatabase(database));
    }
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(database);
    fill();
    db->setDefaultDatabase(previous);
    db->commit();
    if (!connected)
        db->disconnectDatabase(database);
}

}  // namespace infotest
