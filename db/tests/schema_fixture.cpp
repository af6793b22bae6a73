#include "schema_fixture.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "db_test_support.h"
#include "engine/store.h"
#include "ow_Database.h"
#include "vc_Environment.h"

#include <sys/stat.h>

namespace schematest {

namespace {

// The session's end frees the managers that the database object's access
// records point to: the records go with it, so no later test meets them.
void endSession(std::unique_ptr<VSession>& session)
{
    session.reset();
    getDatabaseMgr()->getDatabase()->clearAccessData();
}

}  // namespace

void SchemaDbTest::SetUp()
{
    ASSERT_FALSE(m_dir.path().empty());
    ::mkdir(m_dir.file("prj").c_str(), 0755);
    ::mkdir(root().c_str(), 0755);
    wintest::writeBytes(m_dir.file("voskare.ini"), "[GLOBAL]\nPRJ_PATH=" + m_dir.file("prj") + "\n");
    m_ini.emplace("VOSKARE_INI", m_dir.file("voskare.ini"));
    vc_Environment::reload();
    m_dom = std::make_unique<PDOM>(0, nullptr);
    m_dom->setdbpath(root().c_str());
    dbtest::dropLogin();
    odb::Store::create(root(), "alpha", 401);
    odb::Store::create(root(), "beta", 402);
    beginSession();
}

void SchemaDbTest::TearDown()
{
    endSession(m_session);
    m_dom.reset();
    m_ini.reset();
    vc_Environment::reload();
}

void SchemaDbTest::beginSession()
{
    m_session = std::make_unique<VSession>("schema_tests", "alpha", "VOSKARE", 0, 0, nullptr);
}

void SchemaDbTest::commit()
{
    m_session->commit();
}

void SchemaDbTest::reconnect()
{
    m_session->commit();
    endSession(m_session);
    beginSession();
}

void SchemaDbTest::reconnectWithoutCommit()
{
    endSession(m_session);
    beginSession();
}

std::vector<odb::Loid> loidsOf(const PLinkVstr& links)
{
    std::vector<odb::Loid> out;
    for (std::size_t i = 0; i < links.size(); ++i)
        out.push_back(links[i].loid());
    return out;
}

std::vector<odb::Loid> loidsOf(const PBiLinkVstr& links)
{
    return loidsOf(links.links());
}

std::vector<odb::Loid> loidsOf(std::initializer_list<const PObject*> objects)
{
    std::vector<odb::Loid> out;
    for (const PObject* o : objects)
        out.push_back(loidOf(o));
    return out;
}

int errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const PError& e) {
        return e.get_error_number();
    }
    return 0;
}

}  // namespace schematest
