// The ends of piping parts as the connection manager reads them: which property each kind of
// connection point answers for a base name, the nominal size with its sentinel and its "DN" prefix,
// undefined texts, the joint types that join directly, and chain nodes taking copies of their ends.

#include "typed_parts_support.h"

#include "zel_Property.h"

#include <cstdlib>

namespace pipingtest {
namespace {

std::string narrowOf(const vc_String& text)
{
    return cadtest::narrow(zel_UcString(text.asWChar()));
}

class EndPropertiesTest : public TypedPartsTest {
protected:
    void SetUp() override
    {
        TypedPartsTest::SetUp();
        manager().symbolMode = false;
        manager().debugOutput = false;
        ::unsetenv("PREFIX_WITH_DN");
        owu_ConnectionManager::resetPrefixWithDnForTests();
    }
    void TearDown() override
    {
        manager().symbolMode = false;
        ::unsetenv("PREFIX_WITH_DN");
        owu_ConnectionManager::resetPrefixWithDnForTests();
        TypedPartsTest::TearDown();
    }
    // The name of the property the manager asks the point for the base name (empty when none).
    std::string askedName(zel_ConnectionPoint* point, const char* baseName)
    {
        zel_Property* property = manager().getEndProperty(point, vc_String(baseName));
        if (!property)
            return "";
        std::string value = cadtest::narrow(property->value());
        point->deleteProperty(property);
        return value;
    }
};

TEST_F(EndPropertiesTest, NumberedPointCodes)
{
    struct Case {
        const char* code;
        bool numbered;
        const char* number;
    };
    const Case cases[] = {
        {"VCS-CP07", true, "7"}, {"vcs-cp07", true, "7"}, {"VCS-CP10", true, "10"}, {"VCS-CP12", true, "12"},
        {"VCS-CP00", true, "0"}, {"VCS-CP01", true, "1"}, {"VCS-CP7", false, ""},   {"VCS-CPA1", false, ""},
        {"VCS-CPX1", false, ""}, {"VCS-CP1A", false, ""}, {"VCS-CP123", false, ""}, {"XCS-CP07", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        vc_String number(L"junk");
        EXPECT_EQ(owu_ConnectionManager::connectionPointNumber(vc_String(c.code), number), c.numbered);
        EXPECT_EQ(narrowOf(number), c.number);
        EXPECT_EQ(owu_ConnectionManager::isNumberedPointType(vc_String(c.code)), c.numbered);
    }
}

// Every point carries every candidate name with a value that names it, so the value read tells which
// property was asked.
TEST_F(EndPropertiesTest, EachKindOfPointAnswersItsOwnEndProperty)
{
    zel_WorldObject* valve = typedPart("ZEL-VALV", {{"1", "VCS-CPX1"},
                                                    {"2", "VCS-CPX2"},
                                                    {"7", "VCS-CP07"},
                                                    {"10", "VCS-CP10"},
                                                    {"L", "VCS-CPLC"},
                                                    {"S", "VCS-CPSY"}});
    const char* names[] = {"STANDARD",  "STANDARD1", "STANDARD2",  "STANDARD7",  "STANDARD10",  "JOINTYPE",
                           "JOINTYPE1", "JOINTYPE2", "JOINTYPE7",  "JOINTYPE10", "LCJOINTYPE",  "PNFLANGE1",
                           "PNFLANGE2", "PNFLANGE7", "EXP_SHAPE1", "EXP_SHAPE2", "EXP_SHAPE10", "GASKETTYPE2",
                           "DN",        "DN7",       "DN10",       "LCDN"};
    for (const char* point : {"1", "2", "7", "10", "L", "S"})
        for (const char* name : names)
            setText(pointOf(valve, point), name, name);

    struct Case {
        const char* point;
        const char* standard;
        const char* jointType;
        const char* pressureRating;
        const char* shape;
        const char* nominalSize;
    };
    const Case cases[] = {
        {"1", "STANDARD1", "JOINTYPE1", "PNFLANGE1", "EXP_SHAPE1", "DN"},
        {"2", "STANDARD2", "JOINTYPE2", "PNFLANGE2", "EXP_SHAPE2", "DN"},
        {"7", "STANDARD7", "JOINTYPE7", "PNFLANGE7", "", "DN7"},
        {"10", "STANDARD10", "JOINTYPE10", "", "EXP_SHAPE10", "DN10"},
        {"L", "", "LCJOINTYPE", "", "", "LCDN"},
        {"S", "", "", "", "", ""},
    };
    owu_ConnectionManager& m = manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        zel_ConnectionPoint* point = pointOf(valve, c.point);
        EXPECT_EQ(narrowOf(m.getEndStandard(point)), c.standard);
        EXPECT_EQ(narrowOf(m.getEndJointType(point)), c.jointType);
        EXPECT_EQ(narrowOf(m.getEndPressureRating(point)), c.pressureRating);
        EXPECT_EQ(narrowOf(m.getEndShape(point)), c.shape);
        EXPECT_EQ(narrowOf(m.getEndNominalSize(point)), c.nominalSize);
    }
    EXPECT_EQ(narrowOf(m.getEndJointType(nullptr)), "");
    EXPECT_EQ(narrowOf(m.getEndNominalSize(nullptr)), "");

    // Any base name: the end's number is added, except to the component's one nominal size.
    EXPECT_EQ(askedName(pointOf(valve, "2"), "GASKETTYPE"), "GASKETTYPE2");
    EXPECT_EQ(askedName(pointOf(valve, "2"), "DN"), "DN");
    EXPECT_EQ(askedName(pointOf(valve, "7"), "DN"), "DN7");
    EXPECT_EQ(askedName(pointOf(valve, "1"), "GASKETTYPE"), "");
    EXPECT_EQ(m.getEndProperty(pointOf(valve, "L"), vc_String("LCDN")), nullptr);
    EXPECT_EQ(m.getEndProperty(pointOf(valve, "S"), vc_String("DN")), nullptr);
    EXPECT_EQ(m.getEndProperty(nullptr, vc_String("DN")), nullptr);
}

TEST_F(EndPropertiesTest, LocationSizeSentinelFallsBackToTheOwner)
{
    zel_WorldObject* nozzle = typedPart("ZEL-NOZZ", {{"L", "VCS-CPLC"}});
    zel_ConnectionPoint* location = pointOf(nozzle, "L");
    setText(location, "LCDN", "999999999");
    setText(nozzle, "DN", "80");
    EXPECT_EQ(narrowOf(manager().getEndNominalSize(location)), "80");
    setText(nozzle, "DN", "999999999");
    EXPECT_EQ(narrowOf(manager().getEndNominalSize(location)), "");
    setText(location, "LCDN", "50");
    EXPECT_EQ(narrowOf(manager().getEndNominalSize(location)), "50");
}

TEST_F(EndPropertiesTest, SymbolPointHasTheSymbolsSizeOnlyInSymbolMode)
{
    zel_WorldObject* symbol = typedPart("ZEL-VALV", {{"S", "VCS-CPSY"}});
    setText(symbol, "DN", "65");
    zel_ConnectionPoint* point = pointOf(symbol, "S");
    EXPECT_EQ(narrowOf(manager().getEndNominalSize(point)), "");
    manager().symbolMode = true;
    EXPECT_EQ(narrowOf(manager().getEndNominalSize(point)), "65");
}

TEST_F(EndPropertiesTest, PrefixWithDnGivesBareNumbersTheirPrefix)
{
    zel_WorldObject* pipe = typedPart("ZEL-PIPE", {{"1", "VCS-CPX1"}});
    zel_ConnectionPoint* point = pointOf(pipe, "1");
    struct Case {
        const char* value;
        const char* plain;
        const char* prefixed;
    };
    const Case cases[] = {
        {"100", "100", "DN100"}, {"2.5", "2.5", "DN2.5"}, {"DN5", "DN5", "DN5"}, {"4'", "4'", "4'"}, {"", "", ""},
        {"999999999", "", ""},
    };
    for (const char* setting : {"0", "1"}) {
        ::setenv("PREFIX_WITH_DN", setting, 1);
        owu_ConnectionManager::resetPrefixWithDnForTests();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(setting) + " " + c.value);
            setText(point, "DN", c.value);
            EXPECT_EQ(narrowOf(manager().getEndNominalSize(point)), *setting == '1' ? c.prefixed : c.plain);
        }
    }
    // The answer is kept once read: a later change of the variable does not reach it.
    ::setenv("PREFIX_WITH_DN", "0", 1);
    setText(point, "DN", "100");
    EXPECT_EQ(narrowOf(manager().getEndNominalSize(point)), "DN100");
}

