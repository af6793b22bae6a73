#pragma once
// The user manager: who is logged in, what that user may do, and the users,
// groups and roles of the database network and of the current project. One
// instance per process, created on first use and never destroyed.
//
// Rights come from four sources. The named rights are values stored on the
// user object under the right's name: 0 not granted, 1 granted, 2 granted
// when one of the user's groups grants it, 3 left to the user's role in the
// current project (for the eight rights kept as words). Other values are
// read as stored databases hold them: a negative value (true as -1) grants,
// above 3 does not, and a word right with bit 2 set is left to the role. The rights per object type (read 1, write 2, create 4,
// delete 8, link 16) come from the class and group accounts of the role's
// project state, loaded into process-wide tables; a type without an account
// takes the default bits, 31 until a role's state sets them.
//
// The benchmark never logs in: it works with the record as constructed (no
// identity, every named right off except USE_INPUTFORMS), and an empty
// identity never matches a user link of a project.
//
// The record has no lock: it is used by one thread at a time.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_String.h"
#include "zel_UcString.h"

class ow_User;
class zel_Property;
class zel_PropertyObject;

// One row of the class-account table: an object-type code, its rights bits
// and its own property-group accounts (group name, access bits), in order.
struct ow_ClassAccount {
    std::string type;
    int bits = 0;
    std::vector<std::pair<std::string, int>> groups;
};

class ow_UserManager {
public:
    // The named rights, in the order of their evaluation.
    enum Right {
        ADMINISTRATOR,
        CREATEACCOUNT,
        DELETEACCOUNT,
        CREATECSETS,
        DELETECSETS,
        CREATEPROJECTS,
        DELETEPROJECTS,
        CREATEDATABASE,
        DELETEDATABASE,
        APPR_DOC,
        CHECK_DOC,
        CHANGE_STATE,
        CHANGE_ISSUED,
        EDITDICT,
        CHANGE_FORMAT,
        DELETECONFIGS,
        ADDUSERS,
        FILLFILENAMES,
        REVISIONOBJECTS,
        RESETAUTOMERGE,
        SETVISIBILITY,
        DBARCHIVIMP,
        DBARCHIVEXP,
        SETPRJSTATE,
        RESETSTATEFIELDS,
        REVPROJECT,
        PROTECTED_DATA,
        ELECTCALCULATIONACCESS,
        MECHCALCULATIONACCESS,
        MPADMINISTRATOR,
        USE_INPUTFORMS,
        REMOVECATALOG,
        SAVECONFIGS,
        TASKCONTAINERADMIN,
        RightCount
    };

    static ow_UserManager* instance();

    // Frees the entries the record owns (the instance itself lives until exit).
    ~ow_UserManager();
    ow_UserManager(const ow_UserManager&) = delete;
    ow_UserManager& operator=(const ow_UserManager&) = delete;

    // --- the current user -------------------------------------------------------------------------

    // Takes the identity, loads the user's groups, remembers the uid as
    // "LAST_USERID" and loads the user directory (in the application
    // "Halvard" also the project lists).
    void setCurrentUser(const zel_String& loid, const zel_UcString& name, const wchar_t* uid);
    // Ends the current user's time in the record: no identity, no group, no
    // named right but the input forms, empty directory, project lists and
    // right lists, the type rights and the caches as a new process has them.
    // A login begins with it, since the evaluation leaves every right the new
    // user does not store as it found it; whether the web guest is admitted
    // is the program's setting and stays.
    void forgetCurrentUser();
    // Appends the names and uids of the groups that hold the current user.
    void loadCurrentUserGroups();
    // Reads the user of the LOID again from the system database; 1 when it
    // was found and evaluated. The environment's user name becomes the
    // user's name (the LOID text while no user is found).
    int reloadCurrentUser(const zel_String& loid);

    const zel_String& currentUserLoid() const { return m_currentUserLoid; }
    const zel_UcString& currentUserName() const { return m_currentUserName; }
    const wchar_t* currentUserUid() const { return m_currentUserUid.asWChar(); }
    vc_TokenString& groupNames() { return m_groupNames; }
    // The uids of the current user's groups, parallel to groupNames.
    vc_TokenString& selectorTokens() { return m_groupUids; }
    vc_TokenString& projectRoleNames() { return m_projectRoleNames; }

