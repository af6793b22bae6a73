// ow_User: its construction and its stored layout.

#include "ow_User.h"

#include "engine/password.h"
#include "win_guid.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"

#include <string>

using namespace zel_schema;

ow_User::ow_User()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_User>::Pointer()->vppConstruct(this);
    pType = "VCS-USER";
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
    return getPropertyValue(L"P_uid");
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

void ow_User::assignNewUid()
{
    setPropertyText(vc_String(L"P_uid"), vc_String(win::NewGuidString()), false);
}

bool ow_User::convertToWide()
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
