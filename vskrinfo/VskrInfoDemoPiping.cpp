#include "VskrInfoDemoPiping.h"

#include "InstallationCatalogue.h"
#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "SimulatedCadHost.h"
#include "SqliteCatalog.h"
#include "VskrInfoCatalogue.h"
#include "VskrInfoStored.h"
#include "cad_DrawingFile.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "win_codepage.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_Line.h"
#include "zel_ObjectManager.h"
#include "zel_Point.h"
#include "zel_PolyLine.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XObjectGraphic.h"

#include "CadGeometryInterface.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace vskrinfo {
namespace {

std::string utf8(const vc_String& text)
{
    return win::wideToUtf8(text.wstr());
}

// The joint types of the demo's ends: flanged pipe ends ("PF") get a flange each and a gasket between the
// faces; two flange faces ("FLT") a gasket.
const char* const kJointRules = "PF;PF;ZEL-PFLG,ZEL-PGSK,ZEL-PFLG\nFLT;FLT;ZEL-PGSK\n";

// The overlay of pipe centre lines ("ZEL-3DCL") below a pipeline: bends and straight pipes from the
// catalogue the line's CATALOG names, of the size its DN gives.
const char* const kPipeOverlay =
    "; pipe centre lines\n"
    "DEFINITION=ZEL-3DCL\n"
    "MAJOR_OBJECT=ZEL-PLIN\n"
    "CATALOG_PROPERTY=CATALOG\n"
    "DN_PROPERTY=DN\n"
    "ARC=ZEL-PELB:CATALOG_ANGLE=ANGLE,ANGLE;CUT_ANGLE=CUT_ANGLE;DN=DN,DN;RAD_FACTOR=RAD_FACTOR,RAD_FACTOR\n"
    "CONNECTION=ZEL-PIPE:DN=DN,DN\n";

// Writes the file when it is not there; a file that is there is the installation's own and stays.
void writeIfMissing(const std::filesystem::path& file, const char* text)
{
    std::error_code error;
    if (std::filesystem::exists(file, error))
        return;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out.flush())
        throw PError(PError::BadArgument, "cannot write " + file.string());
}

// The catalogue articles of the pipe specification: flanges with bolt holes on their faces, gaskets and
// bolts of DN 100, the elbow and the pipe the overlay lays.
int addPipeSpecArticles()
{
    if (!std::filesystem::exists(std::filesystem::path(InstallationCatalogue::file())) && provideDemoCatalogue() < 0)
        throw PError(PError::BadArgument, "cannot make the catalogue file " + InstallationCatalogue::file());
    SqliteCatalog* catalog = InstallationCatalogue::instance().catalogue();
    if (!catalog)
        throw PError(PError::BadArgument, "cannot open the catalogue file " + InstallationCatalogue::file());
    const std::wstring spec = kDemoPipeSpec;
    int made = 0;
    auto add = [&](const wchar_t* type, const SqliteCatalog::Values& values,
                   const std::vector<SqliteCatalog::Point>& points) {
        if (catalog->findEntryByValue(spec, type, values.front().first, values.front().second) != 0)
            return;
        if (catalog->addEntry(spec, type, values, points) == 0)
            throw PError(PError::BadArgument,
                         "cannot add the article " + win::wideToUtf8(values.front().second) + " to the catalogue");
        ++made;
    };
    const std::vector<SqliteCatalog::Point> twoEnds = {{L"1", L"VCS-CPX1", {{L"DN", L"100"}}},
                                                       {L"2", L"VCS-CPX2", {{L"DN", L"100"}}}};
    add(L"ZEL-PFLG",
        {{L"NAME", L"WN-100"},
         {L"DN", L"100"},
         {L"JOINTYPE1", L"PM"},
         {L"JOINTYPE2", L"FLT"},
         {L"TYPECLASS", L"1"},
         {L"PNFLANGE2", L"PN16"}},
        {{L"1", L"VCS-CPX1", {{L"DN", L"100"}, {L"JOINTYPE1", L"PM"}}},
         {L"2",
          L"VCS-CPX2",
          {{L"DN", L"100"},
           {L"JOINTYPE2", L"FLT"},
           {L"SCREW_NUM2", L"8"},
           {L"HOLE_DEPTH2", L"0.02"},
           {L"SCREW_TYPE2", L"M16"}}}});
    add(L"ZEL-PGSK", {{L"NAME", L"GSK-100"}, {L"DN", L"100"}, {L"THICKNESS", L"0.003"}}, twoEnds);
    add(L"ZEL-PSCR",
        {{L"NAME", L"BOLT-M16"},
         {L"SCREW_TYPE", L"M16"},
         {L"NUT_PERSCREW", L"1"},
         {L"NUT_THICK", L"0.013"},
         {L"WASHER_REQ", L"YES"},
         {L"WASHER_PERSCREW", L"2"},
         {L"WASHER_THICK", L"0.003"}},
        {});
    add(L"ZEL-PELB", {{L"NAME", L"ELB-100-90.0"}, {L"DN", L"100"}, {L"ANGLE", L"90.0"}, {L"RAD_FACTOR", L"1.5"}},
        twoEnds);
    add(L"ZEL-PIPE", {{L"NAME", L"PIPE-100"}, {L"DN", L"100"}}, twoEnds);
    InstallationCatalogue::instance().close();
    return made;
}

