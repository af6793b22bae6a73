// Terminal rows assigned to terminal rows and areas: the numbers the moved
// and following terminals get (as tables of "name TERM_ID BRIDGE_ID"), the
// fixed numbering of protective earth rows, unique numbers where the
// child's own numbers would collide, and no change at all where write
// protection refuses a link.

#include "special_link_test_world.h"

#include "giu_SpecialLink.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace electrictest {
namespace special_link_rows_test {

using Table = std::vector<std::wstring>;

class SpecialLinkRowsTest : public SpecialLinkTest {
protected:
    zel_WorldObject* row(const wchar_t* name, const wchar_t* device, zel_WorldObject* area = nullptr)
    {
        zel_WorldObject* made = make("ZEL-TROW", name);
        set(made, "DEVICE", device);
        if (area)
            link(area, made);
        return made;
    }
    // A cabinet with three areas and the rows P (area 1), Q (area 2) and R
    // (area 3) of device "X1", and a child row N of device "X9" elsewhere.
    struct Device {
        zel_WorldObject* P;
        zel_WorldObject* Q;
        zel_WorldObject* R;
        zel_WorldObject* N;
    };
    Device device()
    {
        zel_WorldObject* cabinet = make("ZEL-CABI", L"C1");
        zel_WorldObject* areas[3];
        for (int i = 0; i < 3; ++i) {
            areas[i] = make("ZEL-AREA", (L"A" + std::to_wstring(i + 1)).c_str());
            set(areas[i], "OJM_AREA_NO", std::to_wstring(i + 1).c_str());
            link(cabinet, areas[i]);
        }
        Device d{row(L"P", L"X1", areas[0]), row(L"Q", L"X1", areas[1]), row(L"R", L"X1", areas[2]), row(L"N", L"X9")};
        terminal(d.P, L"001");
        terminal(d.P, L"002");
        terminal(d.P, L"003");
        terminal(d.Q, L"004")->setName(zel_UcString(L"q4"));
        terminal(d.Q, L"005", L"005")->setName(zel_UcString(L"q5"));
        terminal(d.Q, L"006", L"005")->setName(zel_UcString(L"q6"));
        terminal(d.R, L"007")->setName(zel_UcString(L"r7"));
        terminal(d.N, L"001", L"001")->setName(zel_UcString(L"n1"));
        terminal(d.N, L"002", L"001")->setName(zel_UcString(L"n2"));
        terminal(d.N, L"5", L"")->setName(zel_UcString(L"n5"));
        return d;
    }
};

TEST_F(SpecialLinkRowsTest, MergedTerminalsFollowTheOwnerAndTheRowsBehindFollowThem)
{
    const Device d = device();
    giu_SpecialLink().linkSpecial(d.P, d.N);
    EXPECT_EQ(numbering(d.P),
              (Table{L"001 001 -", L"002 002 -", L"003 003 -", L"n1 004 004", L"n2 005 004", L"n5 008 -"}));
    // Behind the owner: numbered on from 8; the bridge of q5 and q6 stays one bridge.
    EXPECT_EQ(numbering(d.Q), (Table{L"q4 009 -", L"q5 010 010", L"q6 011 010"}));
    EXPECT_EQ(numbering(d.R), (Table{L"r7 012 -"}));
}

TEST_F(SpecialLinkRowsTest, RowsBehindContinueAfterTheOwnerWhenTheChildGivesNoNumbers)
{
    const Device d = device();
    zel_WorldObject* child = row(L"M", L"X9");
    link(child, make("ZEL-TERM", L"m"));  // no "TERM_ID"
    giu_SpecialLink().assignTerminalRowToRow(d.P, child);
    // Numbered from 1 the rows behind would repeat the owner's numbers:
    // they go on after its highest instead.
    EXPECT_EQ(numbering(d.P), (Table{L"001 001 -", L"002 002 -", L"003 003 -", L"m - -"}));
    EXPECT_EQ(numbering(d.Q), (Table{L"q4 004 -", L"q5 005 005", L"q6 006 005"}));
    EXPECT_EQ(numbering(d.R), (Table{L"r7 007 -"}));
    EXPECT_TRUE(majors(child, 8 | 4).empty()) << "the child row itself is not linked";
}

TEST_F(SpecialLinkRowsTest, OlderProcedureLeavesTheRowsBehind)
{
    const Device d = device();
    wintest::ScopedEnv older("TROW2TROW", "OLD");
    giu_SpecialLink().assignTerminalRowToRow(d.P, d.N);
    // Behind the highest of the whole device (7).
    EXPECT_EQ(numbering(d.P),
              (Table{L"001 001 -", L"002 002 -", L"003 003 -", L"n1 008 008", L"n2 009 008", L"n5 012 -"}));
    EXPECT_EQ(numbering(d.Q), (Table{L"q4 004 -", L"q5 005 005", L"q6 006 005"}));
}

TEST_F(SpecialLinkRowsTest, OwnerOutsideAnyDeviceKeepsTheNumbersAndMakesCollisionsUnique)
{
    zel_WorldObject* owner = row(L"O", L"X1");
    zel_WorldObject* child = row(L"N", L"X2");
    terminal(owner, L"001");
    terminal(owner, L"002");
    terminal(child, L"5", L"5")->setName(zel_UcString(L"n5"));
    terminal(child, L"", L"")->setName(zel_UcString(L"nEmpty"));
    terminal(child, L"002")->setName(zel_UcString(L"n2"));
    terminal(child, L"002")->setName(zel_UcString(L"n2b"));
    zel_WorldObject* none = make("ZEL-TERM", L"nNone");  // no "TERM_ID": added, not numbered
    link(child, none);
    giu_SpecialLink().assignTerminalRowToRow(owner, child);
    const Table merged = numbering(owner);
    ASSERT_EQ(merged.size(), 7u);
    EXPECT_EQ(merged[0], L"001 001 -");
    EXPECT_EQ(merged[1], L"002 002 -");
    EXPECT_EQ(merged[6], L"nNone - -");
    // The empty and the duplicate numbers take free numbers above the
    // highest in use: every numbered terminal has its own number.
    std::set<std::wstring> ids;
    for (std::size_t i = 0; i < 6; ++i)
        ids.insert(merged[i].substr(merged[i].find(L' ') + 1, 3));
    EXPECT_EQ(ids.size(), 6u) << "numbers given twice";
}

TEST_F(SpecialLinkRowsTest, ProtectiveEarthOwnerFixesEveryNumberAtZero)
{
    zel_WorldObject* owner = row(L"PE", L"PE");
    zel_WorldObject* child = row(L"N", L"X2");
    terminal(owner, L"000", L"000");
    terminal(child, L"004", L"")->setName(zel_UcString(L"n4"));
    terminal(child, L"007", L"007")->setName(zel_UcString(L"n7"));
    giu_SpecialLink().assignTerminalRowToRow(owner, child);
    EXPECT_EQ(numbering(owner), (Table{L"000 000 000", L"n4 000 000", L"n7 000 000"}));
}

TEST_F(SpecialLinkRowsTest, WriteProtectedOwnerRowChangesNothing)
{
    zel_WorldObject* owner = row(L"O", L"X1");
    zel_WorldObject* child = row(L"N", L"X2");
    terminal(owner, L"001");
    terminal(child, L"001")->setName(zel_UcString(L"n1"));
    owner->setWriteProtected(true);
    giu_SpecialLink().linkSpecial(owner, child);
    EXPECT_EQ(numbering(owner), (Table{L"001 001 -"}));
    EXPECT_EQ(numbering(child), (Table{L"n1 001 -"}));
}

TEST_F(SpecialLinkRowsTest, RowWithAnAreaIsOnlyLinked)
{
    zel_WorldObject* first = make("ZEL-AREA", L"A1");
    zel_WorldObject* second = make("ZEL-AREA", L"A2");
    zel_WorldObject* child = row(L"N", L"PA", first);
    terminal(child, L"4")->setName(zel_UcString(L"n4"));
    giu_SpecialLink().linkSpecial(second, child);
    EXPECT_TRUE(isUnder(child, second));
    EXPECT_EQ(numbering(child), (Table{L"n4 4 -"}));
}

TEST_F(SpecialLinkRowsTest, PotentialEqualisationRowUnderItsFirstAreaGetsZeroNumbers)
{
    zel_WorldObject* area = make("ZEL-AREA", L"A1");
    zel_WorldObject* child = row(L"N", L"PA");
    terminal(child, L"4", L"")->setName(zel_UcString(L"n4"));
    terminal(child, L"5", L"5")->setName(zel_UcString(L"n5"));
    giu_SpecialLink().linkSpecial(area, child);
    EXPECT_TRUE(isUnder(child, area));
    EXPECT_EQ(numbering(child), (Table{L"n4 000 000", L"n5 000 000"}));
}

TEST_F(SpecialLinkRowsTest, RowUnderItsFirstAreaIsNumberedBehindTheDevice)
{
    const Device d = device();
    zel_PropertyObject* area = majors(d.R, 8, "ZEL-AREA").front();
    zel_WorldObject* child = row(L"S", L"X1");
    terminal(child, L"001")->setName(zel_UcString(L"s1"));
    terminal(child, L"002", L"002")->setName(zel_UcString(L"s2"));
    giu_SpecialLink().assignTerminalRowToArea(area, child);
    EXPECT_EQ(numbering(child), (Table{L"s1 008 -", L"s2 009 009"}));
}

TEST_F(SpecialLinkRowsTest, RowUnderItsFirstAreaGetsNumbersNoOtherTerminalHolds)
{
    const Device d = device();
    zel_PropertyObject* area = majors(d.R, 8, "ZEL-AREA").front();
    zel_WorldObject* child = row(L"S", L"X1");
    terminal(child, L"001")->setName(zel_UcString(L"s1"));
    terminal(child, L"001")->setName(zel_UcString(L"s1b"));  // the same number twice
    terminal(child, L"")->setName(zel_UcString(L"s0"));      // no number: offset + 0 is the highest in use
    giu_SpecialLink().assignTerminalRowToArea(area, child);
    const Table numbers = numbering(child);
    ASSERT_EQ(numbers.size(), 3u);
    std::set<std::wstring> ids;
    for (const std::wstring& line : numbers) {
        const std::wstring id = line.substr(line.find(L' ') + 1, 3);
        EXPECT_GT(std::stoi(id), 7) << line;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 3u) << "numbers given twice";
    EXPECT_EQ(numbers[0], L"s0 010 -");
    EXPECT_EQ(numbers[1], L"s1 008 -");
    EXPECT_EQ(numbers[2], L"s1b 009 -");
}

TEST_F(SpecialLinkRowsTest, WriteProtectedAreaTakesNoRow)
{
    zel_WorldObject* area = make("ZEL-AREA", L"A1");
    zel_WorldObject* child = row(L"N", L"PA");
    terminal(child, L"4")->setName(zel_UcString(L"n4"));
    area->setWriteProtected(true);
    giu_SpecialLink().linkSpecial(area, child);
    EXPECT_FALSE(isUnder(child, area));
    EXPECT_EQ(numbering(child), (Table{L"n4 4 -"}));
}

}  // namespace special_link_rows_test
}  // namespace electrictest
