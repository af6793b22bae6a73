#pragma once
// The second application-wide registry: the interfaces of an attached CAD host,
// a handful of mode values and the utility singletons of connections, piping
// connections, centre-line overlays, cross references and graphic keys.
//
// The registry has no state of its own: every accessor reads or writes a
// module-level object or value. Without a CAD host (as in the benchmark)
// every host interface is null and callers take their no-host path. No
// operation locks.

#include <cstdint>

class vc_String;
class zel_UcString;
class zel_XCadEvent;
class CadEntityInterface;
class CadConnectionInterface;
class CadGeometryInterface;
class CadGraphicsInterface;
class CadUcsInterface;
class CadExplorerInterface;
class ConnectionPointUtil;
class ConnectionServices;
class ow_AutoConnector;
class owu_ConnectionManager;
class owu_MLController;
class owu_AreaManager;
class owu_PlantAreaContext;
class vskr_XRefList;
class vskr_XRefMarkerList;
class zel_GraphicKey;
class zel_PropertyObject;
class zel_XExplorerSys;
template <class T>
class vc_Collection;

class ow_UtilityContext {
public:
    static ow_UtilityContext& instance();

    ow_UtilityContext(const ow_UtilityContext&) = delete;
    ow_UtilityContext& operator=(const ow_UtilityContext&) = delete;

    // Host interfaces, owned by whoever installs them; null without a host.
    zel_XCadEvent* cadApplication() const;
    void setCadApplication(zel_XCadEvent* application);
    CadGraphicsInterface* cadGraphicsInterface() const;
    void setCadGraphicsInterface(CadGraphicsInterface* graphics);
    CadEntityInterface* cadEntityInterface() const;
    void setCadEntityInterface(CadEntityInterface* entities);
    CadConnectionInterface* cadConnectionInterface() const;
    void setCadConnectionInterface(CadConnectionInterface* connections);
    CadGeometryInterface* cadGeometryInterface() const;
    void setCadGeometryInterface(CadGeometryInterface* geometry);
    CadUcsInterface* ucsInterface() const;
    void setUcsInterface(CadUcsInterface* ucs);
    CadExplorerInterface* explorerInterface() const;
    void setExplorerInterface(CadExplorerInterface* explorer);
    // The connection upkeep the object model and the managers ask for; the plant utilities' start-up
    // installs it, and without it (a program that starts only the lower layers) it is null.
    ConnectionServices* connectionServices() const;
    void setConnectionServices(ConnectionServices* services);

    // Mode values. Callers that change one for an operation restore it afterwards.
    int32_t connectSuppress() const;
    void setConnectSuppress(int32_t value);
    int32_t graphicUpdateMode() const;
    int32_t exchangeGraphicUpdateMode(int32_t mode);  // returns the replaced value
    int32_t copyGraphicsMode() const;
    void setCopyGraphicsMode(int32_t mode);
    int32_t operationMode() const;
    void setOperationMode(int32_t mode);
    int32_t popupPending() const;
    void setPopupPending(int32_t value);
    const zel_UcString& hostCommand() const;
    void setHostCommand(const zel_UcString& command);
    // The default of a connection line that has no "FLOWSYM" yet. A line of
    // a signal object ("ZEL-SIGL") shows no flow symbols while
    // signalFlowSymbolsOff is 1 (1 at start); any other line shows none while
    // flowSymbolsOff is not 0 (0 at start). Only the CAD side changes them.
    int32_t flowSymbolsOff() const;
    int32_t setFlowSymbolsOff(int32_t value);  // returns the stored value
    int32_t signalFlowSymbolsOff() const;
    int32_t setSignalFlowSymbolsOff(int32_t value);  // returns the stored value
    // While not 0 (1 at start) and the entity interface is attached, a copy
    // of a CAD-side object copies its entities through the host instead of
    // taking over the handle texts. Callers that create the entities of a
    // copy themselves set 0 around the copy and restore the former value.
    int32_t copyEntitiesWithObjects() const;
    int32_t setCopyEntitiesWithObjects(int32_t value);  // returns the former value
    // While on (1 at start) the relinking of a copied object graphic copies the property texts of its
    // source that have no copy yet; the object manipulator's reset-creator copy turns it off around its
    // relinking (the host copied the texts it meant to).
    int32_t isSubObjectCopyEnabled() const;
    int32_t setSubObjectCopyEnabled(int32_t value);  // returns the former value
    bool graphicRefreshOnChange() const;
    bool setGraphicRefreshOnChange(bool on);  // returns the stored value
    // The link flag (0 at start): while not 0 the popup of a plant object
    // offers to copy the link of one of its parents.
    int32_t linkMode() const;
    void setLinkMode(int32_t value);

    // Utility singletons of the plant utilities and the schematic layer. The
    // cross-reference records, the cross-reference markers and the area
    // manager are defined with the layers that own them (vskr_XRefData.cpp,
    // vskr_XRefMarkerList.cpp, owu_AreaManager.cpp); the connection-point
    // utility with the plant utilities (ow_PlantServices.cpp), so only the
    // layers above the managers may call connectUtility.
    ConnectionPointUtil* connectUtility() const;
    // The piping connection manager, installed when the plant utilities start (null before).
    owu_ConnectionManager* connectionManager() const;
    void setConnectionManager(owu_ConnectionManager* manager);
    // The centre-line overlay controller, installed when the plant utilities start (null before).
    owu_MLController* centreLineController() const;
    void setCentreLineController(owu_MLController* controller);
    // The plant, area and cabinet lists of the electrical utilities: one for the program, made when the plant
    // utilities start and kept until exit (null before).
    owu_PlantAreaContext* plantAreaContext() const;
    void setPlantAreaContext(owu_PlantAreaContext* context);
    vskr_XRefList* crossRefRecords() const;
    vskr_XRefMarkerList* crossRefMarkers() const;
    owu_AreaManager* assignAreaService() const;
    // The automatic connector of free connection markers (ow_AutoConnector.cpp).
    ow_AutoConnector* autoConnector() const;
    vc_Collection<zel_GraphicKey>* entryCollection() const;
    // The objects and graphics whose drawing update is pending (the change
    // handler of the CAD event interface fills it).
    vc_Collection<zel_PropertyObject>* graphicRefreshList() const;

    // ===== explorer settings and highlighting =====
    // The settings object of the drawing explorer, registered by the explorer
    // when it attaches (null while none is); the registry does not own it.
    zel_XExplorerSys* explorerSettings() const;
    void setExplorerSettings(zel_XExplorerSys* settings);

    // ===== graphics update =====
    // The objects whose graphics the graphics update brought up to date, each
    // once, in the order of their update (program-wide, never destroyed; the
    // objects are not owned).
    vc_Collection<zel_PropertyObject>* updatedObjects() const;

private:
    ow_UtilityContext() = default;
};
