// A sheet of properties: its names, the properties it shares with a list,
// and assignment.

#include "zel_PropertySheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> namesOf(const zel_PropertySheet& sheet)
{
    vc_Collection<vc_String> names;
    sheet.propertyNames(names);
    std::vector<std::string> result;
    for (uint32_t i = 0; i < names.count(); ++i)
        result.push_back(names.at(i)->copyAsUTF8());
    names.clearAndDestroy();
    return result;
}

TEST(PropertySheet, NamesComeInTheOrderAdded)
{
    zel_PropertySheet sheet(vc_String(L"PGR_COUNTER"), 3);
    EXPECT_TRUE(namesOf(sheet).empty());
    sheet.addProperty(vc_String(L"P_name"));
    sheet.addProperty(vc_String(L"LEN"));
    sheet.addProperty(vc_String(L"A_COUNT"));
    EXPECT_EQ(namesOf(sheet), (std::vector<std::string>{"P_name", "LEN", "A_COUNT"}));
    EXPECT_EQ(sheet.position(), 3);
    sheet.setPosition(1);
    EXPECT_EQ(sheet.position(), 1);
}

TEST(PropertySheet, CommonPropertiesFollowTheGivenList)
{
    zel_PropertySheet sheet(vc_String(L"PGR_MAIN"), 0);
    sheet.addProperty(vc_String(L"A"));
    sheet.addProperty(vc_String(L"B"));
    sheet.addProperty(vc_String(L"C"));
    const struct {
        const wchar_t* list;
        const wchar_t* separator;
        const char* common;
    } cases[] = {
        {L"C;X;A;C", L";", "C;A;C"},  // order and repeats of the list, words not on the sheet dropped
        {L"B|A", L"|", "B|A"},        // the list's own separator
        {L"X;Y", L";", ""},
        {L"", L";", ""},
    };
    for (const auto& c : cases) {
        vc_TokenString* common = sheet.commonProperties(vc_TokenString(vc_String(c.list), vc_String(c.separator)));
        EXPECT_EQ(common->copyAsUTF8(), c.common) << c.common;
        EXPECT_EQ(common->token().copyAsUTF8(), vc_String(c.separator).copyAsUTF8());
        delete common;
    }
    zel_PropertySheet empty(vc_String(L"PGR_EMPTY"), 0);
    vc_TokenString* none = empty.commonProperties(vc_TokenString(vc_String(L"A;B")));
    EXPECT_TRUE(none->isEmpty());
    delete none;
}

TEST(PropertySheet, AssignmentCopiesEverythingAndLeavesASelfAssignmentAlone)
{
    zel_PropertySheet a(vc_String(L"PGR_A"), 1);
    a.addProperty(vc_String(L"X"));
    zel_PropertySheet b(vc_String(L"PGR_B"), 2);
    b = a;
    EXPECT_EQ(b.name().copyAsUTF8(), "PGR_A");
    EXPECT_EQ(b.position(), 1);
    EXPECT_EQ(namesOf(b), (std::vector<std::string>{"X"}));
    zel_PropertySheet& same = b;
    b = same;
    EXPECT_EQ(namesOf(b), (std::vector<std::string>{"X"}));
    EXPECT_EQ(b.name().copyAsUTF8(), "PGR_A");
}

}  // namespace
