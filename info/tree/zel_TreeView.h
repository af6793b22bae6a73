#pragma once
// zel_TreeView: the view in which the information layer shows persistent
// objects as a tree. A tree view has a root object and a tree definition;
// the definition says whether the tree follows the objects' sub objects or
// their major objects, along which link kinds, and which object types take
// part. The view builds the tree from the root, reads the children of a
// node only when the node is first expanded, keeps the shown children in
// step with the object model after changes, loads an icon per object type,
// and decides whether an object may be put under another one. Its one child
// window is a tree control (zel_TreeControl), made anew at every build.
//
// The tree definition is a token string with ";" between its words: 0 the
// tree's name (a language key), 1 "MAJOR" for a tree of major objects (any
// other word, by convention "SUB", for sub objects), 2 the link-kind
// keywords, 3 the root types it is the default for (read by the project
// tree window), 4 and 5 two ","-separated lists of type codes.
//
// Shared by all tree views of the process, without locks (everything runs
// on the user-interface thread): the drag state and the dragged object, and
// each view's search cache.
//
// Source unit ITREVIEW.

#include "giu_ReportUtil.h"
#include "kit.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_ValueCollection.h"
#include "zel_PropertyObject.h"
#include "zel_TreeItem.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class VMenu;
class VMenuItem;
class zel_InfoLine;
class zel_PropertyObject;
class zel_TableView;
class zel_TreeControl;

class zel_TreeView : public VView {
    V_CLASS(zel_TreeView)
public:
    // The drag state of the tree views (one for the process).
    enum DragState : int {
        Idle = 0,
        Insert = 1,
        CopyDrag = 2,
        MoveDrag = 3,
        DataFrom = 5,
        DataTo = 6,
        DestinationDatabase = 7,
    };
    // The drag state and the object being dragged (or to insert), shared by
    // all tree views; not owned. A drop does not clear the dragged object.
    static DragState dragStateOfViews;
    static zel_PropertyObject* draggedObject;
    static DragState sharedDragState() { return dragStateOfViews; }
    static void setDragState(DragState state) { dragStateOfViews = state; }

    // The search cache of the views: per view its found objects and its
    // position among them.
    static std::map<const zel_TreeView*, vc_Collection<zel_PropertyObject>*>& searchLists();
    static std::map<const zel_TreeView*, int>& searchPositions();

    // The handlers a holder of the view registers; the target is shared by
    // both (the later call wins).
    using SelectionHandler = std::function<void(VObject* target)>;
    using DoubleClickHandler = std::function<bool(VObject* target)>;

    // The link-kind bits of the definition's keywords.
    static constexpr int kComposite = 0x4;
    static constexpr int kConnected = 0x20;
    static constexpr int kConnectedOut = 0x40;
    static constexpr int kConnectedIn = 0x80;
    static constexpr int kStructure = 0x8;
    static constexpr int kDocument = 0x2;
    static constexpr int kProject = 0x1;
    static constexpr int kGraphic = 0x10;

    // ===== construction =====
    // For the class table: no frame or parent, no root, no definition.
    zel_TreeView();
    // A view in the frame under the parent dialog, with the root and the
    // definition (null: the first of the GUI context's definitions). The
    // tree is not built yet.
    zel_TreeView(const VFrame& frame, VWindow* parent, zel_PropertyObject* root, const zel_UcTokenString* definition);
    ~zel_TreeView() noexcept override;
    // The kit's free operation: deletes the view; answers 1.
    virtual int free();

