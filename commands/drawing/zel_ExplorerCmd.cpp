#include "zel_ExplorerCmd.h"

#include "PError.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_Angle.h"
#include "zel_DrawingAssCmd.h"
#include "zel_Float.h"
#include "zel_Point.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XExplorerSys.h"

#include <memory>

namespace zel_ExplorerCmd_cpp {
constexpr const char* kUnit = "CEXPL";
constexpr int kExploreLine = 253;

// The points read are the command's until it hands them back.
struct OwnedPoints {
    vc_Collection<zel_Point> points;
    ~OwnedPoints() { points.clearAndDestroy(); }
};
}  // namespace zel_ExplorerCmd_cpp

zel_ExplorerCmd::~zel_ExplorerCmd()
{
    m_keptPoints.clearAndDestroy();
}

int zel_ExplorerCmd::step()
{
    switch (m_step) {
    case 1:
        return explore();
    case 2:
        zel_DrawingAssCmd::showExplorerSettings();
        m_step = 0;
        return 0;
    default:
        return 1;
    }
}

int zel_ExplorerCmd::explore()
{
    using namespace zel_ExplorerCmd_cpp;
    ow_UtilityContext& utility = ow_UtilityContext::instance();
    zel_XCadEvent* cad = utility.cadApplication();
    zel_XExplorerSys* explorer = utility.explorerSettings();
    if (cad == nullptr || explorer == nullptr)
        return 1;

    int index = 1;
    zel_UcString firstText;
    int answer = cad->getWideStringArgument(firstText, index, index);
    if (answer == 0)
        return 1;
    if (answer != 1)
        firstText = zel_UcString(L"");

    std::unique_ptr<zel_Point> point;
    zel_Point given;
    answer = cad->getPointArgument(given, index, index);
    if (answer == 0)
        return 1;
    if (answer == 1) {
        // One after the other: the host converts x, then y, then z.
        const double x = cad->convertCoordinate(given.x());
        const double y = cad->convertCoordinate(given.y());
        const double z = cad->convertCoordinate(given.z());
        point = std::make_unique<zel_Point>(x, y, z);
    }

    zel_XCadEvent::EntityName entity;
    answer = cad->getEntityArgument(entity, index, index);
    if (answer == 0)
        return 1;
    if (answer != 1)
        entity = zel_XCadEvent::EntityName{};

    OwnedPoints owned;
    if (cad->getPointListArgument(owned.points, index, index) == 0)
        return 1;

    zel_UcString secondText;
    answer = cad->getWideStringArgument(secondText, index, index);
    if (answer == 0)
        return 1;
    if (answer != 1)
        secondText = zel_UcString(L"");

    zel_Point resultPoint;
    zel_Angle resultAngle(0.0);
    zel_Float resultNumber(0.0);
    zel_UcString resultText;
    int code = 0;
    cad->endHostCommand();
    try {
        code = explorer->explore(entity.words, owned.points, point.get(), secondText, firstText, resultPoint,
                                 resultAngle, resultNumber, resultText, 0, true, 0);
    } catch (const PError& error) {
        ow_model::reportAccessFailure(error, nullptr, kUnit, kExploreLine, 2);
        code = 0;
    } catch (...) {
        ow_model::reportAccessFailure(nullptr, kUnit, kExploreLine, 2);
        code = 0;
    }
    cad->startHostCommand();
    point.reset();

    switch (code) {
    case kSetValue:
        cad->setExplorerValue(double(resultAngle));
        break;
    case kInsertByLoid:
        cad->insertObjectByLoid(zel_String(resultText.asWChar()));
        break;
    case kSetPoint:
        cad->setExplorerPoint(resultPoint, true);
        break;
    case kShowSettings:
        m_keptPoints.appendAll(owned.points);
        owned.points.clear();
        return 0;
    case kOpenBatch:
    default:
        cad->openHostBatch();
        break;
    }
    return 1;
}
