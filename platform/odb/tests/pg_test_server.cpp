#include "pg_test_server.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace odb::test {

namespace {

bool isExecutable(const std::string& path)
{
    return ::access(path.c_str(), X_OK) == 0;
}

std::string envText(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The folder of initdb and pg_ctl.
std::string findBinFolder()
{
    if (std::string b = envText("VOSKARE_PG_BIN"); !b.empty())
        return b;
    if (FILE* p = ::popen("pg_config --bindir 2>/dev/null", "r")) {
        char buf[512] = {};
        const bool got = std::fgets(buf, sizeof buf, p) != nullptr;
        ::pclose(p);
        std::string b = got ? std::string(buf) : std::string();
        while (!b.empty() && (b.back() == '\n' || b.back() == ' '))
            b.pop_back();
        if (!b.empty() && isExecutable(b + "/initdb"))
            return b;
    }
    std::string best;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string b = e.path().string() + "/bin";
        if (isExecutable(b + "/initdb") && (best.empty() || b > best))
            best = b;
    }
    if (!best.empty())
        return best;
    const std::string path = envText("PATH");
    std::stringstream ss(path);
    for (std::string dir; std::getline(ss, dir, ':');)
        if (!dir.empty() && isExecutable(dir + "/initdb") && isExecutable(dir + "/pg_ctl"))
            return dir;
    return std::string();
}

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

std::string randomHex(std::size_t bytes)
{
    std::string out;
    std::ifstream in("/dev/urandom", std::ios::binary);
    static const char* digits = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes; ++i) {
        const int c = in.get();
        out += digits[(c >> 4) & 15];
        out += digits[c & 15];
    }
    return out;
}

std::string userName(uid_t uid)
{
    if (const passwd* pw = ::getpwuid(uid))
        return pw->pw_name;
    return std::to_string(uid);
}

}  // namespace

bool PgTestServer::required()
{
    return !envText("VOSKARE_REQUIRE_PG").empty();
}

PgTestServer& PgTestServer::shared()
{
    static std::unique_ptr<PgTestServer> server = start(Options{});
    return *server;
}

std::unique_ptr<PgTestServer> PgTestServer::start(const Options& options)
{
    std::unique_ptr<PgTestServer> s(new PgTestServer);
    s->run(options);
    return s;
}

void PgTestServer::fail(const std::string& why)
{
    m_why = why;
    m_running = false;
}

// Runs argv (as the server's user when we are root), its output to a file;
// returns its exit code, or -1.
int PgTestServer::runAs(const std::vector<std::string>& argv, const std::string& output)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        const int nul = ::open("/dev/null", O_RDONLY);
        if (nul >= 0)
            ::dup2(nul, 0);
        if (!m_netns.empty()) {
            const int ns = ::open(m_netns.c_str(), O_RDONLY | O_CLOEXEC);
            if (ns < 0 || ::setns(ns, CLONE_NEWNET) != 0)
                ::_exit(125);
        }
        if (m_uid >= 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(m_gid)) != 0 || ::setuid(uid_t(m_uid)) != 0)
                ::_exit(126);
            // The server's user's environment, not root's.
            if (const passwd* pw = ::getpwuid(uid_t(m_uid))) {
                ::setenv("HOME", m_folder.c_str(), 1);
                ::setenv("USER", pw->pw_name, 1);
                ::setenv("LOGNAME", pw->pw_name, 1);
            }
        }
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PgTestServer::run(const Options& options)
{
    m_owner = int(::getpid());
    m_netns = options.netns;
    m_listen = options.listen;
    m_bin = findBinFolder();
    if (m_bin.empty()) {
        fail("initdb and pg_ctl were not found (install the postgresql package, or set VOSKARE_PG_BIN)");
        return false;
    }
    if (::geteuid() == 0) {
        // initdb refuses root: the server runs as an unprivileged user.
        std::string user = envText("VOSKARE_PG_USER");
        const passwd* pw = nullptr;
        for (const std::string& candidate : {user, std::string("postgres"), std::string("nobody")}) {
            if (!candidate.empty() && (pw = ::getpwnam(candidate.c_str())) != nullptr && pw->pw_uid != 0)
                break;
            pw = nullptr;
        }
        if (!pw) {
            fail("running as root, and no unprivileged user to run the server as (set VOSKARE_PG_USER)");
            return false;
        }
        m_uid = int(pw->pw_uid);
        m_gid = int(pw->pw_gid);
    }
    m_role = userName(::geteuid());

    // /tmp rather than TMPDIR when the server runs as another user: it must
    // be able to reach the folder.
    std::string tmp = m_uid >= 0 ? std::string("/tmp") : envText("TMPDIR");
    if (tmp.empty())
        tmp = "/tmp";
    std::string templ = tmp + "/odb-pg-XXXXXX";
    if (!::mkdtemp(templ.data())) {
        fail("cannot make a temporary folder in " + tmp);
        return false;
    }
    m_folder = templ;
    if (m_uid >= 0 && ::chown(m_folder.c_str(), uid_t(m_uid), gid_t(m_gid)) != 0) {
        fail("cannot give " + m_folder + " to the server's user");
        return false;
    }
    m_data = m_folder + "/data";
    const std::string log = m_folder + "/server.log";
    const std::string initLog = m_folder + "/initdb.log";
    if (runAs({m_bin + "/initdb", "-D", m_data, "-U", m_role, "-E", "UTF8", "--locale=C", "--no-sync",
               "--auth-local=peer", "--auth-host=scram-sha-256"},
              initLog) != 0) {
        std::ifstream in(initLog);
        std::stringstream text;
        text << in.rdbuf();
        fail("initdb failed: " + text.str());
        return false;
    }
    m_port = freeLoopbackPort();  // in another namespace any port is free
    if (!options.clientSubnet.empty()) {
        std::ofstream hba(m_data + "/pg_hba.conf", std::ios::app);
        hba << "\nhost all all " << options.clientSubnet << " scram-sha-256\n";
    }
    {
        std::ofstream conf(m_data + "/postgresql.conf", std::ios::app);
        conf << "\nport = " << m_port << "\nunix_socket_directories = '" << m_folder << "'\n"
             << "listen_addresses = '" << m_listen << "'\nmax_connections = 200\nshared_buffers = 128MB\n"
             << "password_encryption = 'scram-sha-256'\n";
        if (!options.durable)
            conf << "fsync = off\nfull_page_writes = off\nsynchronous_commit = off\n";
    }
    if (!startServer())
        return false;

    // The role's password for TCP, kept only in an owner-only file.
    const std::string password = randomHex(18);
    PGconn* c = PQconnectdb(socketLocation("postgres").c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        fail(std::string("cannot connect to the new server: ") + PQerrorMessage(c));
        PQfinish(c);
        return false;
    }
    char* role = PQescapeIdentifier(c, m_role.data(), m_role.size());
    PGresult* r = PQexec(c, ("ALTER ROLE " + std::string(role) + " PASSWORD '" + password + "'").c_str());
    PQfreemem(role);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    PQfinish(c);
    if (!ok) {
        fail("cannot set the role's password");
        return false;
    }
    m_passFile = m_folder + "/pgpass";
    const int fd = ::open(m_passFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        fail("cannot write the password file");
        return false;
    }
    const std::string line = "*:" + std::to_string(m_port) + ":*:" + m_role + ":" + password + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    ::close(fd);
    if (!written) {
        fail("cannot write the password file");
        return false;
    }
    return true;
}

