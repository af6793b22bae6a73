// Notification mail of the change tracking: who gets a notice, what its text
// holds and how it is sent. The records are made and filled the way a batch
// fills them (fillTrackingRecord), then the batch's end sends; one case runs
// a whole batch through the update manager. The ".eml" files of the outbox
// are compared byte for byte with the golden files (a fixed message date).

#include "tracking_test_world.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "owu_MOCManager.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace trackingtest {
namespace mail_test {

// 2024-03-05 09:07:02 UTC
constexpr int64_t kDate = 1709629622;

std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(PLANT_TEST_FIXTURES) + "/../../tracking/tests/fixtures/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string utf8(const std::wstring& text)
{
    return vc_String(text.c_str()).copyAsUTF8();
}

// The golden file with its "@NAME@" marks replaced.
std::string golden(const std::string& name, const std::vector<std::pair<std::string, std::wstring>>& marks = {})
{
    std::string text = fixture(name);
    EXPECT_FALSE(text.empty()) << "no fixture " << name;
    for (const auto& [mark, value] : marks)
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.replace(at, mark.size(), utf8(value));
    return text;
}

// Keeps the messages shown while it is registered.
class Shown : public zel_ErrorManager {
public:
    Shown() : before(ow_GlobalContext::instance().errorManager())
    {
        ow_GlobalContext::instance().setErrorManager(this);
    }
    ~Shown() override { ow_GlobalContext::instance().setErrorManager(before); }
    void showMessage(const wchar_t* text) override { shown.push_back(text ? text : L""); }
    std::vector<std::wstring> shown;
    zel_ErrorManager* before;
};

std::wstring textOf(const char* key)
{
    return zel_LangInterface::langStr(vc_String(key)).asWChar();
}

class TrackingMailTest : public TrackingTest {
protected:
    // The tracked type of the objects the notices are about.
    static constexpr const char* kType = "ZEL-PIPE";

    // The manager with the project's "NOTIFY_ALL" as given.
    owu_MOCManager& manager(bool notifyAll)
    {
        texts("MOC_USERHASCHANGED= has changed\n"
              "VOSKARE_NOTIFICATION_SYSTEM=Change notice of project\n"
              "MOC_MAIL_INVALID_ADDRESS=Notice not sent, no mail address: \n"
              "MOC_MAIL_NOT_SENT=Notice not sent to \n");
        setting("NOTIFY_ALL", notifyAll ? L"1" : L"0");
        owu_MOCManager& made = moc();
        made.setMailDate(kDate);
        return made;
    }

    // A record of a property change of the object, filled as a batch fills it.
    zel_PropertyObject* change(zel_PropertyObject* object, const wchar_t* property, const wchar_t* oldValue,
                               const wchar_t* newValue, const wchar_t* action = L"CHANGE")
    {
        zel_PropertyObject* record = objects->createObjectOfType(L"VCS-MODI");
        EXPECT_NE(record, nullptr);
        if (!record)
            return nullptr;
        set(record, "PROPERTY", property);
        set(record, "OLD_VALUE", oldValue);
        set(record, "NEW_VALUE", newValue);
        moc().fillTrackingRecord(object, record, vc_String(action), nullptr);
        link(object, record, 4);
        return record;
    }

    zel_WorldObject* pipe(const wchar_t* name, const wchar_t* notification)
    {
        zel_WorldObject* made = make(kType, name);
        if (notification)
            set(made, "NOTIFICATION", notification);
        return made;
    }

    // A plant object of the system database (users, roles and their
    // states live there).
    static zel_WorldObject* systemObject(const char* type, const wchar_t* name)
    {
        ow_Database& db = theDatabase();
        const vc_String previous = db.defaultDatabaseName();
        db.setDefaultDatabase(db.systemDbName());
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
        db.setDefaultDatabase(previous);
        object->setType(type);
        object->setName(zel_UcString(name));
        return object;
    }

