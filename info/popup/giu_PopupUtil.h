#pragma once
// giu_PopupUtil: fills the context menu of a persistent object, of a
// selection of objects or of the empty space of a window, and is the client
// on which every command of that menu runs. The build decides the object's
// kind, lets the information object responsible for the kind add its own
// entries, and adds sections of its own around them, each decided by the
// object's type code, the configuration switches, the user's rights and the
// session state.
//
// Every entry it makes is enabled by a rule that is asked twice: when the
// menu is built (a refused entry is greyed) and again when the entry is
// chosen (a refused command does not run).
//
// The sources: giu_PopupUtil.cpp (kinds, the build, CAD entries),
// giu_PopupUtil_sections.cpp (the object sections); the commands behind the
// entries are members too.

#include "kit.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class VMenu;
class VMenuItem;
class VObject;
class VPopupMenu;
class VWindow;
class giu_PopupUtil;
class ow_DbNetwork;
class ow_Document;
class ow_GlobalElements;
class zel_InfoObject;
class zel_PersistentObject;
class zel_PropertyObject;
class zel_TreeView;
class zel_WorldObject;

// The visibility dialog the main view gives (zel_InfoManager::
// setVisibilityDialog, the handle stays the view's): it is handed the tree
// view the popup came from, the object and the network entry whose project
// the command opened (or null), and does the rest of the command, closing
// that entry too. The util asking is passed along: a dialog may run the
// util's own chooser (chooseVisibility).
class giu_VisibilityDialog {
public:
    virtual ~giu_VisibilityDialog() = default;
    virtual void show(giu_PopupUtil& util, zel_TreeView* source, zel_PropertyObject* target, ow_DbNetwork* entry) = 0;
};

class giu_PopupUtil : public VDialog {
    V_CLASS(giu_PopupUtil)
public:
    // The object kinds of a popup.
    enum Kind : uint32_t {
        Other = 0,
        NetworkEntry = 1,
        WasteBasket = 2,
        DeletePool = 3,
        RootProject = 4,
        Project = 5,
        CadDrawing = 6,
        WorldObject = 7,
        PropertyLine = 8,
    };
    // The kinds of source window.
    enum Source : uint32_t { NoWindow = 0, TreeView = 2, TableView = 3 };

    giu_PopupUtil();
    ~giu_PopupUtil() override;

    // The popup of the windows that have no information manager of their
    // own (the popup dialog passes mode 2): the object's entries from the
    // process's util, then the menu description files.
    static void buildMenu(VWindow* window, VPopupMenu* menu, zel_PropertyObject* object, int mode);
    // The process's util, as the information manager keeps one.
    static giu_PopupUtil& shared();
    // The reshaping step of the object popups: after a window has built a
    // popup in full, the site's menu description files hide, show, gather
    // and sort its entries. object is the object the menu is for (null for
    // the empty-space menu); positionMode that of the caller: 0 the tree
    // view's right-button menu, 1 the tree view's tree menu and the table
    // view's popup, 2 the popup dialog; applicationName the application the
    // lines are looked up for (null: the running application).
    static void applyMenuDescription(VMenu* menu, zel_PropertyObject* object, int positionMode,
                                     const wchar_t* applicationName = nullptr);
    // A window that adds its own entries around the object's (the ones this
    // builder put at the positions [from, to) of its menu) keeps each entry
    // once: an object entry whose label one of the window's own entries
    // has (first level, separators aside) is taken out, the window's stays.
    static void dropRepeatedEntries(VMenu& menu, std::size_t from, std::size_t to);

    // One object (null: the empty space of the window).
    void fillPopupMenu(VObject* window, int x, int y, VMenu* menu, zel_PropertyObject* object);
    // A selection; the first object decides the kind.
    void fillPopupMenuList(VObject* window, int x, int y, VMenu* menu, vc_Collection<zel_PropertyObject> objects,
                           bool several);
    void buildPopupMenu(VObject* window, int x, int y, VMenu* menu, zel_PropertyObject* object);

