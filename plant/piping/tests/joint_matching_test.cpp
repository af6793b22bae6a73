// Joint matching: the join limit of a run, the checks of the two ends, the
// size-change decision and the walk over a solution list.

#include "joint_parts_world.h"

#include "zel_LangInterface.h"

#include <algorithm>

namespace jointparts {
namespace {

class JointMatchingTest : public JointPartsTest {
protected:
    // Two pipes meeting: the left pipe's end 2 against the right pipe's end 1.
    void twoPipes(const wchar_t* leftJoint, const wchar_t* leftSize, const wchar_t* rightJoint,
                  const wchar_t* rightSize)
    {
        leftPipe = part("ZEL-PIPE", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
        rightPipe = part("ZEL-PIPE", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
        left = node(leftPipe, pointOf(leftPipe, "1"), pointOf(leftPipe, "2"), L"", L"", leftJoint, leftSize);
        right = node(rightPipe, pointOf(rightPipe, "1"), pointOf(rightPipe, "2"), rightJoint, rightSize);
        // The points carry what the nodes copied, for the steps that read an end afresh (the orientation
        // of a new part reads the left end's joint type from its point).
        setText(pointOf(leftPipe, "2"), "JOINTYPE2", narrowText(vc_String(leftJoint)).c_str());
        setText(pointOf(leftPipe, "2"), "DN", narrowText(vc_String(leftSize)).c_str());
        setText(pointOf(rightPipe, "1"), "JOINTYPE1", narrowText(vc_String(rightJoint)).c_str());
        setText(pointOf(rightPipe, "1"), "DN", narrowText(vc_String(rightSize)).c_str());
    }
    bool warned(const char* key)
    {
        const std::string text = connectiontest::language(key);
        return std::find(reports.reportedWarnings.begin(), reports.reportedWarnings.end(), text) !=
               reports.reportedWarnings.end();
    }
    zel_WorldObject* leftPipe = nullptr;
    zel_WorldObject* rightPipe = nullptr;
    ConnectionChainNode* left = nullptr;
    ConnectionChainNode* right = nullptr;
};

TEST_F(JointMatchingTest, TheHundredAndFirstJoinOfARunFailsWithTheWarning)
{
    twoPipes(L"FLT", L"100", L"FLT", L"100");
    manager().generatedCount = 100;
    EXPECT_EQ(manager().joinNodes(left, right), 0);
    EXPECT_EQ(manager().generatedCount, 101);
    EXPECT_TRUE(warned("WARNING_MAX_OBJECTS_GENERATED"));
    EXPECT_EQ(left->next, nullptr) << "a refused join links nothing";
    EXPECT_EQ(right->prev, nullptr);

    // The hundredth is still made: the nodes are linked before the ends are looked at.
    reports.reportedWarnings.clear();
    manager().generatedCount = 99;
    manager().joinNodes(left, right);
    EXPECT_EQ(manager().generatedCount, 100);
    EXPECT_FALSE(warned("WARNING_MAX_OBJECTS_GENERATED"));
    EXPECT_EQ(left->next, right);
    EXPECT_EQ(right->prev, left);
}

TEST_F(JointMatchingTest, MissingNodesAndEndsAreRefusedWithoutCountingAJoin)
{
    twoPipes(L"FLT", L"100", L"FLT", L"100");
    EXPECT_EQ(manager().joinNodes(nullptr, right), 0);
    EXPECT_EQ(manager().joinNodes(left, nullptr), 0);
    EXPECT_EQ(manager().generatedCount, 0);

    ConnectionChainNode* open = node(leftPipe, pointOf(leftPipe, "1"), nullptr, L"", L"", L"FLT", L"100");
    EXPECT_EQ(manager().generateJointParts(open, right), 0);
    EXPECT_EQ(manager().generateJointParts(nullptr, right), 0);
    ConnectionChainNode* noStart = node(rightPipe, nullptr, pointOf(rightPipe, "2"), L"FLT", L"100");
    EXPECT_EQ(manager().generateJointParts(left, noStart), 0);

    ConnectionChainNode* made = reinterpret_cast<ConnectionChainNode*>(1);
    EXPECT_EQ(manager().generateJointPart(vc_String(), left, right, made), 0);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(manager().generateJointPart(vc_String(L"ZEL-PFLG"), nullptr, right, made), 0);
}

TEST_F(JointMatchingTest, APairTheSolutionTableDoesNotHoldJoinsWithNothingInserted)
{
    SolutionRules rules("XA;XC;ZEL-PFLG\n");
    twoPipes(L"XA", L"100", L"XB", L"100");
    EXPECT_EQ(manager().generateJointParts(left, right), 1);
    EXPECT_EQ(left->next, nullptr);
    EXPECT_TRUE(catalog.asked.empty());
    EXPECT_TRUE(manager().generatedParts.count() == 0);
}

TEST_F(JointMatchingTest, AnErrorOrUnknownWordFailsTheJoinAndStopsTheList)
{
    // After the failing word nothing more is tried: the flange would ask the catalogue.
    SolutionRules rules("XA;XB;ERROR,ZEL-PFLG\nXA;XD;ZEL-WHAT,ZEL-PFLG\n");
    twoPipes(L"XA", L"100", L"XB", L"100");
    EXPECT_EQ(manager().generateJointParts(left, right), 0);
    right->jointType1 = vc_String(L"XD");
    EXPECT_EQ(manager().generateJointParts(left, right), 0);
    EXPECT_TRUE(catalog.asked.empty());
    EXPECT_EQ(left->next, nullptr);

    ConnectionChainNode* made = nullptr;
    EXPECT_EQ(manager().generateJointPart(vc_String(L"ERROR"), left, right, made), 0);
    EXPECT_EQ(manager().generateJointPart(vc_String(L"QBR-WHAT"), left, right, made), 0);
    EXPECT_EQ(made, nullptr);
}

TEST_F(JointMatchingTest, GasketsWeldsAndBoltsOfAListAreLeftToTheLaterPasses)
{
    SolutionRules rules("XA;XB;ZEL-PGSK,ZEL-PWLD,ZEL-PSCR\n");
    twoPipes(L"XA", L"100", L"XB", L"100");
    EXPECT_EQ(manager().generateJointParts(left, right), 1);
    EXPECT_EQ(left->next, nullptr);
    EXPECT_TRUE(catalog.asked.empty());
    ConnectionChainNode* made = nullptr;
    for (const wchar_t* code : {L"ZEL-PGSK", L"ZEL-PWLD", L"ZEL-PSCR"})
        EXPECT_EQ(manager().generateJointPart(vc_String(code), left, right, made), 1);
}

TEST_F(JointMatchingTest, DifferentSizesOnDifferentPartsGoToTheSizeChangeNotToTheTable)
{
    // The table would accept the pair; the size change refuses it (no joint types, no symbol mode).
    SolutionRules rules("XA;XB;ZEL-PGSK\n");
    twoPipes(L"", L"100", L"", L"080");
    EXPECT_EQ(manager().joinNodes(left, right), 0);
    EXPECT_TRUE(catalog.asked.empty());

    // Two ends of the same part with different sizes go to the joint-type step: the pair of undefined joint
    // types is not in the table, so the join succeeds.
    ConnectionChainNode* sameLeft =
        node(leftPipe, pointOf(leftPipe, "1"), pointOf(leftPipe, "2"), L"", L"", L"XA", L"100");
    ConnectionChainNode* sameRight = node(leftPipe, pointOf(leftPipe, "1"), pointOf(leftPipe, "2"), L"XB", L"080");
    EXPECT_EQ(manager().joinNodes(sameLeft, sameRight), 1);
    EXPECT_EQ(sameLeft->next, sameRight);
}

TEST_F(JointMatchingTest, AnExternalLocationWithoutSizeTakesTheOtherEndsSizeAndJointType)
{
    zel_WorldObject* outside = part("VCS-LOCN", {{"EXTERNAL_1", "VCS-CPLC"}, {"INNER_1", "VCS-CPLC"}});
    zel_WorldObject* inside = part("VCS-LOCN", {{"1", "VCS-CPLC"}, {"2", "VCS-CPLC"}});
    struct Case {
        const char* leftPoint;
        bool joins;
    };
    for (const Case& c : {Case{"EXTERNAL_1", true}, Case{"INNER_1", false}}) {
        ConnectionChainNode* l = node(outside, nullptr, pointOf(outside, c.leftPoint), L"", L"", L"NONE", L"50");
        ConnectionChainNode* r = node(inside, pointOf(inside, "1"), nullptr, L"XQ", L"1000");
        const int answer = manager().joinNodes(l, r);
        if (c.joins) {
            EXPECT_EQ(answer, 1) << c.leftPoint;
            EXPECT_EQ(l->nominalSize2, vc_String(L"1000"));
            EXPECT_EQ(l->jointType2, vc_String(L"XQ"));
        } else {
            EXPECT_EQ(answer, 0) << c.leftPoint;
            EXPECT_EQ(l->nominalSize2, vc_String(L"50"));
        }
    }
}

TEST_F(JointMatchingTest, ASolutionThatLeadsBackToItsOwnPairEndsAtTheJoinLimit)
{
    // Every coupling part turns its "ALL" end (which joins any defined type) to the left and faces the right
    // end with "XA", so joining it to the right end meets (XA, XB) again.
    SolutionRules rules("XA;XB;ZEL-PCOP\n");
    catalogueOfTwoEndedParts("100", "100", "ALL", "XA");
    twoPipes(L"XA", L"100", L"XB", L"100");
    EXPECT_EQ(manager().joinNodes(left, right), 0);
    EXPECT_EQ(manager().generatedCount, 101);
    EXPECT_TRUE(warned("WARNING_MAX_OBJECTS_GENERATED"));
    adoptChain(left->next, right);
    // Every inserted node stands in the chain, so the run can free what it made.
    int inChain = 0;
    for (ConnectionChainNode* n = left->next; n && n != right; n = n->next)
        ++inChain;
    EXPECT_GE(inChain, 1);
}

TEST_F(JointMatchingTest, APartWithoutObjectManagerOrCataloguePartGivesNoNode)
{
    ow_GlobalContext::instance().setObjectManager(nullptr);
    vc_TokenString query(vc_String(L"0;1;DN;=;100"), vc_String(L";"));
    EXPECT_EQ(manager().createPartNode(vc_String(L"ZEL-PGSK"), query, false, nullptr, false), nullptr);
    ow_GlobalContext::instance().setObjectManager(objectManager);
    EXPECT_TRUE(catalog.asked.empty());
    EXPECT_EQ(manager().generatedParts.count(), 0u);
}

TEST_F(JointMatchingTest, ACataloguePartWithoutPointsGetsTheTwoEnds)
{
    catalog.answer = [](zel_PropertyObject& part, const vc_TokenString&, const vc_String&) {
        setText(&part, "DN", "100");
        return true;
    };
    vc_TokenString query(vc_String(L"0;1;DN;=;100"), vc_String(L";"));
    ConnectionChainNode* made = manager().createPartNode(vc_String(L"ZEL-PGSK"), query, false, nullptr, false);
    adopt(made);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->part, nullptr);
    EXPECT_NE(pointOf(made->part, "1"), nullptr);
    EXPECT_NE(pointOf(made->part, "2"), nullptr);
    EXPECT_EQ(made->end1, nullptr);
    EXPECT_EQ(made->end2, nullptr);
    EXPECT_EQ(manager().generatedParts.indexOf(made->part), 0);
}

TEST_F(JointMatchingTest, APartServedFromTheCloneCacheHasLiveEnds)
{
    catalogueOfTwoEndedParts("100", "100", "FLT", "FLT");
    vc_TokenString query(vc_String(L"0;1;DN;=;100"), vc_String(L";"));
    ConnectionChainNode* first = manager().createPartNode(vc_String(L"ZEL-PCOP"), query, false, nullptr, false);
    adopt(first);
    ConnectionChainNode* second = manager().createPartNode(vc_String(L"ZEL-PCOP"), query, false, nullptr, false);
    adopt(second);
    ASSERT_EQ(catalog.asked.size(), 1u) << "the second part is a copy of the cached one";
    for (ConnectionChainNode* made : {first, second}) {
        ASSERT_NE(made, nullptr);
        for (const char* name : {"1", "2"}) {
            zel_ConnectionPoint* point = pointOf(made->part, name);
            ASSERT_NE(point, nullptr) << name;
            EXPECT_TRUE(theDatabase().isValidObject(point, true)) << "end " << name << " of a cached copy";
            EXPECT_EQ(narrowText(manager().getEndNominalSize(point)), "100");
        }
    }
    EXPECT_NE(first->part, second->part);
}

TEST_F(JointMatchingTest, AFlangeTakesThePipeSpecificationOfThePipeLineThatHasTheRunsName)
{
    twoPipes(L"FLT", L"100", L"FLT", L"100");
    zel_WorldObject* line = world("ZEL-PLIN");
    zel_WorldObject* other = world("ZEL-PSPC");
    zel_WorldObject* wanted = world("ZEL-PSPC");
    setText(other, "PIPE_SPEC", "PS-OTHER");
    setText(wanted, "PIPE_SPEC", "PS-1");
    other->addSubObject(line, ow_LinkKind::STRUCTURE);
    wanted->addSubObject(line, ow_LinkKind::STRUCTURE);
    // Only the right pipe lies in the line: the left one has none, so the right one's is taken.
    line->addSubObject(rightPipe, ow_LinkKind::STRUCTURE);
    manager().pipeSpecName = vc_String(L"PS-1");

    ConnectionChainNode* made = nullptr;
    manager().generateJointPart(vc_String(L"ZEL-PFLG"), left, right, made);
    adopt(made);
    EXPECT_EQ(manager().pipeSpec, wanted);

    // A name that no specification of the line has leaves the run's specification alone.
    manager().pipeSpec = nullptr;
    manager().pipeSpecName = vc_String(L"ps-1");
    manager().generateJointPart(vc_String(L"ZEL-PBRD"), left, right, made);
    adopt(made);
    EXPECT_EQ(manager().pipeSpec, nullptr);
}

TEST_F(JointMatchingTest, TheFavouriteConnectionOfTheSpecificationChoosesTheFlangeKind)
{
    twoPipes(L"FLT", L"100", L"FLT", L"100");
    zel_WorldObject* line = world("ZEL-PLIN");
    zel_WorldObject* spec = world("ZEL-PSPC");
    setText(spec, "PIPE_SPEC", "PS-1");
    spec->addSubObject(line, ow_LinkKind::STRUCTURE);
    line->addSubObject(leftPipe, ow_LinkKind::STRUCTURE);
    manager().pipeSpecName = vc_String(L"PS-1");
    std::vector<std::string> types;
    catalog.answer = [&](zel_PropertyObject& part, const vc_TokenString&, const vc_String&) {
        types.push_back(part.type().asChar());
        return false;
    };
    struct Case {
        const char* favourite;
        const char* listed;
        std::vector<std::string> asked;
    };
    for (const Case& c : {Case{"2", "ZEL-PFLG", {"ZEL-PBND"}}, Case{"3", "ZEL-PFLG", {"ZEL-PBRD"}},
                          Case{"1", "ZEL-PBND", {"ZEL-PFLG", "ZEL-PBRD"}}, Case{"7", "ZEL-PBND", {"ZEL-PBND"}}}) {
        setText(spec, "FAVCONNECT", c.favourite);
        types.clear();
        ConnectionChainNode* made = nullptr;
        EXPECT_EQ(manager().generateJointPart(vc_String(c.listed), left, right, made), 0);
        types.erase(std::unique(types.begin(), types.end()), types.end());
        EXPECT_EQ(types, c.asked) << c.favourite << " " << c.listed;
    }
}

TEST_F(JointMatchingTest, ADiscardedPartNodeLeavesTheRunAndTheChain)
{
    twoPipes(L"FLT", L"100", L"FLT", L"100");
    zel_WorldObject* gasket = part("ZEL-PGSK", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    auto* middle = new ConnectionChainNode;
    middle->part = gasket;
    manager().generatedParts.append(leftPipe);
    manager().generatedParts.append(gasket);
    manager().linkNodes(left, middle);
    manager().linkNodes(middle, right);

    manager().discardPartNode(middle);
    EXPECT_EQ(middle, nullptr);
    EXPECT_EQ(left->next, right);
    EXPECT_EQ(right->prev, left);
    EXPECT_EQ(manager().generatedParts.count(), 1u);
    EXPECT_EQ(manager().generatedParts.indexOf(gasket), -1);
    EXPECT_FALSE(isValid(gasket));
    EXPECT_TRUE(isValid(leftPipe));
    ConnectionChainNode* none = nullptr;
    manager().discardPartNode(none);
}

}  // namespace
}  // namespace jointparts
