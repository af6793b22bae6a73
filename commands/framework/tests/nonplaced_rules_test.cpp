// When an object counts as not placed, and what the not-placed command
// collects by that rule: an object with a graphic entry for a key in use and
// no object graphic for it, unless its option bit 8 marks it done; the
// members of a not-placed connection set go with their set.

#include "project_selection_world.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_Project.h"
#include "zel_SelectNotPlacedCmd.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace nonplaced_rules_test {

class SilentCad : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    void message(const zel_UcString& text) override { printed.push_back(text.asWChar()); }
    std::vector<std::wstring> printed;
};

std::vector<zel_PropertyObject*> listOf(const vc_Collection<zel_PropertyObject>& objects)
{
    std::vector<zel_PropertyObject*> out;
    for (uint32_t i = 0; i < objects.count(); ++i)
        out.push_back(objects.at(i));
    return out;
}

// The project with three plants and a connection set below it:
//   plant1: pump A (not placed), pump B (marked done by bit 8), valve C (no entry)
//   plant2: pump D, a member of the not-placed connection set S
//   S:      pump D
class NonplacedRulesTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        ow_UtilityContext::instance().setCadApplication(&cad);
        keys().clear();
        keys().append(key.get());
        plant1 = structureBelow(project, "ZEL-PLNT");
        plant2 = structureBelow(project, "ZEL-PLNT");
        set = structureBelow(project, "ZEL-CSET");
        a = structureBelow(plant1, "ZEL-PUMP");
        b = structureBelow(plant1, "ZEL-PUMP");
        c = structureBelow(plant1, "ZEL-VALV");
        d = structureBelow(plant2, "ZEL-PUMP");
        set->addSubObject(d, ow_LinkKind::STRUCTURE);
        for (zel_WorldObject* object : {a, b, d, set})
            giveEntry(object);
        b->setOptionBits(8, true);
        ow_GlobalContext::instance().setCurrentProject(project, false);
    }
    void TearDown() override
    {
        keys().clear();
        ow_UtilityContext::instance().setCadApplication(nullptr);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        InfoProjectTest::TearDown();
    }
    static vc_Collection<zel_GraphicKey>& keys() { return *ow_UtilityContext::instance().entryCollection(); }
    zel_WorldObject* structureBelow(zel_PropertyObject* owner, const char* type)
    {
        zel_WorldObject* object = world(type);
        owner->addSubObject(object, ow_LinkKind::STRUCTURE);
        return object;
    }
    void giveEntry(zel_WorldObject* object)
    {
        zel_GraphicEntry entry(object->graphicEntryManager(), *key, zel_UcString(L"block.dwg"), object->type(), 0,
                               zel_UcString(L""), 1.0, 1.0, 1.0, vc_Collection<zel_TokenString>(), zel_String(""));
        object->addGraphicEntry(&entry);
    }

    SilentCad cad;
    // On the heap: its destructor may throw.
    std::unique_ptr<zel_GraphicKey> key = std::make_unique<zel_GraphicKey>();
    zel_WorldObject* plant1 = nullptr;
    zel_WorldObject* plant2 = nullptr;
    zel_WorldObject* set = nullptr;
    zel_WorldObject* a = nullptr;
    zel_WorldObject* b = nullptr;
    zel_WorldObject* c = nullptr;
    zel_WorldObject* d = nullptr;
};

TEST_F(NonplacedRulesTest, AMemberOfANotPlacedConnectionSetIsInANonplacedCableSet)
{
    struct Case {
        const char* what;
        zel_PropertyObject* object;
        bool setDone;  // the set's option bit 8
        bool expected;
    };
    for (const Case& k : {Case{"a member of the set", d, false, true}, Case{"the set done", d, true, false},
                          Case{"no member of a set", a, false, false}, Case{"no object", nullptr, false, false}}) {
        set->setOptionBits(8, k.setDone);
        EXPECT_EQ(zel_NonplacedCmd::isInNonplacedCableSet(k.object), k.expected) << k.what;
    }
}

