#include "ui_Tree.h"

#include "ui_Core.h"

#include <algorithm>
#include <cwctype>

namespace ui {

namespace ui_Tree_cpp {

std::map<Handle, TreeNodes*>& registry()
{
    static std::map<Handle, TreeNodes*> stores;
    return stores;
}

const std::vector<TreeNode>& noChildren()
{
    static const std::vector<TreeNode> none;
    return none;
}

// Case-blind order of two texts, as the tree control sorts its nodes.
bool textBefore(const std::wstring& a, const std::wstring& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(static_cast<wint_t>(x)) < std::towlower(static_cast<wint_t>(y));
    });
}

}  // namespace ui_Tree_cpp

TreeNodes::TreeNodes(Handle window) : m_window(window)
{
    if (window != 0)
        ui_Tree_cpp::registry()[window] = this;
}

TreeNodes::~TreeNodes()
{
    const std::vector<Observer*> observers = m_observers;
    for (Observer* observer : observers)
        observer->storeGone();
    auto& stores = ui_Tree_cpp::registry();
    auto found = stores.find(m_window);
    if (found != stores.end() && found->second == this)
        stores.erase(found);
}

TreeNodes* TreeNodes::of(Handle window)
{
    auto& stores = ui_Tree_cpp::registry();
    auto found = stores.find(window);
    return found == stores.end() ? nullptr : found->second;
}

