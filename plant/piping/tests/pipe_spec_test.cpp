// The pipe specification of a joint: the names the two components give (only those in exactly one pipe line),
// the side chosen, and the pipe-specification object looked up only when the name changes.

#include "catalog_world.h"

namespace pipingtest {
namespace {

class FindPipeSpecTest : public CatalogTest {
protected:
    struct Side {
        int lines = 1;                   // pipe lines the component lies in
        const char* pipeSpec = nullptr;  // "PIPE_SPEC", null: none
        const char* catalogSpec = nullptr;
        bool inFitting = false;
    };
    // A component with its point "1" as the side says; spec (when given) is the first line's specification.
    zel_ConnectionPoint* component(const Side& side, zel_WorldObject** spec = nullptr)
    {
        zel_WorldObject* owner = part("ZEL-PIPE", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
        for (int i = 0; i < side.lines; ++i) {
            zel_WorldObject* s = world("ZEL-PSPC");
            inPipeLine(owner, s);
            if (spec && i == 0)
                *spec = s;
        }
        if (side.pipeSpec)
            setText(owner, "PIPE_SPEC", side.pipeSpec);
        if (side.catalogSpec)
            setText(owner, "CATALOG_SPEC", side.catalogSpec);
        if (side.inFitting) {
            EXPECT_EQ(world("ZEL-PFIT")->addSubObject(owner, ow_LinkKind::COMPOSITE), 1);
        }
        return pointOf(owner, "1");
    }
};

TEST_F(FindPipeSpecTest, TheNameComesFromTheComponentsThatLieInOnePipeLine)
{
    struct Case {
        const char* what;
        Side a;
        Side b;
        bool found;
        const char* name;
        int side;  // whose pipe line's specification is taken: 1 A, 2 B, 0 none
    };
    const Case cases[] = {
        {"CATALOG_SPEC stands in for an empty PIPE_SPEC", {1, "", "P1"}, {0, nullptr, nullptr}, true, "P1", 1},
        {"PIPE_SPEC before CATALOG_SPEC", {1, "P1", "P2"}, {0, nullptr, nullptr}, true, "P1", 1},
        {"side B alone", {1, nullptr, nullptr}, {1, "P1", nullptr}, true, "P1", 2},
        {"both equal: side A", {1, "P1", nullptr}, {1, "P1", nullptr}, true, "P1", 1},
        {"two pipe lines give no name", {2, "P1", nullptr}, {0, nullptr, nullptr}, false, "", 0},
        {"no pipe line gives no name", {0, "P1", nullptr}, {1, nullptr, "P2"}, true, "P2", 2},
        {"two different names", {1, "P1", nullptr}, {1, "P2", nullptr}, false, "", 0},
        {"no names, both in fittings", {1, nullptr, nullptr, true}, {1, nullptr, nullptr, true}, false, "", 0},
        {"no names at all", {1, nullptr, nullptr}, {1, nullptr, nullptr}, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetManager();
        zel_WorldObject* specA = nullptr;
        zel_WorldObject* specB = nullptr;
        zel_ConnectionPoint* a = component(c.a, &specA);
        zel_ConnectionPoint* b = component(c.b, &specB);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(manager().findPipeSpec(a, b), c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(cadtest::narrow(zel_UcString(manager().pipeSpecName.asWChar())), c.name);
        EXPECT_EQ(manager().pipeSpec, c.side == 1 ? specA : specB);
    }
}

TEST_F(FindPipeSpecTest, AnUndefinedNameCountsAsNone)
{
    if (!owu_ConnectionManager::isUndefined(vc_String("NONE")))
        GTEST_SKIP() << "the end properties' test for undefined texts is not in this build";
    zel_WorldObject* specB = nullptr;
    zel_ConnectionPoint* a = component({1, "NONE", nullptr});
    zel_ConnectionPoint* b = component({1, "P1", nullptr}, &specB);
    EXPECT_TRUE(manager().findPipeSpec(a, b));
    EXPECT_EQ(cadtest::narrow(zel_UcString(manager().pipeSpecName.asWChar())), "P1");
    EXPECT_EQ(manager().pipeSpec, specB);
}

TEST_F(FindPipeSpecTest, ThePipeSpecificationObjectIsLookedUpOnlyWhenTheNameChanges)
{
    zel_WorldObject* spec1 = nullptr;
    zel_ConnectionPoint* a = component({1, "P1", nullptr}, &spec1);
    ASSERT_TRUE(manager().findPipeSpec(a, a));
    EXPECT_EQ(manager().pipeSpec, spec1);

    // Another object set meanwhile (as the joint matching may) stays while the name stays.
    zel_WorldObject* chosen = world("ZEL-PSPC");
    manager().pipeSpec = chosen;
    ASSERT_TRUE(manager().findPipeSpec(a, a));
    EXPECT_EQ(manager().pipeSpec, chosen);

    zel_WorldObject* spec2 = nullptr;
    zel_ConnectionPoint* b = component({1, "P2", nullptr}, &spec2);
    ASSERT_TRUE(manager().findPipeSpec(b, b));
    EXPECT_EQ(manager().pipeSpec, spec2);
}

TEST_F(FindPipeSpecTest, MissingPointsOrOwnersGiveNoSpecification)
{
    zel_ConnectionPoint* a = component({1, "P1", nullptr});
    EXPECT_FALSE(manager().findPipeSpec(a, nullptr));
    EXPECT_FALSE(manager().findPipeSpec(nullptr, a));
    EXPECT_EQ(manager().pipeSpecName, vc_String());
}

}  // namespace
}  // namespace pipingtest
