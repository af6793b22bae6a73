#pragma once
// What the global context asks of the layers above it: the object model
// answers the current project's settings and starts and stops the project's
// check-out recording; the user manager answers the logged-in user's values.
// Each layer installs its implementation at start-up; until then the
// defaults answer as for a project without settings and no logged-in user.

#include <cstdint>

class vc_String;
class vc_TokenString;
class zel_PropertyObject;
class zel_UcString;
template <class T>
class vc_Collection;

// Implemented by the object model.
class ow_ProjectServices {
public:
    static ow_ProjectServices& current();
    // null: back to the defaults. The services are not owned.
    static void install(ow_ProjectServices* services);

    virtual ~ow_ProjectServices() = default;

    // The value text of the project's property name; false when the project
    // has no such property. real tells a REAL or MAGNITUDE value.
    virtual bool projectSetting(zel_PropertyObject* /*project*/, const wchar_t* /*name*/, vc_String& /*text*/,
                                bool& /*real*/) { return false; }
    // The project became current, or stopped being current.
    virtual void projectEntered(zel_PropertyObject* /*project*/) {}
    virtual void projectLeft(zel_PropertyObject* /*project*/) {}
};

// Implemented by the managers (the user manager and the update manager).
class ow_ManagerServices {
public:
    static ow_ManagerServices& current();
    static void install(ow_ManagerServices* services);

    virtual ~ow_ManagerServices() = default;

    virtual void evaluateProjectRights(zel_PropertyObject* /*project*/) {}
    virtual void loadWindowsAccounts() {}
    virtual const zel_UcString& currentUserName();
    virtual const wchar_t* currentUserUid() { return L""; }
    virtual vc_TokenString& selectorTokens();
    virtual void rightLists(vc_Collection<vc_String>*& names, vc_Collection<vc_String>*& values);
    // Deletes the current update manager.
    virtual void releaseUpdateManager() {}
};
