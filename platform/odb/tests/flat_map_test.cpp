// The object cache's hash map checked against std::unordered_map over a long
// run of mixed operations, with keys chosen to collide in the table's home
// slots, and across growth by reserve and shrinking by compact.

#include "engine/flat_map.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

namespace {

struct Value {
    int n = 0;
};

// Every key of the model is found with its value and no other key is.
void expectSame(const odb::FlatMap<Value>& map, const std::unordered_map<uint64_t, Value*>& model, uint64_t keyRange)
{
    ASSERT_EQ(map.size(), model.size());
    for (uint64_t k = 1; k <= keyRange; ++k) {
        auto it = model.find(k);
        EXPECT_EQ(map.find(k), it == model.end() ? nullptr : it->second) << "key " << k;
    }
    std::size_t seen = 0;
    map.forEach([&](uint64_t key, Value* v) {
        ++seen;
        EXPECT_EQ(model.at(key), v);
    });
    EXPECT_EQ(seen, model.size());
}

TEST(FlatMapTest, MixedOperationsMatchAReferenceMap)
{
    // Keys of the LOID form: a database id in the high bits, small numbers
    // below, so many share their low bits.
    constexpr uint64_t kRange = 3000;
    auto key = [](uint64_t n) { return (uint64_t(7) << 48) | n; };
    std::vector<Value> values(kRange + 1);
    odb::FlatMap<Value> map;
    std::unordered_map<uint64_t, Value*> model;
    std::mt19937_64 random(42);
    for (int step = 0; step < 60000; ++step) {
        const uint64_t n = 1 + random() % kRange;
        switch (random() % 5) {
        case 0:
        case 1:
        case 2:
            map.insert(key(n), &values[n]);
            model[key(n)] = &values[n];
            break;
        case 3:
            EXPECT_EQ(map.erase(key(n)), model.erase(key(n)) == 1);
            break;
        default:
            if (step % 1000 == 0)
                map.compact();
            break;
        }
    }
    std::unordered_map<uint64_t, Value*> byNumber;
    for (auto& [k, v] : model)
        byNumber[k & 0xFFFF] = v;
    ASSERT_EQ(map.size(), model.size());
    for (uint64_t n = 1; n <= kRange; ++n) {
        auto it = byNumber.find(n);
        EXPECT_EQ(map.find(key(n)), it == byNumber.end() ? nullptr : it->second);
    }
}

TEST(FlatMapTest, ReserveKeepsEntriesAndCompactShrinks)
{
    std::vector<Value> values(2001);
    odb::FlatMap<Value> map;
    std::unordered_map<uint64_t, Value*> model;
    for (uint64_t k = 1; k <= 100; ++k) {
        map.insert(k, &values[k]);
        model[k] = &values[k];
    }
    map.reserve(2000);  // grows once, entries kept
    expectSame(map, model, 2000);
    map.reserve(10);  // never shrinks
    expectSame(map, model, 2000);
    for (uint64_t k = 101; k <= 2000; ++k) {
        map.insert(k, &values[k]);
        model[k] = &values[k];
    }
    for (uint64_t k = 1; k <= 1990; ++k) {
        map.erase(k);
        model.erase(k);
    }
    map.compact();
    expectSame(map, model, 2000);
    for (uint64_t k = 1991; k <= 2000; ++k)
        map.erase(k);
    map.compact();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find(5), nullptr);
    map.insert(5, &values[5]);  // usable again after being emptied
    EXPECT_EQ(map.find(5), &values[5]);
}

}  // namespace
