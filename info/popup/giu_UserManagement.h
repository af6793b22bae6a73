#pragma once
// giu_UserManagement: which commands of an object's popup menu the logged-in
// user may use. A window that builds a popup constructs one on the stack for
// the object, asks isMenuAllowed for the key of each entry whose use depends
// on rights and greys the entry when the answer is false; the entry's
// command asks again when it is chosen (guarded), so a greyed entry that is
// run anyway is refused.
//
// The facts about the object and the rights on its type are collected once,
// at construction; the named rights (ADMINISTRATOR, ADDUSERS, EDITDICT,
// RESETAUTOMERGE) are read when asked. Whatever the construction changed in
// the session for the evaluation (the rights evaluated in the object's
// project, the project opened for a network entry) is put back by the
// destructor: a menu's evaluation never outlives the menu.

#include <functional>
#include <memory>

#include "ow_UserManager.h"
#include "vc_String.h"
#include "zel_String.h"

class VMenuItem;
class ow_DbNetwork;
class zel_PropertyObject;

class giu_UserManagement {
public:
    // No evaluation: for the copy commands of users, groups and roles.
    giu_UserManagement();
    // Any object (also null). The project entry of the database network is
    // evaluated on its project, opened for the lifetime of this instance.
    explicit giu_UserManagement(zel_PropertyObject* object);
    // An entry of the database network as the network information object
    // shows it: evaluated on the project the entry opens, whatever its type.
    explicit giu_UserManagement(ow_DbNetwork* entry);
    virtual ~giu_UserManagement();
    giu_UserManagement(const giu_UserManagement&) = delete;
    giu_UserManagement& operator=(const giu_UserManagement&) = delete;

    // Whether the entry with this language key may be used; false for a key
    // that no table lists.
    bool isMenuAllowed(const vc_String& menuKey);
    bool isMenuAllowed(const wchar_t* menuKey) { return isMenuAllowed(vc_String(menuKey)); }
    bool hasObject() const { return m_withObject; }
    // The type codes of the user management (users, groups, roles, accounts
    // and their links).
    bool isUserManagementType(const char* type) const;

    // The handler run only when a new evaluation for the object still allows
    // the key at the moment the entry is chosen.
    static std::function<void(VMenuItem&)> guarded(zel_PropertyObject* object, const wchar_t* menuKey,
                                                   std::function<void(VMenuItem&)> handler);
    static std::function<void(VMenuItem&)> guarded(ow_DbNetwork* entry, const wchar_t* menuKey,
                                                   std::function<void(VMenuItem&)> handler);

    bool isCheckMenuAllowed(const vc_String& menuKey, bool& known);
    bool isImportMenuAllowed(const vc_String& menuKey, bool& known);
    bool isEditMenuAllowed(const vc_String& menuKey, bool& known);
    bool isOtherMenuAllowed(const vc_String& menuKey, bool& known);

private:
    void evaluate(zel_PropertyObject* object);
    // Opens the entry's project for the evaluation, remembering what the
    // session had before.
    zel_PropertyObject* openEntry(ow_DbNetwork* entry);
    zel_PropertyObject* previousProject() const;

    ow_DbNetwork* m_networkEntry = nullptr;
    bool m_isSession = false;
    bool m_isProject = false;
    bool m_isDrawing = false;
    bool m_mayCheckInOut = false;
    bool m_mayCreate = false;
    bool m_readOnly = false;
    bool m_isCurrentDrawing = false;
    bool m_clipboardEmpty = false;
    bool m_isRootProject = false;
    bool m_clipboardHasProjects = false;
    bool m_mayDelete = false;
    bool m_mayLink = false;
    bool m_withObject = false;

    // What the session had before the construction changed it.
    std::shared_ptr<const ow_UserManager::RightsState> m_savedRights;
    bool m_openedEntry = false;
    // The project is kept by its LOID and database, not by its address: a
    // database closed while the menu is built or its entries run frees its
    // objects, and the address may by then hold another object.
    zel_String m_previousProjectLoid;
    vc_String m_previousProjectHome;
    vc_String m_previousDefaultDatabase;
    vc_String m_previousProjectDatabase;
};
