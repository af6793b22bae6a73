// Cabinet-internal cables, circuit counters, and reversing cables and wires.

#include "electric_test_world.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "owu_ElectricUtil.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace electrictest {
namespace cabinet_test {

// Keeps the messages shown while it is registered.
class Messages : public zel_ErrorManager {
public:
    Messages() : before(ow_GlobalContext::instance().errorManager())
    {
        ow_GlobalContext::instance().setErrorManager(this);
    }
    ~Messages() override { ow_GlobalContext::instance().setErrorManager(before); }
    void showMessage(const wchar_t* text) override { shown.push_back(text ? text : L""); }
    static std::wstring textOf(const char* key) { return zel_LangInterface::langStr(vc_String(key)).asWChar(); }
    std::vector<std::wstring> shown;
    zel_ErrorManager* before;
};

class ElectricCabinetTest : public ElectricTest {
protected:
    static std::wstring groupsOf(zel_PropertyObject* object)
    {
        vc_Collection<zel_PropertyObject> groups;
        object->collectMajorObjectsBySpec(groups, 8, zel_TokenString("VCE-RCAB", ","),
                                          zel_TokenString("VCE-RCAB", ","));
        return namesOf(groups);
    }
    // The names of the object's points in their order.
    static std::wstring pointsOf(zel_WorldObject* object)
    {
        vc_Collection<zel_ConnectionPoint> points;
        object->getConnectionPoints(points);
        std::wstring names;
        for (std::uint32_t i = 0; i < points.count(); ++i)
            names += (i ? L"," : L"") + std::wstring(points.at(i)->name().asWChar());
        return names;
    }
    zel_WorldObject* cable(const wchar_t* name, const wchar_t* number, bool countable)
    {
        zel_WorldObject* made = make("ZEL-ECAB", name);
        point(made, L"1");
        point(made, L"2");
        set(made, "OJM_CALCCABLENO", number);
        set(made, "COUNTABLEFLAG", countable ? L"1" : L"0");
        set(made, "OJM_PCIRCCOUNTER", L"");
        return made;
    }
    owu_ElectricUtil util;
};

TEST_F(ElectricCabinetTest, ACableBetweenRowsOfOneCabinetIsFiledUnderItsGroup)
{
    const CabinetPlant p = buildCabinetPlant();
    EXPECT_TRUE(util.fileCabinetInternalCable(p.K2));
    EXPECT_EQ(groupsOf(p.K2), L"RCAB");
    EXPECT_TRUE(util.fileCabinetInternalCable(p.K2));  // again: still filed once
    EXPECT_EQ(groupsOf(p.K2), L"RCAB");
    EXPECT_FALSE(util.fileCabinetInternalCable(p.K1));  // to the motor outside
    EXPECT_EQ(groupsOf(p.K1), L"");
    EXPECT_FALSE(util.fileCabinetInternalCable(nullptr));
    EXPECT_FALSE(util.fileCabinetInternalCable(p.M));

    // A wire without a cable is taken by its own ends.
    zel_WorldObject* w = wire(nullptr, L"W", p.T1, L"A", p.U2, L"A");
    EXPECT_TRUE(util.fileCabinetInternalCable(w));
    EXPECT_EQ(groupsOf(w), L"RCAB");
}

TEST_F(ElectricCabinetTest, TwoGroupsLeaveTheCableUnfiledAndTwoCabinetsAreNotInternal)
{
    const CabinetPlant p = buildCabinetPlant();
    link(p.C, make("VCE-RCAB", L"RCAB2"));
    EXPECT_TRUE(util.fileCabinetInternalCable(p.K2));
    EXPECT_EQ(groupsOf(p.K2), L"");

    zel_WorldObject* other = make("ZEL-CABI", L"C2");
    zel_WorldObject* area = make("ZEL-AREA", L"A2");
    link(other, area);
    zel_WorldObject* row = make("ZEL-TROW", L"R9");
    link(area, row);
    zel_WorldObject* t = terminal(row, L"001");
    zel_WorldObject* k = cable(L"K9", L"W9.1", true);
    wire(k, L"K9.1", p.T1, L"A", t, L"E");
    EXPECT_FALSE(util.fileCabinetInternalCable(k));
}

TEST_F(ElectricCabinetTest, RelaysAndContactsCountAsTheirCabinet)
{
    const CabinetPlant p = buildCabinetPlant();
    point(p.RL, L"99");
    point(p.C, L"99");
    // The relay lies in an area of the cabinet at the other end.
    zel_WorldObject* k = cable(L"KR", L"WR.1", true);
    wire(k, L"KR.1", p.RL, L"99", p.C, L"99");
    EXPECT_TRUE(util.fileCabinetInternalCable(k));
    EXPECT_EQ(groupsOf(k), L"RCAB");
    // A relay in no area at all still becomes the cabinet at the other end, on either side.
    zel_WorldObject* loose = make("ZEL-RLAY", L"K20");
    point(loose, L"99");
    zel_WorldObject* ka = cable(L"KA", L"WA.1", true);
    wire(ka, L"KA.1", loose, L"99", p.C, L"99");
    EXPECT_TRUE(util.fileCabinetInternalCable(ka));
    zel_WorldObject* ke = cable(L"KE", L"WE.1", true);
    wire(ke, L"KE.1", p.C, L"99", loose, L"99");
    EXPECT_TRUE(util.fileCabinetInternalCable(ke));
    // A motor is no relay.
    point(p.M, L"99");
    zel_WorldObject* km = cable(L"KM", L"WM.1", true);
    wire(km, L"KM.1", p.M, L"99", p.C, L"99");
    EXPECT_FALSE(util.fileCabinetInternalCable(km));
}

TEST_F(ElectricCabinetTest, CircuitCountersRunPerPrefixInWalkOrder)
{
    const CabinetPlant p = buildCabinetPlant();
    zel_WorldObject* top = make("ZEL-CSET", L"SET");
    struct Case {
        const wchar_t* name;
        const wchar_t* number;
        bool countable;
        bool internal;
        const wchar_t* counter;
    } cases[] = {
        {L"P1", L"P.1", true, false, L"1"},
        {L"PN", L"P.7", false, false, L""},  // not countable: no counter, but it counts
        {L"P2", L"P.2", true, false, L"3"},
        {L"Q1", L"Q.1", true, false, L"1"},
        {L"PI", L"P.9", true, true, L"0"},  // under the group: "0", no count
        {L"P3", L"P", true, false, L"4"},   // no ".": the whole number is the prefix
        {L"P4", L"P.3.1", true, false, L"5"},
    };
    std::vector<zel_WorldObject*> cables;
    for (const Case& c : cases) {
        zel_WorldObject* k = cable(c.name, c.number, c.countable);
        if (c.internal)
            link(p.G, k);
        link(top, k);
        cables.push_back(k);
    }
    util.refreshCableNumbering(top);
    for (std::size_t i = 0; i < cables.size(); ++i)
        EXPECT_EQ(valueOf(cables[i], "OJM_PCIRCCOUNTER"), cases[i].counter) << cases[i].name;
}

TEST_F(ElectricCabinetTest, RefreshFilesTheInternalCablesOfItsWires)
{
    const CabinetPlant p = buildCabinetPlant();
    set(p.K1, "OJM_PCIRCCOUNTER", L"");
    set(p.K2, "OJM_PCIRCCOUNTER", L"");
    zel_WorldObject* top = make("ZEL-CSET", L"SET");
    link(top, p.K1);
    link(top, p.K2);
    util.refreshCableNumbering(top);
    EXPECT_EQ(groupsOf(p.K2), L"RCAB");
    EXPECT_EQ(valueOf(p.K2, "OJM_PCIRCCOUNTER"), L"0");
    EXPECT_EQ(valueOf(p.K1, "OJM_PCIRCCOUNTER"), L"1");
    EXPECT_EQ(groupsOf(p.K1), L"");
    util.refreshCableNumbering(nullptr);
}

TEST_F(ElectricCabinetTest, ReversingAWireSwapsItsPointNames)
{
    Messages messages;
    struct Case {
        std::vector<const wchar_t*> points;
        const wchar_t* after;
        const char* message;  // null: none
    } cases[] = {
        {{L"1", L"2"}, L"2,1", nullptr},
        {{L"1"}, L"2", nullptr},
        {{L"A", L"E"}, L"A,E", nullptr},
        {{}, L"", "TEXT_NOCONNECTIONPOINT"},
        {{L"1", L"2", L"3"}, L"1,2,3", "TEXT_NOCONNECTIONPOINT"},
    };
    for (const Case& c : cases) {
        zel_WorldObject* w = make("ZEL-WIRE", L"W");
        for (const wchar_t* name : c.points)
            point(w, name);
        messages.shown.clear();
        util.reverseWire(w);
        EXPECT_EQ(pointsOf(w), c.after);
        EXPECT_EQ(messages.shown,
                  c.message ? std::vector<std::wstring>{Messages::textOf(c.message)} : std::vector<std::wstring>{});
    }
    // Only wires.
    zel_WorldObject* notWire = make("ZEL-ECAB", L"K");
    point(notWire, L"1");
    util.reverseWire(notWire);
    util.reverseWire(nullptr);
    EXPECT_EQ(pointsOf(notWire), L"1");
}

TEST_F(ElectricCabinetTest, ReversingACableSwapsItsEnds)
{
    const CabinetPlant p = buildCabinetPlant();
    util.reverseCable(p.K1);
    zel_PropertyObject* a = nullptr;
    zel_PropertyObject* e = nullptr;
    util.cableEnds(p.K1, a, e);
    EXPECT_EQ(nameOf(a) + L"|" + nameOf(e), L"M1|X1");
    EXPECT_EQ(pointsOf(p.K1), L"2,1");
    EXPECT_EQ(pointsOf(p.K1_S), L"2,1");  // screens too
    util.reverseCable(p.K1_1);            // a wire is no cable
    EXPECT_EQ(pointsOf(p.K1_1), L"2,1");
}

TEST_F(ElectricCabinetTest, ACableShownInADrawingIsRefusedBeforeAnythingChanges)
{
    const CabinetPlant p = buildCabinetPlant();
    auto* marker = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker();
    ASSERT_EQ(point(p.K1, L"2")->addSubObject(marker, 0x400), 1);
    Messages messages;
    util.reverseCable(p.K1);
    EXPECT_EQ(messages.shown, std::vector<std::wstring>{Messages::textOf("TEXT_CONNECTIONPOINTINGRAPHIC")});
    EXPECT_EQ(pointsOf(p.K1), L"1,2");
    EXPECT_EQ(pointsOf(p.K1_1), L"1,2");  // the wires keep their direction
    EXPECT_EQ(pointsOf(p.K1_2), L"1,2");
    // Without a cable point at all: refused as well.
    zel_WorldObject* bare = make("ZEL-ECAB", L"BARE");
    zel_WorldObject* w = wire(bare, L"BARE.1", nullptr, nullptr, nullptr, nullptr);
    messages.shown.clear();
    util.reverseCable(bare);
    EXPECT_EQ(messages.shown, std::vector<std::wstring>{Messages::textOf("TEXT_NOCONNECTIONPOINT")});
    EXPECT_EQ(pointsOf(w), L"1,2");
}

}  // namespace cabinet_test
}  // namespace electrictest