zel_CadDrawing* drawingNamed(const vc_String& database, const wchar_t* name)
{
    zel_CadDrawing* drawing = nullptr;
    PLinkVstr found = PClassObject<zel_CadDrawing>::Pointer()->select(database.asChar(), 1, PPredicate());
    for (std::size_t i = 0; i < found.size() && !drawing; ++i) {
        auto* candidate = static_cast<zel_CadDrawing*>(found[i].get());
        if (candidate && std::wstring(candidate->name().asWChar() ? candidate->name().asWChar() : L"") == name)
            drawing = candidate;
    }
    found.release();
    return drawing;
}

// The database's first project, or null.
zel_PropertyObject* firstProject(const vc_String& database)
{
    PLinkVstr found = PClassObject<zel_Project>::Pointer()->select(database.asChar(), 1, PPredicate());
    zel_PropertyObject* project = found.size() > 0 ? static_cast<zel_Project*>(found[0].get()) : nullptr;
    found.release();
    return project;
}

void setText(zel_PropertyObject* object, const char* name, const wchar_t* value)
{
    object->setPropertyText(vc_String(name), vc_String(value), false);
}

// The owner's connection point of an end ("1" or "2"), made when missing, with the type code of that end.
zel_ConnectionPoint* endPoint(zel_ObjectWithGraphic* owner, const char* name)
{
    const char* type = name[0] == '1' ? "VCS-CPX1" : "VCS-CPX2";
    zel_ConnectionPoint* point = nullptr;
    vc_Collection<zel_ConnectionPoint> points;
    owner->getConnectionPoints(points);
    for (uint32_t i = 0; i < points.count() && !point; ++i)
        if (points.at(i) &&
            win::wideToUtf8(points.at(i)->name().asWChar() ? points.at(i)->name().asWChar() : L"") == name)
            point = points.at(i);
    if (!point)
        point = owner->createConnectionPoint(zel_String(name), zel_String(type));
    if (point && !*point->type().asChar())
        point->setType(type);
    return point;
}

// The templates of the two numbered ends' points ("VCS-CPX1", "VCS-CPX2") in the definition database's global
// elements, which a catalogue part's points take their type codes from; 1 for each made.
int definePointTemplates(const vc_String& database)
{
    ow_GlobalElements* elements = storedOrNew<ow_GlobalElements>(database);
    int made = 0;
    for (const char* type : {"VCS-CPX1", "VCS-CPX2"}) {
        if (elements->connectionPoint(zel_String(type)) != nullptr)
            continue;
        auto* point = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint;
        point->setType(type);
        if (!elements->addConnectionPoint(point))
            throw PError(PError::BadArgument, std::string("cannot add the point template ") + type);
        ++made;
    }
    return made;
}

