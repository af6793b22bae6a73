#pragma once
// zel_LabelDialog: the editor of a table label, the column layout of a table
// or a tree: which properties are columns, in which order and how wide, with
// or without grid lines and shading. The user moves properties between the
// list of available properties ("propertylist") and the chosen columns
// ("selectlist"), orders them, sets widths, and chooses, saves and deletes
// named labels ("labelname"). Layout "Tabellenlabel" of "igendlga.vrf".
//
// It opens for a table view (editForTable: the view's columns and its
// ITblInterface) or for one object (editForObject: tree labels, the
// inspector, the label of an object type, the property choice of the popup
// menus). After the run the caller asks wasAccepted; only then are its two
// lists (titles and names, ":"-separated) valid.
//
// The lists show display texts; names are what goes back. The two list
// boxes allow several entries to be selected; the editor keeps the
// selection itself (the kit's list box shows one chosen row, the first
// selected entry).
//
// The sources: zel_LabelDialog.cpp (lists, columns, widths, OK) and
// zel_LabelDialog_labels.cpp (the label list, choosing, saving, deleting).

#include "zel_InfoObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ITblInterface;
class ow_GlobalElements;
class VCheckBox;
class VListBox;
class zel_Property;
class zel_PropertySheet;
class zel_PropertyValueBox;
class zel_StepLine;
class zel_TableLabel;

class zel_LabelDialog : public zel_InfoObject {
    V_CLASS(zel_LabelDialog)
public:
    // The kinds of label being edited.
    enum Context {
        kOtherLabel = 0,
        kTreeLabel = 1,
        kTreeUnderscoreLabel = 2,
        kArticleLabel = 3,
        kInspectorLabel = 4,
        kObjectManagerLabel = 5,
        kNotPlacedLabel = 6,
    };

    // Without owner: for the class table's creator.
    zel_LabelDialog();
    explicit zel_LabelDialog(VWindow* owner);
    ~zel_LabelDialog() override;
    static VObject* create();

    // ===== what the caller sets and reads =====
    void setChangeAllOffered(bool offered) { m_changeAllOffered = offered; }
    bool changeAllChecked() const;
    // The table's leading columns that the editor leaves alone.
    void setFixedColumnCount(int count) { m_fixedColumnCount = count < 0 ? 0 : count; }
    // Runs the editor for one object (no table); the caller gives the context.
    void editForObject(zel_UcTokenString& titles, zel_TokenString& names, zel_PropertyObject* object, int context);
    // Runs the editor for a table view; the context follows the table's label name.
    void editForTable(zel_UcTokenString& titles, zel_TokenString& names, ITblInterface* table);
    // The context of a table's label name; also the context a stored label belongs to.
    static int contextOf(const zel_UcString& labelName);
    // Whether text begins with prefix.
    static bool hasPrefix(const std::wstring& text, const wchar_t* prefix);

    // ===== texts =====
    // 30 with "QUINTAR" = "ON", else 160.
    static int defaultWidth();
    // The display text of a property name, worked out once and cached.
    zel_UcString propertyDisplayText(const zel_String& name, zel_Property* property = nullptr);
    // The cached language text of a label or group name.
    zel_UcString displayText(const zel_String& name);
    // The name of a cached display text; an unknown text is its own name.
    zel_String propertyNameOf(const zel_UcString& text) const;

    // ===== building, lists and columns =====
    void buildAndRun();
    void fillLists();
    // Into the available list at its place in the natural order (no doubles).
    void insertSorted(const zel_UcString& text);
    void addColumns();
    void removeColumns();
    void moveUp();
    void moveDown();
    void reverseColumns();
    void chosenColumnClicked(int index);
    void widthChanged();
    void takeWidths(zel_TableLabel* label);
    void resetWidths();
    void okPressed() override;
    void propertyGroupsToggled();

    // ===== labels (zel_LabelDialog_labels.cpp) =====
    // The global elements that hold the labels; null when there are none.
    ow_GlobalElements* labelStore();
    // The display name of a label in this editor's context.
    zel_UcString labelDisplayName(const zel_UcString& labelName);
    void fillLabelNames();
    void labelChosen();
    void saveLabel();
    void deleteLabel();

