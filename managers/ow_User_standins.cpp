// Stand-ins: the password and uid of a new user, until the user's password
// operations are built.

#include "ow_User.h"

#include "odb_admin.h"
#include "win_guid.h"

#include <string>
#include <string.h>

void ow_User::setPassword(const vc_String& password)
{
    if (!prepareChange())
        return;
    // Only a salted hash is ever stored. Without a password the account is
    // locked ("!" matches no password) rather than open to anyone.
    std::string secret = password.copyAsUTF8();
    const std::string stored = secret.empty() ? std::string("!") : o_hashpassword(secret);
    explicit_bzero(secret.data(), secret.size());
    pPasswd = stored.c_str();
    pUcPasswd = L"";
}

void ow_User::assignNewUid()
{
    setPropertyText(vc_String(L"P_uid"), vc_String(win::NewGuidString()), false);
}
