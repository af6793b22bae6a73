#include "ow_UtilityContext.h"

#include "zel_UcString.h"

#include <atomic>

namespace {

// The module-level values of the registry. They are read and written
// without a lock by the user-interface thread and the benchmark worker;
// atomics keep single reads and writes whole.
std::atomic<zel_XCadEvent*> g_cadApplication{nullptr};
std::atomic<CadGraphicsInterface*> g_cadGraphics{nullptr};
std::atomic<CadEntityInterface*> g_cadEntities{nullptr};
std::atomic<CadConnectionInterface*> g_cadConnections{nullptr};
std::atomic<CadGeometryInterface*> g_cadGeometry{nullptr};
std::atomic<CadUcsInterface*> g_ucs{nullptr};
std::atomic<CadExplorerInterface*> g_explorer{nullptr};
std::atomic<zel_XExplorerSys*> g_explorerSettings{nullptr};

std::atomic<ConnectionServices*> g_connectionServices{nullptr};
std::atomic<owu_ConnectionManager*> g_connectionManager{nullptr};
std::atomic<owu_MLController*> g_centreLineController{nullptr};
std::atomic<owu_PlantAreaContext*> g_plantAreaContext{nullptr};
std::atomic<int32_t> g_connectSuppress{0};
std::atomic<int32_t> g_graphicUpdateMode{0};
std::atomic<int32_t> g_copyGraphicsMode{0};
std::atomic<int32_t> g_operationMode{0};
std::atomic<int32_t> g_popupPending{0};
std::atomic<int32_t> g_linkMode{0};
std::atomic<int32_t> g_flowSymbolsOff{0};
// Signal lines show no flow symbols unless the CAD side asks for them.
std::atomic<int32_t> g_signalFlowSymbolsOff{1};
std::atomic<bool> g_graphicRefreshOnChange{false};
std::atomic<int32_t> g_copyEntitiesWithObjects{1};
std::atomic<int32_t> g_subObjectCopy{1};

zel_UcString& hostCommandValue()
{
    static zel_UcString command;
    return command;
}

}  // namespace

ow_UtilityContext& ow_UtilityContext::instance()
{
    static ow_UtilityContext* context = new ow_UtilityContext();
    return *context;
}

zel_XCadEvent* ow_UtilityContext::cadApplication() const
{
    return g_cadApplication.load();
}
void ow_UtilityContext::setCadApplication(zel_XCadEvent* application)
{
    g_cadApplication.store(application);
}
CadGraphicsInterface* ow_UtilityContext::cadGraphicsInterface() const
{
    return g_cadGraphics.load();
}
void ow_UtilityContext::setCadGraphicsInterface(CadGraphicsInterface* graphics)
{
    g_cadGraphics.store(graphics);
}
CadEntityInterface* ow_UtilityContext::cadEntityInterface() const
{
    return g_cadEntities.load();
}
void ow_UtilityContext::setCadEntityInterface(CadEntityInterface* entities)
{
    g_cadEntities.store(entities);
}
CadConnectionInterface* ow_UtilityContext::cadConnectionInterface() const
{
    return g_cadConnections.load();
}
void ow_UtilityContext::setCadConnectionInterface(CadConnectionInterface* connections)
{
    g_cadConnections.store(connections);
}
CadGeometryInterface* ow_UtilityContext::cadGeometryInterface() const
{
    return g_cadGeometry.load();
}
void ow_UtilityContext::setCadGeometryInterface(CadGeometryInterface* geometry)
{
    g_cadGeometry.store(geometry);
}
int32_t ow_UtilityContext::copyEntitiesWithObjects() const
{
    return g_copyEntitiesWithObjects.load();
}
int32_t ow_UtilityContext::setCopyEntitiesWithObjects(int32_t value)
{
    return g_copyEntitiesWithObjects.exchange(value);
}
CadUcsInterface* ow_UtilityContext::ucsInterface() const
{
    return g_ucs.load();
}
void ow_UtilityContext::setUcsInterface(CadUcsInterface* ucs)
{
    g_ucs.store(ucs);
}
CadExplorerInterface* ow_UtilityContext::explorerInterface() const
{
    return g_explorer.load();
}
void ow_UtilityContext::setExplorerInterface(CadExplorerInterface* explorer)
{
    g_explorer.store(explorer);
}
ConnectionServices* ow_UtilityContext::connectionServices() const
{
    return g_connectionServices.load();
}
owu_ConnectionManager* ow_UtilityContext::connectionManager() const
{
    return g_connectionManager.load();
}
void ow_UtilityContext::setConnectionManager(owu_ConnectionManager* manager)
{
    g_connectionManager.store(manager);
}
void ow_UtilityContext::setConnectionServices(ConnectionServices* services)
{
    g_connectionServices.store(services);
}

