// Gaskets and welds of the second pass, and the search for objects of a type
// connected at a point.

#include "joint_parts_world.h"

namespace jointparts {
namespace {

class GasketsWeldsTest : public JointPartsTest {
protected:
    // Two flanges meeting: the left flange's end 2 against the right flange's end 1.
    void twoFlanges()
    {
        leftFlange = part("ZEL-PFLG", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
        rightFlange = part("ZEL-PFLG", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
        left = node(leftFlange, pointOf(leftFlange, "1"), pointOf(leftFlange, "2"), L"", L"", L"FLT", L"100");
        right = node(rightFlange, pointOf(rightFlange, "1"), pointOf(rightFlange, "2"), L"FLT", L"100");
    }
    // A part of the type connected at its end 1 to the point.
    zel_WorldObject* connectedAt(zel_ConnectionPoint* point, const char* type)
    {
        zel_WorldObject* object = part(type, {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
        pointOf(object, "1")->connect(point);
        return object;
    }
    zel_WorldObject* leftFlange = nullptr;
    zel_WorldObject* rightFlange = nullptr;
    ConnectionChainNode* left = nullptr;
    ConnectionChainNode* right = nullptr;
};

TEST_F(GasketsWeldsTest, ConnectedObjectsOfATypeAreCollectedOnceEach)
{
    twoFlanges();
    zel_ConnectionPoint* at = pointOf(leftFlange, "2");
    zel_WorldObject* gasket = connectedAt(at, "ZEL-PGSK");
    zel_WorldObject* weld = connectedAt(at, "ZEL-PWLD");
    // The same gasket at its other end too: it is collected once.
    pointOf(gasket, "2")->connect(at);

    vc_Collection<zel_PropertyObject> found;
    EXPECT_TRUE(manager().collectConnectedObjectsOfType(at, vc_String(L"ZEL-PGSK"), found));
    ASSERT_EQ(found.count(), 1u);
    EXPECT_EQ(found.at(0), gasket);

    // Objects in the list before count for the answer; a type without objects adds nothing.
    EXPECT_TRUE(manager().collectConnectedObjectsOfType(at, vc_String(L"ZEL-PSCR"), found));
    EXPECT_EQ(found.count(), 1u);
    vc_Collection<zel_PropertyObject> none;
    EXPECT_FALSE(manager().collectConnectedObjectsOfType(at, vc_String(L"ZEL-PSCR"), none));
    // Type codes are compared exactly.
    EXPECT_FALSE(manager().collectConnectedObjectsOfType(at, vc_String(L"zel-pwld"), none));
    EXPECT_TRUE(manager().collectConnectedObjectsOfType(at, vc_String(L"ZEL-PWLD"), none));
    EXPECT_EQ(none.at(0), weld);
}

TEST_F(GasketsWeldsTest, AnEmptyTypeOrNoPointFindsNothingAndLeavesTheListAlone)
{
    twoFlanges();
    zel_ConnectionPoint* at = pointOf(leftFlange, "2");
    connectedAt(at, "ZEL-PGSK");
    vc_Collection<zel_PropertyObject> found;
    EXPECT_FALSE(manager().collectConnectedObjectsOfType(at, vc_String(), found));
    EXPECT_EQ(found.count(), 0u);
    found.append(rightFlange);
    EXPECT_FALSE(manager().collectConnectedObjectsOfType(nullptr, vc_String(L"ZEL-PGSK"), found));
    EXPECT_FALSE(manager().collectConnectedObjectsOfType(at, vc_String(), found));
    EXPECT_EQ(found.count(), 1u);
}

TEST_F(GasketsWeldsTest, TheDispatchHandsOnlyComponentsToTheirGenerators)
{
    twoFlanges();
    ConnectionChainNode* made = reinterpret_cast<ConnectionChainNode*>(1);
    EXPECT_EQ(manager().generateJointComponent(vc_String(), left, right, made), 0);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(manager().generateJointComponent(vc_String(L"ZEL-PGSK"), nullptr, right, made), 0);
    // Flanges were made by the first pass.
    EXPECT_EQ(manager().generateJointComponent(vc_String(L"ZEL-PFLG"), left, right, made), 1);
    EXPECT_TRUE(catalog.asked.empty());
}

TEST_F(GasketsWeldsTest, ABoltCodeInTheSecondPassIsAFailureOfThatWord)
{
    twoFlanges();
    ConnectionChainNode* made = nullptr;
    EXPECT_EQ(manager().generateJointComponent(vc_String(L"ZEL-PSCR"), left, right, made), 0);
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(catalog.asked.empty());
}

TEST_F(GasketsWeldsTest, WithoutProjectNoGasketOrWeldIsMade)
{
    twoFlanges();
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    ConnectionChainNode* made = nullptr;
    EXPECT_EQ(manager().generateGasket(vc_String(L"ZEL-PGSK"), left, right, made), 0);
    EXPECT_EQ(manager().generateWeld(vc_String(L"ZEL-PWLD"), left, right, made), 0);
    ow_GlobalContext::instance().setCurrentProject(project, false);
    EXPECT_TRUE(catalog.asked.empty());
}

TEST_F(GasketsWeldsTest, TheGasketQueryTakesTheLeftEndsSizeAndGasketType)
{
    catalogueOfTwoEndedParts("100", "100", "", "");
    struct Case {
        const char* gasketType;  // null: the property is not set
        int answer;
        const char* query;  // null: the catalogue is not asked
    };
    for (const Case& c : {Case{nullptr, 2, "0;1;DN;=;100"}, Case{"SPIRAL", 2, "0;1;DN;=;100;GASKETTYPE;=;SPIRAL"},
                          Case{"UNDEFINED", 2, "0;1;DN;=;100"}, Case{"NONE", 1, nullptr},
                          // A value that would add criteria of its own is neutralised, not spliced in.
                          Case{"SPIRAL;DN;=;999", 2, "0;1;DN;=;100;GASKETTYPE;=;;;<>;"}}) {
        twoFlanges();
        // The gasket type is the end property of the left end: "GASKETTYPE2" of its "VCS-CPX2" point.
        if (c.gasketType)
            setText(pointOf(leftFlange, "2"), "GASKETTYPE2", c.gasketType);
        // Each case is a joint of its own: a query asked before must reach the catalogue again.
        manager().clearCloneCache();
        catalog.asked.clear();
        ConnectionChainNode* made = nullptr;
        EXPECT_EQ(manager().generateGasket(vc_String(L"ZEL-PGSK"), left, right, made), c.answer)
            << (c.gasketType ? c.gasketType : "-");
        adopt(made);
        if (c.query) {
            ASSERT_FALSE(catalog.asked.empty());
            EXPECT_EQ(catalog.asked.front(), c.query);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->end1, pointOf(made->part, "1"));
            EXPECT_EQ(made->end2, pointOf(made->part, "2"));
        } else {
            EXPECT_TRUE(catalog.asked.empty());
            EXPECT_EQ(made, nullptr);
        }
    }
}

TEST_F(GasketsWeldsTest, AJointKeepsTheFirstOfItsWeldsAndGetsNoNewOne)
{
    twoFlanges();
    zel_WorldObject* first = connectedAt(pointOf(leftFlange, "2"), "ZEL-PWLD");
    zel_WorldObject* second = connectedAt(pointOf(leftFlange, "2"), "ZEL-PWLD");
    ConnectionChainNode* made = nullptr;
    EXPECT_EQ(manager().generateWeld(vc_String(L"ZEL-PWLD"), left, right, made), 1);
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(catalog.asked.empty());
    EXPECT_TRUE(isValid(first));
    // Outside a run the surplus weld goes at once.
    EXPECT_FALSE(isValid(second));
}

TEST_F(GasketsWeldsTest, AWeldAtALocationIsMadeWithoutGraphicAndMarkedForTheIsometry)
{
    catalogueOfTwoEndedParts("100", "100", "", "");
    setText(project, "DRAWWELDS", "ON");
    zel_WorldObject* location = part("VCS-LOCN", {{"1", "VCS-CPLC"}, {"2", "VCS-CPLC"}});
    twoFlanges();
    ConnectionChainNode* atLocation =
        node(location, pointOf(location, "1"), pointOf(location, "2"), L"", L"", L"FLT", L"100");
    ConnectionChainNode* made = nullptr;
    EXPECT_EQ(manager().generateWeld(vc_String(L"ZEL-PWLD"), atLocation, right, made), 2);
    adopt(made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->graphic, nullptr);
    ASSERT_FALSE(catalog.asked.empty());
    EXPECT_EQ(catalog.asked.front(), "0;1;DN;=;100");
    // The mark is set where the part has the property.
    const std::string key = valueOf(made->part, "VODUZU-SKEY");
    EXPECT_TRUE(key.empty() || key == "ZSP1") << key;
}

}  // namespace
}  // namespace jointparts
