#pragma once
// zel_NumberingToolInfo: the numbering and fill tool. A table view opens it
// on its working collection of objects and its current column; the user
// builds a list of fill entries (fixed texts, counting numbers, counting
// letter sequences) and OK writes, object by object, the composed texts of
// all entries into the column's property. Numbers and letters count on from
// object to object for every object that was written (or already held the
// composed text).
//
// The layout "Numandfilltool" of "igendlgb.vrf" has three sheets: texts (0),
// numbers (1) and letters (2). The sources: zel_NumberingToolInfo.cpp (set-up,
// modes, sheets), _numbers.cpp (number and letter parameters), _list.cpp (the
// fill list and its preview), _values.cpp (value, link and unit lists, the
// memo editor), _apply.cpp (writing the values on OK).

#include "zel_InfoObject.h"
#include "zel_NumberingSegment.h"
#include "zel_NumberingToolInfo_rules.h"

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <array>
#include <memory>
#include <string>

class ITblInterface;
class VCheckBox;
class VFont;
class VListBox;
class zel_Property;
class zel_PropertyObject;
class zel_PropertyValueBox;
class zel_QuickEditLine;
class zel_StepLine;

// A fill entry: its kind (1 text, 2 number, 3 letters), start, increment
// (the step), end, the zeros or small-letters flag, the zero-pattern
// position, and a number entry's base and case.
using zel_FillEntry = zel_NumberingSegment;

class zel_NumberingToolInfo : public zel_InfoObject {
    V_CLASS(zel_NumberingToolInfo)
public:
    enum Kind { TextKind = 1, NumberKind = 2, LetterKind = 3 };

    zel_NumberingToolInfo();
    explicit zel_NumberingToolInfo(VWindow* owner);
    ~zel_NumberingToolInfo() override;

    // Counts the objects whose property can be filled, loads the layout,
    // sets up its controls and runs the dialog modally.
    void open(ITblInterface* table);
    // The set-up of open without the modal run (open and tests use it).
    void prepare(ITblInterface* table);
    int isPreviewRequested() const { return m_previewRequested; }
    void clearPreviewRequest() { m_previewRequested = 0; }

    // ===== set-up and sheets =====
    void buildControls();
    void showValues();
    void onTablePreview();
    void selectSheet0() override;
    void selectSheet1() override;
    void selectSheet2() override;
    // Enter adds an entry and never closes the dialog.
    int defaultAction() override;
    // OK stores the values (storeValues).
    void applyValues() override;

    // ===== numbers and letters =====
    void onBeginValueChosen();
    void onIncrementValueChosen();
    void onEndValueChosen();
    void onBeginValueChanged();
    void onIncrementChanged();
    void onEndValueChanged();
    void rebuildZeroList();
    void onBaseChosen();
    void onFirstLetterChosen();
    void onIncrementLetterChosen();
    void onEndLetterChosen();
    void onFirstLetterChanged();
    void onLetterIncrementChanged();
    void onEndLetterChanged();
    void onSmallLettersToggled();
    // The last accepted first letter, increment and end letter (an end beyond
    // the list's "ZZ" is kept here only).
    std::array<long long, 3> lastLetters() const { return {m_lastFirstLetter, m_lastLetterIncrement, m_lastEndLetter}; }
    void rejectLetterValues();
    void fillLetterList(zel_PropertyValueBox* list);
    static std::wstring letterSequence(long long index, bool small)
    {
        return zel_NumberingRules::letterSequence(index, small);
    }

    // ===== the fill list =====
    void addEntry();
    void onEntrySelected(int index);
    void moveEntryUp();
    void moveEntryDown();
    void reverseEntries();
    void deleteEntry();
    void refreshPreview();

    // ===== value, link and unit lists, memo =====
    void fillValueList(zel_Property* sample);
    void fillUnitList(zel_Property* sample);
    void onUnitChosen();
    void onEditMemo();

    // ===== writing =====
    void storeValues();

