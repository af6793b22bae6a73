#pragma once
// zel_TableView: the object table window of the information layer. It shows
// a collection of persistent objects as rows (not owned; the caller keeps
// them alive while they are shown) and their properties as columns. The
// rows, columns and selection live in a table model (zel_TableModel); the
// grid is a table window (zel_Table) that the view makes over the model at
// set-up. Dialogs reach the table through the view's operations and through
// ITblInterface.
//
// Pairs. The project tree window shows two views of one model: the second is
// made with the first as its partner. Exactly one of the two owns the model
// (its table window deletes it); the other must be destroyed first. The
// operations marked mirrored repeat themselves once on the partner first.
//
// The core (ITABVIEW, ITABVIEW_labels, ITABVIEW_filters, ITABVIEW_window):
// construction, the pair, set-up of the table window, contents, columns,
// labels, filters, sorting, the current cell and the selection. Menus,
// in-place editing and the clipboard have sections of their own below.
// Source unit ITABVIEW; everything runs on the user-interface thread.

#include "ITblInterface.h"
#include "kit.h"
#include "ui_TreeDrag.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class ow_Document;
class ow_GlobalElements;
class vc_ChangeAction;
class vc_DeleteAction;
class zel_Property;
class zel_PropertyEditLine;
class zel_PropertyObject;
class zel_SelectListButton;
class zel_Table;
class zel_TableLabel;
class zel_TableModel;

class zel_TableView : public VWindow, public ITblInterface {
    V_CLASS(zel_TableView)
public:
    using CellHandler = std::function<void(int row, int column)>;
    using RowHandler = std::function<void(int row)>;
    using ChangeHandler = std::function<void*()>;

    // For the class table: the fields reset, a model of its own, no table
    // window until setUp.
    zel_TableView();
    // A view made at once, set up, with cell (0, 0) current; with a partner
    // it shows the partner's model, which the partner owns.
    zel_TableView(const VFrame& frame, VWindow* parent, int style, zel_TableView* partner);
    ~zel_TableView() noexcept override;

    // ===== set-up and contents =====
    // Makes the table window over the model, the edit font and brush.
    void setUp();
    // Shows the objects (not owned). Without columns the rows' names are
    // shown ("P_name"). buildButtons and resetFilters are for the filters.
    void setObjects(vc_Collection<zel_PropertyObject>* objects, int buildButtons, bool resetFilters);
    // Not mirrored.
    void setColumnProperties(const zel_TokenString& names);
    // Mirrored. Language keys, translated by the model.
    void setColumnTitles(const zel_UcTokenString& titles);
    // Leading columns every label gets in front of its own. Two lists whose
    // word counts differ are both emptied, unless there is one name.
    void setFixedColumns(const zel_TokenString& names, const zel_TokenString& widths);
    const zel_TokenString& fixedColumns() const { return m_fixedColumns; }
    const zel_TokenString& fixedWidths() const { return m_fixedWidths; }
    // The per-user value that keeps the user's choice of a table label:
    // "zel_TableView_userlabel_" and the title of the top-level window the
    // view lies in, "zel_TableView_userlabel" when that has none.
    vc_String userLabelKey() const;
    // Stores an empty text under the user-label key.
    void resetUserLabel();
    // The view's own label name: "zel_TableView_userlabel_" and its window
    // text, "zel_TableView_userlabel" when it has none.
    vc_String userLabelName() const;
    // The partner first (when alsoPartner); then the layout, the current
    // cell scrolled into view, and a redraw when asked.
    void refresh(bool redraw, bool alsoPartner);
    // Spreads the width of the table over the columns.
    void fitColumnWidths(bool redraw);
    // Mirrored. Nests: the view redraws when the count is back at 0.
    void setRedraw(bool on);
    void setBodyRedraw(bool on);
    int redrawLock() const { return m_redrawLock; }

