// The assign-all command: what is given is not asked for, the rules decide
// each object and each of its composite sub objects, parents and objects
// are walked last first, and the command-system and interpreter roads.
#include "copy_assign_world.h"

#include "CmdSystem.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "vc_Text.h"
#include "zel_AssignAllCmd.h"
#include "zel_CmdInterpreter.h"
#include "zel_LangInterface.h"

#include <algorithm>
#include <optional>

namespace assign_all_test_cpp {

using namespace copytest;
using Lines = std::vector<std::string>;

class AssignAllTest : public Ed4World {
protected:
    // The names of the object's direct structure and composite majors, sorted.
    static Lines above(zel_PropertyObject* object)
    {
        vc_Collection<zel_PropertyObject> majors;
        object->collectMajorObjects(majors, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                    zel_TypeNumberList());
        Lines out = nptest::names(majors);
        std::sort(out.begin(), out.end());
        return out;
    }
    // The log of the assign questions only.
    Lines assignQuestions() const
    {
        Lines out;
        for (const std::string& line : rules.log)
            if (line.rfind("assign ", 0) == 0)
                out.push_back(line);
        return out;
    }
};

TEST_F(AssignAllTest, ObjectAndParentGivenAssignAtOnceWithoutAskingAndTheRulesDecideEachCompositeSub)
{
    // The pump holds a seal as a composite sub object, the seal a ring.
    zel_WorldObject* seal = named(object("ZEL-MOTR"), L"Seal");
    zel_WorldObject* ring = named(object("ZEL-MOTR"), L"Ring");
    pump->addSubObject(seal, ow_LinkKind::COMPOSITE);
    seal->addSubObject(ring, ow_LinkKind::COMPOSITE);
    rules.refusedAssign = {{"Unit 2", "Ring"}};
    host.attach();
    zel_AssignAllCmd command(unit2, pump, false);
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(host.asked.empty()) << "nothing asked";
    EXPECT_TRUE(offered.empty()) << "no dialog";
    // The pump goes under unit 2; its parts follow it there as parts (the
    // model counts a part under its owner's structure majors).
    EXPECT_EQ(above(pump), (Lines{"Unit 1", "Unit 2"}));
    EXPECT_EQ(above(seal), (Lines{"Pump", "Unit 1", "Unit 2"}));
    // The walk goes from the last of the object and its subs to the first.
    // Each part is asked for, the object last: the walk goes from the last of
    // the object and its parts to the first.
    Lines asked = assignQuestions();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked.back(), "assign Unit 2 Pump");
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (Lines{"assign Unit 2 Pump", "assign Unit 2 Ring", "assign Unit 2 Seal"}));
}

TEST_F(AssignAllTest, SeveralParentsAndObjectsAreWalkedLastFirst)
{
    zel_AssignAllCmd command;
    // Through the interpreter road's lists: fill them by assign on a command
    // made with one parent and one object, then the others chosen.
    host.attach();
    host.answers = {2, 2};
    chooseRows({"Pump", "Motor"});
    chooseRows({"Unit 2", "Area"});
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
    zel_AssignAllCmd asking(nullptr, nullptr, false);
    EXPECT_EQ(asking.run(), 1);
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(host.asked[1].rfind("Choose the new parent objects", 0), 0u);
    EXPECT_EQ(titles, (Lines{"Select the objects to attach", "Select the new parent objects"}));
    ASSERT_EQ(offered.size(), 2u);
    // Parents offered: those that may take one of the objects, then the project.
    EXPECT_EQ(offered[1].back(), "Plant");
    Lines order;
    for (const std::string& line : assignQuestions())
        order.push_back(line);
    ASSERT_EQ(order.size(), 4u);
    // Chosen rows come in table order; the last parent and last object first.
    const std::string lastParent = narrow(asking.parents().last()->name());
    const std::string lastObject = narrow(asking.objects().last()->name());
    EXPECT_EQ(order[0], "assign " + lastParent + " " + lastObject);
    EXPECT_EQ(below(unit2), (Lines{"Motor", "Pump", "Valve"}));
    EXPECT_EQ(command.assign(), 1) << "empty lists: nothing to assign";
}

TEST_F(AssignAllTest, OnlyTheParentGivenAsksForTheObjectsOnly)
{
    // Without a host the question is skipped with the list answer.
    chooseRows({"Valve"});
    zel_AssignAllCmd command(unit1, nullptr, false);
    EXPECT_EQ(command.run(), 1);
    ASSERT_EQ(offered.size(), 1u) << "one dialog: the objects";
    EXPECT_TRUE(zel_AssignAllCmd::listOption());
    EXPECT_EQ(below(unit1), (Lines{"Motor", "Pump", "Valve"}));
}

