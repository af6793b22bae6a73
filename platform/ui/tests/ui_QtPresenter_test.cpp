// The Qt presenter on Qt's screenless platform: a core dialog shows as a real
// window with its controls in proportion, the user's typing and clicks reach
// the core, the core's texts reach the widgets (also when another thread sets
// them), and the core's timers run on real time. A kit dialog's shading frame
// made after the button it surrounds shows its edge and leaves the button
// visible and clickable.

#include "kit.h"
#include "ui_Core.h"
#include "ui_QtFileDrop.h"
#include "ui_QtMenuBar.h"
#include "ui_QtPresenter.h"

#include "ui_qt_application.h"
#include "win_file.h"
#include "win_path.h"
#include "win_test_support.h"
#include <QAction>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

#include <atomic>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

constexpr int kGo = 10;
constexpr int kLine = 20;
constexpr int kLabel = 30;
constexpr std::uintptr_t kTimer = 1;

ui::DialogTemplate testDialog()
{
    using namespace ui::style;
    ui::DialogTemplate dialog;
    dialog.id = 1;
    dialog.title = L"Presenter";
    dialog.fontName = L"MS Shell Dlg";
    dialog.fontPoints = 8;
    dialog.size = {200, 100};
    dialog.style = Popup | Caption | SysMenu;
    dialog.controls = {
        {kLine, ui::ControlKind::Edit, L"", {10, 10, 100, 14}, Visible | TabStop, L"line"},
        {kGo, ui::ControlKind::PushButton, L"Go", {120, 10, 60, 14}, Visible | TabStop | DefaultButton, L"go"},
        {kLabel, ui::ControlKind::Static, L"before", {10, 40, 100, 8}, Visible, L"label"},
    };
    return dialog;
}

class Handler : public ui::WindowHandler {
public:
    std::intptr_t handleMessage(ui::Handle window, const ui::Message& message) override
    {
        ui::Core& core = ui::Core::instance();
        switch (message.kind) {
        case ui::MsgKind::InitDialog:
            core.setTimer(window, kTimer, 20);
            return 1;
        case ui::MsgKind::Command:
            if (message.id == kLine && message.code == ui::kNotifyChange)
                ++changes;
            if (message.id == kGo) {
                core.setText(core.dialogItem(window, kLabel), L"clicked");
                core.endDialog(window, 7);
            }
            return 0;
        case ui::MsgKind::Timer:
            ++ticks;
            if (onTick)
                onTick();
            return 0;
        default:
            return 0;
        }
    }

    int changes = 0;
    int ticks = 0;
    std::function<void()> onTick;
};

TEST(QtPresenter, ShowsTheDialogAndRoutesInputBothWays)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    uitest::qtApplication("ui_qt_tests");

    ui::Core& core = ui::Core::instance();
    core.reset();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);

    Handler handler;
    const ui::Handle dialog = core.createDialog(testDialog(), 0, &handler);
    auto* window = presenter.widget(dialog);
    auto* line = qobject_cast<QLineEdit*>(presenter.widget(core.dialogItem(dialog, kLine)));
    auto* go = qobject_cast<QPushButton*>(presenter.widget(core.dialogItem(dialog, kGo)));
    auto* label = qobject_cast<QLabel*>(presenter.widget(core.dialogItem(dialog, kLabel)));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(go, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Presenter"));
    EXPECT_EQ(go->text(), QStringLiteral("Go"));

    // Dialog units scale with the font: the button starts at 120 of 200
    // units across and its height is 14 of 100 units down.
    EXPECT_NEAR(double(go->x()) / window->width(), 120.0 / 200.0, 0.02);
    EXPECT_NEAR(double(go->height()) / window->height(), 14.0 / 100.0, 0.02);
    EXPECT_GT(window->width(), window->height());

    std::thread worker;
    std::atomic<bool> workerDone{false};
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = window->isVisible();
        QTest::keyClicks(line, QStringLiteral("db1"));
        std::wstring typed;
        core.getText(core.dialogItem(dialog, kLine), typed);
        EXPECT_EQ(typed, L"db1");
        // A call from another thread reaches the widget through the Qt loop.
        worker = std::thread([&] {
            core.setText(core.dialogItem(dialog, kLabel), L"from worker");
            workerDone = true;
        });
    });
    // The core's timer, on real time, clicks once the worker's text is shown.
    handler.onTick = [&] {
        if (workerDone && label->text() == QStringLiteral("from worker"))
            go->click();
    };
    // A failing test still ends; the timer goes with the test when it passes.
    QObject timers;
    QTimer::singleShot(10000, &timers, [&] { core.endDialog(dialog, -2); });

    EXPECT_EQ(core.runModal(dialog), 7);
    if (worker.joinable())
        worker.join();
    EXPECT_TRUE(shown);
    EXPECT_EQ(handler.changes, 3) << "one change per typed letter";
    EXPECT_GE(handler.ticks, 1);
    EXPECT_EQ(presenter.widget(dialog), nullptr) << "the window goes with the dialog";
    core.setPresenter(nullptr);
    core.reset();
}

