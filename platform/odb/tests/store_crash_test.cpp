// A writer killed at a random moment: what it committed is all there, what it
// did not commit is not there at all, and the file stays sound. The random
// pauses follow from a seed that every failure names; VOSKARE_TEST_SEED=<seed>
// runs the same pauses again (where the child then stands still depends on
// the machine's timing as well).

#include "engine/store.h"

#include "PError.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace odb;
using odb::test::forkChild;
using odb::test::seedTrace;
using odb::test::TempDir;
using odb::test::testSeed;

namespace {

constexpr uint16_t kCrashDbid = 77;
constexpr uint64_t kRowsPerBatch = 400;

// Row i of batch t: recognisable, and of varying length so that rows spread
// over pages differently in each batch.
std::string batchData(uint32_t batch, uint64_t i)
{
    std::string d = "batch " + std::to_string(batch) + " row " + std::to_string(i) + " ";
    d.append(500 + (batch * 131 + i * 17) % 2500, char('A' + batch % 26));
    return d;
}

Loid batchLoid(uint32_t batch, uint64_t i)
{
    return makeLoid(kCrashDbid, uint64_t(batch) * kRowsPerBatch + i + 1);
}

// Reads 4-byte numbers from fd until end of file (or, with wantOne, one
// number). A child that sends nothing for a minute counts as stuck: the read
// ends with what came, and the caller kills the child.
std::vector<uint32_t> readNumbers(int fd, bool wantOne)
{
    std::vector<uint32_t> numbers;
    uint32_t value;
    size_t have = 0;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 60000) <= 0) {
            ADD_FAILURE() << "the child sent nothing for a minute";
            break;
        }
        const ssize_t n = ::read(fd, reinterpret_cast<char*>(&value) + have, sizeof(value) - have);
        if (n <= 0)
            break;
        have += size_t(n);
        if (have == sizeof(value)) {
            numbers.push_back(value);
            have = 0;
            if (wantOne)
                break;
        }
    }
    return numbers;
}

// Starts a child that runs body(writeFd) until killed; returns its pid and the
// read end of its report pipe.
std::pair<pid_t, int> startReporter(const std::function<void(int)>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {-1, -1};
    const pid_t pid = forkChild([&] {
        ::close(fds[0]);
        body(fds[1]);
        return 0;
    });
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Kills the child after a random pause, once it has reported once.
std::vector<uint32_t> killAtRandom(pid_t pid, int fd, std::mt19937& rng)
{
    std::vector<uint32_t> reported = readNumbers(fd, true);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (uint32_t n : readNumbers(fd, false))
        reported.push_back(n);
    ::close(fd);
    return reported;
}

TEST(StoreCrash, AKilledWriterLeavesEveryBatchWholeOrAbsent)
{
    TempDir dir;
    Store::create(dir.path(), "plant", kCrashDbid);
    const unsigned seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    std::mt19937 rng(seed);

    uint32_t nextBatch = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const uint32_t start = nextBatch;
        auto [pid, fd] = startReporter([&](int out) {
            auto s = Store::open(dir.path(), "plant");
            for (uint32_t batch = start;; ++batch) {
                auto w = s->beginWrite();
                for (uint64_t i = 0; i < kRowsPerBatch; ++i) {
                    const std::string d = batchData(batch, i);
                    w.put(batchLoid(batch, i), int32_t(batch), d.data(), d.size());
                }
                w.commit();
                if (::write(out, &batch, sizeof(batch)) != ssize_t(sizeof(batch)))
                    return;
            }
        });
        ASSERT_GT(pid, 0);
        const std::vector<uint32_t> committed = killAtRandom(pid, fd, rng);
        ASSERT_FALSE(committed.empty());

        auto s = Store::open(dir.path(), "plant");
        s->checkIntegrity();
        std::map<int32_t, uint64_t> rowsOfBatch;
        int wrongRows = 0;
        s->rawReadAll([&](Loid loid, int32_t cls, const void* data, size_t size) {
            const uint32_t batch = uint32_t(cls);
            const uint64_t i = loidNumber(loid) - 1 - uint64_t(batch) * kRowsPerBatch;
            if (i >= kRowsPerBatch || std::string(static_cast<const char*>(data), size) != batchData(batch, i))
                ++wrongRows;
            ++rowsOfBatch[cls];
        });
        EXPECT_EQ(wrongRows, 0);
        ASSERT_FALSE(rowsOfBatch.empty());
        // Batches are whole, follow each other without a hole, and include
        // every batch the child saw committed.
        int32_t expect = 0;
        for (const auto& [batch, rows] : rowsOfBatch) {
            EXPECT_EQ(batch, expect++);
            EXPECT_EQ(rows, kRowsPerBatch) << "batch " << batch;
        }
        for (uint32_t batch : committed)
            EXPECT_TRUE(rowsOfBatch.count(int32_t(batch))) << "committed batch " << batch << " is lost";
        nextBatch = uint32_t(rowsOfBatch.rbegin()->first) + 1;
    }
}

TEST(StoreCrash, AKilledProcessNeverHasItsObjectNumbersHandedOutAgain)
{
    TempDir dir;
    Store::create(dir.path(), "plant", kCrashDbid);
    const unsigned seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    std::mt19937 rng(seed);

    for (int round = 0; round < 3; ++round) {
        auto [pid, fd] = startReporter([&](int out) {
            auto s = Store::open(dir.path(), "plant");
            for (;;) {
                const uint32_t first = uint32_t(loidNumber(s->reserveLoids(1024)));
                if (::write(out, &first, sizeof(first)) != ssize_t(sizeof(first)))
                    return;
            }
        });
        ASSERT_GT(pid, 0);
        const std::vector<uint32_t> reserved = killAtRandom(pid, fd, rng);
        ASSERT_FALSE(reserved.empty());
        auto s = Store::open(dir.path(), "plant");
        const uint64_t next = loidNumber(s->reserveLoids(1));
        for (uint32_t first : reserved)
            EXPECT_GE(next, uint64_t(first) + 1024);
        s->checkIntegrity();
    }
}

// The seed comes from VOSKARE_TEST_SEED when it is set; what is no seed
// fails the test instead of quietly running with another one.
TEST(StoreCrash, TheSeedOfAReplayComesFromTheEnvironment)
{
    const char* before = std::getenv("VOSKARE_TEST_SEED");
    const std::string saved = before ? before : "";
    struct Case {
        const char* text;
        bool valid;
        unsigned seed;
    };
    const Case cases[] = {
        {"42", true, 42},         {"4294967295", true, 4294967295u},
        {"4294967296", false, 0}, {"-1", false, 0},
        {"12ab", false, 0},       {" 7", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ::setenv("VOSKARE_TEST_SEED", c.text, 1);
        if (c.valid)
            EXPECT_EQ(testSeed(), c.seed);
        else
            EXPECT_THROW(testSeed(), std::invalid_argument);
    }
    ::unsetenv("VOSKARE_TEST_SEED");
    EXPECT_NO_THROW(testSeed()) << "unset: a fresh seed";
    if (before)
        ::setenv("VOSKARE_TEST_SEED", saved.c_str(), 1);
}

}  // namespace
