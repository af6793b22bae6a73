#pragma once
// Activity records of a database (PDOM::getactivityinfo): the sessions
// connected to it, their transactions and the locks they hold.
//
// Every session has one transaction id for its whole life (PDOM::gettransid);
// a transaction entry says which connection runs it, and a lock entry names
// the object, its mode and the transaction holding it. So the holder of a
// lock is found as lock -> transaction -> connection.

#include "odb_types.h"

#include <string>

// One session connected to the database.
struct o_connectinfo {
    o_4b id = 0;          // the connection's number in this database
    std::string client;   // the name the session was begun with
    std::string session;  // the name its threads join it by: its product name
    std::string label;    // the product name of the connecting application
    std::string program;  // the executable's name
    std::string user;     // the user running the process
    std::string host;     // the machine it runs on
    o_4b pid = 0;
    o_8b connectTime = 0;  // seconds since 1970
    o_uid transaction;     // the session's transaction id
};

// One transaction running on the database.
struct o_transinfo {
    o_uid id;
    o_4b connection = 0;
};

// One lock on an object of the database.
struct o_lockinfo {
    o_uid object;         // the object's LOID
    o_u2b mode = 0;       // an o_lockmode
    o_uid transaction;    // the holder's transaction id
    o_4b connection = 0;  // the holder's connection
};

// Narrows a report; zero fields do not filter.
struct o_activityfilter {
    o_uid object;  // locks of this object only
    o_4b pid = 0;  // connections, transactions and locks of this process only
};
