#pragma once
// The file and folder dialogs the exchange asks the user with. The exchange
// sits below the user interface, so it only owns this interface: the
// information layer installs its dialogs at start-up. Without them (a
// headless run) every dialog answers as cancelled.
//
// Callers hand over a start path and a filter and get the chosen path as the
// whole text of a token string, as the dialog library hands it back.

#include "vc_String.h"

class vc_TokenString;

class owu_FileDialogs {
public:
    virtual ~owu_FileDialogs();

    // Called before a modal dialog opens: the user interface lets pending
    // change notifications be processed, so that the windows behind the
    // dialog show the objects as they are. Nothing to do without one.
    virtual void processPendingChanges();
    // A file to choose or type the name of, starting at startPath (a folder
    // followed by a pattern such as "*.vaz") with the filter. mode, flags and
    // options are the dialog library's own. Non-zero when a name was chosen;
    // result then holds it. Headless: 0.
    virtual int getFileName(int mode, const vc_String& startPath, const vc_String& filter, int flags, int options,
                            vc_TokenString& result);
    // A folder, starting at startFolder, under the title. Non-zero when one
    // was chosen; folder then holds it. Headless: 0.
    virtual int getDirectory(const vc_String& title, const vc_String& startFolder, vc_String& folder);

    // The dialogs in use: the installed ones, else the headless ones.
    static owu_FileDialogs& instance();
    // Installs dialogs (the caller keeps them; null: the headless ones) and
    // returns the ones replaced (null for the headless ones).
    static owu_FileDialogs* install(owu_FileDialogs* dialogs);
};