    // ===== definition and building =====
    // False, and nothing changed, when the text equals the current one.
    bool setTreeDefinition(const zel_UcTokenString& definition);
    const zel_UcTokenString& treeDefinition() const { return m_definition; }
    // A new tree control with the root and its children to the depth (1 in
    // Quintar mode); nothing without a root. Answers the view.
    zel_TreeView* buildTree(int depth);
    void refreshTree();
    // The tree brought up to date after objects of the type code were made
    // behind its back (a new default object, say): every shown item's
    // children again, the selected object kept while it is shown. A tree of
    // major objects shows no such objects and says so instead.
    void refillForType(const zel_String& type, int mode);
    // The handler of the menu entries "MENU_RELOAD" and "MENU_ACTUAL": the
    // tree built again with depth 1.
    void reloadFromMenu(VMenuItem& item);
    void refreshChildren(zel_PropertyObject* object);
    // Brings the children shown under the item in step with the object
    // model; found is the caller's working list.
    void syncChildren(vc_Collection<zel_PropertyObject>& found, zel_TreeItem* item);
    // Appends the children the tree shows of the object under its node;
    // answers how many were appended.
    int collectChildren(vc_Collection<zel_PropertyObject>& out, zel_PropertyObject* object, zel_TreeHandle handle);
    // The children of a node expanded for the first time.
    void expandItem(zel_PropertyObject* object, zel_TreeHandle handle);
    // 0 when the child may not be put under the parent, else the link kind.
    unsigned linkKindForDrop(zel_PropertyObject* parent, zel_PropertyObject* child);
    // Drops objects of the two hidden types from the list (by type number).
    void hideModificationTypes(vc_Collection<zel_PropertyObject>& objects);

    // ===== icons =====
    void loadTypeIcon(const char* typeCode);
    // 0 when the type's icon is not loaded.
    int typeIconIndex(const char* typeCode) const;
    // Drops every loaded icon.
    void releaseIcons();
    const vc_Collection<VBitMap>& typeBitmaps() const { return m_typeBitmaps; }
    const vc_Collection<vc_String>& typeIconNames() const { return m_typeIconNames; }
    vc_ValueCollection<long>& typeIconIndexes() { return m_typeIconIndexes; }

