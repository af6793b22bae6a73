// The change tracking and the online checks as a project gets them: the
// managers the plant layer's start-up has the database object make, both
// observing the same update manager, and one batch that changes a tracked
// and checked property of an object whose notice goes to a user. The batch
// leaves a tracking record under the object, mails the notice and shows the
// check's finding.

#include "online_check_test_support.h"

#include "ow_TrackingManagers.h"
#include "owu_MOCManager.h"
#include "owu_OnlineCheckManager.h"
#include "vc_String.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace trackingtest {
namespace end_to_end_test {

using online::OnlineCheckTest;

std::wstring valueText(zel_PropertyObject* object, const wchar_t* name)
{
    return object->getPropertyValue(name).asWChar();
}

// The maker installed at start-up makes the two real managers.
TEST_F(OnlineCheckTest, TheStartUpHasTheDatabaseObjectMakeTheRealManagers)
{
    std::unique_ptr<ow_ChangeTracking> tracking(ow_TrackingManagers::makeChangeTracking());
    std::unique_ptr<ow_OnlineChecking> checking(ow_TrackingManagers::makeOnlineChecking());
    EXPECT_NE(dynamic_cast<owu_MOCManager*>(tracking.get()), nullptr);
    EXPECT_NE(dynamic_cast<owu_OnlineCheckManager*>(checking.get()), nullptr);
}

TEST_F(OnlineCheckTest, OneBatchIsTrackedMailedAndChecked)
{
    texts("lt3963=Online check\n"
          "MOC_USERHASCHANGED= has changed\n"
          "VOSKARE_NOTIFICATION_SYSTEM=Change notice of project\n");
    user(L"anna", L"anna@example.com");
    writeConfig("track.moc", "[ObjectTypes_To_Check]\nZEL-PIPE\n\n[Fields_For_Tracking]\ncommon=DN\n\n"
                             "[Fields_To_Activate_Moc]\ncommon=P_name:---\n");
    writeOck("check.ock",
             "[ObjectTypes_To_Check]\nZEL-PIPE=ON\n[Fields_For_Tracking]\nZEL-PIPE;DN;dn.chk;dn_all.chk\n");
    writeTable("dn.chk", "DN;100;WARNING;DN 100 is not stocked\n");
    setting("NOTIFICATION_MODE", L"2");
    setting("NOTIFY_PROPCHANGE", L"1");
    setting("NOTIFICATION_CONFIGURATION", L"track");
    zel_WorldObject* pipe = make("ZEL-PIPE", L"P-1");
    set(pipe, "NOTIFICATION", L"anna");
    set(pipe, "DN", L"50");
    checks(L"check", L"ON");
    moc().setMailDate(1709629622);
    moc().configure(project);

    set(pipe, "DN", L"100");
    flush();

    const std::vector<zel_PropertyObject*> records = recordsUnder(pipe);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(valueText(records[0], L"ACTION"), L"CHANGE");
    EXPECT_EQ(valueText(records[0], L"OLD_VALUE"), L"50");
    EXPECT_EQ(valueText(records[0], L"NEW_VALUE"), L"100");
    EXPECT_EQ(valueText(records[0], L"OBJECTTYPE"), L"ZEL-PIPE");

    const std::vector<std::string> mails = outbox();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: anna@example.com\r\n"), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("P-1"), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("100"), std::string::npos) << mails[0];

    ASSERT_EQ(commands.calls.size(), 1u);
    EXPECT_EQ(commands.calls[0], L"P-1:dn.chk:0");
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(messages->boxes[0], L"Online check|48|DN 100 is not stocked");

    // The record the batch made is no change of a checked type: the next
    // batch is quiet.
    flush();
    EXPECT_EQ(recordsUnder(pipe).size(), 1u);
    EXPECT_EQ(outbox().size(), 1u);
    EXPECT_EQ(commands.calls.size(), 1u);
}

}  // namespace end_to_end_test
}  // namespace trackingtest
