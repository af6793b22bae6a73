#include "engine/admin.h"
#include "engine/admin_detail.h"

#include "PError.h"
#include "engine/dbid_registry.h"
#include "engine/file_io.h"
#include "engine/node.h"
#include "engine/password.h"
#include "engine/profile.h"
#include "engine/session.h"
#include "engine/store.h"
#include "engine/stored_layout.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace odb {

namespace admin_detail {
std::string adminDbText(const std::string& name)
{
    return "database " + name;
}

std::string stateOf(Store& store)
{
    std::string state;
    return store.readMeta(kStateKey, state) ? state : std::string(kStateCreated);
}

std::string envText(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string homeFolder()
{
    std::string home = envText("HOME");
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::getuid()))
            home = pw->pw_dir ? pw->pw_dir : "";
    return home;
}

std::string trimBlanks(const std::string& s)
{
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    const std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Words separated by blanks and tabs.
std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(s.substr(start, i - start));
    }
    return out;
}

template <std::size_t N>
void copyField(char (&field)[N], const std::string& text)
{
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

int32_t kindOf(const std::string& text)
{
    if (text == "personal")
        return O_DB_PERSONAL;
    if (text == "group")
        return O_DB_GROUP;
    if (text == "universal")
        return O_DB_UNIVERSAL;
    return 0;
}

std::string ownerOfFile(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::string();
    if (const passwd* pw = ::getpwuid(st.st_uid))
        return pw->pw_name ? pw->pw_name : "";
    return std::to_string(st.st_uid);
}

// The operating-system user this process runs as (by its user id, not by
// what the environment says).
std::string osUserName()
{
    if (const passwd* pw = ::getpwuid(::getuid()))
        return pw->pw_name ? pw->pw_name : "";
    return std::to_string(::getuid());
}

// The registry, when its file exists (reading never makes one).
std::unique_ptr<DbidRegistry> existingRegistry()
{
    const std::string folder = Session::dbidPath();
    if (folder.empty())
        return nullptr;
    struct stat st;
    if (::stat((folder + "/" + DbidRegistry::kFileName).c_str(), &st) != 0)
        return nullptr;
    return std::make_unique<DbidRegistry>(folder);
}

DatabaseInfo infoOf(const DbidRecord& r)
{
    DatabaseInfo i;
    i.name = r.name;
    i.dbid = r.dbid;
    i.kind = kindOf(r.kind);
    i.owner = r.owner;
    i.created = r.created;
    i.release = r.version;
    return i;
}

// A database in the root that the registry does not know (made by an
// older installation, or copied in): what its file says.
DatabaseInfo peekDatabase(const std::string& root, const std::string& name)
{
    std::unique_ptr<Store> store = Store::open(root, name);
    DatabaseInfo i;
    i.name = name;
    i.dbid = store->dbid();
    i.created = store->createdAt();
    i.owner = ownerOfFile(store->path());
    return i;
}

// --- stored users ---------------------------------------------------------------------

std::vector<StoredUser> readUsers(Store& store)
{
    return store.users();
}

void insertUser(Store& store, const std::string& user, int32_t role, const std::string& credential)
{
    store.addUser({user, role, credential});
}

void checkUserName(const std::string& user)
{
    if (user.empty() || user.size() > kMaxUserText)
        throw PError(PError::BadArgument, "a user name has 1 to 31 characters");
    for (unsigned char c : user)
        if (c < 0x20 || c == 0x7F)
            throw PError(PError::BadArgument, "a user name holds no control characters");
}

// --- stored profile ------------------------------------------------------------------------

NameValueList readProfileRows(Store& store)
{
    NameValueList list;
    for (const Store::ProfileRow& row : store.profile(O_BACKEND_PROFILE))
        list.add(row.first.c_str(), row.second ? row.second->c_str() : nullptr);
    return list;
}

void writeProfileRows(Store& store, const NameValueList& list)
{
    std::vector<Store::ProfileRow> rows;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char* v = list.value_at(i);
        rows.emplace_back(list.name_at(i), v ? std::optional<std::string>(v) : std::nullopt);
    }
    store.writeProfile(O_BACKEND_PROFILE, rows);
}