    // ===== accessors and setters =====
    zel_UcString treeName() const;
    zel_PropertyObject* rootObject() const { return m_rootObject; }
    // Sets the root, builds with depth 1 and runs the selection handling,
    // ignoring every failure.
    void setRootObject(zel_PropertyObject* object);
    void setSorted(int sorted) { m_sorted = sorted; }
    int isSorted() const { return m_sorted; }
    void setDrawingMode(bool on) { m_drawingMode = on; }
    bool drawingMode() const { return m_drawingMode; }
    void refreshDrawnMarks();
    // Starts insert mode with the object (when given); nothing in a
    // read-only session.
    void beginObjectDrag(zel_PropertyObject* object, bool askCount);
    void setAskCount(bool askCount) { m_askCount = askCount; }
    bool askCount() const { return m_askCount; }
    static int dragState() { return dragStateOfViews; }
    void detachFromUpdates();
    zel_TreeControl* treeControl() const { return m_treeControl; }
    bool majorTree() const { return m_majorTree; }
    int linkKinds() const { return m_linkKinds; }
    bool quintarMode() const { return m_quintarMode; }
    void setQuintarMode() { m_quintarMode = true; }
    bool showsModificationTypes() const { return m_showModificationTypes; }
    const zel_TypeNumberList& typeNumbersA() const { return m_typeNumbersA; }
    const zel_TypeNumberList& typeNumbersB() const { return m_typeNumbersB; }
    const zel_UcTokenString& typeListA() const { return m_typeListA; }
    const zel_UcTokenString& typeListB() const { return m_typeListB; }
    int hiddenTypeNumber1() const { return m_hiddenTypeNumber1; }
    int hiddenTypeNumber2() const { return m_hiddenTypeNumber2; }
    // The text rule of the tree control: non-zero shows tree texts, 0 names.
    void setEditable(int editable) { m_editable = editable; }
    int isEditable() const { return m_editable; }
    void setMenuContext(zel_TableView* table) { m_menuContext = table; }
    zel_TableView* menuContext() const { return m_menuContext; }
    void setSelectionHandler(VObject* target, SelectionHandler handler);
    // The window of another user interface that hosts the view; 0 unless
    // set (the program's own views have none). A drawing opened from a
    // dialog inside the view asks that window to close the dialog.
    std::uintptr_t hostWindowHandle() const { return m_hostWindowHandle; }
    void setHostWindowHandle(std::uintptr_t handle) { m_hostWindowHandle = handle; }
    void setDoubleClickHandler(VObject* target, DoubleClickHandler handler);
    // The selection handler on its target, when both are set.
    void notifySelectionChanged();
    // The handle a resynchronisation selects again (shared by all views,
    // used during one call of resyncKeepSelection).
    static zel_TreeHandle& keptSelection();
    // Ends a data transfer (only in data-from or data-to mode): no transfer
    // object, the drag state idle, the arrow cursor, and the holder told.
    void clearDataMarks();
    // What the holder does when a data transfer ends (its other panes); set
    // by the tree dialog and the project tree window.
    void uponDataTransferEnded(std::function<void(zel_TreeView*)> hook) { m_transferEnded = std::move(hook); }
    // The objects picked for insertion: the list emptied, the position 0,
    // the picked object deleted (and the dragged object cleared when it was that).
    void clearInsertObjects();
    // The status line of the dialog that holds the view.
    void showStatusText(const zel_UcString& text);

protected:
    // The scalar fields to their defaults; the drag state idle, no dragged object.
    void resetFields();
    // Inserts the object's node under the parent with its children to the
    // depth; noDescend inserts no children below it; append puts the node
    // after its siblings instead of before them.
    void insertSubtree(vc_Collection<zel_PropertyObject>& work, zel_PropertyObject* object, zel_TreeHandle parent,
                       int depth, bool noDescend, bool append = false);
    // In sorted mode: the range [start, end) ascending by "P_viewstring",
    // then reversed; the control's sorted insertion off.
    void sortSiblings(vc_Collection<zel_PropertyObject>& list, std::uint32_t start, std::uint32_t end);
    // Numbers the type lists in the root's database (again when the root
    // lies in another database than the one that numbered them).
    void numberTypeLists();
    // syncChildren without its guard.
    void syncChildrenGuarded(vc_Collection<zel_PropertyObject>& found, zel_TreeItem* item);
    // Loads one base or type icon; false when the bitmap was not found.
    bool loadIcon(const vc_String& name, bool always);
    // The nearest object of the type at or above the object, walking the
    // first structure owner up; null when none.
    static zel_PropertyObject* hostOfType(zel_PropertyObject* object, const char* type);
    // A caught error in syncChildren, reported in the access-failure form.
    static void reportSyncFailure(int line, const std::exception* error);

