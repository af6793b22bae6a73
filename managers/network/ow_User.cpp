// ow_User: its construction and its stored layout.

#include "ow_User.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "engine/password.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_accessData.h"
#include "vc_String.h"
#include "win_guid.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_SchemaSupport.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <atomic>
#include <string>

using namespace zel_schema;

ow_User::ow_User()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_User>::Pointer()->vppConstruct(this);
    pType = "VCS-USER";
}

ow_User::ow_User(const ow_User& source) : zel_WorldObject(source)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_User>::Pointer()->vppConstruct(this);
    if (&source == this || !prepareChange())
        return;
    pUcPasswd = source.pUcPasswd;
    pPasswd = source.pPasswd;
    newUid();
    setPropertyText(vc_String(L"P_windowsid"), vc_String(L""), false);
}

ow_User* ow_User::copyPersistent() const
{
    try {
        return new (PClassObject<ow_User>::Pointer()) ow_User(*this);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, "owuser", __LINE__);
    }
    return nullptr;
}

ow_User::ow_User(_V_ACT* act) : zel_WorldObject(act), pPasswd(act), pUcPasswd(act) {}

ow_User::~ow_User() noexcept(false) {}

vc_String ow_User::uid()
{
    if (zel_Property* value = getStoredProperty(zel_String("P_uid"))) {
        const vc_String text(value->value().asWChar());
        deleteProperty(value);
        return text;
    }
    const vc_String own(name().asWChar());
    setPropertyText(vc_String(L"P_uid"), own, false);
    return withFormattedUid();
}

vc_String ow_User::withFormattedUid()
{
    zel_Property* value = getStoredProperty(zel_String("P_uid"));
    if (value == nullptr)
        return vc_String();
    ensurePropertyFormat(value);
    const vc_String text(value->value().asWChar());
    deleteProperty(value);
    return text;
}

void ow_User::ensurePropertyFormat(zel_Property* value)
{
    ow_DbNetwork::makeEditableSystemValue(value, type(), nullptr, "OW_USER");
}

namespace {

// A value the engine's hash function made ("$y$..."), or the lock mark "!".
bool isStoredHash(const std::string& value)
{
    return value == "!" || (value.size() > 3 && value[0] == '$');
}

std::string hashOf(std::string& secret)
{
    // Without a password the account is locked ("!" matches no password)
    // rather than open to anyone.
    std::string stored = secret.empty() ? std::string("!") : odb::hashPassword(secret);
    odb::wipeSecret(secret);
    return stored;
}

}  // namespace

void ow_User::setPassword(const vc_String& password)
{
    // The lock first: a user locked elsewhere keeps its password.
    if (!prepareChange())
        return;
    std::string secret = password.copyAsUTF8();
    const std::string stored = hashOf(secret);
    pUcPasswd = vc_String(stored.c_str()).asWChar();
    pPasswd = "";
}

void ow_User::setPasswordHash(const std::string& stored)
{
    if (!prepareChange())
        return;
    pUcPasswd = vc_String((isStoredHash(stored) ? stored : std::string("!")).c_str()).asWChar();
    pPasswd = "";
}

bool ow_User::checkPassword(const vc_String& password) const
{
    std::string stored = vc_String(pUcPasswd.asWChar()).copyAsUTF8();
    if (stored.empty())
        stored = pPasswd.asChar();
    if (!isStoredHash(stored) || stored == "!")
        return false;
    std::string secret = password.copyAsUTF8();
    const bool matches = odb::verifyPassword(secret, stored);
    odb::wipeSecret(secret);
    return matches;
}

bool ow_User::hasPassword() const
{
    return pUcPasswd.length() > 0 || pPasswd.length() > 0;
}

void ow_User::newUid()
{
    setPropertyText(vc_String(L"P_uid"), vc_String(win::NewGuidString()), false);
    withFormattedUid();
}

// --- the access-control server ------------------------------------------------------------------------------

namespace {

// No access-control server runs on this platform: the client says so at its
// initialisation, and the user is told that the account was not moved.
class NoServerAccessClient final : public ow_AccessControlClient {
public:
    int initialize() override { return 1; }
    int moveWindowsUserToGroup(const vc_String&, bool) override { return 1; }
    vc_String errorText(int code) override { return vc_String(std::to_wstring(code)); }
};

std::atomic<ow_AccessControlClient::Factory> g_accessFactory{nullptr};

vc_String displayText(zel_Property* value)
{
    return value != nullptr ? vc_String(value->displayText().asWChar()) : vc_String();
}

void report(const wchar_t* key, const vc_String& detail)
{
    zel_ReportScope scope;
    vc_String text = zel_LangInterface::langStr(vc_String(key));
    if (!detail.isEmpty()) {
        text += L" ";
        text += detail;
    }
    // Shown to the user (a box in the information program) and kept in the
    // error file: a move that was not made must not go unnoticed.
    scope->reportAndShow(zel_UcString(text.asWChar()));
}

void moveAccount(const vc_String& account, bool administrator)
{
    std::unique_ptr<ow_AccessControlClient> client = ow_AccessControlClient::create();
    if (!client || client->initialize() != 0) {
        report(L"SYSWARNING_INIT_VSKRAcServer", vc_String());
        return;
    }
    const int code = client->moveWindowsUserToGroup(account, administrator);
    if (code != 0)
        report(L"SYSWARNING_MOVING_WDUSER_TOGROUP", client->errorText(code));
}

}  // namespace

void ow_AccessControlClient::setFactory(Factory factory)
{
    g_accessFactory = factory;
}

std::unique_ptr<ow_AccessControlClient> ow_AccessControlClient::create()
{
    if (Factory factory = g_accessFactory.load())
        return factory();
    return std::make_unique<NoServerAccessClient>();
}

int ow_User::setProperty(zel_Property* value, bool recalculate)
{
    const std::string name = value != nullptr ? value->name().asChar() : std::string();
    const vc_String text = displayText(value);
    const int result = zel_WorldObject::setProperty(value, recalculate);
    if (result != 0 && result != 2)
        return result;
    bool administrator = false;
    vc_String account;
    bool move = false;
    if (name == "ADMINISTRATOR") {
        administrator = text == vc_String(L"1");
        zel_Property* windows = getStoredProperty(zel_String("P_windowsid"));
        account = displayText(windows);
        if (windows != nullptr)
            deleteProperty(windows);
        move = !account.isEmpty();
    } else if (name == "P_windowsid" && !text.isEmpty()) {
        account = text;
        zel_Property* admin = getStoredProperty(zel_String("ADMINISTRATOR"));
        if (admin != nullptr) {
            administrator = displayText(admin) == vc_String(L"1");
            deleteProperty(admin);
            move = true;
        }
    }
    if (move)
        moveAccount(account, administrator);
    return result;
}

bool ow_User::updateToVersion9()
{
    if (!prepareChange())
        return false;
    try {
        if (pUcPasswd.length() == 0 && pPasswd.length() > 0) {
            std::string value = pPasswd.asChar();
            const std::string stored = isStoredHash(value) ? value : hashOf(value);
            pUcPasswd = vc_String(stored.c_str()).asWChar();
        }
        // Whatever the narrow field held, it is not kept: it may be a password.
        pPasswd = "";
    } catch (...) {
        return false;
    }
    return true;
}

int ow_User::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_User> p(obj);
    ow_User* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_User>::Pointer(), 46);
    int rc =
        describeBase(ctx, s, static_cast<zel_WorldObject*>(s), "zel_WorldObject", &zel_WorldObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pPasswd, "pPasswd");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcPasswd, "pUcPasswd");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_User, 71)
