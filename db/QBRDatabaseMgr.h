#pragma once
// The database manager: the one entry through which every layer reaches the
// object database. It owns the one database object of the process.

#include <atomic>

class ow_Database;
class zel_PersistentObject;

class QBRDatabaseMgr {
public:
    QBRDatabaseMgr() = default;
    QBRDatabaseMgr(const QBRDatabaseMgr&) = delete;
    QBRDatabaseMgr& operator=(const QBRDatabaseMgr&) = delete;
    virtual ~QBRDatabaseMgr();

    // The database object, made on the first call; never null.
    virtual ow_Database* getDatabase();

private:
    ow_Database* m_database = nullptr;  // set under the creation lock
    // The database object once it is whole: the model asks for it some
    // hundred times per object it makes, and after the first call the answer
    // needs no lock.
    std::atomic<ow_Database*> m_ready{nullptr};
};

// The database manager of the process, made on the first call; never null.
QBRDatabaseMgr* getDatabaseMgr();

namespace qbr_detail {
// The process's database object once the process's manager has made it
// (what its getDatabase answers from then on); null before.
extern std::atomic<ow_Database*> g_theDatabase;
}  // namespace qbr_detail

// The database object of the process: getDatabaseMgr()->getDatabase(). The
// model asks for it many times per change; once it is made the answer is
// read here, without the two calls.
inline ow_Database& theDatabase()
{
    if (ow_Database* ready = qbr_detail::g_theDatabase.load(std::memory_order_acquire))
        return *ready;
    return *getDatabaseMgr()->getDatabase();
}

// Whether a kept pointer still designates an object of the process's
// database that is not deleted: the test of an object taken from a
// collection, a link or a record before it is used. False for null.
bool isValid(const zel_PersistentObject* object);
