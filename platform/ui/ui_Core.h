#pragma once
// The headless user-interface core: windows and their controls (found by id
// and by name), texts, enabled and visible states, focus, the system menu,
// edit selections, icons, timers, the modal stack and the message queue.
//
// Threads. The core belongs to one user-interface thread (the thread that
// last called reset(); the program's main thread). Window state is only ever
// touched there. Every operation on a window may be called from any thread:
// called from another thread it is queued, the user-interface thread carries
// it out when it next handles its queue (in a modal loop, or when a presenter
// is woken), and the caller waits until it is done, like a message sent to a
// window of another thread.
//
// The rule that keeps such calls from deadlocking: a call to a window that
// does not exist fails at once (false, nothing done), and destroying a window
// fails every call queued for it or its controls and releases their callers.
// So a thread that waits in a call while the window closes goes on at once;
// the user-interface thread never waits for another thread while it has
// windows that such a thread may call.
//
// Determinism. Without a presenter, modal loops follow the script (ui_Script.h)
// and time is a virtual clock that only advance() moves; a timer fires once
// for every period that passes. With a presenter, the presenter runs the loops
// and real time drives the timers (fireDueTimers).

#include "ui_Picture.h"
#include "ui_Script.h"
#include "ui_Types.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ui {

class Presenter;

// Whether a combo box's entry stands for a separator line (Core::setItems).
bool isSeparatorItem(const std::wstring& item);

// Receives a window's messages, on the user-interface thread.
class WindowHandler {
public:
    virtual ~WindowHandler() = default;
    // The answer to the message; 0 unless the message asks for one.
    virtual std::intptr_t handleMessage(Handle window, const Message& message) = 0;
};

// What a table shows beside its titles and rows: the current cell, the
// selected rows, one filter text per column (the filter row shows while
// filterRow is set; an empty text: no filter in force), and the geometry in
// pixels the table's own mouse handling reads, so that a presenter hands a
// click on a cell over at the point where the table has that cell.
struct TableCells {
    int currentRow = -1;
    int currentColumn = -1;
    std::vector<int> selectedRows;
    bool filterRow = false;
    std::vector<std::wstring> filterTexts;
    bool grid = true;
    bool shade = false;
    int rowHeaderWidth = 0;
    int headerHeight = 0;
    int rowHeight = 20;
    int firstRow = 0;
    int firstColumn = 0;
    // The scroll bars: the horizontal one always shown (else while the
    // columns are wider than the table), the vertical one never (else while
    // the rows do not fit).
    bool alwaysHorizontalBar = false;
    bool noVerticalBar = false;
    // The table model's paint, when it gave one: per row and column the
    // text colour and the fill (0xRRGGBB, -1: the grid's own), and per
    // column its sort mark (0 none, 1 ascending, 2 descending).
    std::vector<std::vector<std::int32_t>> textColours;
    std::vector<std::vector<std::int32_t>> fills;
    std::vector<int> sortMarks;
};

// Tables: a row handed over on demand (setRowsOnDemand): the texts of its
// cells, their text colours and their fills, as a publication of the row
// would have given them.
struct TableRow {
    std::vector<std::wstring> texts;
    std::vector<std::int32_t> colours;
    std::vector<std::int32_t> fills;
};
// Fills rows (as many as it holds) from the row `first` on.
using TableRowSource = std::function<void(int first, std::vector<TableRow>& rows)>;

