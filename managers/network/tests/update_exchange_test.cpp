// The exchange of changes between two clients of the system through the
// system database: this test process and a second client started as a
// process of its own, both in multi-user update mode. What the other client
// announces arrives in this client's inbox whole: values holding ";" and
// characters outside any code page, and deleted objects by their 64-bit LOID.

#include "admin_test_support.h"

#include "PClass.h"
#include "PDOM.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_AppUpdateManager.h"
#include "ow_DBUpdateManager.h"
#include "ow_Database.h"
#include "ow_UpdateNotices.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "win_codepage.h"
#include "win_process.h"
#include "zel_PropertyObject.h"
#include "zel_UpdateManager.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace dbtest;

namespace {

class UpdateExchangeTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        setSettings("MULTIUSER=2\nMULTIUSER_UPDATE=ON\n");
        openSession();
    }
    void TearDown() override
    {
        db->closeSession(true);
        AdminTest::TearDown();
    }
    ow_AppUpdateManager* ownInbox() { return zel_UpdateManager::instance()->appUpdateManager(); }
};

TEST_F(UpdateExchangeTest, TextsSplitAndJoinWhole)
{
    struct Case {
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {{"P_desc", "old", "new"}},
        {{"P_desc", "a;b", "c;;d"}},
        {{"P_path", "C:\\dir\\", "\\;"}},
        {{"P_name", "", ""}},
        {{"P_text",
          "Gr\xc3\xbc\xc3\x9f"
          "e",
          "\xe6\x9d\xb1\xe4\xba\xac"}},
    };
    for (const Case& c : cases) {
        const std::string joined = ow_UpdateNotices::joinFields(c.fields);
        EXPECT_EQ(ow_UpdateNotices::splitFields(joined), c.fields) << joined;
    }
    // The texts of an older client carry no escapes.
    EXPECT_EQ(ow_UpdateNotices::splitFields("P_x;1;2"), (std::vector<std::string>{"P_x", "1", "2"}));
}

TEST_F(UpdateExchangeTest, ChangesOfAnotherClientArriveWhole)
{
    ASSERT_NE(ownInbox(), nullptr);
    // The inbox is registered with the system database's update manager.
    EXPECT_EQ(ownInbox()->databaseManagers().size(), 1u);

    makeAdministeredDatabase("shared.prj");
    const vc_String shared = name(local("shared.prj"));
    ASSERT_TRUE(db->connectDatabase(shared));
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(shared);
    auto* changed = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject();
    auto* deleted = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject();
    db->setDefaultDatabase(previous);
    db->commit();
    const std::string changedLoid = db->loidText(changed).asChar();
    const std::string deletedLoid = db->loidText(deleted).asChar();

    // Nothing waits yet: receiving changes nothing.
    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> created;
    vc_Collection<vc_DeleteAction> deletes;
    EXPECT_TRUE(ownInbox()->receiveUpdates(links, changes, created, deletes));
    EXPECT_EQ(changes.count() + links.count() + created.count() + deletes.count(), 0u);

    const std::string oldValue = "a;b";
    const std::string newValue = "Gr\xc3\xbc\xc3\x9f"
                                 "e; \xe6\x9d\xb1\xe4\xba\xac";
    win::Process other;
    win::ProcessOptions options;
    options.captureOutput = true;
    ASSERT_TRUE(other.Start({wintest::TempDir::widen(UPDATE_EXCHANGE_HELPER), shared.wstr(),
                             wintest::TempDir::widen(changedLoid), L"P_desc", win::utf8ToWide(oldValue),
                             win::utf8ToWide(newValue), wintest::TempDir::widen(deletedLoid)},
                            options));
    ASSERT_TRUE(other.Wait(120000));
    ASSERT_EQ(other.ExitCode(), 0) << other.Output();
    ASSERT_NE(other.Output().find("published"), std::string::npos) << other.Output();
    const std::size_t at = other.Output().find("deleted ");
    ASSERT_NE(at, std::string::npos);
    const long long announcedLoid = std::stoll(other.Output().substr(at + 8));

    ASSERT_TRUE(ownInbox()->receiveUpdates(links, changes, created, deletes));
    ASSERT_EQ(changes.count(), 1u);
    const vc_ChangeAction* change = changes.at(0);
    EXPECT_EQ(change->object(), changed);
    EXPECT_STREQ(change->propertyName().asChar(), "P_desc");
    EXPECT_EQ(change->oldValue().copyAsUTF8(), oldValue);
    EXPECT_EQ(change->newValue().copyAsUTF8(), newValue);
    EXPECT_EQ(change->index(), 0);
    ASSERT_EQ(deletes.count(), 1u);
    EXPECT_STREQ(deletes.at(0)->loidText().asChar(), deletedLoid.c_str());
    EXPECT_EQ(std::bit_cast<long long>(deletes.at(0)->loid()), announcedLoid);

    // The inbox is empty again, and stays so at the next receive.
    std::size_t l = 1, c = 1, n = 1, d = 1;
    ownInbox()->inboxCounts(l, c, n, d);
    EXPECT_EQ(l + c + n + d, 0u);
    links.clearAndDestroy();
    changes.clearAndDestroy();
    created.clearAndDestroy();
    deletes.clearAndDestroy();
    EXPECT_TRUE(ownInbox()->receiveUpdates(links, changes, created, deletes));
    EXPECT_EQ(changes.count() + deletes.count(), 0u);
    EXPECT_TRUE(db->disconnectDatabase(shared));
}

