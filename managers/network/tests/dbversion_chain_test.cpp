// The update chain on databases written by older versions: the test writes
// the stored records such a version left (narrow texts only, a clear-text
// password, no schema marker), connects the database as the program does and
// reads back what the chain made of them; and a chain whose step does not go
// through, which must leave the version where it was and say so.

#include "admin_test_support.h"

#include "PClass.h"
#include "PDOM.h"
#include "PQuery.h"
#include "VSession.h"
#include "engine/password.h"
#include "ow_Database.h"
#include "ow_DbVersion.h"
#include "ow_Document.h"
#include "ow_User.h"
#include "vc_String.h"
#include "zel_ClipBoard.h"
#include "zel_ObjectTable.h"
#include "zel_PropertyFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

using namespace dbtest;

namespace {

// The stored fields an older version wrote, reached as that version did.
struct NameFields : zel_PropertyObject {
    static constexpr auto narrow = &NameFields::pName;
    static constexpr auto wide = &NameFields::pUcName;
};
struct ChainUserFields : ow_User {
    static constexpr auto narrow = &ChainUserFields::pPasswd;
    static constexpr auto wide = &ChainUserFields::pUcPasswd;
};
struct ClipBoardFields : zel_ClipBoard {
    static constexpr auto narrow = &ClipBoardFields::pUserName;
    static constexpr auto wide = &ClipBoardFields::pUcUserName;
};
struct DocumentFields : ow_Document {
    static constexpr auto narrow = &DocumentFields::pFileName;
    static constexpr auto wide = &DocumentFields::pUcFileName;
};
struct TableFields : zel_ObjectTable {
    static constexpr auto narrow = &TableFields::pName;
    static constexpr auto wide = &TableFields::pUcName;
};

std::string wideText(const zel_UcString& text)
{
    return vc_String(text.asWChar()).copyAsUTF8();
}

class ChainLines : public ow_UpdateReport {
public:
    void title(const vc_String& text) override { said.push_back("title " + std::string(text.asChar())); }
    void line(const vc_String& text) override { said.push_back("line " + std::string(text.asChar())); }
    void error(const vc_String& text) override { said.push_back("error " + std::string(text.asChar())); }
    void phase(int, int, const vc_String&) override {}
    void progress(int, int) override {}
    std::vector<std::string> said;
};

class UpdateChainTest : public AdminTest {
protected:
    std::unique_ptr<VSession> begin(const std::string& database)
    {
        return std::make_unique<VSession>("tests", database.c_str(), "tests", 0, 0, &std::set_terminate);
    }
    void end(std::unique_ptr<VSession>& session, const std::string& database)
    {
        db->dropAccessData(name(database));
        session.reset();
    }
    template <class T>
    T* stored(const std::string& database)
    {
        const PLinkVstr found = PClassObject<T>::Pointer()->select(database.c_str(), 0, PPredicate());
        return found.size() == 1 ? static_cast<T*>(found[0].get()) : nullptr;
    }
};

TEST_F(UpdateChainTest, ADatabaseOfDataVersionZeroIsConvertedAndConnects)
{
    rewriteIni("WRITE_UPDATE_INFO=" + dir.path() + "\n");
    for (const char* made : {"plant.def", "parts.art", "net.sys"})
        makeDatabase(made);
    makeAdministeredDatabase("old.prj");
    const std::string database = local("old.prj");
    {
        // What a release before the wide texts left behind.
        auto session = begin(database);
        auto* record = new (PClassObject<ow_DbVersion>::Pointer()) ow_DbVersion();
        ASSERT_TRUE(record->setVersions(0.0, 9.001));
        auto* object = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject();
        object->*NameFields::narrow = "Pump 4711";
        auto* user = new (PClassObject<ow_User>::Pointer()) ow_User();
        user->*ChainUserFields::narrow = "geheim";
        auto* document = new (PClassObject<ow_Document>::Pointer()) ow_Document();
        document->*DocumentFields::narrow = "docs/sheet.pdf";
        auto* table = new (PClassObject<zel_ObjectTable>::Pointer()) zel_ObjectTable();
        table->*TableFields::narrow = "Pumps";
        // A clipboard of the old release knows its user by the narrow name; one that has a wide name keeps it.
        auto* oldClipBoard = new (PClassObject<zel_ClipBoard>::Pointer()) zel_ClipBoard(zel_UcString(L""));
        oldClipBoard->*ClipBoardFields::narrow = "anna";
        auto* newClipBoard = new (PClassObject<zel_ClipBoard>::Pointer()) zel_ClipBoard(zel_UcString(L"Bert"));
        newClipBoard->*ClipBoardFields::narrow = "old";
        dom->commit();
        end(session, database);
    }

    // The chain runs from 0.0, asks for the schema once and goes on to 18.0.
    db->openSession();
    ASSERT_TRUE(db->isSessionOpen());
    ASSERT_TRUE(db->connectDatabase(name(database)));
    db->commit();
    ASSERT_TRUE(db->disconnectDatabase(name(database)));
    db->closeSession(false);

    auto session = begin(database);
    auto* record = stored<ow_DbVersion>(database);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->currentVersion(), 18.0);
    EXPECT_EQ(record->neededVersion(), 18.0);

    auto* user = stored<ow_User>(database);
    ASSERT_NE(user, nullptr);
    // The clear password of the old release is a salted hash now, and gone
    // from the narrow field.
    const std::string hash = wideText(user->*ChainUserFields::wide);
    EXPECT_EQ(hash.find("geheim"), std::string::npos);
    EXPECT_TRUE(odb::verifyPassword("geheim", hash));
    EXPECT_STREQ((user->*ChainUserFields::narrow).asChar(), "");
    EXPECT_TRUE(user->checkPassword(vc_String(L"geheim")));
    EXPECT_FALSE(user->checkPassword(vc_String(L"Geheim")));