// One window as the core keeps it. Read it on the user-interface thread only.
struct WindowInfo {
    Handle handle = 0;
    Handle parent = 0;  // the dialog of a control; the owner of a dialog
    ControlKind kind = ControlKind::Static;
    int id = kNoControlId;
    std::wstring name;
    std::wstring text;
    std::uint32_t style = 0;
    Rect rect;  // dialog units
    bool enabled = true;
    bool visible = false;
    std::vector<Handle> children;  // controls of a dialog, in tab order
    // Dialogs.
    int templateId = 0;
    std::wstring fontName;
    int fontPoints = 8;
    std::vector<MenuItem> systemMenu;
    IconId bigIcon = IconId::None;
    IconId smallIcon = IconId::None;
    bool iconic = false;
    Size clientPixels;  // set by the presenter; else from the standard base units
    // Kit windows (createWindow): the frame in pixels, the stacking order of
    // a parent's children (bottom first), the look, a button's pressed
    // state, and a top-level window's maximized state with its normal frame.
    bool kit = false;
    bool topLevel = false;  // a dialog or a top-level kit window; parent is its owner
    Rect frame;
    std::vector<Handle> stacking;
    Appearance appearance;
    bool pressed = false;
    // Edits: the most characters the user may type; 0 for no limit.
    int textLimit = 0;
    // Views: the lines of their last paint.
    std::vector<Polyline> lines;
    // Pictures drawn on the window from image files (a button's picture), in
    // order, each with its top left corner in the window's pixels.
    struct Bitmap {
        std::wstring path;
        int x = 0;
        int y = 0;
        bool operator==(const Bitmap&) const = default;
    };
    std::vector<Bitmap> bitmaps;
    // Self-painted views: the picture of their last paint, played back over
    // their background; null when none.
    std::shared_ptr<const Picture> picture;
    // Self-painted views: a presenter asks for a paint (Paint) whenever it
    // shows the window anew, as a window system does.
    bool paintsOnExpose = false;
    // Combo boxes: the entries of the list (the text is the one shown).
    std::vector<std::wstring> items;
    bool maximized = false;
    Rect normalFrame;
    std::uint32_t repaints = 0;  // times the window was repainted
    // Edits: the selection (start <= end, both within the text).
    int selectionStart = 0;
    int selectionEnd = 0;
    std::uint32_t caretScrolls = 0;  // times the caret was scrolled into view
    // Icon controls: the icon shown.
    IconId icon = IconId::None;
    // List boxes: the column titles and widths in pixels, the rows (a text
    // per column) and the chosen row (-1: none).
    std::vector<std::wstring> columnTitles;
    std::vector<int> columnWidths;
    std::vector<std::vector<std::wstring>> rows;
    int chosenRow = -1;
    // Tables: the cell state beside the rows (setTableCells).
    TableCells table;
    // Tables: the rows not handed over yet (an empty row in rows, without
    // colours and fills), marked, and whom tableRow asks for them.
    std::vector<unsigned char> rowsPending;
    TableRowSource rowSource;
    WindowHandler* handler = nullptr;
    // Scroll bars: the range, the steps of a line and a page, and the value
    // (always within the range).
    int scrollMinimum = 0;
    int scrollMaximum = 100;
    int scrollLine = 1;
    int scrollPage = 10;
    int scrollValue = 0;
};

struct QuestionRecord {
    Handle owner = 0;
    Question question;
    int answer = 0;
    std::wstring text;     // the text entered
    bool checked = false;  // the question's check box was ticked
};

struct MessageBoxRecord {
    Handle owner = 0;
    std::wstring text;
    std::wstring caption;
    std::uint32_t flags = 0;
    int answer = 0;
};

struct IconDrawing {
    Handle window = 0;
    int x = 0;
    int y = 0;
    IconId icon = IconId::None;
};

class Core {
public:
    // The process's core.
    static Core& instance();

    Core();
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Forgets every window, timer, queued call (their callers are released),
    // script step and record; the calling thread becomes the user-interface
    // thread; the virtual clock starts at 0; no presenter.
    void reset();
    bool isUiThread() const;

    void setPresenter(Presenter* presenter);
    Presenter* presenter() const;