void TreeNodes::addObserver(Observer* observer)
{
    if (observer != nullptr && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TreeNodes::removeObserver(Observer* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

// ===== nodes =====

TreeNode TreeNodes::insert(TreeNode parent, TreeInsert where, const Node& values)
{
    if (parent != 0 && !exists(parent))
        return 0;
    const TreeNode handle = m_nextHandle++;
    Node node = values;
    node.parent = parent;
    node.children.clear();
    node.expanded = false;
    std::vector<TreeNode>& siblings = parent == 0 ? m_top : m_nodes[parent].children;
    auto at = siblings.end();
    if (where == TreeInsert::First) {
        at = siblings.begin();
    } else if (where == TreeInsert::Sorted) {
        // Before the first sibling that sorts after the text, as the
        // siblings stand (they need not be sorted themselves).
        at = std::find_if(siblings.begin(), siblings.end(), [this, &node](TreeNode sibling) {
            return ui_Tree_cpp::textBefore(node.text, m_nodes.at(sibling).text);
        });
    }
    const int row = static_cast<int>(at - siblings.begin());
    for (Observer* observer : m_observers)
        observer->nodeInserting(parent, row);
    std::vector<TreeNode>& place = parent == 0 ? m_top : m_nodes[parent].children;
    place.insert(place.begin() + row, handle);
    m_nodes.emplace(handle, std::move(node));
    for (Observer* observer : m_observers)
        observer->nodeInserted(parent, handle);
    return handle;
}

void TreeNodes::removeSubtree(TreeNode node)
{
    auto found = m_nodes.find(node);
    if (found == m_nodes.end())
        return;
    const std::vector<TreeNode> children = found->second.children;
    for (TreeNode child : children)
        removeSubtree(child);
    m_nodes.erase(node);
}

bool TreeNodes::remove(TreeNode node)
{
    if (!exists(node))
        return false;
    {
        const std::vector<TreeNode>& siblings = children(parent(node));
        const int row = static_cast<int>(std::find(siblings.begin(), siblings.end(), node) - siblings.begin());
        for (Observer* observer : m_observers)
            observer->nodeRemoving(parent(node), row, node);
    }
    // The selection and the first row in view leave with the subtree.
    bool selectionGone = false;
    for (TreeNode at = m_selected; at != 0; at = parent(at))
        if (at == node)
            selectionGone = true;
    bool firstVisibleGone = false;
    for (TreeNode at = m_firstVisible; at != 0; at = parent(at))
        if (at == node)
            firstVisibleGone = true;
    if (firstVisibleGone) {
        TreeNode replacement = previousVisible(node);
        if (replacement == 0) {
            replacement = nextSibling(node);
            for (TreeNode up = parent(node); replacement == 0 && up != 0; up = parent(up))
                replacement = nextSibling(up);
        }
        m_firstVisible = replacement;
    }
    std::vector<TreeNode>& siblings = siblingsOf(node);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    const TreeNode up = parent(node);
    removeSubtree(node);
    for (Observer* observer : m_observers)
        observer->nodeRemoved(up);
    if (up != 0 && m_nodes[up].children.empty() && m_nodes[up].expanded) {
        m_nodes[up].expanded = false;
        for (Observer* observer : m_observers)
            observer->nodeExpanded(up, false);
    }
    if (selectionGone) {
        const TreeNode old = m_selected;
        m_selected = 0;
        for (Observer* observer : m_observers)
            observer->selectionMoved(0);
        if (m_listener != nullptr)
            m_listener->selectionChanged(old, 0, false);
    }
    return true;
}

void TreeNodes::removeAll()
{
    const std::vector<TreeNode> top = m_top;
    for (TreeNode node : top)
        remove(node);
    m_firstVisible = 0;
}

const TreeNodes::Node* TreeNodes::node(TreeNode handle) const
{
    auto found = m_nodes.find(handle);
    return found == m_nodes.end() ? nullptr : &found->second;
}

TreeNode TreeNodes::parent(TreeNode handle) const
{
    const Node* at = node(handle);
    return at == nullptr ? 0 : at->parent;
}

const std::vector<TreeNode>& TreeNodes::children(TreeNode handle) const
{
    if (handle == 0)
        return m_top;
    const Node* at = node(handle);
    return at == nullptr ? ui_Tree_cpp::noChildren() : at->children;
}

std::vector<TreeNode>& TreeNodes::siblingsOf(TreeNode handle)
{
    const TreeNode up = parent(handle);
    return up == 0 ? m_top : m_nodes[up].children;
}

TreeNode TreeNodes::firstChild(TreeNode handle) const
{
    const std::vector<TreeNode>& list = children(handle);
    return list.empty() ? 0 : list.front();
}

TreeNode TreeNodes::nextSibling(TreeNode handle) const
{
    if (!exists(handle))
        return 0;
    const std::vector<TreeNode>& list = children(parent(handle));
    auto at = std::find(list.begin(), list.end(), handle);
    return at == list.end() || at + 1 == list.end() ? 0 : *(at + 1);
}

TreeNode TreeNodes::previousSibling(TreeNode handle) const
{
    if (!exists(handle))
        return 0;
    const std::vector<TreeNode>& list = children(parent(handle));
    auto at = std::find(list.begin(), list.end(), handle);
    return at == list.end() || at == list.begin() ? 0 : *(at - 1);
}

TreeNode TreeNodes::nextInTreeOrder(TreeNode handle) const
{
    if (const TreeNode child = firstChild(handle))
        return child;
    for (TreeNode at = handle; at != 0; at = parent(at))
        if (const TreeNode next = nextSibling(at))
            return next;
    return 0;
}

int TreeNodes::depth(TreeNode handle) const
{
    int levels = 0;
    for (TreeNode at = parent(handle); at != 0; at = parent(at))
        ++levels;
    return levels;
}

void TreeNodes::notifyChanged(TreeNode handle)
{
    for (Observer* observer : m_observers)
        observer->nodeChanged(handle);
}

bool TreeNodes::setText(TreeNode handle, const std::wstring& text)
{
    auto found = m_nodes.find(handle);
    if (found == m_nodes.end())
        return false;
    if (found->second.text != text) {
        found->second.text = text;
        notifyChanged(handle);
    }
    return true;
}

std::wstring TreeNodes::text(TreeNode handle) const
{
    const Node* at = node(handle);
    return at == nullptr ? std::wstring() : at->text;
}

std::uintptr_t TreeNodes::param(TreeNode handle) const
{
    const Node* at = node(handle);
    return at == nullptr ? 0 : at->param;
}

bool TreeNodes::setState(TreeNode handle, int stateImage, bool bold)
{
    auto found = m_nodes.find(handle);
    if (found == m_nodes.end())
        return false;
    if (found->second.stateImage != stateImage || found->second.bold != bold) {
        found->second.stateImage = stateImage;
        found->second.bold = bold;
        notifyChanged(handle);
    }
    return true;
}

bool TreeNodes::setIcons(TreeNode handle, int icon, int selectedIcon)
{
    auto found = m_nodes.find(handle);
    if (found == m_nodes.end())
        return false;
    if (found->second.icon != icon || found->second.selectedIcon != selectedIcon) {
        found->second.icon = icon;
        found->second.selectedIcon = selectedIcon;
        notifyChanged(handle);
    }
    return true;
}

bool TreeNodes::setHasButton(TreeNode handle, bool hasButton)
{
    auto found = m_nodes.find(handle);
    if (found == m_nodes.end())
        return false;
    if (found->second.hasButton != hasButton) {
        found->second.hasButton = hasButton;
        notifyChanged(handle);
    }
    return true;
}

// ===== expansion and selection =====

bool TreeNodes::expand(TreeNode handle)
{
    if (!exists(handle))
        return false;
    if (m_nodes[handle].expanded)
        return true;
    if (m_listener != nullptr)
        m_listener->nodeExpanding(handle);
    auto found = m_nodes.find(handle);
    if (found == m_nodes.end())
        return false;  // the listener removed it
    if (found->second.children.empty())
        return true;
    found->second.expanded = true;
    for (Observer* observer : m_observers)
        observer->nodeExpanded(handle, true);
    return true;
}

bool TreeNodes::collapse(TreeNode handle)
{
    auto found = m_nodes.find(handle);
    if (found == m_nodes.end())
        return false;
    if (!found->second.expanded)
        return true;
    found->second.expanded = false;
    // A selection or first row hidden by the collapse moves to the node.
    for (TreeNode at = parent(m_firstVisible); at != 0; at = parent(at))
        if (at == handle)
            m_firstVisible = handle;
    for (Observer* observer : m_observers)
        observer->nodeExpanded(handle, false);
    for (TreeNode at = parent(m_selected); at != 0; at = parent(at))
        if (at == handle) {
            doSelect(handle, false);
            break;
        }
    return true;
}

bool TreeNodes::isExpanded(TreeNode handle) const
{
    const Node* at = node(handle);
    return at != nullptr && at->expanded;
}

bool TreeNodes::doSelect(TreeNode handle, bool byUser)
{
    if (handle != 0 && !exists(handle))
        return false;
    if (handle == m_selected)
        return true;
    const TreeNode old = m_selected;
    m_selected = handle;
    for (Observer* observer : m_observers)
        observer->selectionMoved(handle);
    if (m_listener != nullptr)
        m_listener->selectionChanged(old, handle, byUser);
    return true;
}

bool TreeNodes::select(TreeNode handle)
{
    return doSelect(handle, false);
}

// ===== what the window shows =====

bool TreeNodes::ancestorsExpanded(TreeNode handle) const
{
    for (TreeNode at = parent(handle); at != 0; at = parent(at))
        if (!isExpanded(at))
            return false;
    return exists(handle);
}

TreeNode TreeNodes::firstVisible() const
{
    if (m_firstVisible != 0 && ancestorsExpanded(m_firstVisible))
        return m_firstVisible;
    return firstTopLevel();
}

TreeNode TreeNodes::nextVisible(TreeNode handle) const
{
    if (!exists(handle))
        return 0;
    if (isExpanded(handle) && !children(handle).empty())
        return children(handle).front();
    for (TreeNode at = handle; at != 0; at = parent(at))
        if (const TreeNode next = nextSibling(at))
            return next;
    return 0;
}

TreeNode TreeNodes::previousVisible(TreeNode handle) const
{
    if (!exists(handle))
        return 0;
    TreeNode before = previousSibling(handle);
    if (before == 0)
        return parent(handle);
    while (isExpanded(before) && !children(before).empty())
        before = children(before).back();
    return before;
}

void TreeNodes::setVisibleCount(int rows)
{
    m_visibleCount = std::max(rows, 0);
}

int TreeNodes::rowInView(TreeNode handle) const
{
    if (!ancestorsExpanded(handle))
        return -1;
    int row = 0;
    for (TreeNode at = firstVisible(); at != 0; at = nextVisible(at), ++row)
        if (at == handle)
            return row;
    return -1;
}

bool TreeNodes::ensureVisible(TreeNode handle)
{
    if (!exists(handle))
        return false;
    std::vector<TreeNode> ancestors;
    for (TreeNode at = parent(handle); at != 0; at = parent(at))
        ancestors.push_back(at);
    for (auto at = ancestors.rbegin(); at != ancestors.rend(); ++at)
        expand(*at);
    if (!exists(handle))
        return false;
    const int row = rowInView(handle);
    if (row >= 0 && row < std::max(m_visibleCount, 1))
        return true;
    if (row < 0) {
        m_firstVisible = handle;  // above the view: it becomes the first row
    } else {
        // Below the view: scroll so that it becomes the last whole row.
        TreeNode first = handle;
        for (int up = 1; up < std::max(m_visibleCount, 1); ++up) {
            const TreeNode before = previousVisible(first);
            if (before == 0)
                break;
            first = before;
        }
        m_firstVisible = first;
    }
    return true;
}

void TreeNodes::setFirstVisible(TreeNode handle)
{
    if (handle == 0 || exists(handle))
        m_firstVisible = handle;
}

TreeNode TreeNodes::hitTest(int x, int y, std::uint32_t& flags) const
{
    flags = 0;
    if (y < 0) {
        flags = treehit::Above;
        return 0;
    }
    const int row = y / std::max(m_metrics.rowHeight, 1);
    TreeNode at = firstVisible();
    for (int i = 0; at != 0 && i < row; ++i)
        at = nextVisible(at);
    if (at == 0) {
        flags = treehit::Nowhere;
        return 0;
    }
    const Node& shown = m_nodes.at(at);
    int left = (depth(at) + 1) * m_metrics.indent;
    if (x < left - m_metrics.indent) {
        flags = treehit::OnIndent;
        return at;
    }
    if (x < left) {
        flags = shown.hasButton ? treehit::OnButton : treehit::OnIndent;
        return at;
    }
    if (!m_stateStrip.empty() && shown.stateImage > 0) {
        if (x < left + m_metrics.stateWidth) {
            flags = treehit::OnStateIcon;
            return at;
        }
        left += m_metrics.stateWidth;
    }
    if (!m_iconBitmaps.empty()) {
        if (x < left + m_metrics.iconWidth) {
            flags = treehit::OnIcon;
            return at;
        }
        left += m_metrics.iconWidth;
    }
    const int labelWidth = static_cast<int>(shown.text.size()) * m_metrics.charWidth + 4;
    flags = x < left + labelWidth ? treehit::OnLabel : treehit::OnRight;
    return at;
}

bool TreeNodes::pointOn(TreeNode node, int& x, int& y) const
{
    const int rowHeight = std::max(m_metrics.rowHeight, 1);
    if (node == 0) {
        int rows = 0;
        for (TreeNode at = firstVisible(); at != 0; at = nextVisible(at))
            ++rows;
        x = 1;
        y = rows * rowHeight + rowHeight / 2;
        return true;
    }
    const int row = exists(node) ? rowInView(node) : -1;
    if (row < 0)
        return false;
    int left = (depth(node) + 1) * m_metrics.indent;
    if (!m_stateStrip.empty() && m_nodes.at(node).stateImage > 0)
        left += m_metrics.stateWidth;
    if (!m_iconBitmaps.empty())
        left += m_metrics.iconWidth;
    x = left + 1;
    y = row * rowHeight + rowHeight / 2;
    return true;
}

void TreeNodes::setImages(std::vector<std::wstring> iconBitmaps, std::wstring stateStrip)
{
    m_iconBitmaps = std::move(iconBitmaps);
    m_stateStrip = std::move(stateStrip);
    for (Observer* observer : m_observers)
        observer->imagesChanged();
}

void TreeNodes::setImageFiles(std::vector<std::wstring> iconFiles, std::wstring stateFile)
{
    m_iconFiles = std::move(iconFiles);
    m_stateFile = std::move(stateFile);
    for (Observer* observer : m_observers)
        observer->imagesChanged();
}

// ===== the user's input =====

bool TreeNodes::userExpand(TreeNode handle)
{
    return expand(handle);
}

bool TreeNodes::userCollapse(TreeNode handle)
{
    return collapse(handle);
}

bool TreeNodes::userSelect(TreeNode handle)
{
    if (handle == 0 || !exists(handle))
        return false;
    return doSelect(handle, true);
}

void TreeNodes::paint()
{
    ++m_paints;
    if (m_listener != nullptr)
        m_listener->painting();
}

}  // namespace ui
