#pragma once
// zel_SelectListButton: the filter button of one table column. It judges
// every object of the table's rows collection (by its position there) as
// passing or failing the column's choice; the table view shows the rows that
// every button lets pass.
//
// What is here is the button's filter state: the rows, the pass marks, the
// choice of a value text, the switches the table view reads, and copying the
// state between the buttons of a view pair. The drop-down list the user
// chooses in, the user-defined conditions and the bitmaps come with the
// table dialogs' own share; until then a choice is made through chooseValue.

#include "IFilterInterface.h"
#include "kit.h"
#include "vc_Collection.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <vector>

class zel_PropertyObject;
class zel_TableView;

class zel_SelectListButton : public VBitMapButton, public IFilterInterface {
    V_CLASS(zel_SelectListButton)
public:
    // For the class table: no rows, no view.
    zel_SelectListButton();
    // A button over the table window parent, for the view.
    zel_SelectListButton(const VFrame& frame, VWindow* parent, zel_TableView* view);
    ~zel_SelectListButton() noexcept override;

    zel_TableView* view() const { return m_view; }
    // Takes the rows (not owned), marks the list for refilling and lets every
    // row pass. resetFilter drops the choice; otherwise a choice that matched
    // rows stays in force and waits for the next re-evaluation.
    void setRows(vc_Collection<zel_PropertyObject>* rows, bool resetFilter);
    void setPropertyName(const zel_String& name) { m_propertyName = name; }
    const zel_String& propertyName() const { return m_propertyName; }
    // Non-zero when the object position passes; 0 out of range.
    int passes(int index) const;
    // 1 while a choice other than all rows is in force.
    int isFiltering() const { return m_filtering; }
    // Rows were left not judged; the view re-evaluates the buttons.
    int needsReevaluation() const { return m_needsReevaluation; }
    // Judges every object the view has not excluded again.
    void reevaluate();
    void markForRefill() { m_refillNeeded = 1; }
    int refillNeeded() const { return m_refillNeeded; }
    // The choice, the switches and the pass marks of another button.
    void copyState(const zel_SelectListButton& other);
    void setTypeFilterMode(int on) { m_typeFilterMode = on; }
    int typeFilterMode() const { return m_typeFilterMode; }

    // Chooses the rows whose value text is text (an empty text: all rows)
    // and judges them; the view's filters are not applied.
    void chooseValue(const zel_UcString& text);
    const zel_UcString& choice() const { return m_choice; }

    // No drop-down list yet: nothing to append.
    void fillListBox(VWindow* listBox) override;

private:
    // Judges one object position by the choice.
    int judge(int index) const;

    zel_TableView* m_view = nullptr;
    vc_Collection<zel_PropertyObject>* m_rows = nullptr;
    std::vector<int> m_passes;
    zel_String m_propertyName;
    zel_UcString m_choice;
    int m_filtering = 0;
    int m_typeFilterMode = 0;
    int m_refillNeeded = 1;
    int m_needsReevaluation = 0;
    bool m_anyMatch = false;
};
