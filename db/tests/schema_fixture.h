#pragma once
// The scratch world of the schema tests: an INI file of their own whose
// project folder lies in a temporary folder, and a database folder with the
// databases "alpha" and "beta" and a session begun on alpha.
//
// The stored attributes of the persistent classes are protected: the tests
// reach them through member pointers taken in a derived class (see
// SCHEMA_MEMBER).

#include "win_test_support.h"

#include "PBiLink.h"
#include "PDOM.h"
#include "PLink.h"
#include "VEList.h"
#include "VSession.h"
#include "odb_types.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace schematest {

class SchemaDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Commits, ends the session and begins a new one, so that every object is
    // read from the store again.
    void reconnect();
    // Ends the session without a commit and begins a new one.
    void reconnectWithoutCommit();
    void commit();

    // A stored object of class T by its LOID, read in the current session.
    template <class T>
    static T* load(odb::Loid loid)
    {
        return PLink::fromLoid(loid).as<T>();
    }

    std::string root() const { return m_dir.file("db"); }

    wintest::TempDir m_dir;
    wintest::ScopedEnv m_home{"HOME", m_dir.file("home")};
    wintest::ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.file("config")};
    wintest::ScopedEnv m_data{"XDG_DATA_HOME", m_dir.file("data")};
    wintest::ScopedEnv m_tmp{"TMPDIR", m_dir.path()};
    // No administrator password of the user's: see dbtest::dropLogin.
    wintest::ScopedEnv m_password{"DBA_PASSWORD", std::nullopt};
    wintest::ScopedEnv m_passwordFile{"DBA_PASSWORD_FILE", std::nullopt};
    std::optional<wintest::ScopedEnv> m_ini;
    std::unique_ptr<PDOM> m_dom;
    std::unique_ptr<VSession> m_session;

private:
    void beginSession();
};

template <class T>
T* newPersistent()
{
    return new (PClassObject<T>::Pointer()) T;
}

inline odb::Loid loidOf(const PObject* object)
{
    return object ? object->getloid() : 0;
}

std::vector<odb::Loid> loidsOf(const PLinkVstr& links);
std::vector<odb::Loid> loidsOf(const PBiLinkVstr& links);
std::vector<odb::Loid> loidsOf(std::initializer_list<const PObject*> objects);

// The values of a list in logical order.
template <class E>
std::vector<E> valuesOf(const VEList<E>& list)
{
    return std::vector<E>(list.begin(), list.end());
}

// The error number a call raises; 0 when it raises none.
int errorOf(const std::function<void()>& call);

}  // namespace schematest

// A member pointer to a protected stored attribute: SCHEMA_MEMBER(ow_TypeMaster,
// pProject) has the type BiLink<zel_Project> ow_TypeMaster::*.
#define SCHEMA_MEMBER(CLASS, MEMBER)                                                                                   \
    ([] {                                                                                                              \
        struct Access : CLASS {                                                                                        \
            using CLASS::MEMBER;                                                                                       \
        };                                                                                                             \
        return &Access::MEMBER;                                                                                        \
    }())