// A dialog taken off the screen while it runs and run anew (the user works
// in the drawing, then the dialogs come back) ends run by run: the new run's
// loop first, then the one it was taken from, each with its own result.
TEST(QtPresenter, ADialogRunAnewWhileItsFirstRunWaitsEndsEachRunInTurn)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    uitest::qtApplication("ui_qt_tests");
    ui::Core& core = ui::Core::instance();
    core.reset();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    Handler handler;
    const ui::Handle dialog = core.createDialog(testDialog(), 0, &handler);
    QWidget* window = presenter.widget(dialog);
    ASSERT_NE(window, nullptr);
    // The program's main window stays on the screen meanwhile (Qt would
    // otherwise leave every loop when its last window hides).
    QWidget mainWindow;
    mainWindow.show();
    bool hiddenWhileOff = false;
    bool shownAgain = false;
    int again = 0;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(core.suspendModal(dialog));
        hiddenWhileOff = !window->isVisible();
        QTimer::singleShot(0, [&] {
            shownAgain = window->isVisible();
            core.endDialog(dialog, 3);
        });
        again = core.runModal(dialog, true);
        core.endDialog(dialog, 4);
    });
    // A failing test still ends: every running loop is left.
    QObject timers;
    bool leftByForce = false;
    QTimer::singleShot(10000, &timers, [&] {
        leftByForce = true;
        QCoreApplication::exit(1);
    });
    EXPECT_EQ(core.runModal(dialog, true), 4);
    EXPECT_FALSE(leftByForce) << "the first run's loop was never left";
    EXPECT_EQ(again, 3);
    EXPECT_TRUE(hiddenWhileOff);
    EXPECT_TRUE(shownAgain);
    EXPECT_TRUE(core.modalStack().empty());
    core.destroyWindow(dialog);
    core.setPresenter(nullptr);
    core.reset();
}