    // ===== windows =====
    // Creates a hidden dialog with the template's controls; handler receives
    // the dialog's messages (the controls' notifications go to the dialog).
    Handle createDialog(const DialogTemplate& dialog, Handle owner, WindowHandler* handler);
    // Destroys a window with its controls; kills their timers and fails the
    // calls queued for them. False when there is no such window.
    bool destroyWindow(Handle window);
    // A window of the GUI class kit: a top-level window (owned by parent when
    // given) or a child of parent, last in its parent's child order and on
    // top of its siblings. The kit's windows take their own input: a click,
    // a text typed and Enter or Escape reach the window itself, not its
    // dialog (see click, type, pressKey).
    Handle createWindow(const WindowSpec& spec, Handle parent, WindowHandler* handler);
    void setHandler(Handle window, WindowHandler* handler);
    // Takes handler away from the window if it is the window's handler (an
    // object that goes before its window).
    void releaseHandler(Handle window, WindowHandler* handler);

    // Any thread.
    bool isWindow(Handle window) const;
    Handle parent(Handle window) const;
    Handle dialogItem(Handle dialog, int id) const;  // 0 when none
    Handle findByName(Handle dialog, const std::wstring& name) const;
    // The first window of the name among the window's descendants, depth
    // first in child order; 0 when none.
    Handle findDescendant(Handle window, const std::wstring& name) const;
    std::vector<Handle> children(Handle window) const;
    int controlId(Handle window) const;  // kNoControlId when none

    // Any thread; false (or an empty answer) when the window does not exist.
    bool setText(Handle window, const std::wstring& text);
    bool getText(Handle window, std::wstring& text);
    // Appends to the window's text in place (as setText with the longer
    // text, without copying what is there): long protocols grow cheaply.
    bool appendText(Handle window, const std::wstring& text);
    bool enable(Handle window, bool enabled);
    bool isEnabled(Handle window);
    bool show(Handle window, bool visible);
    bool isVisible(Handle window);
    // A kit window that loses the focus is sent FocusLost, then the kit
    // window that takes it FocusGained. The focus entering another top-level
    // window sends that window Activated before both; a focus it moves from
    // there gives way to the window asked for, unless that is the top-level
    // window itself.
    bool setFocus(Handle window);
    // User-interface thread only.
    Handle focus() const { return m_focus; }
    // Edits: positions beyond the text stand for its end; scroll brings the
    // caret into view.
    bool setSelection(Handle edit, int start, int end, bool scroll);
    bool selection(Handle edit, int& start, int& end);
    bool setIcon(Handle window, bool big, IconId icon);
    IconId icon(Handle window, bool big);
    bool appendMenuItem(Handle window, const MenuItem& item);
    std::vector<MenuItem> systemMenu(Handle window);
    bool isIconic(Handle window);
    Size clientSize(Handle window);
    // Kit windows, user-interface thread. A frame change of a window whose
    // size changes sends it a Size message with its new client size.
    bool setFrame(Handle window, const Rect& frame);
    Rect frame(Handle window) const;
    // The client area of a kit window: its frame less the border and the
    // caption bar of a top-level window.
    Size kitClientSize(Handle window) const;
    bool setName(Handle window, const std::wstring& name);
    bool setStyle(Handle window, std::uint32_t style);
    std::wstring name(Handle window) const;
    bool raise(Handle window);
    // Places the window directly below sibling in the stacking order.
    bool placeBelow(Handle window, Handle sibling);
    bool setAppearance(Handle window, const Appearance& appearance);
    bool setPressed(Handle window, bool pressed);
    // The most characters the user may type into an edit (0: no limit); the
    // program's own setText is not limited.
    bool setTextLimit(Handle edit, int limit);
    // The lines a view's paint draws, replacing those of its previous paint.
    bool setLines(Handle window, std::vector<Polyline> lines);
    // List boxes and tables: the columns and rows shown; no row is chosen afterwards.
    bool setRows(Handle list, std::vector<std::wstring> titles, std::vector<int> widths,
                 std::vector<std::vector<std::wstring>> rows);
    // Tables: as setRows, but the rows marked in pending are not handed over
    // yet (their entries in rows are empty): tableRow asks the source for
    // them when a presenter shows them. The next setRows drops the source.
    bool setRowsOnDemand(Handle table, std::vector<std::wstring> titles, std::vector<int> widths,
                         std::vector<std::vector<std::wstring>> rows, std::vector<unsigned char> pending,
                         TableRowSource source);
    // Tables: a row's texts, asked of the source first (with the row's
    // colours and fills, and a few rows after it) while not handed over;
    // null for a row out of range. No change is announced.
    const std::vector<std::wstring>* tableRow(Handle table, int row);
    // Tables: the cell state shown beside the rows.
    bool setTableCells(Handle table, TableCells cells);
    // The program's choice of a row (-1 or a row outside the list: none);
    // no message is sent.
    bool setChosenRow(Handle list, int row);
    // The picture a self-painted view shows, replacing that of its previous
    // paint; null shows none. A picture equal to the one shown changes nothing.
    bool setPicture(Handle window, std::shared_ptr<const Picture> picture);
    // A picture from an image file drawn on the window at (x, y), after the
    // ones drawn before; clearBitmaps takes them all away.
    bool drawBitmap(Handle window, const std::wstring& path, int x, int y);
    bool clearBitmaps(Handle window);
    bool setPaintOnExpose(Handle window, bool on);
    // A combo box's entries. An entry of hyphens alone, ten or more, parts
    // the entries: it is drawn as a separator line, which the user cannot
    // choose (isSeparatorItem).
    bool setItems(Handle comboBox, std::vector<std::wstring> items);
    // Scroll bars: the range and steps, and the program's value (kept within
    // the range); no message is sent.
    bool setScrollRange(Handle bar, int minimum, int maximum, int line, int page);
    bool setScrollValue(Handle bar, int value);
    bool setPlacement(Handle window, bool maximized, const Rect& normalFrame);
    bool repaint(Handle window);
    // Tells the presenter that a window's data beside the core (a tree
    // window's node store) came or went (Change::Tree).
    bool announceData(Handle window);
    // The mouse left a kit window: a MouseLeave message to it.
    bool mouseLeave(Handle window);

