// Branch nodes: where three pipe lines end at one point a T element or an
// outlet is made, where four end in a square cross of one size an X element;
// nothing where two or five lines meet, where a line end already carries a
// branch part, where no two lines form a straight run, or where the lines
// name no catalogue.

#include "overlay_nodes_support.h"

#include <cmath>
#include <numbers>

namespace overlaytest {
namespace branch_nodes_test {

class BranchNodesTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        writePipeConfig();
        controller().loadConfiguration();
        definePipingParts();
        fillPipeCatalogue();
        line = pipeline();
    }
    // A pipe line from the node out to the point (its start at the node) or in from the point to the node.
    zel_XConnection* spoke(const zel_Point& far, const char* dn = "100", bool outwards = true,
                           zel_WorldObject** object = nullptr)
    {
        zel_WorldObject* owner = nullptr;
        zel_XConnection* made = outwards ? centreLine({node(), far}, "ZEL-3DCL", dn, &owner, line)
                                         : centreLine({far, node()}, "ZEL-3DCL", dn, &owner, line);
        if (object)
            *object = owner;
        return made;
    }
    // A point at the distance 5 from the node in the direction of the angle (degrees, in the plan).
    zel_Point at(double degrees) const
    {
        const double r = degrees * std::numbers::pi / 180;
        return zel_Point(node().x() + 5 * std::cos(r), node().y() + 5 * std::sin(r), 0);
    }
    int shown(const char* call, const wchar_t* key) const
    {
        const std::string text = std::string(call) + " " + cadtest::narrow(owu_MLController::text(key));
        int n = 0;
        for (const std::string& c : host.calls())
            if (c == text)
                ++n;
        return n;
    }
    std::size_t messages() const
    {
        return callsStartingWith("showInfo").size() + callsStartingWith("showWarning").size() +
               callsStartingWith("showError").size();
    }
    // Processes the nodes of the line as the overlay run does after the arcs.
    bool process(zel_XConnection* l)
    {
        sMLData* record = controller().createData(l);
        EXPECT_NE(record, nullptr);
        if (!record)
            return false;
        EXPECT_TRUE(controller().buildPlacedObjects(record));
        host.clearCalls();
        const bool done = controller().processBranchNodes(record);
        controller().deleteData(record);
        return done;
    }

    double nodeX = 5;
    zel_WorldObject* line = nullptr;
    zel_Point node() const { return zel_Point(nodeX, 0, 0); }
};

TEST_F(BranchNodesTest, ThreeLinesAtOnePointGetATee)
{
    zel_XConnection* a = spoke(at(180), "100", false);
    zel_XConnection* b = spoke(at(0));
    zel_XConnection* c = spoke(at(90));
    host.clearCalls();
    EXPECT_TRUE(controller().generateTNode(node(), a, b, c));
    EXPECT_EQ(shown("showInfo", L"I2040_TELEMENT_GENERATED"), 1);
    EXPECT_EQ(recorder.count("select ZEL-PTEE: 0;1;DN1;=;100;DN2;=;100;DN3;=;100"), 1);
    EXPECT_EQ(callsStartingWith("transformEntity").size(), 1u);
}

TEST_F(BranchNodesTest, TheRunIsFoundWhicheverOrderTheLinesComeIn)
{
    // The branch first, then the two run ends: the lines are rotated so that the run leads.
    zel_XConnection* c = spoke(at(90));
    zel_XConnection* a = spoke(at(180), "100", false);
    zel_XConnection* b = spoke(at(0));
    host.clearCalls();
    EXPECT_TRUE(controller().generateTNode(node(), c, a, b));
    EXPECT_EQ(shown("showInfo", L"I2040_TELEMENT_GENERATED"), 1);
    const auto moves = callsStartingWith("transformEntity");
    ASSERT_EQ(moves.size(), 1u);
    // The T's first marker faces back along the incoming run, its branch marker back along the branch line
    // (the run directions point out of their lines, across the node; the T's markers point out of the T).
    const std::size_t end = moves[0].rfind(' ');
    const std::size_t d3 = moves[0].rfind(' ', end - 1);
    const std::size_t d1 = moves[0].rfind(' ', d3 - 1);
    const zel_Vector run(nodes_support::loggedPoint(moves[0].substr(d1 + 1, d3 - d1 - 1)));
    const zel_Vector branch(nodes_support::loggedPoint(moves[0].substr(d3 + 1, end - d3 - 1)));
    EXPECT_LT(run.unit().distance(zel_Point(-1, 0, 0)), 1e-9) << moves[0];
    EXPECT_LT(branch.unit().distance(zel_Point(0, 1, 0)), 1e-9) << moves[0];
}

