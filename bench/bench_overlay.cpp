// bench_overlay: the centre-line overlay of pipe lines of 250 to 1000 segments, beside the plain making of as
// many parts measured in the same run.
//
// The line: a zig-zag (a staircase along x and y) of segments of length 3, so that every inner vertex is a
// 90 degree corner and every segment keeps a free stretch for a straight piece. Each size is laid in a fresh
// drawing on a fresh simulated CAD host, with the parts taken from an SQLite catalogue through the
// registered error manager's catalogue hooks. Timed:
//   overlay     the whole overlayLines call: the line record, an elbow at every corner, a pipe in every
//               stretch, the joints, the records rebuilt (equal parts are copies of the run's templates);
//   reference   as many parts (one elbow per inner vertex, one pipe per segment) made by hand, each created
//               through the object manager from its type, filled from the catalogue through the error
//               manager (fillFromCatalog), its graphic inserted (placeDefaultGraphic) and moved onto the line
//               through the entity interface (transformEntity): the floor of what any overlay has to do.
// Each size starts with the controller's caches emptied, after an untimed warm-up line.
//
// The figure that matters is how the overlay's time per segment grows with the length: about 1x means the
// overlay costs in step with the line; 4x for 4 times the length would mean it grows with the square.
//
// Usage: bench_overlay [<segments> ...]   (default: 250 500 1000)

#include "CatalogSelector.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "SimulatedCadHost.h"
#include "SqliteCatalog.h"
#include "bench_database.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "owu_MLController.h"
#include "vc_Collection.h"
#include "vc_EnvironmentScope.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_Line.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectManagerRules.h"
#include "zel_PolyLine.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_Vector.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using bench::Clock;
using bench::msSince;

using bench::make;

// Pipe lines under a pipeline, their catalogue in CATALOG and their size in DN; the element kinds select by
// the same names in the catalogue.
const char* const kPipeConfig =
    "DEFINITION=ZEL-3DCL\n"
    "MAJOR_OBJECT=ZEL-PLIN\n"
    "CATALOG_PROPERTY=CATALOG\n"
    "DN_PROPERTY=DN\n"
    "ARC=ZEL-PELB:CATALOG_ANGLE=ANGLE,ANGLE;CUT_ANGLE=CUT_ANGLE;DN=DN,DN;RAD_FACTOR=RAD_FACTOR,RAD_FACTOR\n"
    "CONNECTION=ZEL-PIPE:DN=DN,DN\n"
    "SYM_REDUCTION=ZEL-PRED:ANGLE=ANGLE;CUT_ANGLE=CUT_ANGLE;DN1=DN1,DN1;DN2=DN2,DN2\n"
    "ASYM_REDUCTION=ZEL-PRED:ANGLE=ANGLE;CUT_ANGLE=CUT_ANGLE;DN1=DN1,DN1;DN2=DN2,DN2\n"
    "T_ELEMENT=ZEL-PTEE:DN1=DN1,DN1;DN2=DN2,DN2;DN3=DN3,DN3\n";

const wchar_t* const kCatalog = L"CAT-1";
constexpr double kSegment = 3.0;

// The private folder of the configuration and the catalogue, and that of the project database.
std::filesystem::path g_folder;

void fail(const std::string& what)
{
    // Left at once: the globals' destructors would run with the session and the host still in use.
    std::fprintf(stderr, "bench_overlay: %s\n", what.c_str());
    std::fflush(nullptr);
    std::error_code ignored;
    if (!g_folder.empty())
        std::filesystem::remove_all(g_folder, ignored);
    std::filesystem::remove_all(
        std::filesystem::temp_directory_path() / ("bench_overlay." + std::to_string(::getpid())), ignored);
    std::_Exit(1);
}

void setText(zel_PropertyObject* object, const char* name, const char* value)
{
    object->setPropertyText(vc_String(name), vc_String(value), false);
}

zel_UcString handleOf(zel_XCadObject* graphic)
{
    zel_UcString handle;
    graphic->getHandle(handle);
    return handle;
}

// The part types of the overlay: a 90 degree elbow (its markers at the ends of its legs) and a straight pipe
// of length 1, their marker directions pointing out of the part, the way a connection leaves a marker.
struct PartType {
    const char* type;
    std::wstring block;
    std::vector<SimulatedCadHost::BlockMarker> markers;
};