    // ===== current cell and selection =====
    void setCurrentCell(int row, int column, bool alsoPartner);
    // Mirrored.
    void setCurrentRow(int row);
    // Mirrored.
    void setCurrentObject(zel_PropertyObject* object);
    zel_PropertyObject* currentObject();
    // Mirrored.
    void clearSelection(bool redraw);
    // Mirrored.
    void setMultiSelect(int on);
    // Mirrored (the partner redraws).
    void selectObject(zel_PropertyObject* object, bool extend, bool redraw);
    void selectedObjects(vc_Collection<zel_PropertyObject>& objects);
    void selectedObjectsInRowOrder(vc_Collection<zel_PropertyObject>& objects);
    void selectedDocuments(vc_Collection<ow_Document>& documents);
    // True when the object stands an odd number of times among the selected objects.
    bool isSelected(zel_PropertyObject* object);
    void shownObjects(vc_Collection<zel_PropertyObject>& objects);
    // The object positions of the rows that fit in the cell area, from the
    // first visible; rows is null (and the count 0 or less) when none.
    int visibleRows(int*& rows);
    // Mirrored; redraws every row of the object.
    virtual void updateObject(zel_PropertyObject* object, int hint);
    // Mirrored; redraws every row of these objects, in one walk over the rows.
    // A table sorted by the user is put in order again first, each view's
    // current cell kept on its object.
    void updateObjects(const std::unordered_set<const zel_PropertyObject*>& objects);
    // The user's sort keys in their order: column and ascending.
    std::vector<std::pair<int, bool>> sortKeys() const;
    // New rows sorted by keys that an earlier set of rows had (none: the
    // rows stay as they are).
    void sortAgain(const std::vector<std::pair<int, bool>>& keys);
    // Whether a column shows who changed a row's object last or when: any
    // change of the object moves those, whatever value it changed.
    bool showsChangeStamps();
    // Mirrored. No current cell, no selected rows; a redraw when asked.
    void resetSort(bool redraw);
    // Whether an in-place edit field is open.
    bool isEditing() const { return m_editLine != nullptr; }

    // ===== export (ITABVIEW_export) =====
    // Writes the shown rows as ";"-separated text into a new temporary CSV
    // file (never one that exists) and opens it in the CSV viewer
    // (CSV_VIEWER, else "xdg-open"). The file written; empty when none could be
    // (the user is told either way).
    vc_String exportCsv();

    // ===== switches and handlers =====
    void setConfigEnabled(bool on);
    void setSumEnabled(bool on);
    void setCutEnabled(bool on);
    void setCopyEnabled(bool on);
    void setNumberingEnabled(bool on);
    void setDeleteLocked(bool on);
    // The commands on the rows' objects (cut, and with it the bridge
    // commands and the sub-object view, and delete): off in tables whose
    // rows are no objects of their own, such as property lines.
    void setObjectCommandsEnabled(bool on);
    bool configEnabled() const { return m_configEnabled; }
    bool sumEnabled() const { return m_sumEnabled; }
    bool cutEnabled() const { return m_cutEnabled; }
    bool copyEnabled() const { return m_copyEnabled; }
    bool numberingEnabled() const { return m_numberingEnabled; }
    bool deleteLocked() const { return m_deleteLocked; }
    int flags() const { return m_flags; }
    void setFlags(int flags) { m_flags = flags; }
    // Whether a cell's edit line may open (F2, Ctrl+Return, the arrows
    // with Ctrl): off in tables whose cells only show what others decide.
    void setEditable(bool on) { m_flags = on ? (m_flags | 2) : (m_flags & ~2); }
    bool isEditable() const { return (m_flags & 2) != 0; }
    void setNonplacedMode() { m_nonplacedMode = 1; }
    int nonplacedMode() const { return m_nonplacedMode; }
    // Called with (row, column); a null handler is not called.
    void setHandlers(CellHandler leftPress, CellHandler doubleClick, CellHandler rightPress);
    void setTableHandlers(CellHandler rightPress, CellHandler doubleClick);
    void setCellHandler(RowHandler handler) { m_cellHandler = std::move(handler); }
    // Only a given handler is set.
    void setChangeHandler(ChangeHandler handler);
    // The change handler's answer, else the view.
    void* notifyChanged();