    // Sends a message to the window's handler and answers its answer; 0 when
    // the window does not exist.
    std::intptr_t send(Handle window, const Message& message);
    // Runs call on the user-interface thread for the window (at once when
    // already there); false, and call not run, when the window does not exist
    // or is destroyed before its turn comes.
    bool invoke(Handle window, const std::function<void()>& call);

    // A paint of the window records the icons it draws.
    void recordIconDrawing(Handle window, int x, int y, IconId icon);
    std::vector<IconDrawing> iconDrawings() const { return m_iconDrawings; }

    // User-interface thread only.
    const WindowInfo* info(Handle window) const;

    // ===== the user's input (user-interface thread) =====
    // Each false when the window cannot take the input (missing, hidden,
    // disabled, read-only, not a button ...).
    bool click(Handle button);
    bool type(Handle edit, const std::wstring& text);
    // The user chooses a row of a list box: it becomes the chosen row and
    // the list (a kit window) or its dialog gets a Command with
    // kNotifyRowChosen. False for a row outside the list.
    bool chooseRow(Handle list, int row);
    // The user chooses entry index of a combo box's list: its text becomes
    // the box's, and the box is told (kNotifySelChange).
    bool chooseItem(Handle comboBox, int index);
    // The user moves a scroll bar's thumb to value (kept within the range):
    // the bar (a kit window) or its dialog gets a Command with kNotifyScroll
    // when the value changed.
    bool scroll(Handle bar, int value);
    bool requestClose(Handle dialog);
    bool chooseSystemMenuItem(Handle dialog, int commandId);
    bool pressEnter(Handle dialog);
    bool pressEscape(Handle dialog);
    // F1: a kit window takes it as a key; another dialog gets the Help
    // command (kIdHelp), which its application handles.
    bool pressHelp(Handle dialog);
    // A key pressed in a kit window (the focused one of its dialog, when
    // there is one): a Key message to that window with the key and the flags
    // of the modifiers held (setKeyDown). False when the window cannot take
    // input.
    bool pressKey(Handle window, int key);
    // The mouse enters the window, or a button goes down over it.
    bool mouseEnter(Handle window, bool buttonHeld);
    bool leftButtonDown(Handle window, int x, int y);
    bool leftButtonUp(Handle window, int x, int y);
    // The second press of a double click (after the first press and its
    // release; its own release follows). answer, when given, gets the
    // window's answer (0 when it did not take the double click).
    bool leftButtonDoubleClick(Handle window, int x, int y, std::intptr_t* answer = nullptr);
    bool rightButtonDown(Handle window, int x, int y);
    // The mouse moved over the window to a point of its client area (the
    // pointer's screen position is set apart, setCursorPosition).
    bool mouseMove(Handle window, int x, int y);
    // A presenter's grid that scrolls by itself shows a table from another
    // first row or column: the table's cells take them, and the table gets
    // a Scrolled message when they changed. False for a window that is no
    // table.
    bool tableScrolled(Handle table, int firstRow, int firstColumn, bool byUser);
    // A presenter that draws the filter row in its own column heads (not the
    // table's filter buttons): the user pressed the filter line of the
    // column's head, and the table gets a FilterLinePressed message. False
    // for a window that is no table, takes no input or shows no filter row.
    bool filterLinePressed(Handle table, int column);
    // The keyboard's state. keyDown answers whether a key is held now;
    // asyncKeyState answers as Windows' GetAsyncKeyState does: negative while
    // the key is held, 1 when it went down and up again since the previous
    // query of that key, else 0.
    void setKeyDown(int key, bool down);
    bool keyDown(int key) const;
    short asyncKeyState(int key);
    // The mouse pointer in screen coordinates.
    void setCursorPosition(int x, int y);
    std::pair<int, int> cursorPosition() const { return {m_cursorX, m_cursorY}; }
    // Kit windows (user-interface thread), the presenter's answer when it has
    // one. A point of the window's client area in screen coordinates: a
    // child's frame lies in its parent's client area, a top-level window's
    // client area within its frame, border and caption bar.
    std::pair<int, int> clientToScreen(Handle window, int x, int y) const;
    // The innermost visible kit window at a point of the screen (shading
    // frames let the mouse through); the newest top-level window lies on
    // top. 0 when none.
    Handle windowAt(int x, int y) const;
    // The size in pixels of a line of text in a font; without a presenter
    // every character is points * 3 / 4 wide and the line points * 13 / 8 high.
    Size textExtent(const std::wstring& text, const std::wstring& face, int points, bool bold = false) const;
    // The size in pixels of a line of text in the font a window is drawn
    // with on the screen; false without a presenter that shows the window.
    bool windowTextExtent(Handle window, const std::wstring& text, Size& size) const;
    // The height in pixels of a row of a list box in a font; without a
    // presenter the font's line (as textExtent gives it) and 3 pixels.
    int listLineHeight(const std::wstring& face, int points, bool bold = false) const;
    // A cell of a table window in the window's client pixels as the screen
    // draws it; false without a presenter that shows the table, or for a
    // cell it does not have.
    bool tableCellRect(Handle table, int row, int column, Rect& rect) const;

