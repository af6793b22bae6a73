#pragma once
// Users, groups and roles of the system database in the project databases:
// the keys that match them across databases, the user and role links made
// for them below a project or a role link, and the hand-over of users to the
// catalogue selector.
//
// A project admits a user through a user link ("VCS-ULNK", a group's link is
// marked "P_isgroupref" = "1") and a role through a role link ("VCS-RLNK"),
// placed under the project; a user link under a role link gives the user the
// role.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <vector>

class zel_PropertyObject;

// The catalogue selector's user hand-over, an outside library's call.
class giu_UserCatalog {
public:
    virtual ~giu_UserCatalog() = default;
    // Hands the users' keys over with the current user's name and uid, the
    // user manager's selector tokens and its two right lists.
    virtual int selector_AddUser(const vc_Collection<vc_String>& keys, const wchar_t* userName, const wchar_t* userUid,
                                 const vc_TokenString& selectorTokens, vc_Collection<vc_String>* rights1,
                                 vc_Collection<vc_String>* rights2) = 0;

    // The process's selector (not owned; null removes it) and the installed one.
    static void install(giu_UserCatalog* catalog);
    static giu_UserCatalog* installed();
};

// What the copy into projects asks the user, and its progress display.
class giu_UserCopyDialogs {
public:
    using Objects = vc_Collection<zel_PropertyObject>;
    virtual ~giu_UserCopyDialogs() = default;

    // The project databases to copy into (several may be chosen); none when
    // the user chose none.
    virtual std::vector<vc_String> chooseDatabases() = 0;
    // A table selection of objects by their "P_name" under the title's
    // language text; several may be chosen. False when the dialog was not
    // accepted.
    virtual bool chooseObjects(const wchar_t* titleKey, const Objects& objects, Objects& chosen) = 0;
    // A question with the buttons "BUTTON_YES", "BUTTON_NO" and
    // "BUTTON_CANCEL": 1, 2 or 3.
    virtual int ask(const wchar_t* questionKey, const wchar_t* titleKey) = 0;
    // The wait dialog: opened, a step with its text, closed.
    virtual void openProgress() = 0;
    virtual void progress(int step, const vc_String& text) = 0;
    virtual void closeProgress() = 0;

    // The layer's own dialogs (the main view's where it offers them).
    static giu_UserCopyDialogs& standard();
};

class giu_UserCopy {
public:
    using Objects = vc_Collection<zel_PropertyObject>;

    // The objects of the type code, in order.
    static Objects filterByType(const Objects& objects, const char* type);
    // The index of the next object of the type from start on; -1 when none.
    static int indexOfType(const Objects& objects, const char* type, int start);
    // The key objects are matched by across databases: a user's uid, the
    // "P_uid" of a user link or group (given the "P_name" first when it has
    // none), the "P_name" of anything else.
    static vc_String userKey(zel_PropertyObject* object);
    // The first object of objects with the key of object; null when none.
    static zel_PropertyObject* findByKey(const Objects& objects, zel_PropertyObject* object);
    // The first object whose "P_name" is name; null when none.
    static zel_PropertyObject* findByName(const Objects& objects, const vc_String& name);
    // Takes out of list every object whose key is the key of one of present.
    static void removePresent(Objects& list, const Objects& present);
    // Takes out of list the match (by key) of each object of linked.
    static void removeLinked(Objects& list, const Objects& linked);

    // A new link of the type in the database for source, named like it and
    // carrying its uid and the values of the names the link has; null when
    // none can be made (no object manager, no create right).
    static zel_PropertyObject* createReference(zel_PropertyObject* source, const vc_String& database, const char* type);
    // Puts a link for each object of list under target (link kind
    // structure): for user links an existing user link of the project with
    // the same key, else a new one; a link that cannot be made is reported
    // ("ERROR_CANNOTCREATEUSERREF") and the next object handled.
    static void addReferences(const Objects& list, zel_PropertyObject* target, zel_PropertyObject* project,
                              const vc_String& database, const char* type);

    // Links the users, groups and roles of the selection into the projects
    // of project databases the user chooses; 1 when it ran to its end, 0
    // when the user cancelled a question.
    static int copyToProjects(const Objects& selection, giu_UserCopyDialogs& dialogs = giu_UserCopyDialogs::standard());

    // Hands the users ("VCS-USER") of the selection to the installed
    // catalogue selector; always 1.
    static int copyUsersToCatalog(const Objects& selection);
};