    // Fields, in the order of the view's data.
    bool m_drawingMode = false;
    vc_Collection<zel_PropertyObject> m_ownerObjects;
    giu_ReportUtil m_reportUtil;
    vc_Collection<VBitMap> m_typeBitmaps;       // owned
    vc_Collection<vc_String> m_typeIconNames;   // owned
    std::vector<std::wstring> m_bitmapHandles;  // the files of the loaded bitmaps
    // The type codes whose icon was looked for and not found since the
    // icons were last cleared: a tree shows many objects of such a type,
    // and each would look through the bitmap folders again.
    std::set<std::string> m_missingTypeIcons;
    vc_ValueCollection<long> m_typeIconIndexes;
    vc_String m_cursorName;
    zel_TreeControl* m_treeControl = nullptr;  // a child window
    int m_sorted = 0;
    std::uintptr_t m_hostWindowHandle = 0;
    VObject* m_mouseCursor = nullptr;  // owned
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_askCount = false;
    bool m_showModificationTypes = false;
    int m_hiddenTypeNumber1 = -1;
    int m_hiddenTypeNumber2 = -1;
    SelectionHandler m_selectionHandler;
    VObject* m_handlerTarget = nullptr;
    DoubleClickHandler m_doubleClickHandler;
    zel_InfoLine* m_infoLine = nullptr;
    VFont* m_treeFont = nullptr;  // owned
    int m_editable = 1;
    VMenu* m_popupMenu = nullptr;  // owned
    bool m_afterDoubleClick = false;
    zel_UcTokenString m_definition;
    vc_Collection<zel_PropertyObject> m_insertList;
    zel_UcTokenString m_typeListA;
    zel_UcTokenString m_typeListB;
    zel_TypeNumberList m_typeNumbersA;
    zel_TypeNumberList m_typeNumbersB;
    bool m_majorTree = false;
    bool m_quintarMode = false;
    int m_linkKinds = 0;
    int m_insertIndex = 0;
    zel_PropertyObject* m_rootObject = nullptr;
    zel_TableView* m_menuContext = nullptr;
    zel_PropertyObject* m_pickedObject = nullptr;  // owned
    VObject* m_menuObject = nullptr;               // owned
    // The type manager that numbered the type lists.
    const void* m_typeNumbersDatabase = nullptr;
    std::function<void(zel_TreeView*)> m_transferEnded;

public:
    // --- drag feedback, drop and keys (zel_TreeView_events.cpp) ---
    // The kit's events, handed on to the operations below (a mouse move
    // reads the left button's state from the core's keyboard state).
    int leftButtonDoubleClick(int x, int y) override;
    int leftButtonDown(int x, int y) override;
    int leftButtonUp(int x, int y) override;
    int mouseMove(int x, int y) override;
    int mouseLeave() override;
    int keyPress(int key) override;
    int focusLost() override;
    // The focus in the tree (its control's included): the window that holds
    // it learns that its tree pane, not its table, has the focus.
    int focusGained() override;
    int sizeChanged(int width, int height) override;
    // A press: a move drag, or with Ctrl a copy drag (Ctrl+Shift asks for
    // the number of copies at the drop); nothing in a tree of major objects
    // or while insert or data-transfer mode runs.
    bool onDoubleClick(int x, int y);
    bool beginDrag(int x, int y);
    // The cursor and the info line while the mouse moves; buttonHeld: the
    // left button is down.
    bool dragFeedback(int x, int y, bool buttonHeld);
    // The release: data transfer, or the copy, insert, link or move of the
    // dragged object under the object there. A press and release less than
    // 10 pixels apart is a click, no drop (except in insert mode).
    bool drop(int x, int y);
    bool onMouseLeave();
    // The character keys (virtual key with 0x4000 Shift, 0x2000 Ctrl).
    bool onCharacter(int key);
    bool takeFocus();
    bool resized(int width, int height);
    // Notices of the start-object dialog: 1 marks the object's items stale,
    // 2 and 3 resynchronise.
    virtual void objectNotification(zel_PropertyObject* object, int kind);
    // The named drag cursor on the control and the view; empty: the arrow.
    void setDragCursor(const vc_String& name);
    const vc_String& dragCursorName() const { return m_cursorName; }
    // The cursor of a drag state over an object that accepts the drop or not.
    static const wchar_t* dragCursorFor(DragState state, bool accepted, bool component);
    zel_InfoLine* infoLine() const { return m_infoLine; }
    const vc_Collection<zel_PropertyObject>& insertList() const { return m_insertList; }
    int insertIndex() const { return m_insertIndex; }
    // The copies of a copy drop when the number was asked: 0 when the
    // question was cancelled, 1 when the answer is 0 or not a number.
    int askCopyCount();
    // A whole number at the front of the text (after blanks); 0 for none.
    static int parseCount(const zel_UcString& answer);
    // The holder's parts of the events (the project tree window, the tree
    // dialog): a wire or cable waiting for its target, a table to refill
    // after a special link.
    void uponConnectionTarget(std::function<void(zel_TreeView*, zel_PropertyObject*)> hook)
    {
        m_connectionTarget = std::move(hook);
    }
    void uponTableRefill(std::function<void(zel_TreeView*)> hook) { m_tableRefill = std::move(hook); }

private:
    bool pasteCopies(zel_PropertyObject* target, unsigned linkKind, int copies);
    void moveDropped(zel_PropertyObject* target);
    static bool mayCopyDatabase(zel_PropertyObject* entry);
    void copyDatabaseEntry(zel_PropertyObject* entry, zel_PropertyObject* target);
    bool passKeyToParent(int key, bool& guard);
    void noteTreePaneFocus();
    void showInsertCandidate();
    std::function<void(zel_TreeView*, zel_PropertyObject*)> m_connectionTarget;
    std::function<void(zel_TreeView*)> m_tableRefill;
    bool m_passingTab = false;
    bool m_passingShiftTab = false;
    bool m_passingEscape = false;
    // The owner of the info line that m_infoLine shows (deleted with the view).
    struct InfoLineDeleter {
        void operator()(zel_InfoLine* line) const;
    };
    std::unique_ptr<zel_InfoLine, InfoLineDeleter> m_infoLineHolder;

public:
    // --- tree commands (zel_TreeView_commands.cpp) ---
    // The object of the selected item; null when none or unreadable.
    zel_PropertyObject* selectedObject();
    // Nothing in a read-only session or a tree of major objects; the root
    // and "VCS-SACC" objects are never deleted; refused rights delete nothing.
    void deleteSelected();
    void cutSelected();
    // True when the object went to the clipboard.
    bool copySelected(bool allowDrawings);
    // Into the selected object, else the current project; askCount asks how
    // many times.
    void paste(bool askCount);
    // The entry's major object of ownerObjects lets go of the selected object.
    void removeFromMajor(int entry);
    // Insert mode: the objects chosen in the main view's object manager,
    // placed one by one with clicks; nothing chosen, no insert mode.
    void pickObjectsToInsert(const vc_String& choice, int mode);
    void insertUnderProject(int mode);
    void insertUnderStructure(int mode);
    void insertNewObject();
    // Data-from and data-to mode with the selected object; the holder's answer.
    bool beginDataFrom();
    bool beginDataTo();
    void uponDataTransferBegun(std::function<bool(zel_TreeView*, bool from)> hook)
    {
        m_transferBegun = std::move(hook);
    }
    // The next object after the search position whose tree text matches the
    // text with "*" added at an end that has no wildcard.
    void search(const vc_String& searchText, bool matchOption);
    static vc_String searchPattern(const vc_String& searchText);
    void searchAgain();
    void searchFromWindow();
    void openSearchWindow();
    static void toggleBackwardSearch();
    void showObject(zel_PropertyObject* object);
    void selectObject(zel_PropertyObject* object);
    // Selects the last object of the path when every level is shown below
    // the previous one; nothing otherwise.
    void selectPath(const vc_Collection<zel_PropertyObject>& path);
    void expandAllItems();
    void expandSelected();
    void collapseSelected();
    // The structure of the database network to and from a file the user
    // chooses ("voskare_dbstruct.txt" in the root path by default); the
    // import is for administrators only.
    void exportDatabaseStructure();
    void importDatabaseStructure();
    static vc_String structureFileDefault();
    // The items under the root brought in step, the selection kept.
    void resyncKeepSelection();
    // Deletes the structure sub-objects below the object, deepest first.
    void deleteStructureSubObjects(zel_PropertyObject* object);

private:
    bool majorTreeRefuses();
    bool beginDataTransfer(bool from);
    void showFound(zel_PropertyObject* object, zel_PropertyObject* previous);
    std::function<bool(zel_TreeView*, bool)> m_transferBegun;

public:
    // --- extra menu and popup menu (zel_TreeView_menus.cpp) ---
    // Shows the menu at the view's point (x, y) on the screen.
    void trackMenuAt(VPopupMenu* menu, int x, int y);
    // The further commands on the current object (assigning owners and
    // objects, taking over the table's selection, graphics, splitting, the
    // database tools). Without extra the entries go into menu itself (the
    // popup menu's call); with extra into submenu, followed by the entries
    // only the project tree window's Extra menu has. table (may be null) is
    // the table view whose selection the table entries take over. An entry
    // that depends on a right or on the session is greyed when refused and
    // refuses its command when chosen. Nothing for a null view, menu or
    // object.
    static void fillExtraMenu(zel_TreeView* view, VMenu* menu, VMenu* submenu, zel_PropertyObject* object, bool extra,
                              zel_TableView* table);
    // The submenu "MENU_REMOVEFROMMAJOR" of the object's owners over
    // structure and composite links that the user may see (no drawings, no
    // root projects); an entry's datum indexes the view's owner objects,
    // which it fills. Left out when there is no such owner.
    static void addRemoveFromMajorMenu(zel_TreeView* view, VMenu* menu, zel_PropertyObject* object,
                                       class giu_UserManagement& rights);
    // The right button: selects the object under the point and shows its
    // popup menu (a running drag or data mode is only cancelled; empty
    // space gets the background menu). False when no menu may be shown for
    // the object.
    bool showPopupMenu(int x, int y);
    int rightButtonDown(int x, int y) override;
    // The entries of the object's popup menu, in order, on menu: the main
    // view's entries for the object first (its popup builder's), then the
    // view's own; the menu description files reshape the whole. False (and
    // nothing added) when the user may see no menu for the object.
    bool fillPopupMenu(VPopupMenu* menu, zel_PropertyObject* object);
    // The popup menu of the last right-button press; null when none.
    VMenu* popupMenu() const { return m_popupMenu; }
    // The label of the delete entry: "TEXT_DELETE" with the text of the
    // object's type in the place of its first "%s"; empty for a transient
    // object, which gets no delete entry.
    static vc_String deleteEntryLabel(zel_PropertyObject* object);
    // The project tree window's part of a right-button press (it drops its
    // pending wire or cable pick); a view with this hook lies in a project
    // tree window, whose reload entry it shows.
    void uponPopupMenu(std::function<void(zel_TreeView*)> hook) { m_popupHook = std::move(hook); }
    bool inProjectTreeWindow() const { return static_cast<bool>(m_popupHook); }
    const vc_Collection<zel_PropertyObject>& ownerObjects() const { return m_ownerObjects; }

