#include "engine/password.h"

#include "PError.h"

#include <crypt.h>

#include <cstring>
#include <memory>
#include <new>

namespace odb {

namespace {

constexpr const char* kPrefix = "$y$";

// crypt_rn's work area (32 KB) on the heap, wiped when done: it holds the
// password while a hash is computed.
struct CryptArea {
    CryptArea() : data(new (std::nothrow) crypt_data) {}
    ~CryptArea()
    {
        if (data)
            explicit_bzero(data.get(), sizeof(crypt_data));
    }
    std::unique_ptr<crypt_data> data;
};

}  // namespace

void wipeSecret(std::string& text) noexcept
{
    if (!text.empty())
        explicit_bzero(text.data(), text.size());
    text.clear();
}

std::string hashPassword(const std::string& password)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // No random bytes given: libcrypt takes them from the system.
    if (!crypt_gensalt_rn(kPrefix, 0, nullptr, 0, setting, int(sizeof setting)))
        throw PError(PError::NotSupported, "the system's libcrypt cannot make a password hash");
    CryptArea area;
    if (!area.data)
        throw PError(PError::NoMemory, "no memory to hash a password");
    std::memset(area.data.get(), 0, sizeof(crypt_data));
    const char* hash = crypt_rn(password.c_str(), setting, area.data.get(), int(sizeof(crypt_data)));
    if (!hash || hash[0] == '*')
        throw PError(PError::NotSupported, "the system's libcrypt cannot make a password hash");
    return std::string(hash);
}

bool verifyPassword(const std::string& password, const std::string& hash)
{
    if (hash.compare(0, std::strlen(kPrefix), kPrefix) != 0)
        return false;
    CryptArea area;
    if (!area.data)
        return false;
    std::memset(area.data.get(), 0, sizeof(crypt_data));
    const char* computed = crypt_rn(password.c_str(), hash.c_str(), area.data.get(), int(sizeof(crypt_data)));
    if (!computed || computed[0] == '*' || std::strlen(computed) != hash.size())
        return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < hash.size(); ++i)
        diff |= static_cast<unsigned char>(computed[i] ^ hash[i]);
    return diff == 0;
}

}  // namespace odb
