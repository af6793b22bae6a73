#pragma once
// The world of the centre-line overlay's tests: the piping world (a stored
// project and drawing current, the simulated CAD host attached, reports kept)
// with a configuration folder of the test's own as the default path, the
// overlay configuration files written there, a small SQLite catalogue asked
// through the error manager's catalogue hooks (every question recorded),
// catalogue part types whose graphics are blocks the host knows, and helpers
// that draw centre lines and stand parts on them.
//
// Marker directions point out of the part, the way a connection leaves a
// marker, in the catalogue's blocks and in the parts made by hand alike.
//
// The controller is one global: every test starts and ends with it emptied
// (no configuration, no records, no caches, no counts).

#include "piping_test_world.h"

#include "SqliteCatalog.h"
#include "owu_MLController.h"

#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "vc_EnvironmentScope.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_Line.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PolyLine.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace overlaytest {

using pipingtest::textOf;

// The overlay configuration of pipe lines the tests share: pipe lines ("ZEL-3DCL") under a pipeline, their
// catalogue in CATALOG and their size in DN; the element kinds select by the same names in the catalogue.
inline const char* const kPipeConfig =
    "; pipe lines\n"
    "DEFINITION=ZEL-3DCL\n"
    "MAJOR_OBJECT=ZEL-PLIN\n"
    "CATALOG_PROPERTY=CATALOG\n"
    "DN_PROPERTY=DN\n"
    "ARC=ZEL-PELB:CATALOG_ANGLE=ANGLE,ANGLE;CUT_ANGLE=CUT_ANGLE;DN=DN,DN;RAD_FACTOR=RAD_FACTOR,RAD_FACTOR\n"
    "CONNECTION=ZEL-PIPE:DN=DN,DN\n"
    "SYM_REDUCTION=ZEL-PRED:ANGLE=ANGLE;CUT_ANGLE=CUT_ANGLE;DN1=DN1,DN1;DN2=DN2,DN2\n"
    "ASYM_REDUCTION=ZEL-PRED:ANGLE=ANGLE;CUT_ANGLE=CUT_ANGLE;DN1=DN1,DN1;DN2=DN2,DN2\n"
    "T_ELEMENT=ZEL-PTEE:DN1=DN1,DN1;DN2=DN2,DN2;DN3=DN3,DN3\n"
    "OUTLET=ZEL-POLT:DN=DN,DN;MAIN_DIAMETER=MAIN_DIAMETER,LCDN;CONNECTION_ANGLE=CONNECTION_ANGLE\n"
    "X_ELEMENT=ZEL-PCRS:DN1=DN1,DN1;DN2=DN2,DN2;DN3=DN3,DN3;DN4=DN4,DN4\n";

// The catalogue the pipe lines name.
inline const wchar_t* const kCatalog = L"CAT-1";

// A catalogue that records the questions of both hooks before the inner catalogue answers: each filling
// as "select TYPE: query" per query, each listing as "query TYPE: query | columns".
class RecordingCatalog : public CatalogSelector {
public:
    explicit RecordingCatalog(CatalogSelector* inner = nullptr) : inner(inner) {}
    bool select(zel_PropertyObject& part, const vc_Collection<vc_TokenString>& queries,
                const vc_String& catalogName) override
    {
        for (uint32_t i = 0; i < queries.count(); ++i)
            if (queries.at(i))
                asked.push_back(std::string("select ") + part.type().asChar() + ": " + textOf(*queries.at(i)));
        return inner && inner->select(part, queries, catalogName);
    }
    void query(const zel_String& typeCode, const vc_String& catalogName, const vc_Collection<vc_TokenString>& queries,
               const vc_TokenString& columns, std::vector<std::vector<vc_TokenString>>& result) override
    {
        for (uint32_t i = 0; i < queries.count(); ++i)
            if (queries.at(i))
                asked.push_back(std::string("query ") + typeCode.asChar() + ": " + textOf(*queries.at(i)) + " | " +
                                textOf(columns));
        if (inner)
            inner->query(typeCode, catalogName, queries, columns, result);
    }
    // The number of questions that begin with the text.
    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& line : asked)
            if (line.rfind(prefix, 0) == 0)
                ++n;
        return n;
    }
    CatalogSelector* inner = nullptr;
    std::vector<std::string> asked;
};