    // The commands of the extra menu and the popup menu; each works on the
    // selected object.
    void addTableSelection();
    void mergeTableSelection();
    void assignObjects();
    void addGraphic();
    void checkProperties();
    void removeUnusedGraphics();
    void removeUnusedLoopDiagrams();
    void removeSapProperties();
    void editFonts();
    void editPdfSettings();
    void editContextSettings();
    void startCatalogueCheck();
    void editUnits();
    void propagateConnectionPoint();
    void splitObjects();
    void translateObjects();
    // "COPYFLAG" = "0" on the object and the objects below it over
    // structure and composite links; nothing in a read-only session.
    void resetCopyFlag();
    void reinitProjectDatabase();
    // Removes "P_automerge" from the project and its objects; nothing in a
    // read-only session or without the right.
    void removeAutomerge();
    void showVisibility();
    void connectWire();
    void changeWire();
    void disconnectWire();
    void connectCable();
    void changeCable();
    void disconnectCable();
    void createPdf();
    void exportNeutralDwg();
    void calculateLight();
    void importRolls();
    // Does nothing: the rolls are updated by their import.
    void updateRolls();

    // The tree label of the selected object's type, edited in the column
    // label editor (zel_TreeView_label.cpp).
    void editTreeLabel();

private:
    std::function<void(zel_TreeView*)> m_popupHook;

public:
    // --- command frame, empty-space menu, items, refresh and file drops (zel_TreeView_frame.cpp and neighbours) ---
    // The menu of the empty space at the view point (the right button
    // where no item lies); replaces the view's earlier menu.
    void showSpaceMenu(int x, int y);
    // The empty-space entries, in order, on menu.
    void fillSpaceMenu(VPopupMenu* menu);
    // The search window's find on this view (openSearchWindow gives it the
    // window): searchFromWindow with the busy cursor.
    void runTreeSearch();
    // Insert mode with objects of the object manager; several: more than one.
    void insertFromObjectManager(bool several);
    bool insertsSeveral() const { return m_insertSeveral; }
    // Set by a tree dialog for its embedded view.
    void setInTreeDialog(bool on) { m_inTreeDialog = on; }
    bool inTreeDialog() const { return m_inTreeDialog; }