    // ===== the pair and its parts =====
    zel_TableModel* tableModel() const { return m_model; }
    zel_Table* table() const { return m_table; }
    zel_TableView* partner() const { return m_partner; }
    bool ownsModel() const { return m_ownsModel; }
    bool isMirrorEnabled() const { return m_mirrorEnabled; }
    // The partner's side of a mirrored call: its mirroring is off (and its
    // table window's switch on) while this view calls it.
    void setMirroredUpdate(bool on);
    // Whether the table window shows its vertical scroll bar.
    bool verticalScrollBarShown() const;
    VFont* editFont() const { return m_editFont.get(); }
    VBrush* editBrush() const { return m_editBrush.get(); }

    // ===== the kit's operations =====
    int paint() override;

    // ===== ITblInterface =====
    const zel_TokenString& columnProperties() override;
    bool hasModel() override { return m_model != nullptr; }
    zel_UcString columnTitle(int column) override;
    int numberingColumn() override { return m_numberingColumn; }
    zel_PropertyObject* numberingObject(int index) override;
    int numberingObjectCount() override { return static_cast<int>(m_numberingObjects.count()); }
    int columnCount() override;
    int rowCount() override;
    void setColumnWidth(int column, int width) override;
    int columnWidth(int column) override;
    // The row numbers' column at the least, and the room beside its text.
    static constexpr int kRowNumbersWidth = 40;
    static constexpr int kRowNumbersMargin = 12;
    // The width of the row numbers' column for so many rows: the largest
    // number in the table's font with its margins, never less than the
    // column's width as the table was made.
    int rowHeaderWidthFor(int rows);
    zel_UcString& labelName() override { return m_labelName; }
    void setLabelName(const zel_String& name) override;
    zel_PropertyObject* rowObject(int row) override;
    void setGrid(int on) override;
    int grid() override;
    void setShade(int on) override;
    int shade() override;
    std::uintptr_t windowHandle() override { return handle(); }

private:
    void attachPartner(zel_TableView* existing);
    // With sort keys of the user's: the rows sorted again (their values
    // changed), each view's current cell on the object it was on.
    void sortAgainKeepingCurrentObjects();
    void resetState();
    // Runs call on the partner first, once, while the partner's mirroring is off.
    void mirror(const std::function<void(zel_TableView&)>& call);

    vc_String m_tableFontName;
    int m_tableFontSize = 8;
    int m_tableFontBold = 0;
    bool m_configEnabled = true;
    bool m_sumEnabled = true;
    bool m_cutEnabled = true;
    bool m_copyEnabled = true;
    bool m_numberingEnabled = true;
    bool m_deleteLocked = false;
    int m_editRow = -1;
    int m_editColumn = -1;
    int m_nonplacedMode = 0;
    std::unique_ptr<VFont> m_editFont;
    std::unique_ptr<VBrush> m_editBrush;
    RowHandler m_cellHandler;
    ChangeHandler m_changeHandler;
    CellHandler m_rightPressHandler;
    // The right-press handler is the view's own object popup menu.
    bool m_rightPressIsObjectMenu = false;
    CellHandler m_doubleClickHandler;
    CellHandler m_leftPressHandler;
    zel_Table* m_table = nullptr;
    zel_TableModel* m_model = nullptr;
    int m_flags = 3;
    zel_UcString m_labelName;
    int m_numberingColumn = -1;
    vc_Collection<zel_PropertyObject> m_numberingObjects;
    zel_TokenString m_fixedColumns;
    zel_TokenString m_fixedWidths;
    int m_redrawLock = 0;
    zel_TableView* m_partner = nullptr;
    bool m_ownsModel = true;
    bool m_mirrorEnabled = true;
    // A model made by the state reset that no table window owns yet.
    bool m_modelUnowned = false;

public:
    // ===== what the project tree window asks (ITABVIEW_window) =====
    // Shows the table under the label of that name (the name as given; a
    // redraw when asked).
    void setLabelByName(const zel_UcString& name, bool redraw);
    // Hands the column titles and the cell texts of the shown rows to the
    // core's table window, for a presenter to show.
    void publishRows();
    // The table window fills the view.
    int sizeChanged(int width, int height) override;
    // The view or its table window took the focus: the project tree window
    // or tree dialog around it learns that its table pane is the active one.
    int focusGained() override;

