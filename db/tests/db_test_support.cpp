#include "db_test_support.h"

#include "NameValueList.h"
#include "PClass.h"
#include "PDOM.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Environment.h"
#include "zel_LangInterface.h"
#include "zel_String.h"

#include <sys/stat.h>

namespace dbtest {

namespace {

const char kTexts[] = "ERROR_IN_CATCH=Caught an error\n"
                      "ERROR_IN_CATCH2=Database error: %s\n"
                      "ERROR_ON_COMMIT=The data could not be saved\n"
                      "ERROR_ON_OBJ_COMMIT=Objects could not be saved\n"
                      "ERROR_NOCONNTODEFOBJ=No connection to the definition database\n"
                      "ERROR_NOCONNTOARTDB=No connection to the article database\n"
                      "ERROR_NOCONNTOSYSDB=No connection to the system database\n"
                      "SYSWARNING_DATANOTSAVED=Data not saved: another client works in the database\n"
                      "WARNING_ERROR_ON_DOWNGRADELOCKS=Locks not given back\n"
                      "INFO_LOWDISKSPACE=Low disk space\n"
                      "CHECK_CLIENT=Client\n";

void clearKernelBits()
{
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    state.setLockFree(false);
    state.setReadOnly(false);
    state.setViewerMode(false);
    state.setChangesPending(false);
    state.setDataChanged(false);
    state.setLocksTaken(false);
}

}  // namespace

void DbTest::SetUp()
{
    ASSERT_FALSE(dir.path().empty());
    for (const char* folder : {"prj", "db", "home", "config", "data", "tmp"})
        ::mkdir(dir.file(folder).c_str(), 0755);
    // TMPDIR is the user's own temporary folder, whatever the umask.
    ::chmod(dir.file("tmp").c_str(), 0700);
    rewriteIni("");
    writeBytes(dir.file("texts.lng"), kTexts);
    zel_LangInterface::clear();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("texts.lng").c_str())));
    clearKernelBits();
    ow_GlobalContext::instance().setApplicationName(zel_String("notdefined"));
    db = getDatabaseMgr()->getDatabase();
    db->initDatabaseEnvironment();
    db->setProjectDbName(vc_String());
}

void DbTest::TearDown()
{
    if (db) {
        db->closeSession(false);
        db->clearAccessData();
        db->registrationList.clearAndDestroy();
        db->hostAddressCache.clearAndDestroy();
        db->databaseListCache.clear();
        db->setProjectDbName(vc_String());
    }
    const o_userInfo none = {};
    o_setuserlogin(&none);
    clearKernelBits();
    ow_GlobalContext::instance().setApplicationName(zel_String("notdefined"));
    zel_LangInterface::clear();
    vc_Environment::reload();
}

void DbTest::rewriteIni(const std::string& extra)
{
    writeBytes(dir.file("voskare.ini"), "[GLOBAL]\n"
                                        "PRJ_PATH=" + dir.file("prj") + "\n"
                                        "DEF_DB=plant\n"
                                        "ART_DB=parts\n"
                                        "SYS_DB=net\n" + extraIni() + extra);
    vc_Environment::reload();
}

void DbTest::makeDatabase(const std::string& name)
{
    dom->utility(O_UTIL_MAKEDB, "-g -nofeprofile", name.c_str());
    dom->utility(O_UTIL_CREATEDB, "", name.c_str());
}

void DbTest::addDbaUser(const std::string& database, const std::string& user, const std::string& password)
{
    NameValueList options;
    options.add("-add", "");
    options.add("-n", user.c_str());
    options.add("-passwd", password.c_str());
    options.add("-role", "DBA");
    o_userdesc* users = nullptr;
    o_4b count = 0;
    dom->dbuser(database.c_str(), &options, &users, &count);
}

std::string DbTest::host() const
{
    return db->localHostName().asChar();
}

void SessionTest::SetUp()
{
    DbTest::SetUp();
    makeDatabase("plant.def");
    makeDatabase("parts.art");
    makeDatabase("net.sys");
    db->openSession();
    ASSERT_TRUE(db->isSessionOpen());
}

zel_String* newText(const char* text)
{
    return new (PClassObject<zel_String>::Pointer()) zel_String(text);
}

size_t storedTexts(const std::string& database)
{
    return PClassObject<zel_String>::Pointer()->select(database.c_str(), 0, PPredicate()).size();
}

}  // namespace dbtest
