#pragma once
// The user manager: the logged-in user, the user's rights and the rights
// within the current project. One instance per process.
//
// So far only what the global context passes through or calls: the project
// rights evaluation and the loading of the users' Windows accounts do nothing
// yet, and before a login the user's name and uid are empty.

#include <cstdint>

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_UcString.h"

class zel_PropertyObject;

class ow_UserManager {
public:
    static ow_UserManager* instance();

    ow_UserManager(const ow_UserManager&) = delete;
    ow_UserManager& operator=(const ow_UserManager&) = delete;

    // Rebuilds the rights within the project (or none).
    void evaluateProjectRights(zel_PropertyObject* project);
    // Stores the Windows account of every user in the global context; 1 when
    // the system database was read, 0 when it could not be.
    int loadWindowsAccounts();

    // The logged-in user's autosave interval in seconds (the user's
    // "SAVETIME"); 0 before a login and for a user without autosave.
    int32_t autosaveInterval() const { return m_autosaveInterval; }
    void setAutosaveInterval(int32_t seconds) { m_autosaveInterval = seconds; }

    const zel_UcString& currentUserName() const { return m_currentUserName; }
    const wchar_t* currentUserUid() const { return m_currentUserUid.c_str(); }
    vc_TokenString& selectorTokens() { return m_selectorTokens; }
    // The two lists of list-valued rights, names and values position by
    // position; they stay owned by the user manager.
    void rightLists(vc_Collection<vc_String>*& names, vc_Collection<vc_String>*& values);

private:
    ow_UserManager() = default;

    zel_UcString m_currentUserName;
    std::wstring m_currentUserUid;
    vc_TokenString m_selectorTokens;
    vc_Collection<vc_String> m_rightNames;
    vc_Collection<vc_String> m_rightValues;
    int32_t m_autosaveInterval = 0;
};