// The part types the joints and the overlay make, in the definition database: each with the points "1"
// and "2" of its two ends, the drawn ones with the graphic of their block (the host of vskr_cadsim knows
// the blocks FLANGE, ELBOW and PIPE), and the centre line type drawn as lines.
class PartTypes {
public:
    PartTypes(zel_ObjectManager& manager, const zel_GraphicKey& key) : m_manager(manager), m_key(key) {}

    int define()
    {
        int made = 0;
        made += type("ZEL-PFLG", L"FLANGE.dwg", 0, true);
        made += type("ZEL-PGSK", nullptr, 0, true);
        made += type("ZEL-PSCR", nullptr, 0, false);
        if (m_made)
            for (const char* name :
                 {"SCREW_LENGTH", "SCREW_LENGTH_CALC", "QUANTITY", "QUANTITY_NUT", "QUANTITY_WASHER", "INSU_QUANTITY"})
                m_made->setPropertyText(vc_String(name), vc_String(L"0"), false);
        made += type("ZEL-PELB", L"ELBOW.dwg", 0, true);
        made += type("ZEL-PIPE", L"PIPE.dwg", 0, true);
        made += type("ZEL-3DCL", L"ZEL-3DCL.dwg", 3, false);
        // The rules come with the types: a manager that had them has its rules (a second project database
        // of the same definitions adds none again).
        if (made > 0)
            for (const char* rule :
                 {"ZEL-PIPE;ZEL-PFLG", "ZEL-PFLG;ZEL-PIPE", "ZEL-PFLG;ZEL-PFLG", "ZEL-PIPE;ZEL-PELB",
                  "ZEL-PELB;ZEL-PIPE", "ZEL-PIPE;ZEL-PIPE", "ZEL-3DCL;ZEL-PIPE", "ZEL-3DCL;ZEL-PELB"})
                m_manager.addConnectionType(zel_TokenString(rule, ";"));
        return made;
    }

private:
    // 1 when made, 0 when the manager has a definition of the type.
    int type(const char* name, const wchar_t* file, int graphicType, bool twoEnds)
    {
        m_made = nullptr;
        if (m_manager.definitionObject(name) != nullptr)
            return 0;
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(name), 2);
        if (twoEnds)
            for (const char* end : {"1", "2"})
                endPoint(object, end);
        if (file) {
            zel_GraphicEntry entry(object->graphicEntryManager(), m_key, zel_UcString(file), zel_String(name),
                                   graphicType, zel_UcString(L""), 1, 1, 1, vc_Collection<zel_TokenString>(),
                                   zel_String(""));
            object->addGraphicEntry(&entry);
        }
        m_manager.addDefinitionObject(object);
        m_made = object;
        return 1;
    }

    zel_ObjectManager& m_manager;
    const zel_GraphicKey& m_key;
    zel_WorldObject* m_made = nullptr;
};

// The demo's drawing as a user draws it on the simulated host: the pipes inserted as blocks, the centre
// line drawn through its points.
class DemoDrawing {
public:
    DemoDrawing(ow_Database& db, const vc_String& project, zel_ObjectManager& manager, zel_GraphicKey& key)
        : m_db(db), m_project(project), m_manager(manager), m_key(key)
    {
        m_host.defineBlock(L"PIPE", {{{0, 0, 0}, {-1, 0, 0}, L"CONNECT", 1}, {{1, 0, 0}, {1, 0, 0}, L"CONNECT", 2}});
        // The drawing's switches of the piping commands: joints are checked and their bolts made.
        m_host.drawing().setVariable(L"ZEL_CONNECTIONCHECK", L"ON");
        m_host.drawing().setVariable(L"ZEL_SCREWCHECK", L"ON");
        m_host.attach();
        ow_GlobalContext::instance().setObjectManager(&m_manager);
        ow_UtilityContext::instance().entryCollection()->append(&m_key);
        m_drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        m_drawing->setName(zel_UcString(kDemoPipingDrawing));
        ow_GlobalContext::instance().setCurrentDrawing(m_drawing);
    }
    ~DemoDrawing()
    {
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_UtilityContext::instance().entryCollection()->clear();
        ow_GlobalContext::instance().setObjectManager(nullptr);
        m_host.detach();
    }
    DemoDrawing(const DemoDrawing&) = delete;
    DemoDrawing& operator=(const DemoDrawing&) = delete;

