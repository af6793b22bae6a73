// Stand-in of the merge dialog: the graphic management dialogs build it.
#include "zel_MergeInfo.h"

void zel_MergeInfo::runMerge(zel_PropertyObject*, vc_Collection<zel_PropertyObject>&) {}
