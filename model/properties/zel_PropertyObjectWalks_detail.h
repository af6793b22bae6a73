#pragma once
// What the sources of zel_PropertyObjectWalks share (zel_PropertyObjectWalks.cpp,
// zel_PropertyObjectWalks_spec.cpp): whether the deep walks may take the objects in any order.

namespace zel_PropertyObjectWalks_cpp {

// Set while the walks run for a caller that sorts what they found (collectObjectsBySpec): an unlimited deep walk
// may then take the objects level by level instead of depth first, and find the same set.
extern thread_local bool t_anyOrder;

}  // namespace zel_PropertyObjectWalks_cpp

using namespace zel_PropertyObjectWalks_cpp;
