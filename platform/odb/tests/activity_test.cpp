// Activity reports: the connections of a database, their transactions and
// locks, as the system reads them to name a lock's holder and to count the
// sessions of the product on a database.

#include "multi_client.h"
#include "odb_fixture.h"

#include "PError.h"
#include "engine/activity.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using odbtest::errorOf;

bool sameUid(const o_uid& a, const o_uid& b)
{
    return a.word[0] == b.word[0] && a.word[1] == b.word[1];
}

struct Activity {
    std::vector<o_lockinfo> locks;
    std::vector<o_transinfo> transactions;
    std::vector<o_connectinfo> connections;
};

Activity activityOf(const char* db, const o_activityfilter* filter = nullptr)
{
    Activity a;
    dom->getactivityinfo(db, filter, &a.locks, &a.transactions, &a.connections);
    return a;
}

// Who holds a lock on the object, the way the system words it: the lock
// entry gives a transaction, the transaction a connection, the connection
// the client's name and process id. Empty when nobody holds it.
std::string lockHolder(const Activity& a, const PLink& object, int& mode)
{
    mode = 0;
    auto lock = std::find_if(a.locks.begin(), a.locks.end(),
                             [&](const o_lockinfo& l) { return odb::fromUid(l.object) == object.loid(); });
    if (lock == a.locks.end())
        return "";
    mode = lock->mode;
    for (const o_transinfo& t : a.transactions)
        if (sameUid(t.id, lock->transaction))
            for (const o_connectinfo& c : a.connections)
                if (c.id == t.connection)
                    return c.client + ", PID: " + std::to_string(c.pid);
    return "?";
}

// Sessions of the product connected to a database.
int sessionsOf(const Activity& a, const std::string& product)
{
    return int(std::count_if(a.connections.begin(), a.connections.end(),
                             [&](const o_connectinfo& c) { return c.session == product; }));
}

}  // namespace

class ActivityTest : public OdbTest {
protected:
    void SetUp() override
    {
        OdbTest::SetUp();
        m_dom->set_default_lock(NOLOCK);
    }

    PLink stored()
    {
        tst_Root* r = newPersistent<tst_Root>();
        const PLink l(r);
        m_dom->commit();
        return l;
    }

    std::unique_ptr<ClientProcess> client(const std::string& name, const char* db = "alpha")
    {
        auto c = std::make_unique<ClientProcess>(m_root);
        EXPECT_EQ(c->ask("begin " + name + " " + db + " 0"), "ok");
        EXPECT_EQ(c->ask("deflock 0"), "ok");
        return c;
    }
};

