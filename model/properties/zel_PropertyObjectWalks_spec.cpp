// The walks of property objects chosen by words: the link kinds named by keywords, the object spec (direction,
// link kinds and type codes) and the sort by identity of what a walk by spec found.

#include "zel_PropertyObject.h"
#include "zel_PropertyObjectWalks_detail.h"

#include "PDOM.h"
#include "engine/work_pool.h"
#include "ow_TypeManager.h"
#include "ow_WorkingArray.h"
#include "vc_Collection.h"
#include "vc_SaveRestore.h"
#include "vc_Text.h"
#include "vc_ValueCollection.h"
#include "zel_TokenString.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ObjectList = vc_Collection<zel_PropertyObject>;

using ow_model::WorkingArray;

constexpr unsigned kDigitBits = 11;
constexpr std::size_t kBuckets = std::size_t(1) << kDigitBits;
constexpr unsigned kMaxDigits = (sizeof(std::uintptr_t) * 8 + kDigitBits - 1) / kDigitBits;

// The digits of a radix sort on the bits in which keys differ (differing: the or of each key xor one of them):
// the lowest of those bits, and how many digits of kDigitBits cover them.
struct Digits {
    unsigned low = 0;
    unsigned count = 0;

    explicit Digits(std::uintptr_t differing)
    {
        if (!differing)
            return;
        low = unsigned(__builtin_ctzll(differing));
        const unsigned high = unsigned(sizeof(unsigned long long) * 8 - __builtin_clzll(differing));
        count = std::min((high - low + kDigitBits - 1) / kDigitBits, kMaxDigits);
    }
    std::size_t of(std::uintptr_t key, unsigned d) const { return (key >> (low + d * kDigitBits)) & (kBuckets - 1); }
};

// Appends sorted keys to result, each once.
void appendDistinct(const WorkingArray<std::uintptr_t>& keys, ObjectList& result)
{
    result.reserve(result.count() + static_cast<std::uint32_t>(keys.size()));
    std::uintptr_t previous = 0;
    for (std::uintptr_t key : keys) {
        if (key == previous)
            continue;
        result.append(reinterpret_cast<zel_PropertyObject*>(key));
        previous = key;
    }
}

// Lists of this many objects or more are sorted on the worker pool, in parts of at least kSortPart keys.
constexpr std::size_t kPooledSort = std::size_t(1) << 14;
constexpr std::size_t kSortPart = std::size_t(1) << 12;
constexpr std::size_t kMaxSortParts = 64;

// appendSortedByIdentity on the worker pool: the same least-significant-digit radix sort, its passes split into
// parts of the keys. Each pass counts the digits of every part, works out where each part's keys of each digit
// go (the parts' places for one digit follow each other in the parts' order, so the sort stays stable), and
// moves the parts' keys at once. A null entry is given the key of the first object, whose copy the output drops
// like any repeated address.
void appendSortedOnPool(const ObjectList& list, ObjectList& result)
{
    const std::size_t n = list.count();
    std::uintptr_t first = 0;
    for (std::uint32_t i = 0; i < n && !first; ++i)
        first = reinterpret_cast<std::uintptr_t>(list.at(i));
    if (!first)
        return;
    // A part for each thread: a part's keys of one digit go to a run of their own, and runs of a few keys
    // would share cache lines with the runs of other threads' parts.
    const std::size_t partCount = std::min({kMaxSortParts, n / kSortPart, odb::workerThreads()});
    auto partBegin = [&](std::size_t p) { return n * p / partCount; };
    // Gathered here: reading the list writes its error flag.
    WorkingArray<std::uintptr_t> keys(n);
    std::uintptr_t differing = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const zel_PropertyObject* object = list.at(i);
        const std::uintptr_t key = object ? reinterpret_cast<std::uintptr_t>(object) : first;
        keys[i] = key;
        differing |= key ^ first;
    }
    const Digits digits(differing);
    if (digits.count > 0) {
        WorkingArray<std::uintptr_t> buffer(n);
        // places[p * kBuckets + b]: where part p's next key of digit b goes.
        std::vector<std::size_t> places(partCount * kBuckets);
        for (unsigned d = 0; d < digits.count; ++d) {
            odb::forEachChunk(partCount, 1, [&](std::size_t begin, std::size_t end) {
                for (std::size_t p = begin; p < end; ++p) {
                    std::size_t* counts = places.data() + p * kBuckets;
                    std::fill(counts, counts + kBuckets, 0);
                    const std::uintptr_t* const from = keys.data() + partBegin(p);
                    const std::uintptr_t* const to = keys.data() + partBegin(p + 1);
                    const Digits at = digits;
                    for (const std::uintptr_t* key = from; key != to; ++key)
                        ++counts[at.of(*key, d)];
                }
            });
            std::size_t position = 0;
            for (std::size_t b = 0; b < kBuckets; ++b)
                for (std::size_t p = 0; p < partCount; ++p) {
                    std::size_t& place = places[p * kBuckets + b];
                    const std::size_t here = place;
                    place = position;
                    position += here;
                }
            odb::forEachChunk(partCount, 1, [&](std::size_t begin, std::size_t end) {
                for (std::size_t p = begin; p < end; ++p) {
                    std::size_t* next = places.data() + p * kBuckets;
                    const std::uintptr_t* const from = keys.data() + partBegin(p);
                    const std::uintptr_t* const to = keys.data() + partBegin(p + 1);
                    std::uintptr_t* const out = buffer.data();
                    const Digits at = digits;
                    for (const std::uintptr_t* key = from; key != to; ++key)
                        out[next[at.of(*key, d)]++] = *key;
                }
            });
            keys.swap(buffer);
        }
    }
    appendDistinct(keys, result);
}