    // Multi-user refresh of a clicked object from the database: the tree and
    // the other windows told when it or its owners changed.
    void refreshFromDatabase(zel_PropertyObject* object);
    // Runs the command with the clipboard shared by all clients current:
    // the clipboard database's own clipboard manager (made there once),
    // the database connected only for the command; the session's own
    // clipboard is current again afterwards. The table views' system copy
    // takes it too. False when the database cannot be reached.
    static bool throughSharedClipboard(const std::function<bool()>& command);
    // The system database's clipboard manager (made there when it has none)
    // becomes the current one and stays so: the commands on network entries
    // and the user administration copy and paste through it. Nothing changes
    // while the system database is not connected.
    static void useSystemClipBoard();
    // Copy and paste of the tree through the shared clipboard.
    bool systemCopy();
    void systemPaste();
    // The named table label on the list beside the tree; answers 1.
    int applyTableLabel(const vc_String& labelName);

    // Creates the documents that the objects at and below the selected one
    // name in "MPDOCUFILE" and do not have yet, and links them below them.
    void importReferencedDocuments();
    // Before a copy: appends the whole structure below the first object
    // (asking first, except for a construction set); false: cancelled.
    bool addStructureToCopy(vc_Collection<zel_PropertyObject>& objects);
    // Before a construction set (the first object) is copied: when it has
    // structure sub objects the user is asked whether they go along; yes
    // appends its whole structure, no copies the set alone, cancel answers
    // false. Any other first object, or a set with nothing below, answers
    // true without a question.
    bool confirmConstructionSetCopy(vc_Collection<zel_PropertyObject>& objects);
    // The wildcard comparison ("*", "?") of two narrow texts.
    static bool wildcardMatch(zel_String text, zel_String pattern, bool caseSensitive);