    zel_WorldObject* object(const char* type, const wchar_t* name, zel_PropertyObject* pipeline)
    {
        m_db.setDefaultDatabase(m_project);
        zel_WorldObject* made = m_manager.createObjectFromDefinition(type);
        if (!made)
            throw PError(PError::BadArgument, std::string("cannot make an object of the type ") + type);
        made->setName(zel_UcString(name));
        setText(made, "PIPE_SPEC", kDemoPipeSpec);
        if (pipeline && pipeline->addSubObject(made, ow_LinkKind::STRUCTURE) != 1)
            throw PError(PError::BadArgument, "cannot put " + win::wideToUtf8(name) + " into the pipeline");
        return made;
    }

    // A pipe of DN 100 with flanged ends from x to x + 1 on the x axis.
    void pipe(const wchar_t* name, double x, zel_PropertyObject* pipeline)
    {
        zel_WorldObject* made = object("ZEL-PIPE", name, pipeline);
        setText(made, "DN", L"100");
        for (const char* end : {"1", "2"}) {
            zel_ConnectionPoint* point = endPoint(made, end);
            if (!point)
                throw PError(PError::BadArgument, std::string("the pipe got no point ") + end);
            setText(point, "DN", L"100");
            setText(point, end[0] == '1' ? "JOINTYPE1" : "JOINTYPE2", L"PF");
        }
        zel_GraphicEntry* entry = made->findGraphicEntryForActiveKeys();
        if (!entry)
            throw PError(PError::BadArgument, "the pipe type has no graphic");
        const zel_Point at(x, 0, 0);
        zel_XObjectGraphic* graphic = made->insertGraphic(entry, &at, 1, 1, nullptr);
        zel_GraphicEntry::deleteEntry(&entry);
        if (!graphic)
            throw PError(PError::BadArgument, "the host inserted no pipe " + win::wideToUtf8(name));
    }

    // The centre line through the points, of DN 100, taking its parts from the pipe specification.
    void centreLine(const wchar_t* name, const std::vector<zel_Point>& points, zel_PropertyObject* pipeline)
    {
        zel_WorldObject* made = object("ZEL-3DCL", name, pipeline);
        setText(made, "DN", L"100");
        setText(made, "CATALOG", kDemoPipeSpec);
        zel_GraphicEntry* entry = made->findGraphicEntryForActiveKeys();
        if (!entry)
            throw PError(PError::BadArgument, "the centre line type has no graphic");
        zel_PolyLine course;
        for (std::size_t i = 1; i < points.size(); ++i)
            course.append(new (PClassObject<zel_Line>::Pointer()) zel_Line(points[i - 1], points[i]));
        zel_UcString handle;
        CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface();
        if (!geometry || !geometry->drawPolyline(course, zel_UcString(L"0"), handle) || handle.length() == 0) {
            zel_GraphicEntry::deleteEntry(&entry);
            throw PError(PError::BadArgument, "the host drew no centre line");
        }
        auto* line = new (PClassObject<zel_XConnection>::Pointer()) zel_XConnection(*entry);
        zel_GraphicEntry::deleteEntry(&entry);
        made->addObjectGraphic(line);
        line->setPolyline(course);
        line->appendHandle(handle);
        line->refreshAllFromDrawing(false);
        if (!line->getStartMarker() || !line->getEndMarker())
            throw PError(PError::BadArgument, "the centre line got no markers at its ends");
    }

    const SimulatedCadHost& host() const { return m_host; }

private:
    ow_Database& m_db;
    vc_String m_project;
    zel_ObjectManager& m_manager;
    zel_GraphicKey& m_key;
    SimulatedCadHost m_host;
    zel_CadDrawing* m_drawing = nullptr;
};

}  // namespace

std::string demoPipingDrawingFile(const vc_String& database)
{
    return (std::filesystem::path(utf8(vc_Environment::prjPath())) / (utf8(database) + "-piping.json")).string();
}

