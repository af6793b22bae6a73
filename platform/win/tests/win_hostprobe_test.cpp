// The host probe: which names are handed to ping at all, and what a fake
// ping program receives and answers.

#include "win_hostprobe.h"

#include "win_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

using wintest::readBytes;
using wintest::TempDir;
using wintest::writeBytes;

TEST(HostProbe, OnlyHostNamesAndAddressesAreValid)
{
    struct Case {
        const char* host;
        bool valid;
    };
    const Case cases[] = {
        {"srv1", true},         {"db-host.plant.example", true},
        {"192.168.10.4", true}, {"::1", true},
        {"fe80::1:2", true},    {"", false},
        {"-c9", false},         {"host name", false},
        {"host;reboot", false}, {"$(id)", false},
        {"host-", false},       {"a..b", false},
        {".host", false},       {"h\xc3\xb6st", false},
        {"x\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::IsValidHostName(c.host), c.valid) << c.host;
    EXPECT_FALSE(win::IsValidHostName(std::string(64, 'a')));
    EXPECT_TRUE(win::IsValidHostName(std::string(63, 'a').append(".b")));
    EXPECT_FALSE(win::IsValidHostName(std::string(254, 'a')));
}

// A fake ping: writes its arguments to a file and answers by the host name.
class FakePing : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeBytes(dir.file("ping"), "#!/bin/sh\n"
                                     "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                                         dir.file("calls.log") +
                                         "'\n"
                                         "echo -- >> '" +
                                         dir.file("calls.log") +
                                         "'\n"
                                         "case \"$5\" in up*) exit 0;; slow*) sleep 30;; *) exit 1;; esac\n");
        ::chmod(dir.file("ping").c_str(), 0755);
    }
    std::string calls() const { return readBytes(dir.file("calls.log")); }
    TempDir dir;
};

TEST_F(FakePing, PingIsStartedByArgumentVectorWithTheTimeInSeconds)
{
    win::PingHostProbe probe(TempDir::widen(dir.file("ping")));
    EXPECT_TRUE(probe.reachable("up.plant", 1500));
    EXPECT_FALSE(probe.reachable("down.plant", 200));
    EXPECT_EQ(calls(), "-c\n1\n-W\n2\nup.plant\n--\n-c\n1\n-W\n1\ndown.plant\n--\n");
}

TEST_F(FakePing, AnInvalidNameStartsNothing)
{
    win::PingHostProbe probe(TempDir::widen(dir.file("ping")));
    EXPECT_FALSE(probe.reachable("up;touch x", 1000));
    EXPECT_FALSE(probe.reachable("-up", 1000));
    EXPECT_EQ(calls(), "");
}

TEST_F(FakePing, APingThatDoesNotEndIsStopped)
{
    win::PingHostProbe probe(TempDir::widen(dir.file("ping")));
    EXPECT_FALSE(probe.reachable("slow.plant", 500));
}

TEST(HostProbe, AMissingPingProgramMeansNotReachable)
{
    win::PingHostProbe probe(L"/nonexistent/ping");
    EXPECT_FALSE(probe.reachable("srv1", 100));
}

}  // namespace
