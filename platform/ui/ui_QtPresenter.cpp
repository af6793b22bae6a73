// ui::QtPresenter: the core's windows shown as Qt widgets (the header says what it shows and hands on).
//
// The core stays the one place that holds the windows' state; the presenter shows it and hands the user's
// input back as the core's own input calls, so that a shown dialog behaves exactly as a scripted one. The core
// tells every change (windowChanged): Created makes the widgets, a dialog's from its template with the template's
// font, its dialog units scaled by the base units measured from that font (as Windows does), a kit window's
// from its WindowSpec; Destroyed takes them down; every other change is applied to the widget that shows the window,
// a text with the widget's signals blocked, so that what the program sets never comes back as typing.
// What the user does goes the other way: an edit's typing through Core::type, a click through Core::click, the
// close box through Core::requestClose (the dialog decides), Enter and Escape as the core's keys, the context
// menu and Alt+Space as the system menu. Texts cross with their line ends converted (the core keeps CR LF).
//
// Impl keeps the widget of every window by handle, the dialog of every control, the base units of every dialog
// and the running modal loops. A modal dialog runs in a QEventLoop of its own (runModalLoop), left when the core
// ends the dialog (modalEnded). One QTimer stands for the core's next due timer (timersChanged), so that real time
// drives the core's timers; calls that other threads queue for the core are carried out when the presenter is
// woken (wake), through the user-interface thread's event queue.

#include "ui_QtPresenter.h"
#include "ui_QtRows.h"
#include "ui_QtScrollBar.h"
#include "ui_QtTable.h"
#include "ui_QtTree.h"
#include "ui_QtTreeDrag.h"

#include "ui_Core.h"
#include "ui_QtPicture.h"
#include "ui_QtTipWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPolygon>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <clocale>
#include <functional>
#include <map>
#include <vector>

namespace ui {

namespace {

// A window shown while the caller keeps the user-interface thread, put on
// the screen (mapped and exposed).
void exposeFirst(QWidget* top);

QString toQt(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// The core keeps Windows line ends (CR LF); Qt's text widgets show LF.
QString displayText(const std::wstring& text)
{
    QString shown = toQt(text);
    shown.remove(QChar(u'\r'));
    return shown;
}

std::wstring coreText(const QString& shown)
{
    std::wstring text;
    for (wchar_t c : shown.toStdWString()) {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    return text;
}

// A position in the core's text as a position in the shown text.
int displayPosition(const std::wstring& text, int position)
{
    const int end = std::min<int>(position, static_cast<int>(text.size()));
    const auto returns = std::count(text.begin(), text.begin() + end, L'\r');
    return end - static_cast<int>(returns);
}

// Windows' MulDiv: rounded, not truncated.
int mulDiv(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>((product + (product >= 0 ? denominator / 2 : -denominator / 2)) / denominator);
}

}  // namespace

class DialogWidget;

struct QtPresenter::Impl {
    explicit Impl(Core& core) : core(core) {}

    Core& core;
    QObject waker;
    QTimer timer;
    std::map<Handle, QWidget*> widgets;  // dialogs and their controls
    std::map<Handle, Handle> dialogOf;   // control -> dialog
    // Running modal loops, innermost last: a dialog runs again in a loop of its own while an earlier run of
    // it waits below (its windows were taken off the screen and brought back).
    std::map<Handle, std::vector<QEventLoop*>> loops;
    std::map<Handle, std::uint32_t> scrolls;  // caret scrolls seen per edit
    std::map<Handle, QPoint> baseUnits;       // per dialog: x and y base units
    std::map<Handle, Handle> kitParent;       // kit child window -> its parent
    QObject* kitFilter = nullptr;             // the kit windows' input

    QWidget* widget(Handle window) const
    {
        auto found = widgets.find(window);
        return found == widgets.end() ? nullptr : found->second;
    }

    void createDialog(Handle dialog);
    QWidget* createControl(QWidget* dialogWidget, const WindowInfo& control, QPoint base);
    void destroyDialog(Handle dialog);
    void apply(Handle window, Change what);
    void showSystemMenu(Handle dialog, QWidget* over, QPoint at);

    // Kit windows (Core::createWindow).
    void createKitWindow(Handle window);
    void destroyKitWindow(Handle window);
    void applyKit(Handle window, const WindowInfo& info, QWidget* shown, Change what);
    // A kit combo box: its entries, and its text as the current one.
    QComboBox* comboBoxOf(const WindowInfo& info, QWidget* container);
    bool appendToPane(const WindowInfo& info, QWidget* shown);
    static void fillComboBox(const WindowInfo& info, QComboBox* box);
    void placeKitWindow(const WindowInfo& info, QWidget* shown);
};

namespace {

QColor colourOf(std::int32_t rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The pictures a window shows from files, as the window system shows a
// button's picture: its grey background (0xC6C3C6 on a screen of 15 or 16
// bits per pixel, else 0xC0C0C0) in the button's face colour. The newest
// picture drawn counts; none gives an empty icon.
QIcon buttonPicture(const WindowInfo& info, const QWidget* shown)
{
    if (info.bitmaps.empty())
        return QIcon();
    QImage image(QString::fromStdWString(info.bitmaps.back().path));
    if (image.isNull())
        return QIcon();
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QScreen* screen = shown->screen();
    const int depth = screen != nullptr ? screen->depth() : 32;
    const QRgb grey = depth == 15 || depth == 16 ? 0xC6C3C6u : 0xC0C0C0u;
    const QRgb face = shown->palette().color(QPalette::Button).rgba();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) == grey)
                image.setPixel(x, y, face);
    return QIcon(QPixmap::fromImage(image));
}

void showPictures(const WindowInfo& info, QWidget* shown)
{
    auto* button = qobject_cast<QAbstractButton*>(shown);
    if (button == nullptr)
        return;
    const QIcon icon = buttonPicture(info, shown);
    button->setIcon(icon);
    if (!icon.isNull())
        button->setIconSize(icon.availableSizes().value(0, button->iconSize()));
}

// Who takes a key besides the kit: a text field keeps the keys it edits
// with (the clipboard's, Delete, Insert, the arrows), a tree its arrows;
// the kit's table window moves its current cell itself. A table's cell
// editor (an edit line the table's view lays over the cell, beside the
// table's grid) is a text field that hands the table the keys it moves
// between cells with: Up and Down, and Ctrl with an arrow. So is the field
// of a number control with up/down arrows (a field beside an up-and-down
// scroll bar): Up and Down step its number.
enum class KeyTaker { Text, CellEditor, Tree, Grid, Other };

bool liesBesideAGrid(const QWidget* widget)
{
    const QWidget* container = widget->parentWidget();
    if (container == nullptr)
        return false;
    for (const QObject* child : container->children())
        if (auto* sibling = qobject_cast<const QWidget*>(child);
            sibling != nullptr && sibling != widget && isTableWidget(sibling))
            return true;
    return false;
}

bool liesBesideStepArrows(const QWidget* widget)
{
    const QWidget* container = widget->parentWidget();
    if (container == nullptr)
        return false;
    for (const QObject* child : container->children())
        if (auto* bar = qobject_cast<const QScrollBar*>(child); bar != nullptr && bar->orientation() == Qt::Vertical)
            return true;
    return false;
}

// The calendar of a date line: a popup below the line, opened at the day
// the line names ("D.M.YYYY" or "YYYY-MM-DD"; today when it names none).
// The day chosen (a click, or Enter) becomes the line's text as the user's
// typing would make it; Escape closes the calendar and leaves the text.
void openCalendar(QLineEdit* line, const std::function<void(const QString&)>& typed)
{
    auto* calendar = new QCalendarWidget(line);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose, true);
    calendar->setObjectName(QStringLiteral("dateCalendar"));
    const QString text = line->text().trimmed();
    QDate day = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
    if (!day.isValid())
        day = QDate::fromString(text.left(10), Qt::ISODate);
    calendar->setSelectedDate(day.isValid() ? day : QDate::currentDate());
    const auto take = [line, calendar, typed](QDate chosen) {
        const QString shown = chosen.toString(QStringLiteral("d.M.yyyy"));
        calendar->close();
        if (line->isReadOnly())
            return;
        line->setText(shown);
        typed(shown);
        line->setFocus(Qt::PopupFocusReason);
    };
    QObject::connect(calendar, &QCalendarWidget::clicked, calendar, take);
    QObject::connect(calendar, &QCalendarWidget::activated, calendar, take);
    calendar->adjustSize();
    calendar->move(line->mapToGlobal(QPoint(0, line->height())));
    calendar->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

// The calendar button of a date line, and Alt+Down for the keyboard.
void offerCalendar(QLineEdit* line, std::function<void(const QString&)> typed)
{
    QAction* button =
        line->addAction(line->style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("dateCalendarButton"));
    button->setToolTip(QCoreApplication::translate("ui", "Choose the day from the calendar"));
    QObject::connect(button, &QAction::triggered, line, [line, typed] {
        if (!line->isReadOnly())
            openCalendar(line, typed);
    });
    // Alt+Down as the line's own key (as a combo box opens its list), not
    // through the window's shortcuts: it works whenever the line has the keys.
    struct AltDown : QObject {
        QAction* button;
        explicit AltDown(QLineEdit* line, QAction* action) : QObject(line), button(action) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::KeyPress)
                return false;
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Down || (key->modifiers() & Qt::AltModifier) == 0)
                return false;
            button->trigger();
            return true;
        }
    };
    line->installEventFilter(new AltDown(line, button));
}

