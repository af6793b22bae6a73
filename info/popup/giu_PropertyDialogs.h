#pragma once
// The dialogs of the property commands of the popups: the editor of a
// property's definition and display format, and the editor of one value's
// own formula, view unit and view format. Both are interfaces of ours; the
// information layer's start-up installs the kit's dialogs
// (giu_PropertyDialogs_kit.h); without any both answer "cancelled".
//
// Lists are token strings with the separator ",": the first word is the
// current value, the choices follow; after OK the first word is the chosen
// value.

#include "vc_String.h"
#include "vc_TokenString.h"

#include <vector>

// What the definition editor shows and gives back. The name, the unit, the
// title and viewOnly are inputs; the rest is changed in place.
struct giu_PropertyForm {
    vc_String name;
    vc_String displayText;
    vc_TokenString accessTypes{vc_String(), vc_String(L",")};
    vc_String formula;
    vc_TokenString dataTypes{vc_String(), vc_String(L",")};
    vc_String maximum;
    vc_String minimum;
    vc_String step;
    vc_String unit;
    vc_TokenString units{vc_String(), vc_String(L",")};
    vc_TokenString imperialUnits{vc_String(), vc_String(L",")};
    vc_String format;
    vc_String imperialFormat;
    vc_TokenString sheets{vc_String(), vc_String(L",")};
    int revision = 0;
    int hidden = 0;
    vc_String title;
    bool viewOnly = false;
};

// Converts a value text from one unit into another (the dialog may offer it).
using giu_ConvertValue = void (*)(vc_String& value, const vc_String& unit, const vc_String& target);

class giu_PropertyDialogs {
public:
    virtual ~giu_PropertyDialogs() = default;
    // 1 for OK.
    virtual int editProperty(giu_PropertyForm& form, giu_ConvertValue convert) = 0;
    virtual int editOnlyObjectProperty(vc_String& formula, vc_TokenString& units, vc_String& viewFormat,
                                       const vc_String& title) = 0;

    // Null detaches; the caller keeps the dialogs alive while installed.
    static void install(giu_PropertyDialogs* dialogs);
    static giu_PropertyDialogs* current();
};

// The installed dialogs' editors; 0 (cancelled) when none is installed.
int mfc_editProperty(giu_PropertyForm& form, giu_ConvertValue convert);
int mfc_editOnlyObjectProperty(vc_String& formula, vc_TokenString& units, vc_String& viewFormat,
                               const vc_String& title);
// The value editor's title: the property's shown name and the objects whose
// value it edits ("TITLE_EDITONLYOBJECTPROPERTY"); the objects' names, up
// to three, then the count of the others.
vc_String giu_valueEditorTitle(const vc_String& property, const std::vector<vc_String>& objects);
