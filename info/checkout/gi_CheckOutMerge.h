#pragma once
// The merge by rules files as the information layer reaches it: the merge
// itself belongs to the editing commands above this layer, whose start-up
// installs it here. Without it nothing is merged.

#include <functional>

#include "vc_Collection.h"
#include "vc_String.h"

class VWindow;
class zel_PropertyObject;

class gi_CheckOutMerge {
public:
    // Merges the objects (the caller's list stays as it is) by the rules of
    // ruleFile ("\WRKCOPY.MRG" ...); parent is the owner of the choice dialog
    // (null: no choice, the cases for the user stay unmerged). deleterOption
    // deletes the merged-away objects at once instead of handing them to the
    // waste basket; moveGraphics and moveConnections move the object graphics
    // and the connections; deleteMerged deletes the merged-away objects at
    // the end. False when nothing could be done or no merge is installed.
    static bool mergeObjects(const vc_Collection<zel_PropertyObject>& objects, const vc_String& ruleFile,
                             VWindow* parent, bool deleterOption, bool moveGraphics, bool moveConnections,
                             bool deleteMerged);

    using Merge =
        std::function<bool(const vc_Collection<zel_PropertyObject>& objects, const vc_String& ruleFile, VWindow* parent,
                           bool deleterOption, bool moveGraphics, bool moveConnections, bool deleteMerged)>;
    // Installs the merge; answers the one installed before (an empty one
    // removes it).
    static Merge setMerge(Merge merge);
};
