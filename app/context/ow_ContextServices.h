#pragma once
// What the application layer asks of the layers above it: the object model
// answers the current project's settings, starts and stops the project's
// check-out recording and reads objects' properties for the text files and
// the hyperlink rules; the user manager answers the logged-in user's values.
// Each layer installs its implementation at start-up; until then the
// defaults answer as for a project without settings and no logged-in user.

#include <cstdint>

class PLinkVstr;
struct ow_ConfigSetEntry;
class vc_String;
class vc_TokenString;
class zel_Property;
class zel_PropertyObject;
class zel_UcString;
template <class T>
class vc_Collection;

// Implemented by the object model.
class ow_ModelServices {
public:
    static ow_ModelServices& current();
    // null: back to the defaults. The services are not owned.
    static void install(ow_ModelServices* services);

    virtual ~ow_ModelServices() = default;

    // The value text of the project's property name; false when the project
    // has no such property. real tells a REAL or MAGNITUDE value.
    virtual bool projectSetting(zel_PropertyObject* /*project*/, const wchar_t* /*name*/, vc_String& /*text*/,
                                bool& /*real*/)
    {
        return false;
    }
    // Forgets the value tables read from list files (a project was made
    // current).
    virtual void resetValueLists() {}
    // The property services of the global context (ow_GlobalContext has
    // their descriptions); without the object model they do nothing.
    virtual void ensurePropertyFormat(zel_Property* /*value*/) {}
    virtual void assignNewUid(zel_PropertyObject* /*object*/) {}
    virtual void uidOf(zel_PropertyObject* /*object*/, vc_String& /*text*/) {}
    virtual bool addLanguageVariant(zel_PropertyObject* /*object*/, const vc_TokenString& /*name*/) { return false; }
    virtual void defineProperty(zel_Property* /*value*/, const vc_TokenString& /*line*/, bool /*steps*/) {}
    // Appends the configuration sets that can be added (the caller emptied
    // entries); none without the object model.
    virtual void listConfigSets(vc_Collection<ow_ConfigSetEntry>& /*entries*/, bool /*compare*/,
                                const vc_String& /*module*/, const vc_String& /*subType*/)
    {}
    // The project became current, or stopped being current.
    virtual void projectEntered(zel_PropertyObject* /*project*/) {}
    virtual void projectLeft(zel_PropertyObject* /*project*/) {}
    // The value text of the object's property name; empty when it has none.
    virtual vc_String propertyValueText(zel_PropertyObject* /*object*/, const wchar_t* /*name*/);
    // The name and the value text as the user sees it (in its display
    // format) of a property value and the type code of its object; false
    // when they cannot be read.
    virtual bool describeProperty(zel_Property* /*property*/, zel_PropertyObject* /*object*/, vc_String& /*name*/,
                                  vc_String& /*typeCode*/, vc_String& /*value*/)
    {
        return false;
    }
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
    // The LOID text of the logged-in user's user object; empty without one.
    virtual vc_String currentUserLoid();
    virtual vc_TokenString& selectorTokens();
    virtual void rightLists(vc_Collection<vc_String>*& names, vc_Collection<vc_String>*& values);
    // Deletes the current update manager.
    virtual void releaseUpdateManager() {}
    // Whether the logged-in user may change the property value (the write
    // right for its object's type and its sheet); without the user manager
    // no right restricts it.
    virtual bool mayEditProperty(zel_Property* /*value*/) { return true; }
    // The logged-in user's CREATEACCOUNT right; none without the user manager.
    virtual bool mayCreateAccounts() { return false; }
    // Whether the logged-in user may create objects of the type; without the
    // user manager no right restricts it.
    virtual bool mayCreate(const char* /*type*/) { return true; }
    // Gives (true) or takes (false) the create right of the type's account; a
    // type without an account is left alone. Nothing without the user manager.
    virtual void setMayCreate(const char* /*type*/, bool /*on*/) {}
    // A new object of the type from the object manager, in the session's
    // default database; null without the object manager or when it makes none.
    virtual zel_PropertyObject* createObject(const char* /*type*/) { return nullptr; }
    // Deletes the objects in one run of the object deleter, their sub
    // objects with them: into the waste baskets of their databases, or at
    // once; with their files and folders (also changed and read-only files),
    // or leaving every file alone. False when nothing was deleted; without
    // the object deleter's layer nothing is.
    virtual bool deleteObjects(vc_Collection<zel_PropertyObject>& /*objects*/, bool /*atOnce*/, bool /*withFiles*/)
    {
        return false;
    }
    // The identifier ("P_uid") of a user object of the system database; a
    // user without one first gets it, made from the user's name and stored.
    // Empty for another object or without the user objects' layer.
    virtual vc_String userUid(zel_PropertyObject* /*user*/);
    // Whether the logged-in user holds one of the named rights whose bits
    // are in the mask of an editing command (0x20 ADMINISTRATOR, 0x80
    // CREATEPROJECTS, 0x40 DELETEPROJECTS, 0x8000 CREATEDATABASE, 0x4000
    // DELETEDATABASE, 0x100 CHECK_DOC, 0x200 APPR_DOC, 0x400 CHANGE_STATE,
    // 0x1000 CHANGE_ISSUED, 0x2000 EDITDICT, 0x800 CHANGE_FORMAT, 0x10000
    // REVISIONOBJECTS); none without the user manager.
    virtual bool holdsRightOf(int /*mask*/) { return false; }
    // Whether the user may see the property sheet on objects of the type;
    // every sheet without the user manager.
    virtual bool maySeeSheet(const char* /*typeCode*/, const char* /*sheet*/) { return true; }
    // The access test of an access-controlled object whose "P_access" list
    // is accessList (";"-separated names): refused when the list is not
    // empty and names neither the user's uid nor one of the user's groups or
    // roles (without letter case), unless the user is an administrator.
    // Without the user manager only the user's uid is compared.
    virtual bool isAccessDenied(zel_PropertyObject* object, const vc_String& accessList);
    // The named containers of the database (of any class derived from it as
    // well) whose type code is "CTN-TASK", in selection order, not read yet;
    // none without the managers. A failed query reaches the caller.
    virtual PLinkVstr selectTaskContainers(const vc_String& database);
    // Whether the named container holds a readable object of the project;
    // with emptyCounts an empty container counts too. False for anything
    // that is no named container, and without the managers.
    virtual bool containerBelongsToProject(zel_PropertyObject* /*container*/, bool /*emptyCounts*/,
                                           zel_PropertyObject* /*project*/)
    {
        return false;
    }
};
