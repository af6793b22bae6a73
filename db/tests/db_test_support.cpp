#include "db_test_support.h"

#include "NameValueList.h"
#include "PClass.h"
#include "PDOM.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Environment.h"
#include "zel_LangInterface.h"
#include "zel_String.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

extern char** environ;

namespace dbtest {

namespace {

const char kTexts[] = "ERROR_IN_CATCH=Caught an error\n"
                      "ERROR_IN_CATCH2=Database error: %s\n"
                      "ERROR_ON_COMMIT=The data could not be saved\n"
                      "ERROR_COMMIT_HELD=The changes stay unsaved: %s\n"
                      "ERROR_ON_OBJ_COMMIT=Objects could not be saved\n"
                      "ERROR_NOCONNTODEFOBJ=No connection to the definition database\n"
                      "ERROR_NOCONNTOARTDB=No connection to the article database\n"
                      "ERROR_NOCONNTOSYSDB=No connection to the system database\n"
                      "SYSWARNING_DATANOTSAVED=Data not saved: another client works in the database\n"
                      "WARNING_ERROR_ON_DOWNGRADELOCKS=Locks not given back\n"
                      "INFO_LOWDISKSPACE=Low disk space\n"
                      "CHECK_CLIENT=Client\n";

void clearKernelBits()
{
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    state.setLockFree(false);
    state.setReadOnly(false);
    state.setViewerMode(false);
    state.setChangesPending(false);
    state.setDataChanged(false);
    state.setLocksTaken(false);
}

// The three databases every session test starts with, made once by the
// engine's administration and then copied: a make (registry entry, store,
// profile) costs about 17 ms under the sanitizers and a session test makes
// three, while a copy of their files costs well under one. A copy is what
// the make leaves, byte for byte: the same ids in the same order, the same
// stores. What a make reads is the environment (database folders, server,
// user name), so a template serves only the environment it was made in,
// with the test's own folder in the same places; a template older than a
// minute is made again, so that the creation times the registry and the
// stores keep stay those of a database made just now.
class SessionTemplates {
public:
    static SessionTemplates& instance()
    {
        // Left to the end of the process: a test's child that exits must
        // not remove the parent's templates (see ~SessionTemplates).
        static SessionTemplates* templates = new SessionTemplates;
        return *templates;
    }

    // The environment as a make reads it, the test's folder written as <dir>.
    static std::string key(const std::string& testDir)
    {
        std::vector<std::string> entries;
        for (char** e = environ; e && *e; ++e) {
            std::string entry = *e;
            for (std::size_t at = entry.find(testDir); at != std::string::npos; at = entry.find(testDir, at + 5))
                entry.replace(at, testDir.size(), "<dir>");
            entries.push_back(entry);
        }
        std::sort(entries.begin(), entries.end());
        std::string joined;
        for (const std::string& entry : entries)
            joined += entry + '\n';
        return joined;
    }

    // Copies the template made in this environment into root; false when
    // there is none (or it is too old, or the copy failed).
    bool copyTo(const std::string& key, const std::string& root)
    {
        auto found = m_made.find(key);
        if (found == m_made.end() || std::chrono::steady_clock::now() - found->second.when > std::chrono::minutes(1))
            return false;
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(found->second.folder, ec)) {
            const std::filesystem::path target =
                std::filesystem::path(root) / std::filesystem::relative(entry.path(), found->second.folder);
            if (entry.is_directory())
                std::filesystem::create_directories(target, ec);
            else
                std::filesystem::copy_file(entry.path(), target, std::filesystem::copy_options::overwrite_existing, ec);
            if (ec)
                return false;
        }
        return !ec;
    }

    // Keeps what the makes left in root as the template of the environment.
    void keep(const std::string& key, const std::string& root)
    {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::path(root).parent_path().parent_path() / "voskare-dbtemplate-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
            const std::filesystem::path relative = std::filesystem::relative(entry.path(), root);
            // The shared-memory index of a store's log is rebuilt from the log.
            if (entry.path().string().size() > 4 &&
                entry.path().string().compare(entry.path().string().size() - 4, 4, "-shm") == 0)
                continue;
            if (entry.is_directory())
                std::filesystem::create_directories(std::filesystem::path(pattern) / relative, ec);
            else
                std::filesystem::copy_file(entry.path(), std::filesystem::path(pattern) / relative, ec);
            if (ec)
                break;
        }
        auto old = m_made.find(key);
        // An environment of a test's own (one that sets variables of other
        // folders, say) makes its databases each time, and keeps no template.
        if (old == m_made.end() && m_made.size() >= kMostKept) {
            std::filesystem::remove_all(pattern, ec);
            return;
        }
        if (old != m_made.end())
            std::filesystem::remove_all(old->second.folder, ec);
        if (ec) {
            std::filesystem::remove_all(pattern, ec);
            m_made.erase(key);
            return;
        }
        m_made[key] = Made{pattern, std::chrono::steady_clock::now()};
    }

private:
    SessionTemplates() : m_owner(::getpid())
    {
        std::atexit([] { instance().removeAll(); });
    }
    void removeAll()
    {
        if (::getpid() != m_owner)
            return;
        std::error_code ec;
        for (const auto& [key, made] : m_made)
            std::filesystem::remove_all(made.folder, ec);
        m_made.clear();
    }
    struct Made {
        std::string folder;
        std::chrono::steady_clock::time_point when;
    };
    static constexpr std::size_t kMostKept = 8;
    std::map<std::string, Made> m_made;
    pid_t m_owner;
};

