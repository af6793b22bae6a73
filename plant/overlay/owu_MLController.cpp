// owu_MLController: the controller itself, its program-wide lists and
// records, its messages and its reports of caught errors.

#include "owu_MLController.h"

#include "owu_MLSupport.h"

#include "ConnectUtil.h"
#include "PClass.h"
#include "ow_GlobalContext.h"
#include "owu_ConnectionManager.h"
#include "vc_Settings.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

vc_Collection<sMLConfigData> g_mlConfigs;
vc_Collection<sMLData> g_mlLineData;

zel_UcString g_mlStartKey;
zel_UcString g_mlEndKey;
zel_UcString g_mlFailureKey;
zel_UcString g_mlGeneratedKey;
zel_UcString g_mlNotGeneratedKey;
zel_UcString g_mlErrorKey;
zel_UcString g_mlErrorInfoKey;
int32_t g_mlProgressBase = 0;

sMLConfigData::sMLConfigData()
{
    for (vc_TokenString& words : typeElements)
        words = vc_TokenString(vc_String(), vc_String(L","));
}

void MLRuns::clear()
{
    startPoints.clear();
    startSizes.clear();
    startMarkers.clear();
    endPoints.clear();
    endSizes.clear();
    endMarkers.clear();
}

void MLLineMarkers::clear()
{
    stations.clear();
    directions.clear();
    markers.clear();
    segmentIndexes.clear();
    fromSegmentStart.clear();
    toSegmentEnd.clear();
}

namespace {

// Frees every line record, then every configuration record, and leaves both
// lists empty. Freeing a record takes it out of its list: the records are
// freed from a copy of each list.
template <class FreeLine, class FreeConfig>
void freeRecords(const FreeLine& freeLine, const FreeConfig& freeConfig)
{
    std::vector<sMLData*> lines;
    for (uint32_t i = 0; i < g_mlLineData.count(); ++i)
        lines.push_back(g_mlLineData.at(i));
    for (sMLData* record : lines)
        freeLine(record);
    g_mlLineData.clear();
    std::vector<sMLConfigData*> configs;
    for (uint32_t i = 0; i < g_mlConfigs.count(); ++i)
        configs.push_back(g_mlConfigs.at(i));
    for (sMLConfigData* record : configs)
        freeConfig(record);
    g_mlConfigs.clear();
}

}  // namespace

owu_MLController& owu_MLController::instance()
{
    // Made at its first use, not while the program starts: the controller
    // reads the environment, which a program may set up first in main.
    // The line and configuration records are the program's (the two lists):
    // freed when the program's controller goes at the end (only memory; the
    // drawing may be gone by then).
    struct ProgramController {
        owu_MLController controller;
        ~ProgramController()
        {
            freeRecords([this](sMLData* line) { controller.deleteData(line); },
                        [this](sMLConfigData* record) { controller.removeConfig(record); });
        }
    };
    static ProgramController program;
    return program.controller;
}

owu_MLController::owu_MLController()
{
    const vc_String selType = settings::SelTypeProp.text();
    m_selTypeProp = selType.isEmpty() ? vc_String(L"TYPE") : selType;
    m_skipEndNodes = settings::OlSkipEndNodes.on();
}

owu_MLController::~owu_MLController()
{
    m_configLoaded = false;
    m_templateKeys.clearAndDestroy();
    m_templateHandles.clearAndDestroy();
    m_articleKeys.clearAndDestroy();
    m_fixedLengths.clearAndDestroy();
}

