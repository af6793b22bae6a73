#pragma once
// The application-wide registry: every layer reaches the current project, its
// cached settings and the application's singletons through it. The context is
// created by the first call of instance() and lives until the process ends.
//
// The caches of the current project's settings (language, update mode,
// counter mode, unit system) are emptied by every setCurrentProject and
// refilled on their next read. Pointers handed to the setters are owned by
// whoever sets them; the context never deletes them.
//
// No operation locks, except the registration of the error manager (see
// zel_ReportScope): the current project is set and read by one thread at a
// time (the user-interface thread, or the benchmark worker while it runs).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

class vc_String;
class vc_TokenString;
class zel_String;
class zel_UcString;
class zel_Property;
class zel_PropertyObject;
class zel_ErrorManager;
class zel_CalculationManager;
class ow_UndoStepper;
class zel_ClipBoardManager;
class zel_CadDrawing;
class zel_ObjectManager;
class ow_KernelState;
class ow_ObjectManipulator;
class ow_ListFromFile;
class ow_DependencyTable;
class ow_LinkDependencyTable;
class ow_NamedContainer;
class OwDynPropManager;
class OwHyperlinkManager;
class VirtualCmdSystem;
struct ow_ConfigSetEntry;
class zel_DrawingListener;
class zel_EventListener;
class zel_XObjectGraphic;
template <class T>
class vc_Collection;

class ow_GlobalContext {
public:
    using NormNameMap = std::map<int32_t, zel_UcString>;
    using UcStringMap = std::map<zel_UcString, zel_UcString>;

    static ow_GlobalContext& instance();

    ow_GlobalContext(const ow_GlobalContext&) = delete;
    ow_GlobalContext& operator=(const ow_GlobalContext&) = delete;

    // Replaces the current project and empties the caches of its settings.
    // With notify, a changed project also empties the change-order number and
    // is handed to the user manager. Returns what the update manager's
    // projectOpened answers for a non-null project, else 0.
    int32_t setCurrentProject(zel_PropertyObject* project, bool notify);
    // Replaces the current project without telling anyone (no update manager,
    // no check manager, no rights) and empties the caches of its settings:
    // for taking a project away for a while, or making another one current
    // while objects are copied into it, and putting the former one back.
    void storeCurrentProject(zel_PropertyObject* project);
    zel_PropertyObject* currentProject() const { return m_currentProject; }

    // Settings of the current project, each read at most once per project.
    vc_String language();  // else the environment's language
    void setLanguage(const vc_String& language);
    bool isUpdateMode();
    void setUpdateMode(bool on);
    vc_String counterMode();
    void setCounterMode(const vc_String& mode);
    int32_t unitSystem();
    bool isImperial() const { return m_imperial; }
    void updateImperial();

    // Names of drawing norms beyond the built-in ten.
    void normName(int32_t number, zel_UcString& name) const;     // unchanged when unknown
    int32_t normNumber(const zel_UcString& name) const;          // -1 when unknown
    void addNormName(int32_t number, const zel_UcString& name);  // a known number keeps its name
    void copyNormNames(NormNameMap& target) const;

    // Windows accounts of the users, keyed by the user's uid.
    void userWindowsId(const zel_UcString& uid, zel_UcString& windowsId);
    void setUserWindowsId(const zel_UcString& uid, const zel_UcString& windowsId);
    void userUidOfWindowsId(zel_UcString& uid, const zel_UcString& windowsId);
    void copyUserWindowsIds(UcStringMap& target) const;

    // The display unit of a stored unit, from UnitsMapping.cfg; the unit
    // itself when the file does not list it.
    void mapUnit(const zel_UcString& unit, zel_UcString& mapped);

    // Marks unsaved changes in the kernel state.
    void markDataChanged();

    VirtualCmdSystem* cmdSystem() const { return m_cmdSystem; }
    void setCmdSystem(VirtualCmdSystem* system) { m_cmdSystem = system; }

