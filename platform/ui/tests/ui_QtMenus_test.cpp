// The Qt presenter's menus on Qt's screenless platform: a menu of the bar
// runs its opening handler each time it is about to show and then shows
// the entries the handler answers (its submenus too); a kit popup menu shows
// its submenus and hands back the entry chosen in one; a right click, the
// menu key and Shift+F10 on a tree reach the kit's window as a right press
// on the item (the keyboard's on the current item).

#include "kit.h"
#include "ui_Core.h"
#include "ui_QtMenuBar.h"
#include "ui_QtPresenter.h"
#include "ui_Tree.h"

#include "ui_qt_application.h"
#include <QAction>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class QtMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        uitest::qtApplication("ui_qt_tests");
        core.reset();
        presenter = std::make_unique<ui::QtPresenter>(core);
        core.setPresenter(presenter.get());
    }
    void TearDown() override
    {
        core.setPresenter(nullptr);
        presenter.reset();
        core.reset();
    }

    ui::Core& core = ui::Core::instance();
    std::unique_ptr<ui::QtPresenter> presenter;
};

QStringList textsOf(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QMenu* submenuOf(const QMenu* menu, const QString& text)
{
    for (const QAction* action : menu->actions())
        if (action->text() == text)
            return action->menu();
    return nullptr;
}

// Opens the menu as the bar does (aboutToShow comes first) and closes it again.
void openAndClose(QMenu* menu)
{
    menu->popup(QPoint(10, 10));
    QApplication::processEvents();
    menu->hide();
    QApplication::processEvents();
}

ui::MenuNode entry(const std::wstring& text, std::function<void()> chosen = nullptr)
{
    ui::MenuNode node;
    node.text = text;
    node.chosen = std::move(chosen);
    return node;
}

TEST_F(QtMenusTest, AMenuOfTheBarShowsWhatItsOpeningHandlerAnswersEachTimeItOpens)
{
    QWidget window;
    window.resize(300, 200);
    // The program's menu: its entries depend on a state the handler reads
    // when the menu opens, and its submenu is filled only when it opens.
    int opened = 0;
    int reportsOpened = 0;
    bool objectSelected = false;
    std::vector<std::wstring> picked;
    ui::MenuNode extra;
    extra.text = L"Extra";
    extra.children = {entry(L"stale")};
    extra.opening = [&] {
        ++opened;
        std::vector<ui::MenuNode> entries;
        ui::MenuNode owner = entry(L"Assign owner", [&] { picked.push_back(L"Assign owner"); });
        owner.enabled = objectSelected;
        entries.push_back(owner);
        ui::MenuNode separator;
        separator.separator = true;
        entries.push_back(separator);
        ui::MenuNode reports;
        reports.text = L"Reports";
        reports.opening = [&] {
            ++reportsOpened;
            return std::vector<ui::MenuNode>{entry(L"Parts list", [&] { picked.push_back(L"Parts list"); })};
        };
        entries.push_back(reports);
        return entries;
    };
    ui::MenuNode help;
    help.text = L"Help";
    help.children = {entry(L"Contents")};
    QMenuBar* bar = ui::showMenuBar(&window, {extra, help});
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 2);
    QMenu* shown = bar->actions().at(0)->menu();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(textsOf(shown), QStringList{QStringLiteral("stale")}) << "before it opens: the entries as built";
    EXPECT_EQ(opened, 0);

    openAndClose(shown);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(textsOf(shown),
              (QStringList{QStringLiteral("Assign owner"), QStringLiteral("-"), QStringLiteral("Reports")}));
    EXPECT_FALSE(shown->actions().at(0)->isEnabled()) << "greyed as the handler said";
    QMenu* reports = submenuOf(shown, QStringLiteral("Reports"));
    ASSERT_NE(reports, nullptr) << "a submenu with an opening handler is a submenu even while empty";
    EXPECT_TRUE(reports->actions().isEmpty());
    EXPECT_EQ(reportsOpened, 0);

    // The state changed: the next opening shows it, and the submenu's own
    // handler fills it when it opens.
    objectSelected = true;
    openAndClose(shown);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(shown->actions().at(0)->isEnabled());
    EXPECT_EQ(shown->findChildren<QMenu*>().size(), 1) << "the submenu of the last opening went with its entries";
    reports = submenuOf(shown, QStringLiteral("Reports"));
    ASSERT_NE(reports, nullptr);
    openAndClose(reports);
    EXPECT_EQ(reportsOpened, 1);
    EXPECT_EQ(textsOf(reports), QStringList{QStringLiteral("Parts list")});

    // The refilled entries run what the handler gave them.
    shown->actions().at(0)->trigger();
    reports->actions().at(0)->trigger();
    EXPECT_EQ(picked, (std::vector<std::wstring>{L"Assign owner", L"Parts list"}));

    // A menu without a handler stays as built.
    QMenu* helpMenu = bar->actions().at(1)->menu();
    openAndClose(helpMenu);
    EXPECT_EQ(textsOf(helpMenu), QStringList{QStringLiteral("Contents")});
}

