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
// The name of the host at an IPv4 address (four bytes in order); false when
// the address has no name.
bool IPv4ToHost(const uint8_t address[4], std::wstring& host);

}  // namespace win
