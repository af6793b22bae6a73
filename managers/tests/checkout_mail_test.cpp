// The recipients of the check-in mail: user names of the system database's
// users become their "EMAIL"; other texts stay as given, to be validated as
// addresses when the mail is sent.

#include "users_test_support.h"

#include "PClass.h"
#include "ow_CheckPrjManager.h"
#include "win_mail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CheckOutMailTest = userstest::UsersDbTest;

TEST_F(CheckOutMailTest, UserNamesBecomeTheirAddresses)
{
    set(user(L"anna"), "EMAIL", L"anna@example.com");
    set(user(L"eve"), "EMAIL", L"eve@example.com -oQ/tmp/q");
    user(L"otto");
    auto* manager = new (PClassObject<ow_CheckPrjManager>::Pointer()) ow_CheckPrjManager();
    std::vector<std::wstring> recipients = {L"anna", L"eve", L"otto", L"bert@example.org", L"Anna"};
    manager->resolveMailAddresses(recipients);
    const std::vector<std::wstring> expected = {L"anna@example.com", L"eve@example.com -oQ/tmp/q", L"otto",
                                                L"bert@example.org", L"Anna"};
    EXPECT_EQ(recipients, expected);
    // Only plain addresses are sent to.
    const bool valid[] = {true, false, false, true, false};
    for (std::size_t i = 0; i < recipients.size(); ++i)
        EXPECT_EQ(win::IsValidMailAddress(recipients[i]), valid[i]) << i;
}

}  // namespace