// "2047M<TAB>system", "<TAB>102401K system": the size in KB and the name.
bool parseVolume(const char* value, VolumeInfo& out)
{
    if (!value)
        return false;
    const char* p = value;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    uint64_t n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        n = n * 10 + uint64_t(*p - '0');
        if (n > (uint64_t(1) << 40))
            return false;
        ++p;
    }
    uint64_t unitKb = 1024;  // a bare number counts in MB
    switch (std::toupper(static_cast<unsigned char>(*p))) {
    case 'K':
        unitKb = 1;
        ++p;
        break;
    case 'M':
        unitKb = 1024;
        ++p;
        break;
    case 'G':
        unitKb = 1024 * 1024;
        ++p;
        break;
    default:
        break;
    }
    if (*p && *p != ' ' && *p != '\t')
        return false;
    out.sizeKb = int64_t(n * unitKb);
    out.name = trimBlanks(p);
    return true;
}

std::vector<VolumeInfo> volumesOf(const NameValueList& profile)
{
    std::vector<VolumeInfo> volumes;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const std::string& name = profile.name_at(i);
        VolumeInfo v;
        if ((name == "sysvol" || name == "datavol") && parseVolume(profile.value_at(i), v))
            volumes.push_back(v);
    }
    return volumes;
}

// --- the login -------------------------------------------------------------------------------

struct Login {
    std::string user;
    std::string password;
};
Login& login()
{
    static Login* l = new Login;  // never destroyed: connections may run at exit
    return *l;
}

o_fe_profile& feProfile()
{
    static o_fe_profile p = [] {
        o_fe_profile d = {};
        d.heap_growable = 1;
        d.cache_percent = 100;
        d.user_number = 100;
        d.page_buffer_bytes = 0x100000;
        d.heap_size = 10 * 0x100000LL;
        d.heap_size_max = 1000 * 0x100000LL;
        d.heap_size_increment = 10 * 0x100000LL;
        d.swap_threshold = 0xC800000;
        return d;
    }();
    return p;
}

}  // namespace admin_detail

UserCommand::~UserCommand()
{
    if (password)
        wipeSecret(*password);
}

std::string versionText(int32_t release)
{
    return std::to_string(release) + ".0.0";
}

// --- places and names ---------------------------------------------------------------------------

std::string requireDbRoot()
{
    const std::string root = Session::dbPath();
    if (root.empty())
        throw PError(PError::NoSuchDatabase, "no database folder is set (VERSANT_DB or PDOM::setdbpath)");
    return root;
}

std::string localHostName()
{
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return "localhost";
    std::string host = buf;
    const std::size_t dot = host.find('.');
    if (dot != std::string::npos && dot > 0)
        host.resize(dot);
    return host;
}

std::string clientDirectory()
{
    const std::string root = envText("VERSANT_ROOT");
    if (!root.empty())
        return root;
    std::string config = envText("XDG_CONFIG_HOME");
    if (config.empty())
        config = homeFolder() + "/.config";
    return config + "/voskare/odb";
}

// --- the login -----------------------------------------------------------------------------------

void setLogin(const std::string& user, const std::string& password)
{
    Guard g(engineMutex());
    Login& l = login();
    wipeSecret(l.password);
    l.user = user;
    if (!user.empty())
        l.password = password;
}

void clearLogin() noexcept
{
    Guard g(engineMutex());
    Login& l = login();
    wipeSecret(l.password);
    l.user.clear();
}

std::string loginUser()
{
    Guard g(engineMutex());
    return login().user;
}

void admitConnection(Store& store)
{
    if (stateOf(store) == kStateMade)
        throw PError(PError::NoSuchDatabase, adminDbText(store.name()) + " is made but not created yet");
    Guard g(engineMutex());
    const Login& l = login();
    if (l.user.empty())
        return;
    const std::string refused = "login of user \"" + l.user + "\" to " + adminDbText(store.name()) + " refused";
    for (const StoredUser& u : readUsers(store)) {
        if (u.name != l.user)
            continue;
        if (u.credential == kOsCredential) {
            if (osUserName() == l.user)
                return;
            throw PError(PError::LoginRefused, refused + ": the operating system authenticates this user");
        }
        if (verifyPassword(l.password, u.credential))
            return;
        throw PError(PError::LoginRefused, refused);
    }
    throw PError(PError::LoginRefused, refused);
}