std::vector<PartType> partTypes()
{
    using M = SimulatedCadHost::BlockMarker;
    return {
        {"ZEL-PELB", L"ELBOW", {M{{0, 0, 0}, {-1, 0, 0}, L"CONNECT", 1}, M{{0.15, 0.15, 0}, {0, 1, 0}, L"CONNECT", 2}}},
        {"ZEL-PIPE", L"PIPE", {M{{0, 0, 0}, {-1, 0, 0}, L"CONNECT", 1}, M{{1, 0, 0}, {1, 0, 0}, L"CONNECT", 2}}}};
}

// The world every size works in: the project current, an object manager that knows the part types, the
// catalogue behind the error manager, the configuration below the default path and the active graphic key.
struct World {
    zel_Project* project = nullptr;
    zel_ObjectManager* objects = nullptr;
    zel_WorldObject* pipeline = nullptr;
    zel_GraphicKey* activeKey = nullptr;
    std::unique_ptr<SqliteCatalog> catalog;
    std::unique_ptr<CatalogErrorManager> errors;
};

zel_WorldObject* worldObject(World& w, const char* type)
{
    auto* object = make<zel_WorldObject>(zel_String(type), 2);
    w.project->addWorldObject(object);
    return object;
}

void defineParts(World& w)
{
    for (const PartType& p : partTypes()) {
        zel_WorldObject* definition = worldObject(w, p.type);
        definition->createConnectionPoint(zel_String("1"), zel_String("VCS-CPX1"));
        definition->createConnectionPoint(zel_String("2"), zel_String("VCS-CPX2"));
        const vc_Collection<zel_TokenString> none;
        const std::wstring file = p.block + L".sld";
        ow_GraphicEntry local(*w.activeKey, zel_UcString(file.c_str()), zel_String(p.type), 0, zel_UcString(L""), 1.0,
                              1.0, 1.0, none, zel_String(""));
        ow_GraphicEntryManager* entries = definition->graphicEntryManager();
        ow_GraphicEntry* shared = entries ? entries->graphicEntryFor(&local) : nullptr;
        if (!shared)
            fail(std::string("no graphic entry for ") + p.type);
        definition->linkGraphicEntry(shared);
        w.objects->addDefinitionObject(definition);
    }
}

void fillCatalogue(World& w)
{
    const long long elbow = w.catalog->addEntry(
        kCatalog, L"ZEL-PELB", {{L"NAME", L"ELB-90"}, {L"DN", L"100"}, {L"ANGLE", L"90.0"}, {L"RAD_FACTOR", L"1.5"}});
    const long long pipe = w.catalog->addEntry(kCatalog, L"ZEL-PIPE", {{L"NAME", L"PIPE-100"}, {L"DN", L"100"}});
    if (elbow == 0 || pipe == 0)
        fail("the catalogue entries could not be written");
}

// A fresh host with the blocks of the part types, attached.
std::unique_ptr<SimulatedCadHost> freshHost()
{
    auto host = std::make_unique<SimulatedCadHost>();
    for (const PartType& p : partTypes())
        host->defineBlock(p.block, p.markers);
    host->attach();
    return host;
}

zel_CadDrawing* freshDrawing()
{
    auto* drawing = make<zel_CadDrawing>();
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    return drawing;
}

// The vertices of a staircase of the segments: along x, then y, then x again, so that the corners turn
// left and right in turn.
std::vector<zel_Point> zigZag(long segments)
{
    std::vector<zel_Point> points;
    double at[2] = {0, 0};
    points.emplace_back(0, 0, 0);
    for (long i = 0; i < segments; ++i) {
        at[i % 2] += kSegment;
        points.emplace_back(at[0], at[1], 0);
    }
    return points;
}

// The centre line through the points with its two end markers, all of it in the current drawing, its
// object under the pipeline.
zel_XConnection* centreLine(World& w, SimulatedCadHost& host, zel_CadDrawing* drawing,
                            const std::vector<zel_Point>& points)
{
    zel_WorldObject* owner = worldObject(w, "ZEL-3DCL");
    setText(owner, "CATALOG", "CAT-1");
    setText(owner, "DN", "100");
    if (w.pipeline->addSubObject(owner, ow_LinkKind::STRUCTURE) != 1)
        fail("the line could not be put under its pipeline");
    auto* line = make<zel_XConnection>();
    owner->addObjectGraphic(line);
    zel_PolyLine course;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        course.append(make<zel_Line>(points[i], points[i + 1]));
    line->setPolyline(course);
    line->getHandles().assign(host.addEntity({points.front().x(), points.front().y(), points.front().z()}).c_str());
    drawing->addXCadObject(line);
    for (int end : {1, 2}) {
        auto* marker = make<zel_XConnectionMarker>();
        marker->setLineEnd(end);
        line->addConnectionMarker(marker, zel_String(end == 1 ? "1" : "2"));
        const zel_Point& at = end == 1 ? points.front() : points.back();
        marker->setOrigin(at);
        const zel_Point& inner = end == 1 ? points[1] : points[points.size() - 2];
        marker->setConnVector(zel_Vector(at - inner));
        drawing->addXCadObject(marker);
    }
    return line;
}

