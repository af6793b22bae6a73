#pragma once
// Host names and IPv4 addresses, as the system asks WinSock for them
// (gethostbyname, gethostbyaddr). No start-up or clean-up is needed here.

#include <cstdint>
#include <string>
#include <string_view>

namespace win {

// The first IPv4 address of a host as dotted text ("10.0.1.25"); false when
// the name cannot be resolved to one.
bool HostToIPv4(std::wstring_view host, std::wstring& address);
// The same, waiting at most timeoutMs for the name service: false, with
// address untouched, when no answer came in that time. The look-up goes on
// by itself and its late answer is dropped (a resolver with no name server
// to reach waits several seconds a try, and nothing can cut it short).
bool HostToIPv4(std::wstring_view host, std::wstring& address, uint32_t timeoutMs);
// The name of the host at an IPv4 address (four bytes in order); false when
// the address has no name.
bool IPv4ToHost(const uint8_t address[4], std::wstring& host);

// The name service the two calls above ask: the system's resolver unless
// another one is put in (tests answer from a table of their own, so that
// they need no network). Names are in the ANSI code page.
class HostResolver {
public:
    virtual ~HostResolver() = default;
    // The first IPv4 address of name; false when it has none.
    virtual bool addressOf(const std::string& name, uint8_t address[4]) = 0;
    // The name of the host at address; false when it has none.
    virtual bool nameOf(const uint8_t address[4], std::string& name) = 0;
};

// Puts resolver in for every later call (null: the system's resolver again);
// returns the one it replaces (null for the system's). The caller keeps the
// resolver alive while it is in, and for as long as a bounded look-up that
// ran out of time may still be asking it.
HostResolver* SetHostResolver(HostResolver* resolver);

}  // namespace win