    // The dropped files and folders below the target (a project or a
    // document group): each folder a document group, each file a document
    // in the target's folder on disk; entries of folders not dropped are
    // skipped.
    void insertDroppedFiles(zel_PropertyObject* target, int count, class zel_FileDropSource* source);
    // The entries a window received at the point of the tree control (its
    // object, else the root, is the target); each file is copied, never
    // through a link.
    void dropFilesAt(int x, int y, const std::vector<std::wstring>& entries);
    // Set by a program that shows its windows on a screen: makes the tree
    // control of a view take the files and folders the user drops on it
    // from the desktop (they reach dropFilesAt). Run for every new tree
    // control of every view; without it no window takes file drops.
    static std::function<void(zel_TreeView&)>& fileDropInstaller();

private:
    bool spaceMenuOffersInserting() const;
    bool spaceMenuOffersBackSearch() const;
    bool m_insertSeveral = false;
    bool m_inTreeDialog = false;

public:
    // --- exports, owners, wires, launchers and bulk property commands (zel_TreeView_export.cpp and neighbours) ---
    // Lets the user choose among the candidates in a table dialog on the
    // parent (several rows); true when it was closed with OK.
    static bool chooseObjects(VWindow* parent, const wchar_t* title, vc_Collection<zel_PropertyObject>& candidates,
                              vc_Collection<zel_PropertyObject>& chosen);
    // The (property, value) pairs that clear the ERP order information: the
    // setting "ERP_CLEAR_ORDERINFO" ("name:value;..."), else the built-in
    // list; words without a name are dropped.
    static std::vector<std::pair<std::wstring, std::wstring>> erpOrderProperties();
    // The wait dialog of the ERP command advances every this many objects.
    static int progressInterval(std::uint32_t count);

