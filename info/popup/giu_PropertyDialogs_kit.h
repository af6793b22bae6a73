#pragma once
// The property dialogs of the popups as the program shows them (installed
// by zel_startUpInfo), on the GUI class kit: giu_PropertyDialog shows a
// property's definition and display format ("Propertyedit" of
// "igpropdlg.vrf"), giu_ObjectPropertyDialog one value's own formula, view
// unit and view format ("Objectpropertyedit"). Each runs modally; after OK
// the form is changed as the user left the fields, after cancel not at all.

#include "giu_PropertyDialogs.h"
#include "zel_InfoObject.h"

#include <map>
#include <string>
#include <vector>

class zel_PropertyValueBox;

class giu_PropertyDialog : public zel_InfoObject {
    V_CLASS(giu_PropertyDialog)
public:
    giu_PropertyDialog();
    explicit giu_PropertyDialog(VWindow* owner);

    // Loads the layout and shows the form (without the modal run).
    bool prepare(const giu_PropertyForm& form);
    // 1 for OK (the form then holds the fields), 0 for cancel.
    int edit(giu_PropertyForm& form);

    void applyValues() override;

private:
    VWindow* field(const wchar_t* name);
    giu_PropertyForm m_result;
    bool m_stored = false;
    // The codes behind the entries of the lists that show texts (access
    // types, data types, sheets), by the list's field.
    std::map<std::wstring, std::vector<std::wstring>> m_codes;
};

class giu_ObjectPropertyDialog : public zel_InfoObject {
    V_CLASS(giu_ObjectPropertyDialog)
public:
    giu_ObjectPropertyDialog();
    explicit giu_ObjectPropertyDialog(VWindow* owner);

    bool prepare(const vc_String& formula, const vc_TokenString& units, const vc_String& viewFormat,
                 const vc_String& title);
    // 1 for OK (the three then hold the fields), 0 for cancel.
    int edit(vc_String& formula, vc_TokenString& units, vc_String& viewFormat, const vc_String& title);

    void applyValues() override;

private:
    vc_String m_formula;
    vc_TokenString m_units;
    vc_String m_viewFormat;
    bool m_stored = false;
};

class giu_PropertyDialogs_kit : public giu_PropertyDialogs {
public:
    int editProperty(giu_PropertyForm& form, giu_ConvertValue convert) override;
    int editOnlyObjectProperty(vc_String& formula, vc_TokenString& units, vc_String& viewFormat,
                               const vc_String& title) override;
};