// The help texts of the entries the keyboard highlights go to the window's
// status line: a plain entry, a submenu's entry, the entries an opening
// handler refilled; the bar's titles tell none, and a closed menu empties
// the line.
TEST_F(QtMenusTest, TheHighlightedEntryHandsItsHelpTextOnAndAClosedMenuEmptiesIt)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    auto withHelp = [](const std::wstring& text, const std::wstring& help) {
        ui::MenuNode node = entry(text, [] {});
        node.help = help;
        return node;
    };
    ui::MenuNode file;
    file.text = L"File";
    file.help = L"File commands";
    ui::MenuNode recent;
    recent.text = L"Recent";
    recent.help = L"The last files";
    recent.children = {withHelp(L"demo.prj", L"Opens demo.prj")};
    file.opening = [&] { return std::vector<ui::MenuNode>{withHelp(L"Save", L"Save the changes"), recent}; };
    std::vector<std::wstring> told;
    QMenuBar* bar = ui::showMenuBar(&window, {file}, [&told](const std::wstring& help) { told.push_back(help); });
    ASSERT_NE(bar, nullptr);
    emit bar->actions().at(0)->hovered();
    EXPECT_TRUE(told.empty()) << "the bar's title tells nothing";

    QMenu* menu = bar->actions().at(0)->menu();
    menu->popup(QPoint(10, 10));
    QApplication::processEvents();
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QMenu* sub = submenuOf(menu, QStringLiteral("Recent"));
    ASSERT_NE(sub, nullptr);
    sub->popup(QPoint(60, 10));
    QApplication::processEvents();
    QTest::keyClick(sub, Qt::Key_Down);
    sub->hide();
    QApplication::processEvents();
    menu->hide();
    QApplication::processEvents();
    ASSERT_GE(told.size(), 4u);
    EXPECT_EQ(told[0], L"Save the changes");
    EXPECT_EQ(told[1], L"The last files");
    EXPECT_NE(std::find(told.begin(), told.end(), std::wstring(L"Opens demo.prj")), told.end());
    EXPECT_EQ(told.back(), L"") << "the closed menu empties the line";

    // Without a receiver the bar shows as before.
    EXPECT_NE(ui::showMenuBar(&window, {file}), nullptr);
}

