// Generation runs from end to end on the simulated CAD host with a small SQLite catalogue: the flanged
// joint between two pipe ends with its gasket and bolts, the catalogue questions of a run and the clone
// cache across runs, and a run that breaks down after it marked the joint's old parts for deletion.

#include "generation_run_world.h"

#include "ow_Database.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_XConnectionMarker.h"

#include <algorithm>
#include <string>
#include <vector>

namespace generationrun {
namespace {

const char* const kShownValues[] = {"NAME",        "DN",           "JOINTYPE1",       "JOINTYPE2",
                                    "THICKNESS",   "SCREW_TYPE",   "SCREW_LENGTH",    "SCREW_LENGTH_CALC",
                                    "QUANTITY",    "QUANTITY_NUT", "QUANTITY_WASHER", "MADE_BY",
                                    "CONNECTED_TO"};

class GenerationRun : public GenerationRunTest {
protected:
    std::string typeOf(zel_PropertyObject* object) { return object ? object->type().asChar() : "-"; }

    // The type and the values that matter of the part ("name=value" for those it has).
    std::string describe(zel_PropertyObject* object)
    {
        std::string text = typeOf(object);
        for (const char* name : kShownValues) {
            const std::string value = valueOf(object, name);
            if (!value.empty())
                text += std::string(" ") + name + "=" + value;
        }
        return text;
    }
    // What is connected at each point of the object: "point: TYPE(NAME) ..." sorted.
    std::vector<std::string> connections(zel_PropertyObject* object)
    {
        std::vector<std::string> lines;
        auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object);
        if (!owner)
            return lines;
        vc_Collection<zel_ConnectionPoint> points;
        owner->getConnectionPoints(points);
        for (uint32_t i = 0; i < points.count(); ++i) {
            zel_ConnectionPoint* point = points.at(i);
            vc_Collection<zel_ConnectionPoint> connected;
            point->getConnectedPoints(connected);
            std::vector<std::string> others;
            for (uint32_t k = 0; k < connected.count(); ++k)
                if (isValid(connected.at(k)))
                    if (zel_ObjectWithGraphic* other = connected.at(k)->getGraphicObject(); isValid(other))
                        others.push_back(typeOf(other) + "(" + valueOf(other, "NAME") + ")");
            std::sort(others.begin(), others.end());
            std::string line = "  point " + cadtest::narrow(zel_UcString(point->name().asWChar())) + " " +
                               point->type().asChar() + ":";
            for (const std::string& o : others)
                line += " " + o;
            lines.push_back(line);
        }
        return lines;
    }
    std::vector<zel_PropertyObject*> subObjects(zel_PropertyObject* object, int kinds)
    {
        vc_Collection<zel_PropertyObject> subs;
        object->collectSubObjects(subs, kinds, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> out;
        for (uint32_t i = 0; i < subs.count(); ++i)
            if (isValid(subs.at(i)))
                out.push_back(subs.at(i));
        return out;
    }

    // Every plant object of the session that is not deleted (the catalogue's prototypes lie in the waste
    // basket and are not counted): type, values, connections and composite sub objects, sorted.
    std::string projectDump()
    {
        vc_Collection<zel_PersistentObject> cached;
        theDatabase().collectCachedObjects(vc_String(), cached);
        std::vector<std::string> entries;
        for (uint32_t i = 0; i < cached.count(); ++i) {
            auto* object = dynamic_cast<zel_PropertyObject*>(cached.at(i));
            if (!isValid(object) || dynamic_cast<zel_ConnectionPoint*>(object))
                continue;
            const std::string type = typeOf(object);
            if (type.rfind("ZEL-", 0) != 0)
                continue;
            std::string entry = describe(object) + "\n";
            for (const std::string& line : connections(object))
                entry += line + "\n";
            std::vector<std::string> subs;
            for (zel_PropertyObject* sub : subObjects(object, ow_LinkKind::COMPOSITE))
                subs.push_back(typeOf(sub) + "(" + valueOf(sub, "NAME") + ")");
            std::sort(subs.begin(), subs.end());
            for (const std::string& sub : subs)
                entry += "  composite " + sub + "\n";
            entries.push_back(entry);
        }
        std::sort(entries.begin(), entries.end());
        std::string dump;
        for (const std::string& entry : entries)
            dump += entry;
        return dump;
    }

    // The joint's chain as the manager prints it, rebuilt from the marker after the run.
    std::string printedChain(zel_XConnectionMarker* marker)
    {
        owu_ConnectionManager& m = manager();
        ConnectionChainNode* chain = m.buildJointChain(marker);
        m.insertLooseFlanges(chain);
        host.clearCalls();
        m.printChain(chain);
        m.deleteChain(chain);
        const std::vector<std::string> printed = messagesStartingWith("\n ");
        return printed.empty() ? std::string("(nothing printed)") : printed.back();
    }

    // The parts a run generated, in the order of their graphics in the result list, then what is connected
    // to them and what hangs under them (gaskets, bolts), each described once.
    std::string jointDump(int result, bool out, const vc_Collection<zel_XObjectGraphic>& list,
                          const std::string& runChain, const std::string& rebuiltChain)
    {
        std::string dump = "result " + std::to_string(result) + (out ? " parts generated" : " nothing generated") +
                           "\nthe run's chain:" + runChain + "\nrebuilt from the first flange's face:" + rebuiltChain +
                           "\n";
        std::vector<zel_PropertyObject*> seen;
        std::vector<zel_PropertyObject*> attached;
        for (uint32_t i = 0; i < list.count(); ++i) {
            zel_XObjectGraphic* graphic = list.at(i);
            zel_PropertyObject* part = isValid(graphic) ? graphic->getGraphicObject() : nullptr;
            if (!isValid(part))
                continue;
            dump += "graphic " + std::to_string(i + 1) + ": " + describe(part) + "\n";
            for (const std::string& line : connections(part))
                dump += line + "\n";
            seen.push_back(part);
            for (zel_PropertyObject* sub : subObjects(part, ow_LinkKind::COMPOSITE))
                if (std::find(attached.begin(), attached.end(), sub) == attached.end())
                    attached.push_back(sub);
        }
        // The gasket has no graphic (gaskets are not drawn in this project): it is found at the flanges.
        vc_Collection<zel_PropertyObject> gaskets;
        for (zel_PropertyObject* flange : seen)
            if (auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(flange)) {
                vc_Collection<zel_ConnectionPoint> points;
                owner->getConnectionPoints(points);
                for (uint32_t k = 0; k < points.count(); ++k)
                    manager().collectConnectedObjectsOfType(points.at(k), vc_String(L"ZEL-PGSK"), gaskets);
            }
        for (uint32_t i = 0; i < gaskets.count(); ++i) {
            dump += "gasket: " + describe(gaskets.at(i)) + "\n";
            for (const std::string& line : connections(gaskets.at(i)))
                dump += line + "\n";
        }
        for (zel_PropertyObject* sub : attached) {
            if (gaskets.indexOf(sub) >= 0) {
                dump += "under a flange: the gasket\n";
                continue;
            }
            dump += "under a flange: " + describe(sub) + "\n";
            for (const std::string& line : connections(sub))
                dump += line + "\n";
        }
        return dump;
    }

    // A run as the centre-line controller asks for it: with the pipe specification's name and a result
    // list (parts with graphics may then be placed into the line between two drawn components).
    int run(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool force, bool* out,
            vc_Collection<zel_XObjectGraphic>* list)
    {
        const vc_String spec(L"PS-10");
        return manager().generateBetweenMarkers(a, b, force, &spec, out, list);
    }
};

// The flanged joint between two pipe ends: two flanges (the second turned to face the first), the gasket
// between their faces and one bolt object for the eight bolts, with its length worked out from the hole
// depths and the gasket.
TEST_F(GenerationRun, PipeEndsGetFlangesGasketAndBolts)
{
    std::vector<zel_XConnectionMarker*> a = pipe(0);
    std::vector<zel_XConnectionMarker*> b = pipe(2);
    // The bolt is the last part a run asks for: its chain is complete then.
    std::string runChain = "(not printed)";
    failing.onSelect = [&](zel_PropertyObject& part) {
        if (std::string(part.type().asChar()) != "ZEL-PSCR")
            return;
        host.clearCalls();
        manager().printChain();
        const std::vector<std::string> printed = messagesStartingWith("\n ");
        if (!printed.empty())
            runChain = printed.back();
    };
    bool out = false;
    vc_Collection<zel_XObjectGraphic> list;
    const int result = run(a[1], b[0], false, &out, &list);
    failing.onSelect = nullptr;
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(out);
    EXPECT_EQ(list.count(), 2u) << "one graphic for each flange";
    EXPECT_FALSE(manager().runActive());
    EXPECT_EQ(manager().pStartCPX, nullptr);

    ASSERT_EQ(list.count(), 2u);
    zel_XConnectionMarker* face = owu_ConnectionManager::findConnectionMarker(list.at(0), vc_String(L"2"));
    ASSERT_NE(face, nullptr);
    expectGolden("generation_flanged_joint.txt", jointDump(result, out, list, runChain, printedChain(face)));
    expectGolden("generation_flanged_joint_queries.txt", [&] {
        std::string text;
        for (const std::string& query : recorder.asked)
            text += query + "\n";
        return text;
    }());
}

// Every catalogue question of a run, in order: the first flange, the gasket, the bolt; the second flange
// is the same request and comes from the clone cache. A second run asks nothing; once the waste basket
// that holds the prototypes is emptied, the next run selects afresh.
TEST_F(GenerationRun, CatalogueQuestionsAndTheCloneCacheAcrossRuns)
{
    const std::vector<std::string> firstRun = {
        "0;1;DN;=;100;JOINTYPE1;<>;FLT;JOINTYPE1;<>;;JOINTYPE2;<>;;TYPECLASS;=;1",
        "0;1;DN;=;100",
        "0;1;SCREW_TYPE;=;M16",
    };
    std::vector<zel_XConnectionMarker*> a = pipe(0);
    std::vector<zel_XConnectionMarker*> b = pipe(2);
    vc_Collection<zel_XObjectGraphic> list;
    ASSERT_EQ(run(a[1], b[0], false, nullptr, &list), 2);
    EXPECT_EQ(recorder.asked, firstRun);
    ASSERT_EQ(manager().cloneKeys.count(), 3u) << "one prototype for each request";
    for (uint32_t i = 0; i < manager().clonePrototypes.count(); ++i)
        EXPECT_TRUE(manager().isPrototypeUsable(i));

    // The same joint elsewhere: every part comes from the cache.
    recorder.asked.clear();
    std::vector<zel_XConnectionMarker*> c = pipe(10);
    std::vector<zel_XConnectionMarker*> d = pipe(12);
    list.clear();
    EXPECT_EQ(run(c[1], d[0], false, nullptr, &list), 2);
    EXPECT_TRUE(recorder.asked.empty()) << "no new selection for the same type, specification and query";
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(manager().cloneKeys.count(), 3u);

    // The prototypes' basket is emptied: the cached entries are stale and the catalogue is asked again.
    std::vector<zel_PropertyObject*> stale;
    for (uint32_t i = 0; i < manager().clonePrototypes.count(); ++i)
        stale.push_back(manager().clonePrototypes.at(i));
    ow_Database& db = theDatabase();
    ASSERT_TRUE(db.emptyWasteBasket(db.databaseNameOf(stale.front())));
    recorder.asked.clear();
    std::vector<zel_XConnectionMarker*> e = pipe(20);
    std::vector<zel_XConnectionMarker*> f = pipe(22);
    list.clear();
    EXPECT_EQ(run(e[1], f[0], false, nullptr, &list), 2);
    EXPECT_EQ(recorder.asked, firstRun);
    EXPECT_EQ(list.count(), 2u);
    ASSERT_EQ(manager().clonePrototypes.count(), 3u) << "the stale entries were replaced, not kept beside";
    for (uint32_t i = 0; i < manager().clonePrototypes.count(); ++i) {
        EXPECT_TRUE(manager().isPrototypeUsable(i));
        EXPECT_EQ(std::find(stale.begin(), stale.end(), manager().clonePrototypes.at(i)), stale.end());
    }
}

// Without a pipe-specification name the run looks the specification up from the drawn components' pipe
// lines (a drawing above them is no pipe line); the flange it then asks for may not be cut into a line
// between two components, so the run fails and leaves nothing behind.
TEST_F(GenerationRun, WithoutANameTheDrawnPipesFindTheirSpecificationButNoFlangeIsCutIn)
{
    std::vector<zel_XConnectionMarker*> a = pipe(0);
    std::vector<zel_XConnectionMarker*> b = pipe(2);
    const std::string before = projectDump();
    bool out = true;
    EXPECT_EQ(manager().generateBetweenMarkers(a[1], b[0], false, nullptr, &out, nullptr), 0);
    EXPECT_FALSE(out);
    ASSERT_FALSE(recorder.asked.empty()) << "the specification was found: the catalogue was asked";
    EXPECT_EQ(recorder.asked.front(), "0;1;DN;=;100;JOINTYPE1;<>;FLT;JOINTYPE1;<>;;JOINTYPE2;<>;;TYPECLASS;=;1");
    const std::vector<std::string> shown = messagesStartingWith(connectiontest::language("INFO_CCM_ERROR"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(connectiontest::language("INFO_CCM_NO_CUT")), std::string::npos) << shown[0];
    EXPECT_EQ(projectDump(), before);
}

// A run that breaks down part-way leaves the project as it was: the joint between two flanges already has
// a gasket and a bolt of the wrong size; the catalogue module fails when the run asks for the new gasket,
// after the old one was marked for deletion. With a working catalogue the same run replaces both.
class ReplacingJointParts : public GenerationRun {
protected:
    void SetUp() override
    {
        GenerationRun::SetUp();
        left = handFlange(0, 1, &leftFlange);
        right = handFlange(0.2, -1, &rightFlange);
        oldGasket = typedTwoEnded("ZEL-PGSK");
        setText(oldGasket, "NAME", "GSK-OLD");
        setText(oldGasket, "THICKNESS", "0.002");
        pointOf(oldGasket, "1")->connect(pointOf(leftFlange, "2"));
        pointOf(oldGasket, "2")->connect(pointOf(rightFlange, "2"));
        oldBolt = part("ZEL-PSCR", {{"1", ""}});
        setText(oldBolt, "NAME", "BOLT-OLD");
        setText(oldBolt, "SCREW_TYPE", "M12");
        EXPECT_EQ(leftFlange->addSubObject(oldBolt, ow_LinkKind::COMPOSITE), 1);
        pointOf(oldBolt, "1")->connect(pointOf(leftFlange, "2"));
        pointOf(oldBolt, "1")->connect(pointOf(rightFlange, "2"));
    }
    // The run between the two flange faces.
    int runAtTheFaces(bool* out = nullptr)
    {
        return manager().generateBetweenMarkers(left[1], right[1], false, nullptr, out, nullptr);
    }
    std::vector<zel_XConnectionMarker*> left;
    std::vector<zel_XConnectionMarker*> right;
    zel_WorldObject* leftFlange = nullptr;
    zel_WorldObject* rightFlange = nullptr;
    zel_WorldObject* oldGasket = nullptr;
    zel_WorldObject* oldBolt = nullptr;
};

TEST_F(ReplacingJointParts, ACatalogueThatFailsForTheNewGasketLeavesTheProjectAsItWas)
{
    const std::string before = projectDump();
    ASSERT_NE(before.find("GSK-OLD"), std::string::npos) << before;
    ASSERT_NE(before.find("BOLT-OLD"), std::string::npos) << before;
    failing.failingType = "ZEL-PGSK";
    bool markedWhenAsked = false;
    failing.onSelect = [&](zel_PropertyObject&) { markedWhenAsked = manager().isDeletionPending(oldGasket); };
    const size_t reportsBefore = pipingReports.caught.size();
    bool out = true;
    EXPECT_EQ(runAtTheFaces(&out), 0);
    EXPECT_EQ(failing.failures, 1) << "the catalogue module was asked for the gasket and failed";
    EXPECT_TRUE(markedWhenAsked) << "the old gasket was already marked for deletion then";
    EXPECT_FALSE(out);
    EXPECT_GT(pipingReports.caught.size(), reportsBefore) << "the run's guard reported the failure";
    EXPECT_FALSE(manager().runActive());
    EXPECT_TRUE(isValid(oldGasket));
    EXPECT_TRUE(isValid(oldBolt));
    EXPECT_FALSE(manager().isDeletionPending(oldGasket));
    EXPECT_EQ(projectDump(), before);
}

TEST_F(ReplacingJointParts, AWorkingCatalogueReplacesTheOldGasketAndTheMismatchingBolt)
{
    bool out = false;
    EXPECT_EQ(runAtTheFaces(&out), 2);
    EXPECT_TRUE(out);
    EXPECT_FALSE(isValid(oldGasket)) << "the old gasket is gone";
    EXPECT_FALSE(isValid(oldBolt)) << "the M12 bolt does not fit the M16 holes";
    EXPECT_EQ(recorder.asked, (std::vector<std::string>{"0;1;DN;=;100", "0;1;SCREW_TYPE;=;M16"}));
    expectGolden("generation_replaced_joint.txt", projectDump());
}

// The bolt pass has a guard of its own: a catalogue that fails for the new bolt ends the bolt pass, not the
// run. The run stands with its new gasket, the mismatching old bolt goes (as it would have anyway) and no
// bolt is made; the failure is reported.
TEST_F(ReplacingJointParts, ACatalogueThatFailsForTheNewBoltEndsOnlyTheBoltPass)
{
    failing.failingType = "ZEL-PSCR";
    const size_t reportsBefore = pipingReports.caught.size();
    EXPECT_EQ(runAtTheFaces(), 2);
    EXPECT_EQ(failing.failures, 1);
    EXPECT_GT(pipingReports.caught.size(), reportsBefore);
    EXPECT_FALSE(isValid(oldGasket));
    EXPECT_FALSE(isValid(oldBolt));
    const std::string after = projectDump();
    EXPECT_NE(after.find("GSK-100"), std::string::npos) << after;
    EXPECT_EQ(after.find("BOLT-M16"), std::string::npos) << after;
    EXPECT_EQ(after.find("ZEL-PSCR NAME"), std::string::npos) << "no bolt is left half made: " << after;
}

}  // namespace
}  // namespace generationrun