    // ===== state, for the opener and tests =====
    int objectCount() const { return m_objectCount; }
    int currentKind() const { return m_currentKind; }
    int numberBase() const { return m_numberBase; }
    bool upperCaseHex() const { return m_upperCaseHex; }
    bool linkMode() const { return m_linkMode; }
    bool unitMode() const { return m_unitMode; }
    zel_FillEntry* firstEntry() const { return m_firstEntry; }
    int entryCount() const;
    std::vector<std::wstring> entryLines() const;
    const vc_Collection<zel_PropertyObject>& linkCandidates() const { return m_linkCandidates; }
    zel_PropertyObject* chosenObject() const { return m_chosenObject; }
    VWindow* textLine() const { return m_textLine; }
    zel_QuickEditLine* valueList() const { return m_valueList.get(); }
    // Enables or disables a control that may be missing.
    static void enableControl(VWindow* control, bool on);

private:
    void initMembers();
    zel_FillEntry* entryAt(int position) const;
    int selectedLine() const;
    void setLines(const std::vector<std::wstring>& lines, int selected);
    void acceptLetters(long long first, long long increment, long long end);
    // The property name of the filled column.
    vc_String columnProperty() const;
    // The composed texts of the first and the last object.
    std::wstring composeText(int n, bool last, bool preview) const;
    std::wstring numberText(const zel_FillEntry& entry, double v) const;
    bool isEditableList(zel_Property* sample);
    void decideMode(zel_Property* sample, VWindow* placeholder);
    void reportMessage(const wchar_t* key, const std::wstring& argument = {});

    VWindow* m_numberOfObjectsText = nullptr;
    VWindow* m_propertyNameText = nullptr;
    VListBox* m_fillList = nullptr;
    VWindow* m_itemUpButton = nullptr;
    VWindow* m_itemDownButton = nullptr;
    VWindow* m_turnListButton = nullptr;
    VWindow* m_deleteItemButton = nullptr;
    VWindow* m_firstPreview = nullptr;
    VWindow* m_lastPreview = nullptr;
    VWindow* m_tablePreviewButton = nullptr;
    VWindow* m_textLine = nullptr;
    std::unique_ptr<zel_QuickEditLine> m_valueList;
    VCheckBox* m_beginValueRadio = nullptr;
    VCheckBox* m_incrementValueRadio = nullptr;
    VCheckBox* m_endValueRadio = nullptr;
    zel_StepLine* m_beginStepLine = nullptr;
    zel_StepLine* m_incrementStepLine = nullptr;
    zel_StepLine* m_endStepLine = nullptr;
    VCheckBox* m_addZerosCheck = nullptr;
    zel_PropertyValueBox* m_zeroList = nullptr;
    zel_PropertyValueBox* m_baseList = nullptr;
    VCheckBox* m_firstLetterRadio = nullptr;
    VCheckBox* m_incrementLetterRadio = nullptr;
    VCheckBox* m_endLetterRadio = nullptr;
    zel_PropertyValueBox* m_firstLetterList = nullptr;
    zel_StepLine* m_letterIncrementStepLine = nullptr;
    zel_PropertyValueBox* m_endLetterList = nullptr;
    VCheckBox* m_smallLettersCheck = nullptr;
    VWindow* m_addItemButton = nullptr;
    VWindow* m_editMemoButton = nullptr;
    std::unique_ptr<VFont> m_valueListFont;
    int m_numberBase = 10;
    bool m_upperCaseHex = false;
    int m_currentKind = TextKind;
    int m_objectCount = 0;
    ITblInterface* m_table = nullptr;
    zel_FillEntry* m_firstEntry = nullptr;
    zel_FillEntry* m_cursorEntry = nullptr;
    int m_previewRequested = 0;
    long long m_lastFirstLetter = 0;
    long long m_lastLetterIncrement = 1;
    long long m_lastEndLetter = 0;
    bool m_linkMode = false;
    bool m_unitMode = false;
    vc_Collection<zel_PropertyObject> m_linkCandidates;
    zel_PropertyObject* m_chosenObject = nullptr;
    vc_TokenString m_stepValues;
    vc_String m_typedValue;
    vc_String m_currentUnit;
    // The fill list's lines, position for position with the entries.
    std::vector<std::wstring> m_lines;
    int m_selectedLine = -1;
};