KeyTaker keyTakerOf(const QWidget* widget)
{
    if (qobject_cast<const QTreeView*>(widget) != nullptr)
        return KeyTaker::Tree;
    if (isTableWidget(widget))
        return KeyTaker::Grid;
    if (qobject_cast<const QLineEdit*>(widget) != nullptr)
        return liesBesideAGrid(widget) || liesBesideStepArrows(widget) ? KeyTaker::CellEditor : KeyTaker::Text;
    if (qobject_cast<const QPlainTextEdit*>(widget) != nullptr)
        return KeyTaker::Text;
    // A table's view with the focus (given to it by the tree window's Tab,
    // say) hands the grid's keys on to its table as the grid does.
    for (const QObject* child : widget->children())
        if (auto* inner = qobject_cast<const QWidget*>(child); inner != nullptr && isTableWidget(inner))
            return KeyTaker::Grid;
    if (const auto* box = qobject_cast<const QComboBox*>(widget); box != nullptr && box->isEditable())
        return KeyTaker::Text;
    return KeyTaker::Other;
}

// The kit's key code of a Qt key press: the virtual-key code of the keys
// the kit's windows take (the modifiers come with the core's key state),
// a letter in capitals; 0 for the keys Qt keeps. Every window gets Tab,
// Enter, Escape, F2, F3, F5, Alt with a letter or digit, and the commands
// that go on to the tree window or the main view (Ctrl+S, Ctrl+N, Ctrl+I);
// outside text fields also Delete, Insert and Ctrl+A, Ctrl+C, Ctrl+V and
// Ctrl+X; the table's grid also the arrows, Home, End and the page keys;
// a table's cell editor Up, Down and Ctrl with an arrow.
int kitKeyOf(const QKeyEvent* event, KeyTaker taker)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool alt = (modifiers & Qt::AltModifier) != 0;
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0 && !alt;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kKeyReturn;
    case Qt::Key_Escape:
        return kKeyEscape;
    case Qt::Key_F2:
        return kKeyF2;
    case Qt::Key_F3:
        return 0x72;
    case Qt::Key_F5:
        return 0x74;
    default:
        break;
    }
    if (alt && key >= Qt::Key_0 && key <= Qt::Key_Z)
        return key;  // Qt's codes of letters and digits are their capitals
    if (ctrl && (key == Qt::Key_S || key == Qt::Key_N || key == Qt::Key_I))
        return key;
    if (taker == KeyTaker::CellEditor) {
        switch (key) {
        case Qt::Key_Up:
            return 0x26;
        case Qt::Key_Down:
            return 0x28;
        case Qt::Key_Left:
            return ctrl ? 0x25 : 0;
        case Qt::Key_Right:
            return ctrl ? 0x27 : 0;
        default:
            return 0;
        }
    }
    if (taker == KeyTaker::Text)
        return 0;
    switch (key) {
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
        return ctrl ? key : 0;
    default:
        break;
    }
    if (taker != KeyTaker::Grid)
        return 0;
    switch (key) {
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    default:
        return 0;
    }
}

}  // namespace

// A top-level window of the kit: its close box, moves and sizes reach the core.
class KitWindowWidget : public QWidget {
public:
    KitWindowWidget(QtPresenter::Impl& presenter, Handle window, QWidget* owner, bool dialog)
        : QWidget(owner, dialog ? Qt::Dialog : Qt::Window), m_presenter(presenter), m_window(window)
    {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        m_presenter.core.requestClose(m_window);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        const Size client = m_presenter.core.kitClientSize(m_window);
        if (client.width != width() || client.height != height())
            m_presenter.core.setClientSize(m_window, Size{width(), height()});
        QWidget::resizeEvent(event);
    }
    void moveEvent(QMoveEvent* event) override
    {
        const WindowInfo* info = m_presenter.core.info(m_window);
        if (info != nullptr && (info->frame.x != x() || info->frame.y != y()))
            m_presenter.core.setFrame(m_window, Rect{x(), y(), info->frame.width, info->frame.height});
        QWidget::moveEvent(event);
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            m_presenter.core.setIconic(m_window, isMinimized());
        QWidget::changeEvent(event);
    }

private:
    QtPresenter::Impl& m_presenter;
    Handle m_window;
};