    // ===== labels, sorting, sums, filters and dialog operations (tvcore) =====
public:
    using FilterButtons = std::vector<zel_SelectListButton*>;

    // A table dialog hands on the update manager's notice: the rows of the
    // deleted objects go (the filters are applied again and their buttons
    // rebuilt, the selection cleared), the first row of each changed object
    // is redrawn; true. A deleted object is matched by its address and
    // identity, never read.
    bool updateAfterChanges(const vc_Collection<vc_ChangeAction>& changed,
                            const vc_Collection<vc_DeleteAction>& removed);
    // The label setLabelByName found (not owned); null before.
    zel_TableLabel* label() const { return m_label; }
    // Makes the label's columns (behind the fixed columns) the model's, with
    // their titles, widths, grid and shading. Without a label: the label of
    // row 0's type code, else "Default".
    void applyLabel(zel_TableLabel* label, bool buildLabelColumns);
    // One filter button per column (and the type button first when the model
    // has a type column); every filter is dropped. Nothing while bit 0 of
    // flags is clear.
    void buildFilterButtons();
    // Shows the rows every button of both views of a pair lets pass.
    void applyFilters(bool redraw);
    // Narrows the rows to the type of the object at that position and applies
    // the type's label; -1 shows all rows again under the view's label.
    void typeSelected(int position);
    // How the user had the rows shown before choosing in a filter button:
    // the sort keys (column and ascending, in their order), whether sums
    // were shown, and the columns the keys count in.
    struct RowsSetting {
        std::vector<std::pair<int, bool>> sortKeys;
        bool sums = false;
        std::string columns;
    };
    RowsSetting rowsSetting();
    // After the user chose in a filter button (the filters applied): the
    // rows shown anew, sums again when they were shown before, and sorted
    // by the user's keys again while the columns are the same.
    void afterFilterChoice(const RowsSetting& before);
    // Drops sums and row order and shows the rows again (through the filters
    // when one is active); sums again when asked.
    void reloadRows(bool sums, bool alsoPartner);
    // Copies this view's button states onto the partner's buttons.
    void copyFilterSelections();
    void sortAscending(int column);
    void sortDescending(int column);
    // The object positions of the shown rows (the identity order when none).
    const std::vector<int>& shownRows();
    // The exclusion mark of an object position; 0 out of range.
    int exclusionMark(int position);
    // Whether some filter excluded the object position.
    bool isRowExcluded(int position) { return exclusionMark(position) != 0; }
    // This view's filter buttons and the other view's of a pair (empty
    // without a partner).
    FilterButtons& filterButtons();
    FilterButtons* otherFilterButtons();
    // A press on the filter line of a column head that a presenter draws
    // itself (the buttons are never painted into the heads there): the
    // column's button, placed in its head, opens its list below it; false
    // when the column has no button.
    bool openFilterOfColumn(zel_Table* table, int column);
    // The button of a column of the table as it is shown: after the type
    // button, one per label column; the sums' first column has none while
    // the buttons were made before the sums. Null when there is none.
    zel_SelectListButton* buttonOfColumn(const FilterButtons& list, int column) const;

private:
    // A new filter button over this view's table window, with its property
    // and the model's objects (selection dropped).
    zel_SelectListButton* newFilterButton(const zel_String& property);
    // Removes and deletes the buttons from position `from` on.
    static void dropButtons(FilterButtons& buttons, std::size_t from);
    // New buttons from position 1 on, one per column, in both lists.
    void replaceColumnButtons();
    // Both table windows (this view's and the partner's).
    void forBothTables(const std::function<void(zel_Table&)>& call);
    // Makes the label "Default" (one column "P_name") in the database of the
    // global elements; null after a database error, which is reported.
    // listed: the global elements took it; otherwise it is the caller's.
    zel_TableLabel* createDefaultLabel(ow_GlobalElements* elements, bool& listed);
    // Every column that is a sort key passed to the sort toggle ascending.
    void sortKeysAscending();
    // The sort list becomes keys (columns outside the table left out) and
    // the rows are sorted by it; nothing without keys.
    void restoreSortKeys(const std::vector<std::pair<int, bool>>& keys);
    // The context menu's check marks (sort up, sort down, sums).
    void checkMenuEntry(const wchar_t* key, bool on);
    bool menuEntryChecked(const wchar_t* key);

