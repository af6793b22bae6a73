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
#include <string>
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
    zel_TreeView(const VFrame& frame, VWindow* parent, zel_PropertyObject* root,
                 const zel_UcTokenString* definition);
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
    void clearIcons();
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
    void setDoubleClickHandler(VObject* target, DoubleClickHandler handler);
    // The selection handler on its target, when both are set.
    void notifySelectionChanged();
    // The handle a resynchronisation selects again (shared by all views,
    // used during one call of resyncKeepSelection).
    static zel_TreeHandle& keptSelection();
    // Ends a data transfer (only in data-from or data-to mode): no transfer
    // object, the drag state idle, the arrow cursor, and the holder told.
    void endDataTransfer();
    // What the holder does when a data transfer ends (its other panes); set
    // by the tree dialog and the project tree window.
    void uponDataTransferEnded(std::function<void(zel_TreeView*)> hook) { m_transferEnded = std::move(hook); }
    // The objects picked for insertion: the list emptied, the position 0,
    // the picked object deleted (and the dragged object cleared when it was that).
    void clearInsertList();
    // The status line of the dialog that holds the view.
    void showStatusText(const zel_UcString& text);

protected:
    // The scalar fields to their defaults; the drag state idle, no dragged object.
    void resetFields();
    // Inserts the object's node under the parent with its children to the
    // depth; noDescend inserts no children below it.
    void insertSubtree(vc_Collection<zel_PropertyObject>& work, zel_PropertyObject* object,
                       zel_TreeHandle parent, int depth, bool noDescend);
    // In sorted mode: the range [start, end) ascending by "P_viewstring",
    // then reversed; the control's sorted insertion off.
    void sortChildren(vc_Collection<zel_PropertyObject>& list, std::uint32_t start, std::uint32_t end);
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
    vc_Collection<VBitMap> m_typeBitmaps;      // owned
    vc_Collection<vc_String> m_typeIconNames;  // owned
    std::vector<std::wstring> m_bitmapHandles;  // the files of the loaded bitmaps
    vc_ValueCollection<long> m_typeIconIndexes;
    vc_String m_cursorName;
    zel_TreeControl* m_treeControl = nullptr;  // a child window
    int m_sorted = 0;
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



    // --- tree commands (zel_TreeView_commands.cpp) ---



    // --- extra menu and popup menu (zel_TreeView_menus.cpp) ---



};
