// The extraction of a whole project on the small plant fixture, worked out by hand, and the two ways of
// selecting its top-level objects on the same fixture; after a fresh connection as well, so the objects
// come from the store through the walks' group reads.

#include "plant_fixture.h"

#include "VskrBenchTypes.h"

#include "PLink.h"
#include "engine/session.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_TypeManager.h"
#include "ow_TypeMaster.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include "win_test_support.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <vector>

using ::testing::UnorderedElementsAreArray;

namespace {

// The benchmark's object spec: sub objects by PROJECT, STRUCTURE and
// COMPOSITE of its type list.
const char* benchmarkSpec()
{
    static const std::string spec = benchObjectSpec();
    return spec.c_str();
}

using Loids = std::vector<odb::Loid>;

Loids loidsOf(const vc_Collection<zel_PropertyObject>& list)
{
    Loids out;
    for (std::uint32_t i = 0; i < list.count(); ++i)
        out.push_back(PLink(list.at(i)).loid());
    return out;
}

Loids loidsOf(std::initializer_list<const PObject*> objects)
{
    Loids out;
    for (const PObject* o : objects)
        out.push_back(PLink(o).loid());
    return out;
}

class ExtractionTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        fixture = plantfixture::buildPlantProject(project);
        const auto& f = fixture;
        extracted = loidsOf({f.P, f.A1, f.T1, f.R1, f.U1, f.U2, f.R2, f.R3, f.W});
        topLevel = loidsOf({f.P, f.T1, f.W});
        projectLoid = PLink(project).loid();
    }

    Loids extract()
    {
        vc_Collection<zel_PropertyObject> objects;
        project->collectObjectsBySpec(objects, zel_TokenString(benchmarkSpec(), ";"), 0);
        return loidsOf(objects);
    }

    Loids selectTopLevel(const char* wocount)
    {
        wintest::ScopedEnv threshold("SELECT_ON_WOCOUNT",
                                     wocount ? std::optional<std::string>(wocount) : std::optional<std::string>());
        project->resetSelectionDecision();
        vc_Collection<zel_PropertyObject> top;
        project->selectWorldObjects(types(), zel_TypeNumberList(), top);
        return loidsOf(top);
    }

    zel_TypeNumberList types()
    {
        zel_TypeNumberList numbers;
        const zel_TokenString spec(benchmarkSpec(), ";");
        const zel_TokenString codes(spec.word(4).asChar(), ",");
        for (int i = 0; i < codes.wordNumber(); ++i)
            numbers.append(project->typeManager()->typeNumber(codes.word(i)));
        return numbers;
    }

    void reopen()
    {
        db->closeSession(true);
        db->openSession();
        project = PLink::fromLoid(projectLoid).as<zel_Project>();
    }

    plantfixture::PlantProject fixture;
    Loids extracted;
    Loids topLevel;
    odb::Loid projectLoid = 0;
};

TEST_F(ExtractionTest, BenchmarkSpecGivesEveryLinkedObjectOnceAndNeitherDrawingNorGraphic)
{
    const Loids got = extract();
    EXPECT_THAT(got, UnorderedElementsAreArray(extracted));
    EXPECT_EQ(got.size(), extracted.size());
}

TEST_F(ExtractionTest, BenchmarkSpecGivesTheSameFromAFreshConnection)
{
    reopen();
    EXPECT_THAT(extract(), UnorderedElementsAreArray(extracted));
}

