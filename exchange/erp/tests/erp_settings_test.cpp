// The ERP settings of the section "SAP-INITIALISIERUNG" read field by field
// from a real INI file, the completion of ERP file names, and the name of the
// user who sends a request.

#include "ErpInterface.h"

#include "electric_test_world.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>

namespace erp_settings_test {

class ErpSettings : public dbtest::DbTest {
protected:
    // The INI file with the ERP section holding just these lines.
    void sapSection(const std::string& lines) { rewriteIni("[SAP-INITIALISIERUNG]\n" + lines); }
};

TEST_F(ErpSettings, SwitchesCompareExactly)
{
    const struct {
        const char* lines;
        bool on;
        bool updateOnOpen;
        bool fastUpdate;
    } cases[] = {
        {"", false, false, true},
        {"SAP=ON\nSAP_UPDTATOPEN=ON\nSAP_FASTUPDATE=OFF\n", true, true, false},
        {"SAP=on\nSAP_UPDTATOPEN=On\nSAP_FASTUPDATE=off\n", false, false, true},
        {"SAP=1\nSAP_UPDTATOPEN=YES\nSAP_FASTUPDATE=NO\n", false, false, true},
        {"SAP=\"ON \"\nSAP_FASTUPDATE=\" OFF\"\n", false, false, true},
        {"SAP_FASTUPDATE=ON\n", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        sapSection(c.lines);
        ErpInterface erp;
        EXPECT_EQ(erp.isSapOn(), c.on);
        EXPECT_EQ(erp.isSapUpdateOnOpen(), c.updateOnOpen);
        EXPECT_EQ(erp.isSapFastUpdate(), c.fastUpdate);
    }
}

TEST_F(ErpSettings, ChangeManagerNeedsOneAndAnObservationFile)
{
    const struct {
        const char* lines;
        bool expected;
    } cases[] = {
        {"USE_CHANGE_MANAGER=1\nOBSERVATION=obs.txt\n", true},
        {"USE_CHANGE_MANAGER=\" 1 \"\nOBSERVATION=obs.txt\n", true},
        {"USE_CHANGE_MANAGER=\" 1 \"\n", false},
        {"USE_CHANGE_MANAGER=1\nOBSERVATION=\n", false},
        {"USE_CHANGE_MANAGER=1\nOBSERVATION=\" \t \"\n", false},
        {"USE_CHANGE_MANAGER=11\nOBSERVATION=obs.txt\n", false},
        {"USE_CHANGE_MANAGER=0\nOBSERVATION=obs.txt\n", false},
        {"OBSERVATION=obs.txt\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        sapSection(c.lines);
        EXPECT_EQ(ErpInterface().useChangeManager(), c.expected);
    }
}

TEST_F(ErpSettings, TextEntriesComeAsStoredAndFilesAreCompleted)
{
    sapSection("SAP_LOGIN=planner\n"
               "SAP_PWD=\"x y\"\n"
               "SAP_SYSTEM=r3\n"
               "SAP_DEFAULT_PATH=P:\\erp\n"
               "MENU_SAP_CMD_1=Order\n"
               "CMD_FILE=order.cmd\n"
               "ABS_FILE=Q:\\other\\abs.cmd\n");
    ErpInterface erp;
    EXPECT_EQ(erp.sapLogin().wstr(), L"planner");
    EXPECT_EQ(erp.sapPasswordEntry().wstr(), L"x y");
    EXPECT_EQ(erp.sapSystem().wstr(), L"r3");
    EXPECT_EQ(erp.sapDefaultPath().wstr(), L"P:\\erp");
    EXPECT_EQ(erp.sapEntry(vc_String(L"MENU_SAP_CMD_1")).wstr(), L"Order");
    EXPECT_EQ(erp.sapEntry(vc_String(L"MISSING")).wstr(), L"");
    EXPECT_EQ(erp.sapFilePath(vc_String(L"CMD_FILE")).wstr(), L"P:\\erp\\order.cmd");
    EXPECT_EQ(erp.sapFilePath(vc_String(L"ABS_FILE")).wstr(), L"Q:\\other\\abs.cmd");
    // A missing entry still gets the folder: the caller then finds no file.
    EXPECT_EQ(erp.sapFilePath(vc_String(L"MISSING")).wstr(), L"P:\\erp\\");
}

TEST_F(ErpSettings, TheCurrentSectionIsNeverChanged)
{
    sapSection("SAP=ON\nSAP_LOGIN=planner\n[Plant]\nSAP=OFF\n");
    vc_Environment::setEnvSection(vc_String(L"Plant"));
    const vc_String before = vc_Environment::actualSection();
    ErpInterface erp;
    EXPECT_TRUE(erp.isSapOn());
    EXPECT_EQ(erp.sapLogin().wstr(), L"planner");
    erp.isSapUpdateOnOpen();
    erp.isSapFastUpdate();
    erp.useChangeManager();
    erp.sapSystem();
    erp.sapFilePath(vc_String(L"SAP_LOGIN"));
    EXPECT_EQ(vc_Environment::actualSection().wstr(), before.wstr());
    // The section's own entries still answer for the section.
    EXPECT_EQ(vc_Environment::getEnvironment(vc_String(L"SAP")).wstr(), L"OFF");
}

TEST_F(ErpSettings, UnicodeExchangeOnlyForOneExactly)
{
    const struct {
        const char* lines;
        bool expected;
    } cases[] = {
        {"ERP_UNICODE_EXCHANGE=1\n", true},
        {"ERP_UNICODE_EXCHANGE=\" 1\"\n", false},
        {"ERP_UNICODE_EXCHANGE=yes\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        sapSection(c.lines);
        ErpInterface erp;
        EXPECT_EQ(erp.unicodeExchange, c.expected);
        EXPECT_EQ(erp.resultWaitTime, 0u);
        EXPECT_TRUE(erp.logPath.isEmpty());
        EXPECT_EQ(erp.currentCommand, nullptr);
    }
}

TEST(ErpResolvePath, NamesWithoutADriveOrRootGoBehindTheBase)
{
    const struct {
        const wchar_t* base;
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {L"P:\\erp", L"cmd.txt", L"P:\\erp\\cmd.txt"},
        {L"P:\\erp\\", L"cmd.txt", L"P:\\erp\\cmd.txt"},
        {L"P:\\erp", L"Q:\\x\\cmd.txt", L"Q:\\x\\cmd.txt"},
        {L"P:\\erp", L"sub\\cmd.txt", L"P:\\erp\\sub\\cmd.txt"},
        {L"P:\\erp", L"\\\\server\\share\\cmd.txt", L"P:\\erp\\\\\\server\\share\\cmd.txt"},
        {L"", L"cmd.txt", L"\\cmd.txt"},
        {L"P:\\erp", L"", L"P:\\erp\\"},
        {L"/srv/erp", L"cmd.txt", L"/srv/erp\\cmd.txt"},
        {L"/srv/erp", L"/srv/other/cmd.txt", L"/srv/other/cmd.txt"},
        {L"P:\\erp", L"/srv/other/cmd.txt", L"/srv/other/cmd.txt"},
        {L"P:\\erp", L"odd:name", L"odd:name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(vc_String(c.base).asChar()) + " + " + vc_String(c.name).asChar());
        EXPECT_EQ(ErpInterface::resolvePath(vc_String(c.base), vc_String(c.name)).wstr(), c.expected);
    }
}

// The user's name: the user manager's when it has one, else the name of the
// user's object, for which the system database is connected only as long as
// needed.
class ErpUserName : public electrictest::ElectricTest {
protected:
    void TearDown() override
    {
        ow_UserManager::instance()->setCurrentUser(zel_String(""), zel_UcString(L""), L"");
        ElectricTest::TearDown();
    }
    bool systemDbConnected() { return db->isConnected(db->systemDbName()); }
};

TEST_F(ErpUserName, TheLoggedInNameComesFirst)
{
    zel_WorldObject* other = make("ZEL-PLNT", L"someone-else");
    ow_UserManager::instance()->setCurrentUser(db->loidText(other), zel_UcString(L"anna"), L"u-anna");
    const bool before = systemDbConnected();
    EXPECT_EQ(ErpInterface().currentUserName().wstr(), L"anna");
    EXPECT_EQ(systemDbConnected(), before);
}

TEST_F(ErpUserName, WithoutANameTheUsersObjectNamesTheUser)
{
    ASSERT_FALSE(db->systemDbName().isEmpty());
    zel_WorldObject* user = make("ZEL-PLNT", L"bert");
    ow_UserManager::instance()->setCurrentUser(db->loidText(user), zel_UcString(L""), L"u-bert");
    // Not connected before: connected for the look-up and disconnected again.
    ASSERT_FALSE(systemDbConnected());
    EXPECT_EQ(ErpInterface().currentUserName().wstr(), L"bert");
    EXPECT_FALSE(systemDbConnected());
    // Connected before: left connected.
    ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
    EXPECT_EQ(ErpInterface().currentUserName().wstr(), L"bert");
    EXPECT_TRUE(systemDbConnected());
    db->disconnectDatabase(db->systemDbName());
}

TEST_F(ErpUserName, NoObjectGivesAnEmptyName)
{
    ow_UserManager::instance()->setCurrentUser(zel_String(""), zel_UcString(L""), L"");
    const bool before = systemDbConnected();
    EXPECT_EQ(ErpInterface().currentUserName().wstr(), L"");
    EXPECT_EQ(systemDbConnected(), before);
}

}  // namespace erp_settings_test