TEST(QtPresenter, AShadeOverAButtonDrawsItsEdgeAndLetsTheButtonThrough)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    uitest::qtApplication("ui_qt_tests");

    ui::Core& core = ui::Core::instance();
    core.reset();
    {
        ui::QtPresenter presenter(core);
        core.setPresenter(&presenter);
        VDialog dialog(VFrame{0, 0, 200, 100}, nullptr, 0u);
        VPushButton button(VFrame{30, 30, 80, 24}, &dialog);
        button.setText(L"Go");
        int clicks = 0;
        button.uponClick([&] { ++clicks; });
        // Made last, so it lies above the button; the dialog's face brush
        // on it must not paint it over.
        VShadeControl shade;
        ASSERT_TRUE(shade.create(&dialog, VFrame{20, 20, 100, 44}, ui::style::Visible));
        VBrush face(VPattern::Solid, VColor::ButtonFace, VColor::ButtonFace);
        shade.setBackground(&face);
        dialog.show();

        QWidget* window = presenter.widget(dialog.handle());
        auto* shown = qobject_cast<QPushButton*>(presenter.widget(button.handle()));
        ASSERT_NE(window, nullptr);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(window->childAt(QPoint(70, 42)), shown) << "the mouse reaches the button through the shade";
        QTest::mouseClick(window->childAt(QPoint(70, 42)), Qt::LeftButton);
        EXPECT_EQ(clicks, 1);

        const QImage picture = window->grab().toImage();
        const QRgb inside = picture.pixel(25, 45);  // within the shade, beside the button
        const QRgb edge = picture.pixel(20, 45);
        EXPECT_NE(edge, inside) << "the shade's edge is drawn";
        bool buttonDrawn = false;  // the button's text or edge, not the face over it
        for (int x = 31; x < 109 && !buttonDrawn; ++x)
            buttonDrawn = picture.pixel(x, 42) != inside;
        EXPECT_TRUE(buttonDrawn);
        core.setPresenter(nullptr);
    }
    core.reset();
}

// A picture drawn on a button from a file (the tree button's picture of an
// object's type) is shown on the button, its grey background in the
// button's face colour; one drawn before the window is on the screen too.
TEST(QtPresenter, AButtonShowsThePictureDrawnOnItWithTheGreyInItsFace)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    uitest::qtApplication("ui_qt_tests");
    wintest::TempDir dir;
    QImage file(8, 8, QImage::Format_RGB32);
    file.fill(QColor(0xC0, 0xC0, 0xC0));
    file.setPixel(4, 4, qRgb(0xFF, 0, 0));
    const std::string path = dir.file("OM_ZEL-PUMP.png");
    ASSERT_TRUE(file.save(QString::fromStdString(path)));

    ui::Core& core = ui::Core::instance();
    core.reset();
    {
        ui::QtPresenter presenter(core);
        core.setPresenter(&presenter);
        VDialog dialog(VFrame{0, 0, 200, 100}, nullptr, 0u);
        VPushButton before(VFrame{10, 10, 40, 30}, &dialog);
        VPushButton after(VFrame{60, 10, 40, 30}, &dialog);
        const VBitMap picture(L"OM_ZEL-PUMP", std::wstring(path.begin(), path.end()));
        ASSERT_TRUE(picture.isLoaded());
        before.drawBitmap(picture, 3, 3);
        dialog.show();
        after.drawBitmap(picture, 3, 3);

        for (VPushButton* button : {&before, &after}) {
            auto* shown = qobject_cast<QPushButton*>(presenter.widget(button->handle()));
            ASSERT_NE(shown, nullptr);
            ASSERT_FALSE(shown->icon().isNull()) << "the picture is on the button";
            const QImage drawn = shown->icon().pixmap(QSize(8, 8)).toImage();
            EXPECT_EQ(drawn.pixel(4, 4) & 0xFFFFFFu, 0xFF0000u);
            EXPECT_EQ(drawn.pixel(0, 0) & 0xFFFFFFu, shown->palette().color(QPalette::Button).rgb() & 0xFFFFFFu)
                << "the grey is the button's face";
        }
        after.clearBitmaps();
        EXPECT_TRUE(qobject_cast<QPushButton*>(presenter.widget(after.handle()))->icon().isNull());
        core.setPresenter(nullptr);
    }
    core.reset();
}

// A kit pane that counts the focus coming to it or to one of its controls.
class FocusCountingPane : public VWindow {
public:
    FocusCountingPane(const VFrame& frame, VWindow* parent) : VWindow(frame, parent) {}
    int focusGained() override
    {
        ++gains;
        return 1;
    }
    int gains = 0;
};