TEST_F(EndPropertiesTest, UndefinedTexts)
{
    for (const char* text : {"", "undefiniert", "UNDEFINIERT", "NoNe", "NONE", "Undefined"})
        EXPECT_TRUE(owu_ConnectionManager::isUndefined(vc_String(text))) << text;
    for (const char* text : {"W", "NONE ", "UNDEF", "0", " "})
        EXPECT_FALSE(owu_ConnectionManager::isUndefined(vc_String(text))) << text;
}

TEST_F(EndPropertiesTest, JointTypesThatJoinDirectly)
{
    owu_ConnectionManager& m = manager();
    struct Case {
        const char* left;
        const char* right;
        bool fits;
    };
    const Case cases[] = {
        {"W", "SW", true},     {"SW", "W", true},    {"SW", "S", false},   {"S", "C", true},       {"C", "W", true},
        {"FLT", "FLD", true},  {"NCK", "BND", true}, {"FLT", "W", false},  {"PF", "PM", true},     {"PM", "PM", false},
        {"TI", "TO", true},    {"TI", "TI", false},  {"CLP", "CLP", true}, {"CLP", "MP", false},   {"MP", "LN", true},
        {"LN", "LN", false},   {"IM", "IF", true},   {"IF", "IF", false},  {"ALL", "FLT", true},   {"XYZ", "ALL", true},
        {"XYZ", "XYZ", false}, {"w", "W", false},    {"", "ALL", false},   {"ALL", "none", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.jointTypesFit(vc_String(c.left), vc_String(c.right)), c.fits) << c.left << " / " << c.right;

    // The relation is symmetric over every code the manager knows.
    const char* codes[] = {"ALL", "W",  "S",  "C",  "SW",  "FLT", "IFL", "FLB", "NCK", "BND", "FLD",
                           "PF",  "PM", "TI", "TO", "CLP", "MP",  "LN",  "IM",  "IF",  "XYZ"};
    for (const char* a : codes)
        for (const char* b : codes)
            EXPECT_EQ(m.jointTypesFit(vc_String(a), vc_String(b)), m.jointTypesFit(vc_String(b), vc_String(a)))
                << a << " / " << b;
}

TEST_F(EndPropertiesTest, EndComparisonsReadBothPoints)
{
    zel_WorldObject* left = typedPart("ZEL-PIPE", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    zel_WorldObject* right = typedPart("ZEL-PFLG", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    setText(pointOf(left, "2"), "JOINTYPE2", "W");
    setText(pointOf(right, "1"), "JOINTYPE1", "SW");
    setText(pointOf(left, "2"), "DN", "100");
    setText(pointOf(right, "1"), "DN", "100");
    owu_ConnectionManager& m = manager();
    EXPECT_TRUE(m.endJointTypesFit(pointOf(left, "2"), pointOf(right, "1")));
    EXPECT_FALSE(m.endJointTypesFit(pointOf(left, "1"), pointOf(right, "1")));
    EXPECT_FALSE(m.endJointTypesFit(nullptr, pointOf(right, "1")));
    EXPECT_TRUE(m.endNominalSizesEqual(pointOf(left, "2"), pointOf(right, "1")));
    setText(pointOf(right, "1"), "DN", "80");
    EXPECT_FALSE(m.endNominalSizesEqual(pointOf(left, "2"), pointOf(right, "1")));
    EXPECT_FALSE(m.endNominalSizesEqual(pointOf(left, "2"), nullptr));
}

TEST_F(EndPropertiesTest, NodesCopyTheirEndsWhenTheEndIsSet)
{
    owu_ConnectionManager& m = manager();
    ConnectionChainNode* empty = m.createNode(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(empty->next, nullptr);
    EXPECT_EQ(empty->prev, nullptr);
    for (const vc_String* text : {&empty->standard1, &empty->nominalSize1, &empty->jointType1, &empty->standard2,
                                  &empty->nominalSize2, &empty->jointType2})
        EXPECT_TRUE(text->isEmpty());
    delete empty;

    zel_WorldObject* flange = typedPart("ZEL-PFLG", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    setText(pointOf(flange, "1"), "DN", "100");
    setText(pointOf(flange, "1"), "STANDARD1", "EN 1092-1");
    setText(pointOf(flange, "1"), "JOINTYPE1", "W");
    setText(pointOf(flange, "2"), "STANDARD2", "EN 1514-1");
    setText(pointOf(flange, "2"), "JOINTYPE2", "FLT");
    ConnectionChainNode* node = m.createNode(flange, nullptr, pointOf(flange, "1"), pointOf(flange, "2"));
    EXPECT_EQ(node->part, flange);
    EXPECT_EQ(node->end1, pointOf(flange, "1"));
    EXPECT_EQ(narrowOf(node->standard1), "EN 1092-1");
    EXPECT_EQ(narrowOf(node->jointType1), "W");
    EXPECT_EQ(narrowOf(node->nominalSize1), "100");
    EXPECT_EQ(narrowOf(node->standard2), "EN 1514-1");
    EXPECT_EQ(narrowOf(node->jointType2), "FLT");

    // The copies stay as they were taken when the point changes later.
    setText(pointOf(flange, "2"), "JOINTYPE2", "W");
    EXPECT_EQ(narrowOf(node->jointType2), "FLT");

    // Setting an end again clears its marker; a null end empties the texts.
    node->marker2 = reinterpret_cast<zel_XConnectionMarker*>(node);
    m.setNodeEnd2(node, pointOf(flange, "2"));
    EXPECT_EQ(node->marker2, nullptr);
    EXPECT_EQ(narrowOf(node->jointType2), "W");
    m.setNodeEnd1(node, nullptr);
    EXPECT_EQ(node->end1, nullptr);
    EXPECT_TRUE(node->standard1.isEmpty() && node->nominalSize1.isEmpty() && node->jointType1.isEmpty());
    m.setNodeEnd1(nullptr, pointOf(flange, "1"));

    ConnectionChainNode* other = m.createNode(flange, nullptr, pointOf(flange, "1"), nullptr);
    EXPECT_TRUE(owu_ConnectionManager::canJoinNodes(node, other));
    EXPECT_FALSE(owu_ConnectionManager::canJoinNodes(other, node));
    EXPECT_FALSE(owu_ConnectionManager::canJoinNodes(node, nullptr));
    delete node;
    delete other;
}

}  // namespace
}  // namespace pipingtest
