#pragma once
// giu_PopupCommandDialogs: the dialogs the commands of the popup menus open
// (the visibility, show-properties, plant-numbering, workflow and document
// commands). This class's own operations are the layer's dialogs: the main
// view's questions where there is a main view, else the layer's table dialog,
// check dialog and the core's questions and file choices. Tests install a
// scripted set that overrides what it plays.

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <string>
#include <vector>

class vc_TokenString;
class zel_PropertyObject;
class zel_TableLine;

class giu_PopupCommandDialogs {
public:
    using Objects = vc_Collection<zel_PropertyObject>;
    // The answer of yesNo for yes.
    static constexpr int Yes = 1002;

    virtual ~giu_PopupCommandDialogs() = default;

    // Several of the candidates, the preselected ones marked at the start;
    // true when accepted (chosen then holds the choice in row order).
    virtual bool chooseObjects(const std::wstring& title, Objects& candidates, const zel_TokenString& columns,
                               Objects& preselected, Objects& chosen);
    // The lines for reading only; a selection made is of no interest.
    virtual void showTable(const std::wstring& title, Objects& lines, const zel_UcTokenString& columns,
                           const zel_UcTokenString& titles);
    // The lines with their cells editable; true when accepted.
    virtual bool editTable(Objects& lines, const zel_UcTokenString& columns, const zel_UcTokenString& titles);
    // A question with the buttons "BUTTON_YES", "BUTTON_NO" and
    // "BUTTON_CANCEL" (language keys of the question and its title): 1 to 3.
    virtual int askYesNoCancel(const wchar_t* questionKey, const wchar_t* titleKey);
    // A yes/no question of the text; true for yes.
    virtual bool askYesNo(const std::wstring& question);
    // One line of text; false when cancelled.
    virtual bool askText(const std::wstring& prompt, std::wstring& text);
    // A file to write; false when none was chosen.
    virtual bool chooseFileToSave(const std::wstring& prompt, const std::wstring& startName, const std::wstring& filter,
                                  std::wstring& path);

    // The choice in the object tree of a project: whether it was accepted,
    // the objects selected in the tree's object list and the object
    // selected in the tree itself.
    struct TreeChoice {
        bool accepted = false;
        std::vector<zel_PropertyObject*> listSelection;
        zel_PropertyObject* treeSelection = nullptr;
    };
    virtual TreeChoice chooseInTree(const std::wstring& title, zel_PropertyObject* project);

    // The revision check (revision true, layout "CheckRevision") or the
    // status check ("CheckStatus") of the objects: -1 when it was closed or
    // cancelled, 1 when it was left with OK, 0 otherwise.
    virtual int runCheck(Objects& objects, bool revision);
    // Yes for Yes; pending change notices are delivered first. Without a
    // main view nobody can answer: the question counts as refused.
    virtual int yesNo(const vc_String& text);
    // One line chosen among the lines, the columns given as property names
    // and titles: true when accepted, the chosen lines appended.
    virtual bool chooseLines(Objects& lines, const zel_UcTokenString& columns, Objects& chosen);
    // The file dialog (mode 1 opens): the chosen path appended to paths
    // (a "#§#" list); 1 when one was chosen, else 0.
    virtual int getFileName(int mode, const vc_String& pattern, const vc_String& filter, int flags, int several,
                            vc_TokenString& paths);

    // The installed set (the standard one unless a test installed its own;
    // null puts the standard one back; the caller keeps it alive).
    static giu_PopupCommandDialogs& current();
    static void install(giu_PopupCommandDialogs* dialogs);
    static giu_PopupCommandDialogs& standard();
};

// Appends to a line of a table that these dialogs show a value that keeps its
// text itself. A value made through the line's property manager would enter
// a definition of its name into the database, and the names of these tables
// (labels, "HIDE_…") are no properties.
void giu_addTextValue(zel_TableLine* line, const char* name, const vc_String& text);
