#include "admin_test_support.h"

#include "PDOM.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "win_process.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dbtest {

namespace {

const char kAdminTexts[] = "INFO_NOVALIDSCHEMAFILE=No valid schema file\n"
                           "INFO_MIN_VERSANT_VOLSIZE=The volume size is below 1024 MB\n"
                           "INFO_MAX_VERSANT_VOLSIZE=The volume size is above 65535 MB\n"
                           "INFO_NOCONVERTONREMOTE=A database on another node cannot be converted here\n"
                           "MSG_CONVERTDB=Database %s must be converted\n"
                           "ERROR_OPENBYUSER=Database %s is open by %s\n"
                           "TEXT_USERMANAGER=User manager\n";

}  // namespace

const char kDbaPassword[] = "dba-secret";

std::string AdminTest::extraIni() const
{
    return "SCHEMA_FILE=" + m_schemaSetting + "\nDB_TOOLS_PATH=" + m_toolsFolder + "\n" + m_settings;
}

void AdminTest::setSchemaSetting(const std::string& value)
{
    m_schemaSetting = value;
    rewriteIni("");
}

void AdminTest::setToolsFolder(const std::string& folder)
{
    m_toolsFolder = folder;
    rewriteIni("");
}

void AdminTest::setSettings(const std::string& lines)
{
    m_settings = lines;
    rewriteIni("");
}

void AdminTest::SetUp()
{
    m_schemaSetting = schemaFile();
    m_toolsFolder = ODB_TOOL_DIR;
    ::setenv("DBA_PASSWORD", kDbaPassword, 1);
    DbTest::SetUp();
    // The language texts of these tests come after the shared ones.
    std::string texts = readBytes(dir.file("texts.lng")) + kAdminTexts;
    writeBytes(dir.file("texts.lng"), texts);
    zel_LangInterface::clear();
    zel_LangInterface::loadFile(vc_String(dir.file("texts.lng").c_str()));
    odb::writeSchemaFile(schemaFile());
    db->setDbaLogin();
    // Messages and reports of the layer go to a registered error manager.
    ow_GlobalContext::instance().setErrorManager(new zel_ErrorManager());
}

void AdminTest::TearDown()
{
    DbTest::TearDown();
    zel_ErrorManager* manager = ow_GlobalContext::instance().errorManager();
    ow_GlobalContext::instance().setErrorManager(nullptr);
    delete manager;
    ::unsetenv("DBA_PASSWORD");
}

void AdminTest::useFakeTools(const std::string& oscpPrints)
{
    const std::string folder = dir.file("fake");
    ::mkdir(folder.c_str(), 0755);
    const std::string log = folder + "/calls.log";
    for (const char* tool : {"sch2db", "dropinst", "vstats", "oscp"}) {
        std::string script =
            "#!/bin/sh\n{ printf '%s\\n' \"$(basename \"$0\")\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; "
            "echo --; } >> '" +
            log + "'\n";
        if (std::string(tool) == "oscp")
            script += "printf '%s' '" + oscpPrints + "'\n";
        const std::string path = folder + "/" + tool;
        writeBytes(path, script);
        ::chmod(path.c_str(), 0755);
    }
    setToolsFolder(folder);
}

void AdminTest::openSession()
{
    for (const char* database : {"plant.def", "parts.art", "net.sys"})
        makeDatabase(database);
    db->openSession();
    ASSERT_TRUE(db->isSessionOpen());
}

void AdminTest::makeAdministeredDatabase(const std::string& database)
{
    makeDatabase(database);
    addDbaUser(database, "voskare", kDbaPassword);
}

bool AdminTest::listed(const std::string& database) const
{
    o_dblistdesc* records = nullptr;
    const int count = dom->dblist(nullptr, ("-d " + database).c_str(), &records);
    std::free(records);
    return count > 0;
}

OtherClient::OtherClient(const std::string& database, int multiUserMode, const std::string& stopFile)
    : m_process(std::make_unique<win::Process>()), m_stopFile(stopFile)
{
    // The other client reads its multi-user mode from its environment.
    const std::string previous = std::getenv("MULTIUSER") ? std::getenv("MULTIUSER") : "";
    ::setenv("MULTIUSER", std::to_string(multiUserMode).c_str(), 1);
    win::ProcessOptions options;
    options.captureOutput = true;
    const std::wstring helper = wintest::TempDir::widen(DB_CLIENT_HELPER);
    const bool started =
        m_process->Start({helper, wintest::TempDir::widen(database), wintest::TempDir::widen(stopFile)}, options);
    if (previous.empty())
        ::unsetenv("MULTIUSER");
    else
        ::setenv("MULTIUSER", previous.c_str(), 1);
    if (!started)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        const bool ended = m_process->Wait(20);
        const std::string& out = m_process->Output();
        if (out.find("registered 1\n") != std::string::npos)
            m_registered = true;
        else if (out.find("registered 0\n") != std::string::npos)
            m_registered = false;
        if (m_registered || ended)
            break;
    }
}

OtherClient::~OtherClient()
{
    stop();
}

void OtherClient::stop()
{
    if (!m_process || m_process->HasEnded())
        return;
    writeBytes(m_stopFile, "stop");
    if (!m_process->Wait(30000))
        m_process->Kill();
}

namespace {

// Sets or clears the immutable flag of a file; true when it took.
bool setImmutable(const std::string& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = false;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

DatabaseKeptFromDeletion::DatabaseKeptFromDeletion(const std::string& folder) : m_folder(folder)
{
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0)
        return;
    if (::geteuid() == 0) {
        const std::string file = folder + "/db.sqlite";
        if (setImmutable(file, true)) {
            m_immutable = file;
            m_held = true;
        }
        return;
    }
    m_mode = st.st_mode & 07777;
    ::chmod(folder.c_str(), m_mode & ~0222u);
    // Whether a new entry is refused now, as a deletion is.
    const std::string probe = folder + "/.probe";
    const int made = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    m_held = made < 0 && (errno == EACCES || errno == EPERM);
    if (made >= 0) {
        ::close(made);
        ::unlink(probe.c_str());
    }
}

void DatabaseKeptFromDeletion::release()
{
    if (!m_immutable.empty())
        setImmutable(m_immutable, false);
    else if (m_mode != 0)
        ::chmod(m_folder.c_str(), m_mode);
    m_immutable.clear();
    m_mode = 0;
    m_held = false;
}

}  // namespace dbtest