// --- the database list -----------------------------------------------------------------------------

std::vector<DatabaseInfo> allDatabases()
{
    std::map<std::string, DatabaseInfo> byName;
    if (auto reg = existingRegistry())
        for (const DbidRecord& r : reg->list())
            byName.emplace(r.name, infoOf(r));
    const std::string root = Session::dbPath();
    if (!root.empty())
        for (const std::string& name : listDatabases(root)) {
            if (byName.count(name))
                continue;
            try {
                byName.emplace(name, peekDatabase(root, name));
            } catch (const PError&) {
                // A file that cannot be read is no database to list.
            }
        }
    std::vector<DatabaseInfo> out;
    for (auto& [name, info] : byName)
        out.push_back(std::move(info));
    return out;
}

std::vector<DatabaseInfo> databaseFolders()
{
    std::vector<DatabaseInfo> out;
    const std::string root = Session::dbPath();
    if (root.empty())
        return out;
    auto reg = existingRegistry();
    for (const std::string& name : listDatabases(root)) {
        DatabaseInfo info;
        if (reg)
            if (auto r = reg->lookup(name))
                info = infoOf(*r);
        info.name = name;
        info.dbid = -1;
        if (info.owner.empty())
            info.owner = ownerOfFile(databaseFile(root, name));
        out.push_back(std::move(info));
    }
    return out;
}

std::optional<DatabaseInfo> findDatabase(const std::string& name)
{
    const std::string base = checkDatabaseName(name);
    if (auto reg = existingRegistry())
        if (auto r = reg->lookup(base))
            return infoOf(*r);
    const std::string root = Session::dbPath();
    if (!root.empty() && databaseExists(root, base))
        return peekDatabase(root, base);
    return std::nullopt;
}

// --- making, creating, removing ----------------------------------------------------------------------

std::unique_ptr<Store> openForAdmin(const std::string& database, bool requireCreated)
{
    const std::string root = requireDbRoot();
    std::unique_ptr<Store> store = Store::open(root, checkDatabaseName(database));
    if (requireCreated && stateOf(*store) == kStateMade)
        throw PError(PError::NoSuchDatabase, adminDbText(store->name()) + " is made but not created yet");
    return store;
}

namespace {

// Holds an exclusive lock on a side file of the database-id registry while a
// database is made: two processes making the same database one after the
// other see each other's whole work (registration, folder, state), never a
// registration without its database.
class MakeLock {
public:
    explicit MakeLock(const std::string& registryFolder)
    {
        const std::string path = registryFolder + "/" + DbidRegistry::kFileName + ".make";
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            throw PError(PError::CommitFailed,
                         "the lock " + path + " of making databases cannot be opened: " + std::strerror(errno));
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int err = errno;
                ::close(m_fd);
                throw PError(PError::CommitFailed,
                             "the lock " + path + " of making databases cannot be taken: " + std::strerror(err));
            }
        }
    }
    ~MakeLock() { ::close(m_fd); }
    MakeLock(const MakeLock&) = delete;
    MakeLock& operator=(const MakeLock&) = delete;

private:
    int m_fd = -1;
};

}  // namespace

