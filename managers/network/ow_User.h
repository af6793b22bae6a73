#pragma once
// ow_User: a user of the system database.

#include "vc_String.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <memory>
#include <string>

// The access-control server's client for users' Windows accounts. The server
// is a Windows service outside this system and there is none here: the
// client in use answers that it cannot be used, so a move is reported as not
// done rather than as done; tests install one of their own.
class ow_AccessControlClient {
public:
    virtual ~ow_AccessControlClient() = default;
    // 0 when the server can be used.
    virtual int initialize() = 0;
    // 0 when the account was moved; another number is an error code.
    virtual int moveWindowsUserToGroup(const vc_String& account, bool administrator) = 0;
    virtual vc_String errorText(int code) = 0;

    using Factory = std::unique_ptr<ow_AccessControlClient> (*)();
    // Null brings back the client without server.
    static void setFactory(Factory factory);
    static std::unique_ptr<ow_AccessControlClient> create();
};

class ow_User : public zel_WorldObject {
public:
    // The object-type code "VCS-USER", no stored password value.
    ow_User();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_User(_V_ACT* act);
    // A copy of the user with the same password value, a new uid and no
    // Windows account: a copy never shares the source's identity.
    ow_User(const ow_User& source);
    ow_User& operator=(const ow_User&) = delete;
    ~ow_User() noexcept(false) override;

    // The user's uid, its "P_uid". A user without one first gets an editable
    // text property "P_uid" holding the user's name.
    vc_String uid();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

    // --- the password ---------------------------------------------------------------
    // Takes the user's write lock first; then stores a salted hash of the
    // password (never the clear text) in the wide field and empties the narrow
    // one. An empty password locks the account. Nothing when the user may not
    // change.
    void setPassword(const vc_String& password);
    // Takes the user's write lock first; then stores a hash the engine's hash
    // function made, as it is. Anything else locks the account.
    void setPasswordHash(const std::string& stored);
    // Whether the password matches the stored hash; false for a locked
    // account or a user without one.
    bool checkPassword(const vc_String& password) const;
    // Whether a password value is stored (the hash itself is never handed out).
    bool hasPassword() const;
    // A new GUID in registry text form ("{" 8-4-4-4-12 upper-case hex "}") as
    // the user's "P_uid".
    void newUid();
    // A property of the user is edited as text: its definition becomes
    // EDITABLE and TEXT, and it gets a display format named after the
    // property and the user's type code ("P_uid_VCS-USER") in the system
    // database's elements when it has none. The default database is the same
    // afterwards.
    void ensurePropertyFormat(zel_Property* value);

    // A new stored copy in the session's default database; null after a
    // reported database error.
    ow_User* copyPersistent() const override;

    // The property, then: a change of "ADMINISTRATOR" or "P_windowsid" moves
    // the user's Windows account to the administrators' or the users' group
    // of the access-control server. The move never changes the answer; its
    // failures are reported.
    int setProperty(zel_Property* value, bool recalculate) override;
    // The update of databases written before the wide texts: a narrow
    // password value moves into an empty wide one. Older databases kept the
    // password there in clear: such a value is hashed on the way and the
    // narrow field emptied. False when the user may not change.
    bool updateToVersion9();

protected:
    // Narrow form of the stored password value (never the clear text).
    zel_String pPasswd;
    // Wide form of the stored password value, the one the password operations use.
    zel_UcString pUcPasswd;

private:
    // The stored "P_uid" with its definition and format made sure of; empty
    // when the user has none.
    vc_String withFormattedUid();
};

template <>
PClass* PClassObject<ow_User>::Pointer();
