#pragma once
// zel_SelectListButton: the filter button in the head of one table column.
// Pressing it drops down a list under the column head: four fixed choices
// (all rows, a user-defined condition, empty values, values) and then the
// distinct texts of the column's values among the rows shown at that moment,
// in ascending order. Choosing an entry sets the column's filter: the button
// judges every object of the table's rows collection (by its position there)
// as passing or failing, and the table view shows the rows that every button
// lets pass. The type filter button (property "P_translatedtype") lists the
// rows' translated types; choosing one makes the view show that type's
// columns.
//
// The list is filled only when it is opened or measured; the texts are
// sorted once and each kept once, and the cell values of the fill are held
// so that a choice is judged without asking the row objects again.

#include "IFilterInterface.h"
#include "kit.h"
#include "vc_Collection.h"
#include "zel_OrderedListBox.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ow_PropertyDefinition;
class zel_AutoFilterDialog;
class zel_Property;
class zel_PropertyObject;
class zel_TableView;

class zel_SelectListButton : public VBitMapButton, public IFilterInterface {
    V_CLASS(zel_SelectListButton)
public:
    // The fixed entries at the head of a filled list.
    static constexpr int kFixedEntries = 4;

    // For the class table: no rows, no view, no list.
    zel_SelectListButton();
    // A button over the table window parent, for the view; its list is a
    // hidden child of the same parent.
    zel_SelectListButton(const VFrame& frame, VWindow* parent, zel_TableView* view);
    ~zel_SelectListButton() noexcept override;

    zel_TableView* view() const { return m_view; }
    // Takes the rows (not owned), marks the list for refilling and lets every
    // row pass. resetFilter drops the choice; otherwise a choice that matched
    // rows stays in force and waits for the next re-evaluation.
    void setRows(vc_Collection<zel_PropertyObject>* rows, bool resetFilter);
    void setPropertyName(const zel_String& name) { m_propertyName = name; }
    const zel_String& propertyName() const { return m_propertyName; }
    // Non-zero when the object position passes (1 judged, -1 not judged);
    // 0 out of range.
    int passes(int index) const;
    // 1 while a choice other than all rows is in force.
    int isFiltering() const { return m_filtering; }
    // Rows were left not judged; the view re-evaluates the buttons.
    int needsReevaluation() const { return m_needsReevaluation; }
    // Judges every object the view has not excluded again, from values
    // fetched afresh. Nothing without a list or while not filtering.
    void reevaluate();
    void markForRefill() { m_refillNeeded = 1; }
    int refillNeeded() const { return m_refillNeeded; }
    // The choice, the switches and the pass marks of another button.
    void copyState(const zel_SelectListButton& other);
    void setTypeFilterMode(int on) { m_typeFilterMode = on; }
    int typeFilterMode() const { return m_typeFilterMode; }
    // The object position of the last shown row whose text equalled the
    // choice; -1 after all rows were chosen.
    int lastMatch() const { return m_lastMatch; }

    // A choice made by the program: the rows whose value text is text (an
    // empty text: all rows), every object judged afresh; the view's filters
    // are not applied.
    void chooseValue(const zel_UcString& text);
    const zel_UcString& choice() const { return m_choice; }

    // ===== the drop-down list =====
    // Rebuilds the entries from the shown rows (the fixed ones first).
    void fillList();
    // The entries of the list as last filled.
    const std::vector<std::wstring>& entries() const { return m_entries; }
    // How many of the rows' values the button holds for its list: those of
    // the rows read the ordinary way, and those a choice asked more of than
    // the short road read.
    std::size_t heldValues() const;
    VListBox* listBox() const { return m_list; }
    // Opens the list (filled first when a refill is due).
    void openList();
    bool isListVisible() const;
    // The user picks entry index of the open list: the list closes and the
    // choice is evaluated and applied.
    void chooseEntry(int index);
    // The widest entry text in that font (the value texts only once there
    // are any), filled first when a refill is due; 0 without a list.
    int listWidth(const VFont& font);
    // The same, each text measured as the caller draws it.
    int listWidth(const std::function<int(const std::wstring&)>& measure);
    // Places the button and its list at a column head cell.
    void placeInHeader(const VFrame& cell, bool redraw);
    // The height of a list of lines lines lineHeight high in a window
    // windowHeight high.
    static int listHeightFor(int lines, int lineHeight, int windowHeight);
    // The user-defined condition (null until one was accepted).
    zel_AutoFilterDialog* userDialog() const { return m_dialog.get(); }
    // The name of the bitmap the button shows in its present state.
    std::wstring bitmapName() const;

