// Flanges and fittings: the words of the flange-family query (rating, shape, joint types, standard, type
// class, as the options and the part type choose them), the alternative pressure ratings from the map files
// (the user's file first, "-" for none, the component's standard as the fallback section), and the refusals.

#include "catalog_world.h"

namespace pipingtest {
namespace {

class FlangeQueryTest : public CatalogTest {};

TEST_F(FlangeQueryTest, TheQueryWordsFollowTheTypeTheOptionsAndTheLeftEnd)
{
    struct Case {
        const char* what;
        const char* type;
        const char* rating;
        const char* shape;
        const char* jointType2;
        const char* standard2;
        bool ignoreStandard;
        bool ignoreShape;
        bool leftPart;
        const char* query;
    };
    const Case cases[] = {
        {"flange, everything defined", "ZEL-PFLG", "PN16", "B", "FLT", "EN1092", false, false, true,
         "0;1;DN;=;DN50;PNFLANGE2;=;PN16;OWN_SHAPE2;=;B;JOINTYPE1;<>;FLT;JOINTYPE1;<>;;JOINTYPE2;<>;;"
         "STANDARD2;=;EN1092;TYPECLASS;=;1"},
        {"no rating, no shape, no standard, no part", "ZEL-PFLG", "", "", "FLT", "", false, false, false,
         "0;1;DN;=;DN50;JOINTYPE1;<>;FLT;JOINTYPE1;<>;;JOINTYPE2;<>;"},
        {"the standard is ignored", "ZEL-PFLG", "PN16", "", "FLT", "EN1092", true, false, false,
         "0;1;DN;=;DN50;PNFLANGE2;=;PN16;JOINTYPE1;<>;FLT;JOINTYPE1;<>;;JOINTYPE2;<>;"},
        {"blind flange: no shape, no type class", "ZEL-PBRD", "PN16", "B", "FLT", "EN1092", false, false, true,
         "0;1;DN;=;DN50;PNFLANGE2;=;PN16;JOINTYPE1;<>;;JOINTYPE2;<>;;STANDARD2;=;EN1092"},
        {"loose flange, shape asked", "ZEL-PBND", "PN16", "B", "FLT", "", false, false, true,
         "0;1;DN;=;DN50;PNFLANGE2;=;PN16;OWN_SHAPE2;=;B;JOINTYPE1;<>;FLT;JOINTYPE1;<>;;JOINTYPE2;<>;"},
        {"loose flange at FLT, shape ignored", "ZEL-PBND", "PN16", "B", "FLT", "", false, true, true,
         "0;1;DN;=;DN50;PNFLANGE2;=;PN16;JOINTYPE1;<>;;JOINTYPE2;<>;"},
        {"loose flange at CLP keeps the shape", "ZEL-PBND", "PN16", "B", "CLP", "", false, true, true,
         "0;1;DN;=;DN50;PNFLANGE2;=;PN16;OWN_SHAPE2;=;B;JOINTYPE1;<>;FLT;JOINTYPE1;<>;;JOINTYPE2;<>;"},
        {"loose flange at LN without shape", "ZEL-PBND", "", "", "LN", "", false, true, true,
         "0;1;DN;=;DN50;JOINTYPE1;<>;FLT;JOINTYPE1;<>;;JOINTYPE2;<>;"},
        {"a hostile standard matches nothing", "ZEL-PBRD", "", "", "FLT", "EN;DN;=;DN80", false, false, false,
         "0;1;DN;=;DN50;JOINTYPE1;<>;;JOINTYPE2;<>;;STANDARD2;=;;;<>;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager().ignoreCpStandard = c.ignoreStandard;
        manager().ignoreShapeOnPbnd = c.ignoreShape;
        ConnectionChainNode left;
        ConnectionChainNode right;
        left.nominalSize2 = vc_String("DN50");
        left.jointType2 = vc_String(c.jointType2);
        left.standard2 = vc_String(c.standard2);
        if (c.leftPart)
            left.part = world("ZEL-PIPE");
        const vc_TokenString q =
            manager().flangeQuery(vc_String(c.type), &left, &right, vc_String(c.rating), vc_String(c.shape));
        EXPECT_EQ(textOf(q), c.query);
    }
}

TEST_F(FlangeQueryTest, TheTypeClassComesWithAPartOnEitherSide)
{
    ConnectionChainNode left;
    ConnectionChainNode right;
    left.nominalSize2 = vc_String("DN50");
    right.part = world("ZEL-PIPE");
    const std::string q = textOf(manager().flangeQuery(vc_String("ZEL-PFLG"), &left, &right, vc_String(), vc_String()));
    EXPECT_EQ(q, "0;1;DN;=;DN50;JOINTYPE1;<>;FLT;JOINTYPE1;<>;;JOINTYPE2;<>;;TYPECLASS;=;1");
}

TEST_F(FlangeQueryTest, AlternativeRatingsComeFromTheUsersMapThenTheProducts)
{
    struct Case {
        const char* what;
        const char* user;     // null: no file
        const char* product;  // null: no file
        const char* endStandard;
        const char* partStandard;
        const char* alternatives;
    };
    const Case cases[] = {
        {"the user's file", "[EN]\nPN16,DN50=PN10,PN25\n", "[EN]\nPN16,DN50=PN40\n", "EN", "", "PN10,PN25"},
        {"\"-\" ends the search", "[EN]\nPN16,DN50=-\n", "[EN]\nPN16,DN50=PN40\n", "EN", "DIN", ""},
        {"an empty value falls through", "[EN]\nPN16,DN50=\n", "[EN]\nPN16,DN50=PN40\n", "EN", "", "PN40"},
        {"a missing user's file", nullptr, "[EN]\nPN16,DN50=PN40\n", "EN", "", "PN40"},
        {"section and key ignore case", "[en]\npn16,dn50=PN10\n", nullptr, "EN", "", "PN10"},
        {"the component's standard", "[DIN]\nPN6,DN50=PN1\n", "[DIN]\nPN16,DN50=PN25\n", "EN", "DIN", "PN25"},
        {"no end standard", "[DIN]\nPN16,DN50=PN25\n", nullptr, "", "DIN", "PN25"},
        {"nothing anywhere", "[EN]\nPN10,DN50=PN25\n", nullptr, "EN", "DIN", ""},
        {"no files", nullptr, nullptr, "EN", "DIN", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, text] :
             {std::pair{"PN_MAP_USER.cfg", c.user}, std::pair{"PN_MAP_VSKR.cfg", c.product}}) {
            if (text)
                writeConfig(name, text);
            else
                removeConfig(name);
        }
        const vc_TokenString list = owu_ConnectionManager::pressureRatingAlternatives(
            vc_String("PN16"), vc_String("DN50"), vc_String(c.endStandard), vc_String(c.partStandard));
        EXPECT_EQ(textOf(list), c.alternatives);
        EXPECT_EQ(cadtest::narrow(zel_UcString(list.token().asWChar())), ",");
    }
}

TEST_F(FlangeQueryTest, ARatingThatIsNoSingleWordHasNoAlternatives)
{
    writeConfig("PN_MAP_USER.cfg", "[EN]\nPN16;X,DN50=PN25\nPN16||X,DN50=PN25\n");
    for (const char* rating : {"PN16;X", "PN16||X", ""}) {
        SCOPED_TRACE(rating);
        EXPECT_EQ(owu_ConnectionManager::pressureRatingAlternatives(vc_String(rating), vc_String("DN50"),
                                                                    vc_String("EN"), vc_String())
                      .wordNumber(),
                  0);
    }
}

TEST_F(FlangeQueryTest, ALeftNodeWithoutPartHasNoAlternatives)
{
    writeConfig("PN_MAP_USER.cfg", "[EN]\nPN16,DN50=PN25\n");
    EXPECT_EQ(manager().pressureRatingAlternatives(nullptr).wordNumber(), 0);
    ConnectionChainNode left;
    left.nominalSize2 = vc_String("DN50");
    left.standard2 = vc_String("EN");
    left.end2 = pointOf(part("ZEL-PIPE", {{"2", "VCS-CPX2"}}), "2");
    EXPECT_EQ(manager().pressureRatingAlternatives(&left).wordNumber(), 0);
}

TEST_F(FlangeQueryTest, GeneratorsRefuseMissingNodesAndCodes)
{
    ConnectionChainNode left;
    ConnectionChainNode right;
    ConnectionChainNode* node = &left;
    EXPECT_EQ(manager().generateFlange(vc_String("ZEL-PFLG"), nullptr, &right, node), 0);
    EXPECT_EQ(node, nullptr);
    node = &left;
    EXPECT_EQ(manager().generateFlange(vc_String("ZEL-PFLG"), &left, nullptr, node), 0);
    EXPECT_EQ(node, nullptr);
    node = &left;
    EXPECT_EQ(manager().generateFlange(vc_String(), &left, &right, node), 0);
    EXPECT_EQ(node, nullptr);
    node = &left;
    EXPECT_EQ(manager().generateFitting(vc_String("ZEL-PCOP"), nullptr, &right, node), 0);
    EXPECT_EQ(node, nullptr);
    node = &left;
    EXPECT_EQ(manager().generateFitting(vc_String(), &left, &right, node), 0);
    EXPECT_EQ(node, nullptr);
    EXPECT_TRUE(catalog.asked.empty());
}

}  // namespace
}  // namespace pipingtest
