// The cable change tracker on the electrical world: the marks a flush of the
// update manager leaves on created, changed and connected objects, how far
// a mark spreads, what is not tracked, and the filing of cables under the
// signal group of the terminal a wire is connected to.

#include "electric_test_world.h"

#include "owu_CableChangeTracker.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "vc_Action.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectManager.h"
#include "zel_TokenString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace electrictest {
namespace cable_change_tracker_test {

const char* const kMarks[] = {"OJM_MODIFY", "OJM_MODIFY_A", "OJM_MODIFY_E"};

class CableChangeTrackerTest : public ElectricTest {
protected:
    void SetUp() override
    {
        ElectricTest::SetUp();
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(objects);
        objects->addLinkType(zel_TokenString("VCE-SGRP,ZEL-ERTH;ZEL-ECAB;1:n;STRUCTURE;", ";"));
        objects->addLinkType(zel_TokenString("VCE-SGRP,ZEL-ERTH;ZEL-MOTR;1:n;STRUCTURE;", ";"));
        objects->addLinkType(zel_TokenString("VCE-SGRP,ZEL-ERTH;VCS-EPNT;1:n;STRUCTURE;", ";"));
        zel_ObjectManager::discardSessionTables();
    }
    void TearDown() override
    {
        tracker.reset();
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        zel_UpdateManager::setCurrent(nullptr);
        ElectricTest::TearDown();
    }
    static void flush() { zel_UpdateManager::instance()->flush(false); }
    // The plant with every mark present and empty, the notices of building it handed out, and the tracker on.
    CabinetPlant markedPlant()
    {
        CabinetPlant p = buildCabinetPlant();
        for (zel_WorldObject* o : {p.C, p.A1, p.R1, p.T1, p.T2, p.T3, p.T4, p.R2, p.U1, p.U2, p.RL, p.M, p.K1, p.K1_1,
                                   p.K1_2, p.K1_S, p.K2, p.K2_1}) {
            set(o, "OJM_MODIFY", L"-");
            all.push_back(o);
        }
        for (zel_WorldObject* t : {p.T1, p.T2, p.T3, p.T4, p.U1, p.U2}) {
            set(t, "OJM_MODIFY_A", L"-");
            set(t, "OJM_MODIFY_E", L"-");
        }
        flush();
        tracker = std::make_unique<owu_CableChangeTracker>();
        return p;
    }
    // The marks of every object of the plant that carries one other than "-":
    // "name:mark=value" joined with " ".
    std::wstring marks() const
    {
        std::wstring text;
        for (zel_WorldObject* o : all)
            for (const char* mark : kMarks) {
                const std::wstring value = valueOf(o, mark);
                if (value.empty() || value == L"-")
                    continue;
                if (!text.empty())
                    text += L" ";
                text += nameOf(o) + L":" + vc_String(mark).asWChar() + L"=" + value;
            }
        return text;
    }
    void resetMarks()
    {
        for (zel_WorldObject* o : all)
            for (const char* mark : kMarks)
                if (!valueOf(o, mark).empty())
                    set(o, mark, L"-");
        flush();
    }

