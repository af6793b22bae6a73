#pragma once
// The module definition files of an installation, kind by kind, as the
// database initialisation reads them. The base library's environment does
// not list them, so they are listed here: the files of the suite's default
// folder (vc_Environment::defaultPath, no sub-folders) by extension, letter
// case ignored, each list in name order:
//
//   units ".uni"   table labels ".tab"   definition objects ".obj"
//   link types ".rel"   connection types ".con"   object tables ".otb"
//   view types ".vtp"   connection-point definitions ".cpd"
//
// Paths are full paths; each list is in the order vc_ModuleFiles gives.

#include "vc_String.h"

#include <vector>

class zel_ModuleFiles {
public:
    using Files = std::vector<vc_String>;

    static Files getUnitFiles();
    static Files getTabFiles();
    static Files getObjFiles();
    static Files getRelFiles();
    static Files getConFiles();
    static Files getTblFiles();
    static Files getLstFiles();
    static Files getCpdFiles();
};
