#pragma once
// VSession: the one database session of the process, shared by its threads.
//
// Beginning a session connects its database and makes it the default;
// deleting the VSession ends the session: changes not committed are dropped
// and every cached object is released (its memory freed, no destructor run).

#include "PDOM.h"
#include "odb_types.h"

#include <string>

class VSession {
public:
    // Begins the session; raises when it cannot (NotSupported while another
    // session is open, or the connect errors).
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
    // leaves the session and returns null. Every thread may use the session;
    // joining is kept for callers that announce their threads.
    static VSession* set_session(const char* name, o_4b options);
    // The open session, null without one.
    static VSession* current();

private:
    void begin(o_dbname db);

    std::string m_name;
    std::string m_product;
    o_4b m_options = 0;
};