    // Seconds between automatic saves; 0 switches autosave off.
    int64_t autosaveInterval() const { return m_autosaveInterval; }
    void setAutosaveInterval(int64_t seconds) { m_autosaveInterval = seconds; }

    // --- the user directory ------------------------------------------------------------------------

    // Appends every user, group entry and role entry of the network.
    void loadUserDirectory();
    // The entry takes the whole text of the first group entry whose uid
    // (word 1) is uid; unchanged when there is none.
    void groupEntryByUid(const vc_String& uid, vc_TokenString& entry) const;

    const vc_TokenString& allUserNames() const { return m_allUserNames; }
    const vc_TokenString& allUserUids() const { return m_allUserUids; }
    // Group entries: name;uid;member;memberUid...; role entries: name;member;memberUid...
    const vc_Collection<vc_TokenString>& groupEntries() const { return m_groupEntries; }
    const vc_Collection<vc_TokenString>& roleEntries() const { return m_roleEntries; }
    const vc_TokenString& projectUserNames() const { return m_projectUserNames; }
    const vc_TokenString& projectUserUids() const { return m_projectUserUids; }
    const vc_Collection<vc_TokenString>& projectGroupEntries() const { return m_projectGroupEntries; }
    const vc_Collection<vc_TokenString>& projectRoleEntries() const { return m_projectRoleEntries; }

    // --- named rights -------------------------------------------------------------------------------

    // Sets the named rights from the values stored on user (null: the basic
    // rights of an administrator login). With groupUids, a value 2 counts
    // only the groups of those uids.
    void evaluateRights(zel_PropertyObject* user, const vc_TokenString* groupUids);
    // Whether one of the user's groups grants a right stored as value; the
    // value text becomes the shown value of the deciding property.
    bool rightFromGroups(zel_PropertyObject* user, int value, const char* right, vc_String& valueText,
                         const vc_TokenString* groupUids);
    void setBasicRights(bool administrator, bool createAccount, bool deleteAccount, bool createDatabase,
                        bool deleteDatabase, bool createProjects, bool deleteProjects, bool approveDocuments,
                        bool checkDocuments, bool changeState, bool changeFormat, bool changeIssued,
                        bool editDictionary);
    // Puts "label,value" into the right display list, in place of a word that
    // begins with the label.
    void setRightDisplayValue(const vc_String& label, const vc_String& value);
    const vc_TokenString& rightDisplayList() const { return m_rightDisplay; }

    // The stored flag or word of a right (ADDUSERS: the word in effect).
    uint32_t rightWord(Right right) const { return m_rights[right]; }
    uint32_t userAddUsersWord() const { return m_userAddUsers; }
    int hasRight(Right right) const { return int(m_rights[right] & 1u); }
    // The stored name of a right ("CHECK_DOC") and the user's name of it (the
    // language text of the name + "_VCS-USER", as the right display list has it).
    static const char* rightName(Right right);
    static vc_String rightLabel(Right right);