TEST_F(BranchNodesTest, AThinBranchWithoutItsReducingTeeGetsAnOutlet)
{
    addEntry(L"ZEL-POLT", {{L"NAME", L"OLT-40"}, {L"DN", L"40"}, {L"LCDN", L"100"}});
    zel_XConnection* a = spoke(at(180), "100", false);
    zel_XConnection* b = spoke(at(0));
    zel_XConnection* c = spoke(at(90), "40");
    host.clearCalls();
    EXPECT_TRUE(controller().generateTNode(node(), a, b, c));
    EXPECT_EQ(shown("showInfo", L"I2041_OUTLET_GENERATED"), 1);
    EXPECT_EQ(shown("showInfo", L"I2040_TELEMENT_GENERATED"), 0);
    EXPECT_EQ(recorder.count("select ZEL-PTEE: 0;1;DN1;=;100;DN2;=;100;DN3;=;40"), 1);
    EXPECT_EQ(recorder.count("select ZEL-POLT: 0;1;DN;=;40;LCDN;=;100"), 1);
}

TEST_F(BranchNodesTest, WithoutTeeOrOutletOfTheSizesTheEqualTeeStands)
{
    zel_XConnection* a = spoke(at(180), "100", false);
    zel_XConnection* b = spoke(at(0));
    zel_XConnection* c = spoke(at(90), "65");
    host.clearCalls();
    EXPECT_TRUE(controller().generateTNode(node(), a, b, c));
    EXPECT_EQ(recorder.count("select ZEL-PTEE: 0;1;DN1;=;100;DN2;=;100;DN3;=;65"), 1);
    EXPECT_EQ(recorder.count("select ZEL-POLT: 0;1;DN;=;65;LCDN;=;100"), 1);
    EXPECT_EQ(recorder.count("select ZEL-PTEE: 0;1;DN1;=;100;DN2;=;100;DN3;=;100"), 1);
    EXPECT_EQ(shown("showInfo", L"I2040_TELEMENT_GENERATED"), 1);
    EXPECT_EQ(messages(), 1u);
    EXPECT_EQ(controller().m_errorCount, 0);
}

TEST_F(BranchNodesTest, ABranchTableThatGivesNothingIsCountedAndNothingElseIsTried)
{
    zel_XConnection* a = spoke(at(180), "100", false);
    zel_XConnection* b = spoke(at(0));
    zel_XConnection* c = spoke(at(90), "50");
    controller().m_branchCatalogId = vc_String(L"NO-SUCH-TABLE");
    host.clearCalls();
    recorder.asked.clear();
    EXPECT_TRUE(controller().generateTNode(node(), a, b, c));
    EXPECT_EQ(shown("showWarning", L"W2053_OUTLET_NOT_GENERATED"), 1);
    EXPECT_EQ(messages(), 1u);
    EXPECT_EQ(controller().m_errorCount, 1);
    EXPECT_EQ(recorder.count("select "), 0) << ::testing::PrintToString(recorder.asked);
}

