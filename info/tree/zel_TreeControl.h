#pragma once
// zel_TreeControl: the window in which a tree view (zel_TreeView) shows its
// objects. It is a tree window of the user-interface core (a ui::TreeNodes
// store, drawn by the presenter) and keeps, for every node shown, one
// zel_TreeItem with the node's object and handle. It inserts, finds,
// selects, updates and removes items; gives each node its text, state mark,
// bold mark and icon; follows the changes of the shown objects through the
// update manager; and asks its tree view for the children of a node when
// the node is expanded for the first time. What goes into the tree is the
// tree view's decision; the control carries it out.
//
// Work that costs database reads is deferred: a new node gets no text; its
// text and marks are made when it is in view and the window paints; a
// node's children are read when it is first expanded; a change of an object
// only marks its items stale.
//
// Source unit ITRECTRL; everything runs on the user-interface thread.

#include "kit.h"
#include "ui_Tree.h"
#include "zel_TreeItem.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ObjectPairMap;
class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class zel_PropertyObject;
class zel_TreeView;
class zel_UcString;
template <class T>
class vc_Collection;
template <class T>
class vc_ValueCollection;

class zel_TreeControl : public VControl, private ui::TreeNodes::Listener {
    V_CLASS(zel_TreeControl)
public:
    // The order of the items: descending by the address of their object,
    // the items of one object next to each other, among them descending by
    // handle. Finding an object's items is a search in this order.
    struct ItemOrder {
        bool operator()(const zel_TreeItem* a, const zel_TreeItem* b) const;
    };
    using ItemSet = std::set<zel_TreeItem*, ItemOrder>;

    // The kernel state's view-refresh counter, raised while it lives.
    class ViewRefreshScope {
    public:
        ViewRefreshScope();
        ~ViewRefreshScope();
        ViewRefreshScope(const ViewRefreshScope&) = delete;
        ViewRefreshScope& operator=(const ViewRefreshScope&) = delete;
    };
    // A failure to read sub objects, reported for the unit and line: a
    // database error on the console, any other (error null or not a
    // database error) to the error file with the call stack.
    static void reportAccessFailure(const char* unit, int line, const std::exception* error);

    // The kit style the tree view makes its control with.
    static constexpr std::uint32_t kTreeViewStyle = 16;

    // ===== construction and set-up =====
    // For the class table: no owner; registered with the update manager.
    zel_TreeControl();
    // A control of the owner (its kit client) in the frame; registered with
    // the update manager.
    zel_TreeControl(const VFrame& frame, zel_TreeView* owner, std::uint32_t kitStyle);
    // Unless detached: leaves the update manager's observers. Deletes every
    // item, the state bitmap and the image lists.
    ~zel_TreeControl() override;

    // Leaves the update manager's observers now (the manager's delivery
    // allows that from inside a notice), so that the control is never
    // notified once it is gone; the destructor then leaves the manager alone.
    void detachFromUpdates();
    bool isDetached() const { return m_detached; }
    void setMarkDrawnObjects(bool on) { m_markDrawnObjects = on; }
    bool marksDrawnObjects() const { return m_markDrawnObjects; }
    // Non-zero: insertItem sorts a new node among its siblings by text and
    // makes its text at once.
    void setSortedInsert(int on) { m_sortedInsert = on; }
    int sortedInsert() const { return m_sortedInsert; }
    // The owner's bitmaps become the normal image list, their indexes are
    // appended to indexes (emptied first); the "ChkBox" strip becomes the
    // state image list. Answers 1.
    int setImageLists(const vc_Collection<VBitMap>& bitmaps, vc_ValueCollection<long>& indexes);

    zel_TreeView* owner() const { return m_owner; }
    // The node store of the control's window.
    ui::TreeNodes& nodes() { return *m_nodes; }
    const ui::TreeNodes& nodes() const { return *m_nodes; }
    const ItemSet& items() const { return m_items; }
    std::size_t itemCount() const { return m_items.size(); }
    // Whether the handle map has been built (it is built on first use).
    bool hasHandleMap() const { return m_handleMap != nullptr; }
    // The state bitmap, once the image lists were set; null before.
    const VBitMap* stateBitmap() const { return m_stateBitmap.get(); }

    // ===== items =====
    // A node for the object under parent (0: top level). childrenMode: -1
    // children not read yet (read on first expansion), 0 no children, 1
    // children inserted by the caller. The node goes first among its
    // siblings, or last when append is set (end devices and terminals below
    // a network switch always go last, and sorted insertion sorts). Answers
    // the new handle (0 when the parent does not exist).
    zel_TreeHandle insertItem(zel_TreeHandle parent, zel_PropertyObject* object, int childrenMode, bool append = false);
    // Removes the item with everything below it, its node, and deletes it.
    void removeItem(zel_TreeItem* item);
    // removeItem on the first item of the object; false when none.
    bool removeObject(zel_PropertyObject* object);
    // Removes every item below the handle (not the handle's own).
    void removeDescendants(zel_TreeHandle handle);
    // Every node and item; the handle map is built again on next use.
    void removeAll();
    // The items of the child nodes in order; with allLevels each followed by
    // the items below it. Nodes without item are skipped.
    void collectDescendantItems(zel_TreeHandle handle, vc_Collection<zel_TreeItem>& out, bool allLevels);
    // The objects of the child nodes' items, in the same order.
    void collectObjectsBelow(zel_TreeHandle handle, vc_Collection<zel_PropertyObject>& out, bool allLevels);
    // The first item of the object in item order; null when it is not shown.
    zel_TreeItem* firstItemOf(zel_PropertyObject* object) const;
    // The handle of an item of the object; 0 when it is not shown.
    zel_TreeHandle handleOfObject(zel_PropertyObject* object) const;
    // The object of the node, checked to be a live, readable object; null
    // for a node without item or an object that cannot be read.
    zel_PropertyObject* objectOfHandle(zel_TreeHandle handle);
    // The object of the node's item, unchecked; null when no item has the handle.
    zel_PropertyObject* findObjectOfHandle(zel_TreeHandle handle) const;
    // The item of a handle; null when none.
    zel_TreeItem* itemOfHandle(zel_TreeHandle handle);
    // Marks every item of the object (or of all objects) stale.
    void markObjectStale(zel_PropertyObject* object);
    void markAllStale();
    // The icon of the object's node from the owner's icon of its type
    // (loading it when not loaded yet); every node without loading.
    void refreshIcon(zel_PropertyObject* object);
    void refreshIcons();
    // The next node in tree order after start (0: after the first node)
    // whose text (at most 128 characters) matches the wildcard pattern; 0
    // when none does.
    zel_TreeHandle findNextByText(zel_TreeHandle start, const zel_UcString& pattern, bool caseSensitive);