    int isAdministrator() const { return hasRight(ADMINISTRATOR); }
    // Whether the user holds one of the rights whose bits are in the mask of
    // an editing command (ow_ManagerServices::holdsRightOf names the bits).
    bool holdsRightOf(int mask) const;
    // The bit of a right in such a mask; 0 for a right no mask names.
    static int rightBit(Right right);
    // The access test of an access-controlled object whose "P_access" list
    // is accessList: refused when the user is no administrator, the list is
    // not empty and names neither the user's uid nor one of the user's group
    // names or project role names (letter case aside).
    bool isAccessDenied(zel_PropertyObject* object, const vc_String& accessList) const;
    // Takes every object out whose visibility list ("P_acl") names neither
    // the user's uid nor a group or project role of the user; the others
    // keep their order. An absent or empty list shows the object; an
    // administrator sees every object.
    void filterByAcl(vc_Collection<zel_PropertyObject>& objects) const;
    // Whether one entry of the ";"-list names the user's uid, one of the
    // group names or one of the project role names (letter case aside).
    bool admitsCurrentUser(const vc_String& list) const;
    int mayCreateAccount() const { return hasRight(CREATEACCOUNT); }
    int mayDeleteAccount() const { return hasRight(DELETEACCOUNT); }
    int mayCreateConfigSets() const { return hasRight(CREATECSETS); }
    int mayDeleteConfigSets() const { return hasRight(DELETECSETS); }
    int mayCreateProjects() const { return hasRight(CREATEPROJECTS); }
    int mayDeleteProjects() const { return hasRight(DELETEPROJECTS); }
    int mayCreateDatabase() const { return hasRight(CREATEDATABASE); }
    int mayDeleteDatabase() const { return hasRight(DELETEDATABASE); }
    int mayApproveDocuments() const { return hasRight(APPR_DOC); }
    int mayCheckDocuments() const { return hasRight(CHECK_DOC); }
    int mayChangeState() const { return hasRight(CHANGE_STATE); }
    int mayChangeIssued() const { return hasRight(CHANGE_ISSUED); }
    int mayEditDictionary() const { return hasRight(EDITDICT); }
    int mayChangeFormat() const { return hasRight(CHANGE_FORMAT); }
    int mayDeleteConfigs() const { return hasRight(DELETECONFIGS); }
    int userMayAddUsers() const { return int(m_userAddUsers & 1u); }
    int mayReviseObjects() const { return hasRight(REVISIONOBJECTS); }
    int mayResetAutoMerge() const { return hasRight(RESETAUTOMERGE); }
    int maySetVisibility() const { return hasRight(SETVISIBILITY); }
    int mayImportArchive() const { return hasRight(DBARCHIVIMP); }
    int mayExportArchive() const { return hasRight(DBARCHIVEXP); }
    int mayAccessProtectedData() const { return hasRight(PROTECTED_DATA); }
    int maySaveConfigs() const { return hasRight(SAVECONFIGS); }

    // --- right queries, project lists and user properties ---------------------------------

    // 1 when bit 0 of the ADDUSERS word in effect is set or the user is an administrator.
    int mayAddUsers() const { return (hasRight(ADDUSERS) || isAdministrator()) ? 1 : 0; }
    int mayFillFileNames() const { return hasRight(FILLFILENAMES); }
    // The project-state words count as a whole: one left to a role that has
    // not decided yet counts as granted here (not in hasRight by name).
    int maySetProjectState() const { return m_rights[SETPRJSTATE] != 0 ? 1 : 0; }
    int mayResetStateFields() const { return m_rights[RESETSTATEFIELDS] != 0 ? 1 : 0; }
    int mayReviseProject() const { return m_rights[REVPROJECT] != 0 ? 1 : 0; }
    int isMpAdministrator() const { return hasRight(MPADMINISTRATOR); }
    int mayUseElectricalCalculations() const { return hasRight(ELECTCALCULATIONACCESS); }
    int mayUseMechanicalCalculations() const { return hasRight(MECHCALCULATIONACCESS); }
    int useInputForms() const { return hasRight(USE_INPUTFORMS); }
    void setUseInputForms(unsigned char on) { m_rights[USE_INPUTFORMS] = on ? 1u : 0u; }
    int mayRemoveCatalog() const { return hasRight(REMOVECATALOG); }
    int isTaskContainerAdmin() const { return hasRight(TASKCONTAINERADMIN); }
    // Whether the current user holds the right of that name (exact); false
    // for null, an unknown name and the account rights, which are asked per
    // type.
    bool hasRight(const wchar_t* name) const;