// A plain view of the kit: its frame with the lines its last paint drew.
class KitViewWidget : public QFrame {
public:
    KitViewWidget(Core& core, Handle window, QWidget* container) : QFrame(container), m_core(core), m_window(window) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        if (const WindowInfo* exposed = m_core.info(m_window); exposed != nullptr && exposed->paintsOnExpose)
            m_core.paint(m_window);
        const WindowInfo* info = m_core.info(m_window);
        if (info != nullptr && info->picture != nullptr) {
            QPainter pictures(this);
            paintPicture(pictures, *info->picture, rect(), font());
        }
        if (info == nullptr || info->lines.empty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (const Polyline& line : info->lines) {
            QPolygon points;
            for (const auto& [x, y] : line.points)
                points << QPoint(x, y);
            painter.setPen(QPen(palette().color(QPalette::WindowText), line.penWidth));
            painter.drawPolyline(points);
        }
    }

private:
    Core& m_core;
    Handle m_window;
};

// The input of the kit's windows: keys with their modifiers, the mouse
// entering and pressing, the focus.
class KitInputFilter : public QObject {
public:
    explicit KitInputFilter(QtPresenter::Impl& presenter) : QObject(nullptr), m_presenter(presenter) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        const Handle window = widget ? widget->property("kitHandle").toUInt() : 0;
        if (window == 0)
            return false;
        Core& core = m_presenter.core;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool down = event->type() == QEvent::KeyPress;
            const Qt::KeyboardModifiers modifiers = key->modifiers();
            core.setKeyDown(kKeyShift, (modifiers & Qt::ShiftModifier) != 0);
            core.setKeyDown(kKeyControl, (modifiers & Qt::ControlModifier) != 0);
            core.setKeyDown(kKeyMenu, (modifiers & Qt::AltModifier) != 0);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
                core.setKeyDown(kKeyEscape, down);
            if (!down)
                return false;
            const int code = kitKeyOf(key, keyTakerOf(widget));
            if (code == 0)
                return false;
            // A multi-line edit takes a new line on Ctrl+Enter, and on Enter
            // where it wants it; else Enter is its dialog's.
            if (auto* pane = qobject_cast<QPlainTextEdit*>(widget);
                pane != nullptr && code == kKeyReturn && !pane->isReadOnly()) {
                const WindowInfo* info = core.info(window);
                if ((modifiers & Qt::ControlModifier) != 0) {
                    pane->insertPlainText(QStringLiteral("\n"));
                    return true;
                }
                if (info != nullptr && (info->style & style::WantReturn) != 0)
                    return false;
            }
            core.pressKey(window, code);
            return true;
        }
        case QEvent::Enter:
            core.mouseEnter(window, QGuiApplication::mouseButtons() != Qt::NoButton);
            return false;
        case QEvent::Leave:
            core.mouseLeave(window);
            return false;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            noteMouseState(core, *mouse);
            const QPoint at = mouse->position().toPoint();
            const QPoint global = mouse->globalPosition().toPoint();
            core.setCursorPosition(global.x(), global.y());
            if (mouse->button() == Qt::RightButton)
                core.rightButtonDown(window, at.x(), at.y());
            else if (mouse->button() == Qt::LeftButton)
                core.leftButtonDown(window, at.x(), at.y());
            return false;
        }
        case QEvent::ToolTip:
            return core.ownTooltips();
        case QEvent::MouseMove: {
            // The innermost kit window under the mouse takes the move; its
            // containers see the event again when it passes on.
            auto* mouse = static_cast<QMouseEvent*>(event);
            noteMouseState(core, *mouse);
            const QPoint at = mouse->position().toPoint();
            for (QWidget* inner = widget->childAt(at); inner != nullptr && inner != widget;
                 inner = inner->parentWidget())
                if (inner->property("kitHandle").toUInt() != 0)
                    return false;
            const QPoint global = mouse->globalPosition().toPoint();
            core.setCursorPosition(global.x(), global.y());
            core.mouseMove(window, at.x(), at.y());
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            if (mouse->button() == Qt::LeftButton)
                core.leftButtonDoubleClick(window, at.x(), at.y());
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            noteMouseState(core, *mouse);
            const QPoint at = mouse->position().toPoint();
            if (mouse->button() == Qt::LeftButton)
                core.leftButtonUp(window, at.x(), at.y());
            return false;
        }
        case QEvent::FocusIn:
            if (core.focus() != window)
                core.setFocus(window);
            return false;
        default:
            return false;
        }
    }

private:
    QtPresenter::Impl& m_presenter;
};

void QtPresenter::Impl::createKitWindow(Handle window)
{
    const WindowInfo* info = core.info(window);
    if (info == nullptr)
        return;
    QWidget* shown = nullptr;
    if (isNoFocusPopup(*info)) {
        shown = createNoFocusPopup(core, window);
    } else if (info->topLevel) {
        auto* top = new KitWindowWidget(*this, window, widget(info->parent), info->kind == ControlKind::Dialog);
        top->setAttribute(Qt::WA_DeleteOnClose, false);
        if ((info->style & style::NoActivate) != 0) {
            top->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
            top->setAttribute(Qt::WA_ShowWithoutActivating, true);
        }
        top->setWindowTitle(toQt(info->text));
        shown = top;
    } else {
        QWidget* container = widget(info->parent);
        if (container == nullptr)
            return;
        switch (info->kind) {
        case ControlKind::PushButton: {
            auto* button = new QPushButton(toQt(info->text), container);
            button->setAutoDefault(false);
            button->setDefault((info->style & style::DefaultButton) != 0);
            QObject::connect(button, &QPushButton::clicked, button, [this, window, button] {
                core.click(window);
                if (const WindowInfo* now = core.info(window); now != nullptr && button->isCheckable())
                    button->setChecked(now->pressed);
            });
            shown = button;
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(toQt(info->text), container);
            QObject::connect(box, &QCheckBox::clicked, box, [this, window, box] {
                core.click(window);
                if (const WindowInfo* now = core.info(window))
                    box->setChecked(now->pressed);
            });
            shown = box;
            break;
        }
        case ControlKind::Edit:
            if ((info->style & style::MultiLine) != 0) {
                auto* edit = new QPlainTextEdit(container);
                edit->setPlainText(displayText(info->text));
                edit->setProperty("kitTextLength", QVariant::fromValue<qulonglong>(info->text.size()));
                edit->setReadOnly((info->style & style::ReadOnly) != 0);
                QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, window, edit] {
                    if (!edit->isReadOnly())
                        core.type(window, coreText(edit->toPlainText()));
                });
                shown = edit;
            } else {
                auto* edit = new QLineEdit(toQt(info->text), container);
                edit->setReadOnly((info->style & style::ReadOnly) != 0);
                // A text the core refuses (over the edit's limit) is taken back.
                const auto typed = [this, window, edit](const QString& text) {
                    if (!core.type(window, text.toStdWString()))
                        if (const WindowInfo* now = core.info(window))
                            edit->setText(toQt(now->text));
                };
                QObject::connect(edit, &QLineEdit::textEdited, edit, typed);
                if ((info->style & style::DateEntry) != 0)
                    offerCalendar(edit, typed);
                shown = edit;
            }
            break;
        case ControlKind::ListBox:
            shown = makeRowList(core, window, container);
            break;
        case ControlKind::ComboBox:
            shown = comboBoxOf(*info, container);
            break;
        case ControlKind::Group:
            shown = new QGroupBox(toQt(info->text), container);
            break;
        case ControlKind::Static:
        case ControlKind::Icon: {
            auto* label = new QLabel(displayText(info->text), container);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            shown = label;
            break;
        }
        case ControlKind::Table:
            // The rows, columns and cells the table put in the core.
            shown = makeTable(core, window, container);
            break;
        case ControlKind::Shade: {
            // A layout may list a shade after the controls it surrounds, so
            // it lies above them: it draws its edge only and lets the mouse
            // through.
            auto* frame = new QFrame(container);
            frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            frame->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            shown = frame;
            break;
        }
        case ControlKind::Tree:
            shown = makeTree(core, window, container);
            break;
        case ControlKind::ScrollBar:
            shown = makeScrollBar(core, window, container);
            break;
        case ControlKind::StatusBar: {
            // One line: a long help text is cut at the bar's end, never
            // wrapped onto a second line the bar has no room for.
            auto* line = new QLabel(displayText(info->text), container);
            line->setTextFormat(Qt::PlainText);
            line->setWordWrap(false);
            line->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            line->setIndent(4);
            shown = line;
            break;
        }
        case ControlKind::View: {
            auto* view = new KitViewWidget(core, window, container);
            if ((info->style & style::Border) != 0)
                view->setFrameStyle(QFrame::Box | QFrame::Plain);
            shown = view;
            break;
        }
        default:
            shown = new QFrame(container);
            break;
        }
        kitParent[window] = info->parent;
    }
    shown->setProperty("kitHandle", static_cast<unsigned>(window));
    shown->installEventFilter(kitFilter);
    shown->setAttribute(Qt::WA_Hover, true);
    // The kit hands mouse moves without a button held on too (tooltips).
    shown->setMouseTracking(true);
    widgets[window] = shown;
    placeKitWindow(*info, shown);
    applyKit(window, *info, shown, Change::Appearance);
    showPictures(*info, shown);
    shown->setEnabled(info->enabled);
    if (!info->topLevel)
        shown->setVisible(info->visible);
    else if (info->visible)
        shown->show();
}

