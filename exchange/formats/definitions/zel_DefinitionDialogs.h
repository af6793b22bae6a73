#pragma once
// The questions the definition-file commands ask the user. The exchange
// sits below the user interface, so it owns only this interface: the
// information layer installs its dialogs at start-up. Without them (a
// headless run) every question takes its default answer.

#include "vc_String.h"

class zel_DefinitionDialogs {
public:
    virtual ~zel_DefinitionDialogs();

    // A yes/no question under the caption (both language texts already).
    // Headless: the default answer.
    virtual bool askYesNo(const vc_String& caption, const vc_String& question, bool defaultYes);

    // The dialogs in use: the installed ones, else the headless ones.
    static zel_DefinitionDialogs& instance();
    // Installs dialogs (the caller keeps them; null: the headless ones) and
    // returns the ones replaced (null for the headless ones).
    static zel_DefinitionDialogs* install(zel_DefinitionDialogs* dialogs);
};