TEST_F(ActivityTest, ListsBothClientsTheirTransactionsAndWhoHoldsALock)
{
    const PLink x = stored(), y = stored();
    Activity alone = activityOf(nullptr);
    ASSERT_EQ(alone.connections.size(), 1u);
    EXPECT_EQ(sessionsOf(alone, "VOSKARE"), 1);  // not opened elsewhere

    auto holder = client("Holder");
    ASSERT_EQ(holder->ask("lock " + std::to_string(x.loid()) + " 2"), "ok");
    m_dom->upgradelock(y.get(), RLOCK);

    const Activity a = activityOf(nullptr);
    ASSERT_EQ(a.connections.size(), 2u);
    EXPECT_EQ(sessionsOf(a, "VOSKARE"), 2);
    const odb::ProcessIdentity& me = odb::ProcessIdentity::self();
    const o_connectinfo& mine = a.connections[0];
    const o_connectinfo& theirs = a.connections[1];
    EXPECT_EQ(mine.client, "DummyTr");
    EXPECT_EQ(mine.session, "VOSKARE");
    EXPECT_EQ(mine.label, "VOSKARE");
    EXPECT_EQ(mine.pid, ::getpid());
    EXPECT_EQ(mine.user, me.user);
    EXPECT_EQ(mine.host, me.host);
    EXPECT_EQ(mine.program, me.program);
    EXPECT_TRUE(sameUid(mine.transaction, m_dom->gettransid()));
    EXPECT_EQ(theirs.client, "Holder");
    EXPECT_EQ(theirs.pid, holder->pid());
    EXPECT_EQ(theirs.host, me.host);
    EXPECT_EQ(theirs.program, "odb_client_helper");
    EXPECT_NE(mine.id, theirs.id);

    ASSERT_EQ(a.transactions.size(), 2u);
    o_uid theirId;
    {
        const std::string words = holder->ask("transid");
        unsigned w0 = 0, w1 = 0;
        ASSERT_EQ(std::sscanf(words.c_str(), "ok %u %u", &w0, &w1), 2);
        theirId.word[0] = w0;
        theirId.word[1] = w1;
    }
    EXPECT_FALSE(sameUid(theirId, m_dom->gettransid()));
    EXPECT_TRUE(sameUid(a.transactions[1].id, theirId));
    EXPECT_EQ(a.transactions[1].connection, theirs.id);

    int mode = -1;
    EXPECT_EQ(lockHolder(a, x, mode), "Holder, PID: " + std::to_string(holder->pid()));
    EXPECT_EQ(mode, ULOCK);
    EXPECT_EQ(lockHolder(a, y, mode), "DummyTr, PID: " + std::to_string(::getpid()));
    EXPECT_EQ(mode, RLOCK);

    // Filters: one process, one object.
    o_activityfilter byPid;
    byPid.pid = holder->pid();
    const Activity onlyTheirs = activityOf("alpha", &byPid);
    ASSERT_EQ(onlyTheirs.connections.size(), 1u);
    EXPECT_EQ(onlyTheirs.connections[0].pid, holder->pid());
    ASSERT_EQ(onlyTheirs.transactions.size(), 1u);
    ASSERT_EQ(onlyTheirs.locks.size(), 1u);
    EXPECT_EQ(odb::fromUid(onlyTheirs.locks[0].object), x.loid());
    o_activityfilter byObject;
    byObject.object = odb::toUid(y.loid());
    const Activity onlyY = activityOf("alpha", &byObject);
    ASSERT_EQ(onlyY.locks.size(), 1u);
    EXPECT_EQ(onlyY.connections.size(), 2u);

    // A client that leaves takes its connection and its locks along.
    ASSERT_EQ(holder->ask("end"), "ok");
    const Activity after = activityOf(nullptr);
    EXPECT_EQ(sessionsOf(after, "VOSKARE"), 1);
    EXPECT_EQ(lockHolder(after, x, mode), "");
    EXPECT_EQ(mode, 0);
}

TEST_F(ActivityTest, DatabasesNotConnectedHereAreReadFromTheirFiles)
{
    auto other = client("InBeta", "beta");
    Activity beta = activityOf("beta");
    ASSERT_EQ(beta.connections.size(), 1u);
    EXPECT_EQ(beta.connections[0].client, "InBeta");

    m_dom->connectdb("beta");
    EXPECT_EQ(activityOf("beta@localhost").connections.size(), 2u);
    m_dom->disconnectdb("beta");
    EXPECT_EQ(activityOf("beta").connections.size(), 1u);

    EXPECT_EQ(errorOf([] { activityOf("gamma"); }), PError::NoSuchDatabase);
    // Without a session a database must be named.
    endSession();
    EXPECT_EQ(activityOf("beta").connections.size(), 1u);
    EXPECT_EQ(errorOf([] { activityOf(nullptr); }), PError::NoSession);
    EXPECT_EQ(m_dom->gettransid().word[0], 0u);
    beginSession();
}

TEST_F(ActivityTest, TheTransactionIdLastsAsLongAsTheSession)
{
    const PLink x = stored();
    o_uid first;
    m_dom->gettransid(first);
    EXPECT_NE(first.word[0] | first.word[1], 0u);
    x->dirty();
    m_dom->commit();
    x->dirty();
    m_dom->rollback();
    EXPECT_TRUE(sameUid(m_dom->gettransid(), first));
    const Activity a = activityOf(nullptr);
    ASSERT_EQ(a.transactions.size(), 1u);
    EXPECT_TRUE(sameUid(a.transactions[0].id, first));

    reopen();
    EXPECT_FALSE(sameUid(m_dom->gettransid(), first));  // a new session, a new id
}
