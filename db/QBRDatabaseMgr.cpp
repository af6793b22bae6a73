#include "QBRDatabaseMgr.h"

#include "ow_Database.h"

#include <mutex>

std::atomic<ow_Database*> qbr_detail::g_theDatabase{nullptr};

QBRDatabaseMgr::~QBRDatabaseMgr()
{
    if (qbr_detail::g_theDatabase.load() == m_database)
        qbr_detail::g_theDatabase.store(nullptr);
    delete m_database;
}

ow_Database* QBRDatabaseMgr::getDatabase()
{
    if (ow_Database* ready = m_ready.load(std::memory_order_acquire))
        return ready;
    // Threads attached to the session may ask at the same time as the first
    // request of the user-interface thread. Recursive: naming the product
    // assigns a persistent string, which asks for the database object.
    static std::recursive_mutex creation;
    std::lock_guard<std::recursive_mutex> lock(creation);
    if (!m_database) {
        m_database = new ow_Database();
        m_database->setProductName();
        m_ready.store(m_database, std::memory_order_release);
        if (this == getDatabaseMgr())
            qbr_detail::g_theDatabase.store(m_database, std::memory_order_release);
    }
    return m_database;
}

QBRDatabaseMgr* getDatabaseMgr()
{
    // Lives until exit, like the database object it owns.
    static QBRDatabaseMgr manager;
    return &manager;
}

bool isValid(const zel_PersistentObject* object)
{
    return object && theDatabase().isValidObject(object, true);
}
