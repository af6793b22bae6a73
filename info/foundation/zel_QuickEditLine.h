#pragma once
// zel_QuickEditLine: the drop-down list with which the user picks the
// object a link property points to. Entry 0 stands for no object; entry
// k + 1 shows listed object k. Typed text is completed to the one entry it
// can only mean, the open list is as wide as its longest entry (at most 600
// pixels, at least the reference window), and F3 offers the objects in a
// table dialog.

#include "kit.h"
#include "vc_Collection.h"

#include <functional>
#include <string>
#include <vector>

class zel_PropertyObject;
class zel_String;
class zel_TokenString;

class zel_QuickEditLine : public VComboBox {
public:
    // The kit's combo styles: 32 with an edit field, 64 a list only.
    static constexpr int kDropDown = 32;
    static constexpr int kDropDownList = 64;
    // The notifications the line handles itself.
    static constexpr int kEditUpdate = 6;
    static constexpr int kDropDownOpen = 7;
    static constexpr int kCloseUp = 8;
    static constexpr int kWidestList = 600;

    zel_QuickEditLine(const VFrame& frame, VWindow* parent, VFont* font, int comboStyle);
    ~zel_QuickEditLine() override;

    // Lists the objects below root through structure and composite links
    // whose type is in types, filtered by ",property,operator,value" when the
    // filter text has words, that the user may see, sorted by tree text and
    // without reference itself. No root: the list stays. Selects entry 0.
    void fillObjects(zel_PropertyObject* root, const zel_TokenString& types, const zel_String& filter,
                     zel_PropertyObject* reference);
    // Whether object's property compares with reference's property named
    // value (or with value itself as a literal when reference has none) by
    // op: "<", ">", "=", "<>", ">=", "<="; any other operator: never.
    static bool matchesFilter(zel_PropertyObject* object, const zel_String& property, zel_PropertyObject* reference,
                              const zel_String& value, const zel_String& op);

    // The listed objects (not owned) with their entry texts, under the
    // entry for no object; selects entry 0.
    void setObjects(const vc_Collection<zel_PropertyObject>& objects, const std::vector<std::wstring>& texts,
                    const std::wstring& noneText);
    const vc_Collection<zel_PropertyObject>& listedObjects() const { return m_listedObjects; }
    const std::vector<std::wstring>& entries() const { return m_entries; }
    // Lines an owner fills in itself, as into any combo box: no object is
    // listed and no entry is selected.
    void setEntries(std::vector<std::wstring> entries);
    int count() const { return int(m_entries.size()); }
    // The first entry with exactly this text, -1 when none has it.
    int find(const std::wstring& text) const;
    // The selected entry's text, else the text typed into the line.
    std::wstring selectedText() const;
    // The combo box's selection callback: the user chose an entry. Only a
    // plain line hands the choice on; the quick filter line keeps it.
    void uponChosen(std::function<void()> chosen) { m_chosen = std::move(chosen); }

    // None for entry 0 or no selection.
    zel_PropertyObject* selectedObject() const;
    // None selects entry 0; an object that is not listed changes nothing.
    void selectObject(zel_PropertyObject* object);
    // The selected entry, -1 for none.
    int selection() const;
    void setSelection(int entry);

    void setFitToParent(bool fit) { m_fitToParent = fit; }
    void setPlain() { m_plain = true; }
    bool isPlain() const { return m_plain; }

    // A control notification of the combo box; 1 when the line handled it.
    int notification(int code);
    int keyPress(int key) override;
    // The user's choice of an entry in the list the screen draws selects it.
    std::intptr_t handleMessage(ui::Handle window, const ui::Message& message) override;
    // Widens the list for its longest entry, reference width r.
    void fitDropDown(int referenceWidth);
    bool isDropDownOpen() const { return m_dropDownOpen; }
    int horizontalExtent() const { return m_horizontalExtent; }
    // The table dialog of F3; the first chosen object becomes the selection.
    void selectFromTable();

    // The width of the reference window when a list was last opened.
    static int dropDownWidth();

private:
    // Hands the entries to the core, which the screen's list shows.
    void showEntries();
    void complete();
    int averageCharWidth() const;
    int charHeight() const;

    vc_Collection<zel_PropertyObject> m_listedObjects;
    VFont* m_listFont = nullptr;
    bool m_fitToParent = true;
    bool m_plain = false;
    std::vector<std::wstring> m_entries;
    int m_selection = -1;
    int m_horizontalExtent = 0;
    bool m_dropDownOpen = false;
    std::function<void()> m_chosen;
};