TEST_F(QtMenusTest, AKitPopupShowsItsSubmenusAndAnEntryChosenInOneRuns)
{
    VDialog dialog(VFrame{0, 0, 200, 100}, nullptr, 0u);
    dialog.show();
    VPopupMenu menu;
    std::vector<std::wstring> chosen;
    auto pick = [&](VMenuItem& item) { chosen.push_back(item.label()); };
    menu.addItem(L"Edit", pick);
    VPopupMenu* reports = menu.addSubmenu(L"Reports");
    // The submenu numbers its entries from 1000 as its parent does.
    reports->addItem(L"Parts list", pick);
    reports->addItem(L"Cable list", pick);
    QStringList shownTop;
    QStringList shownSub;
    // Down to the submenu, into it, down to its second entry, Return.
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        auto* top = qobject_cast<QMenu*>(popup);
        ASSERT_NE(top, nullptr);
        shownTop = textsOf(top);
        if (QMenu* sub = submenuOf(top, QStringLiteral("Reports")))
            shownSub = textsOf(sub);
        QTest::keyClick(top, Qt::Key_Down);
        QTest::keyClick(top, Qt::Key_Down);
        QTest::keyClick(top, Qt::Key_Right);
        QTimer::singleShot(0, [] {
            QWidget* sub = QApplication::activePopupWidget();
            QTest::keyClick(sub, Qt::Key_Down);
            QTest::keyClick(sub, Qt::Key_Return);
        });
    });
    // A failing test still ends: whatever popup is open closes.
    QObject guard;
    QTimer::singleShot(5000, &guard, [] {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    VMenuItem* answer = menu.track(&dialog, 10, 10);
    EXPECT_EQ(shownTop, (QStringList{QStringLiteral("Edit"), QStringLiteral("Reports")}));
    EXPECT_EQ(shownSub, (QStringList{QStringLiteral("Parts list"), QStringLiteral("Cable list")}));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->label(), L"Cable list");
    EXPECT_EQ(chosen, std::vector<std::wstring>{L"Cable list"});
}

// A kit tree whose right presses are noted as the node the store finds there.
class NotingTree : public VControl {
public:
    NotingTree(const VFrame& frame, VWindow* parent)
    {
        setKind(ui::ControlKind::Tree);
        create(parent, frame, ui::style::Visible | ui::style::TabStop);
    }
    int rightButtonDown(int x, int y) override
    {
        std::uint32_t flags = 0;
        const ui::TreeNode node = nodes->hitTest(x, y, flags);
        pressed.push_back((flags & ui::treehit::OnItem) != 0 ? node : 0);
        return 1;
    }
    int leftButtonDown(int x, int y) override
    {
        left.push_back("down " + nodeAt(x, y));
        return 1;
    }
    int leftButtonUp(int x, int y) override
    {
        left.push_back("up " + nodeAt(x, y));
        return 1;
    }
    std::unique_ptr<ui::TreeNodes> nodes;
    std::vector<ui::TreeNode> pressed;
    // The left button's presses and releases: "down <text>", "up <text>",
    // "-" beside the items.
    std::vector<std::string> left;

protected:
    std::string nodeAt(int x, int y) const
    {
        std::uint32_t flags = 0;
        const ui::TreeNode node = nodes->hitTest(x, y, flags);
        if ((flags & ui::treehit::OnItem) == 0 || node == 0)
            return "-";
        const std::wstring text = nodes->text(node);
        return std::string(text.begin(), text.end());
    }
    void created() override
    {
        nodes = std::make_unique<ui::TreeNodes>(handle());
        // Measures unlike Qt's rows: the press must be found by the store.
        ui::TreeMetrics metrics;
        metrics.rowHeight = 7;
        metrics.indent = 40;
        nodes->setMetrics(metrics);
        announceData();
    }
};

