// Stand-in of the merge by merge-rule file (see the header).

#include "gi_CheckOut_copy_standins.h"

#include <utility>

namespace gi_CheckOut_copy_standins_cpp {

gi_CheckOutMerge::Hook& hook()
{
    static gi_CheckOutMerge::Hook installed;
    return installed;
}

}  // namespace gi_CheckOut_copy_standins_cpp

void gi_CheckOutMerge::mergeObjects(const vc_Collection<zel_PropertyObject>& objects, const vc_String& ruleFile,
                                    VWindow* /*parent*/, bool /*askUser*/, bool /*withLinks*/,
                                    bool /*withProperties*/, bool /*deleteMerged*/)
{
    if (const Hook& installed = gi_CheckOut_copy_standins_cpp::hook())
        installed(objects, ruleFile);
}

gi_CheckOutMerge::Hook gi_CheckOutMerge::setHook(Hook next)
{
    return std::exchange(gi_CheckOut_copy_standins_cpp::hook(), std::move(next));
}
