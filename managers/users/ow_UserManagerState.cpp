// The saved state of the user manager's rights: a copy of everything an
// evaluation for a project rewrites, and the way back to it.
#include "ow_UserManager.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ow_UserManager::RightsState {
    int64_t autosaveInterval = 0;
    uint32_t rights[RightCount] = {};
    uint32_t userAddUsers = 0;
    int projectMember = 0;
    int groupRestricted = 0;
    vc_TokenString projectRoleNames;
    vc_TokenString rightDisplay;
    zel_String evaluatedProject;
    vc_TokenString projectUserNames;
    vc_TokenString projectUserUids;
    std::vector<vc_TokenString> projectGroupEntries;
    std::vector<vc_TokenString> projectRoleEntries;
    std::vector<vc_String> rightNames;
    std::vector<vc_String> rightValues;
    std::vector<ow_ClassAccount> classAccounts;
    std::vector<std::pair<std::string, int>> groupAccounts;
    int defaultRights = 31;
    int savedDefaultRights = 31;
};

namespace ow_UserManagerState_cpp {

template <class T>
std::vector<T> copied(const vc_Collection<T>& entries)
{
    std::vector<T> result;
    result.reserve(entries.count());
    for (std::uint32_t i = 0; i < entries.count(); ++i)
        result.push_back(*entries.at(i));
    return result;
}

template <class T>
void refill(vc_Collection<T>& entries, const std::vector<T>& saved)
{
    entries.clearAndDestroy();
    for (const T& entry : saved)
        entries.append(new T(entry));
}

}  // namespace ow_UserManagerState_cpp

std::shared_ptr<const ow_UserManager::RightsState> ow_UserManager::saveRightsState() const
{
    using namespace ow_UserManagerState_cpp;
    auto state = std::make_shared<RightsState>();
    state->autosaveInterval = m_autosaveInterval;
    for (int i = 0; i < RightCount; ++i)
        state->rights[i] = m_rights[i];
    state->userAddUsers = m_userAddUsers;
    state->projectMember = m_projectMember;
    state->groupRestricted = m_groupRestricted;
    state->projectRoleNames = m_projectRoleNames;
    state->rightDisplay = m_rightDisplay;
    state->evaluatedProject = m_evaluatedProject;
    state->projectUserNames = m_projectUserNames;
    state->projectUserUids = m_projectUserUids;
    state->projectGroupEntries = copied(m_projectGroupEntries);
    state->projectRoleEntries = copied(m_projectRoleEntries);
    state->rightNames = copied(m_rightNames);
    state->rightValues = copied(m_rightValues);
    state->classAccounts = m_classAccounts;
    state->groupAccounts = m_groupAccounts;
    state->defaultRights = m_defaultRights;
    state->savedDefaultRights = m_savedDefaultRights;
    return state;
}

void ow_UserManager::restoreRightsState(const RightsState& state)
{
    using namespace ow_UserManagerState_cpp;
    m_autosaveInterval = state.autosaveInterval;
    for (int i = 0; i < RightCount; ++i)
        m_rights[i] = state.rights[i];
    m_userAddUsers = state.userAddUsers;
    m_projectMember = state.projectMember;
    m_groupRestricted = state.groupRestricted;
    m_projectRoleNames = state.projectRoleNames;
    m_rightDisplay = state.rightDisplay;
    m_evaluatedProject = state.evaluatedProject;
    m_projectUserNames = state.projectUserNames;
    m_projectUserUids = state.projectUserUids;
    refill(m_projectGroupEntries, state.projectGroupEntries);
    refill(m_projectRoleEntries, state.projectRoleEntries);
    refill(m_rightNames, state.rightNames);
    refill(m_rightValues, state.rightValues);
    m_classAccounts = state.classAccounts;
    m_groupAccounts = state.groupAccounts;
    m_defaultRights = state.defaultRights;
    m_savedDefaultRights = state.savedDefaultRights;
    clearProjectStateCache();
}