    std::wstring loidOf(zel_PropertyObject* object)
    {
        return vc_String(theDatabase().loidText(object).asChar()).asWChar();
    }
};

// One object, two named users: a message each, in the order of their
// addresses, the record's fields under the header line.
TEST_F(TrackingMailTest, AnObjectsNoticeGoesToEachUserItNames)
{
    user(L"bert", L"bert@example.com");
    user(L"anna", L"anna@example.com");
    owu_MOCManager& moc = manager(false);
    zel_WorldObject* p1 = pipe(L"P-1", L"bert; anna");
    change(p1, L"DN", L"25", L"30");
    moc.sendNotifications();

    const std::vector<std::string> mails = outbox();
    ASSERT_EQ(mails.size(), 2u);
    const std::wstring project = this->project->name().asWChar();
    EXPECT_EQ(mails[0], golden("mail_one_object.eml",
                               {{"@TO@", L"anna@example.com"}, {"@LOID@", loidOf(p1)}, {"@PROJECT@", project}}));
    EXPECT_EQ(mails[1], golden("mail_one_object.eml",
                               {{"@TO@", L"bert@example.com"}, {"@LOID@", loidOf(p1)}, {"@PROJECT@", project}}));
    // Sent: nothing is left for the next batch.
    moc.sendNotifications();
    EXPECT_EQ(outbox().size(), 2u);
}

// Who gets nothing: "---", empty, no "NOTIFICATION", users the system
// database does not know, users without (or with an unset) "EMAIL"; a "NEW"
// record is not noticed per object.
TEST_F(TrackingMailTest, NoMailWithoutAKnownRecipient)
{
    user(L"carl", nullptr);
    user(L"dora", L"999999999");
    user(L"anna", L"anna@example.com");
    owu_MOCManager& moc = manager(false);
    const struct {
        const wchar_t* notification;
        const wchar_t* action;
    } cases[] = {
        {L"999999999", L"CHANGE"}, {L"", L"CHANGE"},    {nullptr, L"CHANGE"}, {L"nobody", L"CHANGE"},
        {L"carl;dora", L"CHANGE"}, {L" ; ", L"CHANGE"}, {L"anna", L"NEW"},
    };
    for (const auto& c : cases) {
        zel_WorldObject* object = pipe(L"P-9", c.notification);
        change(object, L"DN", L"25", L"30", c.action);
        moc.sendNotifications();
        EXPECT_TRUE(outbox().empty()) << utf8(c.notification ? c.notification : L"(none)") << " " << utf8(c.action);
    }
}

// Two objects with the same recipient: one message, the texts in the order
// of the objects' LOID texts, the header line at the start of the text of
// the object recorded first; the second change of an object is appended to
// that object's text.
TEST_F(TrackingMailTest, OneMailPerRecipientWithTheTextsInLoidOrder)
{
    user(L"anna", L"anna@example.com");
    owu_MOCManager& moc = manager(false);
    zel_WorldObject* a = pipe(L"P-A", L"anna");
    zel_WorldObject* b = pipe(L"P-B", L"anna");
    // The later object in LOID order is recorded first.
    const bool aFirst = utf8(loidOf(a)) < utf8(loidOf(b));
    zel_WorldObject* low = aFirst ? a : b;
    zel_WorldObject* high = aFirst ? b : a;
    change(high, L"DN", L"25", L"30");
    change(low, L"DN", L"40", L"50");
    change(high, L"LENGTH", L"1000", L"1200");
    moc.sendNotifications();

    const std::vector<std::string> mails = outbox();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0], golden("mail_two_objects.eml", {{"@LOW@", low->name().asWChar()},
                                                        {"@HIGH@", high->name().asWChar()},
                                                        {"@LOID_LOW@", loidOf(low)},
                                                        {"@LOID_HIGH@", loidOf(high)},
                                                        {"@PROJECT@", project->name().asWChar()}}));
}

