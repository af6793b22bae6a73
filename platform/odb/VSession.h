#pragma once
// VSession: the one database session of the process, shared by its threads.
//
// Beginning a session connects its database and makes it the default;
// deleting the VSession ends the session: changes not committed are dropped,
// its locks are released and every cached object is released (its memory
// freed, no destructor run).
//
// Sessions of several processes may have the same databases connected at
// once: each connection is recorded in the database (PDOM::getactivityinfo)
// and locks are shared between them (PDOM.h, "locks").

#include "PDOM.h"
#include "odb_types.h"

#include <string>

class VSession {
public:
    // Options of the session.
    enum : o_4b {
        kLockFree = 0x100,  // take no locks at all: other sessions' locks do
                            // not hold it up, and the last commit wins
    };

    // Begins the session; raises when it cannot (NotSupported while another
    // session is open, or the connect errors). options: kLockFree; other
    // bits (0x800000) are accepted and change nothing.
    VSession(const char* sessionName, o_dbname db, const char* productName, o_4b options, o_4b flag,
             o_terminate_setter setter);
    // A short session: named after the product.
    VSession(o_dbname db, const char* productName, o_4b flag, o_terminate_setter setter);
    ~VSession();
    VSession(const VSession&) = delete;
    VSession& operator=(const VSession&) = delete;

    void commit();
    void checkpointcommit();
    void rollback();
    void set_default_lock(o_lockmode mode);

    const char* name() const noexcept { return m_name.c_str(); }
    const char* product() const noexcept { return m_product.c_str(); }

    // Joins the calling thread to the session named name (its session or
    // product name) and returns it; null when there is none. A null name
    // leaves the session and returns null. A joined thread works in the
    // session as its opening thread does: same objects, same transaction,
    // same locks (which never conflict with each other). Every thread may
    // use the session; joining is kept for callers that announce their
    // threads.
    static VSession* set_session(const char* name, o_4b options);
    // Whether the calling thread has joined the open session.
    static bool joined();
    // The open session, null without one.
    static VSession* current();

private:
    void begin(o_dbname db);

    std::string m_name;
    std::string m_product;
    o_4b m_options = 0;
};
