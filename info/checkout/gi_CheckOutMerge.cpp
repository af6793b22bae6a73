// The merge by rules files as the information layer reaches it (see the header).

#include "gi_CheckOutMerge.h"

#include <utility>

namespace gi_CheckOutMerge_cpp {

gi_CheckOutMerge::Merge& installed()
{
    static gi_CheckOutMerge::Merge merge;
    return merge;
}

}  // namespace gi_CheckOutMerge_cpp

bool gi_CheckOutMerge::mergeObjects(const vc_Collection<zel_PropertyObject>& objects, const vc_String& ruleFile,
                                    VWindow* parent, bool deleterOption, bool moveGraphics, bool moveConnections,
                                    bool deleteMerged)
{
    const Merge& merge = gi_CheckOutMerge_cpp::installed();
    return merge ? merge(objects, ruleFile, parent, deleterOption, moveGraphics, moveConnections, deleteMerged) : false;
}

gi_CheckOutMerge::Merge gi_CheckOutMerge::setMerge(Merge next)
{
    return std::exchange(gi_CheckOutMerge_cpp::installed(), std::move(next));
}
