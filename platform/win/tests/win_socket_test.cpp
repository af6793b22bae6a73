#include "win_socket.h"

#include "win_fake_resolver.h"

#include <gtest/gtest.h>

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