    auto* document = stored<ow_Document>(database);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(wideText(document->*DocumentFields::wide), "docs/sheet.pdf");
    EXPECT_STREQ((document->*DocumentFields::narrow).asChar(), "");
    auto* table = stored<zel_ObjectTable>(database);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(wideText(table->*TableFields::wide), "Pumps");
    EXPECT_STREQ((table->*TableFields::narrow).asChar(), "");

    const PLinkVstr clipBoards = PClassObject<zel_ClipBoard>::Pointer()->select(database.c_str(), 0, PPredicate());
    std::vector<std::string> owners;
    for (std::size_t i = 0; i < clipBoards.size(); ++i) {
        auto* clipBoard = static_cast<zel_ClipBoard*>(clipBoards[i].get());
        owners.push_back(wideText(clipBoard->*ClipBoardFields::wide) + "/" +
                         (clipBoard->*ClipBoardFields::narrow).asChar());
    }
    std::sort(owners.begin(), owners.end());
    EXPECT_EQ(owners, (std::vector<std::string>{"Bert/old", "anna/"}));

    const PLinkVstr objects = PClassObject<zel_PropertyObject>::Pointer()->select(database.c_str(), 0, PPredicate());
    bool named = false;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        auto* object = static_cast<zel_PropertyObject*>(objects[i].get());
        if (std::string((object->*NameFields::narrow).asChar()) == "Pump 4711")
            named = wideText(object->*NameFields::wide) == "Pump 4711";
    }
    EXPECT_TRUE(named);
    end(session, database);

    // The update log of the run, in the configured folder.
    const std::string log = readBytes(dir.file("_UPDATE_old_.LOG"));
    EXPECT_NE(log.find("Committing new version..."), std::string::npos);
    EXPECT_NE(log.find("Commit and release..."), std::string::npos);
}

// The phases a step reports, as "number/count label".
class StepPhases : public ow_UpdateReport {
public:
    void title(const vc_String&) override {}
    void line(const vc_String&) override {}
    void error(const vc_String&) override {}
    void phase(int number, int count, const vc_String& label) override
    {
        phases.push_back(std::to_string(number) + "/" + std::to_string(count) + " " + label.asChar());
    }
    void progress(int, int) override {}
    std::vector<std::string> phases;
};

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The schema marker is the first phase of every step that looks for it: a
// step that has to set it reports it as phase 1 of all its phases. The step to
// 11.0 writes its version right after its phase's last object, before the
// phase's commit: its log has one "Commit and release...".
TEST_F(UpdateChainTest, TheMarkerIsTheFirstPhaseAndTheStepTo11WritesItsVersionWithItsPhase)
{
    rewriteIni("WRITE_UPDATE_INFO=" + dir.path() + "\n");
    makeAdministeredDatabase("steps.prj");
    const std::string database = local("steps.prj");
    auto session = begin(database);
    new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat();
    dom->commit();

    using Step = int (ow_DbVersion::*)(ow_UpdateReport*);
    const struct {
        const char* what;
        Step step;
        std::vector<std::string> phases;
    } withoutMarker[] = {
        {"to 9.001", &ow_DbVersion::updateToVersion9, {"1/4 UPD_SCHEMA"}},
        {"to 11.0", &ow_DbVersion::updateToVersion11, {"1/2 UPD_SCHEMA"}},
        {"to 14.0", &ow_DbVersion::updateToVersion14, {"1/1 UPD_SCHEMA"}},
        {"to 18.0", &ow_DbVersion::updateToVersion18, {"1/1 UPD_SCHEMA"}},
    };
    ow_DbVersion* record = nullptr;
    for (const auto& c : withoutMarker) {
        SCOPED_TRACE(c.what);
        record = new (PClassObject<ow_DbVersion>::Pointer()) ow_DbVersion();
        ASSERT_TRUE(record->setVersions(9.001, 9.001));
        StepPhases report;
        EXPECT_EQ((record->*c.step)(&report), -1);
        EXPECT_EQ(report.phases, c.phases);
        EXPECT_EQ(record->currentVersion(), 9.001);
    }

    // The last record has its marker now.
    const std::string logFile = dir.file("_UPDATE_steps_.LOG");
    const std::size_t before = readBytes(logFile).size();
    StepPhases report;
    EXPECT_EQ(record->updateToVersion11(&report), 1);
    EXPECT_EQ(report.phases, (std::vector<std::string>{"2/2 UPD_ZEL_PROPFORMATS"}));
    EXPECT_EQ(record->currentVersion(), 11.0);
    EXPECT_EQ(record->neededVersion(), 11.0);
    const std::string log = readBytes(logFile).substr(before);
    EXPECT_EQ(occurrences(log, "Commit and release..."), 1u) << log;
    EXPECT_LT(log.find("UPD_PROPFORMATS"), log.find("Commit and release...")) << log;
    dom->commit();
    end(session, database);
}

TEST_F(UpdateChainTest, AStepThatDoesNotGoThroughLeavesTheVersionAndFails)
{
    openSession();
    // Not stored: it has no database, so the step to 9.001 cannot run. The
    // steps after it must not write their versions past it.
    auto record = std::make_unique<ow_DbVersion>();
    ASSERT_TRUE(record->setVersions(5.0, 5.0));
    ChainLines lines;
    bool newer = true;
    EXPECT_EQ(record->checkVersion(newer, &lines), 0);
    EXPECT_FALSE(newer);
    EXPECT_EQ(record->currentVersion(), 5.0);
    EXPECT_EQ(record->neededVersion(), 5.0);
    EXPECT_EQ(lines.said, (std::vector<std::string>{"error UPD_VERSION_CHECK_FAILED"}));
}

}  // namespace