    // The group uids of the project groups that list the text (a member's
    // name or uid) among their members; true when one was added.
    bool projectGroupsOfUser(const vc_String& member, vc_TokenString& groupUids) const;
    // The name of the first project role that lists the text; 1 when found.
    int projectRoleOfUser(const vc_String& member, vc_String& role) const;
    // Empty when no user has the uid.
    vc_String userNameOfUid(const vc_String& uid) const;
    // The uid itself when no group has it.
    vc_String groupNameOfUid(const vc_String& uid) const;
    // The list is emptied and filled: names and uids of the project's users,
    // names and uids of its groups, names of its roles; the number of users
    // or entries.
    int projectUsers(vc_TokenString& list) const;
    int projectGroups(vc_TokenString& list) const;
    int projectRoles(vc_TokenString& list) const;
    // The members' names and uids of the group (by uid) or role (by name):
    // the entry's number of words; without such an entry the list stays
    // empty and the result is the number of entries.
    int projectGroupMembers(const vc_String& groupUid, vc_TokenString& members) const;
    int projectRoleMembers(const vc_String& roleName, vc_TokenString& members) const;
    // The formatted stored value of a user's property (null name: the
    // current user), from a cache filled once from the system database on
    // the first call; true when found.
    bool userPropertyValue(const wchar_t* userName, const wchar_t* propertyName, zel_UcString& value);

    // The two lists of list-valued rights, names and values position by
    // position; they stay owned by the user manager.
    void rightLists(vc_Collection<vc_String>*& names, vc_Collection<vc_String>*& values);

    // --- class and group accounts -------------------------------------------------------------

    // Empties both tables and sets the default bits to 31.
    void resetAccounts();
    void loadClassAccounts(zel_PropertyObject* container);
    void loadGroupAccounts(zel_PropertyObject* container);
    // Widens the change-tracking types "VCS-MODI" and "QBR-TREC" by bits and create.
    void grantChangeTrackingTypes(int bits);

    const std::vector<ow_ClassAccount>& classAccounts() const;
    const std::vector<std::pair<std::string, int>>& groupAccounts() const;
    int defaultRights() const;

    // --- rights per object type -----------------------------------------------------------------

    int mayCreate(const zel_String& type) const;
    int mayDelete(const zel_String& type) const;
    int mayLink(const zel_String& type) const;
    // Sets or clears the create bit of the type's first account row; a type without a row is left alone.
    void setMayCreate(const char* type, bool on);
    int mayReadGroup(const zel_String& type, const zel_String& group) const;
    int mayWriteGroup(const zel_String& type, const zel_String& group) const;
    int mayReadProperty(zel_Property* value) const;
    int mayWriteProperty(zel_Property* value) const;
    int mayReadPropertyOf(const zel_String& type, const zel_String& name) const;
    int mayWritePropertyOf(const zel_String& type, const zel_String& name) const;
    void setDefaultRightsReadOnly();
    void restoreDefaultRights();
    // Widens "VCS-ULNK" and "VCS-RLNK": all rights, or read only.
    void grantLinkTypeRights(bool all);

    // --- roles and projects -------------------------------------------------------------------------

    // Applies the role (by its name, or the first one holding the user of
    // that name) for the project state: its role-decided rights and the
    // accounts of its state object.
    void applyRoleRights(bool byRoleName, const zel_UcString& name, const zel_UcString& state);
    // Rebuilds the project lists and the user's membership, roles and rights
    // for the project (null: none).
    void evaluateProjectRights(zel_PropertyObject* project);
    // What an evaluation for a project changes in this record (rights, type
    // rights, project lists, membership), saved so that a caller that
    // evaluates another project for a moment can put it back afterwards.
    struct RightsState;
    std::shared_ptr<const RightsState> saveRightsState() const;
    void restoreRightsState(const RightsState& state);
    // Appends the states that the project's roles allow, other than the
    // project's own state.
    void permittedProjectStates(zel_PropertyObject* project, vc_Collection<zel_UcString>& states,
                                const zel_String* unused = nullptr);
    void clearProjectStateCache();
    // Whether another user than the logged-in one (by name, or uid when
    // given) may read objects of the type in the project, from the rights
    // data the logged-in user's rights come from: the user's role in the
    // project, that role's object for the project's state under the user
    // manager object, its account container (the type's class account, else
    // the container's access value, else every right). A user without a
    // role, a role without the state and a project without roles keep the
    // read right, as the logged-in user does.
    static bool mayUserReadType(zel_PropertyObject* userManagerObject, zel_PropertyObject* project,
                                const std::wstring& user, const std::wstring& uid, const std::string& type);
    int isProjectMember() const { return m_projectMember; }
    int isGroupRestricted() const { return m_groupRestricted; }
    const zel_String& evaluatedProject() const { return m_evaluatedProject; }

