#pragma once
// The world of the end-to-end tests of a generation run: the piping world with the simulated CAD host
// attached and its switches on, a small SQLite catalogue of one pipe specification (flanges, gaskets,
// bolts) asked through a recording selector, the joint-type rules in a configuration folder of the test's
// own, flanges that get their graphic from a block the host knows, pipes in a pipe line of that
// specification, and dumps of what a run leaves behind compared with golden files.

#include "catalog_world.h"
#include "joint_parts_test_support.h"

#include "SqliteCatalog.h"

#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace generationrun {

using pipingtest::Port;
using pipingtest::RecordingSelector;

inline std::string narrowOf(const wchar_t* text)
{
    return cadtest::narrow(zel_UcString(text ? text : L""));
}

// The golden files of these tests (plant/piping/tests/golden), found by the source folder, not by
// __FILE__, which a compiler cache may make relative. VOSKARE_UPDATE_GOLDEN=1 rewrites them on purpose.
inline void expectGolden(const std::string& name, const std::string& text)
{
    cadtest::expectGoldenFile((std::filesystem::path(PLANT_SOURCE_DIR) / "piping" / "tests" / "golden" / name).string(),
                              text);
}

// The host's catalogue module: it breaks down when it is asked for a part of the failing type (the
// selection throws).
class FailingSelector : public CatalogSelector {
public:
    explicit FailingSelector(CatalogSelector* inner) : inner(inner) {}
    bool select(zel_PropertyObject& part, const vc_Collection<vc_TokenString>& queries,
                const vc_String& pipeSpecName) override
    {
        if (onSelect)
            onSelect(part);
        if (!failingType.empty() && part.type().asChar() == failingType) {
            ++failures;
            throw std::runtime_error("the catalogue module stopped");
        }
        if (!inner || !inner->select(part, queries, pipeSpecName))
            return false;
        // The points "1" and "2" are the two numbered ends; the world leaves the type codes of points that
        // no element template of the global elements gives empty, so they are set here.
        if (auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(&part)) {
            vc_Collection<zel_ConnectionPoint> points;
            owner->getConnectionPoints(points);
            for (uint32_t i = 0; i < points.count(); ++i) {
                zel_ConnectionPoint* point = points.at(i);
                const std::string name = cadtest::narrow(zel_UcString(point->name().asWChar()));
                if (std::string(point->type().asChar()).empty() && (name == "1" || name == "2"))
                    point->setType(name == "1" ? "VCS-CPX1" : "VCS-CPX2");
            }
        }
        return true;
    }
    CatalogSelector* inner = nullptr;
    std::function<void(zel_PropertyObject&)> onSelect;  // a look into the run while it asks (a test hook)
    std::string failingType;                            // empty: nothing fails
    int failures = 0;
};

class GenerationRunTest : public pipingtest::PipingTest {
protected:
    static constexpr const char* kSpec = "PS-10";
    // The rules of the joint types: pipe ends ("PF") get a flange each with a gasket between them; flange
    // faces ("FLT") get a gasket.
    static constexpr const char* kRules = "PF;PF;ZEL-PFLG,ZEL-PGSK,ZEL-PFLG\nFLT;FLT;ZEL-PGSK\n";

    void SetUp() override
    {
        PipingTest::SetUp();
        rules = std::make_unique<jointparts::SolutionRules>(kRules);
        host.attach();
        host.drawing().setVariable(L"ZEL_CONNECTIONCHECK", L"ON");
        host.drawing().setVariable(L"ZEL_SCREWCHECK", L"ON");
        resetManager();

        catalogPath = (std::filesystem::temp_directory_path() /
                       ("generation-run-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite"))
                          .string();
        std::filesystem::remove(catalogPath);
        sqlite = std::make_unique<SqliteCatalog>(catalogPath, SqliteCatalog::Mode::Create);
        ASSERT_TRUE(sqlite->isOpen()) << sqlite->openError();
        fillCatalogue();
        failing.inner = sqlite.get();
        recorder.inner = &failing;
        pipingReports.catalog = &recorder;

        objectManager->addDefinitionObject(typedTwoEnded("ZEL-PGSK"));
        // The bolt type has the properties the bolt pass fills in.
        zel_WorldObject* bolt = part("ZEL-PSCR", {});
        for (const char* name :
             {"SCREW_LENGTH", "SCREW_LENGTH_CALC", "QUANTITY", "QUANTITY_NUT", "QUANTITY_WASHER", "INSU_QUANTITY"})
            setText(bolt, name, "0");
        objectManager->addDefinitionObject(bolt);
        defineFlangeWithGraphic();
        // The object manager lets pipes and flanges connect (the markers of a joint are connected).
        for (const char* rule : {"ZEL-PIPE;ZEL-PFLG", "ZEL-PFLG;ZEL-PIPE", "ZEL-PFLG;ZEL-PFLG"})
            allowConnection(rule);
    }
    void TearDown() override
    {
        resetManager();
        ow_UtilityContext::instance().entryCollection()->clear();
        delete activeKey;
        activeKey = nullptr;
        pipingReports.catalog = nullptr;
        sqlite.reset();
        std::filesystem::remove(catalogPath);
        rules.reset();
        PipingTest::TearDown();
    }
    void resetManager()
    {
        owu_ConnectionManager& m = manager();
        m.endRun();
        m.clearCloneCache();
        m.standardAliases.clear();
        m.aliasesLoaded = false;
        m.selTypeProperty = vc_String(L"TYPE");
        m.ignoreCpStandard = false;
        m.ignoreShapeOnPbnd = false;
        m.screwToFlange = false;
        m.debugOutput = false;
        m.symbolMode = false;
        m.cutAllowed = true;
    }

