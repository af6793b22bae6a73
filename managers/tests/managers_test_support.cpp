#include "managers_test_support.h"

#include "QBRDatabaseMgr.h"
#include "db_test_support.h"
#include "engine/store.h"
#include "ow_Database.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"

#include <atomic>
#include <sys/stat.h>

namespace managerstest {

namespace {

std::atomic<int64_t> g_seconds{1709629622};
std::atomic<uint16_t> g_milliseconds{0};

vc_ActionTime testClock()
{
    vc_ActionTime stamp;
    stamp.time = g_seconds.load();
    stamp.millitm = g_milliseconds.load();
    return stamp;
}

// Reaches the protected stored type number through a pointer to member.
struct NumberAccess : zel_PropertyObject {
    static constexpr o_2b zel_PropertyObject::*field = &NumberAccess::pTypeNr;
};

}  // namespace

void setClock(int64_t seconds, uint16_t milliseconds)
{
    g_seconds = seconds;
    g_milliseconds = milliseconds;
}

vc_ActionTime clockTime()
{
    return testClock();
}

o_2b& storedNumber(zel_PropertyObject* object)
{
    return object->*NumberAccess::field;
}

// --- the world --------------------------------------------------------------------------------------------

void ManagersWorld::SetUp()
{
    ASSERT_FALSE(dir.path().empty());
    ::mkdir(dir.file("prj").c_str(), 0755);
    writeBytes(dir.file("voskare.ini"), "[GLOBAL]\n"
                                        "PRJ_PATH=" +
                                            dir.file("prj") + "\n" + extraIni());
    ini.emplace("VOSKARE_INI", dir.file("voskare.ini"));
    vc_Environment::reload();
    writeBytes(dir.file("texts.lng"), "ERROR_IN_CATCH=Caught an error\n"
                                      "ERROR_IN_CATCH2=Database error: %s\n"
                                      "WAIT_AUTOSAVE=Saving\n"
                                      "WAIT_READY=Ready\n");
    zel_LangInterface::clear();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("texts.lng").c_str())));
    setClock(1709629622, 0);
    vc_ActionClock::setSource(&testClock);
}

void ManagersWorld::TearDown()
{
    vc_ActionClock::setSource(nullptr);
    zel_LangInterface::clear();
    ini.reset();
    vc_Environment::reload();
}

// --- the databases -------------------------------------------------------------------------------------------

void ManagersDbTest::SetUp()
{
    ManagersWorld::SetUp();
    ::mkdir(root().c_str(), 0755);
    m_dom = std::make_unique<PDOM>(0, nullptr);
    m_dom->setdbpath(root().c_str());
    dbtest::dropLogin();
    odb::Store::create(root(), "plant.sys", 401);
    odb::Store::create(root(), "plant.prj", 402);
    odb::Store::create(root(), "plant.def", 403);
    beginSession();

    ow_Database* db = getDatabaseMgr()->getDatabase();
    db->setSystemDbName(vc_String(L"plant"));
    db->setProjectDbName(vc_String(L"plant"));
    db->setDefinitionDbName(vc_String(L"plant"));
    // Connecting makes the access records under the names the database
    // object keeps; the objects' database names come from them.
    db->accessData(db->systemDbName());
    db->accessData(db->projectDbName());
    db->accessData(db->definitionDbName());
}

void ManagersDbTest::TearDown()
{
    m_transients.clear();
    getDatabaseMgr()->getDatabase()->clearAccessData();
    getDatabaseMgr()->getDatabase()->setProjectDbName(vc_String());
    m_session.reset();
    m_dom.reset();
    ManagersWorld::TearDown();
}

void ManagersDbTest::beginSession()
{
    m_session = std::make_unique<VSession>("managers_tests", "plant.sys", "VOSKARE", 0, 0, nullptr);
    m_dom->connectdb("plant.prj");
    m_dom->connectdb("plant.def");
}

zel_PropertyObject* ManagersDbTest::newObject(const char* database)
{
    m_dom->set_default_db(database);
    auto* object = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject();
    m_dom->set_default_db("plant.sys");
    return object;
}

zel_Project* ManagersDbTest::newProject(const char* database)
{
    m_dom->set_default_db(database);
    auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project();
    m_dom->set_default_db("plant.sys");
    return project;
}

zel_PropertyObject* ManagersDbTest::newTransient()
{
    m_transients.push_back(std::make_unique<zel_PropertyObject>());
    return m_transients.back().get();
}

void ManagersDbTest::commit()
{
    m_session->commit();
}

void ManagersDbTest::reopen()
{
    getDatabaseMgr()->getDatabase()->clearAccessData();
    m_session->commit();
    m_session.reset();
    beginSession();
    ow_Database* db = getDatabaseMgr()->getDatabase();
    db->accessData(db->systemDbName());
    db->accessData(db->projectDbName());
    db->accessData(db->definitionDbName());
}

}  // namespace managerstest
