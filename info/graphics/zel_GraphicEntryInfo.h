#pragma once
// zel_GraphicEntryInfo: the dialog ("SymbolConfig" of "igendlga.vrf") in
// which the user edits one graphic entry through its copy-on-write handle:
// the key's reality and view type, the graphic type, the three default
// scales, the block file and the user layer.
//
// The graphic type list shows the types by position (typeOfPosition); the
// group of a position says which block controls the type enables. The view
// types are the lines of the definition database's table "viewtypes"
// ("DRAWING;<view type>;<realities>"); list row N is line N.
//
// Nothing is written while the dialog runs: the block chosen is kept as a
// pending name, and only OK stores the controls into the entry, and only
// when the user may change it (an entry of the definition database needs
// the right to create accounts). Cancel leaves the handle and its owner
// linked to the shared entry they had before. A new view type is written
// into the definition database only with that same right.

#include "zel_GraphicEntry.h"
#include "zel_InfoObject.h"
#include "zel_UcString.h"

#include <string>
#include <vector>

class VCheckBox;
class VEditLine;
class VListBox;
class VPushButton;
class VTextBox;
class VWindow;
class zel_ObjectTable;
class zel_SldView;
class zel_StepLine;

class zel_GraphicEntryInfo : public zel_InfoObject {
    V_CLASS(zel_GraphicEntryInfo)
public:
    // The graphic type list: 40 positions, the last (CONSTRUCTIONSET) only
    // while an entry of type 4 is shown.
    static constexpr int kTypePositions = 40;
    static constexpr int kConstructionSetPosition = 39;
    // The graphic type of a list position; -1 outside the list.
    static int typeOfPosition(int position);
    // The list position of a graphic type; -1 for a type without one.
    static int positionOfType(int type);
    // The keyword of a list position ("" outside the list).
    static const char* keywordOfPosition(int position);
    // 'A' (blocks: both block buttons, scales and lock), 'B' (parametric
    // shapes: the file button only) or 'C' (nothing); 'C' outside the list.
    static char groupOfPosition(int position);

    zel_GraphicEntryInfo();
    // The owner is the parent of the layout; the dialog does not register with it.
    explicit zel_GraphicEntryInfo(VWindow* owner);
    ~zel_GraphicEntryInfo() override;

    // Runs the dialog on the entry; the same pointer back (null at once for
    // none). keyEditable false makes reality, view type and "add view type"
    // read-only.
    zel_GraphicEntry* edit(zel_GraphicEntry* entry, bool keyEditable);

    // True when the current user may store changes of the edited entry.
    bool mayStore() const;
    // True when the current user may add view types to the definition database.
    static bool mayAddViewTypes();
    // The definition database's table of view types; made when missing
    // (null when it can be neither read nor made).
    static zel_ObjectTable* viewTypeTable(bool create, int readLine, int createLine);

    void bindControls();
    void fillControls() override;
    // Enter ends the run as OK does: the controls are stored after the run,
    // so they must not be filled again from the entry first.
    int defaultAction() override;
    // Stores the controls into the entry (OK only).
    void storeControls();
    void fillViewTypes();
    void applyGraphicTypeRules();
    void refreshSlide();
    void onTwoD();
    void onThreeD();
    void onSymbol();
    void onScaleLock();
    void onSelectBlockAsFile();
    void onSelectBlockFromManager();
    void onAddViewType();

    bool scalesLocked() const { return m_scalesLocked; }
    bool keyEditable() const { return m_keyEditable; }
    // The block file name that OK stores (the entry's until one is chosen).
    const std::wstring& pendingFileName() const { return m_fileName; }
    // The texts of the view-type list, in row order.
    const std::vector<std::wstring>& viewTypeRows() const { return m_viewTypeRows; }

private:
    void chooseReality(VCheckBox* chosen);
    void showViewTypes();
    void takeFileName(const std::wstring& relative, bool showWithLibrary);
    static double valueOf(const zel_StepLine* line, double otherwise);
    static void showValue(zel_StepLine* line, double value);

    bool m_keyEditable = false;
    bool m_scalesLocked = false;
    zel_ObjectTable* m_viewTypes = nullptr;
    zel_GraphicEntry* m_entry = nullptr;
    VWindow* m_ownerWindow = nullptr;
    // A wide text: the dialog's destructor throws nothing.
    std::wstring m_fileName;
    bool m_fileChosen = false;
    std::vector<std::wstring> m_viewTypeRows;

    VCheckBox* m_twoD = nullptr;
    VCheckBox* m_threeD = nullptr;
    VCheckBox* m_symbol = nullptr;
    VListBox* m_graphicType = nullptr;
    zel_SldView* m_slide = nullptr;
    zel_StepLine* m_scaleX = nullptr;
    zel_StepLine* m_scaleY = nullptr;
    zel_StepLine* m_scaleZ = nullptr;
    VCheckBox* m_scaleLock = nullptr;
    VWindow* m_blockName = nullptr;
    VWindow* m_defaultLayer = nullptr;
    VEditLine* m_userLayer = nullptr;
    VButton* m_blockAsFile = nullptr;
    VButton* m_blockFromManager = nullptr;
    VListBox* m_viewType = nullptr;
    VButton* m_addViewType = nullptr;
};