TEST_F(QtMenusTest, ARightClickTheMenuKeyAndShiftF10OnATreeArePressesOnTheItem)
{
    VDialog dialog(VFrame{0, 0, 300, 300}, nullptr, 0u);
    NotingTree tree(VFrame{0, 0, 280, 280}, &dialog);
    ui::TreeNodes::Node values;
    values.text = L"Plant";
    const ui::TreeNode plant = tree.nodes->insert(0, ui::TreeInsert::Last, values);
    values.text = L"Pump";
    const ui::TreeNode pump = tree.nodes->insert(plant, ui::TreeInsert::Last, values);
    values.text = L"Valve";
    const ui::TreeNode valve = tree.nodes->insert(plant, ui::TreeInsert::Last, values);
    tree.nodes->expand(plant);
    dialog.show();
    auto* view = qobject_cast<QTreeView*>(presenter->widget(tree.handle()));
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    const QModelIndex plantRow = view->model()->index(0, 0);
    const QModelIndex valveRow = view->model()->index(1, 0, plantRow);
    ASSERT_TRUE(valveRow.isValid());
    ASSERT_TRUE(view->isExpanded(plantRow));

    struct Case {
        const char* what;
        std::function<void()> send;
        ui::TreeNode expected;
    };
    auto rightClick = [view](QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
    };
    const Case cases[] = {
        {"a right click on the valve", [&] { rightClick(view->visualRect(valveRow).center()); }, valve},
        {"a right click on the plant", [&] { rightClick(view->visualRect(plantRow).center()); }, plant},
        {"a right click below the rows", [&] { rightClick(QPoint(5, view->viewport()->height() - 3)); }, 0},
        {"the menu key on the current item (the pump)",
         [&] {
             view->setCurrentIndex(view->model()->index(0, 0, plantRow));
             QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), view->mapToGlobal(QPoint(1, 1)));
             QApplication::sendEvent(view, &event);
         },
         pump},
        {"Shift+F10 on the current item (the valve)",
         [&] {
             view->setCurrentIndex(valveRow);
             QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
         },
         valve},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.pressed.clear();
        c.send();
        ASSERT_EQ(tree.pressed.size(), 1u) << "one press for one request";
        EXPECT_EQ(tree.pressed.front(), c.expected);
    }
    // F10 alone is no request.
    tree.pressed.clear();
    QTest::keyClick(view, Qt::Key_F10);
    EXPECT_TRUE(tree.pressed.empty());
}

// The left button on the tree reaches the kit's window too, at a point the
// store finds the item at: a click on a row, a drag from one row to another,
// a click beside the items.
TEST_F(QtMenusTest, TheLeftButtonOnATreeIsAPressAndReleaseOnTheItem)
{
    VDialog dialog(VFrame{0, 0, 300, 300}, nullptr, 0u);
    NotingTree tree(VFrame{0, 0, 280, 280}, &dialog);
    ui::TreeNodes::Node values;
    values.text = L"Plant";
    const ui::TreeNode plant = tree.nodes->insert(0, ui::TreeInsert::Last, values);
    values.text = L"Pump";
    tree.nodes->insert(plant, ui::TreeInsert::Last, values);
    values.text = L"Valve";
    tree.nodes->insert(plant, ui::TreeInsert::Last, values);
    tree.nodes->expand(plant);
    dialog.show();
    auto* view = qobject_cast<QTreeView*>(presenter->widget(tree.handle()));
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    const QModelIndex plantRow = view->model()->index(0, 0);
    const QPoint pump = view->visualRect(view->model()->index(0, 0, plantRow)).center();
    const QPoint valve = view->visualRect(view->model()->index(1, 0, plantRow)).center();
    const QPoint below(5, view->viewport()->height() - 3);
    struct Case {
        const char* what;
        QPoint press;
        QPoint release;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a click on the valve", valve, valve, {"down Valve", "up Valve"}},
        {"a drag from the pump to the valve", pump, valve, {"down Pump", "up Valve"}},
        {"a click below the rows", below, below, {"down -", "up -"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.left.clear();
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, c.press);
        EXPECT_TRUE(core.keyDown(0x01)) << "the button is held while pressed";
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, c.release);
        EXPECT_EQ(tree.left, c.expected);
    }
    // The right button is no left press.
    tree.left.clear();
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, valve);
    EXPECT_TRUE(tree.left.empty());
}

}  // namespace
