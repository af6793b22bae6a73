// The link dependency table: entries stay in byte order of their keys, equal
// keys next to each other; a lookup by key and type answers the entry's
// cardinality with copies of its lists, "0" for an absent key and the empty
// text for a key none of whose entries holds the type.

#include "ow_LinkDependencyTable.h"

#include "zel_String.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace link_dependency_table_test {

struct Entry {
    const char* key;
    const char* types;
    const char* cardinality;
    const char* second;
};

void fill(ow_LinkDependencyTable& table, const std::vector<Entry>& entries)
{
    for (const Entry& e : entries)
        table.add(zel_String(e.key), zel_TokenString(e.types, ","), zel_String(e.cardinality),
                  zel_TokenString(e.second, ":"));
}

std::vector<std::string> keys(const ow_LinkDependencyTable& table)
{
    std::vector<std::string> result;
    for (std::uint32_t i = 0; i < table.count(); ++i)
        result.emplace_back(table.keyAt(i)->asChar());
    return result;
}

}  // namespace link_dependency_table_test

using namespace link_dependency_table_test;

TEST(LinkDependencyTable, KeysAreKeptInByteOrderWithEqualKeysTogether)
{
    struct Case {
        const char* name;
        std::vector<const char*> added;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"three keys", {"B", "A", "C"}, {"A", "B", "C"}},
        {"bytes, not letters", {"a", "Z", "_", "0"}, {"0", "Z", "_", "a"}},
        {"equal keys adjacent",
         {"ZEL-PIPE", "ZEL-AREA", "ZEL-PIPE", "ZEL-VALV", "ZEL-PIPE", "ZEL-AREA"},
         {"ZEL-AREA", "ZEL-AREA", "ZEL-PIPE", "ZEL-PIPE", "ZEL-PIPE", "ZEL-VALV"}},
        {"descending", {"E", "D", "C", "B", "A"}, {"A", "B", "C", "D", "E"}},
        {"prefix first", {"AB", "A", "ABC", ""}, {"", "A", "AB", "ABC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ow_LinkDependencyTable table;
        for (const char* key : c.added)
            table.add(zel_String(key), zel_TokenString("T", ","), zel_String("1:n"), zel_TokenString("", ":"));
        EXPECT_EQ(keys(table), c.expected);
    }
}

TEST(LinkDependencyTable, FindAnswersTheEntryOfKeyAndType)
{
    ow_LinkDependencyTable table;
    fill(table, {
                    {"ZEL-PUMP", "ZEL-PLNT,ZEL-AREA", "1:1", "ZEL-PLNT:ZEL-AREA;ZEL-UNIT"},
                    {"ZEL-PIPE", "ZEL-PLIN", "1:n", "a:b"},
                    {"ZEL-VALV", "ZEL-PIPE", "n:m", ""},
                    {"ZEL-PIPE", "ZEL-PRUN", "1:1", "c:d"},
                    {"ZEL-PIPE", "ZEL-AREA,ZEL-UNIT", "free", "e:f"},
                });
    struct Case {
        const char* key;
        const char* type;
        const char* cardinality;
        const char* types;  // null: the outputs stay as they were
        const char* second;
    };
    const std::vector<Case> cases = {
        {"ZEL-PIPE", "ZEL-PLIN", "1:n", "ZEL-PLIN", "a:b"},
        {"ZEL-PIPE", "ZEL-PRUN", "1:1", "ZEL-PRUN", "c:d"},
        {"ZEL-PIPE", "ZEL-UNIT", "free", "ZEL-AREA,ZEL-UNIT", "e:f"},
        {"ZEL-PUMP", "ZEL-AREA", "1:1", "ZEL-PLNT,ZEL-AREA", "ZEL-PLNT:ZEL-AREA;ZEL-UNIT"},
        {"ZEL-VALV", "ZEL-PIPE", "n:m", "ZEL-PIPE", ""},
        // A whole word of the list, not a part of one.
        {"ZEL-PUMP", "ZEL-AR", "", nullptr, nullptr},
        {"ZEL-PIPE", "ZEL-PUMP", "", nullptr, nullptr},
        {"ZEL-PIPE", "", "", nullptr, nullptr},
        {"ZEL-TANK", "ZEL-AREA", "0", nullptr, nullptr},
        {"zel-pipe", "ZEL-PLIN", "0", nullptr, nullptr},
        {"", "ZEL-PLIN", "0", nullptr, nullptr},
        {"ZEL-PIPEX", "ZEL-PLIN", "0", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.type);
        zel_TokenString types("untouched", ",");
        zel_TokenString second("un:touched", ":");
        const zel_String cardinality = table.find(zel_String(c.key), zel_String(c.type), types, second);
        EXPECT_EQ(std::string(cardinality.asChar()), c.cardinality);
        EXPECT_EQ(std::string(types.asChar()), c.types ? c.types : "untouched");
        EXPECT_EQ(std::string(second.asChar()), c.second ? c.second : "un:touched");
        if (c.types) {
            // The outputs are lists with the table's separators, usable word by word.
            EXPECT_EQ(std::string(types.separator().asChar()), ",");
            EXPECT_EQ(std::string(second.separator().asChar()), ":");
        }
    }
}

TEST(LinkDependencyTable, TheTableHoldsCopiesOfWhatItWasGiven)
{
    ow_LinkDependencyTable table;
    zel_String key("ZEL-PIPE");
    zel_TokenString types("ZEL-PLIN", ",");
    zel_String cardinality("1:n");
    zel_TokenString second("a:b", ":");
    table.add(key, types, cardinality, second);
    key = zel_String("ZEL-PUMP");
    types.addWord(zel_String("ZEL-PRUN"));
    cardinality = zel_String("1:1");
    second.assign("x:y");

    zel_TokenString typesOut("", ",");
    zel_TokenString secondOut("", ":");
    EXPECT_EQ(std::string(table.find(zel_String("ZEL-PIPE"), zel_String("ZEL-PLIN"), typesOut, secondOut).asChar()),
              "1:n");
    EXPECT_EQ(std::string(table.find(zel_String("ZEL-PIPE"), zel_String("ZEL-PRUN"), typesOut, secondOut).asChar()),
              "");
    EXPECT_EQ(std::string(table.find(zel_String("ZEL-PUMP"), zel_String("ZEL-PLIN"), typesOut, secondOut).asChar()),
              "0");

    // Changing an answer does not change the table.
    table.find(zel_String("ZEL-PIPE"), zel_String("ZEL-PLIN"), typesOut, secondOut);
    typesOut.addWord(zel_String("ZEL-AREA"));
    secondOut.assign("changed");
    zel_TokenString again("", ",");
    zel_TokenString secondAgain("", ":");
    table.find(zel_String("ZEL-PIPE"), zel_String("ZEL-PLIN"), again, secondAgain);
    EXPECT_EQ(std::string(again.asChar()), "ZEL-PLIN");
    EXPECT_EQ(std::string(secondAgain.asChar()), "a:b");
}

TEST(LinkDependencyTable, EveryEntryOfAKeyIsReachedWhereverTheSearchLands)
{
    // Many entries of one key among others: whichever of them the binary
    // search meets, the entries before and after it are all tried.
    for (int before = 0; before < 4; ++before) {
        for (int count = 1; count <= 9; ++count) {
            SCOPED_TRACE("before " + std::to_string(before) + ", entries " + std::to_string(count));
            ow_LinkDependencyTable table;
            for (int i = 0; i < before; ++i)
                table.add(zel_String(("A" + std::to_string(i)).c_str()), zel_TokenString("X", ","), zel_String("a"),
                          zel_TokenString("", ":"));
            for (int i = 0; i < count; ++i)
                table.add(zel_String("M"), zel_TokenString(("T" + std::to_string(i)).c_str(), ","),
                          zel_String(("c" + std::to_string(i)).c_str()), zel_TokenString("", ":"));
            table.add(zel_String("Z"), zel_TokenString("X", ","), zel_String("z"), zel_TokenString("", ":"));
            zel_TokenString types("", ",");
            zel_TokenString second("", ":");
            for (int i = 0; i < count; ++i) {
                const std::string type = "T" + std::to_string(i);
                EXPECT_EQ(std::string(table.find(zel_String("M"), zel_String(type.c_str()), types, second).asChar()),
                          "c" + std::to_string(i));
            }
            EXPECT_EQ(std::string(table.find(zel_String("M"), zel_String("X"), types, second).asChar()), "");
        }
    }
}

TEST(LinkDependencyTable, AnEmptyTableAnswersEveryKeyAsAbsent)
{
    ow_LinkDependencyTable table;
    zel_TokenString types("kept", ",");
    zel_TokenString second("kept", ":");
    EXPECT_EQ(std::string(table.find(zel_String("ZEL-PIPE"), zel_String("ZEL-PLIN"), types, second).asChar()), "0");
    EXPECT_EQ(std::string(table.find(zel_String(""), zel_String(""), types, second).asChar()), "0");
    EXPECT_EQ(std::string(types.asChar()), "kept");
    EXPECT_EQ(table.count(), 0u);
}