// With "NOTIFY_ALL" every record of the batch goes into one text for the
// users of the project's "NOTIFICATION"; without that property nothing is
// sent and the text is dropped, not carried into the next batch.
TEST_F(TrackingMailTest, NotifyAllSendsTheBatchToTheProjectsUsers)
{
    user(L"anna", L"anna@example.com");
    user(L"bert", L"bert@example.com");
    owu_MOCManager& moc = manager(true);
    zel_WorldObject* p1 = pipe(L"P-1", L"nobody");

    change(p1, L"DN", L"25", L"30");
    moc.sendNotifications();
    EXPECT_TRUE(outbox().empty());

    setting("NOTIFICATION", L"bert;anna;nobody");
    change(p1, L"DN", L"30", L"40");
    zel_WorldObject* p2 = pipe(L"P-2", nullptr);
    change(p2, L"LENGTH", L"", L"a;b;c");
    moc.sendNotifications();
    const std::vector<std::string> mails = outbox();
    ASSERT_EQ(mails.size(), 2u);
    const std::vector<std::pair<std::string, std::wstring>> marks = {
        {"@LOID1@", loidOf(p1)}, {"@LOID2@", loidOf(p2)}, {"@PROJECT@", project->name().asWChar()}};
    // In the order of the project's list, one blank line under the header.
    std::vector<std::pair<std::string, std::wstring>> bert = marks;
    bert.push_back({"@TO@", L"bert@example.com"});
    std::vector<std::pair<std::string, std::wstring>> anna = marks;
    anna.push_back({"@TO@", L"anna@example.com"});
    EXPECT_EQ(mails[0], golden("mail_notify_all.eml", bert));
    EXPECT_EQ(mails[1], golden("mail_notify_all.eml", anna));
    // The first batch's text was dropped.
    EXPECT_EQ(mails[0].find("OLD_VALUE: 25"), std::string::npos);
}

// Without a current project the subject is the language text and one blank.
TEST_F(TrackingMailTest, WithoutACurrentProjectTheSubjectIsTheTextAndABlank)
{
    user(L"anna", L"anna@example.com");
    owu_MOCManager& moc = manager(false);
    change(pipe(L"P-1", L"anna"), L"DN", L"25", L"30");
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    moc.sendNotifications();
    ow_GlobalContext::instance().setCurrentProject(project, false);
    const std::vector<std::string> mails = outbox();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("\r\nSubject: " + utf8(textOf("VOSKARE_NOTIFICATION_SYSTEM")) + " \r\n"), std::string::npos)
        << mails[0];
}

// The shipped text ends in a blank of its own (the check-out appends the
// name straight to it): the subject still has one blank before the name.
TEST_F(TrackingMailTest, TheSubjectHasOneBlankBeforeTheProjectsName)
{
    user(L"anna", L"anna@example.com");
    owu_MOCManager& moc = manager(false);
    texts("VOSKARE_NOTIFICATION_SYSTEM=Change notice of project \n");
    project->setName(zel_UcString(L"North"));
    change(pipe(L"P-1", L"anna"), L"DN", L"25", L"30");
    moc.sendNotifications();
    const std::vector<std::string> mails = outbox();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("\r\nSubject: Change notice of project North\r\n"), std::string::npos) << mails[0];
}

// A value holding ";" arrives whole (the message's fields are never joined
// into one text and split again), and line breaks in the project's name
// cannot add a header.
TEST_F(TrackingMailTest, TextsWithSemicolonsAndLineBreaksStayWhereTheyBelong)
{
    user(L"anna", L"anna@example.com");
    owu_MOCManager& moc = manager(false);
    project->setName(zel_UcString(L"Plant;1\r\nBcc: eve@example.org"));
    zel_WorldObject* p1 = pipe(L"P-1", L"anna");
    change(p1, L"REMARK", L"a;b", L"c;d;e\nf");
    moc.sendNotifications();
    const std::vector<std::string> mails = outbox();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].find("\r\nBcc:"), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("Plant;1  Bcc: eve@example.org\r\n"), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("c;d;e\r\nf\r\n"), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("a;b\r\n"), std::string::npos) << mails[0];
}

// An address that is not a plain mail address is refused and reported; the
// other recipients still get their mail and the record stays.
TEST_F(TrackingMailTest, AnInvalidAddressIsRefusedAndReported)
{
    user(L"anna", L"anna@example.com");
    user(L"eve", L"-oQ/tmp/x@example.com");
    user(L"mallory", L"m@example.com\nBcc: all@example.com");
    owu_MOCManager& moc = manager(false);
    zel_WorldObject* p1 = pipe(L"P-1", L"eve;mallory;anna");
    zel_PropertyObject* record = change(p1, L"DN", L"25", L"30");
    Shown shown;
    moc.sendNotifications();
    const std::vector<std::string> mails = outbox();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: anna@example.com\r\n"), std::string::npos);
    ASSERT_EQ(shown.shown.size(), 2u);
    for (const std::wstring& text : shown.shown)
        EXPECT_EQ(text.rfind(textOf("MOC_MAIL_INVALID_ADDRESS"), 0), 0u) << utf8(text);
    EXPECT_NE(shown.shown[0].find(L"-oQ/tmp/x@example.com"), std::wstring::npos);
    EXPECT_EQ(recordsUnder(p1).size(), 1u);
    EXPECT_EQ(recordsUnder(p1)[0], record);
}

