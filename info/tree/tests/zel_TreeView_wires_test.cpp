// The tree view's wire and cable commands on the tree world: the ends
// swapped, the objects taken off a wire or cable and whose wiring follows,
// and the clean-up of unused loop diagrams with its question.

#include "QBRDatabaseMgr.h"
#include "tree_commands_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_GlobalContext.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zel_TreeView_wires_test_cpp {

using treecmds::AnsweringView;

class WireCommands : public treecmds::TreeCommandWorld {
protected:
    void SetUp() override
    {
        TreeCommandWorld::SetUp();
        giu_GuiContext::instance().setMainView(&answering);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        // The answering view goes with the fixture: no later test may find it.
        giu_GuiContext::instance().setMainView(nullptr);
        TreeCommandWorld::TearDown();
    }
    static std::wstring pointsOf(zel_WorldObject* object)
    {
        vc_Collection<zel_ConnectionPoint> points;
        object->getConnectionPoints(points);
        std::wstring names;
        for (std::uint32_t i = 0; i < points.count(); ++i)
            names += (i > 0 ? L"," : L"") + std::wstring(points.at(i)->name().asWChar());
        return names;
    }
    // A wire (or cable) below unit 1 with the two ends and n objects connected to it.
    zel_WorldObject* carrier(const char* type, int n, std::vector<zel_WorldObject*>& connected)
    {
        zel_WorldObject* wire = under(unit1, type, L"W1");
        zel_ConnectionPoint* ends[] = {newPoint(wire, "1"), newPoint(wire, "2")};
        for (int i = 0; i < n; ++i) {
            zel_WorldObject* end = top("ZEL-TERM", (L"T" + std::to_wstring(i)).c_str());
            ends[i % 2]->connect(newPoint(end, "A"));
            connected.push_back(end);
        }
        return wire;
    }
    // Whether the object's wiring was brought up to date since marked: the
    // updating numbers the countable cable below it.
    void mark(std::vector<zel_WorldObject*> objects)
    {
        for (zel_WorldObject* object : objects) {
            if (counted.count(object) == 0) {
                zel_WorldObject* cable = part(object, "ZEL-ECAB", L"K");
                set(cable, "OJM_CALCCABLENO", L"K.1");
                set(cable, "COUNTABLEFLAG", L"1");
                counted[object] = cable;
            }
            set(counted[object], "OJM_PCIRCCOUNTER", L"none");
        }
    }
    bool updated(zel_WorldObject* object) { return value(counted.at(object), L"OJM_PCIRCCOUNTER") != L"none"; }
    std::map<zel_WorldObject*, zel_WorldObject*> counted;
    AnsweringView answering;
};

TEST_F(WireCommands, ChangingSwapsTheEndsOfAWireOrACable)
{
    std::vector<zel_WorldObject*> none;
    zel_WorldObject* wire = carrier("ZEL-WIRE", 0, none);
    selecting(wire)->changeWire();
    EXPECT_EQ(pointsOf(wire), L"2,1");

    zel_WorldObject* cable = carrier("ZEL-ECAB", 0, none);
    selecting(cable)->changeCable();
    EXPECT_EQ(pointsOf(cable), L"2,1");

    zel_WorldObject* three = carrier("ZEL-WIRE", 0, none);
    newPoint(three, "3");
    selecting(three)->changeWire();
    EXPECT_EQ(pointsOf(three), L"1,2,3") << "refused by the electrical rules";
}

