#include "ow_PlantServices.h"

#include "ConnectUtil.h"
#include "ConnectionPointUtil.h"
#include "ConnectionServices.h"
#include "PipeLineConnectionCheck.h"
#include "ow_TrackingManagers.h"
#include "ow_UtilityContext.h"
#include "owu_Connection.h"
#include "owu_ConnectionManager.h"
#include "owu_MLController.h"
#include "owu_MOCManager.h"
#include "owu_OnlineCheckManager.h"
#include "owu_PlantAreaContext.h"

namespace {

// The object model's and the managers' way to the connection utilities: the update goes to the one
// connection-point utility, each connecting operation to a connect utility of its own, as every connecting
// operation builds one around its work.
class PlantConnectionServices final : public ConnectionServices {
public:
    int updateConnections(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics, int skipConnect,
                          int followFlow) override
    {
        return ConnectionPointUtil::instance().updateConnections(drawing, graphics, skipConnect, followFlow);
    }
    int updateGraphicConnections(zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int skipConnect) override
    {
        return ConnectionPointUtil::instance().updateGraphicConnections(drawing, graphic, skipConnect);
    }
    int beginDeferral() override { return ConnectionPointUtil::instance().beginDeferral(); }
    int endDeferral() override { return ConnectionPointUtil::instance().endDeferral(); }
    int flushDeferred() override { return ConnectionPointUtil::instance().flushDeferred(); }

    int connectMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool withStructureSharing) override
    {
        return ConnectUtil().connectMarkers(a, b, withStructureSharing);
    }
    int areMarkersConnected(zel_XConnectionMarker* a, zel_XConnectionMarker* b) override
    {
        return ConnectUtil().areMarkersConnected(a, b);
    }
    int disconnectMarker(zel_XConnectionMarker* marker) override { return ConnectUtil().disconnectMarker(marker); }
    int disconnectMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool structure) override
    {
        return ConnectUtil().disconnectMarkers(a, b, structure);
    }
    int disconnectGraphic(zel_XObjectGraphic* graphic) override { return ConnectUtil().disconnectGraphic(graphic); }
    int collectMarkerConnectedGraphics(zel_XObjectGraphic* graphic,
                                       vc_Collection<zel_XObjectGraphic>& graphics) override
    {
        return ConnectionPointUtil::instance().collectMarkerConnectedGraphics(graphic, graphics);
    }
    int closeLinesAtRemovedGraphic(zel_XObjectGraphic* symbol, bool movedOnly, bool leaveGap) override
    {
        return ConnectUtil().closeLinesAtRemovedGraphic(symbol, movedOnly, leaveGap);
    }
    int setEndAngles(zel_XCadObject* graphic, int end, double xyAngle, double xzAngle) override
    {
        return owu_Connection().setEndAngles(graphic, end, xyAngle, xzAngle);
    }
};

// The pipe-line search reads the nominal size of the manager's own point kinds as the manager does.
class ManagerEndSizes : public PipeEndNominalSizes {
public:
    bool isConnectionPointType(zel_ConnectionPoint* point) override
    {
        return owu_ConnectionManager::instance().isConnectionPointType(point);
    }
    std::wstring getEndNominalSize(zel_ConnectionPoint* point) override
    {
        return owu_ConnectionManager::instance().getEndNominalSize(point).wstr();
    }
};

}  // namespace

ConnectionPointUtil* ow_UtilityContext::connectUtility() const
{
    return &ConnectionPointUtil::instance();
}

void ow_startUpPlant()
{
    static PlantConnectionServices services;
    ow_UtilityContext::instance().setConnectionServices(&services);
    ow_UtilityContext::instance().setConnectionManager(&owu_ConnectionManager::instance());
    ow_UtilityContext::instance().setCentreLineController(&owu_MLController::instance());
    // The electrical utilities' plant, area and cabinet lists: one for the program, observing the update manager
    // from here until exit.
    static owu_PlantAreaContext plantAreas;
    ow_UtilityContext::instance().setPlantAreaContext(&plantAreas);
    static ManagerEndSizes endSizes;
    PipeEndNominalSizes::install(&endSizes);
    // The database object makes the two change-tracking managers when it
    // connects the project database.
    ow_TrackingManagers::install([]() -> ow_ChangeTracking* { return new owu_MOCManager; },
                                 []() -> ow_OnlineChecking* { return new owu_OnlineCheckManager; });
}
