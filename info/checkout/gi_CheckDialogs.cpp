// The makers of the check dialogs (see the header).

#include "gi_CheckDialogs.h"

namespace gi_CheckDialogs_cpp {
gi_CheckOut* makeCheckOut(VWindow* parent)
{
    return new gi_CheckOut(parent);
}
gi_CheckIn* makeCheckIn(VWindow* parent)
{
    return new gi_CheckIn(parent);
}
} // namespace gi_CheckDialogs_cpp

gi_CheckDialogs::CheckOutMaker gi_CheckDialogs::checkOutMaker = &gi_CheckDialogs_cpp::makeCheckOut;
gi_CheckDialogs::CheckInMaker gi_CheckDialogs::checkInMaker = &gi_CheckDialogs_cpp::makeCheckIn;