    // Plain memory of the C run time (the database layer hands it on as the
    // allocator of the lists the binding returns).
    static void* allocate(std::size_t size);
    // Deletes the current update manager. Nothing calls it.
    void releaseServices();

    // Property services, carried out by the object model.
    // The value's definition becomes read-only text; a value without a
    // display format gets one ("<name>_<type>", sheet "PGR_GENERAL") in the
    // definition database.
    void ensurePropertyFormat(zel_Property* value);
    // The object's "P_uid" becomes a new GUID in registry form.
    void assignNewUid(zel_PropertyObject* object);
    // The object's "P_uid"; made from the object's name when it has none.
    void uidOf(zel_PropertyObject* object, vc_String& text);
    // Adds the language variant "<base>@<language>" of a property to the
    // object; false when the object, the current project, the base property,
    // its definition or its display format is missing.
    bool addLanguageVariant(zel_PropertyObject* object, const vc_TokenString& name);
    // Updates the value's definition and display format from a catalogue line.
    void defineProperty(zel_Property* value, const vc_TokenString& line, bool steps);
    // The configuration sets that can be added: entries is emptied (its
    // entries deleted) and gets one new entry for each set file of an active
    // module (the ".cons" files of the global configuration's "ConfigSets"
    // folder, read through the command system), in the order of module, sub
    // type and name; an empty filter takes every module or sub type, and with
    // compare the sets the current project holds already are left out.
    void listConfigSets(vc_Collection<ow_ConfigSetEntry>& entries, bool compare, const vc_String& module,
                        const vc_String& subType);

    // Application-wide objects. The dynamic property manager and the value
    // lists from files belong to the object model, which installs them at
    // start-up; null before.
    OwDynPropManager* dynPropManager() const;
    void setDynPropManager(OwDynPropManager* manager) { m_dynPropManager = manager; }
    OwHyperlinkManager* hyperlinkManager() const;
    ow_ListFromFile* listFromFile() const;
    void setListFromFile(ow_ListFromFile* lists) { m_listFromFile = lists; }
    // The object model's evaluator of calculated properties; null before
    // the model is started.
    zel_CalculationManager* calculationManager() const;
    void setCalculationManager(zel_CalculationManager* manager) { m_calculationManager = manager; }
    // The application-wide savepoint stepper of the managers layer, which
    // installs it at start-up; null before.
    ow_UndoStepper* undoStepper() const { return m_undoStepper; }
    void setUndoStepper(ow_UndoStepper* stepper) { m_undoStepper = stepper; }
    // The process's recorder of what drawing commands do to CAD-side
    // objects; registered by the object operations at start-up.
    ow_ObjectManipulator* objectManipulator() const { return m_objectManipulator; }
    void setObjectManipulator(ow_ObjectManipulator* manipulator) { m_objectManipulator = manipulator; }
    // Services of the object operations that the CAD-side objects below them
    // ask for. The managers layer installs each where it defines it; until
    // then (and while no manipulator is registered) the calls do nothing and
    // answer 0, as they would without a CAD host. The hooks are installed
    // before main, so they live outside the context: making the context then
    // would read the environment before a program has set it up.
    using GraphicToUpdateHook = void (*)(ow_ObjectManipulator& manipulator, zel_XObjectGraphic* graphic);
    using GraphicAreasHook = int (*)(zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int flag);
    static void setGraphicToUpdateHook(GraphicToUpdateHook hook) { s_graphicToUpdateHook = hook; }
    static void setGraphicAreasHook(GraphicAreasHook hook) { s_graphicAreasHook = hook; }
    static GraphicAreasHook graphicAreasHook() { return s_graphicAreasHook; }
    // Hands the graphic to the registered manipulator, whose connection update
    // brings it up to date.
    void addGraphicToUpdate(zel_XObjectGraphic* graphic) const
    {
        if (s_graphicToUpdateHook && m_objectManipulator && graphic)
            s_graphicToUpdateHook(*m_objectManipulator, graphic);
    }
    // Re-evaluates on the drawing the area assignment of the objects the
    // graphic shows; the area manager's answer, 0 without one.
    int updateGraphicAreas(zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int flag) const
    {
        return s_graphicAreasHook ? s_graphicAreasHook(drawing, graphic, flag) : 0;
    }
    ow_KernelState& kernelState() const;
    const zel_UcString& changeOrderNumber() const;
    void setChangeOrderNumber(const zel_UcString& number);
    const zel_String& emptyString() const;
    const zel_UcString& emptyUcString() const;
    const vc_String& emptyVcString() const;
    const zel_String& applicationName() const;  // "notdefined" until set
    void setApplicationName(const zel_String& name);