// The user's click into a control of a pane: the focus the widget takes
// reaches the pane as the kit's focus-gained event.
TEST(QtPresenter, TheFocusAWidgetTakesReachesItsKitWindow)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    uitest::qtApplication("ui_qt_tests");
    ui::Core& core = ui::Core::instance();
    core.reset();
    {
        ui::QtPresenter presenter(core);
        core.setPresenter(&presenter);
        VDialog dialog(VFrame{0, 0, 300, 200}, nullptr, 0u);
        auto* first = new VEditLine(VFrame{10, 10, 100, 20}, &dialog);
        auto* pane = new FocusCountingPane(VFrame{10, 50, 200, 100}, &dialog);
        auto* line = new VEditLine(VFrame{10, 10, 100, 20}, pane);
        dialog.show();
        ASSERT_TRUE(first->setFocus());
        QWidget* window = presenter.widget(dialog.handle());
        auto* shown = qobject_cast<QLineEdit*>(presenter.widget(line->handle()));
        ASSERT_NE(window, nullptr);
        ASSERT_NE(shown, nullptr);
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
        EXPECT_EQ(pane->gains, 0);
        QTest::mouseClick(shown, Qt::LeftButton);
        shown->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(core.focus(), line->handle());
        EXPECT_EQ(pane->gains, 1);
        core.setPresenter(nullptr);
    }
    core.reset();
}

// A dialog that counts the Enter keys its controls pass up to it.
class EnterCountingDialog : public VDialog {
public:
    EnterCountingDialog() : VDialog(VFrame{0, 0, 300, 200}, nullptr, 0u) {}
    int keyPress(int key) override
    {
        if (key == ui::kKeyReturn)
            ++enters;
        return 1;
    }
    int enters = 0;
};

// A multi-line edit of a dialog: Enter is the dialog's (its OK), unless the
// edit wants it; Ctrl+Enter starts a new line, as such an edit takes it.
TEST(QtPresenter, CtrlEnterStartsANewLineInAMultiLineEditAndEnterGoesToTheDialog)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    uitest::qtApplication("ui_qt_tests");
    ui::Core& core = ui::Core::instance();
    core.reset();
    {
        ui::QtPresenter presenter(core);
        core.setPresenter(&presenter);
        EnterCountingDialog dialog;
        using namespace ui::style;
        auto* memo = new VEditLine(VFrame{10, 10, 200, 80}, &dialog, Visible | MultiLine);
        auto* wanting = new VEditLine(VFrame{10, 100, 200, 80}, &dialog, Visible | MultiLine | WantReturn);
        dialog.show();
        QApplication::processEvents();
        struct Case {
            const char* what;
            VEditLine* edit;
            Qt::KeyboardModifiers modifiers;
            const wchar_t* text;  // the edit's text after "one", the key and "two"
            int enters;           // Enter keys that reached the dialog
        };
        const Case cases[] = {
            {"Enter", memo, Qt::NoModifier, L"onetwo", 1},
            {"Ctrl+Enter", memo, Qt::ControlModifier, L"one\r\ntwo", 0},
            {"Enter where the edit wants it", wanting, Qt::NoModifier, L"one\r\ntwo", 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            c.edit->setText(L"");
            dialog.enters = 0;
            QWidget* shown = presenter.widget(c.edit->handle());
            ASSERT_NE(shown, nullptr);
            shown->setFocus();
            QTest::keyClicks(shown, QStringLiteral("one"));
            QTest::keyClick(shown, Qt::Key_Return, c.modifiers);
            QTest::keyClicks(shown, QStringLiteral("two"));
            QApplication::processEvents();
            EXPECT_EQ(c.edit->text(), c.text);
            EXPECT_EQ(dialog.enters, c.enters);
        }
        core.setPresenter(nullptr);
    }
    core.reset();
}

