#include "win_socket.h"

#include "win_codepage.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace win {

bool HostToIPv4(std::wstring_view host, std::wstring& address)
{
    const std::string name = wideToAnsi(std::wstring(host));
    if (name.empty())
        return false;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    bool ok = false;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr)
            continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        const auto* b = reinterpret_cast<const uint8_t*>(&in->sin_addr.s_addr);
        address = std::to_wstring(b[0]) + L"." + std::to_wstring(b[1]) + L"." + std::to_wstring(b[2]) + L"." +
                  std::to_wstring(b[3]);
        ok = true;
        break;
    }
    ::freeaddrinfo(found);
    return ok;
}

bool IPv4ToHost(const uint8_t address[4], std::wstring& host)
{
    sockaddr_in in = {};
    in.sin_family = AF_INET;
    std::memcpy(&in.sin_addr.s_addr, address, 4);
    char name[NI_MAXHOST] = "";
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&in), sizeof in, name, sizeof name, nullptr, 0,
                      NI_NAMEREQD) != 0)
        return false;
    host = ansiToWide(name);
    return true;
}

}  // namespace win