TEST_F(NonplacedRulesTest, TheNotPlacedSubObjectsLeaveOutDoneObjectsAndMembersOfNotPlacedSets)
{
    struct Case {
        const char* what;
        zel_PropertyObject* owner;
        std::vector<zel_PropertyObject*> expected;  // in the order collected
    };
    const std::vector<Case> cases = {
        {"a plant: the pump not done, walked from the last", plant1, {a}},
        {"a plant whose only object goes with its set", plant2, {}},
        {"the set: its member goes with it", set, {}},
        {"an object without sub-objects", a, {}},
    };
    for (const Case& k : cases) {
        vc_Collection<zel_PropertyObject> out;
        zel_NonplacedCmd::collectNonplacedSubObjects(k.owner, out);
        EXPECT_EQ(listOf(out), k.expected) << k.what;
    }
    // The project: all its objects; an object there already is not added again.
    vc_Collection<zel_PropertyObject> out;
    out.append(a);
    zel_NonplacedCmd::collectNonplacedSubObjects(project, out);
    std::vector<zel_PropertyObject*> got = listOf(out);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[1], set);
    // A composite sub-object counts as the structure ones do.
    zel_WorldObject* part = world("ZEL-PUMP");
    giveEntry(part);
    c->addSubObject(part, ow_LinkKind::COMPOSITE);
    vc_Collection<zel_PropertyObject> below;
    zel_NonplacedCmd::collectNonplacedSubObjects(c, below);
    EXPECT_EQ(listOf(below), std::vector<zel_PropertyObject*>{part});
}

TEST_F(NonplacedRulesTest, TheStructuresWithNotPlacedObjectsAreThoseHoldingOneOutsideANotPlacedSetThenTheProject)
{
    struct Case {
        const char* what;
        bool setDone;
        bool aDone;
        std::vector<zel_PropertyObject*> expected;
    };
    for (const Case& k : {Case{"the set not placed: plant2 goes", false, false, {plant1, project}},
                          Case{"the set done: its member counts", true, false, {plant1, plant2, set, project}},
                          Case{"everything done: the project alone", true, true, {project}}}) {
        set->setOptionBits(8, k.setDone);
        a->setOptionBits(8, k.aDone);
        if (k.aDone)
            d->setOptionBits(8, true);
        vc_Collection<zel_PropertyObject> out;
        zel_NonplacedCmd::collectStructuresWithNonplaced(out);
        std::vector<zel_PropertyObject*> got = listOf(out);
        // The walk answers its structures sorted by identity.
        std::vector<zel_PropertyObject*> expected = k.expected;
        std::sort(got.begin(), got.end() - (got.empty() ? 0 : 1));
        std::sort(expected.begin(), expected.end() - 1);
        EXPECT_EQ(got, expected) << k.what;
    }
}

// The command: objects handed to it are placed without a dialog; without a
// dialog to choose in, it places the not-placed objects of the structures
// that hold any.
TEST_F(NonplacedRulesTest, TheCommandPlacesTheObjectsGivenOrWithoutADialogTheNotPlacedOnes)
{
    selectiontest::ScriptedViewScope scope;
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    drawing->setType("CadDrawing");
    project->addWorldObject(drawing);
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    bool asked = false;
    scope.view().nonplacedDialog = [&asked]() -> void* {
        asked = true;
        return nullptr;
    };
    auto placed = [](const zel_SelectObjectCmd& command) {
        std::vector<zel_PropertyObject*> out;
        for (uint32_t i = 0; i < command.graphicObjects().count(); ++i)
            out.push_back(command.graphicObjects().at(i));
        return out;
    };
    {
        zel_NonplacedCmd command;
        vc_Collection<zel_PropertyObject> given;
        given.append(c);
        command.setSelectedObjects(given);
        given.clear();
        EXPECT_EQ(command.run(), 1);
        EXPECT_FALSE(asked) << "objects given are not asked for";
        EXPECT_EQ(placed(command), std::vector<zel_PropertyObject*>{c});
    }
    {
        zel_NonplacedCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_TRUE(asked);
        EXPECT_EQ(placed(command), (std::vector<zel_PropertyObject*>{a, set}));
    }
    {
        zel_NonplacedCmd below(plant2);
        EXPECT_EQ(below.run(), 1);
        EXPECT_TRUE(placed(below).empty()) << "plant2's pump goes with its set";
        ASSERT_EQ(cad.printed.size(), 1u) << "nothing to place is told to the CAD";
    }
}

}  // namespace nonplaced_rules_test