    // The catalogue of the pipe specification: for each type an entry that does not fit the DN 100 joint
    // first, then the one that does.
    void fillCatalogue()
    {
        using Values = SqliteCatalog::Values;
        const std::wstring spec = L"PS-10";
        auto flange = [&](const wchar_t* dn, const wchar_t* name) {
            const Values values = {{L"NAME", name},        {L"DN", dn},          {L"JOINTYPE1", L"PM"},
                                   {L"JOINTYPE2", L"FLT"}, {L"TYPECLASS", L"1"}, {L"PNFLANGE2", L"PN16"}};
            const std::vector<SqliteCatalog::Point> points = {{L"1", L"VCS-CPX1", {{L"DN", dn}, {L"JOINTYPE1", L"PM"}}},
                                                              {L"2",
                                                               L"VCS-CPX2",
                                                               {{L"DN", dn},
                                                                {L"JOINTYPE2", L"FLT"},
                                                                {L"SCREW_NUM2", L"8"},
                                                                {L"HOLE_DEPTH2", L"0.02"},
                                                                {L"SCREW_TYPE2", L"M16"}}}};
            ASSERT_NE(sqlite->addEntry(spec, L"ZEL-PFLG", values, points), 0);
        };
        flange(L"80", L"WN-80");
        flange(L"100", L"WN-100");
        auto gasket = [&](const wchar_t* dn, const wchar_t* name, const wchar_t* thickness) {
            ASSERT_NE(sqlite->addEntry(spec, L"ZEL-PGSK", {{L"NAME", name}, {L"DN", dn}, {L"THICKNESS", thickness}},
                                       {{L"1", L"VCS-CPX1", {{L"DN", dn}}}, {L"2", L"VCS-CPX2", {{L"DN", dn}}}}),
                      0);
        };
        gasket(L"80", L"GSK-80", L"0.002");
        gasket(L"100", L"GSK-100", L"0.003");
        auto bolt = [&](const wchar_t* type, const wchar_t* name) {
            ASSERT_NE(sqlite->addEntry(spec, L"ZEL-PSCR",
                                       {{L"NAME", name},
                                        {L"SCREW_TYPE", type},
                                        {L"NUT_PERSCREW", L"1"},
                                        {L"NUT_THICK", L"0.013"},
                                        {L"WASHER_REQ", L"YES"},
                                        {L"WASHER_PERSCREW", L"2"},
                                        {L"WASHER_THICK", L"0.003"}}),
                      0);
        };
        bolt(L"M12", L"BOLT-M12");
        bolt(L"M16", L"BOLT-M16");
    }

