#pragma once
// Who a session is, as the other processes sharing a database see it, and
// whether the process behind a recorded connection still runs.
//
// A connection is recorded with the process's id, its start time and the
// boot it runs in, all read from the operating system: a pid that the
// system hands out again to a new process, or a row left over from before a
// reboot, never passes for the process that wrote it. Names (client,
// session, label, user, program) are only shown, never used to decide.

#include <cstdint>
#include <string>

namespace odb {

// This process, read once.
struct ProcessIdentity {
    int64_t pid = 0;
    int64_t started = 0;  // start time in clock ticks after boot (/proc/<pid>/stat)
    std::string boot;     // the kernel's boot id
    std::string host;     // this machine's name
    std::string user;     // the name of the real user id
    std::string program;  // the executable's base name

    static const ProcessIdentity& self();
};

// A connection as its row in a database's connection table records it.
struct ConnectionRecord {
    int64_t id = 0;
    int64_t pid = 0;
    int64_t started = 0;
    std::string boot;
    std::string host;
    std::string user;
    std::string program;
    std::string client;   // the name the session was begun with
    std::string session;  // the name threads join the session by: its product name
    std::string label;    // the product name of the connecting application
    uint64_t transaction = 0;
    int64_t connected = 0;  // seconds since 1970
};

// A lock as the lock table records it.
struct LockRecord {
    uint64_t loid = 0;
    int64_t connection = 0;
    int mode = 0;
};

// The start time of a running process in clock ticks after boot; false when
// there is no such process, it has ended (a zombie) or its record cannot be
// read. started is filled whenever the record can be read, a zombie's too.
bool processStartTime(int64_t pid, int64_t& started);

enum class Liveness { Alive, Dead, Unknown };

// Whether the process that wrote a connection row still runs. Rows of
// another machine are Unknown (they are never removed from here); on this
// machine a row of another boot, of a pid that no longer exists, or of a pid
// now held by a process that started at another time is Dead. A process
// whose record this user may not read is Alive when it exists.
Liveness livenessOf(const ConnectionRecord& row);

}  // namespace odb