void QtPresenter::Impl::placeKitWindow(const WindowInfo& info, QWidget* shown)
{
    if (info.topLevel) {
        const Size client = core.kitClientSize(info.handle);
        if (shown->pos() != QPoint(info.frame.x, info.frame.y))
            shown->move(info.frame.x, info.frame.y);
        if (shown->size() != QSize(client.width, client.height))
            shown->resize(std::max(client.width, 1), std::max(client.height, 1));
        return;
    }
    // A combo box's frame includes its open list; the closed box keeps its own height.
    const int height = qobject_cast<QComboBox*>(shown) != nullptr
                           ? std::min(info.frame.height, shown->sizeHint().height())
                           : info.frame.height;
    shown->setGeometry(info.frame.x, info.frame.y, info.frame.width, height);
}

void QtPresenter::Impl::destroyKitWindow(Handle window)
{
    // The window's descendants go with its widget.
    std::vector<Handle> gone{window};
    for (std::size_t i = 0; i < gone.size(); ++i)
        for (const auto& [child, parent] : kitParent)
            if (parent == gone[i])
                gone.push_back(child);
    QWidget* shown = widget(window);
    for (Handle h : gone) {
        widgets.erase(h);
        kitParent.erase(h);
        auto loop = loops.find(h);
        if (loop != loops.end())
            for (QEventLoop* running : loop->second)
                running->quit();
    }
    if (shown != nullptr) {
        // A window it owned outlives it (the kit tells it that its owner is
        // gone): its widget, a child of this one in Qt, must not go with it.
        for (QWidget* child : shown->findChildren<QWidget*>()) {
            const Handle owned = child->property("kitHandle").toUInt();
            if (child->isWindow() && owned != 0 && widgets.count(owned) != 0 &&
                std::find(gone.begin(), gone.end(), owned) == gone.end()) {
                const bool visible = child->isVisible();
                child->setParent(nullptr, child->windowFlags());
                child->setVisible(visible);
            }
        }
        shown->hide();
        shown->setParent(nullptr);
        shown->deleteLater();
    }
}

namespace {
// The application's style, but a combo box's open list shows as many
// entries as the box allows (maxVisibleItems) below the box: styles that
// open it like a menu over the current entry let a long list take the
// screen's whole height.
class ListBelowComboStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QStyle* listBelowComboStyle()
{
    static QPointer<QStyle> style;
    if (style == nullptr) {
        style = new ListBelowComboStyle();
        style->setParent(qApp);
    }
    return style;
}
}  // namespace

QComboBox* QtPresenter::Impl::comboBoxOf(const WindowInfo& info, QWidget* container)
{
    auto* box = new QComboBox(container);
    box->setStyle(listBelowComboStyle());
    fillComboBox(info, box);
    const Handle window = info.handle;
    QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box,
                     [this, window](int index) { core.chooseItem(window, index); });
    // What the user types into an editable box is its text.
    QObject::connect(box, &QComboBox::editTextChanged, box, [this, window](const QString& text) {
        const WindowInfo* now = core.info(window);
        if (now != nullptr && (now->style & style::Editable) != 0 && now->text != text.toStdWString())
            core.type(window, text.toStdWString());
    });
    return box;
}

// What the user types into a box is the text: Qt's own completion would
// put the first entry that begins so in its place ("D-4" becoming "D-4481")
// and hand that on as typed.
namespace {
void makeEditable(QComboBox* box, bool editable)
{
    box->setEditable(editable);
    if (editable && box->completer() != nullptr)
        box->setCompleter(nullptr);
}
}  // namespace

