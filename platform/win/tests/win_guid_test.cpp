#include "win_guid.h"

#include <gtest/gtest.h>

#include <set>

namespace {

bool isUpperHex(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F');
}

TEST(Guid, RegistryTextFormOfAKnownValue)
{
    win::Guid g;
    g.data1 = 0x6B29FC40;
    g.data2 = 0xCA47;
    g.data3 = 0x1067;
    const uint8_t tail[8] = {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA};
    for (int i = 0; i < 8; ++i)
        g.data4[i] = tail[i];
    EXPECT_EQ(win::GuidToString(g), L"{6B29FC40-CA47-1067-B31D-00DD010662DA}");
}

TEST(Guid, NewOnesAreWellFormedVersion4AndDistinct)
{
    std::set<std::wstring> seen;
    for (int n = 0; n < 1000; ++n) {
        const std::wstring text = win::NewGuidString();
        ASSERT_EQ(text.size(), 38u) << std::string(text.begin(), text.end());
        EXPECT_EQ(text.front(), L'{');
        EXPECT_EQ(text.back(), L'}');
        for (size_t i = 1; i < 37; ++i) {
            if (i == 9 || i == 14 || i == 19 || i == 24)
                EXPECT_EQ(text[i], L'-');
            else
                EXPECT_TRUE(isUpperHex(text[i])) << "position " << i;
        }
        EXPECT_EQ(text[15], L'4');
        EXPECT_NE(std::wstring(L"89AB").find(text[20]), std::wstring::npos);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
