// The installation's mail settings: the program and outbox of the INI file,
// and the outbox in the user's data folder when none is set.

#include "app_test_support.h"

#include "ow_MailSettings.h"

#include <gtest/gtest.h>

namespace apptest {
namespace mail_settings_test {

class MailSettingsTest : public AppWorld {
protected:
    std::string extraIni() const override { return ini_; }
    std::string ini_;
};

TEST_F(MailSettingsTest, TheOutboxDefaultsToTheUsersDataFolder)
{
    win::MailSettings settings = ow_mailSettings();
    EXPECT_EQ(settings.program, L"");
    EXPECT_EQ(settings.outboxFolder, vc_String((dir.file("data") + "/voskare/outbox").c_str()).asWChar());
    EXPECT_EQ(settings.date, 0);
    {
        ScopedEnv noData{"XDG_DATA_HOME", std::string()};
        EXPECT_EQ(ow_mailSettings().outboxFolder,
                  vc_String((dir.file("home") + "/.local/share/voskare/outbox").c_str()).asWChar());
    }
}

class MailSettingsFromIniTest : public MailSettingsTest {
protected:
    void SetUp() override
    {
        ini_ = "MAIL_PROGRAM=/usr/sbin/sendmail\nMAIL_OUTBOX=/srv/mail/out\n";
        MailSettingsTest::SetUp();
    }
};

TEST_F(MailSettingsFromIniTest, TheSettingsNameTheProgramAndTheOutbox)
{
    const win::MailSettings settings = ow_mailSettings();
    EXPECT_EQ(settings.program, L"/usr/sbin/sendmail");
    EXPECT_EQ(settings.outboxFolder, L"/srv/mail/out");
}

}  // namespace mail_settings_test
}  // namespace apptest
