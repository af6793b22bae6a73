// Circuits put under cabinets and "VCS-AKSF" objects: which of the circuit's
// cables are connected to the cabinet's point "99" and at which end, and
// that a refused link wires nothing.

#include "special_link_sets_support.h"

#include <gtest/gtest.h>

namespace electrictest {
namespace special_link_circuits_test {

class CircuitsTest : public setlinks::SetLinksTest {
protected:
    // Circuit P with cables KA (two wires, end "1" at one object), KB (one
    // wire), KC (three wires, end "1" at two objects) and KD (two wires, free).
    zel_WorldObject* circuit()
    {
        zel_WorldObject* p = structure("ZEL-PCIR", L"P");
        const struct {
            const wchar_t* name;
            int wires;
            int atEndOne;
        } cables[] = {{L"KA", 2, 1}, {L"KB", 1, 0}, {L"KC", 3, 2}, {L"KD", 2, 0}};
        for (const auto& c : cables) {
            zel_WorldObject* k = make("ZEL-ECAB", c.name);
            point(k, L"1");
            point(k, L"2");
            for (int i = 0; i < c.wires; ++i)
                wire(k, (std::wstring(c.name) + L"." + std::to_wstring(i + 1)).c_str(), nullptr, nullptr, nullptr,
                     nullptr);
            for (int i = 0; i < c.atEndOne; ++i)
                connect(k, L"1", make("ZEL-MOTR", (std::wstring(c.name) + L"M" + std::to_wstring(i)).c_str()), L"99");
            link(p, k);
        }
        return p;
    }
};

TEST_F(CircuitsTest, CablesWithSeveralWiresAreConnectedAtTheirFreeEnd)
{
    zel_WorldObject* cabinet = structure("ZEL-CABI", L"C1");
    connect(cabinet, L"99", make("ZEL-ECAB", L"K0"), L"2");  // "99" in use already
    zel_WorldObject* p = circuit();
    links.assignCircuitToCabinet(cabinet, p);
    EXPECT_EQ(partnersOf(cabinet, L"99"), L"K0.2,KA.2,KC.1,KD.1");
    EXPECT_EQ(subsOf(cabinet), L"P");
}

TEST_F(CircuitsTest, TheCabinetAboveAnAksObjectIsWired)
{
    const struct {
        bool withCabinet;
        std::wstring wired;
    } cases[] = {{true, L"KA.2,KC.1,KD.1"}, {false, L"-"}};
    for (const auto& c : cases) {
        zel_WorldObject* cabinet = structure("ZEL-CABI", L"C1");
        zel_WorldObject* area = structure("ZEL-AREA", L"A1");
        if (c.withCabinet)
            link(cabinet, area);
        zel_WorldObject* aks = structure("VCS-AKSF", L"AKS");
        link(area, aks);
        zel_WorldObject* p = circuit();
        links.assignCircuitToAksObject(aks, p);
        EXPECT_EQ(partnersOf(cabinet, L"99"), c.wired) << c.withCabinet;
        EXPECT_EQ(subsOf(aks), L"P") << "the circuit goes under the object either way";
    }
}

TEST_F(CircuitsTest, ARefusedLinkWiresNothing)
{
    zel_WorldObject* cabinet = structure("ZEL-CABI", L"C1");
    zel_WorldObject* p = circuit();
    cabinet->setWriteProtected(true);
    links.assignCircuitToCabinet(cabinet, p);
    cabinet->setWriteProtected(false);
    EXPECT_EQ(partnersOf(cabinet, L"99"), L"-");
    EXPECT_EQ(subsOf(cabinet), L"");
    ow_GlobalContext::instance().setObjectManager(nullptr);
    links.assignCircuitToCabinet(cabinet, p);
    EXPECT_EQ(subsOf(cabinet), L"");
}

TEST_F(CircuitsTest, ObjectAtPointAndConnectNamedPoints)
{
    zel_WorldObject* a = make("ZEL-MOTR", L"A");
    zel_WorldObject* b = make("ZEL-MOTR", L"B");
    EXPECT_EQ(nameOf(links.objectAtPoint(a, zel_String("1"))), L"-") << "no such point";
    links.connectNamedPoints(a, zel_String("1"), b, zel_String("2"));
    EXPECT_EQ(nameOf(links.objectAtPoint(a, zel_String("1"))), L"B");
    links.connectNamedPoints(a, zel_String("1"), make("ZEL-MOTR", L"C"), zel_String("2"));
    EXPECT_EQ(nameOf(links.objectAtPoint(a, zel_String("1"))), L"-") << "two connections";
    EXPECT_EQ(partnersOf(a, L"1"), L"B.2,C.2");
}

}  // namespace special_link_circuits_test
}  // namespace electrictest