    zel_TableLabel* m_label = nullptr;

public:
    // ===== context menu, export, search and replace (tvmenu) =====
public:
    // The context menu of the column headers, built on first use (the
    // read-only state, the CAD host and the SAP settings are read then) and
    // kept as long as the view.
    VPopupMenu* contextMenu();
    void buildContextMenu();
    // The right button over the column headers (the clicked column is
    // already current): brings the entries up to date and shows the menu at
    // the mouse pointer; nothing while the left button is held or over an
    // empty table.
    void showContextMenu(int column);
    // The update of showContextMenu without showing: false when no menu is
    // to be shown. While it is shown the current sort entry carries the
    // column's place among the sort keys; restoreSortEntryLabel takes it off.
    bool prepareContextMenu();
    void restoreSortEntryLabel();
    // Look-ups by label among a menu's own entries (submenus not searched);
    // a label that names no entry leaves the menu as it is.
    static VPopupMenu* findSubmenu(VMenu* menu, const std::wstring& label);
    static VMenuItem* findMenuItem(VMenu* menu, const std::wstring& label);
    static void enableMenuItem(VMenu* menu, const std::wstring& label, bool on);
    static void checkMenuItem(VMenu* menu, const std::wstring& label, bool on);
    static bool isMenuItemChecked(VMenu* menu, const std::wstring& label);

    // The entries' handlers.
    void onSortUp();
    void onSortDown();
    // Sums grouped by the current column on, or off again (the check mark of
    // "MENU_SUM" is the state, on both views of a pair).
    void onSum();
    void onConfigure();
    void onPrint();
    void onSearch();
    void optimizeColumnWidths();
    // Every column at least as wide as its title and its cells need in the
    // font the grid draws with (the optimal widths' measure), none narrowed.
    void widenColumnsToTexts();
    // Into the label the view shows ("NONPLACED" before its name in the
    // nonplaced mode), the fixed columns left out.
    void saveColumnWidths();
    // A user label ("USER_...") of the first row's database by its position
    // (the entry's datum); the one chosen before switches back to the
    // view's own label.
    void onUserLabel(VMenuItem& item);
    // The search window's find handler: the next row after the current one
    // (wrapping) whose cell of the current column matches.
    void findNext();
    // The table window's cell callbacks; both answer 1.
    int onCellSelected(zel_Table* table, int row, int column);
    int mayLeaveCell(zel_Table* table, int row, int column);

    // The printer of tables: the cell texts row by row (titles first), the
    // column widths and row heights as a ";" list, and a title. The program
    // that shows the layer installs one; without it printing does nothing.
    class zel_TablePrinter {
    public:
        virtual ~zel_TablePrinter() = default;
        virtual void printTable(int rows, int columns, const std::vector<std::wstring>& cells,
                                const std::wstring& sizes, const std::wstring& title) = 0;
    };
    static zel_TablePrinter* tablePrinter() { return tablePrinterSlot(); }
    static void setTablePrinter(zel_TablePrinter* printer) { tablePrinterSlot() = printer; }
    // The cells onPrint hands over.
    std::vector<std::wstring> printCells();

    // The ERP command of the SAP entry.
    static constexpr int kSapScPmTransferCommand = 64;

