#pragma once
// The scratch world of the users-and-rights tests: the managers' databases,
// a user-manager object "VCS-UMGR" in the system database, and a fresh user
// manager record for every test.

#include "managers_test_support.h"

#include "ow_User.h"
#include "ow_UserManager.h"

#include <string>
#include <vector>

class zel_WorldObject;

struct ow_UserManagerTestAccess {
    // Throws the record away and constructs it anew, as a new process would.
    static void reset();
};

namespace userstest {

class UsersDbTest : public managerstest::ManagersDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    ow_UserManager& um() { return *ow_UserManager::instance(); }

    // A plant object of the type in the database.
    zel_WorldObject* world(const char* type, const wchar_t* name, const char* database = "plant.sys");
    // A user under the user-manager object; without uid it has no "P_uid".
    ow_User* user(const wchar_t* name, const wchar_t* uid = nullptr);
    // A group or role under the user-manager object.
    zel_WorldObject* group(const wchar_t* name, const wchar_t* uid = nullptr);
    zel_WorldObject* role(const wchar_t* name);
    // child below parent through a structure link.
    void hold(zel_PropertyObject* parent, zel_PropertyObject* child);
    void set(zel_PropertyObject* object, const char* name, const wchar_t* value);
    std::string value(zel_PropertyObject* object, const wchar_t* name);
    // Logs the user in as far as the record goes (identity, groups, directory).
    void login(ow_User* user);
    // A state object named state under the role whose account container
    // stores the given values; returns the container.
    zel_WorldObject* roleState(zel_WorldObject* role, const wchar_t* state,
                               const std::vector<std::pair<const char*, const wchar_t*>>& values);

    zel_WorldObject* userManager = nullptr;
};

// The words of a token string, for comparisons.
std::vector<std::string> words(const vc_TokenString& list);
std::string text(const vc_TokenString& list);

}  // namespace userstest
