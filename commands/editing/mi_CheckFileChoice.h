#pragma once
// mi_CheckFileChoice: the choice of the rule files a property check runs.
// The property check asks the main view's rule-file choice first
// (zel_InfoManager::newLogicAnalyser); when that chooses nothing, it runs
// the installed choice (zel_CheckPropertyCmd::installFileChoice), else its
// own dialog, cm_CheckFileDialog.

#include "vc_Collection.h"

class vc_String;
class zel_PropertyObject;
class zel_UcTokenString;

class mi_CheckFileChoice {
public:
    virtual ~mi_CheckFileChoice() = default;
    // files: the available rule files, each "AUTOCHECK;" name ";" path, in
    // the order to offer them; object: the object to check (may be null).
    // Appends the paths of the chosen files, in the order chosen; 0 to go
    // on with the check, any other value ends the command.
    virtual int choose(const vc_Collection<zel_UcTokenString>& files, zel_PropertyObject* object,
                       vc_Collection<vc_String>& paths) = 0;
};
