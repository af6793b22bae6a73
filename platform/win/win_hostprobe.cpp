// The host probe over the system's ping.

#include "win_hostprobe.h"

#include "win_codepage.h"
#include "win_process.h"
#include "win_socket.h"

#include <arpa/inet.h>

#include <cctype>

namespace win {

bool IsValidHostName(const std::string& host)
{
    if (host.empty() || host.size() > 253)
        return false;
    unsigned char address[16];
    if (inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1)
        return true;
    std::size_t labelLength = 0;
    char previous = '.';
    for (char c : host) {
        if (c == '.') {
            if (labelLength == 0 || previous == '-')
                return false;
            labelLength = 0;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
            if (c == '-' && labelLength == 0)
                return false;
            if (++labelLength > 63)
                return false;
        } else {
            return false;
        }
        previous = c;
    }
    return labelLength > 0 && previous != '-';
}

bool HostProbe::resolves(const std::string& host, uint32_t timeoutMs)
{
    std::wstring address;
    return HostToIPv4(ansiToWide(host), address, timeoutMs);
}

PingHostProbe::PingHostProbe(std::wstring program) : m_program(std::move(program)) {}

bool PingHostProbe::reachable(const std::string& host, uint32_t timeoutMs)
{
    if (!IsValidHostName(host))
        return false;
    // ping waits whole seconds; at least one.
    const uint32_t seconds = timeoutMs < 1000 ? 1 : (timeoutMs + 999) / 1000;
    Process ping;
    ProcessOptions options;
    options.captureOutput = true;
    options.captureErrors = true;
    options.environment = MinimalEnvironment();
    const std::wstring wideHost(host.begin(), host.end());  // ASCII, checked above
    if (!ping.Start({m_program, L"-c", L"1", L"-W", std::to_wstring(seconds), wideHost}, options))
        return false;
    if (!ping.Wait(seconds * 1000 + 1000)) {
        ping.Kill();
        ping.Wait(1000);
        return false;
    }
    return ping.ExitCode() == 0;
}

}  // namespace win