// How many valid graphics of elbows and of pipes the drawing holds.
std::pair<long, long> partsIn(zel_CadDrawing* drawing)
{
    long elbows = 0;
    long pipes = 0;
    vc_Collection<zel_XCadObject> objects;
    drawing->getXCadObjects(objects);
    for (uint32_t i = 0; i < objects.count(); ++i) {
        auto* graphic = dynamic_cast<zel_XObjectGraphic*>(objects.at(i));
        if (!graphic || dynamic_cast<zel_XConnection*>(graphic) || !isValid(graphic))
            continue;
        zel_PropertyObject* object = graphic->getGraphicObject();
        if (!isValid(object))
            continue;
        if (object->type() == "ZEL-PELB")
            ++elbows;
        else if (object->type() == "ZEL-PIPE")
            ++pipes;
    }
    return {elbows, pipes};
}

// Every inner vertex of the line's kept record holds exactly one arc, every segment exactly one straight.
void checkRecord(zel_XConnection* line, long segments)
{
    sMLData* record = owu_MLController::instance().findData(line);
    if (!record)
        fail("the overlaid line has no kept record");
    if (record->segmentCount != segments || record->vertexCount != segments + 1)
        fail("the kept record has " + std::to_string(record->segmentCount) + " segments, not " +
             std::to_string(segments));
    std::vector<int> arcs(std::size_t(record->vertexCount), 0);
    std::vector<int> straights(std::size_t(record->segmentCount), 0);
    for (uint32_t i = 0; i < record->placedObjects.count(); ++i) {
        const sMLPlacedObjectData* placed = record->placedObjects.at(i);
        if (!placed)
            continue;
        if (placed->kind == ML_ARC && placed->vertex)
            ++arcs[std::size_t(placed->vertex - record->vertices.data())];
        else if (placed->kind == ML_CONNECTION && placed->segment)
            ++straights[std::size_t(placed->segment - record->segments.data())];
    }
    for (long v = 1; v < segments; ++v)
        if (arcs[std::size_t(v)] != 1)
            fail("vertex " + std::to_string(v) + " of " + std::to_string(segments) + " segments holds " +
                 std::to_string(arcs[std::size_t(v)]) + " elbows");
    if (arcs.front() != 0 || arcs.back() != 0)
        fail("an end of the line holds an elbow");
    for (long s = 0; s < segments; ++s)
        if (straights[std::size_t(s)] != 1)
            fail("segment " + std::to_string(s) + " of " + std::to_string(segments) + " segments holds " +
                 std::to_string(straights[std::size_t(s)]) + " pipes");
}

// The controller as a new session finds it: no line records, no kept articles.
void emptyController()
{
    owu_MLController& c = owu_MLController::instance();
    for (uint32_t i = 0; i < g_mlLineData.count(); ++i)
        delete g_mlLineData.at(i);
    g_mlLineData.clear();
    c.deleteTemplates();
    c.reset();
    c.m_placedObjects.clear();
    c.m_placedGraphics.clear();
    c.m_errorCount = 0;
}

struct Figures {
    long segments = 0;
    long parts = 0;
    double overlayMs = 0;
    double referenceMs = 0;
};

// The overlay of a fresh zig-zag line of the segments in a fresh drawing; the parts it made are checked.
double overlay(World& w, PDOM& dom, long segments, long& parts, bool check)
{
    emptyController();
    std::unique_ptr<SimulatedCadHost> host = freshHost();
    zel_CadDrawing* drawing = freshDrawing();
    zel_XConnection* line = centreLine(w, *host, drawing, zigZag(segments));
    dom.commit();
    vc_Collection<zel_XCadObject> input;
    input.append(line);

    const auto start = Clock::now();
    const int done = owu_MLController::instance().overlayLines(input);
    const double ms = msSince(start);

    if (done != 1)
        fail("overlayLines refused the line of " + std::to_string(segments) + " segments");
    if (owu_MLController::instance().m_errorCount != 0)
        fail("the overlay of " + std::to_string(segments) + " segments showed " +
             std::to_string(owu_MLController::instance().m_errorCount) + " errors");
    const auto [elbows, pipes] = partsIn(drawing);
    if (check) {
        if (elbows != segments - 1 || pipes != segments)
            fail("the overlay of " + std::to_string(segments) + " segments made " + std::to_string(elbows) +
                 " elbows and " + std::to_string(pipes) + " pipes (expected " + std::to_string(segments - 1) + " and " +
                 std::to_string(segments) + ")");
        checkRecord(line, segments);
    }
    parts = elbows + pipes;
    dom.commit();
    host->detach();
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    return ms;
}