bool emptyFolder(const std::string& folder)
{
    std::error_code ec;
    return std::filesystem::is_empty(folder, ec) && !ec;
}

// Empties the folder again after a copy that failed half-way.
void emptyOut(const std::string& folder)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace

void DbTest::SetUp()
{
    ASSERT_FALSE(dir.path().empty());
    for (const char* folder : {"prj", "db", "home", "config", "data", "tmp", "runtime"})
        ::mkdir(dir.file(folder).c_str(), 0755);
    // TMPDIR and the runtime folder are the user's own, whatever the umask.
    ::chmod(dir.file("tmp").c_str(), 0700);
    ::chmod(dir.file("runtime").c_str(), 0700);
    rewriteIni("");
    writeBytes(dir.file("texts.lng"), kTexts);
    zel_LangInterface::clear();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("texts.lng").c_str())));
    clearKernelBits();
    ow_GlobalContext::instance().setApplicationName(zel_String("notdefined"));
    db = getDatabaseMgr()->getDatabase();
    db->initDatabaseEnvironment();
    db->setProjectDbName(vc_String());
}

void DbTest::TearDown()
{
    if (db) {
        db->closeSession(false);
        db->clearAccessData();
        db->registrationList.clearAndDestroy();
        db->hostAddressCache.clearAndDestroy();
        db->databaseListCache.clear();
        db->setProjectDbName(vc_String());
    }
    dropLogin();
    clearKernelBits();
    ow_GlobalContext::instance().setApplicationName(zel_String("notdefined"));
    zel_LangInterface::clear();
    vc_Environment::reload();
}

void DbTest::rewriteIni(const std::string& extra)
{
    writeBytes(dir.file("voskare.ini"), "[GLOBAL]\n"
                                        "PRJ_PATH=" +
                                            dir.file("prj") +
                                            "\n"
                                            "DEF_DB=plant\n"
                                            "ART_DB=parts\n"
                                            "SYS_DB=net\n" +
                                            extraIni() + extra);
    vc_Environment::reload();
}

void DbTest::makeDatabase(const std::string& name)
{
    dom->utility(O_UTIL_MAKEDB, "-g -nofeprofile", name.c_str());
    dom->utility(O_UTIL_CREATEDB, "", name.c_str());
}

void DbTest::addDbaUser(const std::string& database, const std::string& user, const std::string& password)
{
    NameValueList options;
    options.add("-add", "");
    options.add("-n", user.c_str());
    options.add("-passwd", password.c_str());
    options.add("-role", "DBA");
    o_userdesc* users = nullptr;
    o_4b count = 0;
    dom->dbuser(database.c_str(), &options, &users, &count);
}

std::string DbTest::host() const
{
    return db->localHostName().asChar();
}

void SessionTest::SetUp()
{
    DbTest::SetUp();
    const std::string environment = SessionTemplates::key(dir.path());
    const bool fresh = emptyFolder(root());
    if (!fresh || !SessionTemplates::instance().copyTo(environment, root())) {
        if (fresh)
            emptyOut(root());
        makeDatabase("plant.def");
        makeDatabase("parts.art");
        makeDatabase("net.sys");
        if (fresh)
            SessionTemplates::instance().keep(environment, root());
    }
    db->openSession();
    ASSERT_TRUE(db->isSessionOpen());
}

void dropLogin()
{
    const o_userInfo none = {};
    o_setuserlogin(&none);
}

zel_String* newText(const char* text)
{
    return new (PClassObject<zel_String>::Pointer()) zel_String(text);
}

size_t storedTexts(const std::string& database)
{
    return PClassObject<zel_String>::Pointer()->select(database.c_str(), 0, PPredicate()).size();
}

}  // namespace dbtest