// An entry of a window's menu bar chosen with Shift held finds Shift in the
// core's keyboard state, and one chosen without finds none: the menu's own
// events reach no kit window, and a command may ask (a linked tree window).
TEST(QtPresenter, AMenuEntryFindsTheModifiersHeldAsItIsChosen)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    uitest::qtApplication("ui_qt_tests");
    ui::Core& core = ui::Core::instance();
    core.reset();
    {
        QWidget window;
        window.resize(300, 200);
        window.show();
        std::vector<bool> shiftSeen;
        ui::MenuNode file;
        file.text = L"File";
        ui::MenuNode open;
        open.text = L"Open";
        open.chosen = [&] { shiftSeen.push_back(core.keyDown(ui::kKeyShift)); };
        file.children.push_back(open);
        QMenuBar* bar = ui::showMenuBar(&window, {file});
        ASSERT_NE(bar, nullptr);
        QAction* entry = bar->actions().at(0)->menu()->actions().at(0);
        // The core's state was left held by an earlier key: the choice
        // tells the truth all the same.
        core.setKeyDown(ui::kKeyShift, true);
        entry->trigger();
        QTest::keyPress(window.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
        entry->trigger();
        QTest::keyRelease(window.windowHandle(), Qt::Key_Shift, Qt::NoModifier);
        entry->trigger();
        EXPECT_EQ(shiftSeen, (std::vector<bool>{false, true, false}));
    }
    core.reset();
}

}  // namespace

// A dropped folder holding a file whose name is not UTF-8: the entry names
// that file (its bytes kept), and the drop goes on.
TEST(FileDrop, ANameThatIsNotUtf8InADroppedFolderNamesItsFile)
{
    wintest::TempDir dir;
    const std::string folder = dir.file("drop");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string latin1 = folder + "/caf\xE9.txt";
    wintest::writeBytes(latin1, "x");
    const std::vector<std::wstring> entries = ui::droppedEntries({QUrl::fromLocalFile(QString::fromStdString(folder))});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(win::ToOsPath(entries[1]), latin1);
    EXPECT_TRUE(win::FileExists(entries[1]));
}

namespace {

// A combo box that notes the user's choices, by their texts.
class ChoiceBox : public VComboBox {
public:
    std::intptr_t handleMessage(ui::Handle window, const ui::Message& message) override
    {
        if (message.kind == ui::MsgKind::Command && message.code == ui::kNotifySelChange && window == handle())
            chosen.push_back(text());
        return VComboBox::handleMessage(window, message);
    }
    std::vector<std::wstring> chosen;
};

// A combo box of the entries on a shown dialog, through the presenter,
// its text the given one; the test runs on it while it is shown.
void onAComboBox(const std::vector<std::wstring>& entries, const wchar_t* text,
                 const std::function<void(ChoiceBox&, QComboBox&)>& test)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    uitest::qtApplication("ui_qt_tests");
    ui::Core& core = ui::Core::instance();
    core.reset();
    {
        ui::QtPresenter presenter(core);
        core.setPresenter(&presenter);
        VDialog dialog(VFrame{0, 0, 300, 200}, nullptr, 0u);
        auto* combo = new ChoiceBox();
        combo->create(&dialog, VFrame{10, 10, 200, 24}, ui::style::Visible | ui::style::TabStop);
        ASSERT_TRUE(core.setItems(combo->handle(), entries));
        core.setText(combo->handle(), text);
        dialog.show();
        auto* box = qobject_cast<QComboBox*>(presenter.widget(combo->handle()));
        ASSERT_NE(box, nullptr);
        test(*combo, *box);
        core.setPresenter(nullptr);
    }
    core.reset();
}

}  // namespace

// A combo box of many entries opens its list below itself, as many entries
// high as the box shows at most, not over the screen's whole height.
TEST(QtPresenter, AComboBoxsListIsAsHighAsItsVisibleEntries)
{
    std::vector<std::wstring> entries;
    for (int i = 0; i < 200; ++i)
        entries.push_back(L"Plant " + std::to_wstring(i));
    onAComboBox(entries, L"Plant 100", [](ChoiceBox&, QComboBox& box) {
        box.showPopup();
        QApplication::processEvents();
        QWidget* list = box.view()->window();
        ASSERT_TRUE(list->isVisible());
        const int row = box.view()->sizeHintForRow(0);
        EXPECT_LE(list->height(), (box.maxVisibleItems() + 2) * row) << "rows of " << row << " pixels";
        EXPECT_GE(list->mapToGlobal(QPoint(0, 0)).y(), box.mapToGlobal(QPoint(0, box.height())).y() - 1)
            << "the list opens below the box";
        box.hidePopup();
    });
}