TEST_F(BranchNodesTest, NoStraightRunGivesNothingAndNoMessageAndNoCatalogueNoRecord)
{
    {
        zel_XConnection* a = spoke(at(0));
        zel_XConnection* b = spoke(at(120));
        zel_XConnection* c = spoke(at(240));
        host.clearCalls();
        EXPECT_TRUE(controller().generateTNode(node(), a, b, c));
        EXPECT_EQ(messages(), 0u);
        EXPECT_TRUE(callsStartingWith("transformEntity").empty());
    }
    {
        zel_WorldObject* oa = nullptr;
        zel_WorldObject* ob = nullptr;
        zel_WorldObject* oc = nullptr;
        zel_XConnection* a = spoke(at(180), "100", false, &oa);
        zel_XConnection* b = spoke(at(0), "100", true, &ob);
        zel_XConnection* c = spoke(at(90), "100", true, &oc);
        for (zel_WorldObject* o : {oa, ob, oc})
            setText(o, "CATALOG", "");
        host.clearCalls();
        recorder.asked.clear();
        // A line without catalogue gets no line record: the node is refused before anything is asked.
        EXPECT_FALSE(controller().generateTNode(node(), a, b, c));
        EXPECT_EQ(shown("showWarning", L"W2053_OUTLET_NOT_GENERATED"), 0);
        EXPECT_TRUE(recorder.asked.empty());
        EXPECT_TRUE(callsStartingWith("transformEntity").empty());
    }
}

TEST_F(BranchNodesTest, ANodeGeneratorRefusesLinesThatAreNoOverlayLines)
{
    zel_XConnection* a = spoke(at(180), "100", false);
    zel_XConnection* b = spoke(at(0));
    zel_XConnection* other = centreLine({node(), at(90)}, "ZEL-XXXX");
    EXPECT_FALSE(controller().generateTNode(node(), a, b, other));
    EXPECT_FALSE(controller().generateTNode(node(), a, b, nullptr));
    EXPECT_FALSE(controller().generateXNode(node(), a, b, other, spoke(at(270))));
}

TEST_F(BranchNodesTest, TheNodesOfALineGetTheirPartsByTheNumberOfLinesThatMeet)
{
    struct Case {
        const char* name;
        std::vector<double> others;  // angles of the other lines at the node (the processed line comes from 180)
        const wchar_t* key;          // the one information expected, or null for none
    };
    const Case cases[] = {
        {"two lines", {0}, nullptr},
        {"three lines", {0, 90}, L"I2040_TELEMENT_GENERATED"},
        {"four lines", {0, 90, 270}, L"I2041_XELEMENT_GENERATED"},
        {"five lines", {0, 90, 270, 45}, nullptr},
    };
    for (const Case& c : cases) {
        nodeX += 100;
        zel_XConnection* main = spoke(at(180), "100", false);
        for (double angle : c.others)
            spoke(at(angle));
        EXPECT_TRUE(process(main)) << c.name;
        if (c.key) {
            EXPECT_EQ(shown("showInfo", c.key), 1) << c.name;
            EXPECT_EQ(messages(), 1u) << c.name;
        } else {
            EXPECT_EQ(messages(), 0u) << c.name;
            EXPECT_TRUE(callsStartingWith("transformEntity").empty()) << c.name;
        }
    }
}

TEST_F(BranchNodesTest, ALineEndThatCarriesABranchPartIsNotFree)
{
    zel_XConnection* main = spoke(at(180), "100", false);
    zel_XConnection* b = spoke(at(0));
    spoke(at(90));
    // A tee standing on the incoming line holds both of its ends.
    inlinePart("ZEL-PTEE", {1, 0, 0}, {1, 0, 0}, 0.4);
    EXPECT_FALSE(controller().isFreeLineEnd(main->getStartMarker()));
    EXPECT_FALSE(controller().isFreeLineEnd(main->getEndMarker()));
    EXPECT_TRUE(controller().isFreeLineEnd(b->getStartMarker()));
    EXPECT_FALSE(controller().isFreeLineEnd(nullptr));
    EXPECT_TRUE(process(b));
    EXPECT_EQ(messages(), 0u);
    EXPECT_TRUE(callsStartingWith("transformEntity").empty());
}

TEST_F(BranchNodesTest, APipeOnTheLineLeavesItsEndsFree)
{
    zel_XConnection* main = spoke(at(180), "100", false);
    inlinePart("ZEL-PIPE", {1, 0, 0}, {1, 0, 0}, 1);
    EXPECT_TRUE(controller().isFreeLineEnd(main->getStartMarker()));
    EXPECT_TRUE(controller().isFreeLineEnd(main->getEndMarker()));
}