    // The screens (monitor rectangles, the first the primary one) and the
    // frame measures; the presenter sets them from the real screens.
    void setScreens(const std::vector<Rect>& screens);
    const std::vector<Rect>& screens() const { return m_screens; }
    Rect workArea() const;
    void setMetrics(const Metrics& metrics) { m_metrics = metrics; }
    const Metrics& metrics() const { return m_metrics; }
    // The presenter reports minimising and the client area's size.
    void setIconic(Handle dialog, bool iconic);
    void setClientSize(Handle dialog, Size pixels);
    bool paint(Handle window);

    // ===== timers =====
    // A timer of the same window and id is replaced. Any thread.
    bool setTimer(Handle window, std::uintptr_t id, std::uint32_t periodMs);
    bool killTimer(Handle window, std::uintptr_t id);
    bool hasTimer(Handle window, std::uintptr_t id) const;
    std::optional<std::uint32_t> timerPeriod(Handle window, std::uintptr_t id) const;
    // The clock: virtual (tests) unless real time was switched on.
    void useRealTime(bool on);
    std::uint64_t now() const;
    // Virtual clock: moves time on by ms, firing each timer once for every
    // period that ends on the way, in time order.
    void advance(std::chrono::milliseconds time);
    // Real time: fires each due timer once (missed periods are not made up).
    void fireDueTimers();
    std::optional<std::uint64_t> nextTimerDue() const;

