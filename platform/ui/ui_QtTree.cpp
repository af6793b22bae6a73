#include "ui_QtTree.h"

#include "ui_QtTreeDrag.h"
#include "ui_Tree.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QString>
#include <QTreeView>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ui_QtTree_cpp {

using ui::TreeNode;
using ui::TreeNodes;

// The model over a node store; internal ids are node handles.
class TreeModel : public QAbstractItemModel, public TreeNodes::Observer {
public:
    explicit TreeModel(QObject* parent) : QAbstractItemModel(parent) {}
    ~TreeModel() override { detach(); }

    TreeNodes* store() const { return m_store; }

    void attach(TreeNodes* store)
    {
        if (store == m_store)
            return;
        beginResetModel();
        detach();
        m_store = store;
        if (m_store != nullptr)
            m_store->addObserver(this);
        m_icons.clear();
        endResetModel();
    }
    void detach()
    {
        if (m_store != nullptr)
            m_store->removeObserver(this);
        m_store = nullptr;
    }

    QModelIndex indexOf(TreeNode node) const
    {
        if (m_store == nullptr || node == 0 || !m_store->exists(node))
            return QModelIndex();
        const std::vector<TreeNode>& siblings = m_store->children(m_store->parent(node));
        for (std::size_t row = 0; row < siblings.size(); ++row)
            if (siblings[row] == node)
                return createIndex(static_cast<int>(row), 0, static_cast<quintptr>(node));
        return QModelIndex();
    }
    static TreeNode nodeOf(const QModelIndex& index)
    {
        return index.isValid() ? static_cast<TreeNode>(index.internalId()) : 0;
    }