// An entry of hyphens alone parts a combo box's entries: the user sees a
// line, and the arrow keys and the program's choice pass over it.
TEST(QtPresenter, AComboBoxShowsARowOfHyphensAsASeparatorLine)
{
    const std::wstring dashes(60, L'-');
    onAComboBox({L">Recent", dashes, L"Other", L"-", L"a-b"}, L">Recent", [](ChoiceBox& choices, QComboBox& shown) {
        ui::Core& core = ui::Core::instance();
        ChoiceBox* combo = &choices;
        QComboBox* box = &shown;
        ASSERT_EQ(box->count(), 5) << "the rows keep their places";
        const struct {
            int row;
            bool separator;
            const char* text;
        } rows[] = {{0, false, ">Recent"}, {1, true, ""}, {2, false, "Other"}, {3, false, "-"}, {4, false, "a-b"}};
        for (const auto& r : rows) {
            SCOPED_TRACE(r.row);
            EXPECT_EQ(box->itemData(r.row, Qt::AccessibleDescriptionRole).toString() == QStringLiteral("separator"),
                      r.separator);
            EXPECT_EQ(box->itemText(r.row), QString::fromUtf8(r.text));
        }
        EXPECT_FALSE(core.chooseItem(combo->handle(), 1)) << "a separator is no choice";
        box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(box->currentIndex(), 2);
        EXPECT_EQ(combo->chosen, (std::vector<std::wstring>{L"Other"}));
    });
}

// A window owned by a dialog that goes first (a wait display opened on the
// dialog a run began in) keeps a live widget: the core's texts still reach
// it, and it stays on the screen.
TEST(QtPresenter, AnOwnedWindowOutlivesItsOwnersWidget)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    uitest::qtApplication("ui_qt_tests");
    ui::Core& core = ui::Core::instance();
    core.reset();
    {
        ui::QtPresenter presenter(core);
        core.setPresenter(&presenter);
        auto* owner = new VDialog(VFrame{0, 0, 300, 200}, nullptr, 0u);
        owner->show();
        VDialog owned(VFrame{20, 20, 200, 100}, owner, 0u);
        auto* label = new VTextBox(VFrame{10, 10, 150, 20}, &owned);
        owned.show();
        delete owner;
        // Qt deletes what was made its child in its own turn.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        label->setText(L"Ready");
        auto* shown = qobject_cast<QLabel*>(presenter.widget(label->handle()));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), QStringLiteral("Ready"));
        EXPECT_TRUE(presenter.widget(owned.handle())->isVisible());
        core.setPresenter(nullptr);
    }
    core.reset();
}