    // ===== modal dialogs =====
    // Sends InitDialog, shows the dialog and runs the loop until endDialog;
    // then destroys the dialog (unless keep is true: a kit dialog outlives
    // its run) and answers the result (-1 when the dialog is destroyed
    // without endDialog).
    int runModal(Handle dialog, bool keep = false);
    // The modal stack, innermost last.
    std::vector<Handle> modalStack() const;
    // Any thread.
    bool endDialog(Handle dialog, int result);
    bool isModalEnded(Handle dialog) const;
    // The innermost run that is not suspended; 0 when there is none.
    Handle topModal() const;
    // Takes the dialog's innermost running modal run off the stack without
    // ending it, so that its caller's loop goes on once the windows come
    // back: the dialog is hidden and the windows below it take the input (all
    // windows, when no other run is left). False when the dialog has no such
    // run. resumeModal puts it back where it stood, shown. A run that ends
    // (endDialog) ends the suspended runs above it too, with kIdCancel.
    bool suspendModal(Handle dialog);
    bool resumeModal(Handle dialog);
    bool isModalSuspended(Handle dialog) const;

    // Any thread: queues call for the user-interface thread and returns at
    // once, as a message posted to the thread's queue (it runs in the next
    // processMessages, whatever window exists then).
    void post(std::function<void()> call);

    // Carries out the queued calls (user-interface thread); answers how many.
    int processMessages();
    // Calls waiting in the queue (any thread).
    std::size_t queuedCalls() const;

    // Message boxes (user-interface thread): the presenter's, or the script's
    // next answer. Every box is recorded.
    int messageBox(Handle owner, const std::wstring& text, const std::wstring& caption, std::uint32_t flags);
    const std::vector<MessageBoxRecord>& messageBoxes() const { return m_messageBoxes; }

    // A question (user-interface thread): the presenter's dialog, or the
    // script's next answer (Script::answer, Script::answerText,
    // Script::answerChecked). Recorded. checked: whether the question's
    // check box (Question::checkText) was ticked.
    int ask(Handle owner, const Question& question, std::wstring* text = nullptr, bool* checked = nullptr);
    const std::vector<QuestionRecord>& questions() const { return m_questions; }
    // A popup menu at a point on the screen: the id of the item chosen, 0
    // for none; the presenter's menu, or the script's next answer.
    int trackPopupMenu(Handle owner, const std::vector<MenuItem>& items, int x, int y);
    // A file chosen by the user; false when cancelled. The script answers
    // with answerText (1 and the path) or answer(0).
    bool chooseFile(Handle owner, const FileChoice& choice, std::wstring& path);
    // The clipboard's text; false when it holds none.
    void setClipboardText(const std::wstring& text);
    bool clipboardText(std::wstring& text) const;
    void clearClipboard();
    // The program shows tip texts itself (Appearance::tooltip is then only
    // data): a presenter shows no tool tips of its own.
    void setOwnTooltips(bool own) { m_ownTooltips = own; }
    bool ownTooltips() const { return m_ownTooltips; }
    // The busy (hourglass) cursor.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // While a caller keeps the user-interface thread (a long run that shows
    // its progress), the screen catches up with what was shown and changed,
    // the window first (see Presenter::catchUp); with takeInput the user's
    // input to that window is taken, any other's dropped. Nothing without a
    // presenter.
    void catchUp(Handle window, bool takeInput = false);

