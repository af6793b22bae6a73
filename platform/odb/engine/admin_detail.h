#pragma once
// What the sources of the database administration (admin*.cpp) share: the
// engine's lock, the stored users and profile rows, texts kept in fixed
// fields, and the opening of a database for the administration.

#include "engine/admin.h"

#include "engine/engine_mutex.h"
#include "engine/store.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace odb {

namespace admin_detail {

using Guard = odb::EngineLock;

constexpr const char* kStateKey = "adm_state";
constexpr const char* kStateMade = "made";
constexpr const char* kStateCreated = "created";
constexpr const char* kOsCredential = "os";
constexpr std::size_t kMaxUserText = 31;  // o_userInfo keeps 31 characters and a 0

using StoredUser = Store::User;

std::string adminDbText(const std::string& name);
std::string envText(const char* name);
std::string homeFolder();
std::string ownerOfFile(const std::string& path);
std::vector<StoredUser> readUsers(Store& store);
void insertUser(Store& store, const std::string& user, int32_t role, const std::string& credential);
void checkUserName(const std::string& user);
NameValueList readProfileRows(Store& store);
void writeProfileRows(Store& store, const NameValueList& list);
std::vector<VolumeInfo> volumesOf(const NameValueList& profile);
o_fe_profile& feProfile();

}  // namespace admin_detail

using namespace admin_detail;

}  // namespace odb