// The second direction the overlay gives a straight part's frame: a vector across the first.
zel_Vector referenceOf(const zel_Vector& v)
{
    if (std::fabs(v.x()) > 1e-8 || std::fabs(v.y()) > 1e-8)
        return zel_Vector(v.y(), v.x(), v.z());
    return zel_Vector(v.z(), v.x(), v.y());
}

// One part made by hand: created from its type, filled from the catalogue through the error manager, its
// graphic inserted and moved so that its first marker lands on the target along the direction.
bool handMadePart(const wchar_t* type, vc_TokenString& selection, CadEntityInterface* cad, const zel_Point& target,
                  const zel_Vector& along, const zel_Vector& across)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_WorldObject* part = nullptr;
    {
        ow_model::DefaultDatabaseSwitch inProject(context.currentProject());
        part = context.objectManager()->createObject(type);
    }
    if (!isValid(part))
        return false;
    vc_Collection<vc_TokenString> selections;
    selections.append(&selection);
    const bool filled = context.errorManager()->fillFromCatalog(part, selections, vc_String(kCatalog));
    selections.clear();
    if (!filled)
        return false;
    zel_XObjectGraphic* graphic = part->placeDefaultGraphic();
    if (!graphic)
        return false;
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    if (markers.count() < 2 || !markers.at(0) || !markers.at(1))
        return false;
    zel_Vector d0;
    zel_Vector d1;
    markers.at(0)->getDirection(d0);
    markers.at(1)->getDirection(d1);
    // A straight part's ends face opposite ways: its frame takes the reference direction instead.
    if (d0.cross(d1).length() < 1e-9)
        d1 = referenceOf(d0);
    return cad->transformEntity(handleOf(graphic), markers.at(0)->getOrigin(), d0, d1, target, along, across, 0) != 0;
}