// Appends the objects of the list to result sorted by address, each address
// once, in linear time: a least-significant-digit radix sort on the bits in
// which the addresses differ (objects of one session lie in one arena, so a
// million of them differ in about 26 bits: three passes of 11-bit digits),
// the counts of every digit taken in one pass over the addresses.
void appendSortedByIdentity(const ObjectList& list, ObjectList& result)
{
    if (list.count() >= kPooledSort && odb::workerThreads() > 1) {
        appendSortedOnPool(list, result);
        return;
    }
    WorkingArray<std::uintptr_t> keys;
    keys.reserve(list.count());
    for (std::uint32_t i = 0; i < list.count(); ++i)
        if (zel_PropertyObject* object = list.at(i))
            keys.push_back(reinterpret_cast<std::uintptr_t>(object));
    if (keys.size() > 1) {
        std::uintptr_t differing = 0;
        for (std::uintptr_t key : keys)
            differing |= key ^ keys[0];
        const Digits digits(differing);
        std::vector<std::size_t> counts(std::size_t(digits.count) * kBuckets, 0);
        for (std::uintptr_t key : keys)
            for (unsigned d = 0; d < digits.count; ++d)
                ++counts[d * kBuckets + digits.of(key, d)];
        WorkingArray<std::uintptr_t> buffer(keys.size());
        for (unsigned d = 0; d < digits.count; ++d) {
            std::size_t* digitCounts = counts.data() + std::size_t(d) * kBuckets;
            std::size_t position = 0;
            for (std::size_t b = 0; b < kBuckets; ++b) {
                const std::size_t here = digitCounts[b];
                digitCounts[b] = position;
                position += here;
            }
            for (std::uintptr_t key : keys)
                buffer[digitCounts[digits.of(key, d)]++] = key;
            keys.swap(buffer);
        }
    }
    appendDistinct(keys, result);
}

// The type numbers of the words of a text split at the separator, in order;
// an empty text has no word, an empty word gives the number of the empty
// code.
void appendTypeNumbersOf(ow_TypeManager* manager, const char* text, char separator, zel_TypeNumberList& numbers)
{
    if (!text || !*text)
        return;
    const char* start = text;
    for (;;) {
        const char* end = std::strchr(start, separator);
        const std::string code = end ? std::string(start, std::size_t(end - start)) : std::string(start);
        numbers.append(manager->typeNumber(zel_String(code.c_str())));
        if (!end)
            return;
        start = end + 1;
    }
}

}  // namespace

// --- walks by words ----------------------------------------------------------------------------------

