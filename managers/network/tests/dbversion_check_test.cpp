// The data version of real database files: connecting an up-to-date
// database, one that demands a newer program, an older one (brought up to
// date by the update chain, with one schema update) and one without a
// record; and the check's own answers and lines.

#include "admin_test_support.h"

#include "PClass.h"
#include "PDOM.h"
#include "PQuery.h"
#include "VSession.h"
#include "ow_Database.h"
#include "ow_DbVersion.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_String.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace dbtest;

namespace {

struct Versions {
    double current;
    double needed;
};

// Keeps what the check says.
class Lines : public ow_UpdateReport {
public:
    void title(const vc_String& text) override { said.push_back("title " + std::string(text.asChar())); }
    void line(const vc_String& text) override { said.push_back("line " + std::string(text.asChar())); }
    void error(const vc_String& text) override { said.push_back("error " + std::string(text.asChar())); }
    void phase(int, int, const vc_String&) override {}
    void progress(int, int) override {}
    std::vector<std::string> said;
};

class DbVersionTest : public AdminTest {
protected:
    // A session of the tests (not the program's) on one database.
    std::unique_ptr<VSession> begin(const std::string& database)
    {
        return std::make_unique<VSession>("tests", database.c_str(), "tests", 0, 0, &std::set_terminate);
    }
    void end(std::unique_ptr<VSession>& session, const std::string& database)
    {
        db->dropAccessData(name(database));
        session.reset();
    }

    void writeRecord(const std::string& database, const Versions& versions)
    {
        auto session = begin(database);
        auto* record = new (PClassObject<ow_DbVersion>::Pointer()) ow_DbVersion();
        ASSERT_TRUE(record->setVersions(versions.current, versions.needed));
        dom->commit();
        end(session, database);
    }

    std::vector<Versions> stored(const std::string& database)
    {
        auto session = begin(database);
        std::vector<Versions> result;
        const PLinkVstr found = PClassObject<ow_DbVersion>::Pointer()->select(database.c_str(), 0, PPredicate());
        for (std::size_t i = 0; i < found.size(); ++i) {
            auto* record = static_cast<ow_DbVersion*>(found[i].get());
            result.push_back({record->currentVersion(), record->neededVersion()});
        }
        end(session, database);
        return result;
    }
};

TEST_F(DbVersionTest, OlderDatabasesAreUpdatedNewerOnesRefused)
{
    struct Case {
        const char* what;
        std::optional<Versions> before;
        bool connects;
        Versions after;
    };
    const Case cases[] = {
        {"current", Versions{18.0, 18.0}, true, {18.0, 18.0}},
        {"data beyond this release", Versions{18.5, 17.001}, true, {18.5, 17.001}},
        {"demands exactly this program", Versions{18.0, 18.0}, true, {18.0, 18.0}},
        {"demands a newer program", Versions{18.5, 18.5}, false, {18.5, 18.5}},
        {"newer demand, older data", Versions{9.001, 18.001}, false, {9.001, 18.001}},
        {"older: the chain updates it", Versions{17.001, 17.001}, true, {18.0, 18.0}},
        {"older by several steps", Versions{11.0, 11.0}, true, {18.0, 18.0}},
        {"never versioned", Versions{0.0, 9.001}, true, {18.0, 18.0}},
        {"no record: made by this program", std::nullopt, true, {18.0, 9.001}},
    };
    for (const char* database : {"plant.def", "parts.art", "net.sys"})
        makeDatabase(database);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string database = local("v" + std::to_string(++n) + ".prj");
        makeAdministeredDatabase("v" + std::to_string(n) + ".prj");
        if (c.before)
            writeRecord(database, *c.before);
        db->openSession();
        ASSERT_TRUE(db->isSessionOpen());

        EXPECT_EQ(db->connectDatabase(name(database)), c.connects);
        EXPECT_EQ(db->isConnected(name(database)), c.connects);
        if (c.connects) {
            EXPECT_TRUE(db->disconnectDatabase(name(database)));
        }
        db->closeSession(false);

        const std::vector<Versions> after = stored(database);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].current, c.after.current);
        EXPECT_EQ(after[0].needed, c.after.needed);
    }
}

TEST_F(DbVersionTest, TheCheckAnswersAndSaysWhy)
{
    struct Case {
        const char* what;
        Versions record;
        bool lockFree;
        int answer;
        bool newer;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"current", {18.0, 18.0}, false, 1, false, {"line UPD_NOT_REQUIRED"}},
        {"newer whatever the data", {0.0, 18.5}, false, 0, true, {"line UPD_DB_IS_NEWER"}},
        // The first step due finds no schema marker: it sets it and asks for
        // the schema update before it changes anything.
        {"older", {14.0, 14.0}, false, -1, false, {"title 17.0", "line UPD_SCHEMA"}},
        // Without locks nothing is written and nothing said.
        {"older without locks", {17.001, 17.001}, true, 0, false, {}},
    };
    makeAdministeredDatabase("check.prj");
    const std::string database = local("check.prj");
    writeRecord(database, {0.0, 9.001});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto session = begin(database);
        const PLinkVstr found = PClassObject<ow_DbVersion>::Pointer()->select(database.c_str(), 0, PPredicate());
        ASSERT_EQ(found.size(), 1u);
        auto* record = static_cast<ow_DbVersion*>(found[0].get());
        ASSERT_TRUE(record->setVersions(c.record.current, c.record.needed));
        EXPECT_EQ(record->needsUpdate(), c.record.current < 18.0);
        ow_GlobalContext::instance().kernelState().setLockFree(c.lockFree);
        Lines lines;
        bool newer = !c.newer;
        EXPECT_EQ(record->checkVersion(newer, &lines), c.answer);
        ow_GlobalContext::instance().kernelState().setLockFree(false);
        EXPECT_EQ(newer, c.newer);
        EXPECT_EQ(lines.said, c.said);
        dom->commit();
        end(session, database);
    }
}

// A definition or system database below the current version is converted
// only when the user agrees, asked once per run; this system's error manager
// has no dialog and answers no. Project databases are not asked about.
TEST_F(DbVersionTest, TheConversionQuestionIsPutOncePerRun)
{
    ScopedEnv ask("ASK_DB_UPDATE", std::string("ON"));
    rewriteIni("ASK_DB_UPDATE=ON\n");
    ow_DbVersion::setConversionAnswer(-1);
    for (const char* file : {"first.sys", "second.def", "third.prj"})
        makeAdministeredDatabase(file);

    struct Case {
        const char* file;
        double version;
        int answerAfter;
        int check;
    };
    const Case cases[] = {
        {"first.sys", 14.0, 0, 0},     // asked: no
        {"second.def", 17.001, 0, 0},  // not asked again, refused
        {"third.prj", 17.001, 0, -1},  // not asked; the chain starts (schema first)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string database = local(c.file);
        writeRecord(database, {c.version, c.version});
        auto session = begin(database);
        db->accessData(name(database));
        const PLinkVstr found = PClassObject<ow_DbVersion>::Pointer()->select(database.c_str(), 0, PPredicate());
        auto* record = static_cast<ow_DbVersion*>(found[0].get());
        bool newer = true;
        EXPECT_EQ(record->checkVersion(newer, nullptr), c.check);
        EXPECT_FALSE(newer);
        EXPECT_EQ(ow_DbVersion::conversionAnswer(), c.answerAfter);
        end(session, database);
    }
    ow_DbVersion::setConversionAnswer(-1);
}

}  // namespace
