#pragma once
// A name service of the tests' own: it answers from a table of host names and
// IPv4 addresses, counts what it is asked, and is in for the resolver calls
// of platform/win (HostToIPv4, IPv4ToHost) while it lives. Tests that look
// names up use it, so that they need no network and no hosts file.

#include "win_socket.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace wintest {

class FakeResolver : public win::HostResolver {
public:
    using Address = std::array<uint8_t, 4>;

    FakeResolver() : m_before(win::SetHostResolver(this)) {}
    ~FakeResolver() override { win::SetHostResolver(m_before); }
    FakeResolver(const FakeResolver&) = delete;
    FakeResolver& operator=(const FakeResolver&) = delete;

    // name resolves to address, and address back to name.
    void add(const std::string& name, Address address)
    {
        m_addresses[name] = address;
        m_names[address] = name;
    }

    bool addressOf(const std::string& name, uint8_t address[4]) override
    {
        ++forward;
        const auto it = m_addresses.find(name);
        if (it == m_addresses.end())
            return false;
        for (int i = 0; i < 4; ++i)
            address[i] = it->second[i];
        return true;
    }

    bool nameOf(const uint8_t address[4], std::string& name) override
    {
        ++reverse;
        const auto it = m_names.find(Address{address[0], address[1], address[2], address[3]});
        if (it == m_names.end())
            return false;
        name = it->second;
        return true;
    }

    // The look-ups asked so far: names to addresses, addresses to names.
    int forward = 0;
    int reverse = 0;

private:
    win::HostResolver* m_before;
    std::map<std::string, Address> m_addresses;
    std::map<Address, std::string> m_names;
};

}  // namespace wintest