// A window shown while the caller keeps the thread is put on the screen
// when the screen is given its turn; the user's input then reaches only the
// window named, the rest is dropped.
TEST(QtPresenter, CatchingUpShowsTheWindowAndTakesOnlyItsInput)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    uitest::qtApplication("ui_qt_tests");
    ui::Core& core = ui::Core::instance();
    core.reset();
    {
        ui::QtPresenter presenter(core);
        core.setPresenter(&presenter);
        VDialog other(VFrame{0, 0, 300, 200}, nullptr, 0u);
        auto* otherLine = new VEditLine(VFrame{10, 10, 100, 20}, &other);
        other.show();
        QApplication::processEvents();
        VDialog wait(VFrame{40, 40, 200, 100}, nullptr, 0u);
        auto* waitLine = new VEditLine(VFrame{10, 10, 100, 20}, &wait);
        wait.show();
        QWidget* waitWindow = presenter.widget(wait.handle());
        ASSERT_NE(waitWindow, nullptr);
        core.catchUp(wait.handle());
        EXPECT_TRUE(waitWindow->windowHandle()->isExposed());
        auto* typedThere = qobject_cast<QLineEdit*>(presenter.widget(waitLine->handle()));
        auto* typedElsewhere = qobject_cast<QLineEdit*>(presenter.widget(otherLine->handle()));
        ASSERT_NE(typedThere, nullptr);
        ASSERT_NE(typedElsewhere, nullptr);
        // Keys as the window system gives them, waiting for the screen's turn.
        QCoreApplication::postEvent(typedThere, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        QCoreApplication::postEvent(typedElsewhere, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b"));
        core.catchUp(wait.handle(), true);
        EXPECT_EQ(typedThere->text(), QStringLiteral("a"));
        EXPECT_EQ(typedElsewhere->text(), QString()) << "a busy program takes no input elsewhere";
        core.setPresenter(nullptr);
    }
    core.reset();
}

// On a screen the core's clipboard is the window system's: a text the
// program copies is there for other programs, one they copy reaches the
// program, and an emptied clipboard holds no text.
TEST(QtPresenter, TheClipboardIsTheWindowSystems)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    uitest::qtApplication("ui_qt_tests");
    ui::Core& core = ui::Core::instance();
    core.reset();
    {
        ui::QtPresenter presenter(core);
        core.setPresenter(&presenter);
        core.setClipboardText(L"Water\r\nSteam\r\n");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Water\r\nSteam\r\n"));
        QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
        std::wstring text;
        EXPECT_TRUE(core.clipboardText(text));
        EXPECT_EQ(text, L"from elsewhere");
        core.clearClipboard();
        EXPECT_FALSE(core.clipboardText(text));
        EXPECT_EQ(text, L"");
        core.setPresenter(nullptr);
    }
    core.reset();
}

// A question with a check text shows it as a check box under its text and
// buttons: the button clicked is the answer, the tick comes back beside it;
// a question without one shows none.
TEST(QtPresenter, AQuestionsCheckTextIsACheckBoxWhoseTickComesBack)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    uitest::qtApplication("ui_qt_tests");
    ui::Core& core = ui::Core::instance();
    core.reset();
    {
        ui::QtPresenter presenter(core);
        core.setPresenter(&presenter);
        struct Case {
            const char* what;
            std::wstring checkText;
            bool tick;
            int button;  // 1 Yes, 2 No
        };
        const Case cases[] = {
            {"ticked, Yes", L"Delete the project folders too", true, 1},
            {"not ticked, Yes", L"Delete the project folders too", false, 1},
            {"ticked, No", L"Delete the project folders too", true, 2},
            {"no check text", L"", false, 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ui::Question question;
            question.caption = L"Question";
            question.text = L"Delete the database?";
            question.buttons = {L"Yes", L"No"};
            question.checkText = c.checkText;
            QString shownCheck;
            bool hadCheckBox = false;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                hadCheckBox = box->checkBox() != nullptr;
                if (hadCheckBox) {
                    shownCheck = box->checkBox()->text();
                    if (c.tick)
                        box->checkBox()->click();
                }
                const QList<QAbstractButton*> buttons = box->buttons();
                for (QAbstractButton* button : buttons)
                    if (button->text() == (c.button == 1 ? QStringLiteral("Yes") : QStringLiteral("No")))
                        button->click();
            });
            // A failing case still ends.
            QObject guard;
            QTimer::singleShot(5000, &guard, [] {
                if (QWidget* open = QApplication::activeModalWidget())
                    open->close();
            });
            bool checked = !c.tick;
            EXPECT_EQ(core.ask(0, question, nullptr, &checked), c.button);
            EXPECT_EQ(hadCheckBox, !c.checkText.empty());
            EXPECT_EQ(shownCheck.toStdWString(), c.checkText);
            EXPECT_EQ(checked, c.tick);
            EXPECT_EQ(core.questions().back().checked, c.tick);
        }
        core.setPresenter(nullptr);
    }
    core.reset();
}
