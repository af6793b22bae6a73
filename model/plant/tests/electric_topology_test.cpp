// The wiring topology: labels at points, the ends of cables and wires, the
// cables and networks around an object, the feeding cabinet and the A/E
// order of two ends.

#include "electric_test_world.h"

#include "owu_ElectricUtil.h"
#include "vc_Collection.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace electrictest {
namespace topology_test {

class ElectricTopologyTest : public ElectricTest {
protected:
    // The names of a cable's ends as "A|E".
    std::wstring endsOf(zel_PropertyObject* cable)
    {
        // Both are always written: a stale value must not survive.
        zel_PropertyObject* a = stale();
        zel_PropertyObject* e = a;
        util.cableEnds(cable, a, e);
        return nameOf(a) + L"|" + nameOf(e);
    }
    zel_PropertyObject* stale()
    {
        if (!m_stale)
            m_stale = make("ZEL-MOTR", L"STALE");
        return m_stale;
    }
    zel_PropertyObject* m_stale = nullptr;
    // A cable with its two points "1" and "2".
    zel_WorldObject* cable(const wchar_t* name)
    {
        zel_WorldObject* made = make("ZEL-ECAB", name);
        point(made, L"1");
        point(made, L"2");
        return made;
    }
    // A device with one point "99".
    zel_WorldObject* device(const wchar_t* name)
    {
        zel_WorldObject* made = make("ZEL-MOTR", name);
        point(made, L"99");
        return made;
    }
    // A cable from a to b over one wire at their points "99".
    zel_WorldObject* run(const wchar_t* name, zel_WorldObject* a, zel_WorldObject* b)
    {
        zel_WorldObject* made = cable(name);
        wire(made, (std::wstring(name) + L".1").c_str(), a, L"99", b, L"99");
        return made;
    }
    owu_ElectricUtil util;
};

TEST_F(ElectricTopologyTest, ConnectedAtPointGivesOwnersOnceAndALabelPerPoint)
{
    const CabinetPlant p = buildCabinetPlant();
    set(p.M, "CONNECTION_U", L"L1");
    vc_Collection<zel_PropertyObject> objects;
    zel_String labels("old");
    util.connectedAtPoint(p.M, zel_String(""), objects, labels);
    EXPECT_EQ(namesOf(objects), L"K1.1,K1.2,SCREEN");
    EXPECT_EQ(std::string(labels.asChar()), "2;2;2");  // the wires' points carry no label of their own

    vc_Collection<zel_PropertyObject> atWire;
    util.connectedAtPoint(p.K1_1, zel_String("2"), atWire, labels);
    EXPECT_EQ(namesOf(atWire), L"M1");
    EXPECT_EQ(std::string(labels.asChar()), "L1");  // the owner's "CONNECTION_U"

    // Two points of one owner: the owner once, both labels.
    zel_WorldObject* w = wire(nullptr, L"W", p.T1, L"A", nullptr, nullptr);
    connect(w, L"1", p.T1, L"E");
    vc_Collection<zel_PropertyObject> twice;
    util.connectedAtPoint(w, zel_String("1"), twice, labels);
    EXPECT_EQ(namesOf(twice), L"001");
    EXPECT_EQ(std::string(labels.asChar()), "A;E");

    // No such point, or nothing connected: the labels stay.
    vc_Collection<zel_PropertyObject> none;
    util.connectedAtPoint(p.M, zel_String("NOPOINT"), none, labels);
    util.connectedAtPoint(p.K1, zel_String("1"), none, labels);
    util.connectedAtPoint(nullptr, zel_String(""), none, labels);
    EXPECT_EQ(none.count(), 0u);
    EXPECT_EQ(std::string(labels.asChar()), "A;E");
}

TEST_F(ElectricTopologyTest, CableEndsOfTheCabinetPlantAndOfHandMadeCables)
{
    const CabinetPlant p = buildCabinetPlant();
    // Terminals stand for their rows; the screen does not count.
    EXPECT_EQ(endsOf(p.K1), L"X1|M1");
    EXPECT_EQ(endsOf(p.K2), L"X1|X2");
    EXPECT_EQ(endsOf(nullptr), L"-|-");

    // Only a screen: the ends come from the cable's own points.
    zel_WorldObject* screened = cable(L"S");
    wire(screened, L"SCREEN", p.T1, L"A", p.M, L"U");
    EXPECT_EQ(endsOf(screened), L"-|-");
    connect(screened, L"1", p.C, L"99");
    EXPECT_EQ(endsOf(screened), L"C1|-");
    connect(screened, L"2", p.M, L"99");
    EXPECT_EQ(endsOf(screened), L"C1|M1");
    zel_WorldObject* other = device(L"D9");
    connect(screened, L"2", other, L"99");  // two objects at point "2": none there
    EXPECT_EQ(endsOf(screened), L"C1|-");

    // An object at both sides of the wires can only be the E end.
    zel_WorldObject* d1 = device(L"D1");
    zel_WorldObject* d2 = device(L"D2");
    point(d1, L"98");
    zel_WorldObject* both = cable(L"B");
    zel_WorldObject* w = wire(both, L"B.1", d1, L"99", d1, L"98");
    connect(w, L"1", d2, L"99");
    EXPECT_EQ(endsOf(both), L"D2|D1");
}

TEST_F(ElectricTopologyTest, AnOpenSideIsCompletedFromTheCablesPointsButNotFromAboveTheFoundEnd)
{
    const CabinetPlant p = buildCabinetPlant();
    zel_WorldObject* d = device(L"D");
    struct Case {
        const wchar_t* name;
        zel_WorldObject* at1;  // at the cable's point "1"
        zel_WorldObject* at2;  // at the cable's point "2"
        const wchar_t* ends;
    } cases[] = {
        {L"K_A", nullptr, p.C, L"X2|-"},  // the cabinet above X2 is dropped
        {L"K_B", d, p.C, L"X2|D"},        // then the E end comes from point "1"
        {L"K_C", nullptr, d, L"X2|D"},
        {L"K_D", d, nullptr, L"X2|D"},
    };
    for (const Case& c : cases) {
        zel_WorldObject* k = cable(c.name);
        wire(k, (std::wstring(c.name) + L".1").c_str(), p.U2, L"A", nullptr, nullptr);
        if (c.at1)
            connect(k, L"1", c.at1, L"99");
        if (c.at2)
            connect(k, L"2", c.at2, L"99");
        EXPECT_EQ(endsOf(k), c.ends) << c.name;
    }
    // Only the E end from the wires: the A end from point "2" unless it is the E end itself.
    zel_WorldObject* k = cable(L"K_E");
    wire(k, L"K_E.1", nullptr, nullptr, d, L"99");
    connect(k, L"2", d, L"99");
    EXPECT_EQ(endsOf(k), L"-|D");
    connect(k, L"1", p.M, L"99");
    EXPECT_EQ(endsOf(k), L"M1|D");
}

TEST_F(ElectricTopologyTest, WireEndsWithLabels)
{
    const CabinetPlant p = buildCabinetPlant();
    set(p.T1, "CONNECTION_E", L"T1E");
    zel_PropertyObject* a = nullptr;
    zel_PropertyObject* e = nullptr;
    zel_String aLabel("x");
    zel_String eLabel("y");
    util.wireEnds(p.K1_1, a, e, aLabel, eLabel);
    EXPECT_EQ(nameOf(a) + L"|" + nameOf(e), L"001|M1");
    EXPECT_EQ(std::string(aLabel.asChar()) + "|" + eLabel.asChar(), "T1E|U");

    // Nothing at either point, no cable: none and none, empty labels.
    zel_WorldObject* loose = wire(nullptr, L"L", nullptr, nullptr, nullptr, nullptr);
    util.wireEnds(loose, a, e, aLabel, eLabel);
    EXPECT_EQ(nameOf(a) + L"|" + nameOf(e), L"-|-");
    EXPECT_EQ(std::string(aLabel.asChar()) + "|" + eLabel.asChar(), "|");

    // A null wire leaves everything as it is.
    aLabel = zel_String("x");
    util.wireEnds(nullptr, a, e, aLabel, eLabel);
    EXPECT_EQ(std::string(aLabel.asChar()), "x");

    // One end at the wire, the other from the cable: the missing label is not written.
    zel_WorldObject* d = device(L"D");
    zel_WorldObject* k = cable(L"K");
    zel_WorldObject* half = wire(k, L"K.1", p.T1, L"E", nullptr, nullptr);
    connect(k, L"2", d, L"99");
    eLabel = zel_String("kept");
    util.wireEnds(half, a, e, aLabel, eLabel);
    EXPECT_EQ(nameOf(a) + L"|" + nameOf(e), L"001|D");
    EXPECT_EQ(std::string(aLabel.asChar()) + "|" + eLabel.asChar(), "T1E|kept");
    // The cable's end that lies above the found end is dropped.
    zel_WorldObject* k2 = cable(L"K2x");
    zel_WorldObject* half2 = wire(k2, L"K2x.1", p.T1, L"E", nullptr, nullptr);
    connect(k2, L"2", p.R1, L"99");
    util.wireEnds(half2, a, e, aLabel, eLabel);
    EXPECT_EQ(nameOf(a) + L"|" + nameOf(e), L"001|-");
}

TEST_F(ElectricTopologyTest, CablesAtAnObjectAndTheNetworkAroundIt)
{
    const CabinetPlant p = buildCabinetPlant();
    zel_WorldObject* direct = cable(L"KD");
    point(p.M, L"99");
    connect(direct, L"1", p.M, L"99");
    vc_Collection<zel_PropertyObject> cables;
    util.cablesAtObject(p.M, cables);
    EXPECT_EQ(namesOf(cables), L"K1,KD");

    vc_Collection<zel_PropertyObject> network;
    vc_Collection<zel_PropertyObject> ends;
    util.collectCableNetwork(p.M, network, ends);
    EXPECT_EQ(namesOf(network), L"K1,KD");
    EXPECT_EQ(namesOf(ends), L"M1,X1");

    vc_Collection<zel_PropertyObject> fromCabinet;
    vc_Collection<zel_PropertyObject> cabinetEnds;
    util.collectCableNetwork(p.C, fromCabinet, cabinetEnds);
    EXPECT_EQ(fromCabinet.count(), 0u);
    EXPECT_EQ(namesOf(cabinetEnds), L"C1");
}

TEST_F(ElectricTopologyTest, TheNetworkWalkEndsOnLoopsAndKeepsItsOrder)
{
    zel_WorldObject* d1 = device(L"D1");
    zel_WorldObject* d2 = device(L"D2");
    zel_WorldObject* d3 = device(L"D3");
    run(L"KA", d1, d2);
    run(L"KB", d2, d3);
    run(L"KC", d3, d1);
    vc_Collection<zel_PropertyObject> cables;
    vc_Collection<zel_PropertyObject> ends;
    util.collectCableNetwork(d1, cables, ends);
    EXPECT_EQ(namesOf(cables), L"KA,KB,KC");
    EXPECT_EQ(namesOf(ends), L"D1,D2,D3");
}

TEST_F(ElectricTopologyTest, FeedingCabinetOverRowsChainsAndLoops)
{
    zel_WorldObject* cabinet = make("ZEL-CABI", L"C");
    point(cabinet, L"99");
    zel_WorldObject* row = make("ZEL-TROW", L"R");
    link(cabinet, row);
    zel_WorldObject* t = terminal(row, L"001");
    zel_WorldObject* d1 = device(L"D1");
    zel_WorldObject* d2 = device(L"D2");
    zel_WorldObject* d3 = device(L"D3");
    // d1 at the E end of a cable from the row: the cabinet above the row.
    zel_WorldObject* k = cable(L"K");
    wire(k, L"K.1", t, L"E", d1, L"99");
    vc_SSPCollection<zel_PropertyObject> visited;
    EXPECT_EQ(util.feedingCabinet(d1, visited), cabinet);
    // d2 at the A end, the cabinet itself at the E end.
    run(L"K2", d2, cabinet);
    visited.clear();
    EXPECT_EQ(util.feedingCabinet(d2, visited), cabinet);
    // d3 - d2 - cabinet: found after one step on.
    run(L"K3", d3, d2);
    visited.clear();
    EXPECT_EQ(util.feedingCabinet(d3, visited), cabinet);
    // A loop without a cabinet ends with none.
    zel_WorldObject* e1 = device(L"E1");
    zel_WorldObject* e2 = device(L"E2");
    run(L"L1", e1, e2);
    run(L"L2", e2, e1);
    visited.clear();
    EXPECT_EQ(util.feedingCabinet(e1, visited), nullptr);
    EXPECT_EQ(visited.count(), 2u);
    EXPECT_EQ(util.feedingCabinet(nullptr, visited), nullptr);
}

TEST_F(ElectricTopologyTest, ALongChainIsWalkedToItsCabinet)
{
    zel_WorldObject* cabinet = make("ZEL-CABI", L"C");
    point(cabinet, L"99");
    std::vector<zel_WorldObject*> chain{device(L"D0")};
    for (int i = 1; i < 150; ++i) {
        chain.push_back(device((L"D" + std::to_wstring(i)).c_str()));
        run((L"K" + std::to_wstring(i)).c_str(), chain[i - 1], chain[i]);
    }
    run(L"KEND", chain.back(), cabinet);
    vc_SSPCollection<zel_PropertyObject> visited;
    EXPECT_EQ(util.feedingCabinet(chain.front(), visited), cabinet);
    vc_Collection<zel_PropertyObject> cables;
    vc_Collection<zel_PropertyObject> ends;
    util.collectCableNetwork(chain.front(), cables, ends);
    EXPECT_EQ(cables.count(), 150u);
    EXPECT_EQ(ends.count(), 151u);
    EXPECT_EQ(nameOf(ends.last()), L"C");
}

TEST_F(ElectricTopologyTest, OrderCableEnds)
{
    struct End {
        const char* type;
        const wchar_t* number;
    };
    struct Case {
        End first;
        End second;
        bool swapped;
    } cases[] = {
        {{"ZEL-CABI", L"CVC9"}, {"ZEL-CABI", L"1"}, true},      // the "CVC" number goes second
        {{"ZEL-CABI", L"CVC1"}, {"ZEL-CABI", L"CVC2"}, false},  // both: natural order
        {{"ZEL-CABI", L"CVC10"}, {"ZEL-CABI", L"CVC2"}, true},
        {{"ZEL-CABI", L"1"}, {"ZEL-CABI", L"CVC2"}, false},  // prefix only second: natural order
        {{"ZEL-CABI", L"B"}, {"ZEL-TROW", L"A"}, true},
        {{"ZEL-MOTR", L"A"}, {"ZEL-TROW", L"B"}, true},  // the row side first
        {{"ZEL-TROW", L"B"}, {"ZEL-MOTR", L"A"}, false},
        {{"ZEL-MOTR", L"M10"}, {"ZEL-MOTR", L"M9"}, true},
        {{"ZEL-MOTR", L"M9"}, {"ZEL-MOTR", L"M10"}, false},
    };
    for (const Case& c : cases) {
        zel_WorldObject* first = make(c.first.type, L"first");
        zel_WorldObject* second = make(c.second.type, L"second");
        set(first, std::string(c.first.type) == "ZEL-CABI" ? "OJM_PLANTNO" : "OJM_CALCPLANTNO", c.first.number);
        set(second, std::string(c.second.type) == "ZEL-CABI" ? "OJM_PLANTNO" : "OJM_CALCPLANTNO", c.second.number);
        zel_PropertyObject* a = first;
        zel_PropertyObject* e = second;
        util.orderCableEnds(a, e);
        EXPECT_EQ(a == second && e == first, c.swapped) << c.first.number << " " << c.second.number;
    }
    zel_PropertyObject* a = make("ZEL-MOTR", L"alone");
    zel_PropertyObject* e = nullptr;
    util.orderCableEnds(a, e);
    EXPECT_EQ(nameOf(a) + nameOf(e), L"alone-");
}

}  // namespace topology_test
}  // namespace electrictest