void QtPresenter::Impl::fillComboBox(const WindowInfo& info, QComboBox* box)
{
    const QSignalBlocker quiet(box);
    box->clear();
    for (const std::wstring& item : info.items)
        if (isSeparatorItem(item))
            box->insertSeparator(box->count());
        else
            box->addItem(toQt(item));
    const bool editable = (info.style & style::Editable) != 0;
    const int current = box->findText(toQt(info.text));
    if (current >= 0) {
        makeEditable(box, editable);
        box->setCurrentIndex(current);
    } else if (!info.text.empty()) {
        // A text that is no entry is shown as typed.
        makeEditable(box, true);
        box->setEditText(toQt(info.text));
    } else if (editable) {
        makeEditable(box, true);
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
}

void QtPresenter::Impl::applyKit(Handle window, const WindowInfo& info, QWidget* shown, Change what)
{
    if (what == Change::TextAppended) {
        if (appendToPane(info, shown))
            return;
        what = Change::Text;
    }
    switch (what) {
    case Change::Text:
        if (info.topLevel)
            shown->setWindowTitle(toQt(info.text));
        else if (auto* box = qobject_cast<QCheckBox*>(shown))
            box->setText(toQt(info.text));
        else if (auto* group = qobject_cast<QGroupBox*>(shown))
            group->setTitle(toQt(info.text));
        else if (auto* box = qobject_cast<QComboBox*>(shown))
            fillComboBox(info, box);
        else
            apply(window, what);
        break;
    case Change::Visible:
        if (info.visible) {
            shown->show();
            if (info.topLevel)
                shown->raise();
        } else {
            shown->hide();
        }
        break;
    case Change::Frame:
        placeKitWindow(info, shown);
        break;
    case Change::ZOrder: {
        const WindowInfo* container = info.topLevel ? nullptr : core.info(info.parent);
        if (container == nullptr) {
            shown->raise();
            break;
        }
        // The stacking of the core, bottom first.
        for (Handle sibling : container->stacking)
            if (QWidget* siblingWidget = widget(sibling))
                siblingWidget->raise();
        break;
    }
    case Change::Appearance: {
        const Appearance& look = info.appearance;
        if (!look.fontFace.empty() || look.fontPoints > 0) {
            QFont font = shown->font();
            if (!look.fontFace.empty())
                font.setFamily(toQt(look.fontFace));
            if (look.fontPoints > 0)
                font.setPointSize(look.fontPoints);
            font.setBold(look.bold);
            shown->setFont(font);
        }
        QPalette palette = shown->palette();
        if (look.textColour >= 0) {
            palette.setColor(QPalette::WindowText, colourOf(look.textColour));
            palette.setColor(QPalette::Text, colourOf(look.textColour));
            palette.setColor(QPalette::ButtonText, colourOf(look.textColour));
        }
        if (look.backgroundColour >= 0 && !qobject_cast<QPushButton*>(shown) && info.kind != ControlKind::Shade) {
            const QColor fill = colourOf(look.pattern == 0   ? look.backgroundColour
                                         : look.pattern == 1 ? look.patternColour
                                                             : look.backgroundColour);
            palette.setColor(QPalette::Window, fill);
            palette.setColor(QPalette::Base, fill);
            shown->setAutoFillBackground(true);
        }
        shown->setPalette(palette);
        shown->setToolTip(toQt(look.tooltip));
        if (info.kind == ControlKind::Edit) {
            const bool readOnly = (info.style & style::ReadOnly) != 0;
            if (auto* line = qobject_cast<QLineEdit*>(shown))
                line->setReadOnly(readOnly);
            else if (auto* pane = qobject_cast<QPlainTextEdit*>(shown))
                pane->setReadOnly(readOnly);
        }
        break;
    }
    case Change::Drawing:
        shown->update();
        break;
    case Change::Bitmaps:
        showPictures(info, shown);
        break;
    case Change::Repaint:
        // At once: the caller may keep the event loop waiting (progress shown
        // while it works).
        if (shown->isVisible())
            shown->repaint();
        break;
    case Change::Tree:
        attachTree(window, shown);
        break;
    case Change::Rows:
        if (showScrollBar(info, shown))
            break;
        if (isTableWidget(shown))
            showTable(info, shown);
        else
            showRows(info, shown);
        break;
    case Change::Items:
        if (auto* box = qobject_cast<QComboBox*>(shown))
            fillComboBox(info, box);
        break;
    case Change::Pressed:
        if (auto* button = qobject_cast<QPushButton*>(shown)) {
            button->setCheckable(true);
            button->setChecked(info.pressed);
        } else if (auto* box = qobject_cast<QCheckBox*>(shown)) {
            box->setChecked(info.pressed);
        }
        break;
    case Change::Placement:
        if (info.maximized)
            shown->showMaximized();
        else if (shown->isMaximized())
            shown->showNormal();
        break;
    case Change::Enabled:
        shown->setEnabled(info.enabled);
        break;
    default:
        apply(window, what);
        break;
    }
}

// A dialog's window: hands the close box, Enter, Escape, the system menu,
// minimising and resizing to the core.
class DialogWidget : public QWidget {
public:
    DialogWidget(QtPresenter::Impl& presenter, Handle dialog, QWidget* owner)
        : QWidget(owner, Qt::Dialog), m_presenter(presenter), m_dialog(dialog)
    {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The dialog decides: it ends itself or stays.
        event->ignore();
        m_presenter.core.requestClose(m_dialog);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_presenter.core.pressEnter(m_dialog);
            return;
        case Qt::Key_Escape:
            m_presenter.core.pressEscape(m_dialog);
            return;
        case Qt::Key_F1:
            m_presenter.core.pressHelp(m_dialog);
            return;
        case Qt::Key_Space:
            if (event->modifiers() & Qt::AltModifier) {
                m_presenter.showSystemMenu(m_dialog, this, mapToGlobal(QPoint(0, 0)));
                return;
            }
            break;
        default:
            break;
        }
        QWidget::keyPressEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        m_presenter.showSystemMenu(m_dialog, this, event->globalPos());
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            m_presenter.core.setIconic(m_dialog, isMinimized());
        QWidget::changeEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        m_presenter.core.setClientSize(m_dialog, Size{width(), height()});
        QWidget::resizeEvent(event);
    }

private:
    QtPresenter::Impl& m_presenter;
    Handle m_dialog;
};

void QtPresenter::Impl::createDialog(Handle dialog)
{
    const WindowInfo* info = core.info(dialog);
    if (info == nullptr)
        return;
    auto* window = new DialogWidget(*this, dialog, widget(info->parent));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowModality(Qt::ApplicationModal);
    window->setWindowTitle(toQt(info->text));

    // The template's font, and the dialog base units measured from it as the
    // Windows dialog manager does: the average width of the letters and the
    // character height.
    QFont font = QApplication::font();
    font.setPointSize(info->fontPoints);
    window->setFont(font);
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int baseX = std::max(1, (metrics.horizontalAdvance(letters) / 26 + 1) / 2);
    const int baseY = std::max(1, metrics.height());
    const QPoint base(baseX, baseY);
    baseUnits[dialog] = base;
    window->setFixedSize(mulDiv(info->rect.width, baseX, 4), mulDiv(info->rect.height, baseY, 8));
    if (info->bigIcon != IconId::None)
        window->setWindowIcon(window->style()->standardIcon(QStyle::SP_ComputerIcon));

    widgets[dialog] = window;
    for (Handle child : info->children) {
        const WindowInfo* control = core.info(child);
        if (control == nullptr)
            continue;
        widgets[child] = createControl(window, *control, base);
        dialogOf[child] = dialog;
    }
}