int zel_PropertyObject::linkKindsOf(const char* kinds)
{
    if (!kinds)
        return 0;
    static const struct {
        const char* keyword;
        int bit;
    } kKeywords[] = {
        {"COMPOSITE", ow_LinkKind::COMPOSITE},     {"STRUCTURE", ow_LinkKind::STRUCTURE},
        {"CONNECTED", ow_LinkKind::CONNECTED},     {"DOCUMENT", ow_LinkKind::DOCUMENT},
        {"PROJECT", ow_LinkKind::PROJECT},         {"GRAPHICENTRYLINK", ow_LinkKind::GRAPHICENTRYLINK},
        {"ARTICLELINK", ow_LinkKind::ARTICLELINK},
    };
    int mask = 0;
    for (const auto& entry : kKeywords)
        if (std::strstr(kinds, entry.keyword))
            mask |= entry.bit;
    return mask;
}

void zel_PropertyObject::collectObjectsByKeywords(vc_Collection<zel_PropertyObject>& result, const char* direction,
                                                  const char* kinds, const zel_TypeNumberList& listA,
                                                  const zel_TypeNumberList& listB, int depth)
{
    const int mask = linkKindsOf(kinds);
    if (direction && std::strcmp(direction, "MAJOR") == 0)
        collectMajorObjectsDeep(result, mask, listA, listB, depth);
    else
        collectSubObjectsDeep(result, mask, listA, listB, depth);
}

namespace {

// Objects found from which a walk counts as large (see collectObjectsBySpec).
constexpr std::uint32_t kLargeWalk = 1u << 16;

}  // namespace

void zel_PropertyObject::collectObjectsBySpec(vc_Collection<zel_PropertyObject>& result, const zel_TokenString& spec,
                                              int depth)
{
    const zel_String codesA = spec.word(4);
    const zel_String codesB = spec.word(5);
    ow_TypeManager* manager = typeManager();
    if (!manager)
        return;
    zel_TypeNumberList listA;
    zel_TypeNumberList listB;
    appendTypeNumbersOf(manager, codesA.asChar(), ',', listA);
    appendTypeNumbersOf(manager, codesB.asChar(), ',', listB);
    std::string direction = spec.word(1).asChar();
    std::string kinds = spec.word(2).asChar();
    direction = vc_upper(direction);
    kinds = vc_upper(kinds);

    std::uint32_t count = 0;
    {
        ObjectList found;
        {
            // The objects the walk reads one by one come from one snapshot of the database.
            const odb::ReadSnapshot snapshot;
            // What the walk finds is sorted below: it may take the objects in any order.
            const vc_SaveRestore anyOrder(t_anyOrder, true);
            collectObjectsByKeywords(found, direction.c_str(), kinds.c_str(), listA, listB, depth);
        }
        appendSortedByIdentity(found, result);
        count = found.count();
    }
    // A walk over much of a database leaves its working lists (tens of megabytes at a million objects: the
    // candidates, their majors, the levels, the sort's keys) freed in the heap, where the allocator keeps
    // them in the process; after such a walk they go back to the system.
    if (count >= kLargeWalk && dom)
        dom->freesegments();
}

bool zel_PropertyObject::typeNumbersOf(const zel_TokenString& codes, zel_TypeNumberList& numbers)
{
    ow_TypeManager* manager = typeManager();
    if (!manager)
        return false;
    const int count = codes.wordNumber();
    for (int i = 0; i < count; ++i)
        numbers.append(manager->typeNumber(codes.word(i)));
    return true;
}

void zel_PropertyObject::collectSubObjectsBySpec(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                                 const zel_TokenString& codesA, const zel_TokenString& codesB)
{
    zel_TypeNumberList listA;
    zel_TypeNumberList listB;
    if (typeNumbersOf(codesA, listA) && typeNumbersOf(codesB, listB))
        collectSubObjects(result, linkKinds, listA, listB);
}

void zel_PropertyObject::collectMajorObjectsBySpec(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                                   const zel_TokenString& codesA, const zel_TokenString& codesB)
{
    zel_TypeNumberList listA;
    zel_TypeNumberList listB;
    if (typeNumbersOf(codesA, listA) && typeNumbersOf(codesB, listB))
        collectMajorObjects(result, linkKinds, listA, listB);
}
