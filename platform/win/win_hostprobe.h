#pragma once
// Whether a host answers: the background check of the database network asks
// it for each host entry. The host names come from stored entries, so they
// are checked before anything is started: a name that is no host name or
// address is never handed to a program.
//
// PingHostProbe asks the system's ping (Debian's iputils "ping -c 1 -W <s>"),
// started from an argument vector, never through a shell. Tests hand in a
// probe of their own or a fake ping program.

#include <cstdint>
#include <string>

namespace win {

class HostProbe {
public:
    virtual ~HostProbe() = default;
    // True when the host answered within the time.
    virtual bool reachable(const std::string& host, uint32_t timeoutMs) = 0;
    // True when the name service gave the host name an IPv4 address within
    // the time (HostToIPv4 with its bound).
    virtual bool resolves(const std::string& host, uint32_t timeoutMs);
};

// Whether the text is a host name (letters, digits and "-" in labels of at
// most 63 characters joined by ".", at most 253 characters, no label starting
// or ending with "-"), an IPv4 address or an IPv6 address. Nothing that
// begins with "-" passes, so no name is ever read as an option.
bool IsValidHostName(const std::string& host);

class PingHostProbe : public HostProbe {
public:
    // program: the ping program, a path or a name looked up in PATH.
    explicit PingHostProbe(std::wstring program = L"ping");
    // False without starting anything for a name that is not valid; else
    // whether ping ends with 0 (an answer came) within the time plus a
    // second. A ping that does not end in that time is stopped.
    bool reachable(const std::string& host, uint32_t timeoutMs) override;

private:
    std::wstring m_program;
};

}  // namespace win