int32_t ow_UtilityContext::connectSuppress() const
{
    return g_connectSuppress.load();
}
void ow_UtilityContext::setConnectSuppress(int32_t value)
{
    g_connectSuppress.store(value);
}
int32_t ow_UtilityContext::graphicUpdateMode() const
{
    return g_graphicUpdateMode.load();
}
int32_t ow_UtilityContext::exchangeGraphicUpdateMode(int32_t mode)
{
    return g_graphicUpdateMode.exchange(mode);
}
int32_t ow_UtilityContext::copyGraphicsMode() const
{
    return g_copyGraphicsMode.load();
}
void ow_UtilityContext::setCopyGraphicsMode(int32_t mode)
{
    g_copyGraphicsMode.store(mode);
}
int32_t ow_UtilityContext::isSubObjectCopyEnabled() const
{
    return g_subObjectCopy.load();
}
int32_t ow_UtilityContext::setSubObjectCopyEnabled(int32_t value)
{
    return g_subObjectCopy.exchange(value);
}
int32_t ow_UtilityContext::operationMode() const
{
    return g_operationMode.load();
}
void ow_UtilityContext::setOperationMode(int32_t mode)
{
    g_operationMode.store(mode);
}
int32_t ow_UtilityContext::popupPending() const
{
    return g_popupPending.load();
}
void ow_UtilityContext::setPopupPending(int32_t value)
{
    g_popupPending.store(value);
}
int32_t ow_UtilityContext::linkMode() const
{
    return g_linkMode.load();
}
void ow_UtilityContext::setLinkMode(int32_t value)
{
    g_linkMode.store(value);
}
const zel_UcString& ow_UtilityContext::hostCommand() const
{
    return hostCommandValue();
}
void ow_UtilityContext::setHostCommand(const zel_UcString& command)
{
    hostCommandValue() = command;
}

int32_t ow_UtilityContext::flowSymbolsOff() const
{
    return g_flowSymbolsOff.load();
}
int32_t ow_UtilityContext::setFlowSymbolsOff(int32_t value)
{
    g_flowSymbolsOff.store(value);
    return value;
}
int32_t ow_UtilityContext::signalFlowSymbolsOff() const
{
    return g_signalFlowSymbolsOff.load();
}
int32_t ow_UtilityContext::setSignalFlowSymbolsOff(int32_t value)
{
    g_signalFlowSymbolsOff.store(value);
    return value;
}
bool ow_UtilityContext::graphicRefreshOnChange() const
{
    return g_graphicRefreshOnChange.load();
}
bool ow_UtilityContext::setGraphicRefreshOnChange(bool on)
{
    g_graphicRefreshOnChange.store(on);
    return on;
}

// The utility singletons belong to the plant utilities (the connection-point
// utility is defined with the object model; the piping connection manager is
// installed by the plant utilities' start-up; centre-line overlays) and the
// schematic layer (graphic keys); until those layers exist the registry has
// none of them to hand out. The cross-reference records and markers and the
// area manager are defined with their own classes.
owu_MLController* ow_UtilityContext::centreLineController() const
{
    return g_centreLineController.load();
}
void ow_UtilityContext::setCentreLineController(owu_MLController* controller)
{
    g_centreLineController.store(controller);
}

owu_PlantAreaContext* ow_UtilityContext::plantAreaContext() const
{
    return g_plantAreaContext.load();
}
void ow_UtilityContext::setPlantAreaContext(owu_PlantAreaContext* context)
{
    g_plantAreaContext.store(context);
}

// entryCollection is defined with the graphic keys in the object model (zel_ObjectWithGraphicEntries.cpp).
// graphicRefreshList is defined with the CAD event interface's bodies (zel_XCadEventServices.cpp).
// updatedObjects is defined there too.

zel_XExplorerSys* ow_UtilityContext::explorerSettings() const
{
    return g_explorerSettings.load();
}
void ow_UtilityContext::setExplorerSettings(zel_XExplorerSys* settings)
{
    g_explorerSettings.store(settings);
}