    Script& script() { return m_script; }

private:
    struct Timer {
        Handle window = 0;
        std::uintptr_t id = 0;
        std::uint32_t period = 0;
        std::uint64_t due = 0;
        std::uint64_t order = 0;
    };
    struct CallState {
        bool finished = false;
        bool carriedOut = false;
    };
    struct Call {
        Handle target = 0;
        std::function<void()> call;
        std::shared_ptr<CallState> state;
    };
    struct Modal {
        Handle dialog = 0;
        bool ended = false;
        int result = -1;
        bool suspended = false;
    };

    WindowInfo* find(Handle window);
    const WindowInfo* find(Handle window) const;
    bool isLiveLocked(Handle window) const;
    void notify(Handle window, Change what);
    void notifyTimers();
    Modal* modalOf(Handle dialog);
    const Modal* modalOf(Handle dialog) const;
    bool modalDone(Handle dialog) const;
    void runScriptedLoop(Handle dialog);
    void waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit, const std::string& what);
    void fireTimer(Timer timer);
    std::vector<Timer>::iterator findTimer(Handle window, std::uintptr_t id);
    std::vector<Timer>::const_iterator findTimer(Handle window, std::uintptr_t id) const;
    void finishCall(Call& call, bool carriedOut);
    bool canTakeInput(const WindowInfo* window) const;
    bool refusesFocus(Handle window) const;
    Handle childAt(Handle window, int x, int y) const;
    Handle dialogOf(Handle window) const;
    // The top-level window a window lies in (itself when top-level).
    Handle topLevelOf(Handle window) const;
    Handle notifyTarget(const WindowInfo& window) const;
    void collectFamily(Handle window, std::vector<Handle>& family) const;
    int takeAnswer(const std::string& what, std::wstring* text, bool* checked = nullptr);
    void doSetText(WindowInfo& window, const std::wstring& text, bool byUser);

    // Guards the set of windows (not their fields), the queue and the
    // presenter pointer.
    mutable std::mutex m_lock;
    std::condition_variable m_queueChanged;  // a call was queued
    std::condition_variable m_callsDone;     // a call was finished or failed
    std::map<Handle, std::unique_ptr<WindowInfo>> m_windows;
    std::deque<Call> m_queue;
    Presenter* m_presenter = nullptr;
    std::thread::id m_uiThread;
    Handle m_nextHandle = 1;

    Handle m_focus = 0;
    Handle m_activeTop = 0;  // the top-level window the focus is in
    std::vector<Timer> m_timers;
    std::uint64_t m_timerOrder = 0;
    bool m_realTime = false;
    std::uint64_t m_virtualNow = 0;
    std::chrono::steady_clock::time_point m_realStart;
    std::vector<Modal> m_modals;  // the modal stack, innermost last
    std::vector<MessageBoxRecord> m_messageBoxes;
    std::vector<IconDrawing> m_iconDrawings;
    std::vector<QuestionRecord> m_questions;
    std::map<int, std::pair<bool, bool>> m_keys;  // key -> held, went down since the last query
    int m_cursorX = 0;
    int m_cursorY = 0;
    std::vector<Rect> m_screens;
    Metrics m_metrics;
    std::wstring m_clipboard;
    bool m_hasClipboard = false;
    bool m_busy = false;
    bool m_ownTooltips = false;
    Script m_script;
};

}  // namespace ui
