#pragma once
// The node store of a tree window (ControlKind::Tree): nodes with integer
// handles under a hidden top, each with a text, a parameter the program
// keeps there, a state image (0 none, else 1 to 4), a bold mark, an icon and
// a selected icon (indexes into the program's image list), an expand button
// and an expanded state; one selected node (the caret); the nodes the
// window shows (the first visible one and how many fit).
//
// The program is told, through the store's listener, what a window system's
// tree control tells its parent: that a node is about to expand (before its
// children are shown, so that they can be read then), that the selection
// changed (by the program or by the user), and that the window is about to
// paint (so that the texts of the nodes in view can be made then). A
// presenter follows the store as its observer.
//
// Handles are never used twice in a store. Everything runs on the
// user-interface thread.

#include "ui_Types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ui {

// A node of a tree window; 0 is none (and, as a parent, the top level).
using TreeNode = std::uint64_t;

// Where a new node goes among its siblings.
enum class TreeInsert : std::uint8_t { First, Last, Sorted };

// Hit-test flags, as the tree control of the Windows world gives them.
namespace treehit {
constexpr std::uint32_t Nowhere = 0x0001;
constexpr std::uint32_t OnIcon = 0x0002;
constexpr std::uint32_t OnLabel = 0x0004;
constexpr std::uint32_t OnIndent = 0x0008;
constexpr std::uint32_t OnButton = 0x0010;
constexpr std::uint32_t OnRight = 0x0020;
constexpr std::uint32_t OnStateIcon = 0x0040;
constexpr std::uint32_t Above = 0x0100;
constexpr std::uint32_t Below = 0x0200;
constexpr std::uint32_t OnItem = OnIcon | OnLabel | OnStateIcon;
}  // namespace treehit

// The measures of a row of a tree window in pixels, for hit tests.
struct TreeMetrics {
    int rowHeight = 18;
    int indent = 19;     // per level, the first level included (lines at the root)
    int stateWidth = 6;  // the state image, when the store has state images
    int iconWidth = 16;
    int charWidth = 7;  // an approximate width of a character of the label
};

class TreeNodes {
public:
    // What the store tells the program.
    class Listener {
    public:
        virtual ~Listener() = default;
        // The node is about to expand (by the user or the program); its
        // children may be inserted now.
        virtual void nodeExpanding(TreeNode node) = 0;
        // The selected node changed; byUser when the user chose it.
        virtual void selectionChanged(TreeNode oldNode, TreeNode newNode, bool byUser) = 0;
        // The window is about to paint the nodes in view.
        virtual void painting() = 0;
    };
    // What the store tells a presenter that shows it.
    class Observer {
    public:
        virtual ~Observer() = default;
        // Around an insertion: the node will be (is) child number row of parent.
        virtual void nodeInserting(TreeNode parent, int row) = 0;
        virtual void nodeInserted(TreeNode parent, TreeNode node) = 0;
        // Around a removal of the node with its subtree (child number row of parent).
        virtual void nodeRemoving(TreeNode parent, int row, TreeNode node) = 0;
        virtual void nodeRemoved(TreeNode parent) = 0;
        virtual void nodeChanged(TreeNode node) = 0;  // text, marks, icons, button
        virtual void nodeExpanded(TreeNode node, bool expanded) = 0;
        virtual void selectionMoved(TreeNode node) = 0;
        virtual void imagesChanged() = 0;
        virtual void storeGone() = 0;  // the store is being destroyed
    };

    struct Node {
        TreeNode parent = 0;
        std::vector<TreeNode> children;
        std::wstring text;
        std::uintptr_t param = 0;
        int stateImage = 0;
        bool bold = false;
        int icon = 0;
        int selectedIcon = 0;
        bool hasButton = false;  // the node shows an expand button (children count 1)
        bool expanded = false;
    };

    // The store of a tree window of the core; registered under the window
    // until it is destroyed (of() finds it).
    explicit TreeNodes(Handle window);
    ~TreeNodes();
    TreeNodes(const TreeNodes&) = delete;
    TreeNodes& operator=(const TreeNodes&) = delete;

    // The store of a window; null when the window has none.
    static TreeNodes* of(Handle window);
    Handle window() const { return m_window; }

    void setListener(Listener* listener) { m_listener = listener; }
    void addObserver(Observer* observer);
    void removeObserver(Observer* observer);

    // ===== nodes =====
    // A new node under parent (0: the top level); Sorted places it among
    // its siblings by text (case-blind). 0 when the parent does not exist.
    TreeNode insert(TreeNode parent, TreeInsert where, const Node& values);
    // Removes the node with its subtree; false when there is no such node.
    // A selected node that goes takes the selection with it (none is left
    // selected, and the listener is told).
    bool remove(TreeNode node);
    void removeAll();
    bool exists(TreeNode node) const { return m_nodes.count(node) != 0; }
    // Null when there is no such node.
    const Node* node(TreeNode node) const;
    std::size_t size() const { return m_nodes.size(); }

