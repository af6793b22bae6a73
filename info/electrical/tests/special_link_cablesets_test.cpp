// Cable sets put under signal groups, devices and earth objects: which
// contents move, which cable the new one is wired in parallel to (asking the
// user for the terminal row when the cables differ), the warning when no
// cable is found to wire to, the device's points and the earth's new terminal.

#include "special_link_sets_support.h"

#include "zel_TableDialog.h"

#include <gtest/gtest.h>

namespace electrictest {
namespace special_link_cablesets_test {

class CableSetsTest : public setlinks::SetLinksTest {
protected:
    // A motor with point "U", fed by a new cable from the terminal's "E".
    zel_WorldObject* fedMotor(const wchar_t* motor, const wchar_t* cable, zel_WorldObject* terminal)
    {
        zel_WorldObject* m = make("ZEL-MOTR", motor);
        zel_WorldObject* k = make("ZEL-ECAB", cable);
        point(k, L"1");
        point(k, L"2");
        wire(k, (std::wstring(cable) + L".1").c_str(), terminal, L"E", m, L"U");
        return m;
    }
    // A cable set holding a new cable with one wire and a motor.
    zel_WorldObject* cableSet(const wchar_t* name, bool withCable = true)
    {
        zel_WorldObject* set = structure("ZEL-CSET", name);
        if (withCable) {
            zel_WorldObject* k = make("ZEL-ECAB", (std::wstring(name) + L"K").c_str());
            wire(k, (std::wstring(name) + L"K.1").c_str(), nullptr, nullptr, nullptr, nullptr);
            link(set, k);
        }
        link(set, make("ZEL-MOTR", (std::wstring(name) + L"M").c_str()));
        return set;
    }
    std::wstring warningText() const
    {
        return zel_LangInterface::langStr(vc_String(L"SYSWARNING_NOOTHERCABLE")).wstr();
    }
};

TEST_F(CableSetsTest, TheRowsOfACableAndTheCabinetAbove)
{
    const CabinetPlant p = buildCabinetPlant();
    vc_Collection<zel_PropertyObject> rows;
    links.terminalRowsOfCable(p.K1, rows);
    links.terminalRowsOfCable(p.K2, rows);
    EXPECT_EQ(namesOf(rows), L"X1,X2") << "each row once, K2 reaches X1 and X2";
    EXPECT_EQ(nameOf(links.cabinetOf(p.T1)), L"C1");
    EXPECT_EQ(nameOf(links.cabinetOf(p.M)), L"-");
}

TEST_F(CableSetsTest, OneCableAtTheGroupNeedsNoQuestion)
{
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    zel_WorldObject* group = structure("VCE-SGRP", L"G1");
    link(group, fedMotor(L"M1", L"K1", terminal(row, L"001")));
    zel_WorldObject* set = cableSet(L"S");
    links.assignCableSetToSignalGroup(group, set);
    EXPECT_EQ(subsOf(group), L"M1,SK,SK.1,SM") << "the cable comes with its wire";
    EXPECT_TRUE(errors.questions.empty());
    EXPECT_TRUE(errors.warnings.empty());
}

TEST_F(CableSetsTest, TwoCablesAtOneRowNeedNoQuestion)
{
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    zel_WorldObject* group = structure("VCE-SGRP", L"G1");
    link(group, fedMotor(L"M1", L"K1", terminal(row, L"001")));
    link(group, fedMotor(L"M2", L"K2", terminal(row, L"002")));
    links.assignCableSetToSignalGroup(group, cableSet(L"S"));
    EXPECT_EQ(subsOf(group), L"M1,M2,SK,SK.1,SM");
    EXPECT_TRUE(errors.questions.empty()) << "the later candidate reaching the one row is taken";
    EXPECT_TRUE(errors.warnings.empty());
}

TEST_F(CableSetsTest, TheUserPicksTheRowAndIsWarnedWhenNoneIsPicked)
{
    const struct {
        const char* what;
        const wchar_t* pick;  // null: the selection is cancelled
        std::size_t warnings;
    } cases[] = {
        {"a row picked: no warning", L"X2", 0},
        {"cancelled: moved all the same, and warned", nullptr, 1},
    };
    for (const auto& c : cases) {
        errors.questions.clear();
        errors.warnings.clear();
        errors.shown.clear();
        zel_WorldObject* group = structure("VCE-SGRP", L"G1");
        link(group, fedMotor(L"M1", L"K1", terminal(make("ZEL-TROW", L"X1"), L"001")));
        link(group, fedMotor(L"M2", L"K2", terminal(make("ZEL-TROW", L"X2"), L"001")));
        std::wstring shown;
        scriptSelection(c.pick, shown);
        links.assignCableSetToSignalGroup(group, cableSet(L"S"));
        EXPECT_TRUE(core.script().empty()) << c.what;
        EXPECT_EQ(shown, L"X1,X2") << c.what;
        EXPECT_EQ(subsOf(group), L"M1,M2,SK,SK.1,SM") << c.what;
        EXPECT_TRUE(errors.questions.empty()) << c.what;
        EXPECT_EQ(errors.warnings.size(), c.warnings) << c.what;
        if (!errors.warnings.empty()) {
            EXPECT_EQ(errors.warnings[0], warningText());
        }
        EXPECT_EQ(errors.shown, errors.warnings) << "the user sees the warning: " << c.what;
    }
}

TEST_F(CableSetsTest, ASetWithoutACableMovesAfterTheWarning)
{
    zel_WorldObject* group = structure("VCE-SGRP", L"G1");
    link(group, fedMotor(L"M1", L"K1", terminal(make("ZEL-TROW", L"X1"), L"001")));
    links.assignCableSetToSignalGroup(group, cableSet(L"S", false));
    EXPECT_EQ(subsOf(group), L"M1,SM");
    EXPECT_TRUE(errors.questions.empty());
    ASSERT_EQ(errors.warnings.size(), 1u);
    EXPECT_EQ(errors.warnings[0], warningText());
}

TEST_F(CableSetsTest, NothingHappensWithoutObjectManagerOrOfTheWrongTypes)
{
    zel_WorldObject* group = structure("VCE-SGRP", L"G1");
    zel_WorldObject* set = cableSet(L"S");
    links.assignCableSetToSignalGroup(structure("ZEL-AREA", L"A1"), set);
    links.assignCableSetToSignalGroup(group, make("ZEL-MOTR", L"M9"));
    ow_GlobalContext::instance().setObjectManager(nullptr);
    links.assignCableSetToSignalGroup(group, set);
    EXPECT_EQ(subsOf(group), L"");
    EXPECT_TRUE(errors.questions.empty());
}

// A device "D" with the points "U" and "V" at which wires numbered "1" and
// "2" of an old cable end; the set's cable "K" has wires numbered "1", "2"
// and "3".
struct DeviceWorld {
    zel_WorldObject* device = nullptr;
    zel_WorldObject* set = nullptr;
    zel_WorldObject* cable = nullptr;
    zel_WorldObject* w1 = nullptr;
    zel_WorldObject* w2 = nullptr;
    zel_WorldObject* w3 = nullptr;
};

class CableSetToDeviceTest : public CableSetsTest {
protected:
    DeviceWorld deviceWorld()
    {
        DeviceWorld w;
        w.device = make("ZEL-MOTR", L"D");
        zel_WorldObject* old = make("ZEL-ECAB", L"OLD");
        set(wire(old, L"O1", nullptr, nullptr, w.device, L"U"), "WIRE_NUM", L"1");
        set(wire(old, L"O2", nullptr, nullptr, w.device, L"V"), "WIRE_NUM", L"2");
        w.set = structure("ZEL-CSET", L"S");
        w.cable = make("ZEL-ECAB", L"K");
        w.w1 = wire(w.cable, L"K.1", nullptr, nullptr, nullptr, nullptr);
        w.w2 = wire(w.cable, L"K.2", nullptr, nullptr, nullptr, nullptr);
        w.w3 = wire(w.cable, L"K.3", nullptr, nullptr, nullptr, nullptr);
        set(w.w1, "WIRE_NUM", L"1");
        set(w.w2, "WIRE_NUM", L"2");
        set(w.w3, "WIRE_NUM", L"1");
        link(w.set, w.cable);
        return w;
    }
};

TEST_F(CableSetToDeviceTest, TheCableAndItsWiresAreWiredToTheDevice)
{
    DeviceWorld w = deviceWorld();
    zel_WorldObject* group = structure("VCE-SGRP", L"G1");
    link(group, w.device);
    // The third wire's ends are both taken: it stays off the device.
    connect(w.w3, L"1", make("ZEL-MOTR", L"X"), L"1");
    connect(w.w3, L"2", make("ZEL-MOTR", L"Y"), L"1");
    // The cable's end "2" is taken elsewhere and stays there.
    connect(w.cable, L"2", make("ZEL-TROW", L"R"), L"99");
    links.assignCableSetToDevice(w.device, w.set);
    EXPECT_EQ(subsOf(group), L"D,K,K.1,K.2,K.3");
    const struct {
        zel_WorldObject* object;
        const wchar_t* point;
        const wchar_t* partners;
    } expected[] = {
        {w.device, L"99", L"K.1"}, {w.cable, L"1", L"D.99"}, {w.cable, L"2", L"R.99"}, {w.w1, L"1", L"D.U"},
        {w.w1, L"2", L""},         {w.w2, L"1", L"D.V"},     {w.w3, L"1", L"X.1"},     {w.w3, L"2", L"Y.1"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(partnersOf(e.object, e.point), e.partners) << nameOf(e.object) << "." << vc_String(e.point).asChar();
}

TEST_F(CableSetToDeviceTest, ADeviceWithoutGroupIsWiredButGetsNothing)
{
    DeviceWorld w = deviceWorld();
    // "99" is already connected: the cable's free ends join it there.
    connect(w.device, L"99", make("ZEL-ECAB", L"K0"), L"2");
    links.assignCableSetToDevice(w.device, w.set);
    EXPECT_EQ(partnersOf(w.device, L"99"), L"K0.2,K.1,K.2");
    EXPECT_EQ(partnersOf(w.w2, L"1"), L"D.V");
    EXPECT_EQ(subsOf(w.set), L"K") << "the contents stay in the set";
}

TEST_F(CableSetToDeviceTest, AWriteProtectedGroupRefusesAndNothingIsWired)
{
    DeviceWorld w = deviceWorld();
    zel_WorldObject* group = structure("VCE-SGRP", L"G1");
    link(group, w.device);
    group->setWriteProtected(true);
    links.assignCableSetToDevice(w.device, w.set);
    group->setWriteProtected(false);
    EXPECT_EQ(subsOf(group), L"D");
    EXPECT_EQ(partnersOf(w.device, L"99"), L"-");
    EXPECT_EQ(partnersOf(w.w1, L"1"), L"");
}

class CableSetToEarthTest : public CableSetsTest {};

TEST_F(CableSetToEarthTest, TheEarthCableGetsACopyOfTheRowsFirstTerminal)
{
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    zel_WorldObject* t1 = terminal(row, L"001");
    terminal(row, L"002");
    terminal(row, L"007");
    zel_WorldObject* earth = structure("VCE-ERTH", L"PE");
    zel_WorldObject* set = structure("ZEL-CSET", L"S");
    zel_WorldObject* cable = make("ZEL-ECAB", L"K");
    point(cable, L"1");
    point(cable, L"2");
    zel_WorldObject* w = wire(cable, L"K.1", t1, L"A", nullptr, nullptr);
    link(set, cable);
    links.assignCableSetToEarth(earth, set);
    EXPECT_EQ(subsOf(earth), L"K,K.1");
    // The copy of the first terminal keeps its name and values, its number included.
    EXPECT_EQ(numbering(row), (std::vector<std::wstring>{L"001 001 -", L"001 001 -", L"002 002 -", L"007 007 -"}));
    EXPECT_EQ(partnersOf(w, L"2"), L"001.A");
}

TEST_F(CableSetToEarthTest, WithoutRowOrWireOnlyTheContentsMove)
{
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    terminal(row, L"001");
    zel_WorldObject* earth = structure("VCE-ERTH", L"PE");
    zel_WorldObject* set = structure("ZEL-CSET", L"S");
    zel_WorldObject* cable = make("ZEL-ECAB", L"K");
    wire(cable, L"K.1", make("ZEL-MOTR", L"M"), L"U", nullptr, nullptr);
    link(set, cable);
    links.assignCableSetToEarth(earth, set);
    EXPECT_EQ(subsOf(earth), L"K,K.1");
    EXPECT_EQ(numbering(row), (std::vector<std::wstring>{L"001 001 -"}));
}

TEST_F(CableSetToEarthTest, TheCabinetEarthOfTheOwnersCabinetTakesCablesAndOutlets)
{
    zel_WorldObject* cabinet = structure("ZEL-CABI", L"C1");
    zel_WorldObject* area = structure("ZEL-AREA", L"A1");
    link(cabinet, area);
    set(area, "USEDCABI", L"C1");
    zel_WorldObject* mine = structure("VCE-ERTH", L"E1");
    set(mine, "USEDCABI", L"C1");
    zel_WorldObject* other = structure("VCE-ERTH", L"E2");
    set(other, "USEDCABI", L"C2");
    link(cabinet, mine);
    link(cabinet, other);
    zel_WorldObject* set = structure("ZEL-CSET", L"S");
    zel_WorldObject* motor = make("ZEL-MOTR", L"M");
    link(set, motor);
    link(set, make("ZEL-ECAB", L"K"));
    link(set, make("ZEL-OUTL", L"O"));
    links.assignUnderCabinetEarth(area, motor);
    EXPECT_EQ(subsOf(area), L"M");
    EXPECT_EQ(subsOf(mine), L"K,O");
    EXPECT_EQ(subsOf(other), L"");

    // An owner that may not change takes nothing, and nothing else moves.
    zel_WorldObject* locked = structure("ZEL-AREA", L"A2");
    link(cabinet, locked);
    zel_WorldObject* set2 = structure("ZEL-CSET", L"S2");
    zel_WorldObject* motor2 = make("ZEL-MOTR", L"M2");
    link(set2, motor2);
    link(set2, make("ZEL-ECAB", L"K2"));
    locked->setWriteProtected(true);
    links.assignUnderCabinetEarth(locked, motor2);
    locked->setWriteProtected(false);
    EXPECT_EQ(subsOf(locked), L"");
    EXPECT_EQ(subsOf(mine), L"K,O");
}

}  // namespace special_link_cablesets_test
}  // namespace electrictest