    void setSourceTreeView(zel_TreeView* view) { m_sourceTreeView = view; }
    // The system's own chooser of who may see the target: its access list
    // chosen among the candidates, then the question about its sub objects;
    // ends the busy phase and closes entry (may be null) on every path.
    void chooseVisibility(zel_PropertyObject* target, ow_DbNetwork* entry);
    void setSourceDatum(int32_t datum) { m_sourceDatum = datum; }
    int32_t sourceDatum() const { return m_sourceDatum; }
    uint32_t getObjectKind() const { return m_objectKind; }
    uint32_t getSourceKind() const { return m_sourceKind; }
    int32_t infoState() const { return m_infoState; }
    bool isSeveralObjects() const { return m_severalObjects; }
    zel_PropertyObject* currentObject() const { return m_currentObject; }
    const vc_Collection<zel_PropertyObject>& selection() const { return m_selection; }
    // The information object of the last build; the util owns it until the
    // next build.
    zel_InfoObject* infoObject() const { return m_infoObject; }
    const std::vector<vc_String>& addObjectEntries() const { return m_addObjectEntries; }

    void setObject(zel_PropertyObject* object);
    void setWindow(VObject* window);

    // Opens the object a network entry stands for (with the wait cursor);
    // null for a null entry or when it cannot be opened.
    static zel_PropertyObject* openNetworkObject(ow_DbNetwork* entry);
    static void closeNetworkObject(ow_DbNetwork* entry);
    // The value text converted from unit into target (its own unit when
    // target is empty), formatted with "%f"; empty when that fails.
    static void convertValue(vc_String& value, const vc_String& unit, const vc_String& target);

    // ===== sections =====
    void addEditEntry(VObject* window, VMenu* menu, zel_PropertyObject* object);
    void addAddObjectMenu(VObject* window, VMenu* menu, zel_PropertyObject* object);
    void addActivityEntries(VObject* window, VMenu* menu, zel_PropertyObject* object);
    void addPropertyEntries(VObject* window, VMenu* menu, zel_PropertyObject* object);
    void addRootProjectEntries(VObject* window, VMenu* menu, zel_PropertyObject* object);
    void addWasteBasketEntries(VObject* window, VMenu* menu, zel_PropertyObject* object);
    void addDeletePoolEntries(VObject* window, VMenu* menu, zel_PropertyObject* object);
    void addProjectUserEntries(VObject* window, VMenu* menu, zel_PropertyObject* object);
    void addWorkflowMenu(VObject* window, VMenu* menu, zel_PropertyObject* object);
    void addPlantEntries(VObject* window, VMenu* menu, zel_PropertyObject* object);
    void addDocumentFileEntries(VObject* window, VMenu* menu, zel_PropertyObject* object);

    bool isCrossReference() const;
    // The one directly connected object of the same type; null otherwise.
    zel_WorldObject* findTargetObject() const;
    // Whether a pipeline has layouts: its own object graphics, or layout
    // graphics of its pipes.
    static bool hasLayoutGraphics(zel_PropertyObject* object);

    // ===== commands =====
    void onEdit(VMenuItem& item);
    void onAddObject(VMenuItem& item);
    void onEditProperty(VMenuItem& item);
    void onViewProperty(VMenuItem& item);
    void onEditOnlyObjectProperty(VMenuItem& item);
    void onClearAndUnlockProperty(VMenuItem& item);
    void onSetToDefaultValue(VMenuItem& item);
    void onAddProject(VMenuItem& item);
    void onSearchObjects(VMenuItem& item);
    void onEmptyTrash(VMenuItem& item);
    void onRecover(VMenuItem& item);
    void onViewUserRights(VMenuItem& item);
    void onChangeStandards(VMenuItem& item);
    void onOpenLayouts(VMenuItem& item);
    void onExportTank(VMenuItem& item);
    void onExportToToe(VMenuItem& item);
    void onStartWaySearch(VMenuItem& item);
    void onUpdateWay(VMenuItem& item);
    void onAddProperty(VMenuItem& item);
    void onSetVisibility(VMenuItem& item);
    void onSetAccess(VMenuItem& item);
    void onSetTransparency(VMenuItem& item);
    void onHighlightTarget(VMenuItem& item);
    // The tree view's show-properties submenu for the object, its commands
    // on this util: the files of the environment, the one in use checked.
    void addShowPropertiesMenu(zel_TreeView* view, VMenu* menu, zel_PersistentObject* object);
    void onSelectShowProperties(VMenuItem& item);
    void onEditShowProperties(VMenuItem& item);
    void onSaveShowProperties(VMenuItem& item);
    void onDeleteShowProperties(VMenuItem& item);

