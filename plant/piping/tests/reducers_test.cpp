// Size changes between ends of different nominal size, and the branch test
// of tee and saddle markers.

#include "joint_parts_world.h"

namespace jointparts {
namespace {

class ReducersTest : public JointPartsTest {
protected:
    void twoPipes(const wchar_t* leftJoint, const wchar_t* leftSize, const wchar_t* rightJoint,
                  const wchar_t* rightSize)
    {
        leftPipe = part("ZEL-PIPE", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
        rightPipe = part("ZEL-PIPE", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
        // The nominal size of an end is the "DN" of its connection point.
        setText(pointOf(leftPipe, "2"), "DN", narrowText(vc_String(leftSize)).c_str());
        setText(pointOf(rightPipe, "1"), "DN", narrowText(vc_String(rightSize)).c_str());
        left = node(leftPipe, pointOf(leftPipe, "1"), pointOf(leftPipe, "2"), L"", L"", leftJoint, leftSize);
        right = node(rightPipe, pointOf(rightPipe, "1"), pointOf(rightPipe, "2"), rightJoint, rightSize);
    }
    zel_WorldObject* leftPipe = nullptr;
    zel_WorldObject* rightPipe = nullptr;
    ConnectionChainNode* left = nullptr;
    ConnectionChainNode* right = nullptr;
};

TEST_F(ReducersTest, TheSizeChangeCodeFollowsTheJointTypes)
{
    struct Case {
        const wchar_t* left;
        const wchar_t* right;
        bool given;
        const wchar_t* code;
    };
    for (const Case& c :
         {Case{L"PM", L"PM", true, L"ZEL-PCOP"}, Case{L"FLT", L"FLT", true, L"ZEL-PRED"},
          Case{L"PM", L"FLT", true, L"ZEL-PRED"}, Case{L"FLT", L"PM", true, L"ZEL-PRED"},
          Case{L"pm", L"PM", true, L"ZEL-PRED"}, Case{L"", L"FLT", false, L""}, Case{L"FLT", L"", false, L""}}) {
        vc_String code(L"SOMETHING");
        EXPECT_EQ(manager().reducerTypeCode(vc_String(c.left), vc_String(c.right), code), c.given)
            << narrowText(vc_String(c.left)) << "/" << narrowText(vc_String(c.right));
        EXPECT_EQ(code, vc_String(c.code)) << narrowText(vc_String(c.left)) << "/" << narrowText(vc_String(c.right));
    }
}

TEST_F(ReducersTest, AnUndefinedJointTypeNamedAsSuchGivesNoSizeChangeCode)
{
    for (const wchar_t* undefined : {L"NONE", L"undefined", L"Undefiniert"}) {
        vc_String code(L"SOMETHING");
        EXPECT_FALSE(manager().reducerTypeCode(vc_String(undefined), vc_String(L"FLT"), code));
        EXPECT_TRUE(code.isEmpty());
    }
}

TEST_F(ReducersTest, WithoutJointTypesTheSizeChangeFailsQuietlyUnlessInSymbolMode)
{
    twoPipes(L"", L"100", L"FLT", L"080");
    ConnectionChainNode* made = reinterpret_cast<ConnectionChainNode*>(1);
    EXPECT_EQ(manager().generateReducer(left, right, made), 0);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(manager().insertReducer(left, right), 0);
    EXPECT_TRUE(catalog.asked.empty());
    EXPECT_EQ(left->next, nullptr);
    EXPECT_EQ(manager().insertReducer(nullptr, right), 0);
    EXPECT_EQ(manager().generateReducer(left, nullptr, made), 0);
}

TEST_F(ReducersTest, InSymbolModeAReducerIsAskedForBothWaysRound)
{
    manager().symbolMode = true;
    twoPipes(L"", L"100", L"FLT", L"080");
    ConnectionChainNode* made = nullptr;
    EXPECT_EQ(manager().generateReducer(left, right, made), 0);
    ASSERT_EQ(catalog.asked.size(), 2u);
    EXPECT_EQ(catalog.asked[0], "0;1;SYMMETRY;=;SYMMETRICAL;DN1;=;080;DN2;=;100");
    EXPECT_EQ(catalog.asked[1], "0;1;SYMMETRY;=;SYMMETRICAL;DN1;=;100;DN2;=;080");
}

TEST_F(ReducersTest, AReducerFoundSmallEndFirstIsTurnedToFaceTheLeftEnd)
{
    twoPipes(L"FLT", L"100", L"FLT", L"080");
    // Only the second query finds it; its end 1 has the small size.
    catalog.answer = [](zel_PropertyObject& part, const vc_TokenString& query, const vc_String&) {
        if (textOfWords(query).find("DN1;=;100") == std::string::npos)
            return false;
        makeTwoEnded(part, "080", "100");
        return true;
    };
    ConnectionChainNode* made = nullptr;
    ASSERT_EQ(manager().generateReducer(left, right, made), 2);
    adopt(made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->end1, pointOf(made->part, "2")) << "the end of the left size faces left";
    EXPECT_EQ(made->end2, pointOf(made->part, "1"));
    EXPECT_EQ(catalog.asked.size(), 2u);
}

TEST_F(ReducersTest, AReducerThatFitsNeitherWayIsRefusedAndDeleted)
{
    twoPipes(L"FLT", L"100", L"FLT", L"080");
    // A catalogue entry whose sizes match neither end of the joint.
    catalog.answer = [](zel_PropertyObject& part, const vc_TokenString&, const vc_String&) {
        makeTwoEnded(part, "050", "065");
        return true;
    };
    ConnectionChainNode* made = nullptr;
    EXPECT_EQ(manager().generateReducer(left, right, made), 0);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(manager().generatedParts.count(), 0u) << "the refused part is no generated part any more";
    EXPECT_EQ(manager().insertReducer(left, right), 0);
    EXPECT_EQ(left->next, nullptr);
}

TEST_F(ReducersTest, TeeAndSaddleMarkersAreBranchMarkersByNameAndType)
{
    struct Case {
        const char* type;
        const char* marker;
        bool branch;
    };
    for (const Case& c : {Case{"ZEL-PTEE", "3", true}, Case{"ZEL-PTEE", "1", false}, Case{"ZEL-PTEE", "2", false},
                          Case{"VCS-VATR", "3", true}, Case{"VCS-VYTC", "3", true}, Case{"ZEL-PSAD", "1", true},
                          Case{"ZEL-PSAD", "3", false}, Case{"ZEL-PIPE", "3", false}, Case{"ZEL-PIPE", "1", false}}) {
        std::vector<zel_XConnectionMarker*> markers;
        partWithGraphic(c.type,
                        {{"1", "VCS-CPX1", zel_Point(0, 0, 0), zel_Vector(-1, 0, 0)},
                         {"2", "VCS-CPX2", zel_Point(1, 0, 0), zel_Vector(1, 0, 0)},
                         {"3", "VCS-CP03", zel_Point(0.5, 0.5, 0), zel_Vector(0, 1, 0)}},
                        &markers);
        zel_XConnectionMarker* marker = nullptr;
        for (zel_XConnectionMarker* m : markers)
            if (cadtest::narrow(zel_UcString(m->name().asWChar())) == c.marker)
                marker = m;
        ASSERT_NE(marker, nullptr) << c.type << " " << c.marker;
        EXPECT_EQ(manager().isBranchMarker(marker), c.branch) << c.type << " " << c.marker;
    }
    EXPECT_FALSE(manager().isBranchMarker(nullptr));
}

}  // namespace
}  // namespace jointparts