zel_UcString owu_MLController::text(const wchar_t* key)
{
    return zel_UcString(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

zel_UcString owu_MLController::text(const zel_UcString& key)
{
    return text(key.asWChar());
}

void owu_MLController::showInfo(const zel_UcString& message, zel_PropertyObject* object)
{
    if (zel_XCadEvent* cad = owu_overlay::host())
        cad->showInfo(message, object);
}

void owu_MLController::showWarning(const zel_UcString& message, zel_PropertyObject* object)
{
    if (zel_XCadEvent* cad = owu_overlay::host())
        cad->showWarning(message, object);
}

void owu_MLController::showError(const zel_UcString& message, zel_PropertyObject* object)
{
    ++m_errorCount;
    if (zel_XCadEvent* cad = owu_overlay::host())
        cad->showError(message, object);
}

// --- reports of caught errors ----------------------------------------------------------------------------

namespace owu_mlcontroller {

const wchar_t kAccessFailure[] = L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB";
// Report texts of up to this many characters are language keys rather than texts.
constexpr int kKeyLength = 39;
constexpr int kReportLimit = 511;

}  // namespace owu_mlcontroller

void owu_MLController::reportCaught(const PError& error, int line)
{
    using namespace owu_mlcontroller;
    vc_String report =
        formatDatabaseErrorReport(vc_String(kAccessFailure), error, nullptr, 2, owu_overlay::kUnit, line);
    if (report.length() <= kKeyLength)
        report = zel_LangInterface::langStr(report);
    // A database error is only reported where someone listens.
    zel_ReportScope scope(false);
    if (scope)
        scope->reportAndShow(zel_UcString(report.asWChar()));
}

void owu_MLController::reportCaught(int line)
{
    using namespace owu_mlcontroller;
    const vc_String described = formatObjectErrorReport(vc_String(kAccessFailure), nullptr, 2);
    vc_String report = vc_String(owu_overlay::kUnit) + L" (line " + vc_String(std::to_wstring(line)) + L") ";
    if (described.length() > kKeyLength)
        report += described;
    else
        report += vc_String(L". [") + described + L"]  " + zel_LangInterface::langStr(described);
    dumpCallStack();
    zel_ReportScope scope;
    if (scope)
        scope->reportWithCallStack(zel_UcString(report.left(kReportLimit).asWChar()));
}

// --- line tests ------------------------------------------------------------------------------------------

namespace owu_mlcontroller {

// The line's object when the graphic is readable and shows one, else null.
zel_PropertyObject* lineObjectOf(zel_XCadObject* object)
{
    if (!isValid(object))
        return nullptr;
    zel_PropertyObject* shown = object->getGraphicObject();
    return isValid(shown) ? shown : nullptr;
}

}  // namespace owu_mlcontroller

bool owu_MLController::isOverlayLine(zel_XCadObject* object)
{
    bool found = false;
    guarded(__LINE__, [&] {
        zel_PropertyObject* shown = owu_mlcontroller::lineObjectOf(object);
        if (!shown)
            return;
        found = findConfig(shown->type(), shown->getPropertyValue(L"DUCT_SHAPE")) != nullptr;
    });
    return found;
}

bool owu_MLController::isOverlayConnection(zel_XCadObject* object)
{
    bool found = false;
    guarded(__LINE__, [&] {
        zel_PropertyObject* shown = owu_mlcontroller::lineObjectOf(object);
        if (!shown || !object->is_instance_of(PClassObject<zel_XConnection>::Pointer(), 0))
            return;
        found = findConfig(shown->type(), shown->getPropertyValue(L"DUCT_SHAPE")) != nullptr;
    });
    return found;
}

// --- configuration and templates -------------------------------------------------------------------------

int owu_MLController::loadConfiguration()
{
    clearConfiguration();
    readOverlayConfigs();
    m_configLoaded = true;
    m_pipeClass = nullptr;
    m_branchCatalogId = vc_String();
    return 1;
}

int owu_MLController::clearConfiguration()
{
    m_configLoaded = false;
    deleteTemplates();
    // A record that cannot be freed is reported; the others are freed all the same and both lists end empty,
    // so that no record of an earlier configuration is ever found again.
    freeRecords([&](sMLData* record) { guarded(__LINE__, [&] { deleteData(record); }); },
                [&](sMLConfigData* record) { guarded(__LINE__, [&] { removeConfig(record); }); });
    m_placedGraphics.clear();
    m_placedObjects.clear();
    return 1;
}

void owu_MLController::deleteTemplates()
{
    // Every template is deleted, also after one failed: a template left behind would stay hidden in the
    // drawing and the database. Each failure is reported on its own.
    for (uint32_t i = 0; i < m_templateObjects.count(); ++i) {
        zel_WorldObject* object = m_templateObjects.at(i);
        guarded(__LINE__, [&] {
            if (!isValid(object))
                return;
            zel_ObjectDeleter deleter;
            deleter.deleteObject(object, 0, false, false, true);
        });
    }
    m_templateKeys.clearAndDestroy();
    m_templateHandles.clearAndDestroy();
    m_templateObjects.clear();
    m_pipeClass = nullptr;
    m_branchCatalogId = vc_String();
}

void owu_MLController::reset()
{
    m_articleKeys.clearAndDestroy();
    m_articleObjects.clear();
    m_fixedLengthsOwner = nullptr;
    m_fixedLengths.clearAndDestroy();
    m_fixedLengthsInMm = true;
}

// --- the connection filter -------------------------------------------------------------------------------

bool owu_MLController::mayConnect(zel_PropertyObject* lineObject, zel_PropertyObject* candidate)
{
    if (!lineObject || !candidate)
        return true;
    const zel_String code = candidate->type();
    return code == lineObject->type() || code == "ZEL-TANK" || code == "ZEL-PUMP";
}

int owu_MLController::filterConnections(zel_XCadObject* line, std::vector<zel_XConnectionMarker*>& markers,
                                        std::vector<int>& kinds, std::vector<double>& distances)
{
    if (!isOverlayLine(line))
        return 1;
    zel_PropertyObject* lineObject = line->getGraphicObject();
    zel_PropertyObject* handledLast = nullptr;
    const auto eraseAt = [](auto& list, std::size_t i) {
        if (i < list.size())
            list.erase(list.begin() + std::ptrdiff_t(i));
    };
    for (std::size_t i = markers.size(); i-- > 0;) {
        zel_XConnectionMarker* candidate = markers[i];
        guarded(__LINE__, [&] {
            zel_PropertyObject* other = isValid(candidate) ? candidate->getGraphicObject() : nullptr;
            if (other && !isValid(other))
                other = nullptr;
            if (mayConnect(lineObject, other))
                return;
            eraseAt(markers, i);
            eraseAt(kinds, i);
            eraseAt(distances, i);
            owu_ConnectionManager* pipes = ow_UtilityContext::instance().connectionManager();
            if (!pipes)
                pipes = &owu_ConnectionManager::instance();
            if (pipes->isBranchMarker(candidate))
                return;
            zel_XObjectGraphic* graphic = candidate->objectGraphic();
            if (other == handledLast || !isValid(graphic))
                return;
            const bool onLine = graphic->is_instance_of(PClassObject<zel_XConnection>::Pointer(), 1);
            ConnectUtil::global().adoptStructureOwners(other, onLine, lineObject);
            handledLast = other;
        });
    }
    return 1;
}
