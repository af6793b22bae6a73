#pragma once
// The C-style calls of the client, as far as they concern this session.

#include "PLink.h"
#include "odb_types.h"

// An opaque vector the client hands out; freed with o_deletevstr.
using o_vstr = void*;

// Iterator categories of o_resetcoditer.
enum : o_4b {
    O_CODITER_ALL = 0,    // every cached object
    O_CODITER_DIRTY = 2,  // the objects new, changed or deleted in the session
};

// Starts an iteration (of the calling thread) over the cached objects of a
// category, in LOID order; the set is fixed when the iteration starts.
void o_resetcoditer(o_4b category);
// The next descriptor of the iteration, null at the end. Objects released
// since the iteration started are skipped.
o_object o_nextcod();

// Sets *info to a non-null vector when this client has the database
// connected, else to null; returns 0. Free the vector with o_deletevstr.
o_err o_getclientconnectinfo(o_dbname db, o_vstr* info, o_4b options);
void o_deletevstr(o_vstr* vstr);

// What o_getclassinfo tells about a class as a database stores it.
struct o_classinfo {
    // With option 1: the stored objects of the class and of its subclasses,
    // as committed (the session's own new and deleted objects do not count).
    o_u8b instances;
};
// Fills info for the class of that name in database db; returns 0, or
// UnknownClass when the database stores no such class, NotConnected,
// BadArgument for a null argument.
o_err o_getclassinfo(const char* className, o_dbname db, o_4b options, o_classinfo* info);
