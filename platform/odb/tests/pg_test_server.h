#pragma once
// A throwaway PostgreSQL server for the tests and benchmarks of the server
// back end: initdb and pg_ctl into a fresh temporary folder, the Unix socket
// in that folder, TCP on a free loopback port, stopped and deleted when the
// process that started it ends.
//
// initdb refuses to run as root. Run as root (CI), the server runs as an
// unprivileged system user: VOSKARE_PG_USER when set, else "postgres" (the
// Debian package's), else "nobody"; the temporary folder is given to that
// user. The server's superuser role is named like the user running the tests,
// so that peer authentication over the socket lets it in; TCP connections
// use SCRAM with a random password kept in an owner-only password file
// (passFile(), for PGPASSFILE). Nothing is left behind, even when the
// process is killed: a watcher stops the server and removes its folder then.
//
// The programs come from VOSKARE_PG_BIN, else `pg_config --bindir`, else the
// newest /usr/lib/postgresql/<version>/bin, else PATH.
//
// When no server can be started, available() is false and why() says why.
// With VOSKARE_REQUIRE_PG set (what .ci/run does), tests must treat that as a
// failure, not a skip: requireOrSkip() does both.

#include <memory>
#include <string>
#include <vector>

// In a test or its SetUp: skips it when no server can be started, with the
// reason, or fails it when a server is required (CI).
#define ODB_NEED_PG_SERVER()                                                                                           \
    do {                                                                                                               \
        auto& pgServer_ = ::odb::test::PgTestServer::shared();                                                         \
        if (!pgServer_.available()) {                                                                                  \
            if (::odb::test::PgTestServer::required())                                                                 \
                FAIL() << "no PostgreSQL server could be started: " << pgServer_.why();                                \
            GTEST_SKIP() << "no PostgreSQL server could be started (server tests skipped): " << pgServer_.why();       \
        }                                                                                                              \
    } while (0)

namespace odb::test {

class PgTestServer {
public:
    struct Options {
        bool durable = false;  // fsync on (benchmarks); off for tests
        // Another machine: the network namespace (its /run/netns/ file) the
        // server runs in, and the address it listens on there (clients of
        // that subnet may log in by SCRAM).
        std::string netns;
        std::string listen = "127.0.0.1";
        std::string clientSubnet;
    };

    // The server of this process, started on first use.
    static PgTestServer& shared();
    // A server of its own (the caller owns it).
    static std::unique_ptr<PgTestServer> start(const Options& options);

    ~PgTestServer();
    PgTestServer(const PgTestServer&) = delete;
    PgTestServer& operator=(const PgTestServer&) = delete;

    bool available() const { return m_running; }
    const std::string& why() const { return m_why; }

    // A new, empty server database; returns the location text of it over
    // the Unix socket, or over TCP on 127.0.0.1.
    std::string freshDatabase(bool tcp = false);
    std::string socketLocation(const std::string& dbname) const;
    std::string tcpLocation(const std::string& dbname) const;
    // The database name of a location freshDatabase gave.
    static std::string databaseOf(const std::string& location);
    // The owner-only password file for TCP connections.
    const std::string& passFile() const { return m_passFile; }
    const std::string& folder() const { return m_folder; }
    int port() const { return m_port; }

    // Stops the server now (a "server restart" test starts it again).
    void stop();
    // Starts it again after stop().
    bool restart();

    // Whether a missing server is a failure (VOSKARE_REQUIRE_PG is set).
    static bool required();

private:
    PgTestServer() = default;
    bool run(const Options& options);
    bool startServer();
    void startWatch();
    int runAs(const std::vector<std::string>& argv, const std::string& output);
    void fail(const std::string& why);

    std::string m_bin;
    std::string m_folder;
    std::string m_data;
    std::string m_passFile;
    std::string m_role;
    std::string m_netns;
    std::string m_listen;
    int m_port = 0;
    int m_uid = -1, m_gid = -1;  // the server's user when run as root
    int m_owner = 0;             // the process that started it
    bool m_running = false;
    bool m_watching = false;
    std::string m_why;
    int m_databases = 0;
};

}  // namespace odb::test