    // Stores the account of every user in the global context (the text
    // between "<" and ">" of its "P_windowsid", keyed by its uid); 1 when the
    // system database was read, 0 when "LAST_DOMAIN" is not set or the
    // databases are missing.
    int loadWindowsAccounts();

    // Whether the login admits the web guest ("WebGuest"); off unless set.
    bool isWebGuestAllowed() const { return m_webGuestAllowed; }
    void setWebGuestAllowed(bool on) { m_webGuestAllowed = on; }

private:
    friend struct ow_UserManagerTestAccess;
    ow_UserManager();

    bool m_webGuestAllowed = false;
    // Fills the user-property cache.
    void loadUserProperties();
    bool m_userPropertiesLoaded = false;
    std::map<std::wstring, std::map<std::wstring, std::wstring>> m_userProperties;

    // The role's value for one role-decided right, where the user left it to the role.
    void applyRoleValue(zel_PropertyObject* role, Right right);
    // The default bits and the accounts of a state's account container.
    void applyStateAccounts(zel_PropertyObject* container);
    // The project lists of the application "Halvard": the whole network.
    void loadNetworkProjectLists();
    // The list-valued rights of the user: the group "PGR_MPPERMISSION".
    void appendPermissionGroup(zel_PropertyObject* user);

    int64_t m_autosaveInterval = 0;
    uint32_t m_rights[RightCount] = {};
    uint32_t m_userAddUsers = 0;
    int m_projectMember = 0;
    vc_String m_cachedProjectName;
    vc_Collection<zel_UcString> m_cachedStates;
    vc_TokenString m_groupNames;
    vc_TokenString m_projectRoleNames;
    vc_TokenString m_groupUids;
    zel_String m_currentUserLoid;
    zel_UcString m_currentUserName;
    vc_String m_currentUserUid;
    vc_TokenString m_rightDisplay;
    int m_groupRestricted = 0;
    zel_String m_evaluatedProject;
    vc_Collection<vc_String> m_rightNames;
    vc_Collection<vc_String> m_rightValues;
    vc_TokenString m_allUserNames;
    vc_TokenString m_allUserUids;
    vc_Collection<vc_TokenString> m_roleEntries;
    vc_Collection<vc_TokenString> m_groupEntries;
    vc_TokenString m_projectUserNames;
    vc_TokenString m_projectUserUids;
    vc_Collection<vc_TokenString> m_projectGroupEntries;
    vc_Collection<vc_TokenString> m_projectRoleEntries;

    // The rights per object type, for the whole process.
    std::vector<ow_ClassAccount> m_classAccounts;
    std::vector<std::pair<std::string, int>> m_groupAccounts;
    int m_defaultRights = 31;
    int m_savedDefaultRights = 31;
};

// The operating-system account the process runs under, as the login compares
// it with users bound to their account ("NTSECURITY" = "1"). The name comes
// from the system's account entry of the process's real uid, never from an
// environment variable, which anyone starting the program can set.
class ow_OsAccount {
public:
    virtual ~ow_OsAccount() = default;
    // The account name; empty when the system has no entry for the uid.
    virtual vc_String processAccountName() const;
    // The one in use: the system's, or the one installed (tests).
    static const ow_OsAccount& current();
    // Null goes back to the system's; the caller keeps the object alive.
    static void install(const ow_OsAccount* account);
};

// Whether the user name and password admit someone: 1 when they do (the user
// is then the current user of the user manager, with its rights), 0 when not.
// Names compare without regard to capitals, passwords exactly (against the
// stored hash). A user bound to its operating-system account is admitted by
// that account alone while the full set of databases is there; with
// storePassword such a user also takes the given password and the account's
// name. Without a user database only "ADMINISTRATOR" with the installation's
// initial administrator password is admitted (setting
// "ADMIN_INITIAL_PASSWORD_HASH"; none set: nobody).
int login(const vc_String& name, const vc_String& password, bool storePassword);