    // ===== workflow (giu_PopupUtil_workflow.cpp) =====
    void onCheckRevision(VMenuItem& item);
    void onSetRevision(VMenuItem& item);
    void onCheckStatus(VMenuItem& item);
    void onProjectRevision(VMenuItem& item);
    void onSetProjectState(VMenuItem& item);
    void onResetStatusFields(VMenuItem& item);
    void onSetDocumentState(VMenuItem& item);
    void onSetDocumentIssued(VMenuItem& item);
    // The document marks: user and date of the check, standard check or
    // approval.
    void onCheckDocument(VMenuItem& item);
    void onStdCheckDocument(VMenuItem& item);
    void onApproveDocument(VMenuItem& item);
    // Kind 1 the issue fields, 2 the state fields; others write nothing.
    void setStateFields(int kind, const vc_String& value, const vc_String& user, const vc_String& date);
    // The pipeline an isometric drawing belongs to, while the current
    // project locks pipelines ("ISOSYS-LOCKPL" 1); null otherwise.
    static zel_PropertyObject* findIsoPipeline(zel_PropertyObject* document);
    // A pipeline's isometric drawing; null when it has none.
    static zel_PropertyObject* findIsoDrawing(zel_PropertyObject* pipeline);
    static void setLayerLock3D(zel_PropertyObject* pipeline, bool lock);
    const std::vector<vc_String>& stateValues() const { return m_stateValues; }
    const std::vector<vc_String>& issuedValues() const { return m_issuedValues; }

    // ===== document files (giu_PopupUtil_documents.cpp) =====
    void onWriteFile(VMenuItem& item);
    void onWriteFileReadOnly(VMenuItem& item);
    void onCancelWriteFile(VMenuItem& item);
    void onReadFile(VMenuItem& item);
    void onCancelReadFile(VMenuItem& item);
    void onPurgeDocuments(VMenuItem& item);
    void onRenameDocument(VMenuItem& item);
    void onRedlineDocument(VMenuItem& item);
    // The documents of the current object (a network entry's: of the object
    // it opens), each once.
    void collectDocuments(vc_Collection<ow_Document>& documents);

    // ===== activities and undo (giu_PopupUtil_activities.cpp) =====
    void onSelectActivity(VMenuItem& item);
    void onSaveActivity(VMenuItem& item);
    void onSaveTableConfigs(VMenuItem& item);
    void onDeleteActivity(VMenuItem& item);
    void onUndo(VMenuItem& item);
    void onRedo(VMenuItem& item);

    // ===== check-in and check-out (giu_PopupUtil_checkout.cpp) =====
    // Each answers 1; a null object does nothing. The check dialogs are the
    // layer's own (giu_CheckDialogs).
    int checkOut(zel_PropertyObject* object);
    int checkCopy(zel_PropertyObject* object);
    int checkIn(zel_PropertyObject* object);
    int checkSync(zel_PropertyObject* object);
    int checkInDrawing(zel_PropertyObject* object);
    int deleteLocks(zel_PropertyObject* object);
    int setLocks(zel_PropertyObject* object);
    int deleteActiveCheckOut(zel_PropertyObject* object);
    // What the lock commands of this utility did so far: the objects they
    // looked at and those whose check-out mark and write protection they
    // changed. tellLockChanges shows it in a box of the main view (the
    // entry's title, then how many of how many objects changed), so that a
    // command that found nothing to change does not pass in silence.
    int lockObjectsLooked() const { return m_lockObjectsLooked; }
    int lockObjectsChanged() const { return m_lockObjectsChanged; }
    void tellLockChanges(bool lock) const;

