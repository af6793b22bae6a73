#include "win_socket.h"

#include "win_codepage.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>

namespace win {

namespace {

class SystemResolver : public HostResolver {
public:
    bool addressOf(const std::string& name, uint8_t address[4]) override
    {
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
            std::memcpy(address, &in->sin_addr.s_addr, 4);
            ok = true;
            break;
        }
        ::freeaddrinfo(found);
        return ok;
    }

    bool nameOf(const uint8_t address[4], std::string& name) override
    {
        sockaddr_in in = {};
        in.sin_family = AF_INET;
        std::memcpy(&in.sin_addr.s_addr, address, 4);
        char text[NI_MAXHOST] = "";
        if (::getnameinfo(reinterpret_cast<const sockaddr*>(&in), sizeof in, text, sizeof text, nullptr, 0,
                          NI_NAMEREQD) != 0)
            return false;
        name = text;
        return true;
    }
};

std::atomic<HostResolver*> g_resolver{nullptr};

HostResolver& resolver()
{
    static SystemResolver system;
    HostResolver* chosen = g_resolver.load();
    return chosen ? *chosen : system;
}

}  // namespace

HostResolver* SetHostResolver(HostResolver* resolver)
{
    return g_resolver.exchange(resolver);
}

bool HostToIPv4(std::wstring_view host, std::wstring& address)
{
    const std::string name = wideToAnsi(std::wstring(host));
    if (name.empty())
        return false;
    uint8_t b[4] = {};
    if (!resolver().addressOf(name, b))
        return false;
    address = std::to_wstring(b[0]) + L"." + std::to_wstring(b[1]) + L"." + std::to_wstring(b[2]) + L"." +
              std::to_wstring(b[3]);
    return true;
}

bool IPv4ToHost(const uint8_t address[4], std::wstring& host)
{
    std::string name;
    if (!resolver().nameOf(address, name))
        return false;
    host = ansiToWide(name);
    return true;
}

}  // namespace win
