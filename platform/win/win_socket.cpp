#include "win_socket.h"

#include "win_codepage.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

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
    // Never destroyed: a bounded look-up that ran out of time may still be
    // asking it while the program ends.
    static SystemResolver& system = *new SystemResolver;
    HostResolver* chosen = g_resolver.load();
    return chosen ? *chosen : system;
}

std::wstring dottedText(const uint8_t b[4])
{
    return std::to_wstring(b[0]) + L"." + std::to_wstring(b[1]) + L"." + std::to_wstring(b[2]) + L"." +
           std::to_wstring(b[3]);
}

// What a bounded look-up hands back from its thread.
struct PendingAnswer {
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    bool found = false;
    uint8_t address[4] = {};
};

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
    address = dottedText(b);
    return true;
}

bool HostToIPv4(std::wstring_view host, std::wstring& address, uint32_t timeoutMs)
{
    const std::string name = wideToAnsi(std::wstring(host));
    if (name.empty())
        return false;
    // The look-up runs on a thread of its own, which owns its share of the
    // answer: a caller that stops waiting leaves it to end by itself.
    auto pending = std::make_shared<PendingAnswer>();
    HostResolver* asked = &resolver();
    try {
        std::thread([pending, asked, name] {
            uint8_t b[4] = {};
            const bool found = asked->addressOf(name, b);
            const std::lock_guard<std::mutex> lock(pending->mutex);
            pending->found = found;
            std::memcpy(pending->address, b, 4);
            pending->answered = true;
            pending->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return false;  // no thread to be had: no answer either
    }
    std::unique_lock<std::mutex> lock(pending->mutex);
    if (!pending->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return pending->answered; }) ||
        !pending->found)
        return false;
    address = dottedText(pending->address);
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
