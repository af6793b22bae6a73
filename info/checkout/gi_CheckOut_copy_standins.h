#pragma once
// Stand-in: merging objects by a merge-rule file belongs to the object
// editing commands, which are not built yet. Until then the merge does
// nothing but tell the hook a test installed what it was asked to merge.

#include <functional>

#include "vc_Collection.h"
#include "vc_String.h"

class VWindow;
class zel_PropertyObject;

class gi_CheckOutMerge {
public:
    // The merge of the objects by the rules of ruleFile (stand-in: calls the
    // hook, when one is installed, and merges nothing).
    static void mergeObjects(const vc_Collection<zel_PropertyObject>& objects, const vc_String& ruleFile,
                             VWindow* parent, bool askUser, bool withLinks, bool withProperties, bool deleteMerged);

    using Hook = std::function<void(const vc_Collection<zel_PropertyObject>& objects, const vc_String& ruleFile)>;
    // The previous hook; an empty one removes it.
    static Hook setHook(Hook hook);
};
