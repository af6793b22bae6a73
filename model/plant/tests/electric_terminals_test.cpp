// Terminals: bridged neighbours in a row, the rows and terminals of a
// device, and the wires on one potential.

#include "electric_test_world.h"

#include "owu_ElectricUtil.h"
#include "vc_Collection.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace electrictest {
namespace terminals_test {

class ElectricTerminalsTest : public ElectricTest {
protected:
    // The "TERM_ID" values of the terminals bridged to the terminal.
    std::wstring bridgedTo(zel_PropertyObject* terminal)
    {
        vc_Collection<zel_PropertyObject> found;
        util.bridgedTerminals(terminal, found);
        return namesOf(found);
    }
    owu_ElectricUtil util;
};

TEST_F(ElectricTerminalsTest, BridgedNeighboursAreTheContiguousRunAroundTheTerminal)
{
    zel_WorldObject* row = make("ZEL-TROW", L"R");
    // Made out of order: the row is taken in "TERM_ID" order.
    zel_WorldObject* t4 = terminal(row, L"004", L"X");
    zel_WorldObject* t1 = terminal(row, L"001", L"");
    zel_WorldObject* t3 = terminal(row, L"003", L"X");
    zel_WorldObject* t5 = terminal(row, L"005", L"Y");
    zel_WorldObject* t2 = terminal(row, L"002", L"X");
    struct Case {
        zel_WorldObject* terminal;
        const wchar_t* bridged;
    } cases[] = {
        {t3, L"002,004"},                    // lower first, then upper
        {t2, L"003,004"}, {t4, L"003,002"},  // nearest first
        {t5, L""},                           // no equal neighbour
        {t1, L""},                           // empty id
        {nullptr, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bridgedTo(c.terminal), c.bridged) << nameOf(c.terminal);

    // A gap breaks a bridge; a terminal outside any row is not bridged.
    zel_WorldObject* gapRow = make("ZEL-TROW", L"G");
    zel_WorldObject* g1 = terminal(gapRow, L"001", L"X");
    terminal(gapRow, L"002", L"");
    terminal(gapRow, L"003", L"X");
    EXPECT_EQ(bridgedTo(g1), L"");
    zel_WorldObject* alone = make("ZEL-TERM", L"alone");
    set(alone, "BRIDGE_ID", L"X");
    EXPECT_EQ(bridgedTo(alone), L"");
    // In two rows: not bridged.
    link(gapRow, t3);
    EXPECT_EQ(bridgedTo(t3), L"");
}

TEST_F(ElectricTerminalsTest, OwnRowsAndTheirTerminals)
{
    const CabinetPlant p = buildCabinetPlant();
    vc_Collection<zel_PropertyObject> rows;
    util.deviceTerminalRows(p.T2, rows, false);
    util.deviceTerminalRows(p.R2, rows, false);
    util.deviceTerminalRows(p.C, rows, false);
    EXPECT_EQ(namesOf(rows), L"X1,X2");

    vc_Collection<zel_PropertyObject> terminals;
    util.deviceTerminals(p.T2, terminals, false);
    EXPECT_EQ(namesOf(terminals), L"001,002,003,004");  // the terminal itself included
    util.deviceTerminals(p.C, terminals, false);
    EXPECT_EQ(terminals.count(), 4u);
}

TEST_F(ElectricTerminalsTest, TheWholeDeviceIsFoundByDesignationInAreaOrder)
{
    zel_WorldObject* cabinet = make("ZEL-CABI", L"C");
    zel_WorldObject* area2 = make("ZEL-AREA", L"A2");
    set(area2, "OJM_AREA_NO", L"2");
    zel_WorldObject* area1 = make("ZEL-AREA", L"A1");
    set(area1, "OJM_AREA_NO", L"1");
    link(cabinet, area2);
    link(cabinet, area1);
    const auto row = [&](zel_WorldObject* area, const wchar_t* name, const wchar_t* priority, const wchar_t* device,
                         const wchar_t* mark, const wchar_t* usedCabinet) {
        zel_WorldObject* made = make("ZEL-TROW", name);
        set(made, "OJM_AKS_PRIORITY", priority);
        set(made, "DEVICE", device);
        set(made, "OJM_AKS_BMK", mark);
        set(made, "USEDCABI", usedCabinet);
        link(area, made);
        return made;
    };
    zel_WorldObject* first = row(area2, L"R_A2", L"1", L"X1", L"", L"C");
    row(area1, L"R_A1", L"1", L"X1", L"", L"C");
    row(area1, L"R_OTHER", L"1", L"X9", L"", L"C");
    row(area1, L"R_CAB", L"1", L"X1", L"", L"D");        // another cabinet named
    row(area2, L"R_MARK", L"0", L"X7", L"X1", L"C");     // by its mark, which equals X1
    row(area2, L"R_MARKNOT", L"0", L"X1", L"X8", L"C");  // its DEVICE does not count
    zel_WorldObject* t = terminal(first, L"001");
    zel_WorldObject* t2 = terminal(first, L"002");

    vc_Collection<zel_PropertyObject> rows;
    util.deviceTerminalRows(t, rows, true);
    std::wstring names = namesOf(rows);
    EXPECT_EQ(names.substr(0, 5), L"R_A1,");  // area 1 before area 2
    std::vector<std::wstring> got;
    for (std::uint32_t i = 0; i < rows.count(); ++i)
        got.push_back(nameOf(rows.at(i)));
    std::sort(got.begin() + 1, got.end());
    EXPECT_EQ(got, (std::vector<std::wstring>{L"R_A1", L"R_A2", L"R_MARK"}));

    vc_Collection<zel_PropertyObject> terminals;
    util.deviceTerminals(t, terminals, true);
    EXPECT_EQ(terminals.count(), 2u);
    EXPECT_GE(terminals.indexOf(t), 0);
    EXPECT_GE(terminals.indexOf(t2), 0);
}

TEST_F(ElectricTerminalsTest, PotentialWiresGoThroughTerminalsAndBridges)
{
    zel_WorldObject* row = make("ZEL-TROW", L"R");
    zel_WorldObject* t1 = terminal(row, L"001", L"B");
    zel_WorldObject* t2 = terminal(row, L"002", L"B");
    zel_WorldObject* t3 = terminal(row, L"003", L"");
    zel_WorldObject* t4 = terminal(row, L"004", L"");
    zel_WorldObject* w1 = wire(nullptr, L"W1", t1, L"E", nullptr, nullptr);
    wire(nullptr, L"W2", t2, L"E", t3, L"A");
    wire(nullptr, L"W3", t1, L"A", nullptr, nullptr);
    wire(nullptr, L"W4", t3, L"E", t1, L"E");          // closes a loop back to t1
    wire(nullptr, L"W5", t4, L"E", nullptr, nullptr);  // another potential
    vc_Collection<zel_PropertyObject> wires;
    util.collectPotentialWires(w1, wires);
    std::vector<std::wstring> got;
    for (std::uint32_t i = 0; i < wires.count(); ++i)
        got.push_back(nameOf(wires.at(i)));
    EXPECT_EQ(got.front(), L"W1");
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::wstring>{L"W1", L"W2", L"W3", L"W4"}));

    vc_Collection<zel_PropertyObject> none;
    util.collectPotentialWires(t1, none);  // not a wire
    util.collectPotentialWires(nullptr, none);
    EXPECT_EQ(none.count(), 0u);
}

}  // namespace terminals_test
}  // namespace electrictest
