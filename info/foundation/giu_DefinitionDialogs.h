#pragma once
// giu_DefinitionDialogs: the information layer's dialogs for the questions
// of the definition-file commands, installed by the layer's start-up.
//
// Questions and information boxes are the main view's message boxes; with
// no main view registered a question is the layer's information dialog
// with Yes and No (closed without a button: the default answer) and an
// information goes to the message line as in a headless run. The options
// of the database initialisation come from the initialisation dialog,
// which opens on the headless defaults.

#include "zel_DefinitionDialogs.h"

class giu_DefinitionDialogs : public zel_DefinitionDialogs {
public:
    bool askYesNo(const vc_String& caption, const vc_String& question, bool defaultYes) override;
    void infoBox(const vc_String& caption, const vc_String& text) override;
    int initDialog(vc_TokenString& options) override;
};