    zel_ObjectManager* objects = nullptr;
    std::unique_ptr<owu_CableChangeTracker> tracker;
    std::vector<zel_WorldObject*> all;
};

TEST_F(CableChangeTrackerTest, ACreatedObjectIsNewAndStaysNewWhenChanged)
{
    tracker = std::make_unique<owu_CableChangeTracker>();
    zel_WorldObject* t = make("ZEL-TERM", L"T9");
    set(t, "OJM_MODIFY", L"");
    flush();
    EXPECT_EQ(valueOf(t, "OJM_MODIFY"), L"N");
    t->setName(zel_UcString(L"T10"));
    flush();
    EXPECT_EQ(valueOf(t, "OJM_MODIFY"), L"N");
}

TEST_F(CableChangeTrackerTest, AChangedWireMarksItsCableAndEndsOnTheirSides)
{
    CabinetPlant p = markedPlant();
    set(p.K1_2, "WIRE_NUM", L"7");
    flush();
    // The wire, its cable, the cable's wires and their ends: the terminals (named by number)
    // on the side the wires end at ("E"), and the motor. The other cable and
    // the rows, area and cabinet stay unmarked.
    EXPECT_EQ(marks(), L"001:OJM_MODIFY_E=A 002:OJM_MODIFY_E=A 004:OJM_MODIFY_E=A M1:OJM_MODIFY=A K1:OJM_MODIFY=A "
                       L"K1.1:OJM_MODIFY=A K1.2:OJM_MODIFY=A SCREEN:OJM_MODIFY=A");
}

TEST_F(CableChangeTrackerTest, WhatIsNotTracked)
{
    CabinetPlant p = markedPlant();
    const struct {
        const char* property;
        const wchar_t* value;
    } untracked[] = {{"OJM_MODIFY", L"-"}, {"CONNECTION_X", L"7"}, {"P_viewstring", L"v"}, {"CATALOG_ID", L"9"}};
    for (const auto& u : untracked) {
        set(p.RL, u.property, u.value);
        flush();
        EXPECT_EQ(marks(), L"") << u.property;
    }
    // Calculated values by the access type the change carries.
    for (int access : {2, 3, 7, 13, 14, 16}) {
        vc_Collection<vc_ChangeAction> changes;
        vc_ChangeAction change(p.RL, "SOME", L"old", L"new", access);
        changes.append(&change);
        tracker->onUpdate({}, changes, {}, {});
        EXPECT_EQ(marks(), L"") << access;
    }
    // A counter filled for the first time is not a change; a second change is.
    for (const auto& [old, marked] : {std::pair{L"", L""}, std::pair{L"3", L"K10:OJM_MODIFY=A"}}) {
        vc_Collection<vc_ChangeAction> changes;
        vc_ChangeAction change(p.RL, "COUNT", old, L"4", 9);
        changes.append(&change);
        tracker->onUpdate({}, changes, {}, {});
        EXPECT_EQ(marks(), marked) << vc_String(old).asChar();
    }
}

TEST_F(CableChangeTrackerTest, ADeviceChangeSpreadsButNotThroughTerminalsOrCabinets)
{
    CabinetPlant p = markedPlant();
    zel_WorldObject* next = make("ZEL-MOTR", L"M2");
    set(next, "OJM_MODIFY", L"-");
    all.push_back(next);
    connect(p.M, L"X", next, L"X");
    connect(p.T1, L"X", p.C, L"X");
    flush();
    resetMarks();
    set(p.M, "POWER", L"5");
    flush();
    // To the motor's wires (and from them to their cable and ends) and to M2;
    // the cabinet connected to terminal T1 stays unmarked.
    EXPECT_EQ(marks(), L"001:OJM_MODIFY_E=A 002:OJM_MODIFY_E=A 004:OJM_MODIFY_E=A M1:OJM_MODIFY=A K1:OJM_MODIFY=A "
                       L"K1.1:OJM_MODIFY=A K1.2:OJM_MODIFY=A SCREEN:OJM_MODIFY=A M2:OJM_MODIFY=A");
}

TEST_F(CableChangeTrackerTest, ConnectingAndRemovingAtATerminalSide)
{
    CabinetPlant p = markedPlant();
    zel_WorldObject* w = wire(nullptr, L"W", nullptr, nullptr, nullptr, nullptr);
    flush();
    connect(w, L"2", p.U2, L"E");
    flush();
    EXPECT_EQ(valueOf(p.U2, "OJM_MODIFY_E"), L"N");
    point(w, L"2")->disconnect(point(p.U2, L"E"));
    flush();
    EXPECT_EQ(valueOf(p.U2, "OJM_MODIFY_E"), L"L");
    EXPECT_EQ(valueOf(p.U2, "OJM_MODIFY_A"), L"-");
}

TEST_F(CableChangeTrackerTest, NothingIsMarkedForDeletesOnlyOrDuringAnEmptyContext)
{
    CabinetPlant p = markedPlant();
    vc_Collection<vc_DeleteAction> deletes;
    vc_DeleteAction gone(p.RL);
    deletes.append(&gone);
    EXPECT_TRUE(tracker->onUpdate({}, {}, {}, deletes));
    vc_Collection<vc_ChangeAction> changes;
    vc_ChangeAction change(p.RL, "SOME", L"old", L"new", 0);
    changes.append(&change);
    EXPECT_FALSE(owu_CableChangeTracker::updateCallback(nullptr, {}, changes, {}, {}));
    EXPECT_EQ(marks(), L"");
}

TEST_F(CableChangeTrackerTest, ConnectingAWireToAGroupTerminalFilesItsCable)
{
    const struct {
        bool endPoint;  // the cable's other end is an end point
        std::wstring group;
        std::wstring earth;
    } cases[] = {{false, L"K5,M5", L""}, {true, L"", L"K5,EP"}};
    for (const auto& c : cases) {
        zel_WorldObject* cabinet = make("ZEL-CABI", L"C");
        zel_WorldObject* earth = make("ZEL-ERTH", L"PE");
        link(cabinet, earth);
        zel_WorldObject* group = make("VCE-SGRP", L"G");
        zel_WorldObject* row = make("ZEL-TROW", L"X1");
        zel_WorldObject* t = terminal(row, L"001");
        link(group, t);
        link(cabinet, t);
        zel_WorldObject* cable = make("ZEL-ECAB", L"K5");
        point(cable, L"1");
        point(cable, L"2");
        zel_WorldObject* other = make(c.endPoint ? "VCS-EPNT" : "ZEL-MOTR", c.endPoint ? L"EP" : L"M5");
        zel_WorldObject* w = wire(cable, L"K5.1", nullptr, nullptr, other, L"1");
        flush();
        tracker = std::make_unique<owu_CableChangeTracker>();
        connect(w, L"1", t, L"E");
        flush();
        vc_Collection<zel_PropertyObject> subs;
        const zel_TypeNumberList none;
        group->collectSubObjects(subs, 8, none, none);
        subs.remove(t);
        EXPECT_EQ(namesOf(subs), c.group) << c.endPoint;
        subs.clear();
        earth->collectSubObjects(subs, 8, none, none);
        EXPECT_EQ(namesOf(subs), c.earth) << c.endPoint;
        tracker.reset();
    }
}

TEST_F(CableChangeTrackerTest, ADestroyedTrackerNoLongerMarks)
{
    tracker = std::make_unique<owu_CableChangeTracker>();
    tracker.reset();
    zel_WorldObject* t = make("ZEL-TERM", L"T9");
    set(t, "OJM_MODIFY", L"");
    flush();
    EXPECT_EQ(valueOf(t, "OJM_MODIFY"), L"") << "the update manager no longer calls a tracker that is gone";
}

}  // namespace cable_change_tracker_test
}  // namespace electrictest