std::string giveProjectDemoPiping(const vc_String& database)
{
    ow_Database& db = theDatabase();
    const vc_String definitions = db.definitionDbName();
    if (definitions.isEmpty())
        throw PError(PError::NotConnected, "the configuration names no definition database");
    std::vector<vc_String> connected;
    for (const vc_String& name : {database, definitions}) {
        if (db.isConnected(name))
            continue;
        if (!db.connectDatabase(name))
            throw PError(PError::NotConnected, "cannot connect the database " + utf8(name));
        connected.push_back(name);
    }
    const vc_String previous = db.defaultDatabaseName();
    std::string said;
    bool savepoint = false;
    const auto restore = [&] {
        db.setDefaultDatabase(previous);
        for (const vc_String& name : connected)
            db.disconnectDatabase(name);
    };
    try {
        db.setDefaultDatabase(database);
        if (drawingNamed(database, kDemoPipingDrawing) == nullptr) {
            writeIfMissing(std::filesystem::path(utf8(vc_Environment::globalCfgPath())) / "demo-piping.sol",
                           kJointRules);
            writeIfMissing(std::filesystem::path(utf8(vc_Environment::defaultPath())) / "ZEL-AN" / "an_ovl.mlc",
                           kPipeOverlay);
            const int articles = addPipeSpecArticles();
            // A failure from here on takes back what was made, so that a later run makes the drawing anew
            // rather than finding half of it.
            savepoint = db.setSavepoint();

            // The graphics of the types are shown under the key of vskr_cadsim's sessions.
            zel_GraphicKey key(zel_UcString(L"DIN"), zel_UcString(L"2D"), zel_String("PID"));
            db.setDefaultDatabase(definitions);
            zel_ObjectManager* manager = storedOrNew<zel_ObjectManager>(definitions);
            const int types = PartTypes(*manager, key).define();
            definePointTemplates(definitions);
            db.setDefaultDatabase(database);

            const std::string file = demoPipingDrawingFile(database);
            {
                DemoDrawing drawing(db, database, *manager, key);
                auto* spec = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-PSPC"), 2);
                spec->setName(zel_UcString(kDemoPipeSpec));
                setText(spec, "PIPE_SPEC", kDemoPipeSpec);
                auto* pipeline =
                    new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-PLIN"), 2);
                pipeline->setName(zel_UcString(kDemoPipeline));
                setText(pipeline, "RAD_FACTOR", L"1.5");
                if (spec->addSubObject(pipeline, ow_LinkKind::STRUCTURE) != 1)
                    throw PError(PError::BadArgument, "cannot put the pipeline into its pipe specification");
                // The project's tree shows the pipe specification below the project. (The drawing keeps
                // its name, by which the CAD simulation finds it: below a project it would take the
                // project's folder into its name.)
                if (zel_PropertyObject* project = firstProject(database))
                    project->addSubObject(spec, ow_LinkKind::STRUCTURE);
                drawing.pipe(L"P-1", 0, pipeline);
                drawing.pipe(L"P-2", 2, pipeline);
                drawing.centreLine(L"CL-1", {{0, 5, 0}, {6, 5, 0}, {6, 10, 0}}, pipeline);
                std::string error;
                std::error_code ignored;
                std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
                if (!cad::writeDrawingFile(file, drawing.host().drawing(), error))
                    throw PError(PError::BadArgument, file + ": " + error);
            }
            db.commit();
            said = "drew the pipeline " + win::wideToUtf8(kDemoPipeline) +
                   " (the pipes P-1 and P-2, the centre line CL-1) in the drawing " +
                   win::wideToUtf8(kDemoPipingDrawing) + " of " + utf8(database) + ", its file " + file + "; " +
                   std::to_string(types) + " part types defined, " + std::to_string(articles) + " articles of " +
                   win::wideToUtf8(kDemoPipeSpec) + " in the catalogue";
        }
    } catch (...) {
        if (savepoint)
            db.undoToSavepoint();
        restore();
        throw;
    }
    restore();
    return said;
}

}  // namespace vskrinfo
