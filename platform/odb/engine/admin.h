#pragma once
// Database administration behind PDOM's administration calls and the
// database tools: the database list (the database-id registry plus the
// database root), making, creating and removing databases, users and the
// login, backend profiles and volumes, free space, front-end profiles, the
// environment record, statistics and the removal of instances.
//
// Each database keeps, besides its objects, a few tables of its own in its
// file: adm_user (users: name, role and a password hash, or "os" for a user
// the operating system authenticates), adm_profile (the backend profile,
// entries in order) and adm_super (the super-classes of the classes the
// schema tool loaded), and the meta key adm_state ("made" until the
// database is created; absent in databases made without the tools).
//
// Calls that name a database work on the environment of the process
// (Session::dbPath, Session::dbidPath) and need no session; they open the
// database for the call. Errors are PError.

#include "NameValueList.h"
#include "engine/activity.h"
#include "odb_admin.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace odb {

class Store;

// The release of this engine; databases record the release that made them.
constexpr int32_t kEngineRelease = 1;
// "<release>.0.0"
std::string versionText(int32_t release);

// --- places and names ----------------------------------------------------------------------------

// The database root; NoSuchDatabase when none is set.
std::string requireDbRoot();
// This machine's host name (up to the first ".").
std::string localHostName();
// The client installation folder (see o_envinfo).
std::string clientDirectory();

// --- the login ----------------------------------------------------------------------------------------

// Sets (user not empty) or clears the login of the process; the old
// password's bytes are overwritten.
void setLogin(const std::string& user, const std::string& password);
void clearLogin() noexcept;
// The login's user; empty without a login.
std::string loginUser();

// Admits the session to a database it is connecting (Session::connect calls
// it on the freshly opened store): NoSuchDatabase when the database is made
// but not created; with a login set, LoginRefused unless the database has
// that user and the password matches its hash (a user the operating system
// authenticates matches when the process runs as that user).
void admitConnection(Store& store);

// --- the database list ---------------------------------------------------------------------------------

struct DatabaseInfo {
    std::string name;  // without "@node"
    int32_t dbid = -1;
    int32_t kind = O_DB_GROUP;
    std::string owner;
    int64_t created = 0;  // seconds since 1970; 0 when not known
    int32_t release = kEngineRelease;
};

// Every registered database and every database in the root, by name.
std::vector<DatabaseInfo> allDatabases();
// Every database folder in the root, by name, with id -1.
std::vector<DatabaseInfo> databaseFolders();
// The database of that name, registered or in the root.
std::optional<DatabaseInfo> findDatabase(const std::string& name);

// --- making, creating, removing ------------------------------------------------------------------------

// Registers a new database (kind "group" or "personal"), makes its file and
// writes its default backend profile; with frontEndProfile also this user's
// front-end profile for it. The database can be connected once it is
// created. BadArgument when it exists or is registered already.
void makeDatabase(const std::string& name, const std::string& kind, bool frontEndProfile);
// Creates a made database. BadArgument when it is created already.
void createDatabase(const std::string& name);
// DatabaseInUse while this process has the database connected;
// NoSuchDatabase when there is no such database.
void stopDatabase(const std::string& name);
// Removes the database's files and folder, its registration and this user's
// front-end profile of it. DatabaseInUse while a session of this or another
// process has it open.
void removeDatabase(const std::string& name);

// Runs a tool kind of PDOM::utility; returns its report.
std::string runUtility(int32_t kind, const std::string& options, const std::string& database);

// --- users ----------------------------------------------------------------------------------------------

struct UserInfo {
    std::string name;
    int32_t role = O_ROLE_USER;
    bool osAuthenticated = false;
};

// A request of the user tool, from the text of PDOM::utility or the list of
// PDOM::dbuser.
struct UserCommand {
    enum class Action { None, List, Add, Delete };
    Action action = Action::None;
    bool owner = false;  // "-P"
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> role;

    UserCommand() = default;
    UserCommand(UserCommand&&) = default;
    UserCommand& operator=(UserCommand&&) = default;
    ~UserCommand();  // wipes the password
};
// "-list", "-add -P", "-add -n <user> -passwd <password> [-role DBA]",
// "-delete -n <user>", words separated by blanks; a password may hold
// blanks but not the words " -n " or " -role ". BadArgument for anything
// else; the error never quotes the text.
UserCommand parseUserOptions(const std::string& text);
// The same from PDOM::dbuser's option list (entry names are the words,
// values the arguments).
UserCommand userCommandOf(const NameValueList& options);
// Carries the request out; the users for "-list", else none.
std::vector<UserInfo> runUserCommand(const std::string& database, const UserCommand& command);