    // A part of the type with the points "1" and "2" of the two numbered ends (the world leaves the type
    // codes of points that the global elements do not know empty: they are set here by hand).
    zel_WorldObject* typedTwoEnded(const char* type)
    {
        zel_WorldObject* owner = part(type, {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
        pointOf(owner, "1")->setType("VCS-CPX1");
        pointOf(owner, "2")->setType("VCS-CPX2");
        return owner;
    }

    // Catalogue flanges are made from a definition object whose graphic entry names the block "FLANGE":
    // its two markers stand on the flange's points 1 and 2.
    void defineFlangeWithGraphic()
    {
        zel_WorldObject* definition = typedTwoEnded("ZEL-PFLG");
        zel_GraphicKey key;
        key.setReality(2);
        key.setViewType(zel_String("PID"));
        const vc_Collection<zel_TokenString> none;
        ow_GraphicEntry local(key, zel_UcString(L"flange.sld"), zel_String("ZEL-PFLG"), 0, zel_UcString(L""), 1.0, 1.0,
                              1.0, none, zel_String(""));
        ow_GraphicEntryManager* entries = definition->graphicEntryManager();
        ASSERT_NE(entries, nullptr);
        ow_GraphicEntry* shared = entries->graphicEntryFor(&local);
        ASSERT_NE(shared, nullptr);
        definition->linkGraphicEntry(shared);
        objectManager->addDefinitionObject(definition);
        activeKey = new zel_GraphicKey(key);
        ow_UtilityContext::instance().entryCollection()->append(activeKey);
        host.defineBlock(L"FLANGE",
                         {{{-0.05, 0, 0}, {-1, 0, 0}, L"CONNECT", 1}, {{0.05, 0, 0}, {1, 0, 0}, L"CONNECT", 2}});
    }

    // A pipe from x to x + 1 with its graphic, in a pipe line of the specification; its ends are female
    // pipe ends of DN 100. The markers at its start and its end.
    std::vector<zel_XConnectionMarker*> pipe(double x, zel_WorldObject** object = nullptr)
    {
        std::vector<zel_XConnectionMarker*> markers;
        zel_WorldObject* owner = nullptr;
        partWithGraphic("ZEL-PIPE",
                        {{"1", "VCS-CPX1", zel_Point(x, 0, 0), zel_Vector(-1, 0, 0)},
                         {"2", "VCS-CPX2", zel_Point(x + 1, 0, 0), zel_Vector(1, 0, 0)}},
                        &markers, &owner);
        for (const char* end : {"1", "2"}) {
            zel_ConnectionPoint* point = pointOf(owner, end);
            point->setType(end[0] == '1' ? "VCS-CPX1" : "VCS-CPX2");
            setText(point, "DN", "100");
            setText(point, end[0] == '1' ? "JOINTYPE1" : "JOINTYPE2", "PF");
        }
        // After joining the line: joining recalculates the pipe.
        inPipeLine(owner);
        setText(owner, "PIPE_SPEC", kSpec);
        if (object)
            *object = owner;
        return markers;
    }

    // A flange made by hand (as a run before would have left it) with its graphic: end 1 a male pipe end,
    // end 2 a flange face with bolt holes. Its markers at end 1 and end 2, facing along the direction.
    std::vector<zel_XConnectionMarker*> handFlange(double x, double direction, zel_WorldObject** object)
    {
        std::vector<zel_XConnectionMarker*> markers;
        zel_WorldObject* owner = nullptr;
        partWithGraphic("ZEL-PFLG",
                        {{"1", "VCS-CPX1", zel_Point(x, 0, 0), zel_Vector(-direction, 0, 0)},
                         {"2", "VCS-CPX2", zel_Point(x + 0.1 * direction, 0, 0), zel_Vector(direction, 0, 0)}},
                        &markers, &owner);
        setText(owner, "NAME", "WN-100");
        setText(owner, "DN", "100");
        for (const auto& [end, values] :
             std::vector<std::pair<const char*, std::vector<std::pair<const char*, const char*>>>>{
                 {"1", {{"DN", "100"}, {"JOINTYPE1", "PM"}}},
                 {"2",
                  {{"DN", "100"},
                   {"JOINTYPE2", "FLT"},
                   {"SCREW_NUM2", "8"},
                   {"HOLE_DEPTH2", "0.02"},
                   {"SCREW_TYPE2", "M16"}}}}) {
            zel_ConnectionPoint* point = pointOf(owner, end);
            point->setType(end[0] == '1' ? "VCS-CPX1" : "VCS-CPX2");
            for (const auto& [name, value] : values)
                setText(point, name, value);
        }
        inPipeLine(owner);
        setText(owner, "PIPE_SPEC", kSpec);
        *object = owner;
        return markers;
    }

    // A pipe line of the specification holding the component.
    zel_WorldObject* inPipeLine(zel_PropertyObject* component)
    {
        if (!pipeSpecObject) {
            pipeSpecObject = world("ZEL-PSPC");
            setText(pipeSpecObject, "PIPE_SPEC", kSpec);
        }
        zel_WorldObject* line = world("ZEL-PLIN");
        EXPECT_EQ(line->addSubObject(component, ow_LinkKind::STRUCTURE), 1);
        EXPECT_EQ(pipeSpecObject->addSubObject(line, ow_LinkKind::STRUCTURE), 1);
        return line;
    }

    // The host's message lines that begin with the text (without the "message " of the log).
    std::vector<std::string> messagesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : host.calls())
            if (line.rfind("message " + prefix, 0) == 0)
                found.push_back(line.substr(8));
        return found;
    }

    std::unique_ptr<jointparts::SolutionRules> rules;
    std::string catalogPath;
    std::unique_ptr<SqliteCatalog> sqlite;
    FailingSelector failing{nullptr};
    RecordingSelector recorder;
    zel_GraphicKey* activeKey = nullptr;  // the active graphic key (the utility context holds it, not owning)
    zel_WorldObject* pipeSpecObject = nullptr;
};

}  // namespace generationrun