TEST_F(BranchNodesTest, ATrimmedSectionEndIsNotExamined)
{
    struct Case {
        const char* name;
        bool trimStart;
        bool trimEnd;
        int tees;
    };
    // The processed line ends at a node of three lines and starts at one.
    for (const Case& c : {Case{"untrimmed", false, false, 2}, Case{"start trimmed", true, false, 1},
                          Case{"end trimmed", false, true, 1}, Case{"both trimmed", true, true, 0}}) {
        nodeX += 100;
        const zel_Point start(node().x() - 5, 0, 0);
        zel_XConnection* main = spoke(at(180), "100", false);
        spoke(at(0));
        spoke(at(90));
        centreLine({start, zel_Point(start.x() - 5, 0, 0)}, "ZEL-3DCL", "100", nullptr, line);
        centreLine({start, zel_Point(start.x(), 5, 0)}, "ZEL-3DCL", "100", nullptr, line);
        sMLData* record = controller().createData(main);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(controller().buildPlacedObjects(record));
        record->rangeStart = c.trimStart ? 1 : 0;
        record->rangeEnd = c.trimEnd ? record->length - 1 : record->length;
        host.clearCalls();
        EXPECT_TRUE(controller().processBranchNodes(record)) << c.name;
        controller().deleteData(record);
        EXPECT_EQ(shown("showInfo", L"I2040_TELEMENT_GENERATED"), c.tees) << c.name;
    }
    EXPECT_FALSE(controller().processBranchNodes(nullptr));
}

TEST_F(BranchNodesTest, ASquareCrossOfOneSizeGetsOneXElement)
{
    struct Case {
        const char* name;
        std::vector<double> angles;  // of lines B, C and D (A comes in from 180)
        std::vector<const char*> sizes;
        bool made;
    };
    const Case cases[] = {
        {"square, one size", {90, 0, 270}, {"100", "100", "100"}, true},
        {"run, run, branch, branch", {0, 90, 270}, {"100", "100", "100"}, true},
        {"two sizes", {90, 0, 270}, {"50", "100", "50"}, false},
        {"one pair at 80 degrees", {80, 0, 270}, {"100", "100", "100"}, false},
    };
    for (const Case& c : cases) {
        nodeX += 100;
        zel_XConnection* a = spoke(at(180), "100", false);
        zel_XConnection* b = spoke(at(c.angles[0]), c.sizes[0]);
        zel_XConnection* cc = spoke(at(c.angles[1]), c.sizes[1]);
        zel_XConnection* d = spoke(at(c.angles[2]), c.sizes[2]);
        host.clearCalls();
        recorder.asked.clear();
        EXPECT_TRUE(controller().generateXNode(node(), a, b, cc, d)) << c.name;
        if (c.made) {
            EXPECT_EQ(shown("showInfo", L"I2041_XELEMENT_GENERATED"), 1) << c.name;
            EXPECT_EQ(messages(), 1u) << c.name;
            EXPECT_EQ(callsStartingWith("transformEntity").size(), 1u) << c.name;
        } else {
            EXPECT_EQ(messages(), 0u) << c.name;
            EXPECT_TRUE(callsStartingWith("transformEntity").empty()) << c.name;
        }
    }
}

TEST_F(BranchNodesTest, ACrossMissingFromTheCatalogueIsReported)
{
    zel_XConnection* a = spoke(at(180), "80", false);
    zel_XConnection* b = spoke(at(90), "80");
    zel_XConnection* c = spoke(at(0), "80");
    zel_XConnection* d = spoke(at(270), "80");
    host.clearCalls();
    EXPECT_TRUE(controller().generateXNode(node(), a, b, c, d));
    EXPECT_EQ(shown("showError", L"E2011_OBJECT_IN_CATALOG_NOT_FOUND"), 1);
    EXPECT_EQ(shown("showWarning", L"W2051_XELEMENT_NOT_GENERATED"), 1);
}

}  // namespace branch_nodes_test
}  // namespace overlaytest