    // Pointers registered by the layers that own them.
    zel_ClipBoardManager* clipBoardManager() const { return m_clipBoardManager; }
    void setClipBoardManager(zel_ClipBoardManager* manager) { m_clipBoardManager = manager; }
    zel_DrawingListener* drawingListener() const { return m_drawingListener; }
    void setDrawingListener(zel_DrawingListener* listener) { m_drawingListener = listener; }
    zel_ErrorManager* errorManager() const;
    // Takes the registration lock of zel_ReportScope, so a report in progress
    // finishes with the manager it started with.
    void setErrorManager(zel_ErrorManager* manager);
    zel_CadDrawing* currentDrawing() const { return m_currentDrawing; }
    void setCurrentDrawing(zel_CadDrawing* drawing) { m_currentDrawing = drawing; }
    zel_ObjectManager* objectManager() const { return m_objectManager; }
    void setObjectManager(zel_ObjectManager* manager) { m_objectManager = manager; }
    ow_DependencyTable* connectDependencies() const { return m_connectDependencies; }
    void setConnectDependencies(ow_DependencyTable* table) { m_connectDependencies = table; }
    ow_DependencyTable* linkDependencies() const { return m_linkDependencies; }
    void setLinkDependencies(ow_DependencyTable* table) { m_linkDependencies = table; }
    ow_DependencyTable* assignDependencies() const { return m_assignDependencies; }
    void setAssignDependencies(ow_DependencyTable* table) { m_assignDependencies = table; }
    // The object manager's cardinalities of links by dependent and major type,
    // built by it on first use; the object manager deletes it when it drops it.
    ow_LinkDependencyTable* linkDependencyTable() const { return m_linkDependencyTable; }
    void setLinkDependencyTable(ow_LinkDependencyTable* table) { m_linkDependencyTable = table; }
    zel_EventListener* eventListener() const { return m_eventListener; }
    void setEventListener(zel_EventListener* listener) { m_eventListener = listener; }
    // Set once: a container is stored only while none is; null clears.
    ow_NamedContainer* pasteContainer() const { return m_pasteContainer; }
    void setPasteContainer(ow_NamedContainer* container);
    // The container in which copies are registered: the paste container
    // while one is registered (the paste and check-in commands), else null.
    // Every property object copied meanwhile is filed in it, and every
    // property object destroyed meanwhile leaves it.
    ow_NamedContainer* currentContainer() const { return m_pasteContainer; }
    // The containers' own operations do the filing; they live above this
    // layer, which installs them before main. Without them, or without a
    // current container, the calls do nothing.
    using ContainerHook = void (*)(ow_NamedContainer* container, zel_PropertyObject* object);
    static void setContainerHooks(ContainerHook file, ContainerHook takeOut)
    {
        s_fileInContainer = file;
        s_takeOutOfContainer = takeOut;
    }
    // The copy goes into the current container.
    void fileInCurrentContainer(zel_PropertyObject* copy) const
    {
        if (s_fileInContainer && m_pasteContainer && copy)
            s_fileInContainer(m_pasteContainer, copy);
    }
    // The object leaves the current container (it is being destroyed).
    void takeOutOfCurrentContainer(zel_PropertyObject* object) const
    {
        if (s_takeOutOfContainer && m_pasteContainer && object)
            s_takeOutOfContainer(m_pasteContainer, object);
    }
    ow_NamedContainer* reportContainer() const { return m_reportContainer; }
    void setReportContainer(ow_NamedContainer* container);

