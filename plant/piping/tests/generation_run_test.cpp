// Generation runs from end to end on the simulated CAD host with a small SQLite catalogue: the flanged
// joint between two pipe ends with its gasket and bolts, the catalogue questions of a run and the clone
// cache across runs, and a run that breaks down after it marked the joint's old parts for deletion.

#include "generation_run_world.h"

#include "ow_Database.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_XConnectionMarker.h"

#include <map>
#include <set>

namespace generationrun {
namespace {

using connectiontest::isValid;

const char* const kShownValues[] = {"NAME",       "DN",           "JOINTYPE1",       "JOINTYPE2", "THICKNESS",
                                    "SCREW_TYPE", "SCREW_LENGTH", "SCREW_LENGTH_CALC", "QUANTITY", "QUANTITY_NUT",
                                    "QUANTITY_WASHER", "MADE_BY", "CONNECTED_TO"};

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
                          const std::string& chain)
    {
        std::string dump = "result " + std::to_string(result) + (out ? " parts generated" : " nothing generated") +
                           "\nchain" + chain + "\n";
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
            dump += "under a flange: " + describe(sub) + "\n";
            for (const std::string& line : connections(sub))
                dump += line + "\n";
        }
        return dump;
    }

    int run(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool force, bool* out,
            vc_Collection<zel_XObjectGraphic>* list)
    {
        return manager().generateBetweenMarkers(a, b, force, nullptr, out, list);
    }
};

// The flanged joint between two pipe ends: two flanges (the second turned to face the first), the gasket
// between their faces and one bolt object for the eight bolts, with its length worked out from the hole
// depths and the gasket.
TEST_F(GenerationRun, PipeEndsGetFlangesGasketAndBolts)
{
    std::vector<zel_XConnectionMarker*> a = pipe(0);
    std::vector<zel_XConnectionMarker*> b = pipe(2);
    bool out = false;
    vc_Collection<zel_XObjectGraphic> list;
    const int result = run(a[1], b[0], false, &out, &list);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(out);
    EXPECT_EQ(list.count(), 2u) << "one graphic for each flange";
    EXPECT_FALSE(manager().runActive());
    EXPECT_EQ(manager().pStartCPX, nullptr);

    expectGolden("generation_flanged_joint.txt", jointDump(result, out, list, printedChain(a[1])));
    expectGolden("generation_flanged_joint_queries.txt", [&] {
        std::string text;
        for (const std::string& query : recorder.asked)
            text += query + "\n";
        return text;
    }());
}

}  // namespace
}  // namespace generationrun