std::vector<UserInfo> listUsers(const std::string& database);
// A user with a password (stored as its hash). BadArgument for an empty
// name or password, one longer than 31 characters, or a user that exists.
void addUser(const std::string& database, const std::string& user, const std::string& password, int32_t role);
// The owner of the database's file as a DBA the operating system
// authenticates (nothing happens when the owner is a user already).
void addOwnerUser(const std::string& database);
// False when there was no such user.
bool removeUser(const std::string& database, const std::string& user);

// --- backend profile, volumes, space --------------------------------------------------------------------

// The profile a database starts with.
NameValueList defaultBackendProfile();
NameValueList readBackendProfile(const std::string& database);
void writeBackendProfile(const std::string& database, const NameValueList& profile);
// Adds a data volume of sizeMb MB. BadArgument for a bad name or size, or a
// volume the database has already.
void addVolume(const std::string& database, const std::string& volume, int64_t sizeMb);

struct VolumeInfo {
    std::string name;
    int64_t sizeKb = 0;
};
// The system volume and the data volumes of the backend profile.
std::vector<VolumeInfo> listVolumes(const std::string& database);
// See PDOM::diskfree.
int64_t freeSpaceKb(const std::string& database);

// --- front-end profile ------------------------------------------------------------------------------------

void setFrontEndProfile(const o_fe_profile& profile);
o_fe_profile frontEndProfile();
// The file of this user's front-end profile of a database.
std::string frontEndProfilePath(const std::string& database);
void writeFrontEndProfile(const std::string& database, const o_fe_profile& profile);

// --- environment -------------------------------------------------------------------------------------------

// Fills every field. option: "-i", "-d" or "-o" (surrounding blanks allowed);
// BadArgument for another.
void fillEnvironment(const std::string& database, const std::string& option, o_envinfo& info);

// --- statistics and instances --------------------------------------------------------------------------------

struct ClassCount {
    std::string name;
    uint64_t objects = 0;
};
struct DatabaseStatistics {
    std::string name;
    uint16_t dbid = 0;
    bool created = true;
    uint64_t objects = 0;
    std::vector<ClassCount> classes;  // every stored class, by name
    uint64_t fileBytes = 0;           // the database's files
    std::vector<VolumeInfo> volumes;
    bool writeInProgress = false;  // another connection holds a write transaction
};
DatabaseStatistics databaseStatistics(const std::string& database, bool transactions);

// The super-classes (root first) that the schema tool stored for each
// class, by class name; classes loaded otherwise have no entry.
std::vector<std::pair<std::string, std::vector<std::string>>> storedSuperClasses(Store& store);
// Stores the super-classes of a class (inside the store's open write
// transaction when there is one).
void storeSuperClasses(Store& store, const std::string& className, const std::vector<std::string>& supers);

struct DropResult {
    uint64_t removed = 0;
    std::vector<std::string> classes;  // the stored classes whose instances went
    std::vector<std::string> unknown;  // named classes the database does not know
};
// Removes every instance of the named classes and of their subclasses, in
// one transaction. A class is a subclass when the schema tool stored the
// named class among its super-classes, or, for classes without that record,
// when its layout holds an attribute the named class declares.
DropResult dropInstances(const std::string& database, const std::vector<std::string>& classNames);

// --- commits over several databases left unsettled ---------------------------------------------------

// A commit over several databases whose part a database holds and that its
// open could not settle (its deciding database is no database name or is
// not where this installation keeps it, its decision cannot be had, its
// rows cannot be written): every commit of one of its objects is refused
// until it is settled or set aside.
struct HeldCommit {
    std::string id;
    std::string coordinator;  // the deciding database, as the intent names it
    std::string location;     // where the intent says it lives
    ConnectionRecord writer;  // pid, start, boot and host of the process that wrote it
    int64_t made = 0;         // seconds since 1970
    size_t rows = 0;
    std::string why;  // why it is left
};
// A text a database gave, fit for one line of a report or file: control
// bytes, DEL and "\" as \xHH, so that no value starts a line of its own.
std::string oneLineText(const std::string& text);
// The database's commits that cannot be settled now, oldest first (the open
// settles every other one first).
std::vector<HeldCommit> heldCommits(const std::string& database);
// Sets one of them aside: its head and rows are written into file, a new
// file of the caller's alone (an existing name of any kind is refused), and
// synced; then the commit is dropped, so that its objects can be written
// again. BadArgument when the database holds no such commit that cannot be
// settled (a commit that can be settled, or that a living writer writes,
// is never set aside); CommitFailed when the file cannot be written, and
// then nothing is dropped.
void setAsideCommit(const std::string& database, const std::string& id, const std::string& file);

// Opens a database for administration (NoSuchDatabase when it does not
// exist); with requireCreated also NoSuchDatabase while it is only made.
std::unique_ptr<Store> openForAdmin(const std::string& database, bool requireCreated);

}  // namespace odb