// As many parts as the overlay makes on a line of the segments, made by hand in a fresh drawing.
double reference(PDOM& dom, long segments, long& parts)
{
    std::unique_ptr<SimulatedCadHost> host = freshHost();
    freshDrawing();
    const std::vector<zel_Point> points = zigZag(segments);
    CadEntityInterface* cad = ow_UtilityContext::instance().cadEntityInterface();
    if (!cad)
        fail("the host has no entity interface");
    dom.commit();

    long made = 0;
    const auto start = Clock::now();
    for (long s = 0; s < segments; ++s) {
        const zel_Vector along = zel_Vector(points[std::size_t(s + 1)] - points[std::size_t(s)]).unit();
        const zel_Vector back = along.scaled(-1);
        vc_TokenString pipe(vc_String(L"0;1;DN;=;100"), vc_String(L";"));
        made +=
            handMadePart(L"ZEL-PIPE", pipe, cad, points[std::size_t(s)] + along.scaled(0.15), back, referenceOf(back));
        if (s + 1 < segments) {
            const zel_Point& corner = points[std::size_t(s + 1)];
            const zel_Vector out = zel_Vector(points[std::size_t(s + 2)] - corner).unit();
            vc_TokenString elbow(vc_String(L"0;1;ANGLE;=;90.0;DN;=;100;RAD_FACTOR;=;1.5"), vc_String(L";"));
            made +=
                handMadePart(L"ZEL-PELB", elbow, cad, corner + along.scaled(-0.15), along.scaled(-1), out.scaled(-1));
        }
    }
    const double ms = msSince(start);

    if (made != 2 * segments - 1)
        fail("the reference made " + std::to_string(made) + " of " + std::to_string(2 * segments - 1) + " parts");
    parts = made;
    dom.commit();
    host->detach();
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_overlay", {250, 500, 1000}, counts))
        return 2;
    bench::printMachine();
    for (long count : counts)
        if (count < 2)
            fail("a line needs at least 2 segments to have a corner");

    // The configuration folder and the catalogue file, private to this run.
    std::string pattern = "/tmp/bench_overlay-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        fail("no private folder below /tmp");
    const std::filesystem::path folder(pattern);
    g_folder = folder;
    std::filesystem::create_directories(folder / "ZEL-AN");
    std::ofstream(folder / "ZEL-AN" / "an_ovl.mlc", std::ios::binary) << kPipeConfig;

    std::vector<Figures> figures;
    bench::inProjectDatabase("bench_overlay", "overlay", [&](PDOM& dom) {
        vc_EnvironmentScope defaultPath(vc_String(L"DEFAULT_PATH"), vc_String(folder.wstring().c_str()));
        ow_GlobalContext& context = ow_GlobalContext::instance();
        zel_ObjectManagerRules* previousRules = zel_ObjectManagerRules::installed();
        zel_ErrorManager* previousErrors = context.errorManager();
        // No link rules: a line put under its pipeline stays there.
        zel_ObjectManagerRules::install(nullptr);

        World w;
        w.catalog =
            std::make_unique<SqliteCatalog>((folder / "catalogue.sqlite").string(), SqliteCatalog::Mode::Create);
        if (!w.catalog->isOpen())
            fail("the catalogue could not be made: " + w.catalog->openError());
        w.errors = std::make_unique<CatalogErrorManager>(w.catalog.get());
        context.setErrorManager(w.errors.get());
        w.project = make<zel_Project>();
        context.setCurrentProject(w.project, false);
        w.objects = make<zel_ObjectManager>();
        context.setObjectManager(w.objects);
        w.activeKey = new zel_GraphicKey();
        w.activeKey->setReality(2);
        w.activeKey->setViewType(zel_String("PID"));
        ow_UtilityContext::instance().entryCollection()->append(w.activeKey);
        defineParts(w);
        fillCatalogue(w);
        w.pipeline = worldObject(w, "ZEL-PLIN");
        setText(w.pipeline, "RAD_FACTOR", "1.5");
        dom.commit();

        // A short line first, so that no size pays for the first catalogue questions and cold caches.
        long warmParts = 0;
        overlay(w, dom, 10, warmParts, true);
        reference(dom, 10, warmParts);

        for (long count : counts) {
            Figures f;
            f.segments = count;
            f.overlayMs = overlay(w, dom, count, f.parts, true);
            long referenceParts = 0;
            f.referenceMs = reference(dom, count, referenceParts);
            if (referenceParts != f.parts)
                fail("the reference made " + std::to_string(referenceParts) + " parts, the overlay " +
                     std::to_string(f.parts));
            figures.push_back(f);
        }

        emptyController();
        ow_UtilityContext::instance().entryCollection()->clear();
        delete w.activeKey;
        zel_ObjectManager::discardSessionTables();
        context.setObjectManager(nullptr);
        context.setCurrentDrawing(nullptr);
        context.setCurrentProject(nullptr, false);
        context.setErrorManager(previousErrors);
        zel_ObjectManagerRules::install(previousRules);
        w.catalog.reset();
    });
    std::filesystem::remove_all(folder);

    std::printf("bench_overlay (%s build): the centre-line overlay of zig-zag pipe lines\n", BENCH_BUILD_TYPE);
    std::printf("%9s %7s %12s %14s %11s %13s %13s %15s\n", "segments", "parts", "overlay/ref", "ref segments/s",
                "overlay ms", "reference ms", "overlay/seg", "reference/seg");
    for (const Figures& f : figures)
        std::printf("%9ld %7ld %12.2f %14s %11.2f %13.2f %13.4f %15.4f\n", f.segments, f.parts,
                    f.overlayMs / f.referenceMs, bench::rateMs(double(f.segments), f.referenceMs).c_str(), f.overlayMs,
                    f.referenceMs, f.overlayMs / double(f.segments), f.referenceMs / double(f.segments));
    if (figures.size() > 1) {
        const Figures& a = figures.front();
        const Figures& b = figures.back();
        const double growth = (b.overlayMs / double(b.segments)) / (a.overlayMs / double(a.segments));
        const double referenceGrowth = (b.referenceMs / double(b.segments)) / (a.referenceMs / double(a.segments));
        std::printf("time per segment %ld/%ld segments: overlay %.2fx, reference %.2fx (length ratio %.1f; about 1x "
                    "is in step with the length, the length ratio itself would be quadratic)\n",
                    b.segments, a.segments, growth, referenceGrowth, double(b.segments) / double(a.segments));
    }
    return 0;
}
