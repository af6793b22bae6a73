#pragma once
// The dialogs that the data commands of the popup dialog
// (giu_PopupCommands_data.cpp) reach beyond the kit's questions: the main
// view's alternative tree dialog, in which the user picks an object below a
// root. None is installed unless the main view's integration installs one;
// the commands that need it then do nothing.

class zel_PropertyObject;
class zel_UcString;

class giu_AlternativeTreeDialog {
public:
    virtual ~giu_AlternativeTreeDialog() = default;
    // Shows the tree below root (mode 1: one object may be chosen) and
    // returns when the user has closed it.
    virtual void show(zel_PropertyObject* root, int mode, const zel_UcString& text) = 0;
    virtual bool wasAccepted() = 0;
    // The object chosen in the last show; null for none.
    virtual zel_PropertyObject* chosenObject() = 0;
    // Makes chosen an additional owner of object, as the dialog does it.
    virtual void assign(zel_PropertyObject* object, zel_PropertyObject* chosen) = 0;
};

class giu_AlternativeTreeDialogs {
public:
    virtual ~giu_AlternativeTreeDialogs() = default;
    // A dialog for one use (handed back with deleteTreeDialog), or null.
    virtual giu_AlternativeTreeDialog* newTreeDialog() = 0;
    virtual void deleteTreeDialog(giu_AlternativeTreeDialog* dialog) = 0;

    static giu_AlternativeTreeDialogs* current();
    // Null removes it; the caller keeps it alive while installed.
    static void install(giu_AlternativeTreeDialogs* dialogs);
};
