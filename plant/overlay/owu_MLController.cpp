// owu_MLController: the controller itself, its program-wide lists and
// records, its messages and its reports of caught errors.

#include "owu_MLController.h"

#include "owu_MLSupport.h"

#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"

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

namespace {

owu_MLController g_controller;

}  // namespace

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

owu_MLController& owu_MLController::instance()
{
    return g_controller;
}

owu_MLController::owu_MLController()
{
    const vc_String selType = vc_Environment::getEnvironment(vc_String(L"SELTYPE_PROP"));
    m_selTypeProp = selType.isEmpty() ? vc_String(L"TYPE") : selType;
    m_skipEndNodes = !(vc_Environment::getEnvironment(vc_String(L"OL_SKIP_END_NODES")) == vc_String(L"0"));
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
