// STAND-IN: the check-in dialog of projects is not built yet. Its run does
// nothing and answers that no dialog ran; the work-copy entries of the
// network tree keep their whole course around it.
#include "gi_CheckDialogs.h"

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
