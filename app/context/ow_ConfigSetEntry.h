#pragma once
// ow_ConfigSetEntry: one configuration set that can be added to the current
// project, as the global context's list (ow_GlobalContext::listConfigSets)
// gives it: the values of the set's file.

#include "vc_String.h"

struct ow_ConfigSetEntry {
    vc_String moduleId;   // "MODULE_ID"
    vc_String subType;    // "SUB_TYPE"
    vc_String name;       // "P_name"
    vc_String revision;   // "REVISION"
    vc_String timestamp;  // "P_timestamp"
};