    // Search and replace in the current column through the search window:
    // its find button goes to the next editable matching cell, its replace
    // button replaces in that cell, its replace-all button in every
    // matching cell; each replacement is stored as the property's value,
    // within the property's limits.
    void onSearchAndReplace();
    // 1 when it found and selected an editable cell or refused a column that
    // cannot be edited; else 0.
    int findNextForReplace();
    void replaceCurrent();
    void replaceAll();
    // The property held between find-next and replace, and its row (-1 when none).
    zel_Property* editedProperty() const { return m_editedProperty; }
    int editedRow() const { return m_editedRow; }

    // The shown rows as a spreadsheet XML 2003 document in a new temporary
    // file, opened in the CSV viewer. The file written; empty when none could be.
    vc_String exportSpreadsheetXml();
    // The shown objects in row order with the column titles and property
    // names, handed to the XLS (then shown in the viewer) or Access export command.
    void exportXls();
    void exportMdb();
    // The bytes exportCsv and exportSpreadsheetXml write.
    std::string csvText();
    std::string spreadsheetXmlText();
    // The CSV_VIEWER setting, "xdg-open" (the desktop's program for the
    // file) when it is empty.
    static vc_String csvViewer();

private:
    // Starts the viewer on the file without waiting, as an argument vector;
    // when none starts, the user is told where the file was written.
    static void startViewer(const vc_String& file);
    void exportData(zel_UcTokenString& titles, vc_Collection<zel_PropertyObject>& objects, zel_TokenString& properties);
    // The text written into a new temporary file and shown in the viewer.
    vc_String exportToViewer(const wchar_t* stem, const wchar_t* extension, std::string (zel_TableView::*text)());
    // Runs the command system's table export (workbook or Access table) on
    // the shown objects; whether the workbook was written to file.
    bool runExportCommand(bool workbook, vc_String& file);
    void sortBy(bool ascending);
    void fillUserLabels();
    // The table labels of the first row object's database, in list order;
    // with fetchUserLabels after the user labels ("USER_...") of the
    // definition database that it lacks were copied in.
    std::vector<zel_TableLabel*> firstRowLabels(bool fetchUserLabels);
    static zel_TablePrinter*& tablePrinterSlot();
    // The column's property on the row's object (the caller releases it), or null.
    zel_Property* columnProperty(int row, int column);
    // False (after telling so) when the column's property cannot be edited.
    bool columnIsEditable();
    // The replaced text made a value of the property and stored, within its limits.
    void storeReplacement(int row, zel_Property* property, const std::wstring& replaced);
    void releaseEditedProperty();

    zel_Property* m_editedProperty = nullptr;
    int m_editedRow = -1;

    std::unique_ptr<VPopupMenu> m_contextMenu;
    // The sort entry whose label shows the key's place; -1 when none.
    int m_labelledSortEntry = -1;

public:
    // ===== object popup menu, ERP submenus, copying, adding, linking, deleting (tvpopup) =====
public:
    // The object popup menu of a right click in the cells at (row, column):
    // built afresh from the clicked row's object or the selected rows'
    // objects, the user's rights and the session, then shown at the mouse.
    void popupObjectMenu(int row, int column);
    // Builds the menu of a click at (row, column) without showing it; the
    // menu stays the view's until the next click (null when none is shown).
    VPopupMenu* buildObjectMenu(int row, int column);
    VPopupMenu* objectMenu() const;
    // The major objects the last "remove from" submenu offers; an entry's
    // datum is a position here.
    const vc_Collection<zel_PropertyObject>& removableMajors() const { return m_removableMajors; }
    // The ERP submenu and the Movex submenu for the selection, appended to
    // the menu when they apply.
    void addErpMenus(VMenu* menu, const vc_Collection<zel_PropertyObject>& selection);
    // The ERP request switches are read at the first ERP submenu and kept;
    // after this they are read again at the next one.
    static void forgetErpSwitches();

