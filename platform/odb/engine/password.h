#pragma once
// Password hashes for the users of a database: yescrypt through libcrypt,
// with a fresh random salt per hash ("$y$..."). Only the hash is stored;
// a password is never written anywhere.

#include <string>

namespace odb {

// The salted hash of a password. Raises PError (NoMemory, or NotSupported
// when the system's libcrypt cannot make a yescrypt hash).
std::string hashPassword(const std::string& password);

// Whether the password matches the hash (a comparison that takes the same
// time wherever the first difference lies). False for anything that is not
// a hash of ours.
bool verifyPassword(const std::string& password, const std::string& hash);

// Overwrites the bytes of a text that held a secret, then empties it.
void wipeSecret(std::string& text) noexcept;

}  // namespace odb
