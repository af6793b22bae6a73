#pragma once
// The error the object database binding throws. Callers tell cases apart by
// the error number; the description is the text for reports.

#include <exception>
#include <string>

class PError : public std::exception {
public:
    // Error numbers that callers test.
    enum : int {
        LockConflict = 2901,        // the object is locked by another session
        LockTimeout = 2903,         // the lock request timed out
        CannotRelease = 2996,       // a dirty or locked object cannot leave the cache
        CommitFailed = 3003,        // the commit cannot be written
        QueryLockConflict = 3036,   // a query cannot take its class lock
        DuplicateLoid = 5003,       // an object with this LOID exists already
        NoSuchObject = 5006,        // the object does not exist or was deleted
        UnknownClass = 6002,        // the class is not known in the database
        NoRemovalRight = 7064,      // the user may not remove the database (its files are not theirs to delete)
        ProfileNotWritten = 7074,   // the front-end profile cannot be written
        NotSupported = 8037,        // the operation is not supported
        NoMemory = 8804,            // no memory for an object
        LinkTargetMissing = 40413,  // the object on the other side of a link cannot be had

        // Numbers of our own engine.
        NoSuchDatabase = 6100,    // the database does not exist
        NotConnected = 6101,      // the database is not connected to the session
        CorruptDatabase = 6102,   // the database file is corrupt or unreadable
        SchemaMismatch = 6103,    // the stored layout of a class differs from the program's
        AlreadyConnected = 6104,  // the database is connected already
        BadArgument = 6105,       // a name, a path or a value the binding cannot take
        NoSession = 6106,         // no session is open
        LoginRefused = 6110,      // the login's user or password is not the database's
        UnsettledCommit = 6111,   // an object of the commit is held by another commit that cannot be settled
        DatabaseInUse = 6112,     // the database is in use and cannot be removed or left
    };

    PError(int number, std::string text);

    int get_error_number() const noexcept { return m_number; }

    // The text of the error.
    const char* description() const noexcept { return m_text.c_str(); }

    // Copies the text, cut to fit, into a caller's buffer of bufLen bytes
    // (always terminated when bufLen > 0). The two trailing arguments are
    // accepted for callers written against other clients and are not used.
    void description(char* buf, int bufLen, int = 1, int = 0) const noexcept;

    const char* what() const noexcept override { return m_text.c_str(); }

private:
    int m_number;
    std::string m_text;
};