TEST_F(WireCommands, DisconnectingTakesTheChosenObjectsOffAndUpdatesTheirWiring)
{
    const struct {
        const char* type;
        bool wire;
    } cases[] = {{"ZEL-WIRE", true}, {"ZEL-ECAB", false}};
    for (const auto& c : cases) {
        std::vector<zel_WorldObject*> ends;
        zel_WorldObject* carried = carrier(c.type, 5, ends);
        zel_TreeView* view = selecting(carried);
        mark({ends[0], ends[1], ends[2], ends[3], ends[4]});
        set(carried, "P_viewstring", L"stale");
        answerTable(true, [&](zel_TableDialog& d) {
            d.tableView()->selectObject(ends[1], false, true);
            d.tableView()->selectObject(ends[3], true, true);
        });
        if (c.wire)
            view->disconnectWire();
        else
            view->disconnectCable();
        EXPECT_EQ(listed.size(), 5u) << c.type;
        for (int i = 0; i < 5; ++i) {
            const bool off = i == 1 || i == 3;
            EXPECT_EQ(holds(carried, ends[i], ow_LinkKind::CONNECTED), !off) << c.type << " " << i;
            EXPECT_EQ(updated(ends[i]), off && c.wire) << c.type << " " << i;
        }
        EXPECT_NE(value(carried, L"P_viewstring"), L"stale") << "the carrier's wiring follows: " << c.type;

        // A cancelled choice takes nothing off; the other kind's command refuses.
        set(carried, "P_viewstring", L"stale");
        answerTable(false, [&](zel_TableDialog& d) { d.tableView()->selectObject(ends[0], false, true); });
        if (c.wire)
            view->disconnectWire();
        else
            view->disconnectCable();
        EXPECT_TRUE(holds(carried, ends[0], ow_LinkKind::CONNECTED)) << c.type;
        EXPECT_EQ(value(carried, L"P_viewstring"), L"stale") << c.type;
        if (c.wire)
            view->disconnectCable();  // no dialog is scripted: a run would fail the test
        else
            view->disconnectWire();
    }
}

TEST_F(WireCommands, OnlyCircuitDrawingsOfAMeasuringPointWithoutTypicalsAreUnusedLoopDiagrams)
{
    ow_GlobalContext::instance().setCurrentProject(project, false);
    zel_WorldObject* measuring = top("ZEL-MEAS", L"M1");
    zel_WorldObject* typical = top("ZEL-TYPI", L"TY1");
    // A drawing below the project with the view types of its keys, owned by
    // the measuring point when measured.
    const auto drawing = [&](const wchar_t* name, std::vector<const char*> views, bool measured) {
        auto* made = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        made->setType("CadDrawing");
        made->setName(zel_UcString(name));
        vc_Collection<zel_GraphicKey> keys;
        for (const char* view : views)
            keys.append(new zel_GraphicKey(zel_UcString(L"n"), zel_UcString(L"r"), zel_String(view)));
        made->setGraphicKeys(keys);
        for (std::uint32_t i = 0; i < keys.count(); ++i)
            delete keys.at(i);
        hold(project, made, ow_LinkKind::STRUCTURE);
        if (measured)
            hold(measuring, made, ow_LinkKind::STRUCTURE);
        return made;
    };
    zel_CadDrawing* unused = drawing(L"loop 1", {"ZELECIRC"}, true);
    zel_CadDrawing* withTypical = drawing(L"loop 2", {"ZELECIRC"}, true);
    hold(withTypical, typical, ow_LinkKind::STRUCTURE);
    zel_CadDrawing* unowned = drawing(L"loop 3", {"ZELECIRC"}, false);
    zel_CadDrawing* laterKey = drawing(L"plan", {"ZELEPLAN", "ZELECIRC"}, true);

    const auto alive = [&](zel_PropertyObject* object) { return theDatabase().isValidObject(object, true); };
    zel_TreeView* view = selecting(unit1);
    answering.button = 2;
    view->removeUnusedLoopDiagrams();
    ASSERT_EQ(answering.asked.size(), 1u);
    EXPECT_EQ(answering.asked[0],
              text(L"TEXT_YES") + L"|" + text(L"TEXT_NO") + L"|" + text(L"YESNO_DELETELOOPDRAWING") + L"|1");
    EXPECT_TRUE(alive(unused)) << "answered no";

    answering.button = 1;
    view->removeUnusedLoopDiagrams();
    EXPECT_FALSE(alive(unused));
    EXPECT_TRUE(alive(withTypical));
    EXPECT_TRUE(alive(unowned));
    EXPECT_TRUE(alive(laterKey));
    EXPECT_TRUE(messages.shown.empty());

    answering.asked.clear();
    view->removeUnusedLoopDiagrams();
    EXPECT_TRUE(answering.asked.empty()) << "nothing to ask";
    EXPECT_EQ(messages.shown, std::vector<std::wstring>{text(L"INFO_NOFINDLOOPDIAGRAM")});
}

}  // namespace zel_TreeView_wires_test_cpp