// A failing send (the outbox cannot be written) is reported for each
// recipient; the record stays.
TEST_F(TrackingMailTest, AFailingSendIsReported)
{
    user(L"anna", L"anna@example.com");
    user(L"bert", L"bert@example.com");
    owu_MOCManager& moc = manager(false);
    zel_WorldObject* p1 = pipe(L"P-1", L"anna;bert");
    change(p1, L"DN", L"25", L"30");
    // A regular file where the outbox folder should be.
    const std::string outbox = outboxDir();
    ::rmdir(outbox.c_str());
    std::ofstream(outbox) << "not a folder";
    Shown shown;
    moc.sendNotifications();
    ASSERT_EQ(shown.shown.size(), 2u);
    EXPECT_EQ(shown.shown[0].rfind(textOf("MOC_MAIL_NOT_SENT") + L"anna@example.com: ", 0), 0u) << utf8(shown.shown[0]);
    EXPECT_EQ(shown.shown[1].rfind(textOf("MOC_MAIL_NOT_SENT") + L"bert@example.com: ", 0), 0u);
    EXPECT_EQ(recordsUnder(p1).size(), 1u);
    ::unlink(outbox.c_str());
}

// Sending leaves the process's locale as it was.
TEST_F(TrackingMailTest, SendingLeavesTheLocaleAlone)
{
    user(L"anna", L"anna@example.com");
    owu_MOCManager& moc = manager(false);
    change(pipe(L"P-1", L"anna"), L"DN", L"25", L"30");
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* chosen = std::setlocale(LC_NUMERIC, "C.UTF-8");
    const std::string during = std::setlocale(LC_ALL, nullptr);
    moc.sendNotifications();
    EXPECT_EQ(outbox().size(), 1u);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), during) << (chosen ? chosen : "(C.UTF-8 not there)");
    std::setlocale(LC_ALL, before.c_str());
}

// The address cache is read from the user manager object as it is: without
// one no mail goes out and none is made (looking it up must not create it
// with an administrator).
TEST_F(TrackingMailTest, TheAddressLookupMakesNoUserManager)
{
    owu_MOCManager& moc = manager(false);
    ASSERT_EQ(theDatabase().findUserManagerObject(), nullptr);
    change(pipe(L"P-1", L"anna"), L"DN", L"25", L"30");
    moc.sendNotifications();
    EXPECT_TRUE(outbox().empty());
    EXPECT_EQ(theDatabase().findUserManagerObject(), nullptr);

    // Users added later are found: an empty cache is read again.
    user(L"anna", L"anna@example.com");
    change(pipe(L"P-2", L"anna"), L"DN", L"25", L"30");
    moc.sendNotifications();
    EXPECT_EQ(outbox().size(), 1u);
}