    // Passed through to the user manager.
    const zel_UcString& currentUserName() const;
    const wchar_t* currentUserUid() const;
    vc_TokenString& selectorTokens() const;
    void rightLists(vc_Collection<vc_String>*& names, vc_Collection<vc_String>*& values) const;

private:
    ow_GlobalContext();
    ~ow_GlobalContext();
    void clearSettingCaches();

    struct Data;
    std::unique_ptr<Data> m_data;  // the texts and maps

    int32_t m_updateMode = -1;  // -1 not yet read, 0 off, 1 on
    int32_t m_unitSystem = -1;  // -1 not yet read
    bool m_languageKnown = false;
    bool m_counterModeKnown = false;
    bool m_imperial = false;
    VirtualCmdSystem* m_cmdSystem = nullptr;
    zel_PropertyObject* m_currentProject = nullptr;
    zel_ClipBoardManager* m_clipBoardManager = nullptr;
    ow_ObjectManipulator* m_objectManipulator = nullptr;
    static inline GraphicToUpdateHook s_graphicToUpdateHook = nullptr;
    static inline GraphicAreasHook s_graphicAreasHook = nullptr;
    static inline ContainerHook s_fileInContainer = nullptr;
    static inline ContainerHook s_takeOutOfContainer = nullptr;
    zel_DrawingListener* m_drawingListener = nullptr;
    zel_CadDrawing* m_currentDrawing = nullptr;
    zel_ObjectManager* m_objectManager = nullptr;
    ow_DependencyTable* m_connectDependencies = nullptr;
    ow_DependencyTable* m_linkDependencies = nullptr;
    ow_DependencyTable* m_assignDependencies = nullptr;
    ow_LinkDependencyTable* m_linkDependencyTable = nullptr;
    zel_EventListener* m_eventListener = nullptr;
    ow_NamedContainer* m_pasteContainer = nullptr;
    ow_NamedContainer* m_reportContainer = nullptr;
    OwDynPropManager* m_dynPropManager = nullptr;
    ow_ListFromFile* m_listFromFile = nullptr;
    zel_CalculationManager* m_calculationManager = nullptr;
    ow_UndoStepper* m_undoStepper = nullptr;

    // ===== the drawing a project selection opens =====
public:
    // The LOID text and the database name of the drawing that the project
    // database selection opened last (empty before and after a choice
    // without a drawing).
    const char* drawingLoidText() const;
    void setDrawingLoidText(const char* text);
    const wchar_t* drawingDatabaseName() const;
    void setDrawingDatabaseName(const wchar_t* name);
};

// Makes a project current for a scope without telling anyone
// (storeCurrentProject), so that what the objects worked on there read from
// the current project (sub-objects taken into a recalculation, the
// project's settings) is theirs; the former project comes back when the
// scope ends, however it ends.
class ow_QuietProjectSwitch {
public:
    explicit ow_QuietProjectSwitch(zel_PropertyObject* to) : m_former(ow_GlobalContext::instance().currentProject())
    {
        ow_GlobalContext::instance().storeCurrentProject(to);
    }
    ~ow_QuietProjectSwitch() { ow_GlobalContext::instance().storeCurrentProject(m_former); }
    ow_QuietProjectSwitch(const ow_QuietProjectSwitch&) = delete;
    ow_QuietProjectSwitch& operator=(const ow_QuietProjectSwitch&) = delete;

private:
    zel_PropertyObject* m_former;
};
