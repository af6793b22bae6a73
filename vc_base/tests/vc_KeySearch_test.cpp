// Tests of the bisection over a list kept in ascending order of a key per
// element, with and without offsets beside the list.

#include "vc_KeySearch.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

struct Counted {
    std::int32_t count;
};

struct Case {
    const char* name;
    std::vector<std::int32_t> counts;
    std::vector<std::int32_t> offsets;  // empty: none given
    std::int32_t wanted;
    bool found;
    std::int32_t position;
};

class KeySearchTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeySearchTest, FindsTheKeyOrWhereItWouldGo)
{
    const Case& c = GetParam();
    std::vector<Counted> elements;
    for (std::int32_t n : c.counts)
        elements.push_back(Counted{n});
    vc_Collection<Counted> list;
    for (Counted& e : elements)
        list.append(&e);
    int reads = 0;
    std::int32_t position = -99;
    const bool found = vc_findKeyPosition(list, c.wanted, position, c.offsets.empty() ? nullptr : c.offsets.data(),
                                          [&](const Counted* e) {
                                              ++reads;
                                              return e->count;
                                          });
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(position, c.position);
    // A bisection: one key per step.
    int steps = 0;
    for (std::size_t n = c.counts.size(); n > 0; n /= 2)
        ++steps;
    EXPECT_LE(reads, steps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeySearchTest,
    ::testing::Values(Case{"Empty", {}, {}, 5, false, 0}, Case{"Middle", {2, 5, 9}, {}, 5, true, 1},
                      Case{"First", {2, 5, 9}, {}, 2, true, 0}, Case{"Last", {2, 5, 9}, {}, 9, true, 2},
                      Case{"BetweenLastTwo", {2, 5, 9}, {}, 6, false, 2}, Case{"AboveAll", {2, 5, 9}, {}, 10, false, 3},
                      Case{"BelowAll", {2, 5, 9}, {}, 1, false, 0}, Case{"One", {4}, {}, 4, true, 0},
                      Case{"AboveOne", {4}, {}, 7, false, 1}, Case{"Negative", {-3, 0, 8}, {}, -1, false, 1},
                      Case{"EqualKeysAnyOfThem", {1, 3, 3, 3, 3, 3, 7}, {}, 3, true, 3},
                      Case{"OffsetsMakeTheKeys", {2, 3, 9}, {0, 4, 0}, 7, true, 1},
                      Case{"OffsetsMissTheCount", {2, 3, 9}, {0, 4, 0}, 3, false, 1},
                      Case{"OffsetsAboveAll", {2, 3, 9}, {0, 4, 5}, 20, false, 3},
                      // The sum of a count and its offset does not wrap.
                      Case{"NoWrap", {0, INT32_MAX}, {0, 1}, INT32_MIN, false, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