    // ===== state (the presenter's and the tests' view) =====
    int context() const { return m_context; }
    bool groupMode() const { return m_groupMode; }
    int insertionPoint() const { return m_insertionPoint; }
    bool clickSeen() const { return m_clickSeen; }
    // The widths, ";"-separated, one per free column.
    zel_TokenString widths() const;
    const std::vector<std::wstring>& chosenTexts() const { return m_chosen.texts; }
    const std::vector<std::wstring>& availableTexts() const { return m_available.texts; }
    bool isChosenSelected(int index) const { return m_chosen.isSelected(index); }
    bool isAvailableSelected(int index) const { return m_available.isSelected(index); }
    // The program's selection (no click handling).
    void selectChosen(int index, bool on) { m_chosen.select(index, on); }
    void selectAvailable(int index, bool on) { m_available.select(index, on); }
    // The label names of the entries of "labelname", same index.
    const std::vector<std::wstring>& labelNames() const { return m_labelNames; }
    VListBox* chosenList() const { return m_chosen.box; }
    VListBox* availableList() const { return m_available.box; }
    zel_PropertyValueBox* labelChoice() const { return m_labelChoice; }
    zel_StepLine* widthField() const { return m_widthField; }
    VCheckBox* changeAllBox() const { return m_changeAllBox; }

protected:
    // A new persistent label in the label store's database, and the end of
    // one; a database error they throw is reported by the caller.
    virtual zel_TableLabel* makeLabel();
    virtual void destroyLabel(zel_TableLabel* label);
    // Gives the label the chosen columns (names ":"-separated), the grid and
    // shading as checked and the widths.
    virtual void writeLabel(zel_TableLabel* label, const std::string& columns);

private:
    // A list box with several selected entries.
    struct List {
        VListBox* box = nullptr;
        std::vector<std::wstring> texts;
        std::vector<char> selected;

        int count() const { return static_cast<int>(texts.size()); }
        bool isSelected(int index) const;
        void select(int index, bool on);
        bool anySelected() const;
        int firstSelected() const;
        int find(const std::wstring& text) const;
        void insert(int index, const std::wstring& text);
        void append(const std::wstring& text) { insert(count(), text); }
        void remove(int index);
        void clear();
        // Inserts the texts in their order before index.
        void insertAll(int index, const std::vector<std::wstring>& more);
        // Takes the selected entries out, in list order.
        std::vector<std::wstring> takeSelected();
        // Adds the texts at their places in the natural order, case aside;
        // a text equal to one listed (or to an earlier one) is left out.
        void mergeSorted(const std::vector<std::wstring>& more);
        // The box shows the texts, the first selected entry chosen; not
        // while a batch of changes holds it.
        void show() const;
        int held = 0;
    };
    // Holds the boxes of both lists while a batch of changes runs, and
    // shows them once at its end.
    class Batch {
    public:
        explicit Batch(zel_LabelDialog& dialog);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        zel_LabelDialog& m_dialog;
    };
    // A property group as the objects give it: its sheet (the group's
    // name and members) and its members' names.
    struct Group {
        std::string name;
        std::vector<std::string> members;
        std::shared_ptr<const zel_PropertySheet> sheet;
    };

    void initialise();
    // The property names of the chosen list in its order, ":"-separated.
    std::string chosenNamesText() const;
    // Whether added entries go in at the insertion point (else at the end).
    bool addsAtInsertionPoint() const;
    // Puts entries taken from the available list into the chosen list, in
    // this order, with their widths and names.
    void placeColumns(const std::vector<std::wstring>& moved, bool atInsertionPoint);
    // Moves the first selected column one place (-1 up, 1 down).
    void moveSelectedBy(int step);
    void run(zel_UcTokenString& titles, zel_TokenString& names);
    void updateOkButton();
    void rebuildNames();
    // The names out list as words.
    std::vector<std::string> nameWords() const;
    std::vector<Group> collectGroups();
    void showWidthOfSelection();
    void listClicked(List& list);
    std::vector<zel_PropertyObject*> sourceObjects();
    int freeColumnCount();
    int selectedLabelIndex() const;

    int m_context = kOtherLabel;
    std::map<std::string, std::wstring> m_textOfName;
    std::map<std::wstring, std::string> m_nameOfText;
    std::vector<std::wstring> m_labelNames;
    VCheckBox* m_shadeBox = nullptr;
    VCheckBox* m_gridBox = nullptr;
    VCheckBox* m_changeAllBox = nullptr;
    VCheckBox* m_groupBox = nullptr;
    ITblInterface* m_table = nullptr;
    zel_StepLine* m_widthField = nullptr;
    VWindow* m_reverseButton = nullptr;
    VWindow* m_downButton = nullptr;
    VWindow* m_upButton = nullptr;
    VWindow* m_leftButton = nullptr;
    VWindow* m_rightButton = nullptr;
    List m_chosen;
    List m_available;
    zel_PropertyValueBox* m_labelChoice = nullptr;
    zel_PropertyObject* m_sourceObject = nullptr;
    zel_UcTokenString* m_titlesOut = nullptr;
    zel_TokenString* m_namesOut = nullptr;
    std::vector<std::string> m_widths;
    bool m_changeAllOffered = false;
    bool m_groupMode = false;
    int m_insertionPoint = -1;
    bool m_clickSeen = false;
    int m_fixedColumnCount = 0;
    VWindow* m_deleteButton = nullptr;
    VWindow* m_saveButton = nullptr;
};
