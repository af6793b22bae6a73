#include "win_guid.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <sys/random.h>

namespace win {

namespace {
void fillRandom(unsigned char* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        ssize_t got = getrandom(bytes + done, count - done, 0);
        if (got > 0) {
            done += static_cast<size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // No kernel source: fall back on the library's device, which still
        // keeps ids apart across processes.
        std::random_device device;
        for (; done < count; ++done)
            bytes[done] = static_cast<unsigned char>(device());
    }
}
}  // namespace

Guid CreateGuid()
{
    unsigned char b[16];
    fillRandom(b, sizeof b);
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    Guid g;
    g.data1 = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    g.data2 = static_cast<uint16_t>((b[4] << 8) | b[5]);
    g.data3 = static_cast<uint16_t>((b[6] << 8) | b[7]);
    for (int i = 0; i < 8; ++i)
        g.data4[i] = b[8 + i];
    return g;
}

std::wstring GuidToString(const Guid& g)
{
    wchar_t text[40];
    std::swprintf(text, 40, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, unsigned(g.data2),
                  unsigned(g.data3), unsigned(g.data4[0]), unsigned(g.data4[1]), unsigned(g.data4[2]),
                  unsigned(g.data4[3]), unsigned(g.data4[4]), unsigned(g.data4[5]), unsigned(g.data4[6]),
                  unsigned(g.data4[7]));
    return text;
}

std::wstring NewGuidString()
{
    return GuidToString(CreateGuid());
}

}  // namespace win