namespace {

// A make that was interrupted (killed, say) left its registration unfinished.
// With the make lock held no make is running, so each such registration of
// this root (or of a server) is settled: a database whose file is there is
// finished (its state and profile written when the kill came before them) and
// registered, a registration without its database is dropped. One that
// cannot be settled now (its database open elsewhere, its server away) stays
// for a later make; it hides nothing, as look-ups do not show it.
void settleInterruptedMakes(DbidRegistry& registry, const std::string& root)
{
    for (const DbidRecord& r : registry.unfinished()) {
        if (r.location.empty() && r.makingIn != root)
            continue;  // made under another root: that root's next make settles it
        try {
            std::unique_ptr<Store> store;
            try {
                store = Store::openAt(root, r.name, r.location);
            } catch (const PError& e) {
                if (e.get_error_number() != PError::NoSuchDatabase)
                    throw;
            }
            if (!store || store->dbid() != r.dbid) {
                // Nothing of the make is there (a database of that name with
                // another id is not ours to touch).
                registry.remove(r.name);
                continue;
            }
            // The file appears whole or not at all; a make killed before it
            // wrote the state and profile is finished here as it would have.
            std::string state;
            if (!store->readMeta(kStateKey, state)) {
                Store::Write w = store->beginWrite();
                store->writeMeta(kStateKey, kStateMade);
                writeProfileRows(*store, defaultBackendProfile());
                w.commit();
            }
            store.reset();
            registry.finish(r.name);
        } catch (const PError&) {
            // Left for a later make.
        }
    }
}

}  // namespace

void makeDatabase(const std::string& name, const std::string& kind, bool frontEndProfile)
{
    const std::string root = requireDbRoot();
    const std::string base = checkDatabaseName(name);
    if (kind != "group" && kind != "personal")
        throw PError(PError::BadArgument, "a database is of kind group or personal");
    const std::string folder = Session::dbidPath();
    if (folder.empty())
        throw PError(PError::BadArgument, "cannot make " + adminDbText(base) + ": no database-id folder is set");
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw PError(PError::BadArgument, "the database-id folder \"" + folder + "\" is not a folder");
    MakeLock lock(folder);
    DbidRegistry registry(folder);
    settleInterruptedMakes(registry, root);
    if (databaseExists(root, base))
        throw PError(PError::BadArgument, "cannot make " + adminDbText(base) + ": it exists already");
    // On the server VOSKARE_DB_SERVER names, when it is set. The id is taken
    // first (the database holds it), the name is registered only once the
    // database is whole: a make killed on the way never leaves a registration
    // without its database.
    const std::string location = defaultServerLocation();
    const uint16_t dbid = registry.reserve(base, kind, kEngineRelease, location, root);
    try {
        Store::createAt(root, base, dbid, location);
        try {
            std::unique_ptr<Store> store = Store::openAt(root, base, location);
            Store::Write w = store->beginWrite();
            store->writeMeta(kStateKey, kStateMade);
            writeProfileRows(*store, defaultBackendProfile());
            w.commit();
        } catch (...) {
            try {
                Store::removeAt(root, base, location);
            } catch (const PError&) {
                // The caller hears of the first failure.
            }
            throw;
        }
    } catch (...) {
        registry.remove(base);
        throw;
    }
    registry.finish(base);
    if (frontEndProfile)
        writeFrontEndProfile(base, odb::frontEndProfile());
}

void createDatabase(const std::string& name)
{
    // A database another process is making right now (its registration not
    // finished, its folder not there yet) is waited for; one whose make was
    // interrupted is settled first.
    std::optional<MakeLock> lock;
    const std::string folder = Session::dbidPath();
    struct stat st;
    if (!folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        lock.emplace(folder);
        if (::stat((folder + "/" + DbidRegistry::kFileName).c_str(), &st) == 0) {
            DbidRegistry registry(folder);
            settleInterruptedMakes(registry, requireDbRoot());
        }
    }
    std::unique_ptr<Store> store = openForAdmin(name, false);
    // Created already (by another process making the same database at the
    // same time, say): there is nothing left to do.
    if (stateOf(*store) != kStateMade)
        return;
    store->writeMeta(kStateKey, kStateCreated);
}

void stopDatabase(const std::string& name)
{
    const std::string base = checkDatabaseName(name);
    {
        Guard g(engineMutex());
        Session* s = Session::current();
        if (s && s->connected(base))
            throw PError(PError::DatabaseInUse, adminDbText(base) + " is in use: this session has it connected");
    }
    if (!findDatabase(base))
        throw PError(PError::NoSuchDatabase, adminDbText(base) + " does not exist");
}

