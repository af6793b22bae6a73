#pragma once
// The order in which lists of module files are read: the database
// initialisation's module definition files and the article filters' filter
// files take it alike.

#include "vc_String.h"

#include <vector>

class vc_ModuleFiles {
public:
    // Puts the list in name order; with baseModulesFirst the files of the
    // modules "SYSTEM" and then "CMN_OBJ" go before all others, because the
    // other modules' definitions build on theirs.
    static void sortFilesForModules(std::vector<vc_String>& files, bool baseModulesFirst);
    // The module of a file: its name after the last folder separator without
    // its last "."-separated part, upper-cased.
    static vc_String moduleName(const vc_String& path);
};
