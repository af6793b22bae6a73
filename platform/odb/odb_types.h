#pragma once
// Scalar types, identities, lock modes and operators of the object database binding.

#include <cstdint>
#include <string>

typedef char o_1b;
typedef unsigned char o_u1b;
typedef int16_t o_2b;
typedef uint16_t o_u2b;
typedef int32_t o_4b;
typedef uint32_t o_u4b;
typedef int64_t o_8b;
typedef uint64_t o_u8b;
typedef double o_double;
typedef void* o_ptr;
typedef int o_bool;
typedef int o_err;
typedef const char* o_dbname;

// A LOID or a transaction id as two 32-bit words: word[0] is the low half.
struct o_uid {
    uint32_t word[2] = {0, 0};
};

// Lock modes, weakest first.
enum o_lockmode : int {
    NOLOCK = 0,
    RLOCK = 1,  // read
    ULOCK = 2,  // update: readers may still read, no second updater
    WLOCK = 3,  // write
};

// Comparison operators of query terms.
enum o_opertype : int {
    O_EQ = 0,
    O_NE = 1,
    O_LT = 2,
    O_LE = 3,
    O_GT = 4,
    O_GE = 5,
    O_MATCH = 6,      // pattern match: * any run, ? one character, [...] a set
    O_NOT_MATCH = 7,  // negated pattern match
};

namespace odb {

// A logical object id: the database id in the upper 16 bits, the object
// number within that database in the lower 48. 0 is the null link.
using Loid = uint64_t;

constexpr int kLoidDbShift = 48;
constexpr uint64_t kLoidNumberMask = (uint64_t(1) << kLoidDbShift) - 1;

constexpr Loid makeLoid(uint16_t dbid, uint64_t number)
{
    return (uint64_t(dbid) << kLoidDbShift) | (number & kLoidNumberMask);
}
constexpr uint16_t loidDbid(Loid loid)
{
    return uint16_t(loid >> kLoidDbShift);
}
constexpr uint64_t loidNumber(Loid loid)
{
    return loid & kLoidNumberMask;
}

inline o_uid toUid(Loid loid)
{
    o_uid u;
    u.word[0] = uint32_t(loid);
    u.word[1] = uint32_t(loid >> 32);
    return u;
}
inline Loid fromUid(const o_uid& u)
{
    return (uint64_t(u.word[1]) << 32) | u.word[0];
}

// The dotted text of a LOID in reports: database id, high and low words of
// the object number.
inline std::string loidText(Loid loid)
{
    const uint64_t number = loidNumber(loid);
    return std::to_string(loidDbid(loid)) + "." + std::to_string(number >> 32) + "." + std::to_string(uint32_t(number));
}

}  // namespace odb