void removeDatabase(const std::string& name)
{
    const std::string root = requireDbRoot();
    const std::string base = checkDatabaseName(name);
    struct stat st;
    bool present = ::lstat(databaseFolder(root, base).c_str(), &st) == 0;
    if (present) {
        Store::remove(root, base);
    } else if (auto reg = existingRegistry()) {
        // A database on a server: the registration says where.
        const auto record = reg->lookup(base);
        if (record && !record->location.empty()) {
            try {
                Store::remove(root, base);
                present = true;
            } catch (const PError& e) {
                if (e.get_error_number() != PError::NoSuchDatabase)
                    throw;
            }
        }
    }
    bool registered = false;
    if (auto reg = existingRegistry())
        registered = reg->remove(base);
    if (!present && !registered)
        throw PError(PError::NoSuchDatabase, adminDbText(base) + " does not exist");
    ::unlink(frontEndProfilePath(base).c_str());
}

std::string runUtility(int32_t kind, const std::string& options, const std::string& database)
{
    const std::string base = checkDatabaseName(database);
    const std::string tool = "database tool " + std::to_string(kind);
    auto refuse = [&](const std::string& why) -> PError {
        return PError(PError::BadArgument, tool + " on " + adminDbText(base) + ": " + why);
    };
    if (kind == O_UTIL_DBUSER) {
        UserCommand command = parseUserOptions(options);
        std::string report;
        for (const UserInfo& u : runUserCommand(base, command))
            report += "user " + u.name + (u.role == O_ROLE_DBA ? " DBA" : "") +
                      (u.osAuthenticated ? " (operating system)" : "") + "\n";
        return report.empty() ? "users of " + adminDbText(base) + " changed\n" : report;
    }
    const std::vector<std::string> w = words(options);
    switch (kind) {
    case O_UTIL_MAKEDB: {
        bool group = false, personal = false, noFe = false;
        for (const std::string& word : w) {
            bool* flag = word == "-g" ? &group : word == "-p" ? &personal : word == "-nofeprofile" ? &noFe : nullptr;
            if (!flag || *flag)
                throw refuse("it takes -g or -p, and -nofeprofile, once each");
            *flag = true;
        }
        if (group && personal)
            throw refuse("a database is either a group (-g) or a personal (-p) database");
        makeDatabase(base, personal ? "personal" : "group", !noFe);
        return adminDbText(base) + " made\n";
    }
    case O_UTIL_CREATEDB:
        if (!w.empty())
            throw refuse("it takes no options");
        createDatabase(base);
        return adminDbText(base) + " created\n";
    case O_UTIL_ADDVOL: {
        std::optional<std::string> volume, path, size;
        for (std::size_t i = 0; i < w.size(); ++i) {
            std::optional<std::string>* slot = w[i] == "-n"   ? &volume
                                               : w[i] == "-p" ? &path
                                               : w[i] == "-s" ? &size
                                                              : nullptr;
            if (!slot || *slot || i + 1 >= w.size())
                throw refuse("it takes -n <volume> -p <path> -s <size>, once each");
            *slot = w[++i];
        }
        if (!volume || !path || !size)
            throw refuse("it takes -n <volume> -p <path> -s <size>");
        std::string digits = *size;
        if (!digits.empty() && (digits.back() == 'M' || digits.back() == 'm'))
            digits.pop_back();
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            throw refuse("the size is a number of MB, as 2047M");
        addVolume(base, *volume, std::stoll(digits));
        return "volume " + *volume + " of " + digits + " MB added to " + adminDbText(base) + "\n";
    }
    case O_UTIL_STOPDB:
        if (!w.empty())
            throw refuse("it takes no options");
        stopDatabase(base);
        return adminDbText(base) + " stopped\n";
    case O_UTIL_REMOVEDB:
        if (!(w.empty() || (w.size() == 1 && w[0] == "-rmdir")))
            throw refuse("it takes -rmdir only");
        removeDatabase(base);
        return adminDbText(base) + " removed\n";
    default:
        throw PError(PError::NotSupported, tool + " does not exist");
    }
}

// --- environment ------------------------------------------------------------------------------------------------

