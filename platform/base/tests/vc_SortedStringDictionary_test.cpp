#include "vc_SortedStringDictionary.h"

#include <gtest/gtest.h>

namespace vc_SortedStringDictionary_test {

TEST(SortedStringDictionary, FindsKeysAddedInAnyOrderAndKeepsTheFirstValue)
{
    vc_SortedStringDictionary d;
    int index = 7;
    EXPECT_EQ(d.getValueAndIndex(vc_String(L"a"), index).wstr(), L"");
    EXPECT_EQ(index, -1);
    for (const wchar_t* key : {L"pump", L"Valve", L"flange", L"pump", L"gasket", L""})
        d.add(vc_String(key), vc_String(std::wstring(key) + L"#" + std::to_wstring(d.count())));
    EXPECT_EQ(d.count(), 5);
    const struct {
        const wchar_t* key;
        const wchar_t* value;
        int index;
    } cases[] = {
        {L"", L"#4", 0},         {L"Valve", L"Valve#1", 1}, {L"flange", L"flange#2", 2}, {L"gasket", L"gasket#3", 3},
        {L"pump", L"pump#0", 4}, {L"valve", L"", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d.getValueAndIndex(vc_String(c.key), index).wstr(), c.value);
        EXPECT_EQ(index, c.index);
    }
}

}  // namespace vc_SortedStringDictionary_test
