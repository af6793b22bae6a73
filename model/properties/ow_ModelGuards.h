#pragma once
// Two scopes the object model wraps around its work on stored objects.
//
// guardAccess runs a piece of work whose failure must not stop the caller
// (one entry of a list, one step of a walk): a database error or any other
// exception it throws is reported as an access failure of the object with
// the source unit and line, and the caller goes on.
//
// DefaultDatabaseSwitch makes the database that holds an object the
// session's default database for the scope, so that persistent objects
// created inside it land there, and sets the previous default again when the
// scope ends, also when the creation throws.

#include <cstdint>

// guardAccess catches the database error by type in a template body, which
// needs the whole class where the template is defined (clang checks it
// there, not at the first use).
#include "PError.h"
#include "vc_String.h"

class zel_PersistentObject;

namespace ow_model {

// The access-failure report ("WARNING_ACCESSFAILURESUBOBJECT_IN_DB"): a
// database error goes to the console, any other failure with a fresh call
// stack to the error file. mode is the object's report mode (0 a property
// object, 1 any persistent object).
void reportAccessFailure(const PError& error, zel_PersistentObject* object, const char* unit, int32_t line,
                         int32_t mode = 0);
void reportAccessFailure(zel_PersistentObject* object, const char* unit, int32_t line, int32_t mode = 0);

// A database error of an operation's own query, which then goes on with an
// empty result: one line to the error manager's report with the time stamp,
// three blanks, the unit, the line in round brackets, "caught database
// exception: " and the error's description (at most 256 characters).
void reportDatabaseException(const PError& error, const char* unit, int32_t line);

// Whether a failed read of a link says its object is gone for good (deleted,
// or not in its database), so that the entry dangles. Any other failure (a
// lock conflict, a database that is not connected now) may pass: the entry
// stays.
bool isGoneForGood(const PError& error);

// True when body ran to its end; false after a reported failure.
template <class Body>
bool guardAccess(zel_PersistentObject* object, const char* unit, int32_t line, Body&& body, int32_t mode = 0)
{
    try {
        body();
        return true;
    } catch (const PError& error) {
        reportAccessFailure(error, object, unit, line, mode);
    } catch (...) {
        reportAccessFailure(object, unit, line, mode);
    }
    return false;
}

class DefaultDatabaseSwitch {
public:
    // The database of near becomes the default; nothing changes for a
    // transient object.
    explicit DefaultDatabaseSwitch(const zel_PersistentObject* near);
    ~DefaultDatabaseSwitch();
    DefaultDatabaseSwitch(const DefaultDatabaseSwitch&) = delete;
    DefaultDatabaseSwitch& operator=(const DefaultDatabaseSwitch&) = delete;

private:
    vc_String m_previous;
    bool m_switched = false;
};

}  // namespace ow_model