    // Appends every entry of the list to a zel_PropertyValueBox (a VListBox
    // gets them as its rows); nothing without a list or a target.
    void fillListBox(VWindow* listBox) override;

    // ===== the kit's operations =====
    int leftButtonDown(int x, int y) override;
    // The push button's reaction to the loss of focus is not wanted.
    int focusLost() override { return 1; }
    int paint() override;

    // The line height of the drop-down list in its font as the screen draws
    // it (a desktop's font may be taller); kLineHeight before the list has
    // a font.
    int lineHeight() const;
    static constexpr int kLineHeight = 16;

private:
    struct Cell {
        zel_PropertyObject* object = nullptr;
        zel_Property* value = nullptr;  // owned transient value; null: none or not made yet
        int index = -1;
        // The value's listed text (m_cellTexts), -1 for a row without the
        // property. A value whose text the table's short road gave is made
        // only when a choice asks more of it than its text.
        std::int32_t text = -1;
        bool valueMade = true;
        // Whether the value's own text is empty, as the short road read it
        // with the text: 1, 0, or -1 when the value is asked.
        std::int8_t empty = -1;
        // The definition of the stored value whose string the text is, as
        // the short road read it; null where that is not known.
        const ow_PropertyDefinition* storedAs = nullptr;
    };
    // The user-defined condition's verdicts on the texts of stored values
    // of a text type, each asked of the first value of its definition and
    // text (the condition asks such a value only its string and type):
    // kept while one choice judges the cells.
    struct StoredText {
        const ow_PropertyDefinition* definition;
        std::int32_t text;
        bool operator==(const StoredText& other) const { return definition == other.definition && text == other.text; }
    };
    struct StoredTextHash {
        std::size_t operator()(const StoredText& key) const
        {
            return std::hash<const void*>()(key.definition) ^ std::size_t(key.text) * 0x9E3779B97F4A7C15ull;
        }
    };
    std::unordered_map<StoredText, bool, StoredTextHash> m_userVerdicts;
    // Whether the user-defined condition holds for a cell.
    bool userConditionHolds(Cell& cell);
    // The value of a cell, made now when only its text was taken.
    zel_Property* valueOf(Cell& cell);
    // Whether a cell's value has an empty text ("(Empty)"), from what the
    // short road read where it knows it: no value is made for it.
    bool isEmptyCell(Cell& cell);
    // A choice as the cells are judged by it: which fixed entry it is, and
    // its place among m_cellTexts (-1 when no cell's text is it).
    struct Choice {
        std::wstring text;
        bool user = false;
        bool empty = false;
        bool notEmpty = false;
        std::int32_t cellText = -1;
    };
    // The choice in force, as the rows are judged by it.
    Choice currentChoice() const;
    // Judges a shown row's cell by the choice.
    int judgeCell(Cell& cell, const Choice& choice);
    // The entry the user picked in the list.
    void listSelected();
    // The list's select handler.
    void listChosen(zel_OrderdListBox* list);
    // The choice becomes text and every shown row is judged by it.
    void evaluateChoice(const std::wstring& text);
    // Judges one value of the object at index by the choice.
    int judge(zel_PropertyObject* object, zel_Property* value, int index, const Choice& choice);
    // The text a value is listed and compared under.
    std::wstring textOf(zel_PropertyObject* object, zel_Property* value) const;
    void releaseCells();
    void chooseBitmap();
    void resizeList();

    std::unique_ptr<zel_AutoFilterDialog> m_dialog;
    zel_TableView* m_view = nullptr;
    int m_filtering = 0;
    int m_typeFilterMode = 0;
    std::unique_ptr<VBitMap> m_bitmap;
    std::wstring m_bitmapName;
    std::vector<Cell> m_cells;
    // The distinct texts of the cells, each once.
    std::vector<std::wstring> m_cellTexts;
    zel_String m_propertyName;
    vc_Collection<zel_PropertyObject>* m_rows = nullptr;
    std::vector<int> m_passes;
    zel_OrderdListBox* m_list = nullptr;
    std::vector<std::wstring> m_entries;
    std::unique_ptr<VFont> m_font;
    int m_refillNeeded = 1;
    int m_lastMatch = -1;
    bool m_anyMatch = false;
    int m_needsReevaluation = 0;
    zel_UcString m_choice;
};