    // ===== the model =====
    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        if (m_store == nullptr || column != 0 || row < 0)
            return QModelIndex();
        const std::vector<TreeNode>& children = m_store->children(nodeOf(parent));
        if (row >= static_cast<int>(children.size()))
            return QModelIndex();
        return createIndex(row, 0, static_cast<quintptr>(children[static_cast<std::size_t>(row)]));
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (m_store == nullptr)
            return QModelIndex();
        return indexOf(m_store->parent(nodeOf(child)));
    }
    int rowCount(const QModelIndex& parent) const override
    {
        if (m_store == nullptr || parent.column() > 0)
            return 0;
        return static_cast<int>(m_store->children(nodeOf(parent)).size());
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    bool hasChildren(const QModelIndex& parent) const override
    {
        if (m_store == nullptr)
            return false;
        if (!parent.isValid())
            return !m_store->children(0).empty();
        const TreeNodes::Node* node = m_store->node(nodeOf(parent));
        return node != nullptr && (node->hasButton || !node->children.empty());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const TreeNodes::Node* node = m_store != nullptr ? m_store->node(nodeOf(index)) : nullptr;
        if (node == nullptr)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdWString(node->text);
        case Qt::FontRole:
            if (node->bold) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return QVariant();
        case Qt::DecorationRole:
            return decoration(*node);
        default:
            return QVariant();
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // ===== the store's notices =====
    void nodeInserting(TreeNode parent, int row) override { beginInsertRows(indexOf(parent), row, row); }
    void nodeInserted(TreeNode, TreeNode) override { endInsertRows(); }
    void nodeRemoving(TreeNode parent, int row, TreeNode) override { beginRemoveRows(indexOf(parent), row, row); }
    void nodeRemoved(TreeNode) override { endRemoveRows(); }
    void nodeChanged(TreeNode node) override
    {
        const QModelIndex at = indexOf(node);
        if (at.isValid())
            emit dataChanged(at, at);
    }
    void nodeExpanded(TreeNode node, bool expanded) override
    {
        if (m_expansion)
            m_expansion(indexOf(node), expanded);
    }
    void selectionMoved(TreeNode node) override
    {
        if (m_selection)
            m_selection(indexOf(node));
    }
    void imagesChanged() override
    {
        m_icons.clear();
        if (m_store != nullptr && !m_store->children(0).empty())
            emit dataChanged(index(0, 0, QModelIndex()), index(rowCount(QModelIndex()) - 1, 0, QModelIndex()));
    }
    void storeGone() override
    {
        beginResetModel();
        m_store = nullptr;
        m_icons.clear();
        endResetModel();
    }

    std::function<void(const QModelIndex&, bool)> m_expansion;
    std::function<void(const QModelIndex&)> m_selection;

private:
    // The node's picture: its state mark (a 6-pixel section of the strip)
    // beside its icon.
    QVariant decoration(const TreeNodes::Node& node) const
    {
        const bool marks = !m_store->stateFile().empty() && node.stateImage > 0;
        const auto key = std::make_pair(marks ? node.stateImage : 0, node.icon);
        if (auto found = m_icons.find(key); found != m_icons.end())
            return found->second;
        const std::vector<std::wstring>& files = m_store->iconFiles();
        QPixmap icon;
        if (node.icon >= 0 && node.icon < static_cast<int>(files.size()) && !files[node.icon].empty())
            icon.load(QString::fromStdWString(files[node.icon]));
        if (icon.isNull() && !files.empty()) {
            // No picture for the type: a plain square.
            icon = QPixmap(16, 16);
            icon.fill(Qt::white);
            QPainter painter(&icon);
            painter.setPen(QColor(110, 110, 110));
            painter.drawRect(3, 3, 9, 9);
        }
        QPixmap shown;
        if (marks) {
            QPixmap strip(QString::fromStdWString(m_store->stateFile()));
            const int width = 6 + (icon.isNull() ? 0 : icon.width());
            shown = QPixmap(width, 16);
            shown.fill(Qt::white);
            QPainter painter(&shown);
            if (!strip.isNull())
                painter.drawPixmap(0, 0, strip, 6 * (node.stateImage - 1), 0, 6, 16);
            if (!icon.isNull())
                painter.drawPixmap(6, 0, icon);
        } else {
            shown = icon;
        }
        QVariant answer = shown.isNull() ? QVariant() : QVariant(QIcon(shown));
        m_icons[key] = answer;
        return answer;
    }

    TreeNodes* m_store = nullptr;
    mutable std::map<std::pair<int, int>, QVariant> m_icons;
};

// The view: it asks the store to make the texts in view before it paints.
class TreeWidget : public QTreeView {
public:
    TreeWidget(ui::Core& core, ui::Handle window, QWidget* parent)
        : QTreeView(parent), m_core(core), m_window(window), m_model(new TreeModel(this))
    {
        setHeaderHidden(true);
        setUniformRowHeights(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setIconSize(QSize(22, 16));
        setModel(m_model);
        m_model->m_expansion = [this](const QModelIndex& index, bool expanded) {
            if (!index.isValid() || isExpanded(index) == expanded)
                return;
            const QSignalBlocker quiet(this);
            setExpanded(index, expanded);
        };
        m_model->m_selection = [this](const QModelIndex& index) {
            const QSignalBlocker quiet(selectionModel());
            if (index.isValid()) {
                selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
                scrollTo(index);
            } else {
                selectionModel()->clear();
            }
            viewport()->update();
        };
        connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
            if (TreeNodes* store = m_model->store())
                store->userExpand(TreeModel::nodeOf(index));
        });
        connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
            if (TreeNodes* store = m_model->store())
                store->userCollapse(TreeModel::nodeOf(index));
        });
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current, const QModelIndex&) {
                    if (TreeNodes* store = m_model->store(); store != nullptr && current.isValid())
                        store->userSelect(TreeModel::nodeOf(current));
                });
        // Moves without a button held reach the kit as well.
        viewport()->setMouseTracking(true);
        attach();
    }

    void attach()
    {
        TreeNodes* store = TreeNodes::of(m_window);
        m_model->attach(store);
        if (store == nullptr)
            return;
        // Show the store's expansion and selection as they are.
        std::vector<TreeNode> walk(store->children(0).begin(), store->children(0).end());
        while (!walk.empty()) {
            const TreeNode node = walk.back();
            walk.pop_back();
            if (store->isExpanded(node)) {
                const QSignalBlocker quiet(this);
                setExpanded(m_model->indexOf(node), true);
                walk.insert(walk.end(), store->children(node).begin(), store->children(node).end());
            }
        }
        m_model->selectionMoved(store->selected());
    }

    // The tree whose menu press is being handled (one at a time, on the
    // user-interface thread); null between presses.
    static TreeWidget*& pressing()
    {
        static TreeWidget* tree = nullptr;
        return tree;
    }

    // The screen point of the point handed with the press being handled.
    bool pressPointToScreen(int& x, int& y) const
    {
        if (!m_press || m_press->x != x || m_press->y != y)
            return false;
        x = m_press->screen.x();
        y = m_press->screen.y();
        return true;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (TreeNodes* store = m_model->store(); store != nullptr && !m_painting) {
            // The store's idea of the rows in view follows the scrolling.
            m_painting = true;
            const QModelIndex top = indexAt(QPoint(1, 1));
            store->setFirstVisible(top.isValid() ? TreeModel::nodeOf(top) : 0);
            const int rowHeight = std::max(top.isValid() ? visualRect(top).height() : 18, 1);
            store->setVisibleCount(viewport()->height() / rowHeight);
            store->paint();
            m_painting = false;
        }
        QTreeView::paintEvent(event);
    }

    // The right button, the menu key (the platform sends a context-menu
    // event for it) and Shift+F10 ask for the popup menu: the kit's window
    // takes it as a right press on the item, the keyboard's on the current
    // item; a press beside the items asks for the background menu.
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (event->reason() == QContextMenuEvent::Keyboard)
            askForMenu(currentIndex(), false);
        else
            askForMenu(indexAt(event->pos()), true, event->globalPos());
        event->accept();
    }

    // The left button reaches the kit's window as well, as a press and a
    // release on the item under the mouse (insert mode places its objects
    // with clicks, a drag moves or copies), or below the last row when no
    // item's label is under it; the view selects and expands first.
    void mousePressEvent(QMouseEvent* event) override
    {
        QTreeView::mousePressEvent(event);
        if (event->button() == Qt::LeftButton)
            leftButton(*event, true);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QTreeView::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton)
            leftButton(*event, false);
    }
    // A double click goes to the kit's window first, at the item's point:
    // one that takes it (a dialog that accepts the item chosen, a window
    // that opens the item's object) has done with it; otherwise the view
    // opens or closes the item, as the tree control does.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        TreeNodes* store = m_model->store();
        int x = 0;
        int y = 0;
        if (event->button() == Qt::LeftButton && store != nullptr && pointOf(*event, x, y)) {
            ui::noteMouseState(m_core, *event);
            std::intptr_t taken = 0;
            m_core.leftButtonDoubleClick(m_window, x, y, &taken);
            if (taken != 0) {
                event->accept();
                return;
            }
        }
        QTreeView::mouseDoubleClickEvent(event);
    }

    // The mouse's moves reach the kit's window too, with a button held or
    // not (a drag's feedback, insert mode's cursor), at the point of the
    // item under the mouse as a press reports it.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        QTreeView::mouseMoveEvent(event);
        TreeNodes* store = m_model->store();
        if (store == nullptr)
            return;
        ui::noteMouseState(m_core, *event);
        const QPoint global = event->globalPosition().toPoint();
        m_core.setCursorPosition(global.x(), global.y());
        int x = 0;
        int y = 0;
        if (pointOf(*event, x, y))
            m_core.mouseMove(m_window, x, y);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier) != 0) {
            askForMenu(currentIndex(), false);
            event->accept();
            return;
        }
        QTreeView::keyPressEvent(event);
    }

