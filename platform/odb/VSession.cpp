#include "VSession.h"

#include "PError.h"
#include "engine/session.h"

#include <cstring>
#include <mutex>

namespace {
VSession* g_vsession = nullptr;
// The session the calling thread joined (set_session).
thread_local VSession* t_joined = nullptr;
}  // namespace

VSession::VSession(const char* sessionName, o_dbname db, const char* productName, o_4b options, o_4b,
                   o_terminate_setter)
    : m_name(sessionName ? sessionName : ""), m_product(productName ? productName : ""), m_options(options)
{
    begin(db);
}

VSession::VSession(o_dbname db, const char* productName, o_4b, o_terminate_setter)
    : m_name(productName ? productName : ""), m_product(productName ? productName : "")
{
    begin(db);
}

void VSession::begin(o_dbname db)
{
    odb::EngineLock lock(odb::engineMutex());
    if (g_vsession)
        throw PError(PError::NotSupported, "a database session is open already");
    odb::Session& s = odb::Session::begin(m_name, m_product, m_options);
    try {
        if (db && *db)
            s.setDefaultDb(&s.connect(db, m_options));
    } catch (...) {
        odb::Session::end();
        throw;
    }
    g_vsession = this;
}

VSession::~VSession()
{
    odb::EngineLock lock(odb::engineMutex());
    if (g_vsession != this)
        return;
    odb::Session::end();
    g_vsession = nullptr;
}

void VSession::commit()
{
    odb::EngineLock lock(odb::engineMutex());
    odb::Session::require().commit(true);
}

void VSession::checkpointcommit()
{
    odb::EngineLock lock(odb::engineMutex());
    odb::Session::require().commit(false);
}

void VSession::rollback()
{
    odb::EngineLock lock(odb::engineMutex());
    odb::Session::require().rollback();
}

void VSession::set_default_lock(o_lockmode mode)
{
    odb::EngineLock lock(odb::engineMutex());
    odb::Session::require().setDefaultLock(mode);
}

VSession* VSession::set_session(const char* name, o_4b)
{
    odb::EngineLock lock(odb::engineMutex());
    t_joined = nullptr;
    if (!name || !g_vsession)
        return nullptr;
    if (g_vsession->m_name == name || g_vsession->m_product == name)
        t_joined = g_vsession;
    return t_joined;
}

bool VSession::joined()
{
    odb::EngineLock lock(odb::engineMutex());
    return t_joined && t_joined == g_vsession;
}

VSession* VSession::current()
{
    odb::EngineLock lock(odb::engineMutex());
    return g_vsession;
}
