#pragma once
// The dialogs the workflow and document commands of the popups open: the
// status-synchronisation check, the yes/no question, the choice among table
// lines and the common file dialog. The commands ask the installed source;
// without one the layer's own dialogs run (the file dialog has no form of
// its own yet and chooses nothing).

#include "vc_Collection.h"
#include "vc_String.h"

class vc_TokenString;
class zel_PropertyObject;
class zel_UcTokenString;

class giu_PopupCommandDialogs {
public:
    // The answer of the yes/no question for yes.
    static constexpr int Yes = 1002;

    virtual ~giu_PopupCommandDialogs() = default;
    // The revision check (revision true, layout "CheckRevision") or the
    // status check ("CheckStatus") of the objects: -1 when it was closed or
    // cancelled, 1 when it was left with OK, 0 otherwise.
    virtual int runCheck(vc_Collection<zel_PropertyObject>& objects, bool revision) = 0;
    // Yes for Yes; pending change notices are delivered first.
    virtual int yesNo(const vc_String& text) = 0;
    // One line chosen among the lines, the columns given as property names
    // and titles: true when accepted, the chosen lines appended.
    virtual bool chooseLines(vc_Collection<zel_PropertyObject>& lines, const zel_UcTokenString& columns,
                             vc_Collection<zel_PropertyObject>& chosen) = 0;
    // The file dialog (mode 1 opens): the chosen paths appended to paths
    // (a "#§#" list). Its answer is the dialog's own.
    virtual int getFileName(int mode, const vc_String& pattern, const vc_String& filter, int flags, int several,
                            vc_TokenString& paths) = 0;

    // The installed source, else the layer's own dialogs.
    static giu_PopupCommandDialogs& current();
    // Null detaches; the caller keeps the source alive while installed.
    static void install(giu_PopupCommandDialogs* dialogs);
};