// Waits until the other client printed the word (or ended).
bool waitForWord(win::Process& other, const std::string& word)
{
    for (int i = 0; i < 6000; ++i) {
        if (other.Output().find(word) != std::string::npos)
            return true;
        if (other.Wait(20))
            return other.Output().find(word) != std::string::npos;
    }
    return false;
}

TEST_F(UpdateExchangeTest, AnInboxHeldByItsClientGetsTheNoticesWithTheNextPublish)
{
    // The object lives where the other client reads it: the system database.
    ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(db->systemDbName());
    auto* changed = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject();
    db->setDefaultDatabase(previous);
    db->commit();

    const std::string first = dir.file("first.stop");
    const std::string second = dir.file("second.stop");
    win::Process other;
    win::ProcessOptions options;
    options.captureOutput = true;
    ASSERT_TRUE(other.Start({wintest::TempDir::widen(UPDATE_EXCHANGE_HELPER), L"hold", wintest::TempDir::widen(first),
                             wintest::TempDir::widen(second)},
                            options));
    ASSERT_TRUE(waitForWord(other, "holding")) << other.Output();

    // The other client holds its inbox: this publish cannot write there and
    // does not wait for it.
    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> created;
    vc_Collection<vc_DeleteAction> deletes;
    changes.append(new vc_ChangeAction(changed, "P_desc", L"x", L"y;z", 0));
    vc_SSPCollection<zel_PersistentObject> done;
    ASSERT_NE(ownInbox(), nullptr);
    ownInbox()->refresh(done);
    ASSERT_EQ(ownInbox()->databaseManagers().size(), 1u);
    EXPECT_TRUE(ownInbox()->publishUpdates(links, changes, created, deletes));
    changes.clearAndDestroy();

    writeBytes(first, "");
    ASSERT_TRUE(waitForWord(other, "released")) << other.Output();
    // The next publish, with nothing new queued, brings the waiting notices.
    EXPECT_TRUE(ownInbox()->publishUpdates(links, changes, created, deletes));

    writeBytes(second, "");
    ASSERT_TRUE(other.Wait(120000));
    EXPECT_EQ(other.ExitCode(), 0) << other.Output();
    EXPECT_NE(other.Output().find("change P_desc y;z\n"), std::string::npos) << other.Output();
    EXPECT_EQ(other.Output().find("change P_desc y;z\nchange"), std::string::npos) << other.Output();
}