// A notice carries the object's values: a user whose role in the project's
// state may not read objects of the type does not get it; the role's
// readable types and users without a role still get theirs.
TEST_F(TrackingMailTest, OnlyReadersOfTheTypeGetAnObjectsNotice)
{
    user(L"anna", L"anna@example.com");
    user(L"bert", L"bert@example.com");
    user(L"carl", L"carl@example.com");
    setting("P_prjstate", L"B");
    zel_WorldObject* users = theDatabase().findUserManagerObject();
    ASSERT_NE(users, nullptr);
    // Role "outsider" (bert) in state "B": may read "ZEL-VALV" only; role
    // "member" (carl): in "B" every type by default, in "A" nothing.
    zel_WorldObject* outsider = systemObject("VCS-ROLE", L"outsider");
    link(users, outsider);
    zel_WorldObject* state = systemObject("VCS-STAT", L"B");
    link(outsider, state);
    zel_WorldObject* accounts = systemObject("VCS-ACON", L"accounts");
    set(accounts, "GACCOUNT", L"0");
    link(state, accounts);
    zel_WorldObject* valves = systemObject("VCS-CACC", L"valves");
    set(valves, "OBJECTTYPE", L"ZEL-VALV");
    set(valves, "GACCOUNT", L"1");
    link(accounts, valves);
    zel_WorldObject* member = systemObject("VCS-ROLE", L"member");
    link(users, member);
    zel_WorldObject* other = systemObject("VCS-STAT", L"A");
    link(member, other);
    zel_WorldObject* none = systemObject("VCS-ACON", L"accounts");
    set(none, "GACCOUNT", L"0");
    link(other, none);
    for (const auto& [role, name] : {std::pair{L"outsider", L"bert"}, std::pair{L"member", L"carl"}}) {
        zel_WorldObject* roleLink = make("VCS-RLNK", role);
        link(project, roleLink);
        zel_WorldObject* userLink = make("VCS-ULNK", name);
        link(roleLink, userLink);
    }

    owu_MOCManager& moc = manager(false);
    change(pipe(L"P-1", L"anna;bert;carl"), L"DN", L"25", L"30");
    zel_WorldObject* valve = make("ZEL-VALV", L"V-1");
    set(valve, "NOTIFICATION", L"bert");
    change(valve, L"DN", L"25", L"30");
    moc.sendNotifications();
    const std::vector<std::string> mails = outbox();
    std::vector<std::string> to;
    for (const std::string& mail : mails)
        to.push_back(mail.substr(0, mail.find("\r\n")));
    EXPECT_EQ(to, (std::vector<std::string>{"To: anna@example.com", "To: bert@example.com", "To: carl@example.com"}));
    ASSERT_EQ(mails.size(), 3u);
    EXPECT_EQ(mails[1].find("P-1"), std::string::npos) << mails[1];
    EXPECT_NE(mails[1].find("V-1"), std::string::npos) << mails[1];
}

// The whole road: a batch of the update manager with a tracked property
// change writes the record and mails its notice at the batch's end.
TEST_F(TrackingMailTest, ABatchMailsItsNoticesAtItsEnd)
{
    user(L"anna", L"anna@example.com");
    writeConfig("track.moc", "[ObjectTypes_To_Check]\nZEL-PIPE\n\n[Fields_For_Tracking]\ncommon=DN\n\n"
                             "[Fields_To_Activate_Moc]\ncommon=P_name:---\n");
    setting("NOTIFICATION_MODE", L"2");
    setting("NOTIFY_PROPCHANGE", L"1");
    setting("NOTIFICATION_CONFIGURATION", L"track");
    zel_WorldObject* p1 = pipe(L"P-1", L"anna");
    set(p1, "DN", L"25");
    flush();
    owu_MOCManager& moc = manager(false);
    set(p1, "DN", L"30");
    flush();
    EXPECT_EQ(recordsUnder(p1).size(), 1u);
    const std::vector<std::string> mails = outbox();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: anna@example.com\r\n"), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("P-1"), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("Date: Tue, 05 Mar 2024 09:07:02 +0000\r\n"), std::string::npos) << mails[0];
    (void)moc;
}

// A deleted object's notice: the users its captured "NOTIFICATION" names get
// it, under the LOID the object had.
TEST_F(TrackingMailTest, ADeletedObjectsNoticeGoesToItsUsers)
{
    user(L"anna", L"anna@example.com");
    writeConfig("track.moc", "[ObjectTypes_To_Check]\nZEL-PIPE\n\n[Fields_To_Activate_Moc]\ncommon=P_name:---\n");
    setting("NOTIFICATION_MODE", L"2");
    setting("NOTIFY_OBJDELETE", L"1");
    setting("NOTIFICATION_CONFIGURATION", L"track");
    setting("TRACK_TAGNUMBER", L"TAG");
    zel_WorldObject* p9 = pipe(L"P-9", L"anna");
    set(p9, "TAG", L"=P9");
    flush();
    owu_MOCManager& moc = manager(false);
    const std::wstring loid = loidOf(p9);
    zel_UpdateManager::instance()->objectDeleted(p9, false, false);
    flush();
    const std::vector<std::string> mails = outbox();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: anna@example.com\r\n"), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("\r\nP_name: P-9\r\n"), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("\r\nACTION: DELETE\r\n"), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("\r\nLOID: " + utf8(loid) + "\r\n"), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("\r\nOBJECTTYPE: ZEL-PIPE\r\n"), std::string::npos) << mails[0];
    (void)moc;
}

}  // namespace mail_test
}  // namespace trackingtest