// The kept reports of the piping world with both catalogue hooks of a host that has a catalogue.
class OverlayReports : public pipingtest::PipingReports {
public:
    void queryCatalog(const zel_String& typeCode, const vc_String& catalogName,
                      const vc_Collection<vc_TokenString>& selections, std::vector<std::vector<vc_TokenString>>& result,
                      const vc_Collection<vc_String>& /*rights1*/, const vc_Collection<vc_String>& /*rights2*/,
                      const zel_UcString& /*userName*/, const vc_String& /*userManagerText*/,
                      const vc_TokenString& /*selectorTokens*/, const vc_String& /*language*/,
                      const vc_TokenString& columns) override
    {
        if (catalog)
            catalog->query(typeCode, catalogName, selections, columns, result);
    }
};

// The golden files of the overlay's tests (plant/overlay/tests/golden). VOSKARE_UPDATE_GOLDEN=1 rewrites them
// on purpose.
inline void expectGolden(const std::string& name, const std::string& text)
{
    cadtest::expectGoldenFile(
        (std::filesystem::path(PLANT_SOURCE_DIR) / "overlay" / "tests" / "golden" / name).string(), text);
}

// Empties the global controller: configuration, line records, caches, counts.
inline void resetController()
{
    owu_MLController& c = owu_MLController::instance();
    for (uint32_t i = 0; i < g_mlLineData.count(); ++i)
        delete g_mlLineData.at(i);
    g_mlLineData.clear();
    g_mlConfigs.clearAndDestroy();
    c.m_templateKeys.clearAndDestroy();
    c.m_templateObjects.clear();
    c.m_templateHandles.clearAndDestroy();
    c.m_articleKeys.clearAndDestroy();
    c.m_articleObjects.clear();
    c.m_placedObjects.clear();
    c.m_placedGraphics.clear();
    c.m_configLoaded = false;
    c.m_errorCount = 0;
    c.m_arcKind = ML_ARC;
    c.m_pipeClass = nullptr;
    c.m_selTypeProp = vc_String(L"TYPE");
    c.m_branchCatalogId = vc_String();
    c.m_skipEndNodes = true;
    c.m_fixedLengthsOwner = nullptr;
    c.m_fixedLengths.clearAndDestroy();
    c.m_nextFixedLength = vc_String();
    c.m_fixedLengthsInMm = true;
    for (zel_UcString* key : {&g_mlStartKey, &g_mlEndKey, &g_mlFailureKey, &g_mlGeneratedKey, &g_mlNotGeneratedKey,
                              &g_mlErrorKey, &g_mlErrorInfoKey})
        *key = zel_UcString(L"");
    g_mlProgressBase = 0;
}

class OverlayTest : public pipingtest::PipingTest {
protected:
    void SetUp() override
    {
        PipingTest::SetUp();
        resetController();
        const std::string stem = "overlay-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = std::filesystem::temp_directory_path() / stem;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        defaultPath =
            std::make_unique<vc_EnvironmentScope>(vc_String(L"DEFAULT_PATH"), vc_String(folder.wstring().c_str()));
        catalogPath = (std::filesystem::temp_directory_path() / (stem + ".sqlite")).string();
        std::filesystem::remove(catalogPath);
        sqlite = std::make_unique<SqliteCatalog>(catalogPath, SqliteCatalog::Mode::Create);
        ASSERT_TRUE(sqlite->isOpen()) << sqlite->openError();
        recorder.inner = sqlite.get();
        overlayReports.catalog = &recorder;
        ow_GlobalContext::instance().setErrorManager(&overlayReports);
        host.attach();
        activeKey = new zel_GraphicKey();
        activeKey->setReality(2);
        activeKey->setViewType(zel_String("PID"));
        ow_UtilityContext::instance().entryCollection()->append(activeKey);
    }
    void TearDown() override
    {
        resetController();
        ow_UtilityContext::instance().entryCollection()->clear();
        delete activeKey;
        activeKey = nullptr;
        overlayReports.catalog = nullptr;
        recorder.inner = nullptr;
        sqlite.reset();
        std::filesystem::remove(catalogPath);
        defaultPath.reset();
        std::filesystem::remove_all(folder);
        PipingTest::TearDown();
    }

    // --- configuration files -------------------------------------------------------------------------------