    // ===== workflow and document commands (giu_PopupCommands_workflow.cpp,
    // giu_PopupCommands_documents.cpp) =====
    // The revision check of the popup's object or selection: -1 cancelled,
    // 1 accepted, 0 otherwise (also when nothing was checked).
    int checkRevision();
    // The value lists the document state and issue submenus were made from
    // (an entry's datum is its index).
    void setDocumentValueLists(std::vector<vc_String> states, std::vector<vc_String> issued);
    // Empties the status fields of the object (a title block or a document).
    static void resetStatusFields(zel_PropertyObject* object);
    // Shows the definition and display format of a property line's property
    // and, unless viewOnly, writes back what the editor changed.
    void editPropertyDefinition(bool viewOnly);
    // Writes every table label into a file named by the user (".ctc": the
    // labels of the fixed contexts left out).
    void saveLabelFile(bool tableConfigs);

private:
    using Handler = void (giu_PopupUtil::*)(VMenuItem&);
    // An entry labelled with the language text of key; allowed (when given)
    // greys it now, with the reason its rule gives (giu_PopupRules.h), and
    // refuses the command when it is chosen, in a box that says why.
    VMenuItem* addEntry(VMenu* menu, const wchar_t* key, Handler handler, std::function<bool()> allowed = {});
    VMenuItem* addLabelledEntry(VMenu* menu, const std::wstring& label, Handler handler, std::function<bool()> allowed,
                                int datum = 0);
    // A submenu's entry greyed, with why (the general reason when empty).
    static void greySubmenu(VMenuItem* holder, const vc_String& why);
    // The box of an entry chosen while its rule refuses it: the reason.
    static void tellGreyed(const std::wstring& label, const vc_String& why);
    void addCadEntries(VObject* window, VMenu* menu);
    void addDocumentStateMenu(VMenu* workflow, zel_PropertyObject* object, bool forSelection, bool issued);
    void markDocument(const char* userField, const char* dateField, const wchar_t* message, bool approval);
    int runCheckDialog(zel_PropertyObject* object, bool checkOutDialog, int mode, bool flag,
                       zel_PropertyObject* drawing);
    int changeLocks(zel_PropertyObject* object, bool lock);
    // The state (issued false) or issue value (true) of the chosen entry
    // set on the popup's documents.
    void setDocumentValue(VMenuItem& item, bool issued);
    void adoptInfoObject(std::unique_ptr<zel_InfoObject> info);
    // An activity file's labels made or changed in the elements; choice
    // becomes the file's label choice (its last "Default" line).
    void readActivityFile(const vc_String& path, ow_GlobalElements& elements, vc_String& choice);
    // The view the popup came from takes the label choice.
    void applyActivityLabel(const vc_String& choice);

    zel_PropertyObject* m_currentObject = nullptr;
    int m_lockObjectsLooked = 0;
    int m_lockObjectsChanged = 0;
    int32_t m_infoState = 0;
    uint32_t m_sourceKind = 0;
    uint32_t m_objectKind = 0;
    zel_TreeView* m_sourceTreeView = nullptr;
    int32_t m_sourceDatum = 0;
    std::vector<vc_String> m_stateValues;
    std::vector<vc_String> m_issuedValues;
    std::vector<vc_String> m_addObjectEntries;
    bool m_severalObjects = false;
    vc_Collection<zel_PropertyObject> m_selection;
    zel_InfoObject* m_infoObject = nullptr;
    std::unique_ptr<zel_InfoObject> m_ownedInfo;
};

// The two texts of the popups' files in use.
extern vc_String giu_activeActivityFile;
extern vc_String giu_activeShowPropertiesFile;
// The file of an activity or table configuration with the name (as typed)
// and the extension in the configuration folder; empty when the name leads
// out of that folder.
vc_String giu_activityFilePath(const vc_String& name, const wchar_t* extension);