// After a fresh connection the extraction reads the project's objects in groups; with the first object of
// every list in memory already it must still read the rest of each list in groups, not one object at a time.
TEST_F(ExtractionTest, AFreshExtractionReadsInGroupsWhenTheFirstOfEachListIsInMemory)
{
    struct MasterLists : ow_TypeMaster {
        using ow_TypeMaster::pWorldObjects;
    };
    struct ProjectLists : zel_Project {
        using zel_Project::pTypeMasters;
    };
    struct WorldLists : zel_WorldObject {
        using zel_WorldObject::pCompositeSubObjects;
        using zel_WorldObject::pWorldObjects;
    };
    // The first entry of each list the walks read.
    Loids firsts;
    auto firstOf = [&](const PLinkVstr& links) {
        if (links.size() != 0)
            firsts.push_back(links[0].loid());
    };
    const auto& masters = project->*(&ProjectLists::pTypeMasters);
    for (std::size_t i = 0; i < masters.size(); ++i)
        firstOf((masters.relative(i)->*(&MasterLists::pWorldObjects)).links());
    for (odb::Loid l : extracted)
        if (zel_WorldObject* object = PLink::fromLoid(l).as<zel_WorldObject>()) {
            firstOf((object->*(&WorldLists::pWorldObjects)).links());
            firstOf((object->*(&WorldLists::pCompositeSubObjects)).links());
        }
    ASSERT_FALSE(firsts.empty());

    for (const char* wocount : {"-1", "1"}) {
        for (bool firstsInMemory : {false, true}) {
            SCOPED_TRACE(std::string(wocount) + (firstsInMemory ? ", the first of each list in memory" : ""));
            wintest::ScopedEnv threshold("SELECT_ON_WOCOUNT", std::optional<std::string>(wocount));
            reopen();
            project->resetSelectionDecision();
            if (firstsInMemory) {
                for (odb::Loid l : firsts)
                    EXPECT_NE(PLink::fromLoid(l).get(), nullptr);
            }
            Loids faulted;
            odb::Session::require().logFaults(&faulted);
            EXPECT_THAT(extract(), UnorderedElementsAreArray(extracted));
            odb::Session::require().logFaults(nullptr);
            for (odb::Loid l : faulted)
                EXPECT_EQ(std::count(extracted.begin(), extracted.end(), l), 0)
                    << "object " << l << " of the extraction was read by itself";
        }
    }
}

TEST_F(ExtractionTest, WalkAndQueryModesSelectTheSameTopLevelObjects)
{
    EXPECT_THAT(selectTopLevel(nullptr), UnorderedElementsAreArray(topLevel));  // walk: few objects
    EXPECT_THAT(selectTopLevel("1"), UnorderedElementsAreArray(topLevel));      // query: above one object
    reopen();
    EXPECT_THAT(selectTopLevel(nullptr), UnorderedElementsAreArray(topLevel));
    EXPECT_THAT(selectTopLevel("1"), UnorderedElementsAreArray(topLevel));
}

}  // namespace

namespace {

// A plant object belongs to the current project when it is made in the project's database in normal work.
TEST_F(ExtractionTest, NewObjectJoinsTheCurrentProjectOnlyInNormalWork)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    ow_KernelState& state = context.kernelState();
    context.setCurrentProject(project, false);
    auto* joined = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-PIPE"), 2);
    EXPECT_EQ(joined->project(), project);

    state.setCheckMode(1);
    auto* during = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-PIPE"), 2);
    state.setCheckMode(0);
    EXPECT_EQ(during->project(), nullptr);

    auto* unregistered = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
    EXPECT_EQ(unregistered->project(), nullptr);
    context.setCurrentProject(nullptr, false);
}

TEST_F(ExtractionTest, ProjectIsAMajorObjectFilteredByListAButNotOfItself)
{
    const zel_TypeNumberList none;
    vc_Collection<zel_PropertyObject> majors;
    fixture.R1->collectMajorObjects(majors, ow_LinkKind::PROJECT, none, none);
    EXPECT_THAT(loidsOf(majors), ::testing::ElementsAre(projectLoid));

    vc_Collection<zel_PropertyObject> filtered;
    fixture.R1->collectMajorObjects(filtered, ow_LinkKind::PROJECT, types(), none);
    EXPECT_EQ(filtered.count(), 0u);  // "Project" is not among the benchmark's types

    vc_Collection<zel_PropertyObject> own;
    project->collectMajorObjects(own, ow_LinkKind::PROJECT, none, none);
    EXPECT_EQ(own.count(), 0u);
}

}  // namespace