    // Writes a file below the default path ("ZEL-AN/an_ovl.mlc").
    void writeFile(const std::string& relative, const std::string& text)
    {
        const std::filesystem::path path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The pipe configuration as the first of the five files.
    void writePipeConfig(const std::string& extra = "") { writeFile("ZEL-AN/an_ovl.mlc", kPipeConfig + extra); }

    // --- catalogue part types --------------------------------------------------------------------------------

    // The type's definition object, with the connection points, whose graphic is the block of that name with
    // the markers (numbered from 1 in order), so that the object manager can create parts of the type and the
    // host inserts their graphics.
    zel_WorldObject* defineCatalogPart(const char* type, const std::wstring& block,
                                       const std::vector<SimulatedCadHost::BlockMarker>& markers,
                                       const std::vector<std::pair<const char*, const char*>>& points)
    {
        zel_WorldObject* definition = part(type, points);
        for (const auto& [name, pointType] : points)
            pointOf(definition, name)->setType(pointType);
        const vc_Collection<zel_TokenString> none;
        const std::wstring file = block + L".sld";
        ow_GraphicEntry local(*activeKey, zel_UcString(file.c_str()), zel_String(type), 0, zel_UcString(L""), 1.0, 1.0,
                              1.0, none, zel_String(""));
        ow_GraphicEntryManager* entries = definition->graphicEntryManager();
        EXPECT_NE(entries, nullptr);
        if (entries)
            if (ow_GraphicEntry* shared = entries->graphicEntryFor(&local))
                definition->linkGraphicEntry(shared);
        objectManager->addDefinitionObject(definition);
        std::vector<SimulatedCadHost::BlockMarker> numbered = markers;
        for (std::size_t i = 0; i < numbered.size(); ++i)
            numbered[i].number = int(i) + 1;
        host.defineBlock(block, numbered);
        return definition;
    }

    // The piping parts of the pipe configuration: a 90 degree elbow of radius 0.15 (its markers at the ends
    // of its legs), a straight pipe of length 1, an equal tee (run along x, branch along y), an outlet and a
    // cross whose arms go round (-x, +y, +x, -y: its first two markers stand at right angles, as the
    // overlay turns them onto two neighbouring lines).
    void definePipingParts()
    {
        using M = SimulatedCadHost::BlockMarker;
        const std::vector<std::pair<const char*, const char*>> two = {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}};
        defineCatalogPart("ZEL-PELB", L"ELBOW", {M{{0, 0, 0}, {-1, 0, 0}}, M{{0.15, 0.15, 0}, {0, 1, 0}}}, two);
        defineCatalogPart("ZEL-PIPE", L"PIPE", {M{{0, 0, 0}, {-1, 0, 0}}, M{{1, 0, 0}, {1, 0, 0}}}, two);
        defineCatalogPart("ZEL-PTEE", L"TEE",
                          {M{{-0.2, 0, 0}, {-1, 0, 0}}, M{{0.2, 0, 0}, {1, 0, 0}}, M{{0, 0.2, 0}, {0, 1, 0}}},
                          {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}, {"3", "VCS-CPX3"}});
        defineCatalogPart("ZEL-POLT", L"OUTLET", {M{{0, 0.1, 0}, {0, 1, 0}}}, {{"1", "VCS-CPX1"}});
        defineCatalogPart("ZEL-PCRS", L"CROSS",
                          {M{{-0.2, 0, 0}, {-1, 0, 0}}, M{{0, 0.2, 0}, {0, 1, 0}}, M{{0.2, 0, 0}, {1, 0, 0}},
                           M{{0, -0.2, 0}, {0, -1, 0}}},
                          {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}, {"3", "VCS-CPX3"}, {"4", "VCS-CPX4"}});
    }

    // A catalogue entry of the catalogue kCatalog.
    void addEntry(const wchar_t* type, const SqliteCatalog::Values& values,
                  const std::vector<SqliteCatalog::Point>& points = {})
    {
        ASSERT_NE(sqlite->addEntry(kCatalog, type, values, points), 0);
    }
    // The DN 100 catalogue: elbows of 90, 45, 30 and 15 degrees (the angle column holds "90.0" as the arc
    // selection writes it, radius factor 1.5), a pipe, an equal and a reducing tee (branch DN 50), an
    // outlet DN 50 on DN 100 and an equal cross.
    void fillPipeCatalogue()
    {
        for (const wchar_t* angle : {L"90.0", L"45.0", L"30.0", L"15.0"})
            addEntry(L"ZEL-PELB", {{L"NAME", std::wstring(L"ELB-") + angle},
                                   {L"DN", L"100"},
                                   {L"ANGLE", angle},
                                   {L"RAD_FACTOR", L"1.5"}});
        addEntry(L"ZEL-PIPE", {{L"NAME", L"PIPE-100"}, {L"DN", L"100"}});
        addEntry(L"ZEL-PTEE", {{L"NAME", L"TEE-100"}, {L"DN1", L"100"}, {L"DN2", L"100"}, {L"DN3", L"100"}});
        addEntry(L"ZEL-PTEE", {{L"NAME", L"TEE-100-50"}, {L"DN1", L"100"}, {L"DN2", L"100"}, {L"DN3", L"50"}});
        addEntry(L"ZEL-POLT", {{L"NAME", L"OLT-50"}, {L"DN", L"50"}, {L"LCDN", L"100"}});
        addEntry(L"ZEL-PCRS",
                 {{L"NAME", L"CRS-100"}, {L"DN1", L"100"}, {L"DN2", L"100"}, {L"DN3", L"100"}, {L"DN4", L"100"}});
    }

    // --- lines and parts on them ---------------------------------------------------------------------------

    // A centre line of a new object of the type through the points (straight segments), with the catalogue
    // and the size set on its object, its markers "1" and "2" at its two ends, and all of it in the current
    // drawing. Its object is put under the pipeline when one is given.
    zel_XConnection* centreLine(const std::vector<zel_Point>& points, const char* type = "ZEL-3DCL",
                                const char* dn = "100", zel_WorldObject** object = nullptr,
                                zel_PropertyObject* pipeline = nullptr)
    {
        zel_WorldObject* owner = object && *object ? *object : world(type);
        setText(owner, "CATALOG", cadtest::narrow(zel_UcString(kCatalog)).c_str());
        setText(owner, "DN", dn);
        if (pipeline) {
            EXPECT_EQ(pipeline->addSubObject(owner, ow_LinkKind::STRUCTURE), 1);
        }
        auto* l = connectiontest::make<zel_XConnection>();
        owner->addObjectGraphic(l);
        zel_PolyLine course;
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            course.append(connectiontest::make<zel_Line>(points[i], points[i + 1]));
        l->setPolyline(course);
        l->getHandles().assign(cadtest::entityAt(host, points.front().x(), points.front().y(), 0).c_str());
        drawing->addXCadObject(l);
        for (int end : {1, 2}) {
            auto* m = connectiontest::make<zel_XConnectionMarker>();
            m->setLineEnd(end);
            l->addConnectionMarker(m, zel_String(end == 1 ? "1" : "2"));
            const zel_Point& at = end == 1 ? points.front() : points.back();
            m->setOrigin(at);
            const std::size_t from = end == 1 ? 1 : points.size() - 2;
            m->setConnVector(end == 1 ? zel_Vector(points.front() - points[from])
                                      : zel_Vector(points.back() - points[from]));
            drawing->addXCadObject(m);
        }
        if (object)
            *object = owner;
        return l;
    }

    // A pipeline ("ZEL-PLIN") holding nothing yet.
    zel_WorldObject* pipeline() { return world("ZEL-PLIN"); }

    // A part of the type standing on a line: a graphic with the markers "1" at the point and "2" at the
    // point plus the length along the direction, both pointing out of the part, on connection points of the
    // given size, all of it in the current drawing.
    zel_XObjectGraphic* inlinePart(const char* type, const zel_Point& at, const zel_Vector& direction, double length,
                                   const char* dn = "100", zel_WorldObject** object = nullptr)
    {
        const zel_Vector unit = direction.unit();
        const zel_Point end = at + unit.scaled(length);
        std::vector<zel_XConnectionMarker*> markers;
        zel_WorldObject* owner = nullptr;
        const std::vector<pipingtest::Port> ports = {{"1", "VCS-CPX1", at, unit.scaled(-1)},
                                                     {"2", "VCS-CPX2", end, unit}};
        zel_XObjectGraphic* graphic = partWithGraphic(type, ports, &markers, &owner);
        drawing->addXCadObject(graphic);
        for (zel_XConnectionMarker* m : markers)
            drawing->addXCadObject(m);
        for (const char* name : {"1", "2"}) {
            zel_ConnectionPoint* point = pointOf(owner, name);
            point->setType(name[0] == '1' ? "VCS-CPX1" : "VCS-CPX2");
            setText(point, "DN", dn);
        }
        if (object)
            *object = owner;
        return graphic;
    }

    owu_MLController& controller() { return owu_MLController::instance(); }

    // The host's calls that begin with the text, in order.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : host.calls())
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }

    std::filesystem::path folder;
    std::unique_ptr<vc_EnvironmentScope> defaultPath;
    std::string catalogPath;
    std::unique_ptr<SqliteCatalog> sqlite;
    RecordingCatalog recorder;
    OverlayReports overlayReports;
    zel_GraphicKey* activeKey = nullptr;  // the active graphic key (the utility context holds it, not owning)
};

}  // namespace overlaytest
