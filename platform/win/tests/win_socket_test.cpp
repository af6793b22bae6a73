#include "win_socket.h"

#include "win_fake_resolver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

namespace {

using wintest::FakeResolver;

TEST(HostNames, AddressesComeBackAsDottedText)
{
    FakeResolver names;
    names.add("srv1", {10, 0, 1, 25});
    names.add("edge", {255, 0, 9, 0});
    struct Case {
        const wchar_t* host;
        bool found;
        const wchar_t* address;
    };
    const Case cases[] = {
        {L"srv1", true, L"10.0.1.25"},
        {L"edge", true, L"255.0.9.0"},
        {L"unknown", false, L"untouched"},
    };
    for (const Case& c : cases) {
        std::wstring address = L"untouched";
        EXPECT_EQ(win::HostToIPv4(c.host, address), c.found) << c.host;
        EXPECT_EQ(address, c.address) << c.host;
    }
    EXPECT_EQ(names.forward, 3);
}

TEST(HostNames, AnEmptyNameIsNotLookedUp)
{
    FakeResolver names;
    std::wstring address = L"untouched";
    EXPECT_FALSE(win::HostToIPv4(L"", address));
    EXPECT_EQ(address, L"untouched");
    EXPECT_EQ(names.forward, 0);
}

TEST(HostNames, AnAddressComesBackAsItsHostName)
{
    FakeResolver names;
    names.add("gate", {192, 168, 4, 1});
    const uint8_t known[4] = {192, 168, 4, 1};
    const uint8_t unknown[4] = {192, 168, 4, 2};
    std::wstring host = L"untouched";
    EXPECT_TRUE(win::IPv4ToHost(known, host));
    EXPECT_EQ(host, L"gate");
    host = L"untouched";
    EXPECT_FALSE(win::IPv4ToHost(unknown, host));
    EXPECT_EQ(host, L"untouched");
    EXPECT_EQ(names.reverse, 2);
}

TEST(HostNames, TheResolverBeforeIsPutBack)
{
    FakeResolver outer;
    outer.add("a", {1, 2, 3, 4});
    {
        FakeResolver inner;
        std::wstring address;
        EXPECT_FALSE(win::HostToIPv4(L"a", address)) << "the inner table answers";
        EXPECT_EQ(inner.forward, 1);
    }
    std::wstring address;
    EXPECT_TRUE(win::HostToIPv4(L"a", address));
    EXPECT_EQ(address, L"1.2.3.4");
    EXPECT_EQ(outer.forward, 1);
}

// A name service that keeps every look-up waiting until it is let go (at
// the latest after ten seconds), as one without a reachable name server
// does. It lives as long as the process: a look-up that was given up on
// still asks it.
class StuckResolver : public win::HostResolver {
public:
    bool addressOf(const std::string&, uint8_t address[4]) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        released.wait_for(lock, std::chrono::seconds(10), [this] { return letGo; });
        answered = true;
        const uint8_t answer[4] = {10, 9, 8, 7};
        std::memcpy(address, answer, 4);
        return true;
    }
    bool nameOf(const uint8_t[4], std::string&) override { return false; }
    void hold()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        answered = false;
        letGo = false;
    }
    void release()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        letGo = true;
        released.notify_all();
    }
    bool hasAnswered()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return answered;
    }

private:
    std::mutex mutex;
    std::condition_variable released;
    bool answered = false;
    bool letGo = false;
};

TEST(HostNames, ABoundedLookUpGivesUpOnANameServiceThatDoesNotAnswer)
{
    static StuckResolver& stuck = *new StuckResolver;
    stuck.hold();
    win::HostResolver* before = win::SetHostResolver(&stuck);
    std::wstring address = L"untouched";
    EXPECT_FALSE(win::HostToIPv4(L"srv1", address, 50));
    EXPECT_EQ(address, L"untouched");
    EXPECT_FALSE(stuck.hasAnswered()) << "the call came back before the name service answered";
    stuck.release();
    win::SetHostResolver(before);
}

TEST(HostNames, ABoundedLookUpAnswersAsTheUnboundedOne)
{
    FakeResolver names;
    names.add("srv1", {10, 0, 1, 25});
    std::wstring address = L"untouched";
    EXPECT_TRUE(win::HostToIPv4(L"srv1", address, 5000));
    EXPECT_EQ(address, L"10.0.1.25");
    address = L"untouched";
    EXPECT_FALSE(win::HostToIPv4(L"unknown", address, 5000));
    EXPECT_FALSE(win::HostToIPv4(L"", address, 5000));
    EXPECT_EQ(address, L"untouched");
    EXPECT_EQ(names.forward, 2) << "an empty name is not looked up";
}

// The system's resolver reads a name that is an address itself without any
// name service.
TEST(HostNames, TheSystemResolverTakesAnAddressAsItIs)
{
    ASSERT_EQ(win::SetHostResolver(nullptr), nullptr) << "no other resolver is in";
    std::wstring address;
    ASSERT_TRUE(win::HostToIPv4(L"127.0.0.1", address));
    EXPECT_EQ(address, L"127.0.0.1");
}

}  // namespace
