#pragma once
// zel_AutoFilterDialog: the user-defined filter of one table column: one
// comparison, or two joined by a logical and or a logical or, each an
// operator and a comparison text. The column filter button runs it when the
// user picks the user-defined entry of its list, keeps it afterwards and asks
// it for every row whether the cell value meets the condition. The condition
// can be written as a one-line filter text and read back from one:
//
//   ('OP'TEXT)            one comparison
//   ('OP'TEXT<&>'OP'TEXT) both must hold
//   ('OP'TEXT<|>'OP'TEXT) one must hold
//
// A comparison text that holds a connector ("<&>", "<|>") or a quote, or
// begins with a double quote, is written in double quotes with each double
// quote inside doubled ("a<&>b" reads a<&>b), so that every text reads back
// as it was; other texts are written as they are.

#include "IFilterInterface.h"
#include "kit.h"
#include "vc_String.h"
#include "zel_InfoObject.h"

#include <string>

class zel_Property;
class zel_PropertyObject;
class zel_PropertyValueBox;

class zel_AutoFilterDialog : public zel_InfoObject {
    V_CLASS(zel_AutoFilterDialog)
public:
    // For the class table.
    zel_AutoFilterDialog();
    // Owned by the window (the column filter button's parent window).
    explicit zel_AutoFilterDialog(VWindow* owner);
    ~zel_AutoFilterDialog() override;

    // Loads the layout, binds the controls and runs modally; the caller asks
    // wasAccepted afterwards.
    void run(IFilterInterface* source);
    // Finds the controls, sets their first state and wires the boxes.
    void bindControls(IFilterInterface* source);
    // Whether the value meets the condition the controls hold.
    bool matches(zel_Property* value);
    // Whether the language text of the object's type equals the comparison
    // texts as the joining rule asks (letter case and operators ignored).
    bool matchesTypeName(zel_PropertyObject* object);
    // The condition as a filter text, held until the next call.
    const vc_String& filterText();
    // Prepares the dialog as run does without running it and sets the
    // controls from a filter text; true when the text was read whole.
    bool setFromFilterText(const vc_String& text, IFilterInterface* source);
    // The comparison code of a field's current operator: "=" 0, "<" 1,
    // ">" 2, ">=" 3, "<=" 4, "<>" 5; anything else (or no field) 0.
    static int operatorCode(zel_PropertyValueBox* field);
    // The operator text of a code; "=" for one outside the table.
    static const wchar_t* operatorText(int code);

    // The user's clicks on the two boxes.
    void andClicked();
    void orClicked();

    VCheckBox* andBox() const { return m_andBox; }
    VCheckBox* orBox() const { return m_orBox; }
    zel_PropertyValueBox* firstOperator() const { return m_firstOperator; }
    zel_PropertyValueBox* secondOperator() const { return m_secondOperator; }
    zel_PropertyValueBox* firstText() const { return m_firstText; }
    zel_PropertyValueBox* secondText() const { return m_secondText; }

private:
    void prepare(IFilterInterface* source);
    // The second comparison is editable exactly while one box is checked.
    void enableSecond();
    static std::wstring textOf(zel_PropertyValueBox* field);

    vc_String m_filterText;
    VCheckBox* m_orBox = nullptr;
    VCheckBox* m_andBox = nullptr;
    zel_PropertyValueBox* m_firstText = nullptr;
    zel_PropertyValueBox* m_secondText = nullptr;
    zel_PropertyValueBox* m_secondOperator = nullptr;
    zel_PropertyValueBox* m_firstOperator = nullptr;
    IFilterInterface* m_source = nullptr;
};