void fillEnvironment(const std::string& database, const std::string& option, o_envinfo& info)
{
    const std::string o = trimBlanks(option);
    if (o != "-i" && o != "-d" && o != "-o")
        throw PError(PError::BadArgument, "the environment query takes -i, -d or -o");
    if (!databaseBaseName(database).empty())
        checkDatabaseName(database);
    else
        requireLocalNode(database);
    std::memset(&info, 0, sizeof info);
    copyField(info.host, localHostName());
    copyField(info.user, osUserName());
    copyField(info.clientdir, clientDirectory());
    copyField(info.dbroot, Session::dbPath());
    copyField(info.dbiddir, Session::dbidPath());
    copyField(info.dbidnode, localHostName());
}

// --- statistics and instances --------------------------------------------------------------------------------------

DatabaseStatistics databaseStatistics(const std::string& database, bool transactions)
{
    std::unique_ptr<Store> store = openForAdmin(database, false);
    DatabaseStatistics s;
    s.name = store->name();
    s.dbid = store->dbid();
    s.created = stateOf(*store) != kStateMade;
    std::vector<StoredClass> classes = store->classes();
    std::sort(classes.begin(), classes.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const StoredClass& c : classes) {
        ClassCount cc{c.name, 0};
        store->scanClasses({c.id}, [&](Loid, int32_t, const void*, size_t) { ++cc.objects; });
        s.objects += cc.objects;
        s.classes.push_back(std::move(cc));
    }
    s.fileBytes = store->storedBytes();
    s.volumes = volumesOf(readProfileRows(*store));
    if (transactions) {
        s.writeInProgress = store->otherWriteInProgress();
    }
    return s;
}

std::vector<std::pair<std::string, std::vector<std::string>>> storedSuperClasses(Store& store)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (auto& [cls, text] : store.superClasses()) {
        std::vector<std::string> supers;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t tab = text.find('\t', start);
            if (tab == std::string::npos)
                tab = text.size();
            supers.push_back(text.substr(start, tab - start));
            start = tab + 1;
        }
        out.emplace_back(cls, std::move(supers));
    }
    return out;
}

void storeSuperClasses(Store& store, const std::string& className, const std::vector<std::string>& supers)
{
    std::string text;
    for (const std::string& s : supers) {
        if (!text.empty())
            text += '\t';
        text += s;
    }
    store.storeSuperClasses(className, text);
}

DropResult dropInstances(const std::string& database, const std::vector<std::string>& classNames)
{
    std::unique_ptr<Store> store = openForAdmin(database, true);
    const std::set<std::string> named(classNames.begin(), classNames.end());
    std::map<std::string, std::vector<std::string>> supers;
    for (auto& [cls, list] : storedSuperClasses(*store))
        supers.emplace(cls, std::move(list));

    DropResult result;
    std::set<std::string> matched;
    std::vector<int32_t> ids;
    for (const StoredClass& c : store->classes()) {
        std::string hit;
        if (named.count(c.name)) {
            hit = c.name;
        } else if (auto it = supers.find(c.name); it != supers.end()) {
            for (const std::string& s : it->second)
                if (named.count(s))
                    hit = s;
        } else {
            // No class tree stored: an attribute declared by a named class
            // ("Name::attr" at the start of its qualified name) shows descent.
            std::vector<StoredAttr> layout;
            if (parseLayoutSignature(c.layout, layout))
                for (const StoredAttr& a : layout)
                    for (const std::string& n : named)
                        if (a.qname.compare(0, n.size() + 2, n + "::") == 0)
                            hit = n;
        }
        if (hit.empty())
            continue;
        matched.insert(hit);
        ids.push_back(c.id);
        result.classes.push_back(c.name);
    }
    for (const std::string& n : classNames)
        if (!matched.count(n))
            result.unknown.push_back(n);
    if (ids.empty())
        return result;

    std::vector<Loid> loids;
    store->scanClasses(ids, [&](Loid l, int32_t, const void*, size_t) { loids.push_back(l); });
    Store::Write w = store->beginWrite();
    for (Loid l : loids)
        if (w.remove(l))
            ++result.removed;
    w.commit();
    return result;
}

}  // namespace odb