TEST_F(UpdateExchangeTest, ADeletedInboxLeavesTheRegisterAndTakesItsTextsAlong)
{
    ASSERT_NE(ownInbox(), nullptr);
    ow_DBUpdateManager* registered = ownInbox()->databaseManagers().relative(0);
    ASSERT_NE(registered, nullptr);
    const vc_String system = db->systemDbName();
    ASSERT_TRUE(db->connectDatabase(system));
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(system);
    // The inbox of a client that ended without closing its session.
    auto* gone = new (PClassObject<ow_AppUpdateManager>::Pointer()) ow_AppUpdateManager();
    auto* changed = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject();
    db->setDefaultDatabase(previous);
    ASSERT_TRUE(gone->attachToDBUpdateManager());
    ASSERT_EQ(registered->applicationManagers().size(), 2u);

    const std::string database = system.asChar();
    const std::size_t textsBefore = storedTexts(database);
    ow_UpdateNotices notices;
    notices.changes.push_back({PLink(changed), "P_desc;a;b"});
    notices.deletions.push_back({o_8b(42), "1.2.3;handles"});
    ASSERT_TRUE(gone->recordUpdates(notices));
    db->commit();
    ASSERT_EQ(storedTexts(database), textsBefore + 2);

    delete gone;
    db->commit();
    EXPECT_EQ(storedTexts(database), textsBefore);
    ASSERT_EQ(registered->applicationManagers().size(), 1u);
    EXPECT_EQ(registered->applicationManagers().relative(0), ownInbox());
}

// The register's side of a link whose inbox has lost its own side: an
// unrepaired check leaves it with mode 0, drops it with mode 1 or 2, and a
// repair with mode 2 links the inbox again on both sides.
struct OneSidedList : PBiLinkVstr {
    using PBiLinkVstr::uvstr;
};

TEST_F(UpdateExchangeTest, TheRegisterDropsOrRelinksAnInboxThatLostItsSide)
{
    ASSERT_NE(ownInbox(), nullptr);
    ow_DBUpdateManager* registered = ownInbox()->databaseManagers().relative(0);
    ASSERT_NE(registered, nullptr);
    const vc_String system = db->systemDbName();
    ASSERT_TRUE(db->connectDatabase(system));
    const struct {
        bool repair;
        int mode;
        bool found;
        bool listed;
        bool holdsRegister;
    } cases[] = {
        {false, 0, false, true, false},
        {false, 2, true, false, false},
        {true, 1, true, false, false},
        {true, 2, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "repair " << c.repair << " mode " << c.mode);
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(system);
        auto* inbox = new (PClassObject<ow_AppUpdateManager>::Pointer()) ow_AppUpdateManager();
        db->setDefaultDatabase(previous);
        ASSERT_TRUE(inbox->attachToDBUpdateManager());
        ASSERT_TRUE(inbox->databaseManagers().contains(registered));
        inbox->dirty();
        (inbox->databaseManagers().*(&OneSidedList::uvstr)).set_size_bytes(0);
        db->commit();
        ASSERT_TRUE(registered->applicationManagers().contains(inbox));

        EXPECT_EQ(registered->clean(c.repair, c.mode), c.found);
        EXPECT_EQ(registered->applicationManagers().contains(inbox), c.listed);
        EXPECT_EQ(inbox->databaseManagers().contains(registered), c.holdsRegister);
        EXPECT_TRUE(registered->applicationManagers().contains(ownInbox()));
        db->commit();
        if (c.repair && c.mode == 2) {
            EXPECT_FALSE(registered->clean(true, 2));
        }
        delete inbox;
        db->commit();
    }
}