    // The neutral drawing export: appends every drawing below the object
    // over composite and structure links (at any depth, each once).
    static void collectDrawings(vc_Collection<zel_PropertyObject>& list, zel_PropertyObject* object);
    // The list of the exported copies for the CAD host,
    // "$batchneutraldwg.up$" in the user's own temporary folder.
    static vc_String neutralDrawingListFile();
    // Opens the first exported drawing in the CAD host; true when its
    // program was started.
    static std::function<bool(zel_PropertyObject*)>& drawingOpener();

private:
    // The objects the user chooses among the selected wire's or cable's
    // connected sub-objects are taken off it; the wiring of the carrier,
    // and with updateTakenOff of every object taken off, follows.
    void takeOffConnected(const char* type, bool updateTakenOff);

    // ===== PDF export, additional owner, merge, connect modes =====
public:
    // The project tree window's connect mode (connectWire, connectCable):
    // the click's object, when there is one and it is not the waiting wire
    // or cable itself, is connected with it; every click ends the mode.
    // Nothing outside a project tree window.
    void completeConnection(zel_PropertyObject* clicked);
    // Ends the connect mode of the project tree window that holds the view.
    void endConnectMode();
    // Links the selected object below an owner the user picks in a tree
    // dialog (per-user value "INVOKE_OLD_SYNC_DRAWING" = "1") or in the main
    // view's alternative tree dialog.
    void selectAdditionalOwner();
    // The tree dialog's part of it: the owner picked below the project in
    // the registered tree dialog (registered first when there is none; a
    // dialog of its own when the registered one shows the view asking);
    // none when nothing was picked.
    static zel_PropertyObject* pickOwnerInTreeDialog(zel_PropertyObject* project, const vc_String& title,
                                                     const zel_TreeView* asking);
    // The object linked below the owner: by its special rule when there is
    // one for the pair of types, else asking whether to move or to link. A
    // pair that may not be linked is skipped. view (may be null) is told
    // to refresh its project tree window after a special link.
    static void linkBelowOwner(zel_PropertyObject* owner, zel_PropertyObject* object, zel_TreeView* view);
    // The tree dialog the commands keep for the next owner choice (owned;
    // setting another deletes the earlier one, none deletes it).
    static class zel_TreeDialog* registeredTreeDialog();
    static void setRegisteredTreeDialog(class zel_TreeDialog* dialog);
    // The PDF export's documents below the object (or the document itself):
    // those excluded by "PDF_EXPORT" = "0" or a "DOC_HASNOFILE" mark left
    // out, the ".dwg" drawings moved to drawings (last position first).
    static void pdfDocuments(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& documents,
                             vc_Collection<zel_PropertyObject>& drawings);
    // The PDF's base name of a document from the output-name property
    // (setting "PDF_OUTPUT_FNAME"); empty: the file's own base name.
    static std::wstring pdfOutputName(zel_PropertyObject* document, const std::wstring& nameProperty);
    // The wait dialog's value at the document's position: 16 divided by
    // the number of documents (integer division) times the position.
    static int pdfProgress(int position, std::uint32_t count);

    // ===== launchers, graphics, units =====
public:
    // The menus' launchers (checkProperties, calculateLight, importRolls,
    // propagateConnectionPoint, translateObjects, reinitProjectDatabase,
    // removeUnusedGraphics, editFonts, editPdfSettings, editContextSettings,
    // startCatalogueCheck) run their command through this: the command
    // system of the global context runs the command of the class name on
    // the object or the collection; true when it ran, false without a
    // command system or when it does not know the command.
    static bool runCommand(const char* className, zel_PropertyObject* object,
                           vc_Collection<zel_PropertyObject>* objects = nullptr);
    // addGraphic: a new graphic entry of the selected object with the graphic
    // the user picks (nothing when none is picked); a not-placed dialog that
    // holds the view refreshes its list. editUnits: the database's unit
    // table edited in a table dialog and written back when confirmed.
};