TEST_F(AssignAllTest, PickedInTheHostTheSelectedObjectsAreAttached)
{
    host.attach();
    host.answers = {1};
    host.pickedObjects.append(valve);
    zel_AssignAllCmd command(unit1, nullptr, false);
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(offered.empty()) << "no list";
    EXPECT_FALSE(zel_AssignAllCmd::listOption());
    EXPECT_EQ(below(unit1), (Lines{"Motor", "Pump", "Valve"}));
}

// The simulated host itself, as the shipped programs attach it: it asks the
// user (its scripted answer, the drawing's selection unless told otherwise)
// and the answer decides where the objects come from.
TEST_F(AssignAllTest, TheSimulatedHostsAnswerDecidesWhereTheObjectsComeFrom)
{
    struct Case {
        const char* what;
        std::optional<int> answer;  // none: the host's own answer
        bool dialog;
        Lines expected;
    };
    const Case cases[] = {
        {"the host's own answer: its selection", std::nullopt, false, {"Motor", "Pump", "Valve"}},
        {"a list", 2, true, {"Motor", "Pump", "Valve"}},
        {"cancelled", 0, false, {"Motor", "Pump"}},
    };
    const std::string question =
        "askWithListOption " +
        vc_toAscii(zel_LangInterface::langStr(vc_String(L"ASK_SELECTOBJECTSTOATTACH_WITHLISTOPTION")).wstr());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedCadHost simulated;
        if (c.answer)
            simulated.listOptionAnswer = *c.answer;
        simulated.pickedObjects.append(valve);
        simulated.attach();
        offered.clear();
        if (c.dialog)
            chooseRows({"Valve"});
        zel_AssignAllCmd command(unit1, nullptr, false);
        EXPECT_EQ(command.run(), 1);
        simulated.detach();
        EXPECT_EQ(std::count(simulated.events().begin(), simulated.events().end(), question), 1);
        EXPECT_EQ(offered.size(), c.dialog ? 1u : 0u);
        EXPECT_EQ(below(unit1), c.expected);
        unit1->removeSubObject(valve, ow_LinkKind::STRUCTURE);
    }
}

TEST_F(AssignAllTest, CancelEmptyChoiceAndRefusalsAssignNothing)
{
    struct Case {
        const char* what;
        std::deque<int> answers;
        bool choose;
        bool ok;
    };
    const Case cases[] = {
        {"cancel in the question", {0}, false, true},
        {"dialog cancelled", {2}, true, false},
        {"pick without a selection in the host", {1}, false, true},
    };
    host.attach();
    for (const Case& c : cases) {
        host.answers = c.answers;
        if (c.choose)
            chooseRows({"Valve"}, c.ok);
        zel_AssignAllCmd command(unit1, nullptr, false);
        EXPECT_EQ(command.run(), 1) << c.what;
        EXPECT_EQ(below(unit1), (Lines{"Motor", "Pump"})) << c.what;
    }
    // A refused pair is skipped, reported only on request.
    rules.refusedLink = {{"Unit 1", "Valve"}};
    for (bool report : {false, true}) {
        reports.events.clear();
        zel_AssignAllCmd command(unit1, valve, report);
        command.run();
        EXPECT_EQ(below(unit1), (Lines{"Motor", "Pump"}));
        EXPECT_EQ(reports.has("INFO_ASSIGNFAILED"), report);
    }
    // Without an object manager nothing is assigned.
    zel_ObjectManagerRules::install(nullptr);
    zel_AssignAllCmd command(unit1, valve, false);
    command.run();
    EXPECT_EQ(below(unit1), (Lines{"Motor", "Pump"}));
    zel_ObjectManagerRules::install(&rules);
}

TEST_F(AssignAllTest, TheCommandSystemAndTheInterpreterRunIt)
{
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    ASSERT_NE(commands, nullptr);
    commands->assignAll(unit1, valve);
    EXPECT_EQ(below(unit1), (Lines{"Motor", "Pump", "Valve"}));
    EXPECT_TRUE(offered.empty());

    // The host's command line: argument 1 the object, 2 the new parent.
    host.attach();
    const std::string motorId = theDatabase().loidText(motor).asChar();
    const std::string unitId = theDatabase().loidText(unit2).asChar();
    host.setCommandArguments(
        {std::wstring(motorId.begin(), motorId.end()), std::wstring(unitId.begin(), unitId.end())});
    zel_CmdInterpreter::Factory factory = zel_CmdInterpreter::messageFactory("AssignCmd");
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<zel_Command> command(factory(nullptr));
    command->run();
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(below(unit2), (Lines{"Motor", "Valve"}));

    // An id of no object counts as missing: the user is asked.
    host.setCommandArguments({L"1.2.999999", std::wstring(unitId.begin(), unitId.end())});
    host.answers = {0};
    std::unique_ptr<zel_Command> missing(factory(nullptr));
    missing->run();
    EXPECT_EQ(host.asked.size(), 1u);
}

}  // namespace assign_all_test_cpp