// Another client that registers and publishes a change into this client's
// inbox while this client holds its inbox and the register in memory.
class RefreshTest : public UpdateExchangeTest {
protected:
    void SetUp() override
    {
        UpdateExchangeTest::SetUp();
        ASSERT_NE(ownInbox(), nullptr);
        ASSERT_EQ(ownInbox()->databaseManagers().size(), 1u);
        registered = ownInbox()->databaseManagers().relative(0);
        ASSERT_NE(registered, nullptr);
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(db->systemDbName());
        changed = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject();
        db->setDefaultDatabase(previous);
        db->commit();
    }
    void TearDown() override
    {
        if (other.IsRunning()) {
            writeBytes(stop, "");
            other.Wait(120000);
        }
        UpdateExchangeTest::TearDown();
    }
    // Starts the other client and waits until it has published.
    void startOther()
    {
        win::ProcessOptions options;
        options.captureOutput = true;
        ASSERT_TRUE(
            other.Start({wintest::TempDir::widen(UPDATE_EXCHANGE_HELPER), L"stay", db->systemDbName().wstr(),
                         wintest::TempDir::widen(db->loidText(changed).asChar()), wintest::TempDir::widen(stop)},
                        options));
        ASSERT_TRUE(waitForWord(other, "published")) << other.Output();
    }
    // The changes waiting in the inbox as this client holds it in memory.
    std::size_t waitingChanges()
    {
        std::size_t l = 0, c = 0, n = 0, d = 0;
        ownInbox()->inboxCounts(l, c, n, d);
        return c;
    }
    // Empties the inbox; the new value of the change of the object, or
    // "none". The other client publishes its own client records as well.
    std::string receivedChange()
    {
        vc_Collection<vc_LinkAction> links;
        vc_Collection<vc_ChangeAction> changes;
        vc_Collection<vc_Action> created;
        vc_Collection<vc_DeleteAction> deletes;
        EXPECT_TRUE(ownInbox()->receiveUpdates(links, changes, created, deletes));
        std::string value = "none";
        for (std::uint32_t i = 0; i < changes.count(); ++i)
            if (changes.at(i)->object() == changed && std::string(changes.at(i)->propertyName().asChar()) == "P_desc")
                value = changes.at(i)->newValue().copyAsUTF8();
        links.clearAndDestroy();
        changes.clearAndDestroy();
        created.clearAndDestroy();
        deletes.clearAndDestroy();
        return value;
    }

    ow_DBUpdateManager* registered = nullptr;
    zel_PropertyObject* changed = nullptr;
    win::Process other;
    std::string stop = dir.file("stay.stop");
};

TEST_F(RefreshTest, ARefreshedInboxRefreshesTheRegisterInMemory)
{
    startOther();
    // Both are as this client read them last.
    ASSERT_EQ(registered->applicationManagers().size(), 1u);
    ASSERT_EQ(waitingChanges(), 0u);

    vc_SSPCollection<zel_PersistentObject> done;
    EXPECT_EQ(ownInbox()->refresh(done), 1);
    EXPECT_NE(waitingChanges(), 0u);
    EXPECT_EQ(registered->applicationManagers().size(), 2u) << "the other client is registered";
    // Refreshed once each, in one set.
    EXPECT_EQ(done.count(), 2u);
    EXPECT_EQ(receivedChange(), "after");
}

TEST_F(RefreshTest, ARefreshedRegisterRefreshesTheInboxesInMemory)
{
    startOther();
    ASSERT_EQ(waitingChanges(), 0u);

    vc_SSPCollection<zel_PersistentObject> done;
    EXPECT_EQ(registered->refresh(done), 1);
    EXPECT_EQ(registered->applicationManagers().size(), 2u);
    EXPECT_NE(waitingChanges(), 0u) << "the changes the other client published";
    EXPECT_EQ(receivedChange(), "after");
    // Nothing changed since: a second refresh of the register finds it
    // unchanged and goes no further than itself.
    vc_SSPCollection<zel_PersistentObject> again;
    EXPECT_EQ(registered->refresh(again), 2);
    EXPECT_EQ(again.count(), 1u);
}

}  // namespace