bool PgTestServer::startServer()
{
    const std::string log = m_folder + "/server.log";
    if (runAs({m_bin + "/pg_ctl", "-D", m_data, "-l", log, "-w", "-t", "60", "start"}, m_folder + "/pg_ctl.log") != 0) {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        fail("the server did not start: " + text.str());
        return false;
    }
    m_running = true;
    startWatch();
    return true;
}

// A test program killed by a time limit runs no destructor: a watcher of its
// own session (so that a kill of the test's process group misses it) stops
// the server and removes its folder once the process that started it is
// gone. It runs as the server's user, who owns the folder, and holds none of
// the test's output pipes, which ctest waits on.
void PgTestServer::startWatch()
{
    if (m_watching)
        return;
    const std::string script = "while [ -d /proc/\"$1\" ]; do sleep 1; done; "
                               "\"$2\" -D \"$3\" -m immediate -w stop >/dev/null 2>&1; rm -rf \"$4\"";
    const std::vector<std::string> argv = {"/bin/sh",         "-c",   script,  "odb-pg-watch", std::to_string(m_owner),
                                           m_bin + "/pg_ctl", m_data, m_folder};
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return;
    if (pid == 0) {
        // Only calls that take no lock between the fork and the exec.
        const int nul = ::open("/dev/null", O_RDWR);
        if (nul >= 0) {
            ::dup2(nul, 0);
            ::dup2(nul, 1);
            ::dup2(nul, 2);
        }
        ::setsid();
        if (::fork() != 0)
            ::_exit(0);  // the watcher is nobody's child: no zombie is left
        if (m_uid >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(m_gid)) != 0 || ::setuid(uid_t(m_uid)) != 0))
            ::_exit(126);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    m_watching = true;
}

void PgTestServer::stop()
{
    if (!m_running || int(::getpid()) != m_owner)
        return;
    runAs({m_bin + "/pg_ctl", "-D", m_data, "-m", "fast", "-w", "stop"}, m_folder + "/pg_ctl.log");
    m_running = false;
}

bool PgTestServer::restart()
{
    return startServer();
}

PgTestServer::~PgTestServer()
{
    if (int(::getpid()) != m_owner)
        return;  // a forked child: the server is its parent's
    stop();
    if (!m_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
}

std::string PgTestServer::socketLocation(const std::string& dbname) const
{
    return "host=" + m_folder + " port=" + std::to_string(m_port) + " dbname=" + dbname;
}

std::string PgTestServer::tcpLocation(const std::string& dbname) const
{
    return "host=" + m_listen + " port=" + std::to_string(m_port) + " dbname=" + dbname;
}

std::string PgTestServer::databaseOf(const std::string& location)
{
    const std::size_t at = location.rfind("dbname=");
    return at == std::string::npos ? std::string() : location.substr(at + 7);
}

std::string PgTestServer::freshDatabase(bool tcp)
{
    const std::string name = "odb_" + std::to_string(::getpid()) + "_" + std::to_string(++m_databases);
    PGconn* c = PQconnectdb(socketLocation("postgres").c_str());
    const bool connected = PQstatus(c) == CONNECTION_OK;
    PGresult* r = connected ? PQexec(c, ("CREATE DATABASE " + name + " TEMPLATE template0").c_str()) : nullptr;
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string why = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    if (!ok)
        throw std::runtime_error("cannot make a server database: " + why);
    return tcp ? tcpLocation(name) : socketLocation(name);
}

}  // namespace odb::test