private:
    // The store's point of the item under the mouse (below the last row
    // when there is none); false when the store does not show it.
    bool pointOf(const QMouseEvent& event, int& x, int& y)
    {
        TreeNodes* store = m_model->store();
        const QPoint at = event.position().toPoint();
        const QModelIndex index = indexAt(at);
        const QModelIndex top = indexAt(QPoint(1, 1));
        store->setFirstVisible(top.isValid() ? TreeModel::nodeOf(top) : 0);
        const TreeNode node = index.isValid() && visualRect(index).contains(at) ? TreeModel::nodeOf(index) : 0;
        return store->pointOn(node, x, y);
    }

    void leftButton(const QMouseEvent& event, bool down)
    {
        TreeNodes* store = m_model->store();
        if (store == nullptr)
            return;
        ui::noteMouseState(m_core, event);
        const QPoint global = event.globalPosition().toPoint();
        m_core.setCursorPosition(global.x(), global.y());
        int x = 0;
        int y = 0;
        if (!pointOf(event, x, y))
            return;
        if (down)
            m_core.leftButtonDown(m_window, x, y);
        else
            m_core.leftButtonUp(m_window, x, y);
    }

    // The kit's window takes the press at the item's point in the store,
    // which tells it the item; the menu it opens there is to show where the
    // user pressed (at the pointer; the keyboard's over the item), so the
    // point's place on the screen is kept for the press.
    void askForMenu(const QModelIndex& index, bool besideItems, std::optional<QPoint> pressed = std::nullopt)
    {
        TreeNodes* store = m_model->store();
        if (store == nullptr || (!index.isValid() && !besideItems))
            return;
        if (index.isValid())
            scrollTo(index);
        // The store's rows in view as Qt shows them, as before painting.
        const QModelIndex top = indexAt(QPoint(1, 1));
        store->setFirstVisible(top.isValid() ? TreeModel::nodeOf(top) : 0);
        const TreeNode node = index.isValid() ? TreeModel::nodeOf(index) : 0;
        int x = 0;
        int y = 0;
        if (!store->pointOn(node, x, y))
            return;
        QPoint screen;
        if (pressed)
            screen = *pressed;
        else if (index.isValid())
            screen = viewport()->mapToGlobal(visualRect(index).center());
        else
            screen = viewport()->mapToGlobal(QPoint(x, y));
        m_core.setCursorPosition(screen.x(), screen.y());
        m_press = Press{x, y, screen};
        pressing() = this;
        m_core.rightButtonDown(m_window, x, y);
        pressing() = nullptr;
        m_press.reset();
    }

    struct Press {
        int x = 0;
        int y = 0;
        QPoint screen;
    };
    std::optional<Press> m_press;

    ui::Core& m_core;
    ui::Handle m_window;
    TreeModel* m_model;
    bool m_painting = false;
};

}  // namespace ui_QtTree_cpp

namespace ui {

QWidget* makeTree(Core& core, Handle window, QWidget* parent)
{
    return new ui_QtTree_cpp::TreeWidget(core, window, parent);
}

void attachTree(Handle, QWidget* shown)
{
    if (auto* tree = dynamic_cast<ui_QtTree_cpp::TreeWidget*>(shown))
        tree->attach();
}

bool treePointToScreen(QWidget* shown, int& x, int& y)
{
    // The tree's own window, or a window that holds it (the kit's tree view
    // around its tree control), converts the point the press was handed at.
    ui_QtTree_cpp::TreeWidget* tree = ui_QtTree_cpp::TreeWidget::pressing();
    if (tree == nullptr || shown == nullptr || (shown != tree && !shown->isAncestorOf(tree)))
        return false;
    return tree->pressPointToScreen(x, y);
}

}  // namespace ui
