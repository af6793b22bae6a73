#pragma once
// giu_PopupCommandDialogs: the dialogs that the visibility, show-properties
// and plant-numbering commands of the popup menus open. The standard set
// asks the main view where it has the question, else the layer's own table
// dialog and the core's questions and file choices; tests install a scripted
// set.

#include "vc_Collection.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <string>
#include <vector>

class vc_String;
class zel_PropertyObject;
class zel_TableLine;

class giu_PopupCommandDialogs {
public:
    using Objects = vc_Collection<zel_PropertyObject>;

    virtual ~giu_PopupCommandDialogs() = default;

    // Several of the candidates, the preselected ones marked at the start;
    // true when accepted (chosen then holds the choice in row order).
    virtual bool chooseObjects(const std::wstring& title, Objects& candidates, const zel_TokenString& columns,
                               Objects& preselected, Objects& chosen) = 0;
    // The lines for reading only; a selection made is of no interest.
    virtual void showTable(const std::wstring& title, Objects& lines, const zel_UcTokenString& columns,
                           const zel_UcTokenString& titles) = 0;
    // The lines with their cells editable; true when accepted.
    virtual bool editTable(Objects& lines, const zel_UcTokenString& columns, const zel_UcTokenString& titles) = 0;
    // A question with the buttons "BUTTON_YES", "BUTTON_NO" and
    // "BUTTON_CANCEL" (language keys of the question and its title): 1 to 3.
    virtual int askYesNoCancel(const wchar_t* questionKey, const wchar_t* titleKey) = 0;
    // A yes/no question of the text; true for yes.
    virtual bool askYesNo(const std::wstring& question) = 0;
    // One line of text; false when cancelled.
    virtual bool askText(const std::wstring& prompt, std::wstring& text) = 0;
    // A file to write; false when none was chosen.
    virtual bool chooseFileToSave(const std::wstring& prompt, const std::wstring& startName,
                                  const std::wstring& filter, std::wstring& path) = 0;

    // The choice in the object tree of a project: whether it was accepted,
    // the objects selected in the tree's object list and the object
    // selected in the tree itself.
    struct TreeChoice {
        bool accepted = false;
        std::vector<zel_PropertyObject*> listSelection;
        zel_PropertyObject* treeSelection = nullptr;
    };
    virtual TreeChoice chooseInTree(const std::wstring& title, zel_PropertyObject* project) = 0;

    // The installed set (the standard one unless a test installed its own;
    // null puts the standard one back).
    static giu_PopupCommandDialogs& current();
    static void install(giu_PopupCommandDialogs* dialogs);
    static giu_PopupCommandDialogs& standard();
};

// Appends to a line of a table that these dialogs show a value that keeps its
// text itself. A value made through the line's property manager would enter
// a definition of its name into the database, and the names of these tables
// (labels, "HIDE_…") are no properties.
void giu_addTextValue(zel_TableLine* line, const char* name, const vc_String& text);
