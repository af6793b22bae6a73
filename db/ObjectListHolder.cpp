#include "ObjectListHolder.h"

#include "ow_TrackingManagers.h"

ObjectListHolder& ObjectListHolder::instance()
{
    // Never destroyed: background threads may still ask it while the
    // process's statics go away.
    static ObjectListHolder* holder = new ObjectListHolder;
    return *holder;
}

namespace {

std::atomic<ow_TrackingManagers::MakeChangeTracking> g_makeChangeTracking{nullptr};
std::atomic<ow_TrackingManagers::MakeOnlineChecking> g_makeOnlineChecking{nullptr};

}  // namespace

void ow_TrackingManagers::install(MakeChangeTracking changeTracking, MakeOnlineChecking onlineChecking)
{
    g_makeChangeTracking = changeTracking;
    g_makeOnlineChecking = onlineChecking;
}

ow_ChangeTracking* ow_TrackingManagers::makeChangeTracking()
{
    const MakeChangeTracking make = g_makeChangeTracking.load();
    return make ? make() : nullptr;
}

ow_OnlineChecking* ow_TrackingManagers::makeOnlineChecking()
{
    const MakeOnlineChecking make = g_makeOnlineChecking.load();
    return make ? make() : nullptr;
}