    TreeNode parent(TreeNode node) const;
    // The children of a node, or of the top level for 0.
    const std::vector<TreeNode>& children(TreeNode node) const;
    TreeNode firstChild(TreeNode node) const;
    TreeNode nextSibling(TreeNode node) const;
    TreeNode previousSibling(TreeNode node) const;
    TreeNode firstTopLevel() const { return firstChild(0); }
    // The node after this one in tree order (pre-order, all levels,
    // expanded or not); 0 after the last.
    TreeNode nextInTreeOrder(TreeNode node) const;
    int depth(TreeNode node) const;  // 0 for a top-level node

    bool setText(TreeNode node, const std::wstring& text);
    std::wstring text(TreeNode node) const;
    std::uintptr_t param(TreeNode node) const;
    // The marks; each answers false when there is no such node.
    bool setState(TreeNode node, int stateImage, bool bold);
    bool setIcons(TreeNode node, int icon, int selectedIcon);
    bool setHasButton(TreeNode node, bool hasButton);

    // ===== expansion and selection =====
    // Expanding tells the listener first (nodeExpanding), also when the node
    // has no children yet; a node without children after that is not
    // expanded. False when there is no such node.
    bool expand(TreeNode node);
    bool collapse(TreeNode node);
    bool isExpanded(TreeNode node) const;
    // The program selects a node (0: none); the listener is told, byUser false.
    bool select(TreeNode node);
    TreeNode selected() const { return m_selected; }

    // ===== what the window shows =====
    // The nodes in view: those of expanded parents, in tree order, from the
    // first visible one, as many as fit (visibleCount).
    TreeNode firstVisible() const;
    // The next node in view order (children of collapsed nodes skipped); 0 after the last.
    TreeNode nextVisible(TreeNode node) const;
    TreeNode previousVisible(TreeNode node) const;
    // The number of whole rows that fit in the window.
    int visibleCount() const { return m_visibleCount; }
    void setVisibleCount(int rows);
    // Scrolls so that the node's row is in view, expanding its ancestors.
    bool ensureVisible(TreeNode node);
    // Scrolls so that the node is the first row in view (a presenter
    // reports its scrolling so).
    void setFirstVisible(TreeNode node);
    // The row of a node in view order from the first row in view; -1 when
    // an ancestor is collapsed or the node is above the view.
    int rowInView(TreeNode node) const;

    // The node at a point of the window's client area and where on it the
    // point lies (treehit flags).
    TreeNode hitTest(int x, int y, std::uint32_t& flags) const;
    // A point on the node's label that hitTest finds again, in the store's
    // measures: how a presenter that draws the rows its own way reports a
    // click on a node. Node 0: a point below the last row in view. False
    // when the node is not in view.
    bool pointOn(TreeNode node, int& x, int& y) const;
    void setMetrics(const TreeMetrics& metrics) { m_metrics = metrics; }
    const TreeMetrics& metrics() const { return m_metrics; }

    // The image lists the nodes' icons and state images index: the names of
    // their bitmaps (kit bitmap names; a presenter draws them), the state
    // images as one strip of images 6 pixels wide.
    void setImages(std::vector<std::wstring> iconBitmaps, std::wstring stateStrip);
    const std::vector<std::wstring>& iconBitmaps() const { return m_iconBitmaps; }
    const std::wstring& stateStrip() const { return m_stateStrip; }
    // The bitmaps' PNG files, when the program knows them (a presenter
    // loads them from there).
    void setImageFiles(std::vector<std::wstring> iconFiles, std::wstring stateFile);
    const std::vector<std::wstring>& iconFiles() const { return m_iconFiles; }
    const std::wstring& stateFile() const { return m_stateFile; }

    // ===== the user's input =====
    bool userExpand(TreeNode node);
    bool userCollapse(TreeNode node);
    bool userSelect(TreeNode node);
    // The window is about to paint: the listener makes the texts in view.
    void paint();
    std::uint32_t paints() const { return m_paints; }

private:
    void removeSubtree(TreeNode node);
    void notifyChanged(TreeNode node);
    bool doSelect(TreeNode node, bool byUser);
    std::vector<TreeNode>& siblingsOf(TreeNode node);
    bool ancestorsExpanded(TreeNode node) const;

    Handle m_window = 0;
    std::map<TreeNode, Node> m_nodes;
    std::vector<TreeNode> m_top;
    TreeNode m_nextHandle = 0x10;
    TreeNode m_selected = 0;
    TreeNode m_firstVisible = 0;
    int m_visibleCount = 20;
    std::uint32_t m_paints = 0;
    TreeMetrics m_metrics;
    Listener* m_listener = nullptr;
    std::vector<Observer*> m_observers;
    std::vector<std::wstring> m_iconBitmaps;
    std::wstring m_stateStrip;
    std::vector<std::wstring> m_iconFiles;
    std::wstring m_stateFile;
};

}  // namespace ui
