#include "ui_QtPresenter.h"

#include "ui_Core.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <clocale>
#include <map>
#include <vector>

namespace ui {

namespace {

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
    std::map<Handle, QWidget*> widgets;     // dialogs and their controls
    std::map<Handle, Handle> dialogOf;      // control -> dialog
    std::map<Handle, QEventLoop*> loops;    // running modal loops
    std::map<Handle, std::uint32_t> scrolls;  // caret scrolls seen per edit
    std::map<Handle, QPoint> baseUnits;      // per dialog: x and y base units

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
};

// A dialog's window: hands the close box, Enter, Escape, the system menu,
// minimising and resizing to the core.
class DialogWidget : public QWidget {
public:
    DialogWidget(QtPresenter::Impl& presenter, Handle dialog, QWidget* owner)
        : QWidget(owner, Qt::Dialog), m_presenter(presenter), m_dialog(dialog)
    {
    }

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
            QObject::connect(edit, &QLineEdit::textEdited, edit,
                             [this, handle](const QString& text) { core.type(handle, text.toStdWString()); });
            shown = edit;
        }
        break;
    case ControlKind::Icon: {
        auto* picture = new QLabel(dialogWidget);
        picture->setPixmap(dialogWidget->style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
        shown = picture;
        break;
    }
    case ControlKind::Static:
    case ControlKind::Dialog: {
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
        loop->second->quit();
    if (window != nullptr) {
        window->hide();
        // Later: the window may be in the middle of one of its own events.
        window->deleteLater();
    }
}

void QtPresenter::Impl::apply(Handle window, Change what)
{
    const WindowInfo* info = core.info(window);
    QWidget* shown = widget(window);
    if (info == nullptr || shown == nullptr)
        return;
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
        if (core.focus() == window)
            shown->setFocus(Qt::OtherFocusReason);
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
    m_impl->timer.setSingleShot(true);
    QObject::connect(&m_impl->timer, &QTimer::timeout, &m_impl->timer, [this] { m_impl->core.fireDueTimers(); });
}

QtPresenter::~QtPresenter()
{
    for (auto& [handle, loop] : m_impl->loops)
        loop->quit();
    // Dialogs still shown; an owned dialog goes with its owner.
    std::vector<QPointer<QWidget>> dialogs;
    for (auto& [handle, shown] : m_impl->widgets)
        if (m_impl->dialogOf.count(handle) == 0)
            dialogs.emplace_back(shown);
    for (QPointer<QWidget>& dialog : dialogs)
        delete dialog.data();
}

QWidget* QtPresenter::widget(Handle window) const
{
    return m_impl->widget(window);
}

void QtPresenter::windowChanged(Handle window, Change what)
{
    switch (what) {
    case Change::Created: {
        const WindowInfo* info = m_impl->core.info(window);
        if (info != nullptr && info->kind == ControlKind::Dialog)
            m_impl->createDialog(window);
        break;
    }
    case Change::Destroyed:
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
    default:
        m_impl->apply(window, what);
        break;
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
    QMetaObject::invokeMethod(&m_impl->waker, [this] { m_impl->core.processMessages(); }, Qt::QueuedConnection);
}

void QtPresenter::runModalLoop(Handle dialog)
{
    if (m_impl->core.isModalEnded(dialog))
        return;
    QEventLoop loop;
    m_impl->loops[dialog] = &loop;
    // Calls queued before the loop began.
    m_impl->core.processMessages();
    if (!m_impl->core.isModalEnded(dialog))
        loop.exec();
    m_impl->loops.erase(dialog);
}

void QtPresenter::modalEnded(Handle dialog)
{
    auto loop = m_impl->loops.find(dialog);
    if (loop != m_impl->loops.end())
        loop->second->quit();
}

int QtPresenter::messageBox(Handle owner, const std::wstring& text, const std::wstring& caption,
                            std::uint32_t flags)
{
    const QMessageBox::Icon icon =
        (flags & 0x00F0) == kMessageBoxIconExclamation ? QMessageBox::Warning : QMessageBox::NoIcon;
    QMessageBox box(icon, toQt(caption), toQt(text), QMessageBox::Ok, m_impl->widget(owner));
    box.exec();
    return kAnswerOk;
}

int runWithQtPresenter(int& argc, char** argv, const std::function<int()>& body)
{
    QApplication application(argc, argv);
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
    core.setPresenter(nullptr);
    return result;
}

}  // namespace ui