    // ===== selection, expansion and hit tests =====
    zel_TreeHandle selectedHandle() const;
    zel_PropertyObject* selectedObject();
    // Selects the node without telling the owner, and scrolls it into view
    // with the node above it.
    void selectHandle(zel_TreeHandle handle);
    // selectHandle on the object's node; 0 when it is not shown.
    zel_TreeHandle selectObject(zel_PropertyObject* object);
    zel_TreeHandle parentHandle(zel_TreeHandle handle) const;
    // 0 for the first top-level node, else its parent.
    zel_TreeHandle parentHandleChecked(zel_TreeHandle handle) const;
    // The node at the point when the point lies on its icon, label or state
    // image; the hit flags always.
    zel_TreeHandle hitTest(int x, int y, std::uint32_t& flags) const;
    zel_PropertyObject* objectAt(int x, int y, std::uint32_t& flags);
    // 0 for handle 0; -1 while the item's children are pending; else 1
    // with an expand button, 0 without.
    int childrenState(zel_TreeHandle handle);
    void setNoChildren(zel_TreeHandle handle);
    void setHasChildren(zel_TreeHandle handle);
    // Expands the node, except during an update run when the setting
    // "TREE_EXPAND_ON_UPDATE" is "OFF".
    void expandOnUpdate(zel_TreeHandle handle);
    void expandSelectedOnUpdate();
    void expandSelectedAndChildren();
    void expandAll();
    void collapseSelected();

    // ===== texts and marks =====
    // Makes text, state and bold mark of the stale nodes in view.
    void updateVisibleItems();
    // Resets the stored view strings of the shown objects; drops the nodes
    // of objects that are no longer valid.
    void resetViewStrings();
    bool isDrawnInCurrentDrawing(zel_PropertyObject* object);
    // The bold marks of all nodes from the drawing test; repaints.
    void refreshDrawnMarks();

    // ===== the update manager =====
    // The observer's update callback: onUpdate for a control as context.
    static bool updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                               const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& created,
                               const vc_Collection<vc_DeleteAction>& deletes);
    bool onUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes);

    // ===== the kit's events =====
    int leftButtonDoubleClick(int x, int y) override;
    int leftButtonDown(int x, int y) override;
    int mouseLeave() override;
    int mouseMove(int x, int y) override;
    int leftButtonUp(int x, int y) override;
    int rightButtonDown(int x, int y) override;
    int keyPress(int key) override;
    int sizeChanged(int width, int height) override;

protected:
    void created() override;

    // ===== the node store's notifications =====
    void nodeExpanding(ui::TreeNode node) override;
    void selectionChanged(ui::TreeNode oldNode, ui::TreeNode newNode, bool byUser) override;
    void painting() override;

    // The text rule: the tree text when the owner is editable, else the name.
    zel_UcString nodeText(zel_PropertyObject* object);
    // The state image index of the object (1 to 4) and its bold mark
    // (drawn, or "COPYFLAG" is "1").
    int stateImageOf(zel_PropertyObject* object);
    bool boldOf(zel_PropertyObject* object);
    // The owner's icon index of the object's type, loaded when missing.
    int iconOf(zel_PropertyObject* object, bool load);
    // Finds the position of an item of the object (and handle, 0: any).
    ItemSet::iterator findItem(zel_PropertyObject* object, zel_TreeHandle handle) const;
    void buildHandleMap();
    void addToHandleMap(zel_TreeItem* item);
    void forgetItem(zel_TreeItem* item);
    void registerWithUpdates();
    // The drawn marks of a node, its siblings after it and everything below.
    void refreshDrawnMarksFrom(zel_TreeHandle first);
    // A caught error in the form "ERROR_IN_CATCH  ( ITRECTRL / line )".
    static void reportCaught(int line);

private:
    zel_TreeView* m_owner = nullptr;
    ItemSet m_items;
    int m_selectingItself = 0;
    int m_sortedInsert = 0;
    bool m_detached = false;
    // Pairs (item, handle); a handle stands on the second side as its number.
    std::unique_ptr<ObjectPairMap> m_handleMap;
    std::unique_ptr<VBitMap> m_stateBitmap;
    bool m_markDrawnObjects = false;
    // The state image list and the normal image list: the bitmap names the
    // node store shows.
    std::vector<std::wstring> m_imageLists;
    std::unique_ptr<ui::TreeNodes> m_nodes;
};