QWidget* QtPresenter::Impl::createControl(QWidget* dialogWidget, const WindowInfo& control, QPoint base)
{
    const Handle handle = control.handle;
    QWidget* shown = nullptr;
    switch (control.kind) {
    case ControlKind::PushButton: {
        auto* button = new QPushButton(toQt(control.text), dialogWidget);
        button->setAutoDefault(false);
        button->setDefault((control.style & style::DefaultButton) != 0);
        QObject::connect(button, &QPushButton::clicked, button, [this, handle] { core.click(handle); });
        shown = button;
        break;
    }
    case ControlKind::Edit:
        if ((control.style & style::MultiLine) != 0) {
            auto* edit = new QPlainTextEdit(dialogWidget);
            edit->setPlainText(displayText(control.text));
            edit->setReadOnly((control.style & style::ReadOnly) != 0);
            edit->setLineWrapMode((control.style & style::HScroll) != 0 ? QPlainTextEdit::NoWrap
                                                                        : QPlainTextEdit::WidgetWidth);
            edit->setHorizontalScrollBarPolicy((control.style & style::HScroll) != 0 ? Qt::ScrollBarAlwaysOn
                                                                                     : Qt::ScrollBarAlwaysOff);
            edit->setVerticalScrollBarPolicy((control.style & style::VScroll) != 0 ? Qt::ScrollBarAlwaysOn
                                                                                   : Qt::ScrollBarAlwaysOff);
            QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, handle, edit] {
                if (!edit->isReadOnly())
                    core.type(handle, coreText(edit->toPlainText()));
            });
            shown = edit;
        } else {
            auto* edit = new QLineEdit(toQt(control.text), dialogWidget);
            edit->setReadOnly((control.style & style::ReadOnly) != 0);
            const auto typed = [this, handle](const QString& text) { core.type(handle, text.toStdWString()); };
            QObject::connect(edit, &QLineEdit::textEdited, edit, typed);
            if ((control.style & style::DateEntry) != 0)
                offerCalendar(edit, typed);
            shown = edit;
        }
        break;
    case ControlKind::Icon: {
        auto* picture = new QLabel(dialogWidget);
        picture->setPixmap(dialogWidget->style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
        shown = picture;
        break;
    }
    default: {
        // Templates hold the kinds above; anything else shows as its text.
        auto* label = new QLabel(displayText(control.text), dialogWidget);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        shown = label;
        break;
    }
    }
    shown->setGeometry(mulDiv(control.rect.x, base.x(), 4), mulDiv(control.rect.y, base.y(), 8),
                       mulDiv(control.rect.width, base.x(), 4), mulDiv(control.rect.height, base.y(), 8));
    shown->setEnabled(control.enabled);
    shown->setVisible(control.visible);
    if ((control.style & style::TabStop) == 0)
        shown->setFocusPolicy(Qt::NoFocus);
    return shown;
}

void QtPresenter::Impl::destroyDialog(Handle dialog)
{
    QWidget* window = widget(dialog);
    for (auto entry = dialogOf.begin(); entry != dialogOf.end();) {
        if (entry->second == dialog) {
            widgets.erase(entry->first);
            scrolls.erase(entry->first);
            entry = dialogOf.erase(entry);
        } else {
            ++entry;
        }
    }
    widgets.erase(dialog);
    baseUnits.erase(dialog);
    auto loop = loops.find(dialog);
    if (loop != loops.end())
        for (QEventLoop* running : loop->second)
            running->quit();
    if (window != nullptr) {
        window->hide();
        // Later: the window may be in the middle of one of its own events.
        window->deleteLater();
    }
}

// A multi-line edit whose text grew at its end takes only the new part, so
// a long protocol is not laid out again for every line. False when the
// widget is no such edit or does not know how much of the text it shows.
bool QtPresenter::Impl::appendToPane(const WindowInfo& info, QWidget* shown)
{
    auto* pane = qobject_cast<QPlainTextEdit*>(shown);
    if (pane == nullptr)
        return false;
    const QVariant known = pane->property("kitTextLength");
    if (!known.isValid() || known.toULongLong() > info.text.size())
        return false;
    const QSignalBlocker quiet(pane);
    QTextCursor end(pane->document());
    end.movePosition(QTextCursor::End);
    end.insertText(displayText(info.text.substr(static_cast<std::size_t>(known.toULongLong()))));
    pane->setProperty("kitTextLength", QVariant::fromValue<qulonglong>(info.text.size()));
    return true;
}

void QtPresenter::Impl::apply(Handle window, Change what)
{
    const WindowInfo* info = core.info(window);
    QWidget* shown = widget(window);
    if (info == nullptr || shown == nullptr)
        return;
    if (what == Change::TextAppended) {
        if (appendToPane(*info, shown))
            return;
        what = Change::Text;
    }
    switch (what) {
    case Change::Text:
        if (info->kind == ControlKind::Dialog) {
            shown->setWindowTitle(toQt(info->text));
        } else if (auto* button = qobject_cast<QPushButton*>(shown)) {
            button->setText(toQt(info->text));
        } else if (auto* line = qobject_cast<QLineEdit*>(shown)) {
            // Unchanged text stays put, so the caret does not jump while the user types.
            if (line->text() != toQt(info->text)) {
                const QSignalBlocker quiet(line);
                line->setText(toQt(info->text));
            }
        } else if (auto* pane = qobject_cast<QPlainTextEdit*>(shown)) {
            if (pane->toPlainText() != displayText(info->text)) {
                const QSignalBlocker quiet(pane);
                pane->setPlainText(displayText(info->text));
            }
            pane->setProperty("kitTextLength", QVariant::fromValue<qulonglong>(info->text.size()));
        } else if (auto* label = qobject_cast<QLabel*>(shown)) {
            label->setText(displayText(info->text));
        }
        break;
    case Change::Enabled:
        shown->setEnabled(info->enabled);
        break;
    case Change::Visible:
        if (info->kind != ControlKind::Dialog)
            shown->setVisible(info->visible);
        else if (!info->visible)
            shown->hide();
        break;
    case Change::Focus:
        if (core.focus() == window) {
            // The focus the kit gives a window of another shown top-level
            // window (the inspector's editor opened from the tree window's
            // keys) brings that window forward, so that typing goes there;
            // a modal window keeps the keys.
            QWidget* top = shown->window();
            QWidget* modal = QApplication::activeModalWidget();
            if (top->isVisible() && !top->isActiveWindow() && (modal == nullptr || modal == top))
                top->activateWindow();
            shown->setFocus(Qt::OtherFocusReason);
        }
        break;
    case Change::Selection:
        if (auto* pane = qobject_cast<QPlainTextEdit*>(shown)) {
            QTextCursor cursor = pane->textCursor();
            cursor.setPosition(displayPosition(info->text, info->selectionStart));
            cursor.setPosition(displayPosition(info->text, info->selectionEnd), QTextCursor::KeepAnchor);
            pane->setTextCursor(cursor);
            if (scrolls[window] != info->caretScrolls)
                pane->ensureCursorVisible();
        } else if (auto* line = qobject_cast<QLineEdit*>(shown)) {
            line->setSelection(info->selectionStart, info->selectionEnd - info->selectionStart);
        }
        scrolls[window] = info->caretScrolls;
        break;
    case Change::Icon:
        if (info->bigIcon != IconId::None || info->smallIcon != IconId::None)
            shown->setWindowIcon(shown->style()->standardIcon(QStyle::SP_ComputerIcon));
        break;
    case Change::Iconic:
        if (info->iconic && !shown->isMinimized())
            shown->showMinimized();
        break;
    default:
        break;
    }
}

