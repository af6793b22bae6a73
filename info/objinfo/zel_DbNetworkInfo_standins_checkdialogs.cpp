// STAND-IN: the check-out and check-in dialogs of projects are not built yet.
// Their runs do nothing and answer that no dialog ran; the work-copy entries
// of the network tree keep their whole course around them.
#include "gi_CheckDialogs.h"

bool gi_CheckOut::run(zel_PersistentObject*, bool)
{
    return false;
}

bool gi_CheckIn::run(zel_PersistentObject*, int, zel_PersistentObject*)
{
    return false;
}

namespace zel_DbNetworkInfo_standins_checkdialogs_cpp {
gi_CheckOut* makeCheckOut(VWindow* parent)
{
    return new gi_CheckOut(parent);
}
gi_CheckIn* makeCheckIn(VWindow* parent)
{
    return new gi_CheckIn(parent);
}
} // namespace zel_DbNetworkInfo_standins_checkdialogs_cpp

gi_CheckDialogs::CheckOutMaker gi_CheckDialogs::checkOutMaker = &zel_DbNetworkInfo_standins_checkdialogs_cpp::makeCheckOut;
gi_CheckDialogs::CheckInMaker gi_CheckDialogs::checkInMaker = &zel_DbNetworkInfo_standins_checkdialogs_cpp::makeCheckIn;