    // The commands of the object menu; each reads the selection afresh.
    void onCopyUser();
    bool onCheckOut();
    bool onCheckIn();
    bool onCheckSync();
    bool onCheckCopy();
    bool onDeleteSession();
    void onDeleteLocks();
    void onSetLocks();
    void onExplodeSumObjects();
    void onRecreateReports();
    void onPrintReports();
    void onAddSpecSheets();
    void onWriteFiles();
    void onWriteFilesReadOnly();
    void onCancelWriteFiles();
    void onReadFiles();
    void onPurgeDocuments();
    void onClearModify();
    void onPropagateConnectionPoints();
    void onRemoveFromMajor(VMenuItem* item);

    // Whole objects of the rows: cut, copy, delete, add and show
    // sub-objects, an additional owner, the start of a data transfer,
    // articles and graphic entries.
    void cutCurrentObject();
    void copySelectedObjects();
    void onSystemCopy();
    void deleteSelectedObjects();
    void onAddSubObjects();
    // Extends the chosen objects by the structure objects below them that
    // are rows of this table, when the user agrees.
    void addStructureObjects(vc_Collection<zel_PropertyObject>& chosen);
    void onEditSubObjects();
    void onAssignOwnerByTree();
    void beginDataFrom();
    void beginDataTo();
    void onAddArticle();
    void onRemoveArticle();
    void onAddGraphic();

private:
    struct PopupState;
    struct PopupStateDeleter {
        void operator()(PopupState* state) const;
    };
    PopupState& popupState();
    void beginDataTransfer(int mode);

    std::unique_ptr<PopupState, PopupStateDeleter> m_popupState;
    vc_Collection<zel_PropertyObject> m_removableMajors;

    // ===== terminals, ERP data, value editing, keys, mouse, in-place editing, clipboard (tvedit) =====
public:
    // The window beside the table that shows the current object's values:
    // told when an in-place edit begins and ends (with a CAD host attached),
    // asked to show its values anew after a commit and to take the focus
    // back on Esc. Not owned.
    class Inspector {
    public:
        virtual ~Inspector() = default;
        virtual void editingBegan() = 0;
        virtual void editingEnded() = 0;
        virtual void updateValues() = 0;
        virtual void takeFocusBack() = 0;
        // Shown at its saved placement and brought to the top.
        virtual void restoreOnTop() = 0;
    };
    void setInspector(Inspector* inspector) { m_inspector = inspector; }
    Inspector* inspector() const { return m_inspector; }

    // ===== keys, mouse, in-place editing, clipboard (ITABVIEW_keys) =====
    // Key codes: the virtual key plus 0x2000 with Ctrl, 0x4000 with Shift,
    // 0x1000 with Alt.
    int keyPress(int key) override;
    // The table window's cell events; each answers 1 (a left press that
    // waits for a refused type question answers 0).
    int onLeftPress(int row, int column);
    int onDoubleClick(int row, int column);
    int onRightPress(int row, int column);
    // A right press below the last row: the object popup menu of no row,
    // when the view shows its own object menu (a dialog's handler of its own
    // is for its rows only).
    int onRightPressBelowTheRows(int column);
    int onMouseMove();
    // After the table window scrolled; reposition after a horizontal scroll.
    void onScrolled(bool reposition);
    // A named cursor of the application over the view; null: the standard one.
    void setCursorName(const wchar_t* name);
    const vc_String& cursorName() const { return m_cursorName; }
    // Ends a pending data transfer in every pane of the parent window.
    void cancelTransfer();
    // Every shown object recalculated once, filter buttons rebuilt, redrawn.
    void recalculate();
    // Opens the edit line on the current cell; 1 when one was opened.
    int beginCellEdit();
    void endCellEdit(bool commit);
    zel_PropertyEditLine* editLine() const { return m_editLine; }
    int editRow() const { return m_editRow; }
    int editColumn() const { return m_editColumn; }
    // The current column's values of the selected objects to the clipboard,
    // one line each, and back (the lines repeat over the selection).
    void copyCells();
    void pasteCells();
    // Whether the user holds a range of cells of one column selected: the
    // model's selection sum, which the table window switches on for a
    // Shift+Ctrl range and off for a plain press; Ctrl+C and Ctrl+V work on it.
    bool cellRangeSelected() const;