void QtPresenter::Impl::showSystemMenu(Handle dialog, QWidget* over, QPoint at)
{
    const WindowInfo* info = core.info(dialog);
    if (info == nullptr || (info->style & style::SysMenu) == 0)
        return;
    QMenu menu(over);
    QAction* close = menu.addAction(QStringLiteral("&Close"));
    close->setData(kSysCommandClose);
    for (const MenuItem& item : info->systemMenu) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(toQt(item.text));
        action->setData(item.id);
    }
    QAction* chosen = menu.exec(at);
    if (chosen != nullptr)
        core.chooseSystemMenuItem(dialog, chosen->data().toInt());
}

QtPresenter::QtPresenter(Core& core) : m_impl(std::make_unique<Impl>(core))
{
    m_impl->kitFilter = new KitInputFilter(*m_impl);
    // The screens and the button face the kit measures against.
    std::vector<Rect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        const QRect area = primary->geometry();
        screens.push_back(Rect{area.x(), area.y(), area.width(), area.height()});
    }
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == QGuiApplication::primaryScreen())
            continue;
        const QRect area = screen->geometry();
        screens.push_back(Rect{area.x(), area.y(), area.width(), area.height()});
    }
    if (!screens.empty())
        core.setScreens(screens);
    Metrics metrics = core.metrics();
    const QColor face = QApplication::palette().color(QPalette::Button);
    metrics.buttonFace = (face.red() << 16) | (face.green() << 8) | face.blue();
    {
        // A table's grid as this style draws it.
        QTableView grid;
        metrics.verticalScrollBar = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
        metrics.gridFrame = grid.frameWidth();
    }
    core.setMetrics(metrics);
    m_impl->timer.setSingleShot(true);
    QObject::connect(&m_impl->timer, &QTimer::timeout, &m_impl->timer, [this] { m_impl->core.fireDueTimers(); });
    // The cursors the kit's windows name (a drag's) show on their widgets.
    showDragCursors(*this);
}

QtPresenter::~QtPresenter()
{
    hideDragCursors();
    for (auto& [handle, running] : m_impl->loops)
        for (QEventLoop* loop : running)
            loop->quit();
    // Dialogs still shown; an owned dialog goes with its owner.
    std::vector<QPointer<QWidget>> dialogs;
    for (auto& [handle, shown] : m_impl->widgets)
        if (m_impl->dialogOf.count(handle) == 0)
            dialogs.emplace_back(shown);
    for (QPointer<QWidget>& dialog : dialogs)
        delete dialog.data();
    delete m_impl->kitFilter;
}

QWidget* QtPresenter::widget(Handle window) const
{
    return m_impl->widget(window);
}

bool QtPresenter::savePicture(Handle window, const std::wstring& path) const
{
    QWidget* shown = m_impl->widget(window);
    if (shown == nullptr)
        return false;
    const QPixmap client = shown->grab();
    const WindowInfo* info = m_impl->core.info(window);
    if (info == nullptr || !shown->isWindow() || (info->style & style::Caption) == 0)
        return client.save(toQt(path), "PNG");
    // Without a screen no window manager draws the caption bar; the picture
    // gets one of the height the kit reserves for it, with the window's
    // title, so that it shows the whole frame the layout asks for.
    const int caption = std::max(m_impl->core.metrics().caption, 1);
    QPixmap framed(client.width(), client.height() + caption);
    framed.fill(shown->palette().color(QPalette::Highlight));
    QPainter painter(&framed);
    painter.setPen(shown->palette().color(QPalette::HighlightedText));
    QFont font = shown->font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(6, 0, client.width() - 12, caption), Qt::AlignLeft | Qt::AlignVCenter, shown->windowTitle());
    painter.drawPixmap(0, caption, client);
    painter.end();
    return framed.save(toQt(path), "PNG");
}

void QtPresenter::windowChanged(Handle window, Change what)
{
    switch (what) {
    case Change::Created: {
        const WindowInfo* info = m_impl->core.info(window);
        if (info != nullptr && info->kit)
            m_impl->createKitWindow(window);
        else if (info != nullptr && info->kind == ControlKind::Dialog)
            m_impl->createDialog(window);
        break;
    }
    case Change::Destroyed:
        if (m_impl->dialogOf.count(window) == 0 && m_impl->baseUnits.count(window) == 0)
            m_impl->destroyKitWindow(window);
        else
            m_impl->destroyDialog(window);
        break;
    case Change::Shown:
        if (QWidget* shown = m_impl->widget(window)) {
            shown->show();
            shown->raise();
            shown->activateWindow();
            // The focus the dialog chose while it was hidden.
            if (QWidget* focused = m_impl->widget(m_impl->core.focus()))
                focused->setFocus(Qt::OtherFocusReason);
        }
        break;
    default: {
        const WindowInfo* info = m_impl->core.info(window);
        QWidget* shown = m_impl->widget(window);
        if (info != nullptr && info->kit && shown != nullptr)
            m_impl->applyKit(window, *info, shown, what);
        else
            m_impl->apply(window, what);
        break;
    }
    }
}

void QtPresenter::timersChanged()
{
    const std::optional<std::uint64_t> due = m_impl->core.nextTimerDue();
    if (!due) {
        m_impl->timer.stop();
        return;
    }
    const std::uint64_t now = m_impl->core.now();
    const std::uint64_t wait = *due > now ? *due - now : 0;
    m_impl->timer.start(static_cast<int>(std::min<std::uint64_t>(wait, INT_MAX)));
}

void QtPresenter::wake()
{
    // Any thread: the call is posted to the user-interface thread's event queue.
    QMetaObject::invokeMethod(
        &m_impl->waker, [this] { m_impl->core.processMessages(); }, Qt::QueuedConnection);
}

void QtPresenter::runModalLoop(Handle dialog)
{
    if (m_impl->core.isModalEnded(dialog))
        return;
    QEventLoop loop;
    m_impl->loops[dialog].push_back(&loop);
    // Calls queued before the loop began.
    m_impl->core.processMessages();
    if (!m_impl->core.isModalEnded(dialog))
        loop.exec();
    auto running = m_impl->loops.find(dialog);
    if (running != m_impl->loops.end()) {
        running->second.pop_back();
        if (running->second.empty())
            m_impl->loops.erase(running);
    }
}

void QtPresenter::modalEnded(Handle dialog)
{
    // The core ends the dialog's innermost run.
    auto loop = m_impl->loops.find(dialog);
    if (loop != m_impl->loops.end() && !loop->second.empty())
        loop->second.back()->quit();
}

