#pragma once
// The questions the definition-file commands ask the user. The exchange
// sits below the user interface, so it owns only this interface: the
// information layer installs its dialogs at start-up. Without them (a
// headless run) every question takes its default answer.

#include "vc_String.h"

class vc_TokenString;

class zel_DefinitionDialogs {
public:
    virtual ~zel_DefinitionDialogs();

    // A yes/no question under the caption (both language texts already).
    // Headless: the default answer.
    virtual bool askYesNo(const vc_String& caption, const vc_String& question, bool defaultYes);
    // An information with its caption (language texts already). Headless:
    // the text goes to the registered error manager's message line.
    virtual void infoBox(const vc_String& caption, const vc_String& text);
    // The options of the database initialisation: fills the empty ";" list
    // with "1"/"0" words: 0 read the module files, 1 read the default
    // objects, 2 write the default-object files first, 3 read the default
    // objects from the library folder, 4 update project databases, 5 update
    // the system database, 6 update the article database. Non-zero when the
    // user cancelled. Headless: module files and default objects, nothing
    // else, not cancelled.
    virtual int initDialog(vc_TokenString& options);

    // The dialogs in use: the installed ones, else the headless ones.
    static zel_DefinitionDialogs& instance();
    // Installs dialogs (the caller keeps them; null: the headless ones) and
    // returns the ones replaced (null for the headless ones).
    static zel_DefinitionDialogs* install(zel_DefinitionDialogs* dialogs);
};