    // ===== editing property values of several rows (ITABVIEW_values) =====
    void onNumberAllRows();
    void onNumberSelectedRows();
    void editNumberingObjects(bool unused);
    // editNumberingObjects over m_numberingObjects with its failures
    // reported; empties m_numberingObjects afterwards.
    void numberCollectedObjects();
    void chooseListFromFileValue(zel_PropertyObject* first, zel_Property* property);
    void onEditObjectProperty();
    void onClearAndUnlockProperty();
    void onSetToDefaultValue();
    // The title of a column that shows the property: its display label from
    // the first row whose object has it (the walk ends at the first row
    // without object), else the language text of the name, else the text
    // of a key like it.
    zel_UcString propertyColumnTitle(const zel_String& property);

    // ===== terminal commands (ITABVIEW_terminals) =====
    // The item's datum is the clicked column.
    void onDisconnectWire(VMenuItem& item);
    void onMoveWire(VMenuItem& item);
    void onDeleteTerminals();
    void onMoveTerminals();
    void onAddBridge();
    void onDeleteBridge();
    // Called on every left press on a cell, in this order.
    void completeWireMove(int row, int column);
    void completeTerminalMove();
    // The terminals a terminal move waits to insert; shared by all views.
    static vc_Collection<zel_PropertyObject>& pendingTerminals();

    // ===== ERP data commands (ITABVIEW_erp) =====
    // The item's datum is the command code.
    void onErpCommand(VMenuItem& item);
    // The item's datum is the index of a configured ERP command.
    void onErpMenuCommand(VMenuItem& item);
    // The exchange a fixed ERP command starts for the SAP system variant
    // (compared in capitals) and the command code.
    enum class ErpRun {
        None,
        WsMaterials,
        WsRequisitionsSplit,
        WsRequisitionsNoSplit,
        WsDeleteRequisitions,
        TbsRequisitionsSplit,
        TbsRequisitionsNoSplit,
        TbsUpdateOrders,
        TarnelRequisitionsSplit,
        TarnelRequisitionsNoSplit,
        TarnelDeleteRequisitions,
        ReserveSplit,
        ReserveNoSplit,
        CleanReservations,
        PmNewModules,
        PmMarkTransfer,
        PmDeleteModules,
        MovexStructure,
        MovexItems,
        MovexExecute,
        MovexProduction
    };
    static ErpRun erpRunFor(const vc_String& variant, int code);
    // Hands the objects to the exchange of the run; objects an exchange did
    // not handle go to errors. The language key of the title under which
    // those are listed, or null for an exchange that lists none.
    static const wchar_t* runErpExchange(ErpRun run, vc_Collection<zel_PropertyObject>& objects,
                                         vc_Collection<zel_PropertyObject>& errors);
    // Lists the objects an exchange did not handle, with their messages, in
    // a table titled by the key's text; nothing when there are none.
    static void showErpErrors(vc_Collection<zel_PropertyObject>& errors, const wchar_t* titleKey);

private:
    // The property name of a column: the word of the column property list.
    zel_String columnPropertyName(int column);
    // The current column of the table window (0 without one).
    int currentColumnIndex() const;
    // The width of a line of text as the grid draws it.
    int drawnTextWidth(const std::wstring& text) const;
    // The width that shows a column's title and every cell whole.
    int optimalColumnWidth(int column);
    // The tables laid out and redrawn after their widths changed.
    void layOutAfterWidths();

    Inspector* m_inspector = nullptr;
    zel_PropertyEditLine* m_editLine = nullptr;
    // Counts the edit lines opened, so that a posted end reaches only the
    // line it was posted for.
    unsigned m_editSerial = 0;
    std::unique_ptr<VMouseCursor> m_cursor;
    vc_String m_cursorName;
};

// The data-transfer mode all table views share: 0 none, 1 from the object
// under the cursor, 2 to it.
int zel_tableTransferMode();
void zel_setTableTransferMode(int mode);