int QtPresenter::messageBox(Handle owner, const std::wstring& text, const std::wstring& caption, std::uint32_t flags)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & kMessageBoxIconMask) {
    case kMessageBoxIconError:
        icon = QMessageBox::Critical;
        break;
    case kMessageBoxIconQuestion:
        icon = QMessageBox::Question;
        break;
    case kMessageBoxIconExclamation:
        icon = QMessageBox::Warning;
        break;
    case kMessageBoxIconInformation:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    const bool yesNo = (flags & kMessageBoxButtonsMask) == kMessageBoxYesNo;
    QMessageBox box(icon, toQt(caption), toQt(text), yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    m_impl->widget(owner));
    if (yesNo)
        box.setDefaultButton((flags & (kMessageBoxDefaultButton2 | kMessageBoxDefaultButton3)) != 0 ? QMessageBox::No
                                                                                                    : QMessageBox::Yes);
    const int chosen = box.exec();
    if (!yesNo)
        return kAnswerOk;
    return chosen == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

int QtPresenter::ask(Handle owner, const Question& question, std::wstring* text, bool* checked)
{
    QWidget* parent = m_impl->widget(owner);
    if (question.textInput) {
        bool confirmed = false;
        const QString entered = QInputDialog::getText(parent, toQt(question.caption), toQt(question.text),
                                                      QLineEdit::Normal, toQt(question.initialText), &confirmed);
        if (confirmed && text != nullptr)
            *text = entered.toStdWString();
        return confirmed ? 1 : 0;
    }
    QMessageBox box(QMessageBox::Question, toQt(question.caption), toQt(question.text), QMessageBox::NoButton, parent);
    std::vector<QAbstractButton*> buttons;
    if (question.buttons.empty())
        buttons.push_back(box.addButton(QMessageBox::Ok));
    for (const std::wstring& label : question.buttons)
        buttons.push_back(box.addButton(toQt(label), QMessageBox::AcceptRole));
    const std::size_t preferred = static_cast<std::size_t>(std::max(question.defaultButton, 1) - 1);
    if (preferred < buttons.size())
        box.setDefaultButton(static_cast<QPushButton*>(buttons[preferred]));
    if (!question.checkText.empty())
        box.setCheckBox(new QCheckBox(toQt(question.checkText), &box));
    box.exec();
    if (checked != nullptr && box.checkBox() != nullptr)
        *checked = box.checkBox()->isChecked();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i) + 1;
    return 0;
}

namespace {

// A popup's entries, its submenus' entries in submenus of their own.
void fillPopup(QMenu& menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        if (!item.children.empty()) {
            QMenu* sub = menu.addMenu(toQt(item.text));
            sub->setEnabled(item.enabled);
            sub->menuAction()->setToolTip(toQt(item.whyGreyed));
            fillPopup(*sub, item.children);
            continue;
        }
        QAction* action = menu.addAction(toQt(item.text));
        action->setData(item.id);
        action->setEnabled(item.enabled);
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        // A greyed entry says why when the pointer rests on it; the others
        // show no tip (Qt would repeat their label).
        action->setToolTip(toQt(item.whyGreyed));
    }
    menu.setToolTipsVisible(true);
}

}  // namespace

int QtPresenter::trackPopupMenu(Handle owner, const std::vector<MenuItem>& items, int x, int y)
{
    QMenu menu(m_impl->widget(owner));
    fillPopup(menu, items);
    QAction* chosen = menu.exec(QPoint(x, y));
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

bool QtPresenter::putClipboardText(const std::wstring* text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    if (text == nullptr)
        clipboard->clear();
    else
        clipboard->setText(QString::fromStdWString(*text));
    return true;
}

bool QtPresenter::takeClipboardText(std::wstring& text, bool& has)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    const QMimeData* data = clipboard->mimeData();
    has = data != nullptr && data->hasText();
    text = has ? data->text().toStdWString() : std::wstring();
    return true;
}

bool QtPresenter::chooseFile(Handle owner, const FileChoice& choice, std::wstring& path)
{
    // "description|pattern|..." as Qt's "description (pattern);;...".
    QStringList parts = toQt(choice.filter).split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    const QString filter = filters.join(QStringLiteral(";;"));
    QWidget* parent = m_impl->widget(owner);
    QFileDialog dialog(parent, toQt(choice.title), toQt(choice.initialPath), filter);
    dialog.setAcceptMode(choice.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(choice.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    // The list shows each file's size, type and date whole: those columns
    // take the width their texts need, the name the rest of a dialog wide
    // enough for all four (within the screen).
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    QSize size(820, 480);
    if (const QScreen* screen =
            parent != nullptr && parent->screen() != nullptr ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    dialog.resize(size.expandedTo(dialog.sizeHint()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().front();
    if (chosen.isEmpty())
        return false;
    path = chosen.toStdWString();
    return true;
}

namespace {

// The user's input that a busy program does not take.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

// Drops the user's input to every window but one while it is installed.
class InputOnlyTo : public QObject {
public:
    explicit InputOnlyTo(QWidget* window) : m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isUserInput(event->type()))
            return false;
        if (m_window == nullptr)
            return true;
        if (auto* widget = qobject_cast<QWidget*>(watched))
            return widget->window() != m_window;
        if (auto* window = qobject_cast<QWindow*>(watched))
            return window != m_window->windowHandle();
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

void exposeFirst(QWidget* top)
{
    const QPointer<QWidget> shown(top);
    const auto exposed = [&shown] {
        return shown == nullptr || !shown->isVisible() || shown->windowHandle() == nullptr ||
               shown->windowHandle()->isExposed();
    };
    if (exposed() || shown->property("kitExposeAwaited").toBool())
        return;
    // Bounded, and once for a window: one the screen does not expose (a
    // minimised frame's) is not waited for long, nor again.
    shown->setProperty("kitExposeAwaited", true);
    QElapsedTimer waited;
    waited.start();
    while (!exposed() && waited.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        if (!exposed())
            QThread::msleep(2);
    }
}

}  // namespace

void QtPresenter::catchUp(Handle window, bool takeInput)
{
    QWidget* shown = window != 0 ? widget(window) : nullptr;
    QWidget* top = shown != nullptr ? shown->window() : nullptr;
    exposeFirst(top);
    if (top == nullptr || !takeInput) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    InputOnlyTo gate(top);
    qApp->installEventFilter(&gate);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&gate);
}

void QtPresenter::busyChanged(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
}

namespace {

QtMessageHandler g_passedOn = nullptr;

void withoutScreenlessNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("This plugin does not support ")))
        return;
    if (g_passedOn != nullptr)
        g_passedOn(type, context, message);
}

}  // namespace

void prepareQtApplication()
{
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const QString folder = !config.isEmpty() ? QString::fromLocal8Bit(config)
                                             : QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/.config");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    static bool filtering = false;
    if (!filtering && QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        filtering = true;
        g_passedOn = qInstallMessageHandler(&withoutScreenlessNotices);
    }
}

int runWithQtPresenter(int& argc, char** argv, const std::function<int()>& body)
{
    QApplication application(argc, argv);
    prepareQtApplication();
    // Qt takes the user's locale for the C run time; the system formats its
    // numbers with the C run time's point, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // The program ends when its dialog does, not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    Core& core = Core::instance();
    QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    const int result = body();
    // Windows closed in the last turn of the loop are deleted later; when
    // the loop ended before it got to them, they are deleted here, while
    // the presenter and the application still stand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core.setPresenter(nullptr);
    return result;
}

}  // namespace ui
