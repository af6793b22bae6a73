#pragma once
// Records and calls of database administration: the database list, users and
// the login, the environment record, front-end and backend profiles, the tool
// kinds of PDOM::utility, the schema file and the ".be" profile files.
//
// Texts in records are narrow, 0-terminated and cut to fit their field.

#include "odb_types.h"

#include <cstddef>
#include <string>

class NameValueList;

// Hands out a block of the given size (malloc when the caller passes none);
// the caller frees what it was given with the matching free.
using o_allocator = void* (*)(std::size_t);

// --- database list (PDOM::dblist) ----------------------------------------------------------------

// Kinds of database.
enum : o_4b {
    O_DB_PERSONAL = 1,
    O_DB_GROUP = 2,
    O_DB_UNIVERSAL = 3,
};

// One database as the database list reports it.
struct o_dblistdesc {
    char dbname[288];  // "name@node"
    o_4b dbid;         // -1 in answers to "-dir"
    o_4b dbtype;       // O_DB_PERSONAL, O_DB_GROUP, O_DB_UNIVERSAL
    char owner[32];    // the user who made it
    char created[32];  // the creation time, as "Tue Dec 16 21:29:00 2025" (local time)
    char version[12];  // the version of the engine that made it (PDOM::sysvers)
};

// --- users (PDOM::dbuser, o_setuserlogin) --------------------------------------------------------

enum : o_4b {
    O_ROLE_USER = 0,
    O_ROLE_DBA = 1,  // the role "DBA"
};

struct o_userdesc {
    char name[32];
    o_4b role;  // O_ROLE_USER or O_ROLE_DBA
};

// The login the session uses for the databases it connects: user and
// password, each at most 31 characters and 0-terminated.
struct o_userInfo {
    char user[32];
    char password[32];
};

// Sets the login of this process: every later connection of a database is
// checked against that database's users (PError LoginRefused when the user is
// not there or the password does not match). An empty user clears the login;
// without a login, connections are made as the operating-system user, whose
// access the database files' permissions decide. The password is kept in
// memory only. Returns 0, or PError::BadArgument (nothing changed) for a null
// record, a field without its terminating 0, or a user without password.
o_err o_setuserlogin(const o_userInfo* info);

// A salted one-way hash of the password in the form the engine stores and
// checks logins against (a fresh salt each call).
std::string o_hashpassword(const std::string& password);

// --- environment (PDOM::oscp) ----------------------------------------------------------------------

struct o_envinfo {
    char host[256];        // this machine's host name
    char user[64];         // the operating-system user
    char clientdir[1024];  // "-i": the client installation folder (VERSANT_ROOT, else
                           //       $XDG_CONFIG_HOME/voskare/odb, default ~/.config/voskare/odb)
    char dbroot[1024];     // "-d": the database root of the node
    char dbiddir[1024];    // " -o": the folder of the database-id registry of the node
    char dbidnode[256];    // the node that holds the database-id registry (this machine)
};

// --- profiles ----------------------------------------------------------------------------------------

// The front-end profile of the client. The engine keeps it (PDOM::setfeprofile)
// and writes it per user and database (PDOM::writefeprofile); its values do
// not change how the engine works.
struct o_fe_profile {
    o_u1b trace;               // 0
    o_u1b statistics;          // 1
    o_u1b debug_mode;          // 2
    o_u1b reserved3[2];        // 3
    o_u1b heap_growable;       // 5
    o_u1b reserved6[2];        // 6
    o_4b reserved8;            // 8
    o_4b cache_percent;        // 12
    o_4b user_number;          // 16
    o_4b reserved20;           // 20
    o_4b page_buffer_bytes;    // 24
    o_4b reserved28;           // 28
    o_4b reserved32;           // 32
    o_4b reserved36;           // 36
    o_8b heap_size;            // 40, bytes
    o_8b heap_size_max;        // 48
    o_8b heap_size_increment;  // 56
    o_8b swap_threshold;       // 64
    o_8b reserved72;           // 72
    o_8b reserved80;           // 80
};

// Profile types of PDOM::readprofile and PDOM::writeprofile.
enum : o_4b {
    O_BACKEND_PROFILE = 0,
};

// A backend profile as a record (PDOM::readprofile without a list); released
// with PDOM::freebeprofile.
struct o_be_entry {
    char* name;
    char* value;  // null for an entry without value
};
struct o_be_profile {
    o_4b count;
    o_be_entry* entries;
};

// --- tool kinds of PDOM::utility --------------------------------------------------------------------

enum : o_4b {
    // "-n <volume> -p <path> -s <size>[M]": adds a data volume of size MB
    // (a "datavol" entry "<size>M<tab><volume>" of the backend profile).
    O_UTIL_ADDVOL = 1,
    // "": creates the storage of a made database; it can be connected then.
    O_UTIL_CREATEDB = 2,
    // The user tool: "-list"; "-add -P" (the database's owner as a DBA
    // that the operating system authenticates); "-add -n <user> -passwd
    // <password> [-role DBA]"; "-delete -n <user>".
    O_UTIL_DBUSER = 3,
    // "[-g | -p] [-nofeprofile]": makes a group (default) or personal
    // database: registers its id and writes its default backend profile.
    O_UTIL_MAKEDB = 4,
    // "[-rmdir]": removes the database, its folder and its registration.
    // DatabaseInUse (6112) while a session has it open; NoRemovalRight
    // (7064) when a file or the folder may not be deleted by this user.
    O_UTIL_REMOVEDB = 6,
    // "": stops the database's server; DatabaseInUse (6112) while this
    // process has it connected.
    O_UTIL_STOPDB = 8,
};

namespace odb {

// --- the schema file ----------------------------------------------------------------------------------
//
// The schema tool (sch2db) loads a schema file into a database. The program
// writes it from the classes it registered:
//
//   voskare schema 1
//   class <name>
//   super <name>                                    (root first; zero or more)
//   attr<TAB><qualified name><TAB><type><TAB><width><TAB><count>   (zero or more)
//   end
//
// one block per class; blank lines and lines starting with "#" are ignored.
// Raises PError (BadArgument: a class whose layout cannot be built;
// CommitFailed: the file cannot be written, or the path names something other
// than a regular file, or a file that may not be written). The file is
// replaced whole.
void writeSchemaFile(const std::string& path);

// --- ".be" profile files ---------------------------------------------------------------------------------
//
// A profile file keeps the settings of one database beside a database export.
// Its name is the given path with its extension replaced by ".be"; a path
// whose extension is ".be" already (any letter case) is refused. All integers
// are little-endian. Version 2: the 32-bit version 2, then per entry a 32-bit
// name length (> 0), the name, a 32-bit value length, the value (no
// terminators), and a 32-bit 0 at the end. Version 1 (read only): one fixed
// record of 100 bytes with the version.

// The profile file's name for path; empty when path ends in ".be".
std::string beProfilePath(const std::string& path);
// Writes version 2 from the list, replacing an existing file whole. Entries
// without value (or with an empty name) are skipped. False when nothing was
// written, also when the path names something other than a regular file (a
// device, a FIFO) or a file that may not be written.
bool saveBeProfileFile(const std::string& path, const NameValueList& list);
// Appends the file's entries to list. False, with list unchanged, when the
// file cannot be read, is not a regular file or is larger than 1 MB, is not
// of version 1 or 2, or is short or malformed.
bool loadBeProfileFile(const std::string& path, NameValueList& list);

}  // namespace odb
