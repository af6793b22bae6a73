#include "engine/node.h"

#include "PError.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>

namespace odb {

namespace {

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// This machine's names and addresses (lower case, addresses in their
// canonical text form).
std::set<std::string> localIdentities(std::string& bareHost)
{
    std::set<std::string> names = {"localhost", "localhost.localdomain", "ip6-localhost"};
    bareHost.clear();
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0 && host[0]) {
        const std::string full = lower(host);
        names.insert(full);
        names.insert(full.substr(0, full.find('.')));
        if (full.find('.') == std::string::npos)
            bareHost = full;
    }
    if (const char* computer = std::getenv("COMPUTERNAME"); computer && *computer)
        names.insert(lower(computer));
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (const ifaddrs* i = list; i; i = i->ifa_next) {
            if (!i->ifa_addr)
                continue;
            char text[INET6_ADDRSTRLEN] = {};
            if (i->ifa_addr->sa_family == AF_INET) {
                const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
                if (::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text))
                    names.insert(text);
            } else if (i->ifa_addr->sa_family == AF_INET6) {
                const auto* a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
                if (::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text))
                    names.insert(text);
            }
        }
        ::freeifaddrs(list);
    }
    return names;
}

// An address literal in its canonical text form, with loopback marked; empty
// when node is no address.
std::string canonicalAddress(const std::string& node, bool& loopback)
{
    loopback = false;
    in_addr v4;
    in6_addr v6;
    char text[INET6_ADDRSTRLEN] = {};
    if (::inet_pton(AF_INET, node.c_str(), &v4) == 1) {
        loopback = (ntohl(v4.s_addr) >> 24) == 127;
        return ::inet_ntop(AF_INET, &v4, text, sizeof text) ? text : "";
    }
    std::string bare = node;
    if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']')
        bare = bare.substr(1, bare.size() - 2);
    if (::inet_pton(AF_INET6, bare.c_str(), &v6) == 1) {
        loopback = IN6_IS_ADDR_LOOPBACK(&v6);
        return ::inet_ntop(AF_INET6, &v6, text, sizeof text) ? text : "";
    }
    return "";
}

// What this machine answers to.
struct Identities {
    std::set<std::string> names;
    std::string bareHost;  // the host name when it has no domain of its own
};

bool knownHere(const Identities& here, const std::string& node, const std::string& address)
{
    if (here.names.count(node) || (!address.empty() && here.names.count(address)))
        return true;
    // "host.domain" for a machine that knows itself as "host" alone.
    const std::size_t dot = node.find('.');
    return address.empty() && !here.bareHost.empty() && dot != std::string::npos &&
           node.compare(0, dot, here.bareHost) == 0 && dot == here.bareHost.size();
}

}  // namespace

std::string nodeOfName(const std::string& name)
{
    const std::size_t at = name.find('@');
    return at == std::string::npos ? std::string() : name.substr(at + 1);
}

bool isLocalNode(const std::string& node)
{
    if (node.empty())
        return true;
    const std::string wanted = lower(node);
    bool loopback = false;
    const std::string address = canonicalAddress(wanted, loopback);
    if (loopback)
        return true;
    // The names are learnt once; a miss learns them again (a host may be
    // renamed, an interface may come up), and a miss is rare: it refuses.
    // Never destroyed: sessions that static objects end at exit still ask.
    static std::mutex& mutex = *new std::mutex;
    static Identities& here = *new Identities;
    std::lock_guard<std::mutex> lock(mutex);
    if (!here.names.empty() && knownHere(here, wanted, address))
        return true;
    here.names = localIdentities(here.bareHost);
    return knownHere(here, wanted, address);
}

void requireLocalNode(const std::string& name)
{
    const std::string node = nodeOfName(name);
    if (!isLocalNode(node))
        throw PError(PError::NoSuchDatabase,
                     "database " + name + " is not served here: " + node +
                         " is not this machine, and no server store holds databases of other machines");
}

}  // namespace odb
